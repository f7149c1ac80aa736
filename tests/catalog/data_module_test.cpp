// data_module_test.cpp — the data module: connections, the start-up open order, failing tables,
// the parameter-list objects and the run's module.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <thread>

#include "catalog/data_module.h"
#include "catalog/pricing.h"
#include "common/error.h"
#include "shell/setup.h"
#include "support/catalog_fixture.h"

using namespace qx;

TEST(DataModule, OpensTheCatalogTablesInStartUpOrder) {
    CatalogFixture cat;
    // The fixture connects and opens the catalog when it is built, so every table is expected open
    // here; a table that is not open is named by its Name() in the failure message.
    QStringList order;
    for (CatalogTable* t : cat.dm().CatalogTables()) {
        order << t->ObjectName();
        EXPECT_TRUE(t->IsOpen()) << t->Name().toStdString();
    }
    // The joined object names fix the start-up order: T_Color, T_Currency and T_PriceGrp come
    // before T_Catalog, and the furniture tables follow it.
    EXPECT_EQ(order.join(' '),
              QStringLiteral("T_Color T_Currency T_PriceGrp T_SysList T_SysColor T_SysProp T_SysProf T_Catalog "
                             "T_Material T_FalzList T_DornList T_StulpList T_OpenList T_FrnComp T_FrnSide T_FrnItem "
                             "T_FrnSet T_FrnArt T_FrnSchl T_FrnDop T_FrnAbd T_FrnProp T_FrnItoI"));
    // A clean start leaves no message records, and the fixture's module is the one DM() returns on
    // this thread.
    EXPECT_TRUE(cat.Messages.Records.empty());
    EXPECT_EQ(&DM(), &cat.dm());
    // The registry table is bound to the registry database but left to its window.
    EXPECT_FALSE(cat.dm().T_OrderList.IsOpen());
    // The rows are written straight into the registry database before the table is opened, so its
    // first Open() reads them.
    cat.ExecRegistry(
        "INSERT INTO OrderLst (\"No\", RegDate, Cost) VALUES ('B-2', '2024-03-01', 10.5), ('A-7', '2023-12-31', 0)");
    cat.dm().T_OrderList.Open();
    // The rows come back with A-7 first, so row 1 is B-2: its date is parsed from ISO text, and
    // MoneyValue keeps ten-thousandths, so 10.5 becomes Raw 105000.
    EXPECT_EQ(cat.dm().T_OrderList.Text(0, "No"), QStringLiteral("A-7"));
    EXPECT_EQ(cat.dm().T_OrderList.DateValue(1, "RegDate"), QDate(2024, 3, 1));
    EXPECT_EQ(cat.dm().T_OrderList.MoneyValue(1, "Cost").Raw, 105000);
}

TEST(DataModule, MissingTablesAreReportedByNameInOneMessageAndTheOthersOpen) {
    // Built with false, the fixture is opened by the explicit Open() below, which returns how many
    // tables failed: two, one for each dropped table.
    CatalogFixture cat("DROP TABLE FrnSide; DROP TABLE FrnItoI;", false);
    EXPECT_EQ(cat.Open(), 2);
    const QStringList errors = cat.Messages.texts(MessageKind::Error);
    ASSERT_EQ(errors.size(), 1);
    // One error covers the whole catalog: the native path of catalog.sqlite, then one
    // CRLF-separated line per missing table. FrnItoI is listed before FrnSide although FrnSide
    // opens first, so the names do not follow the start-up order.
    EXPECT_EQ(errors[0], QStringLiteral("Справочник ") +
                             QDir::toNativeSeparators(QDir(cat.CatalogDir()).filePath("catalog.sqlite")) +
                             QStringLiteral(" поврежден:\r\nнет таблицы [FrnItoI]\r\nнет таблицы [FrnSide]"));
    // The tables that come after a missing one in start-up order still open, and only the dropped
    // tables stay closed.
    EXPECT_FALSE(cat.dm().T_FrnSide.IsOpen());
    EXPECT_TRUE(cat.dm().T_FrnArt.IsOpen());
    EXPECT_TRUE(cat.dm().T_FrnProp.IsOpen());
}

TEST(DataModule, ParameterListsSeeDisjointRangesOfOneTable) {
    // IDs 99 and 500 fall outside every list, 100 and 199 are both in the falz list, and 250, 300
    // and 450 each appear in exactly one other list.
    CatalogFixture cat(R"(
        INSERT INTO ParamList (ID, Name, FalzLuft, DornMass, StulpType, OpenType)
        VALUES (99, 'ниже', 1, 0, 0, 0), (100, 'Ф100', 12, 0, 0, 0), (199, 'Ф199', 9, 0, 0, 0),
               (250, 'Д250', 0, 7.5, 0, 0), (300, 'Ш300', 0, 0, 2, 0), (450, 'О450', 0, 0, 0, 3), (500, 'выше', 0, 0, 0, 0);
        INSERT INTO Material (ID, Name) VALUES (0, 'нет'), (1, 'ПВХ'), (2, 'Алюминий');
    )");
    TDM& dm = cat.dm();
    struct ListCase {
        CatalogTable* table;
        const char* names;
    };
    for (const ListCase& c : {ListCase{&dm.T_FalzList, "Ф100 Ф199"}, ListCase{&dm.T_DornList, "Д250"},
                              ListCase{&dm.T_StulpList, "Ш300"}, ListCase{&dm.T_OpenList, "О450"}}) {
        QStringList names;
        for (int r = 0; r < c.table->RowCount(); ++r)
            names << c.table->Text(r, "Name");
        EXPECT_EQ(names.join(' '), QString::fromUtf8(c.names)) << c.table->ObjectName().toStdString();
        // Filters and locates see only the object's own rows.
        EXPECT_EQ(c.table->Locate("ID", {250}) >= 0, c.table == &dm.T_DornList);
        EXPECT_EQ(c.table->FilterCount("ID = 250"), c.table == &dm.T_DornList ? 1 : 0);
        EXPECT_EQ(c.table->FilterCount("ID < 100 or ID > 499"), 0);
    }
    // Three material rows were inserted but two are seen, and ID 0 cannot be located, so the
    // material table leaves out the row with ID 0.
    EXPECT_EQ(dm.T_Material.RowCount(), 2);
    EXPECT_EQ(dm.T_Material.Locate("ID", {0}), -1);
}

