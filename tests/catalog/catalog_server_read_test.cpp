// catalog_server_read_test.cpp — a catalog on a server reads the same values whether its tables
// are read with libpq or through the driver.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <cstring>
#include <memory>

#include "catalog/data_module.h"
#include "catalog/database_copy.h"
#include "catalog/server_rows.h"
#include "registry/registry_url.h"
#include "support/catalog_fixture.h"
#include "support/test_database.h"

using namespace qx;

namespace {

std::vector<CatalogTable*> catalogTables(TDM& dm) {
    return {&dm.T_FrnComp,  &dm.T_FrnSet,   &dm.T_FrnItem,  &dm.T_FrnArt,    &dm.T_FrnItoI, &dm.T_FrnSchl,
            &dm.T_FrnAbd,   &dm.T_FrnDop,   &dm.T_FrnProp,  &dm.T_FrnSide,   &dm.T_Catalog, &dm.T_Currency,
            &dm.T_PriceGrp, &dm.T_SysList,  &dm.T_SysColor, &dm.T_SysProp,   &dm.T_SysProf, &dm.T_Color,
            &dm.T_Material, &dm.T_FalzList, &dm.T_DornList, &dm.T_StulpList, &dm.T_OpenList};
}

// A cell as a comparable text: its type, whether it is null, and its value (a double by its bits,
// so that -0, NaN and the last digit count).
std::string cellOf(const CatalogTable& table, int row, int column) {
    const QVariant v = table.Value(row, column);
    std::string cell =
        std::string(v.metaType().name() ? v.metaType().name() : "-") + (table.IsNull(row, column) ? " null " : " ");
    if (v.metaType().id() == QMetaType::Double) {
        const double d = v.toDouble();
        uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        return cell + std::to_string(bits);
    }
    return cell + v.toString().toStdString();
}

struct OpenedCatalog {
    std::unique_ptr<TDM> dm = std::make_unique<TDM>();
    int failed = 0;
};

OpenedCatalog openServerCatalog(const TServerDatabase& server, bool libpq) {
    SetServerRowsEnabled(libpq);
    OpenedCatalog opened;
    opened.dm->ConnectCatalog(QString(), server);
    opened.failed = opened.dm->OpenCatalogTables();
    SetServerRowsEnabled(true);
    return opened;
}

}  // namespace

// Every cell of every table read with libpq is the one the driver gives: integers at the ends of
// their range, doubles whose last digit matters, infinities, NULLs beside empty texts and zeros,
// texts in Cyrillic with quotes and trailing blanks, a table with a permanent filter.
TEST(CatalogServerRead, EveryCellReadWithLibpqIsTheDriversOne) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    CatalogFixture file(R"(
        INSERT INTO Catalog (ID, Article, Name, "Group", Price, Coef, Weight, MinLength, Currency) VALUES
          ('A-1', 'A-1', 'Петля «верхняя» ''L''  ', 9223372036854775807, 0.1 + 0.2, 1e-300, -0.0, -9223372036854775808, 0),
          ('A-2', 'A-2', '', NULL, NULL, 9e999, -9e999, 0, NULL),
          ('A-3', NULL, NULL, -1, 123456.789, 2.5, 1.7976931348623157e308, 42, 1),
          ('A-4', 'a-4', 'Ручка', 7, 4.9e-324, 0, 100, 7, 2);
        INSERT INTO Currency (ID, Name, Value) VALUES (9, 'Юань', 12.3456789012345678);
    )");
    TestDatabase database;
    const TServerDatabase server = TRegistryURL::Parse(database.URL()).ServerDatabase();
    {
        TDM admin;
        admin.ConnectCatalog(QString(), server);
        CopyDatabase(DatabaseKind::Catalog, file.dm().CatalogDb(), admin.CatalogDb(), false);
    }
    const OpenedCatalog direct = openServerCatalog(server, true);
    const OpenedCatalog driver = openServerCatalog(server, false);
    ASSERT_EQ(direct.failed, 0);
    ASSERT_EQ(driver.failed, 0);
    const std::vector<CatalogTable*> read = catalogTables(*direct.dm), expected = catalogTables(*driver.dm);
    int cells = 0;
    for (size_t t = 0; t < read.size(); ++t) {
        SCOPED_TRACE(expected[t]->Name().toStdString());
        ASSERT_EQ(read[t]->RowCount(), expected[t]->RowCount());
        ASSERT_EQ(read[t]->ColumnCount(), expected[t]->ColumnCount());
        for (int r = 0; r < expected[t]->RowCount(); ++r)
            for (int c = 0; c < expected[t]->ColumnCount(); ++c, ++cells)
                ASSERT_EQ(cellOf(*read[t], r, c), cellOf(*expected[t], r, c))
                    << "row " << r << ", column " << expected[t]->ColumnName(c).toStdString();
    }
    // The fixture's rows reached the server and were compared, the edge values among them.
    const CatalogTable& prices = direct.dm->T_Catalog;
    EXPECT_GE(cells, 4 * prices.ColumnCount());
    const int first = prices.Locate("ID", {"A-1"});
    ASSERT_GE(first, 0);
    EXPECT_EQ(prices.Int(first, "Group"), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(prices.Int(first, "MinLength"), std::numeric_limits<int64_t>::min());
    EXPECT_EQ(prices.Real(first, "Price"), 0.1 + 0.2);
    EXPECT_EQ(prices.Text(first, "Name"), QStringLiteral("Петля «верхняя» 'L'  "));
    const int second = prices.Locate("ID", {"A-2"});
    ASSERT_GE(second, 0);
    EXPECT_TRUE(prices.IsNull(second, prices.ColumnIndex("Price")));
    EXPECT_FALSE(prices.IsNull(second, prices.ColumnIndex("Name")));
    EXPECT_EQ(prices.Real(second, "Coef"), std::numeric_limits<double>::infinity());
}
