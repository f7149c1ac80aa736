// data_module.h — TDM: the three database connections and every table object of the catalog.
#pragma once
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <memory>
#include <vector>

#include "catalog/catalog_table.h"
#include "catalog/sql_connection.h"
#include "common/scoped_current.h"

namespace qx {

// The file an install or a restore of a catalog writes beside catalog.sqlite, changed each time.
inline constexpr const char* kCatalogStampFile = "catalog.stamp";

// What tells one state of a catalog folder from another without reading the catalog: the stamp of
// the last install or restore, and the size and time of change of catalog.sqlite (a file copied
// over it by hand, another program writing to it). A missing file reads as size -1.
struct TCatalogVersion {
    QString Stamp;
    qint64 Size = -1;
    QDateTime Modified;
    bool operator==(const TCatalogVersion&) const = default;
};
// Reads it: one small file and the catalog file's directory entry.
TCatalogVersion ReadCatalogVersion(const QString& catalogDir);

class TDM {
public:
    TDM();
    ~TDM();
    TDM(const TDM&) = delete;
    TDM& operator=(const TDM&) = delete;

    // Binds and opens the three connections ("KVDB_Catalog", "KVDB_Registry", "KVDB_Report")
    // to catalog.sqlite, registry.sqlite and reports.sqlite in the directories (an empty directory
    // leaves its connection closed). Errors raise TqxfError.
    void Connect(const QString& catalogDir, const QString& registryDir, const QString& reportDir);
    // One connection at a time (Connect runs the three in this order). A directory without its
    // database file raises TqxfError naming the file; an empty directory closes the connection.
    // The catalog and the report list may live on a server instead (`server` set): the directory
    // then only tells where the catalog's other files are, and a server that cannot be reached
    // raises "Нет связи с сервером справочника …" (or "… списка отчетов …") naming server and
    // database with the driver's text.
    void ConnectCatalog(const QString& catalogDir, const TServerDatabase& server = {});
    void ConnectRegistry(const QString& registryDir);
    void ConnectReport(const QString& reportDir, const TServerDatabase& server = {});
    // Opens the catalog tables in the start-up order. A catalog that is no database, lacks tables or
    // columns of the schema, or has a table that does not open is reported once, naming the file
    // and everything that is wrong (CatalogFaultText); the tables without a fault open all the
    // same. Returns the number of tables that failed.
    int OpenCatalogTables();
    void Close();

    // The catalog's version as ConnectCatalog found it (read just before the connection opens, so a
    // change in between shows as one), kept up to date with the module's own writes to the file.
    const TCatalogVersion& OpenedCatalogVersion() const;
    // The catalog in the folder is no longer the one the tables were read from: another workstation
    // installed or restored one or changed it, or a file was put in its place. False while no
    // catalog is connected.
    bool CatalogChanged() const;

    QSqlDatabase CatalogDb() const;
    QSqlDatabase RegistryDb() const;
    QSqlDatabase ReportDb() const;
    const QString& CatalogDir() const;
    // The catalog as messages name it: its catalog.sqlite, or "сервер HOST:PORT, база данных DB".
    QString CatalogSource() const;
    const QString& RegistryDir() const;
    const QString& ReportDir() const;

    CatalogTable T_FrnComp{"FrnComp", "T_FrnComp"};
    CatalogTable T_FrnSet{"FrnSet", "T_FrnSet"};
    CatalogTable T_FrnItem{"FrnItem", "T_FrnItem"};
    CatalogTable T_FrnArt{"FrnArt", "T_FrnArt"};
    CatalogTable T_FrnItoI{"FrnItoI", "T_FrnItoI"};
    CatalogTable T_FrnSchl{"FrnSchl", "T_FrnSchl"};
    CatalogTable T_FrnAbd{"FrnAbd", "T_FrnAbd"};
    CatalogTable T_FrnDop{"FrnDop", "T_FrnDop"};
    CatalogTable T_FrnProp{"FrnProp", "T_FrnProp"};
    CatalogTable T_FrnSide{"FrnSide", "T_FrnSide"};
    CatalogTable T_Catalog{"Catalog", "T_Catalog"};
    CatalogTable T_Currency{"Currency", "T_Currency"};
    CatalogTable T_PriceGrp{"PriceGrp", "T_PriceGrp"};
    CatalogTable T_SysList{"SysList", "T_SysList"};
    CatalogTable T_SysColor{"SysColor", "T_SysColor"};
    CatalogTable T_SysProp{"SysProp", "T_SysProp"};
    CatalogTable T_SysProf{"SysProf", "T_SysProf"};
    CatalogTable T_Color{"COLORSET", "T_Color"};
    CatalogTable T_Material{"Material", "T_Material"};
    CatalogTable T_FalzList{"ParamList", "T_FalzList"};
    CatalogTable T_DornList{"ParamList", "T_DornList"};
    CatalogTable T_StulpList{"ParamList", "T_StulpList"};
    CatalogTable T_OpenList{"ParamList", "T_OpenList"};

    // The order registry table (bound to the registry connection; its window opens it).
    CatalogTable T_OrderList{"OrderLst", "T_OrderList"};

    // The catalog tables in the start-up open order.
    std::vector<CatalogTable*> CatalogTables();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The run's data module (one per run, as the system has); raises TqxfError when none is installed.
TDM& DM();
bool HasDM();

// Makes a data module (not owned) the run's module while the guard lives; the one before comes back
// when it ends (see ScopedCurrent).
using ScopedDM = ScopedCurrent<TDM>;

}  // namespace qx
