// catalog_install.h — a new catalog put in place of a configuration's catalog once it passes the
// catalog check, the replaced one kept as a dated backup beside it, and a backup brought back.
#pragma once
#include <QDateTime>
#include <QString>
#include <QStringList>

class QTemporaryDir;
#include "catalog/sql_connection.h"

namespace qx {

// What the catalog check says against a catalog folder: every line of its report (the file's
// faults, or one line per finding) and whether it is refused (any fault or error).
struct TCatalogCheckReport {
    QStringList Lines;
    int Errors = 0;
    int Warnings = 0;
    bool Refused() const { return Errors > 0; }
};
// Checks the catalog.sqlite of a folder as "catalog check" does: the file first, then its rules.
// Opens its own connection; messages of the opening go into the report.
TCatalogCheckReport CheckCatalogForInstall(const QString& catalogDir);

// The name a backup of the catalog gets when it is replaced at `when`: "catalog-YYYYMMDD-HHMM.sqlite",
// with "-2", "-3" … before the extension while a backup of that name exists in the folder.
QString CatalogBackupName(const QString& catalogDir, const QDateTime& when);
// The backups in the folder, newest first (their names sort by time).
QStringList CatalogBackups(const QString& catalogDir);

// A stamp of the catalog that changes with every install and restore: a program that opened the
// catalog earlier compares it with the stamp it read then and reopens the catalog when it differs.
// Empty when no install or restore has written one.
QString CatalogStamp(const QString& catalogDir);

// The folder of a new catalog's catalog.sqlite: `dir` itself when it holds one, else its Paradox
// tables (*.DB) brought over through the Paradox import into `scratch`, which the caller keeps for as
// long as it uses the catalog. A folder with neither, or whose tables all fail, raises TqxfError.
QString NewCatalogFolder(const QString& dir, QTemporaryDir& scratch);

struct TCatalogInstall {
    QString CatalogFile;  // the configuration's catalog.sqlite, now the new one
    QString BackupFile;   // the replaced catalog; empty when there was none
    QString Stamp;
};

// Installs the catalog.sqlite of `newCatalogDir` as the catalog of `catalogDir`: the check first
// (a refused catalog raises TqxfError with the report and nothing changes), then the old file is
// copied to its backup name (written beside, synced, renamed), then the new one replaces it the
// same way, so that readers see either the old file or the new one whole. Faults raise TqxfError.
// The check's report goes to `report` when given, also when the catalog is refused.
TCatalogInstall InstallCatalog(const QString& newCatalogDir, const QString& catalogDir,
                               const QDateTime& when = QDateTime::currentDateTime(),
                               TCatalogCheckReport* report = nullptr);
// Brings a backup back (the newest when `backupName` is empty; a name is looked up in the folder):
// the catalog it replaces is kept as a backup first, then the backup takes its place.
TCatalogInstall RestoreCatalog(const QString& catalogDir, const QString& backupName = QString(),
                               const QDateTime& when = QDateTime::currentDateTime());

// A catalog on a server (the configuration's CatalogURL): the same install and restore in one
// transaction of the server each. The replaced tables are kept in a dated schema
// "catalog_YYYYMMDD_HHMM" (then "_2", "_3" … within one minute), named in BackupFile; CatalogFile
// names the server and database. Workstations reading the catalog meanwhile get the old tables or
// the new ones, never some of each.
TCatalogInstall InstallCatalogOnServer(const QString& newCatalogDir, const TServerDatabase& server,
                                       const QDateTime& when = QDateTime::currentDateTime(),
                                       TCatalogCheckReport* report = nullptr);
// Brings back the tables of a dated schema (the newest when `backupSchema` is empty), the replaced
// ones kept in a dated schema of their own.
TCatalogInstall RestoreCatalogOnServer(const TServerDatabase& server, const QString& backupSchema = QString(),
                                       const QDateTime& when = QDateTime::currentDateTime());
// The dated schemas of a server catalog, newest first.
QStringList CatalogBackupSchemas(const TServerDatabase& server);

}  // namespace qx
