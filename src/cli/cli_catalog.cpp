// cli_catalog.cpp — quarnix-cli commands on catalog databases: create, list, demo, check and
// import from Paradox tables.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <memory>

#include "catalog/catalog_admin.h"
#include "catalog/catalog_schema.h"
#include "catalog/data_module.h"
#include "catalog/demo_catalog.h"
#include "catalog/paradox_import.h"
#include "cli/cli_command.h"
#include "cli/cli_session.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "reports/demo_reports.h"
#include "selection/catalog_check.h"
#include "shell/paths.h"

namespace qx::cli {

namespace {

// Resolves a relative path against the current directory, removes "." and ".." and uses the
// platform's separators.
QString nativeAbsolute(const QString& path) {
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(path).absoluteFilePath()));
}

QJsonArray toJsonArray(const QStringList& list) {
    QJsonArray array;
    for (const QString& s : list)
        array.append(s);
    return array;
}

QX_CLI_COMMAND(InitCatalog, "catalog init", "DIR [--server DIR] [--reports DIR]",
               "создает пустой справочник DIR/catalog.sqlite (и реестр заказов, и список отчетов)") {
    // --server and --reports are options that take values; exactly one positional argument, the
    // catalog folder, is required.
    const CliArgs args(ctx.Args, {"--server", "--reports"});
    args.ExpectPositional(1, QStringLiteral("каталог справочника"));
    QStringList created;
    // The catalog is always created. The registry and the report list are created only when their
    // options are given.
    created << CreateDatabase(DatabaseKind::Catalog, args.Positional().front());
    if (!args.Value("--server").isEmpty()) {
        TqxfPaths paths;
        // The paths are filled from the --server folder alone, and the registry is created in the
        // RegistryDir derived from it.
        SetConfigDirs(paths, QString(), args.Value("--server"), QString());
        created << CreateDatabase(DatabaseKind::Registry, paths.RegistryDir);
    }
    if (!args.Value("--reports").isEmpty()) created << CreateDatabase(DatabaseKind::Reports, args.Value("--reports"));
    // JSON lists all created files as absolute native paths under "Created"; plain output prints
    // one line per file.
    if (ctx.Options.Json) {
        QStringList files;
        for (const QString& f : created)
            files << nativeAbsolute(f);
        ctx.PrintJson(QJsonObject{{"Created", toJsonArray(files)}});
    } else {
        for (const QString& f : created)
            ctx.Print(QString::fromUtf8("Создана база данных: %1").arg(nativeAbsolute(f)));
    }
    return kExitDone;
}

QX_CLI_COMMAND(ListCatalogTables, "catalog tables", "[--json]", "таблицы справочника конфигурации с числом строк") {
    // The command takes no positional arguments.
    CliArgs(ctx.Args, {}).ExpectPositional(0);
    const TqxfPaths paths = ctx.ResolvePaths();
    const QString file = QDir(paths.CatalogDir).filePath(DatabaseFileName(DatabaseKind::Catalog));
    // An unset catalog folder or a missing file raises before any table is read.
    if (paths.CatalogDir.isEmpty() || !QFileInfo::exists(file))
        throw TqxfError(Format("Файл базы данных [%s] не найден!", QDir::toNativeSeparators(file)));
    const std::vector<TTableInfo> tables = ListTables(file);
    if (ctx.Options.Json) {
        QJsonArray list;
        for (const TTableInfo& t : tables)
            list.append(QJsonObject{{"Name", t.Name}, {"Rows", t.Rows}});
        ctx.PrintJson(QJsonObject{{"CatalogFile", QDir::toNativeSeparators(file)}, {"Tables", list}});
        return kExitDone;
    }
    // The names are padded to the longest one and the row counts right-aligned in 8 characters.
    // Example: names "A" and "Items" give width 5, so "A" prints padded to five characters before
    // its count.
    int width = 0;
    for (const TTableInfo& t : tables)
        width = std::max<int>(width, int(t.Name.size()));
    for (const TTableInfo& t : tables)
        ctx.Print(QStringLiteral("%1 %2").arg(t.Name.leftJustified(width)).arg(t.Rows, 8));
    return kExitDone;
}

