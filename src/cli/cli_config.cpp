// cli_config.cpp — quarnix-cli commands that list, add and remove the database configurations.
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include "cli/cli_command.h"
#include "cli/cli_secret.h"
#include "common/error.h"
#include "common/format.h"
#include "registry/registry_url.h"
#include "shell/paths.h"
#include "workstation/demo_configuration.h"

namespace qx::cli {
namespace {

// A directory given on the command line, as the store keeps it: absolute, with the platform's separators.
QString storedDir(const QString& dir) {
    // A blank or whitespace-only directory becomes an empty string, so an omitted --temp is stored
    // as empty.
    if (dir.trimmed().isEmpty()) return QString();
    // The path is trimmed, made absolute against the current directory, cleaned of ".", ".." and
    // doubled or trailing separators, then given the platform's separators; for example,
    // "data/../srv/" run from /home/u is stored as /home/u/srv on Unix.
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(dir.trimmed()).absoluteFilePath()));
}

QX_CLI_COMMAND(ListConfigs, "config list", "[--json]",
               "конфигурации базы данных; * отмечает конфигурацию по умолчанию") {
    // No value options or flags are declared, so any argument left after the global options is
    // wrong usage.
    CliArgs(ctx.Args, {}).ExpectPositional(0);
    QString defaultConfig;
    // ListDBConfigs returns the names and fills defaultConfig as an out-parameter.
    const QStringList names = ListDBConfigs(&defaultConfig);
    // The comparison ignores letter case, so a default stored as "Main" still stars "main".
    const auto isDefault = [&](const QString& name) { return name.compare(defaultConfig, Qt::CaseInsensitive) == 0; };
    // The plain listing reads only the names and no configuration: the default gets "* " and every
    // other name gets two spaces, so the names stay aligned.
    if (!ctx.Options.Json) {
        for (const QString& name : names)
            ctx.Print((isDefault(name) ? QStringLiteral("* ") : QStringLiteral("  ")) + name);
        return kExitDone;
    }
    QJsonArray configs;
    for (const QString& name : names) {
        TqxfDBConfig config;
        // A configuration that cannot be read is left out of the JSON without a message, so
        // Configs may hold fewer entries than the plain listing.
        if (!ReadDBConfig(name, config)) continue;
        // Keys follow the stored setting names, and every URL passes through MaskRegistryURL
        // before it is printed.
        configs.append(QJsonObject{{"ConfigName", config.Name},
                                   {"QXFCatalogDir", config.CatalogDir},
                                   {"QXFServerName", config.ServerDir},
                                   {"QXFReportDir", config.ReportDir},
                                   {"QXFTempDir", config.TempDir},
                                   {"RegistryURL", MaskRegistryURL(config.RegistryURL)},
                                   {"CatalogURL", MaskRegistryURL(config.CatalogURL)},
                                   {"ReportURL", MaskRegistryURL(config.ReportURL)},
                                   {"Default", isDefault(name)}});
    }
    // DefaultConfig is printed as stored, even when none of the listed configurations matches it.
    ctx.PrintJson(QJsonObject{{"DefaultConfig", defaultConfig}, {"Configs", configs}});
    return kExitDone;
}

QX_CLI_COMMAND(AddConfig, "config add",
               "NAME --catalog DIR --server DIR --reports DIR [--temp DIR] [--registry-url URL] [--catalog-url URL] "
               "[--report-url URL] [--password-file FILE | --password-env NAME | --ask-password] [--default]",
               "добавляет конфигурацию (или заменяет существующую) и создает ее общую папку данных, когда ее нет; "
               "--registry-url: реестр заказов на сервере "
               "PostgreSQL (postgresql://ПОЛЬЗОВАТЕЛЬ@СЕРВЕР[:ПОРТ]/БАЗА[?sslmode=…]), пароль — из файла, доступного "
               "только владельцу, из переменной окружения или с терминала (никогда в командной строке); без него "
               "решают ~/.pgpass и правила сервера; --catalog-url и --report-url: справочник и список отчетов на "
               "сервере PostgreSQL в том же виде (пароль один для всех адресов команды), папка справочника остается "
               "местом файла настроек") {
    // The shared password options are appended to the command's own options, so
    // RegistryURLWithPassword can read --password-file, --password-env or --ask-password from the
    // same CliArgs.
    const CliArgs args(
        ctx.Args,
        QStringList{"--catalog", "--server", "--reports", "--temp", "--registry-url", "--catalog-url", "--report-url"} +
            kPasswordValueOptions,
        QStringList{"--default"} + kPasswordFlags);
    // Exactly one non-empty positional argument is allowed, and it is the configuration name.
    args.ExpectPositional(1, QStringLiteral("имя конфигурации"));
    const QString name = args.Positional().front();
    // A blank name, or one containing either kind of slash, is wrong usage; otherwise the name is
    // kept exactly as given, untrimmed.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
        throw CliUsageError(QStringLiteral("Неверное имя конфигурации \"%1\"").arg(name));
    // Required makes a missing or empty --catalog, --server or --reports wrong usage; --temp is
    // optional and stays empty when omitted. The fields are filled in declaration order: name,
    // catalog, server, reports, temp.
    TqxfDBConfig config{name, storedDir(args.Required("--catalog")), storedDir(args.Required("--server")),
                        storedDir(args.Required("--reports")), storedDir(args.Value("--temp"))};
    // Each URL is set only when its option is given, and Required rejects an empty value; the
    // catalog and report addresses pass a label that names them in the password prompt and errors.
    if (args.Has("--registry-url")) config.RegistryURL = RegistryURLWithPassword(args, args.Required("--registry-url"));
    // The catalog URL follows the same rule as the registry URL, with its own label.
    if (args.Has("--catalog-url"))
        config.CatalogURL =
            RegistryURLWithPassword(args, args.Required("--catalog-url"), QStringLiteral("справочника"));
    // The report-list URL follows the same rule, with its own label.
    if (args.Has("--report-url"))
        config.ReportURL =
            RegistryURLWithPassword(args, args.Required("--report-url"), QStringLiteral("списка отчетов"));
    // Adding a configuration is the explicit set-up of an installation: its shared data folder is
    // made here when missing, and said so (nothing else ever makes it).
    const bool makeServer = !config.ServerDir.isEmpty() && !QFileInfo::exists(config.ServerDir);
    // The folder is made before the configuration is written, so a failed mkpath leaves the stored
    // configurations unchanged.
    if (makeServer && !QDir().mkpath(config.ServerDir))
        throw TqxfError(Format("Невозможно создать папку [%s]!", config.ServerDir));
    // --default also makes this configuration the default one.
    WriteDBConfig(config, args.Has("--default"));
    // The creation message comes only after the configuration is stored, so it never appears for a
    // write that failed.
    if (makeServer) ctx.Print(Format("Создана общая папка данных: %s", config.ServerDir));
    return kExitDone;
}

