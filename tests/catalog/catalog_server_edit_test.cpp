// catalog_server_edit_test.cpp — edits of a catalog on a server whose connection goes away in the
// middle of the work.
#include <gtest/gtest.h>

#include <QSqlQuery>

#include "catalog/data_module.h"
#include "catalog/database_copy.h"
#include "common/error.h"
#include "registry/registry_url.h"
#include "support/catalog_fixture.h"
#include "support/test_database.h"

using namespace qx;

namespace {

// The price and version of an article as the server holds them, read through a connection of its own.
std::pair<double, qlonglong> storedArticle(const TServerDatabase& server, const QString& id) {
    TDM reader;
    reader.ConnectCatalog(QString(), server);
    QSqlQuery q(reader.CatalogDb());
    q.prepare(R"(SELECT "Price", COALESCE("RowVersion", 0) FROM "Catalog" WHERE "ID" = ?)");
    q.addBindValue(id);
    if (!q.exec() || !q.next()) return {-1, -1};
    return {q.value(0).toDouble(), q.value(1).toLongLong()};
}

}  // namespace

// The server ends every connection between two edits of an article: the edit is refused with a
// message naming the server and database, neither the row in memory nor the stored row changes,
// and the user's next edit connects again and is written once.
TEST(CatalogServerEdits, AnEditOnALostConnectionIsRefusedWholeAndTheNextOneReconnects) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    CatalogFixture file(R"(INSERT INTO Catalog (ID, Article, Price) VALUES ('A-1', 'A-1', 10), ('A-2', 'A-2', 20);)");
    TestDatabase database;
    const TRegistryURL address = TRegistryURL::Parse(database.URL());
    const TServerDatabase server = address.ServerDatabase();
    {
        TDM admin;
        admin.ConnectCatalog(QString(), server);
        CopyDatabase(DatabaseKind::Catalog, file.dm().CatalogDb(), admin.CatalogDb(), false);
    }
    TDM work;
    work.ConnectCatalog(QString(), server);
    ASSERT_EQ(work.OpenCatalogTables(), 0);
    CatalogTable& prices = work.T_Catalog;
    // An edit before the loss: the connection worked and the row carries a version.
    prices.UpdateRow(prices.Locate("ID", {"A-2"}), {{"Price", 21}});
    ASSERT_EQ(storedArticle(server, "A-2"), std::make_pair(21.0, 1LL));

    for (int loss = 0; loss < 2; ++loss) {
        SCOPED_TRACE(loss);
        const double before = storedArticle(server, "A-1").first;
        const qlonglong version = storedArticle(server, "A-1").second;
        ASSERT_GE(database.TerminateConnections(), 1);
        const int row = prices.Locate("ID", {"A-1"});
        QString message;
        try {
            prices.UpdateRow(row, {{"Price", before + 5}});
        } catch (const TqxfError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("Нет связи с сервером справочника %1 (база данных %2)!")
                                           .arg(server.ServerText(), server.DatabaseName)))
            << message.toStdString();
        EXPECT_TRUE(message.contains(QStringLiteral("Запись таблицы [Catalog] не сохранена"))) << message.toStdString();
        EXPECT_EQ(prices.Locate("ID", {"A-1"}), row);
        EXPECT_EQ(prices.Real(row, "Price"), before);
        EXPECT_EQ(storedArticle(server, "A-1"), std::make_pair(before, version));

        // The user's next edit of the same row, with the version it was shown, is written.
        prices.UpdateRow(row, {{"Price", before + 5}});
        EXPECT_EQ(prices.Real(prices.Locate("ID", {"A-1"}), "Price"), before + 5);
        EXPECT_EQ(storedArticle(server, "A-1"), std::make_pair(before + 5, version + 1));
    }
    // While the server takes no connections every edit is refused the same way and writes nothing;
    // the first one after it is back is written.
    TDM serverAdmin;
    serverAdmin.ConnectCatalog(QString(), TRegistryURL::Parse(TestDatabase::ServerURL()).ServerDatabase());
    const auto allowConnections = [&](bool allow) {
        return QSqlQuery(serverAdmin.CatalogDb())
            .exec(QStringLiteral("ALTER DATABASE \"%1\" ALLOW_CONNECTIONS %2")
                      .arg(server.DatabaseName, allow ? "true" : "false"));
    };
    ASSERT_TRUE(allowConnections(false));
    ASSERT_GE(database.TerminateConnections(), 1);
    const int row = prices.Locate("ID", {"A-1"});
    const double shown = prices.Real(row, "Price");
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString message;
        try {
            prices.UpdateRow(row, {{"Price", 99}});
        } catch (const TqxfError& e) {
            message = e.message();
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("Нет связи с сервером справочника %1 (база данных %2)!")
                                           .arg(server.ServerText(), server.DatabaseName)))
            << attempt << ": " << message.toStdString();
        EXPECT_EQ(prices.Real(prices.Locate("ID", {"A-1"}), "Price"), shown);
    }
    ASSERT_TRUE(allowConnections(true));
    EXPECT_EQ(storedArticle(server, "A-1").first, shown);
    prices.UpdateRow(prices.Locate("ID", {"A-1"}), {{"Price", 99}});
    EXPECT_EQ(storedArticle(server, "A-1").first, 99);

    // Other writes on the reopened connection work too.
    const int added = prices.AppendRow({{"ID", "A-3"}, {"Article", "A-3"}, {"Price", 30}});
    EXPECT_EQ(prices.Text(added, "ID"), "A-3");
    EXPECT_EQ(storedArticle(server, "A-3").first, 30);
}