TEST(DataModule, ConnectionsNeedTheirDatabaseFiles) {
    CatalogFixture cat;
    QDir(cat.Root()).mkpath("empty");
    const QString emptyDir = QDir(cat.Root()).filePath("empty");
    // A second module, made while the fixture's own module is alive.
    TDM other;
    try {
        // Connecting to a folder without catalog.sqlite throws a TqxfError naming the expected
        // native path, with the reason on a CRLF line. It also creates no empty database file in
        // that folder.
        other.Connect(emptyDir, QString(), QString());
        FAIL() << "connected to a directory without catalog.sqlite";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Ошибка открытия базы данных [") +
                                   QDir::toNativeSeparators(QDir(emptyDir).filePath("catalog.sqlite")) +
                                   QStringLiteral("]\r\n(файл не найден)"));
    }
    EXPECT_FALSE(QFile::exists(QDir(emptyDir).filePath("catalog.sqlite")));
    // Two modules on the same files at once, each with its own connections.
    other.Connect(cat.CatalogDir(), cat.RegistryDir(), cat.ReportDir());
    EXPECT_EQ(other.OpenCatalogTables(), 0);
    EXPECT_NE(other.CatalogDb().connectionName(), cat.dm().CatalogDb().connectionName());
    EXPECT_TRUE(other.ReportDb().isOpen());
    EXPECT_EQ(other.CatalogDir(), cat.CatalogDir());
}

TEST(DataModule, TheRunModuleMustBeInstalled) {
    {
        CatalogFixture cat;
        EXPECT_TRUE(HasDM());
    }
    // The fixture installs its module only for its own lifetime. Once the block closes, HasDM() is
    // false and DM() throws instead of returning a module.
    EXPECT_FALSE(HasDM());
    try {
        DM();
        FAIL() << "DM() without a module";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Каталог не открыт!"));
    }
}

// Two catalogs priced at once: a worker thread installs its own module on another folder and its
// own pricing context, and neither the worker nor the thread that started it sees the other's.
TEST(DataModule, EachThreadPricesAgainstItsOwnCatalog) {
    // A currency with rate 1 and one article A whose price is filled in through %1, so the two
    // catalogs differ only in that price.
    const char* const rows = R"(
        INSERT INTO Currency (ID, Name, Value) VALUES (1, 'Рубль', 1);
        INSERT INTO Catalog (ID, Name, Price, Currency, PriceGrp) VALUES ('A', 'Петля', %1, 1, 0);)";
    CatalogFixture next(QString::fromUtf8(rows).arg(12));
    CatalogFixture current(QString::fromUtf8(rows).arg(10));  // the youngest guard: this thread's module
    const TqxfCurrencyList rates{{1, 1.0f}};
    // This thread prices in currency 1, against a rate list holding 1.0 for currency 1.
    PricingContextScope context(1, 20, &rates);

    bool workerHadModule = true;
    QString workerPrice, workerFault;
    int32_t workerCurrency = -1;
    // The lambda captures by reference, and the results are read only after join(), so every write
    // the worker makes is finished before the checks.
    std::thread worker([&] {
        // This is read before anything is installed in the worker, which shows a new thread starts
        // with no module.
        workerHadModule = HasDM();
        try {
            TDM dm;
            dm.ConnectCatalog(next.CatalogDir());
            dm.OpenCatalogTables();
            // Declared after dm, the guard is destroyed first, so the worker's module is removed
            // before the TDM it refers to goes away.
            const ScopedDM installed(dm);
            workerCurrency = qx::Setup().PriceCurrency;
            const TqxfCurrencyList workerRates{{1, 2.0f}, {2, 1.0f}};
            // The worker's own scope: currency 2, with currency 1 at rate 2.0. So article A,
            // priced 12 in currency 1, comes out as 24.0000.
            PricingContextScope own(2, 0, &workerRates);
            workerPrice = MoneyToText(ArticlePrice(QStringLiteral("A"), false));
        } catch (const TqxfError& e) {
            workerFault = e.message();
        }
    });
    worker.join();
    EXPECT_FALSE(workerHadModule);
    EXPECT_EQ(workerFault, QString());
    EXPECT_EQ(workerCurrency, 0);  // the worker starts from the default settings, not this thread's
    EXPECT_EQ(workerPrice, QStringLiteral("24.0000"));  // 12 at the rate 2, in the worker's currency 2
    // Back on this thread, the module, the rate list and the price of 10 are still the ones set up
    // before the worker ran.
    EXPECT_EQ(&DM(), &current.dm());
    EXPECT_EQ(qx::Setup().PriceCurrencies, &rates);
    EXPECT_EQ(MoneyToText(ArticlePrice(QStringLiteral("A"), false)), QStringLiteral("10.0000"));
}