QX_CLI_COMMAND(DemoConfig, "config demo", "NAME [--dir DIR] [--default] [--json]",
               "создает демонстрационную конфигурацию: справочник поставщика DUV с настройками и шаблонами отчетов, "
               "папку данных с построенными и зарегистрированными примерами заказов; DIR по умолчанию — папка данных "
               "пользователя (~/.local/share/quarnix/NAME); конфигурация становится конфигурацией по умолчанию, "
               "когда ее еще нет, или с --default") {
    // --dir is the only value option, and --default is the only flag.
    const CliArgs args(ctx.Args, QStringList{"--dir"}, QStringList{"--default"});
    // Exactly one non-empty positional argument is allowed, and it is the configuration name.
    args.ExpectPositional(1, QStringLiteral("имя конфигурации"));
    const QString name = args.Positional().front();
    // The name is validated the same way as in config add.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
        throw CliUsageError(QStringLiteral("Неверное имя конфигурации \"%1\"").arg(name));
    // A given --dir is passed on as typed, not normalised through storedDir; without it,
    // DefaultDemoDir derives the folder from the name.
    const QString dir = args.Has("--dir") ? args.Value("--dir") : DefaultDemoDir(name);
    // CreateDemoConfiguration builds everything and receives the --default flag; the help text
    // says it also becomes the default when no default exists yet.
    const TDemoConfiguration demo = CreateDemoConfiguration(name, dir, args.Has("--default"));
    // The JSON carries the same directory keys as config list, without URLs, plus the list of
    // order files created.
    if (ctx.Options.Json) {
        QJsonArray orders;
        for (const QString& file : demo.OrderFiles)
            orders.append(file);
        ctx.PrintJson(QJsonObject{{"ConfigName", demo.Config.Name},
                                  {"QXFCatalogDir", demo.Config.CatalogDir},
                                  {"QXFServerName", demo.Config.ServerDir},
                                  {"QXFReportDir", demo.Config.ReportDir},
                                  {"QXFTempDir", demo.Config.TempDir},
                                  {"OrderFiles", orders}});
        // The JSON path returns before the plain summary, so only one of the two forms is printed.
        return kExitDone;
    }
    ctx.Print(Format("Демонстрационная конфигурация %s:", demo.Config.Name));
    ctx.Print(Format("Справочник: %s", demo.Config.CatalogDir));
    ctx.Print(Format("Папка данных: %s", demo.Config.ServerDir));
    ctx.Print(Format("Шаблоны отчетов: %s", demo.Config.ReportDir));
    // The plain summary gives only the number of registered orders, not their file names.
    ctx.Print(Format("Заказов зарегистрировано: %d", static_cast<int>(demo.OrderFiles.size())));
    return kExitDone;
}

// Only the stored configuration entry is removed; its catalog, data and report folders stay as
// they are.
QX_CLI_COMMAND(RemoveConfig, "config remove", "NAME", "удаляет конфигурацию (файлы не затрагиваются)") {
    const CliArgs args(ctx.Args, {});
    args.ExpectPositional(1, QStringLiteral("имя конфигурации"));
    const QString name = args.Positional().front();
    // A false result from RemoveDBConfig is reported with the open-error text, formatted with the
    // name given.
    if (!RemoveDBConfig(name)) throw TqxfError(Format(QString::fromUtf8(kDBConfigOpenErrorText), name));
    return kExitDone;
}

}  // namespace
}  // namespace qx::cli