QX_CLI_COMMAND(CreateDemo, "catalog demo", "DIR",
               "создает демонстрационный справочник поставщика DUV с настройками и примерами заказов в DIR") {
    const CliArgs args(ctx.Args, {});
    args.ExpectPositional(1, QStringLiteral("каталог демонстрационного справочника"));
    // CreateDemoCatalog writes the catalog, settings and sample orders under DIR; the report
    // templates are registered separately below.
    const TDemoCatalogFiles files = CreateDemoCatalog(args.Positional().front());
    // The demo report templates come with the demo catalog, in its "reports" folder.
    const QString reportDir = QDir(args.Positional().front()).absoluteFilePath(QStringLiteral("reports"));
    RegisterDemoReports(reportDir);
    if (ctx.Options.Json) {
        QStringList orders;
        for (const QString& f : files.OrderFiles)
            orders << QDir::toNativeSeparators(f);
        ctx.PrintJson(QJsonObject{{"CatalogFile", QDir::toNativeSeparators(files.CatalogFile)},
                                  {"SettingsFile", QDir::toNativeSeparators(files.SettingsFile)},
                                  {"OrderFiles", toJsonArray(orders)},
                                  {"ReportDir", QDir::toNativeSeparators(reportDir)}});
        return kExitDone;
    }
    // The printed "config add" line needs the catalog's folder, not its file.
    const QString dir = QDir::toNativeSeparators(QFileInfo(files.CatalogFile).absolutePath());
    ctx.Print(QString::fromUtf8("Демонстрационный справочник: %1").arg(QDir::toNativeSeparators(files.CatalogFile)));
    ctx.Print(QString::fromUtf8("Настройки: %1").arg(QDir::toNativeSeparators(files.SettingsFile)));
    for (const QString& f : files.OrderFiles)
        ctx.Print(QString::fromUtf8("Пример заказа: %1").arg(QDir::toNativeSeparators(f)));
    ctx.Print(QString::fromUtf8("Шаблоны отчетов: %1").arg(QDir::toNativeSeparators(reportDir)));
    ctx.Print(QString::fromUtf8("Подключение: quarnix-cli config add DEMO --catalog %1 --server КАТАЛОГ_ДАННЫХ "
                                "--reports %2 --default")
                  .arg(dir, QDir::toNativeSeparators(reportDir)));
    return kExitDone;
}

QX_CLI_COMMAND(CheckCatalogCommand, "catalog check", "[--json]",
               "проверяет справочник: что приведет к ошибке подбора или к пропуску фурнитуры; код 1 при ошибках") {
    CliArgs(ctx.Args, {}).ExpectPositional(0);
    // The file first: a database at all, the schema's tables and columns, numbers in the number
    // columns. A catalog that fails there is named with all that is wrong and not read further.
    QStringList faults;
    QString catalogDir;
    {
        // This first session only supplies the configured catalog folder; it ends with the block,
        // before the catalog is opened for reading.
        CommandSession paths(ctx, CommandSession::Catalog::None);
        catalogDir = Paths().CatalogDir;
        faults = CheckCatalogFile(catalogDir);
    }
    // Each file fault becomes an error finding with only its text set, so the JSON has the same
    // shape as a full check.
    if (!faults.isEmpty()) {
        std::vector<TCatalogFinding> findings;
        for (const QString& fault : faults)
            findings.push_back(
                {TCheckSeverity::Error, QString(), QString(), QString(), QString(), QString(), QString(), fault});
        if (ctx.Options.Json) {
            QJsonArray list;
            for (const TCatalogFinding& f : findings)
                list.append(FindingJson(f));
            ctx.PrintJson(QJsonObject{{"CatalogDir", QDir::toNativeSeparators(catalogDir)},
                                      {"Errors", static_cast<int>(findings.size())},
                                      {"Warnings", 0},
                                      {"Findings", list}});
        }
        // Also shown in JSON mode. The catalog is not read further, and the exit code is failure.
        ShowError(CatalogFaultText(QDir(catalogDir).filePath(QStringLiteral("catalog.sqlite")), faults));
        return kExitFailed;
    }
    // The second stage requires an open catalog and checks its contents.
    CommandSession session(ctx, CommandSession::Catalog::Required);
    const std::vector<TCatalogFinding> findings = CheckCatalog(DM());
    const int errors = ErrorCount(findings);
    const int warnings = WarningCount(findings);
    if (ctx.Options.Json) {
        QJsonArray list;
        for (const TCatalogFinding& f : findings)
            list.append(FindingJson(f));
        ctx.PrintJson(QJsonObject{{"CatalogDir", QDir::toNativeSeparators(DM().CatalogDir())},
                                  {"Errors", errors},
                                  {"Warnings", warnings},
                                  {"Findings", list}});
    } else {
        for (const TCatalogFinding& f : findings)
            ctx.Print(FindingText(f));
        // With no findings a single "no remarks" line is printed; otherwise the error and warning
        // counts are printed.
        ctx.Print(findings.empty() ? QString::fromUtf8("Справочник проверен: замечаний нет.")
                                   : QString::fromUtf8("Ошибок: %1, предупреждений: %2.").arg(errors).arg(warnings));
    }
    // Warnings alone still end with success; only errors give exit code 1.
    if (errors == 0) return kExitDone;
    ShowError(Format("В справочнике найдены ошибки: %d!", errors));
    return kExitFailed;
}

