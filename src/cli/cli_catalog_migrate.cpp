// cli_catalog_migrate.cpp — quarnix-cli command that moves the configuration's catalog and report
// list between their SQLite files and a PostgreSQL server.
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/database_copy.h"
#include "cli/cli_command.h"
#include "cli/cli_secret.h"
#include "common/error.h"
#include "common/format.h"
#include "registry/registry_url.h"
#include "shell/paths.h"

namespace qx::cli {
namespace {

// Host is compared case-insensitively, port and database name exactly; the login is ignored, so
// the same database reached under another user counts as the same.
bool sameServerDatabase(const QString& a, const QString& b) {
    const TRegistryURL x = TRegistryURL::Parse(a, QStringLiteral("справочника"));
    const TRegistryURL y = TRegistryURL::Parse(b, QStringLiteral("справочника"));
    return x.Host.compare(y.Host, Qt::CaseInsensitive) == 0 && x.Port == y.Port && x.DatabaseName == y.DatabaseName;
}

// Copies one database and prints its tables' check; false when a table differs.
bool copyAndCheck(const CliContext& ctx, DatabaseKind kind, const QString& caption, const QSqlDatabase& source,
                  const QSqlDatabase& target, bool replace) {
    // The whole copy runs first, and the tables are then checked against the source.
    CopyDatabase(kind, source, target, replace);
    bool same = true;
    ctx.Print(caption);
    // Every table is printed even after a mismatch; `same` stays false once any table differs.
    for (const TTableCopyCheck& check : CheckCopiedDatabase(kind, source, target)) {
        same = same && check.Same();
        ctx.Print(Format("  %s: строк %d -> %d, контрольная сумма %s", check.Table,
                         static_cast<long long>(check.SourceRows), static_cast<long long>(check.TargetRows),
                         check.SourceChecksum == check.TargetChecksum ? QStringLiteral("совпадает")
                                                                      : QStringLiteral("НЕ СОВПАДАЕТ")));
    }
    return same;
}

// A database file made for the copy is removed again when the copy does not succeed.
struct NewFile {
    // Set only when this command created the file, so an existing file is never removed.
    QString Path;
    bool Keep = false;
    // Runs on every way out, including an exception during the copy, unless Keep was set.
    ~NewFile() {
        if (!Path.isEmpty() && !Keep) QFile::remove(Path);
    }
};

QX_CLI_COMMAND(MigrateCatalog, "catalog migrate",
               "--to URL|sqlite [--password-file FILE | --password-env NAME | --ask-password] [--replace]",
               "копирует справочник и список отчетов конфигурации на сервер PostgreSQL (--to URL, пароль — как в "
               "config add) или обратно в catalog.sqlite и reports.sqlite их папок (--to sqlite), каждую базу одной "
               "транзакцией, и сверяет число строк и контрольную сумму каждой таблицы; непустая база назначения "
               "заменяется только с --replace; конфигурация переключается на новое место только после сверки") {
    // --to and the password options take values; --replace and the password flags take none.
    const CliArgs args(ctx.Args, QStringList{"--to"} + kPasswordValueOptions,
                       QStringList{"--replace"} + kPasswordFlags);
    args.ExpectPositional(0);
    QString to = args.Required("--to").trimmed();
    const TqxfPaths paths = ctx.ResolvePaths();
    // "sqlite" in any letter case means a move back to files; anything else is a server URL, to
    // which the password is then added.
    const bool toFile = to.compare(QLatin1String("sqlite"), Qt::CaseInsensitive) == 0;
    if (!toFile) to = RegistryURLWithPassword(args, to, QStringLiteral("справочника"));
    // Moving to files when the catalog is already a file, or to the same server database it
    // already uses, raises before anything is opened.
    if (toFile ? paths.CatalogURL.isEmpty() : !paths.CatalogURL.isEmpty() && sameServerDatabase(paths.CatalogURL, to))
        throw TqxfError(QStringLiteral("Справочник конфигурации уже находится там, куда его нужно перенести!"));
    if (toFile && paths.CatalogDir.isEmpty()) throw TqxfError(QStringLiteral("Не указана папка справочника!"));
    const bool replace = args.Has("--replace");

    // The report list goes along when the configuration has one.
    const bool reports = !paths.ReportURL.isEmpty() ||
                         (!paths.ReportDir.isEmpty() &&
                          QFileInfo(QDir(paths.ReportDir).filePath(DatabaseFileName(DatabaseKind::Reports))).isFile());
    TDM source;
    // The source is opened wherever the configuration currently keeps the catalog: a file when
    // CatalogURL is empty, otherwise the server.
    source.ConnectCatalog(paths.CatalogDir, CatalogServerOf(paths.CatalogURL));
    if (reports) source.ConnectReport(paths.ReportDir, ReportServerOf(paths.ReportURL));

    TDM target;
    NewFile newCatalog, newReports;
    QString where;
    if (toFile) {
        // A file is created only when absent, and only then is its path recorded, so a failed copy
        // removes only files this command made.
        const auto fileIn = [](const QString& dir, DatabaseKind kind, NewFile& made) {
            if (!QFileInfo(QDir(dir).filePath(DatabaseFileName(kind))).isFile()) made.Path = CreateDatabase(kind, dir);
        };
        fileIn(paths.CatalogDir, DatabaseKind::Catalog, newCatalog);
        if (reports) {
            // Raised after the catalog file may already exist; unwinding then removes it through
            // newCatalog's destructor.
            if (paths.ReportDir.isEmpty()) throw TqxfError(QStringLiteral("Не указана папка отчетов!"));
            fileIn(paths.ReportDir, DatabaseKind::Reports, newReports);
        }
        target.ConnectCatalog(paths.CatalogDir);
        if (reports) target.ConnectReport(paths.ReportDir);
        where = QStringLiteral("файлы SQLite");
    } else {
        const TRegistryURL address = TRegistryURL::Parse(to, QStringLiteral("справочника"));
        // The catalog and the report list both go to the same server database.
        target.ConnectCatalog(QString(), address.ServerDatabase());
        if (reports) target.ConnectReport(QString(), address.ServerDatabase());
        where = address.Masked();
    }

    bool same = copyAndCheck(ctx, DatabaseKind::Catalog, Format("Справочник %s -> %s:", source.CatalogSource(), where),
                             source.CatalogDb(), target.CatalogDb(), replace);
    // The report list is copied and checked even when the catalog already differs, because `same`
    // stands after the call.
    if (reports)
        same = copyAndCheck(ctx, DatabaseKind::Reports, QStringLiteral("Список отчетов:"), source.ReportDb(),
                            target.ReportDb(), replace) &&
               same;
    // From here the new files stay, even when the check below finds a difference.
    newCatalog.Keep = newReports.Keep = true;
    if (!same)
        throw TqxfError(QStringLiteral("Перенесенные таблицы не совпадают с исходными! Конфигурация не изменена."));

    TqxfDBConfig config;
    // With no selected or readable configuration the copy stands, but no addresses are changed.
    if (paths.ConfigName.isEmpty() || !ReadDBConfig(paths.ConfigName, config)) {
        ctx.Print(QStringLiteral("Конфигурация не выбрана: ее адреса справочника и списка отчетов не изменены."));
        return kExitDone;
    }
    // An empty URL makes the configuration read the file in its folder again; the report URL
    // changes only when the report list was copied.
    config.CatalogURL = toFile ? QString() : to;
    if (reports) config.ReportURL = toFile ? QString() : to;
    WriteDBConfig(config, false);
    ctx.Print(Format("Конфигурация %s теперь читает справочник%s: %s", config.Name,
                     reports ? QStringLiteral(" и список отчетов") : QString(), where));
    return kExitDone;
}

}  // namespace
}  // namespace qx::cli
