// workstation_check.cpp — the checks of a firm's installation that a workstation joins.
#include "workstation/workstation_check.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#include "catalog/catalog_schema.h"
#include "common/error.h"
#include "common/format.h"
#include "registry/registry_connection.h"
#include "registry/registry_url.h"

namespace qx {

namespace {

QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

}  // namespace

QString DefaultTempRoot() {
    // On Linux this is ~/.cache unless $XDG_CACHE_HOME is set, giving ".../.cache/quarnix".
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return native(QDir::cleanPath(cache + "/quarnix"));
}

QString CheckJoinedConfiguration(const TqxfDBConfig& config) {
    // The paths are checked in the same trimmed form that JoinConfiguration stores.
    const QString catalogDir = TrimConfigPath(config.CatalogDir);
    const QString serverDir = TrimConfigPath(config.ServerDir);
    const QString reportDir = TrimConfigPath(config.ReportDir);
    if (catalogDir.isEmpty()) return QStringLiteral("Не указана папка справочника!");
    if (!QFileInfo(catalogDir).isDir()) return Format(QString::fromUtf8(kCatalogFolderMissingText), native(catalogDir));
    // An empty list means the catalog file opened and passed. Otherwise the message names the full
    // path of catalog.sqlite with its faults.
    const QStringList faults = CheckCatalogFile(catalogDir);
    if (!faults.isEmpty()) return CatalogFaultText(QDir(catalogDir).filePath(QStringLiteral("catalog.sqlite")), faults);
    const QString ini = QDir(catalogDir).filePath(QString::fromUtf8(kSettingsFileName));
    if (!QFileInfo(ini).isFile()) return Format("Не найден файл настроек %s!", native(ini));

    if (serverDir.isEmpty()) return QStringLiteral("Не указана общая папка данных!");
    if (!QFileInfo(serverDir).isDir()) return Format(QString::fromUtf8(kSharedFolderMissingText), native(serverDir));
    {
        // The XXXXXX in the template becomes a unique suffix, so the probe never meets an existing
        // file. The file is removed when the block ends, so the check leaves nothing in the shared
        // folder.
        QTemporaryFile probe(QDir(serverDir).filePath(QStringLiteral(".quarnix-XXXXXX")));
        if (!probe.open()) return Format("Общая папка данных %s недоступна для записи!", native(serverDir));
    }

    if (reportDir.isEmpty()) return QStringLiteral("Не указана папка отчетов!");
    if (!QFileInfo(reportDir).isDir()) return Format("Не найдена папка отчетов %s!", native(reportDir));

    // The registry server is tried only when an address is given. The connection is opened and
    // dropped at once, and the address shown passes through MaskRegistryURL.
    if (!config.RegistryURL.trimmed().isEmpty()) {
        try {
            const TqxfRegistryConnection connection(QString(), config.RegistryURL.trimmed());
        } catch (const TqxfError& e) {
            return Format("Нет подключения к реестру заказов %s:\r\n%s", MaskRegistryURL(config.RegistryURL.trimmed()),
                          e.message());
        }
    }
    // An empty string means every check passed.
    return QString();
}

void JoinConfiguration(TqxfDBConfig config) {
    // The checks run first, so a faulty configuration raises before anything is written.
    const QString fault = CheckJoinedConfiguration(config);
    if (!fault.isEmpty()) throw TqxfError(fault);
    config.CatalogDir = native(TrimConfigPath(config.CatalogDir));
    config.ServerDir = native(TrimConfigPath(config.ServerDir));
    config.ReportDir = native(TrimConfigPath(config.ReportDir));
    config.RegistryURL = config.RegistryURL.trimmed();
    // The temporary folder is not checked. When it is blank, the cache root is used.
    if (config.TempDir.trimmed().isEmpty()) config.TempDir = DefaultTempRoot();
    // The configuration is always stored as the default one.
    WriteDBConfig(config, true);
}

}  // namespace qx
