// catalog_install.cpp — the catalog check before an install, the dated backups, the atomic replacement.
#include "workstation/catalog_install.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "catalog/catalog_admin.h"
#include "catalog/catalog_schema.h"
#include "catalog/data_module.h"
#include "catalog/database_copy.h"
#include "catalog/paradox_import.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/file_utils.h"
#include "common/format.h"
#include "documents/order_impact.h"
#include "selection/catalog_check.h"

namespace qx {

namespace {

QString catalogFile(const QString& dir) {
    // This is the path of the catalog database file inside a folder.
    return QDir(dir).filePath(DatabaseFileName(DatabaseKind::Catalog));
}

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// Copies a file whole through OutputFile: written beside the target, synced, renamed into place.
void copyFile(const QString& source, const QString& target) {
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        throw TqxfError(FileErrorText(QStringLiteral("Ошибка чтения файла"), source, in.errorString()));
    OutputFile out(target);
    while (!in.atEnd()) {
        // Copying goes in 1 MiB chunks, so large catalogs are never held in memory whole.
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            throw TqxfError(FileErrorText(QStringLiteral("Ошибка чтения файла"), source, in.errorString()));
        out.Write(chunk);
    }
    out.Commit();
}

// The file's SHA-256 in hexadecimal.
QString fileHash(const QString& file) {
    QFile f(file);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    // A file that cannot be opened raises no error here; the hash is then taken over no data.
    if (f.open(QIODevice::ReadOnly)) hash.addData(&f);
    return QString::fromLatin1(hash.result().toHex());
}

QString writeStamp(const QString& catalogDir, const QDateTime& when) {
    // The stamp is the ISO time with milliseconds and the new file's hash. It is written to the
    // stamp file with a trailing newline and also returned.
    const QString stamp = when.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + fileHash(catalogFile(catalogDir));
    WriteWholeFile(QDir(catalogDir).filePath(QLatin1String(kCatalogStampFile)), stamp.toUtf8() + '\n');
    return stamp;
}

// Sorting key of a backup name: its time, then its number ("-2" …; none counts 1).
std::pair<QString, int> backupKey(const QString& name) {
    // Names split at "-" as catalog-D-T or catalog-D-T-N. For example, "catalog-D-T-3" gives the
    // key (D+T, 3) and "catalog-D-T" gives (D+T, 1).
    const QStringList parts = QFileInfo(name).completeBaseName().split(QLatin1Char('-'));
    const QString time = parts.value(1) + parts.value(2);
    return {time, parts.size() > 3 ? parts[3].toInt() : 1};
}

// Keeps the catalog file of the folder (when there is one) under a new backup name.
QString keepBackup(const QString& catalogDir, const QDateTime& when) {
    const QString current = catalogFile(catalogDir);
    // With no catalog file yet, no backup is made, and the empty path tells callers so.
    if (!QFileInfo(current).isFile()) return QString();
    const QString backup = QDir(catalogDir).filePath(CatalogBackupName(catalogDir, when));
    copyFile(current, backup);
    return backup;
}

}  // namespace

TCatalogCheckReport CheckCatalogForInstall(const QString& catalogDir) {
    TCatalogCheckReport report;
    const QStringList faults = CheckCatalogFile(catalogDir);
    // File-level faults stop the check before any table is opened; each fault counts as one error.
    if (!faults.isEmpty()) {
        report.Lines = faults;
        report.Errors = static_cast<int>(faults.size());
        return report;
    }
    TQuietMessages messages;
    // Messages raised while the tables open are collected rather than shown, so they can become
    // the report's lines.
    const ScopedThreadMessageHandler quiet(messages);
    TDM dm;
    dm.ConnectCatalog(catalogDir);
    // The number of tables that failed to open is counted as the error total.
    if (const int failed = dm.OpenCatalogTables(); failed > 0) {
        report.Lines = messages.Shown;
        report.Errors = failed;
        return report;
    }
    const ScopedDM installed(dm);
    const std::vector<TCatalogFinding> findings = CheckCatalog(dm);
    for (const TCatalogFinding& finding : findings)
        report.Lines << FindingText(finding);
    report.Errors = ErrorCount(findings);
    report.Warnings = WarningCount(findings);
    return report;
}

QString CatalogBackupName(const QString& catalogDir, const QDateTime& when) {
    // Backup names have minute resolution. Several backups in one minute get "-2", "-3" and so on,
    // whichever is first free.
    const QString base = QStringLiteral("catalog-") + when.toString(QStringLiteral("yyyyMMdd-HHmm"));
    QString name = base + QStringLiteral(".sqlite");
    for (int n = 2; QFileInfo::exists(QDir(catalogDir).filePath(name)); ++n)
        name = base + QStringLiteral("-%1.sqlite").arg(n);
    return name;
}

QStringList CatalogBackups(const QString& catalogDir) {
    QStringList names = QDir(catalogDir).entryList({QStringLiteral("catalog-*.sqlite")}, QDir::Files);
    // The list is sorted newest first. The fixed-width digits of the time compare correctly as
    // text, and the number compares as an int, so "-10" sorts after "-9".
    std::sort(names.begin(), names.end(),
              [](const QString& a, const QString& b) { return backupKey(a) > backupKey(b); });
    return names;
}

QString CatalogStamp(const QString& catalogDir) {
    return ReadCatalogVersion(catalogDir).Stamp;
}

QString NewCatalogFolder(const QString& dir, QTemporaryDir& scratch) {
    // A folder that already holds the catalog file is used as it is.
    if (QFileInfo(catalogFile(dir)).isFile()) return dir;
    // Otherwise the folder must hold Paradox .db tables. They are imported into `scratch`, whose
    // path is returned, so `scratch` must outlive every use of that path.
    if (!QFileInfo(dir).isDir() ||
        QDir(dir).entryList({QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files).isEmpty())
        throw TqxfError(Format("Файл базы данных [%s] не найден!", native(catalogFile(dir))));
    if (!scratch.isValid()) throw TqxfError(QStringLiteral("Не удается создать временную папку!"));
    const TParadoxImport import = ImportParadoxCatalog(dir, scratch.path());
    // Only a complete failure is refused; if some tables imported, the partial result is accepted.
    if (import.FailedCount() == static_cast<int>(import.Tables.size()))
        throw TqxfError(Format("Ни одна таблица Paradox не перенесена из [%s]!", native(dir)));
    return scratch.path();
}

TCatalogInstall InstallCatalog(const QString& newCatalogDir, const QString& catalogDir, const QDateTime& when,
                               TCatalogCheckReport* report) {
    const QString source = catalogFile(newCatalogDir);
    const QString target = catalogFile(catalogDir);
    if (!QFileInfo(source).isFile()) throw TqxfError(Format("Файл базы данных [%s] не найден!", native(source)));
    // Canonical paths are compared so that installing a folder's catalog onto itself is refused,
    // even through another spelling of the path.
    if (QFileInfo(target).exists() && QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath())
        throw TqxfError(Format("Справочник [%s] уже установлен!", native(source)));
    TCatalogCheckReport check = CheckCatalogForInstall(newCatalogDir);
    // The caller receives the check result even when the install is refused below.
    if (report) *report = check;
    if (check.Refused())
        throw TqxfError(
            Format("Справочник [%s] не установлен: в нем найдены ошибки: %d!", native(source), check.Errors));
    if (!ForceDirectories(catalogDir))
        throw TqxfError(FileErrorText(QStringLiteral("Не удается создать папку"), catalogDir, QString()));
    TCatalogInstall result;
    result.CatalogFile = target;
    // The old catalog is copied aside before the new one overwrites it. BackupFile stays empty
    // when there was none.
    result.BackupFile = keepBackup(catalogDir, when);
    copyFile(source, target);
    // The stamp is written after the copy, so its hash is that of the newly installed file.
    result.Stamp = writeStamp(catalogDir, when);
    return result;
}

TCatalogInstall RestoreCatalog(const QString& catalogDir, const QString& backupName, const QDateTime& when) {
    const QStringList backups = CatalogBackups(catalogDir);
    QString chosen;
    // With no backup named, the newest is taken, because CatalogBackups lists newest first.
    if (backupName.isEmpty()) {
        if (backups.isEmpty()) throw TqxfError(Format("Резервных копий справочника в [%s] нет!", native(catalogDir)));
        chosen = backups.front();
    } else {
        // Only the file name is kept, and it must be one of this folder's backups; a path to
        // another folder cannot select a file.
        chosen = QFileInfo(backupName).fileName();
        if (!backups.contains(chosen))
            throw TqxfError(
                Format("Резервная копия справочника [%s] не найдена!", native(QDir(catalogDir).filePath(chosen))));
    }
    const QString backup = QDir(catalogDir).filePath(chosen);
    TCatalogInstall result;
    result.CatalogFile = catalogFile(catalogDir);
    // The current catalog is backed up under a fresh name first. The chosen backup is then moved,
    // not copied, into place and disappears from the backup list.
    result.BackupFile = keepBackup(catalogDir, when);
    // One rename: readers see the replaced file or the backup, never a missing catalog.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(backup.toStdU16String()),
                            std::filesystem::path(result.CatalogFile.toStdU16String()), error);
    // The error-code overload of rename throws no std::filesystem exception; a failure is reported
    // as TqxfError with the system message.
    if (error)
        throw TqxfError(FileErrorText(QStringLiteral("Ошибка восстановления справочника"), backup,
                                      QString::fromLocal8Bit(error.message().c_str())));
    result.Stamp = writeStamp(catalogDir, when);
    return result;
}

namespace {

// Server backups are schemas whose names begin with this prefix.
const QString kBackupSchemaPrefix = QStringLiteral("catalog_");

// A name for the schema that keeps the tables replaced at `when`, free on the server.
QString backupSchemaName(const QSqlDatabase& db, const QDateTime& when) {
    const QStringList taken = ServerBackupSchemas(db, kBackupSchemaPrefix);
    const QString base = kBackupSchemaPrefix + when.toString(QStringLiteral("yyyyMMdd_HHmm"));
    QString name = base;
    // A name already on the server gets "_2", "_3" and so on, whichever is first free.
    for (int n = 2; taken.contains(name); ++n)
        name = base + QStringLiteral("_%1").arg(n);
    return name;
}

}  // namespace

TCatalogInstall InstallCatalogOnServer(const QString& newCatalogDir, const TServerDatabase& server,
                                       const QDateTime& when, TCatalogCheckReport* report) {
    const QString source = catalogFile(newCatalogDir);
    if (!QFileInfo(source).isFile()) throw TqxfError(Format("Файл базы данных [%s] не найден!", native(source)));
    TCatalogCheckReport check = CheckCatalogForInstall(newCatalogDir);
    if (report) *report = check;
    if (check.Refused())
        throw TqxfError(
            Format("Справочник [%s] не установлен: в нем найдены ошибки: %d!", native(source), check.Errors));
    TDM from;
    from.ConnectCatalog(newCatalogDir);
    TDM to;
    // An empty folder with a server description connects the target to the server's catalog rather
    // than a local file.
    to.ConnectCatalog(QString(), server);
    TCatalogInstall result;
    result.CatalogFile = to.CatalogSource();
    // On a server, BackupFile holds the name of the schema that keeps the replaced tables, not a
    // file path.
    result.BackupFile = backupSchemaName(to.CatalogDb(), when);
    ReplaceServerTables(DatabaseKind::Catalog, from.CatalogDb(), to.CatalogDb(), result.BackupFile);
    // Server stamps carry the backup schema's name where local stamps carry a file hash.
    result.Stamp = when.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + result.BackupFile;
    return result;
}

TCatalogInstall RestoreCatalogOnServer(const TServerDatabase& server, const QString& backupSchema,
                                       const QDateTime& when) {
    TDM dm;
    dm.ConnectCatalog(QString(), server);
    const QStringList backups = ServerBackupSchemas(dm.CatalogDb(), kBackupSchemaPrefix);
    QString chosen = backupSchema;
    if (chosen.isEmpty()) {
        if (backups.isEmpty())
            throw TqxfError(Format("Резервных копий справочника на сервере [%s] нет!", dm.CatalogSource()));
        // With no schema named, the first one ServerBackupSchemas lists is restored.
        chosen = backups.front();
    } else if (!backups.contains(chosen)) {
        throw TqxfError(
            Format("Резервная копия справочника [%s] не найдена на сервере [%s]!", chosen, dm.CatalogSource()));
    }
    TCatalogInstall result;
    result.CatalogFile = dm.CatalogSource();
    // The tables being replaced are kept in a fresh backup schema, so a restore can itself be
    // undone.
    result.BackupFile = backupSchemaName(dm.CatalogDb(), when);
    RestoreServerTables(DatabaseKind::Catalog, dm.CatalogDb(), chosen, result.BackupFile);
    // This stamp names the schema that was restored, not the new backup schema.
    result.Stamp = when.toString(Qt::ISODateWithMs) + QLatin1Char(' ') + chosen;
    return result;
}

QStringList CatalogBackupSchemas(const TServerDatabase& server) {
    TDM dm;
    dm.ConnectCatalog(QString(), server);
    return ServerBackupSchemas(dm.CatalogDb(), kBackupSchemaPrefix);
}

}  // namespace qx
