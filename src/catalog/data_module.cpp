// data_module.cpp — the three connections, the table objects bound to them, and the run's module.
#include "catalog/data_module.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <algorithm>
#include <atomic>

#include "catalog/catalog_admin.h"
#include "catalog/catalog_schema.h"
#include "catalog/database_copy.h"
#include "catalog/dataset_helpers.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"

namespace qx {

namespace {

std::atomic<int> instanceCounter{0};

const char* const kCatalogFile = "catalog.sqlite";
const char* const kRegistryFile = "registry.sqlite";
const char* const kReportFile = "reports.sqlite";

}  // namespace

struct TDM::Impl {
    int instance = 0;
    QString catalogDir, registryDir, reportDir;
    TCatalogVersion catalogVersion;
    TServerDatabase catalogServer;

    QString connectionName(const char* alias) const {
        return QStringLiteral("%1#%2").arg(QLatin1String(alias)).arg(instance);
    }

    static void closeConnection(const QString& name) {
        {
            QSqlDatabase db = QSqlDatabase::database(name, false);
            if (db.isValid()) db.close();
        }
        if (QSqlDatabase::contains(name)) QSqlDatabase::removeDatabase(name);
    }

    // Opens connection `name` to `file` in `dir`; the file must exist (a missing database is not
    // created behind the user's back).
    static void openConnection(const QString& name, const QString& dir, const char* file) {
        closeConnection(name);
        if (dir.isEmpty()) return;
        const QString path = QDir(dir).filePath(QLatin1String(file));
        if (!QFileInfo(path).isFile())
            throw TqxfError(
                Format("Ошибка открытия базы данных [%s]\r\n(%s)", QDir::toNativeSeparators(path), "файл не найден"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QString err = db.lastError().text();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw TqxfError(Format("Ошибка открытия базы данных [%s]\r\n(%s)", QDir::toNativeSeparators(path), err));
        }
    }

    // Opens connection `name` to a database on a server; `what` names it in the message of a
    // server that cannot be reached ("справочника", "списка отчетов").
    static void openServerConnection(const QString& name, const TServerDatabase& server, const char* what) {
        closeConnection(name);
        const auto unreachable = [&](const QString& why) {
            return TqxfError(Format("Нет связи с сервером %s %s (база данных %s)!\r\n(%s)", what, server.ServerText(),
                                    server.DatabaseName, why));
        };
        if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
            throw unreachable(QStringLiteral("драйвер PostgreSQL (QPSQL) не установлен"));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setDatabaseName(server.DatabaseName);
        if (!server.Server.Host.isEmpty()) db.setHostName(server.Server.Host);
        if (server.Server.Port >= 0) db.setPort(server.Server.Port);
        if (!server.Server.User.isEmpty()) db.setUserName(server.Server.User);
        if (!server.Server.Password.isEmpty()) db.setPassword(server.Server.Password);
        if (!server.ConnectOptions.isEmpty()) db.setConnectOptions(server.ConnectOptions);
        if (!db.open()) {
            QString err = db.lastError().text().trimmed();
            if (err.isEmpty()) err = QStringLiteral("база данных не открыта");
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            throw unreachable(err);
        }
        PrepareServerSession(db);
    }
};

TDM::TDM() : d(std::make_unique<Impl>()) {
    d->instance = ++instanceCounter;
    // The four parameter lists over ParamList see their own ranges only; materials without ID 0.
    T_FalzList.SetPermanentFilter(QStringLiteral("ID >= 100 and ID <= 199"));
    T_DornList.SetPermanentFilter(QStringLiteral("ID >= 200 and ID <= 299"));
    T_StulpList.SetPermanentFilter(QStringLiteral("ID >= 300 and ID <= 399"));
    T_OpenList.SetPermanentFilter(QStringLiteral("ID >= 400 and ID <= 499"));
    T_Material.SetPermanentFilter(QStringLiteral("ID <> 0"));
    // Keepers, covers and accessories are read in article order.
    T_FrnSchl.SetOrder(QStringLiteral("CatalogID"));
    T_FrnAbd.SetOrder(QStringLiteral("CatalogID"));
    T_FrnDop.SetOrder(QStringLiteral("CatalogID"));
    // The module's own writes change the file's size and time: they are no change by someone else.
    // The stamp stays the one read at opening, so an install elsewhere is still seen afterwards.
    for (CatalogTable* t : CatalogTables())
        t->SetWriteNotice([this] {
            const TCatalogVersion now = ReadCatalogVersion(d->catalogDir);
            d->catalogVersion.Size = now.Size;
            d->catalogVersion.Modified = now.Modified;
        });
    // The reference windows edit articles and price groups while other workstations may edit them too.
    T_Catalog.SetVersioned(true);
    T_PriceGrp.SetVersioned(true);
}

TDM::~TDM() {
    ScopedDM::Forget(*this);
    Close();
}

void TDM::Connect(const QString& catalogDir, const QString& registryDir, const QString& reportDir) {
    ConnectCatalog(catalogDir);
    ConnectRegistry(registryDir);
    ConnectReport(reportDir);
}

void TDM::ConnectCatalog(const QString& catalogDir, const TServerDatabase& server) {
    for (CatalogTable* t : CatalogTables())
        t->Close();
    d->catalogDir = catalogDir;
    d->catalogServer = server;
    // A catalog on a server tells of its changes itself; a file is watched through its stamp.
    d->catalogVersion = catalogDir.isEmpty() || server.IsSet() ? TCatalogVersion() : ReadCatalogVersion(catalogDir);
    if (server.IsSet())
        d->openServerConnection(d->connectionName("KVDB_Catalog"), server, "справочника");
    else
        d->openConnection(d->connectionName("KVDB_Catalog"), catalogDir, kCatalogFile);
    const QSqlDatabase db = CatalogDb();
    for (CatalogTable* t : CatalogTables())
        t->SetDatabase(db);
}

void TDM::ConnectRegistry(const QString& registryDir) {
    T_OrderList.Close();
    d->registryDir = registryDir;
    d->openConnection(d->connectionName("KVDB_Registry"), registryDir, kRegistryFile);
    T_OrderList.SetDatabase(RegistryDb());
}

void TDM::ConnectReport(const QString& reportDir, const TServerDatabase& server) {
    d->reportDir = reportDir;
    if (server.IsSet())
        d->openServerConnection(d->connectionName("KVDB_Report"), server, "списка отчетов");
    else
        d->openConnection(d->connectionName("KVDB_Report"), reportDir, kReportFile);
}

int TDM::OpenCatalogTables() {
    // On a server the tables are read under one lock that an install of another catalog waits for
    // (and that waits for an install in progress): the tables read are all of one catalog.
    QSqlDatabase db = CatalogDb();
    bool locked = false;
    if (db.isOpen() && DialectOf(db) == SqlDialect::PostgreSQL && db.transaction()) {
        QStringList names;
        try {
            // In the order an install takes them, so that neither waits for the other in a circle.
            const QStringList present = TableNames(db);
            for (const QString& table : SchemaTables(DatabaseKind::Catalog))
                if (present.contains(table)) names << QLatin1Char('"') + table + QLatin1Char('"');
        } catch (const TqxfError&) {
            names.clear();
        }
        locked = !names.isEmpty() &&
                 QSqlQuery(db).exec(QStringLiteral("LOCK TABLE %1 IN ACCESS SHARE MODE").arg(names.join(", ")));
        if (!locked) db.rollback();
    }
    struct EndRead {
        QSqlDatabase& db;
        bool locked;
        ~EndRead() {
            if (locked) db.commit();
        }
    } endRead{db, locked};
    // What is wrong with the file is said once, all of it: a file that is no database, tables and
    // columns that are missing, values that are no numbers. The tables without a fault still open.
    QStringList faults = CheckCatalogSchema(db);
    int failed = 0;
    for (CatalogTable* t : CatalogTables()) {
        const QString prefix = QLatin1Char('[') + t->Name() + QLatin1Char(']');
        const bool faulty = std::any_of(faults.cbegin(), faults.cend(), [&](const QString& fault) {
            return fault.startsWith(prefix) || fault.endsWith(QLatin1Char(' ') + prefix) ||
                   fault.startsWith(QLatin1String("файл"));
        });
        if (faulty) {
            t->Close();
            ++failed;
            continue;
        }
        try {
            t->Open();
        } catch (const TqxfError& e) {
            ++failed;
            faults << (e.message().startsWith(prefix) ? e.message() : prefix + QStringLiteral(": ") + e.message());
        }
    }
    // The lock goes before anything is shown: an install elsewhere does not wait for a dialog.
    if (endRead.locked) {
        db.commit();
        endRead.locked = false;
    }
    if (!faults.isEmpty()) ShowError(CatalogFaultText(CatalogSource(), faults));
    return failed;
}

void TDM::Close() {
    for (CatalogTable* t : CatalogTables())
        t->Close();
    T_OrderList.Close();
    d->closeConnection(d->connectionName("KVDB_Catalog"));
    d->closeConnection(d->connectionName("KVDB_Registry"));
    d->closeConnection(d->connectionName("KVDB_Report"));
}

const TCatalogVersion& TDM::OpenedCatalogVersion() const {
    return d->catalogVersion;
}

bool TDM::CatalogChanged() const {
    if (d->catalogDir.isEmpty() || d->catalogServer.IsSet() || !CatalogDb().isOpen()) return false;
    return ReadCatalogVersion(d->catalogDir) != d->catalogVersion;
}

QSqlDatabase TDM::CatalogDb() const {
    return QSqlDatabase::database(d->connectionName("KVDB_Catalog"), false);
}
QSqlDatabase TDM::RegistryDb() const {
    return QSqlDatabase::database(d->connectionName("KVDB_Registry"), false);
}
QSqlDatabase TDM::ReportDb() const {
    return QSqlDatabase::database(d->connectionName("KVDB_Report"), false);
}
const QString& TDM::CatalogDir() const {
    return d->catalogDir;
}
QString TDM::CatalogSource() const {
    if (d->catalogServer.IsSet())
        return Format("сервер %s, база данных %s", d->catalogServer.ServerText(), d->catalogServer.DatabaseName);
    return QDir::toNativeSeparators(QDir(d->catalogDir).filePath(QLatin1String(kCatalogFile)));
}
const QString& TDM::RegistryDir() const {
    return d->registryDir;
}
const QString& TDM::ReportDir() const {
    return d->reportDir;
}

std::vector<CatalogTable*> TDM::CatalogTables() {
    return {&T_Color,    &T_Currency, &T_PriceGrp, &T_SysList,   &T_SysColor, &T_SysProp, &T_SysProf, &T_Catalog,
            &T_Material, &T_FalzList, &T_DornList, &T_StulpList, &T_OpenList, &T_FrnComp, &T_FrnSide, &T_FrnItem,
            &T_FrnSet,   &T_FrnArt,   &T_FrnSchl,  &T_FrnDop,    &T_FrnAbd,   &T_FrnProp, &T_FrnItoI};
}

TCatalogVersion ReadCatalogVersion(const QString& catalogDir) {
    TCatalogVersion version;
    QFile stamp(QDir(catalogDir).filePath(QLatin1String(kCatalogStampFile)));
    if (stamp.open(QIODevice::ReadOnly)) version.Stamp = QString::fromUtf8(stamp.read(4096)).trimmed();
    const QFileInfo file(QDir(catalogDir).filePath(QLatin1String(kCatalogFile)));
    if (file.isFile()) {
        version.Size = file.size();
        version.Modified = file.lastModified();
    }
    return version;
}

TDM& DM() {
    TDM* module = ScopedDM::Current();
    if (!module) throw TqxfError(QStringLiteral("Каталог не открыт!"));
    return *module;
}

bool HasDM() {
    return ScopedDM::Current() != nullptr;
}

}  // namespace qx
