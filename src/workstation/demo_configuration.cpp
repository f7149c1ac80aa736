// demo_configuration.cpp — making the demo configuration of a workstation.
#include "workstation/demo_configuration.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "catalog/data_module.h"
#include "catalog/demo_catalog.h"
#include "common/error.h"
#include "common/format.h"
#include "documents/order.h"
#include "documents/order_json.h"
#include "registry/order_registry.h"
#include "reports/demo_reports.h"
#include "shell/setup.h"

namespace qx {

namespace {

// Turns separators into the platform's form, so the paths stored in the configuration and shown in
// messages look native.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// A folder that is missing or empty can take a part of the demo.
bool isEmptyOrMissing(const QString& dir) {
    // A path that exists but is a plain file counts as neither empty nor missing, so the caller
    // refuses it. Hidden and system entries count too, so a folder that holds only a dot-file is
    // not empty.
    const QFileInfo info(dir);
    if (!info.exists()) return true;
    return info.isDir() && QDir(dir).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
}

// Builds every demo order into the orders folder of the configuration and registers it; the
// configuration's paths, settings and catalog are the run's only meanwhile.
QStringList buildAndRegisterOrders(const TqxfDBConfig& config, const QStringList& specs) {
    // The paths scope is entered first because the setup is built from Paths().
    const ScopedPaths paths(DBConfigPaths(config));
    TqxfSetup setup(Paths());
    const ScopedSetup setupScope(setup);
    TDM dm;
    dm.ConnectCatalog(config.CatalogDir);
    // OpenCatalogTables gives the number of tables that did not open, so any count above zero
    // stops the run before an order is built. The data module's scope is entered only after that.
    if (dm.OpenCatalogTables() > 0)
        throw TqxfError(Format("Справочник в каталоге \"%s\" открыт не полностью!", native(config.CatalogDir)));
    const ScopedDM dmScope(dm);

    // The registry sits in the new server folder and is created there before it is opened.
    TqxfOrderRegistry::CreateIfMissing(Paths().RegistryDir);
    TqxfOrderRegistry registry(Paths().RegistryDir);
    QStringList orders;
    for (const QString& spec : specs) {
        TqxfOrder order;
        BuildOrderFromSpec(order, ReadOrderSpecFile(spec));
        // completeBaseName drops only the last suffix, so a spec "demo.order.json" gives
        // "demo.order.qfo370" in the orders folder.
        const QString file =
            native(QDir(Paths().OrdersDir).absoluteFilePath(QFileInfo(spec).completeBaseName() + ".qfo370"));
        if (!order.SaveToFile(file)) throw TqxfError(Format("Демонстрационный заказ [%s] не сохранен!", file));
        if (!RegisterOrder(registry, order, file, order.No, false, true))
            throw TqxfError(Format("Демонстрационный заказ № %s не зарегистрирован!", order.No));
        orders << file;
    }
    return orders;
}

}  // namespace

QString DefaultDemoDir(const QString& name) {
    // On Linux this is ~/.local/share unless $XDG_DATA_HOME is set. The name "demo" gives
    // ".../quarnix/demo", and cleanPath drops doubled separators.
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return native(QDir::cleanPath(data + "/quarnix/" + name));
}

TDemoConfiguration CreateDemoConfiguration(const QString& name, const QString& dir, bool makeDefault, bool replace) {
    // A blank name, or one that holds a path separator, is refused before anything is read or
    // written.
    if (name.trimmed().isEmpty() || name.contains(QLatin1Char('\\')) || name.contains(QLatin1Char('/')))
        throw TqxfError(Format("Неверное имя конфигурации \"%s\"", name));
    TqxfDBConfig existing;
    // With `replace`, the stored configuration of that name is overwritten at the end, but the
    // folder checks below still apply.
    if (!replace && ReadDBConfig(name, existing)) throw TqxfError(Format("Конфигурация %s уже существует!", name));

    // A relative `dir` is resolved against the working directory after trimming.
    const QString root = QDir::cleanPath(QFileInfo(dir.trimmed()).absoluteFilePath());
    TDemoConfiguration result;
    TqxfDBConfig& config = result.Config;
    config.Name = name;
    config.CatalogDir = native(root + "/catalog");
    config.ServerDir = native(root + "/server");
    // The report folder lies inside the catalog folder, so the catalog folder's emptiness check
    // and its cleanup cover it too.
    config.ReportDir = native(root + "/catalog/reports");
    config.TempDir = native(root + "/temp");
    for (const QString& part : {config.CatalogDir, config.ServerDir})
        if (!isEmptyOrMissing(part)) throw TqxfError(Format("Папка [%s] уже существует и не пуста!", part));

    // What this call made goes again when a step fails: the parts, and the folder itself when it
    // was not there before.
    const bool rootExisted = QFileInfo::exists(root);
    QStringList made;
    // This is recorded before anything is made, so cleanup removes only the parts this call
    // created. A catalog folder that was already there and empty stays.
    for (const QString& part : {config.CatalogDir, config.ServerDir, config.TempDir})
        if (!QFileInfo::exists(part)) made << part;
    try {
        // The catalog comes first: the demo orders are built from its order files and against its
        // tables.
        const TDemoCatalogFiles files = CreateDemoCatalog(config.CatalogDir);
        RegisterDemoReports(config.ReportDir);
        for (const QString& folder : {config.ServerDir, config.TempDir})
            if (!QDir().mkpath(folder)) throw TqxfError(Format("Невозможно создать папку [%s]!", folder));
        result.OrderFiles = buildAndRegisterOrders(config, files.OrderFiles);
        QString defaultConfig;
        // ListDBConfigs is called only for the default's name. When the store names none, the new
        // configuration becomes the default.
        ListDBConfigs(&defaultConfig);
        // The configuration is stored last, so a failure in any earlier step leaves no stored
        // configuration.
        WriteDBConfig(config, makeDefault || defaultConfig.isEmpty());
    } catch (...) {
        // When the root was new it goes whole. Otherwise only the parts this call made go, and the
        // rest of the user's folder is left alone.
        if (!rootExisted) {
            QDir(root).removeRecursively();
        } else {
            for (const QString& part : made)
                QDir(part).removeRecursively();
        }
        // The original exception goes on to the caller unchanged.
        throw;
    }
    return result;
}

}  // namespace qx