QX_CLI_COMMAND(ImportParadox, "catalog import-paradox", "SRC_DIR DST_DIR [--json]",
               "переносит таблицы Paradox (*.DB) справочника в новый справочник DST_DIR/catalog.sqlite") {
    const CliArgs args(ctx.Args, {});
    args.ExpectPositional(2, QStringLiteral("каталог таблиц Paradox и каталог нового справочника"));
    // Positional()[0] is the Paradox folder and [1] is the new catalog's folder.
    const TParadoxImport import = ImportParadoxCatalog(args.Positional()[0], args.Positional()[1]);
    // Tables counted as imported are all tables minus the failed ones; rows are summed over every
    // table, failed ones included.
    const int imported = int(import.Tables.size()) - import.FailedCount();
    long long rows = 0;
    for (const TParadoxTableImport& t : import.Tables)
        rows += t.RowsRead;
    if (ctx.Options.Json) {
        QJsonArray tables;
        for (const TParadoxTableImport& t : import.Tables)
            tables.append(QJsonObject{{"Table", t.Table},
                                      {"SourceFile", QDir::toNativeSeparators(t.SourceFile)},
                                      {"RowsRead", t.RowsRead},
                                      {"UnmappedFields", toJsonArray(t.UnmappedFields)},
                                      {"MissingColumns", toJsonArray(t.MissingColumns)},
                                      {"Error", t.Error}});
        ctx.PrintJson(QJsonObject{{"CatalogFile", QDir::toNativeSeparators(import.CatalogFile)},
                                  {"Imported", imported},
                                  {"Failed", import.FailedCount()},
                                  {"Tables", tables}});
    } else {
        // A failed table prints its error and nothing else; for other tables, fields that were not
        // imported are appended to the line.
        for (const TParadoxTableImport& t : import.Tables) {
            if (!t.Error.isEmpty()) {
                ctx.Print(QString::fromUtf8("%1: не перенесена — %2").arg(t.Table, t.Error));
                continue;
            }
            QString line = QString::fromUtf8("%1: строк %2 (%3)")
                               .arg(t.Table)
                               .arg(t.RowsRead)
                               .arg(QFileInfo(t.SourceFile).fileName());
            if (!t.UnmappedFields.isEmpty())
                line += QString::fromUtf8("; не перенесены поля: %1").arg(t.UnmappedFields.join(QStringLiteral(", ")));
            ctx.Print(line);
        }
        ctx.Print(QString::fromUtf8("Перенесено таблиц: %1 из %2, строк: %3. Справочник: %4")
                      .arg(imported)
                      .arg(import.Tables.size())
                      .arg(rows)
                      .arg(QDir::toNativeSeparators(import.CatalogFile)));
    }
    // At least one imported table means success. Otherwise the new catalog file is removed and the
    // command fails.
    if (imported > 0) return kExitDone;
    QFile::remove(import.CatalogFile);  // nothing came over: no empty catalog stays behind
    ShowError(Format("Ни одна таблица Paradox не перенесена из [%s]!", QDir::toNativeSeparators(args.Positional()[0])));
    return kExitFailed;
}

}  // namespace

}  // namespace qx::cli
