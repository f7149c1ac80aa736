// database_copy_test.cpp — the server's schema beside the file's, and a catalog copied to a server
// and back.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSqlQuery>
#include <chrono>
#include <string>
#include <thread>

#include "catalog/catalog_admin.h"
#include "catalog/data_module.h"
#include "catalog/database_copy.h"
#include "catalog/sql_connection.h"
#include "common/error.h"
#include "registry/registry_url.h"
#include "support/catalog_fixture.h"
#include "support/test_database.h"

using namespace qx;

namespace {

// The tables of a schema script with their column names in order, read from its text: what a
// reader of the two scripts compares.
std::vector<std::pair<QString, QStringList>> tablesOfScript(const QString& script) {
    static const QRegularExpression table(QStringLiteral(R"re(^CREATE TABLE "(\w+)" \((.*)\)$)re"),
                                          QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression column(QStringLiteral(R"re(^\s*"(\w+)" )re"), QRegularExpression::MultilineOption);
    std::vector<std::pair<QString, QStringList>> tables;
    for (const QString& statement : SplitSqlScript(script)) {
        const QRegularExpressionMatch m = table.match(statement);
        if (!m.hasMatch()) continue;
        QStringList columns;
        for (auto it = column.globalMatch(m.captured(2)); it.hasNext();)
            columns << it.next().captured(1);
        tables.emplace_back(m.captured(1), columns);
    }
    return tables;
}

TServerDatabase serverOf(const TestDatabase& database) {
    return TRegistryURL::Parse(database.URL()).ServerDatabase();
}

}  // namespace

TEST(ServerSchema, HasTheTablesAndColumnsOfTheFileSchema) {
    for (const DatabaseKind kind : {DatabaseKind::Catalog, DatabaseKind::Reports}) {
        const auto file = tablesOfScript(SchemaText(kind));
        const auto server = tablesOfScript(SchemaText(kind, SqlDialect::PostgreSQL));
        ASSERT_FALSE(file.empty());
        EXPECT_EQ(server, file) << DatabaseFileName(kind).toStdString();
    }
}

// Made on a server, the schema reads as the file's does: the same tables in the same order, the
// same columns with the same kinds, keys and numbered columns.
TEST(ServerSchema, ReadsOnAServerAsTheFileSchemaReads) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    for (const DatabaseKind kind : {DatabaseKind::Catalog, DatabaseKind::Reports}) {
        TestDatabase database;
        TDM server;
        server.ConnectCatalog(QString(), serverOf(database));
        ExecSqlScript(server.CatalogDb(), SchemaText(kind, SqlDialect::PostgreSQL));
        SqlConnection memory(QStringLiteral("qx_test_schema"), QStringLiteral(":memory:"));
        ExecSqlScript(memory.Database(), SchemaText(kind));
        const QStringList tables = TableNames(memory.Database());
        EXPECT_EQ(TableNames(server.CatalogDb()), tables);
        for (const QString& table : tables) {
            const auto expected = TableColumns(memory.Database(), table);
            const auto found = TableColumns(server.CatalogDb(), table);
            ASSERT_EQ(found.size(), expected.size()) << table.toStdString();
            for (size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(found[i].Name, expected[i].Name) << table.toStdString();
                EXPECT_EQ(found[i].Declared, expected[i].Declared)
                    << table.toStdString() << "." << found[i].Name.toStdString();
                EXPECT_EQ(found[i].KeyPosition, expected[i].KeyPosition)
                    << table.toStdString() << "." << found[i].Name.toStdString();
            }
        }
    }
}

// A catalog with the values that drift most easily (decimals, big integers, Cyrillic, empty
// fields, a blank text in a number column) goes to a server and back: the engine reads the same
// values on both sides, the server numbers new rows and keys after the copied ones, and a target
// that holds a catalog is replaced only when told.
TEST(CatalogOnAServer, CopiedThereAndBackTheEngineReadsTheSameRows) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    CatalogFixture file(R"(
        INSERT INTO Catalog (ID, Name, Price, Article) VALUES ('A-1', 'Петля «Ёж»', 0.1, 'a-1');
        INSERT INTO Catalog (ID, Name, Price) VALUES ('A-2', 'Ручка', 12345.6789);
        INSERT INTO Catalog (ID, Name, Price, "Group") VALUES ('A-3', NULL, 1e-7, 9007199254740993);
        INSERT INTO Catalog (ID, Name, "Group") VALUES ('A-4', '', '  ');
        INSERT INTO FrnArt (ID, CatalogID, "Key") VALUES ('K1', 'A-1', 7);
        INSERT INTO FrnArt (ID, CatalogID, "Key") VALUES ('K1', 'A-2', 3);
        DELETE FROM Catalog WHERE ID = 'A-2';
        INSERT INTO Catalog (ID, Name, Price) VALUES ('A-2', 'Ручка', 12345.6789);
    )");
    TestDatabase database;
    TDM server;
    server.ConnectCatalog(QString(), serverOf(database));
    CopyDatabase(DatabaseKind::Catalog, file.dm().CatalogDb(), server.CatalogDb(), false);
    for (const TTableCopyCheck& check :
         CheckCopiedDatabase(DatabaseKind::Catalog, file.dm().CatalogDb(), server.CatalogDb()))
        EXPECT_TRUE(check.Same()) << check.Table.toStdString();
    ASSERT_EQ(server.OpenCatalogTables(), 0);

    // Row by row, value by value, in the same order.
    std::vector<CatalogTable*> fileTables = file.dm().CatalogTables();
    std::vector<CatalogTable*> serverTables = server.CatalogTables();
    for (size_t t = 0; t < fileTables.size(); ++t) {
        const CatalogTable& a = *fileTables[t];
        const CatalogTable& b = *serverTables[t];
        ASSERT_EQ(b.RowCount(), a.RowCount()) << a.ObjectName().toStdString();
        ASSERT_EQ(b.ColumnCount(), a.ColumnCount()) << a.ObjectName().toStdString();
        for (int r = 0; r < a.RowCount(); ++r)
            for (int c = 0; c < a.ColumnCount(); ++c) {
                // The blank text of a number column is the one value that becomes an empty one.
                const bool blank = &a == &file.dm().T_Catalog && a.ColumnName(c) == "Group" && a.Text(r, "ID") == "A-4";
                if (!blank) {
                    EXPECT_EQ(b.IsNull(r, c), a.IsNull(r, c)) << a.ObjectName().toStdString() << " " << r << " " << c;
                }
                EXPECT_EQ(b.Value(r, c), a.Value(r, c)) << a.ObjectName().toStdString() << " " << r << " " << c;
            }
    }
    const int a2 = server.T_Catalog.Locate("ID", {"A-2"});
    ASSERT_GE(a2, 0);
    EXPECT_EQ(server.T_Catalog.MoneyValue(a2, "Price"), file.dm().T_Catalog.MoneyValue(a2, "Price"));
    EXPECT_EQ(server.T_Catalog.Int(server.T_Catalog.Locate("ID", {"A-3"}), "Group"), 9007199254740993LL);
    EXPECT_TRUE(server.T_Catalog.IsNull(server.T_Catalog.Locate("ID", {"A-4"}), server.T_Catalog.ColumnIndex("Group")));

    // New rows on the server: the key after the highest, the row after the copied ones.
    const int added = server.T_FrnArt.AppendRow({{"ID", "K2"}, {"CatalogID", "A-1"}});
    ASSERT_GE(added, 0);
    EXPECT_EQ(server.T_FrnArt.Int(added, "Key"), 8);
    EXPECT_EQ(server.T_FrnArt.RowCount(), 3);
    EXPECT_EQ(server.T_FrnArt.Current(), added);

    // A target holding a catalog is refused, or replaced when told.
    try {
        CopyDatabase(DatabaseKind::Catalog, file.dm().CatalogDb(), server.CatalogDb(), false);
        FAIL() << "a catalog was copied over another";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.message().contains("не пуста")) << e.message().toStdString();
    }
    EXPECT_NE(TableChecksum(server.CatalogDb(), "FrnArt"), TableChecksum(file.dm().CatalogDb(), "FrnArt"));
    CopyDatabase(DatabaseKind::Catalog, file.dm().CatalogDb(), server.CatalogDb(), true);
    EXPECT_EQ(TableChecksum(server.CatalogDb(), "FrnArt"), TableChecksum(file.dm().CatalogDb(), "FrnArt"));

    // And back into an empty file.
    QTemporaryDir back;
    CreateDatabase(DatabaseKind::Catalog, back.path());
    TDM again;
    again.ConnectCatalog(back.path());
    CopyDatabase(DatabaseKind::Catalog, server.CatalogDb(), again.CatalogDb(), false);
    for (const TTableCopyCheck& check :
         CheckCopiedDatabase(DatabaseKind::Catalog, file.dm().CatalogDb(), again.CatalogDb()))
        EXPECT_TRUE(check.Same()) << check.Table.toStdString();
}

// Another catalog put in place on a server while a workstation keeps opening the catalog: every
// open reads the old catalog or the new one whole (prices and article rows of one catalog), the
// old tables stay in the dated schema, and they come back from there.
TEST(CatalogOnAServer, AnInstallIsSeenWholeOrNotAtAllAndTheOldTablesComeBack) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    const auto catalogWith = [](int price, int articles) {
        QString sql;
        for (int i = 0; i < 200; ++i)
            sql += QString("INSERT INTO Catalog (ID, Name, Price) VALUES ('A-%1', 'Петля', %2);\n").arg(i).arg(price);
        for (int i = 0; i < articles; ++i)
            sql += QString("INSERT INTO FrnArt (ID, CatalogID, \"Key\") VALUES ('K', 'A-%1', %1);\n").arg(i);
        return sql;
    };
    CatalogFixture oldCatalog(catalogWith(10, 2));
    CatalogFixture newCatalog(catalogWith(20, 3));
    TestDatabase database;
    const TServerDatabase server = serverOf(database);
    {
        TDM to;
        to.ConnectCatalog(QString(), server);
        CopyDatabase(DatabaseKind::Catalog, oldCatalog.dm().CatalogDb(), to.CatalogDb(), false);
    }
    // What one open of the catalog read: 10 or 20 when every price and the article rows agree, 0 otherwise.
    const auto openedCatalog = [&] {
        TDM reader;
        reader.ConnectCatalog(QString(), server);
        if (reader.OpenCatalogTables() != 0) return -1;
        const CatalogTable& prices = reader.T_Catalog;
        const double price = prices.RowCount() == 200 ? prices.Real(0, "Price") : 0;
        for (int r = 0; r < prices.RowCount(); ++r)
            if (prices.Real(r, "Price") != price) return 0;
        return reader.T_FrnArt.RowCount() == (price == 10 ? 2 : 3) ? int(price) : 0;
    };

    // The worst moment for a reader: an install has moved the first kit tables away and waits for
    // "FrnArt" (held here), while a workstation starts to open the catalog and has read "Catalog"
    // before it reaches the kit tables. Held apart like this, the two meet every time.
    TDM blocker;
    blocker.ConnectCatalog(QString(), server);
    QSqlDatabase held = blocker.CatalogDb();
    ASSERT_TRUE(held.transaction());
    ASSERT_TRUE(QSqlQuery(held).exec("LOCK TABLE \"FrnArt\" IN ACCESS EXCLUSIVE MODE"));
    const auto waitingLocks = [&] {
        QSqlQuery q(held);
        q.exec("SELECT count(*) FROM pg_locks WHERE NOT granted");
        return q.next() ? q.value(0).toInt() : -1;
    };
    const auto waitUntilWaiting = [&](int count) {
        for (int i = 0; i < 3000 && waitingLocks() < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return waitingLocks() >= count;
    };
    std::string installError;
    std::thread installer([&] {
        try {
            TDM from, to;
            from.ConnectCatalog(newCatalog.CatalogDir());
            to.ConnectCatalog(QString(), server);
            ReplaceServerTables(DatabaseKind::Catalog, from.CatalogDb(), to.CatalogDb(), "catalog_20240201_0930");
        } catch (const TqxfError& e) {
            installError = e.message().toStdString();
        }
    });
    const bool installWaits = waitUntilWaiting(1);
    int duringInstall = -2;
    std::thread workstation([&] { duringInstall = openedCatalog(); });
    const bool readerWaits = waitUntilWaiting(2);
    held.commit();
    installer.join();
    workstation.join();
    ASSERT_TRUE(installWaits);
    ASSERT_TRUE(readerWaits);
    ASSERT_EQ(installError, "");
    EXPECT_EQ(duringInstall, 20) << "the catalog read while it was installed is the new one whole";
    EXPECT_EQ(openedCatalog(), 20);

    TDM admin;
    admin.ConnectCatalog(QString(), server);
    EXPECT_EQ(ServerBackupSchemas(admin.CatalogDb(), "catalog_"), QStringList{"catalog_20240201_0930"});
    RestoreServerTables(DatabaseKind::Catalog, admin.CatalogDb(), "catalog_20240201_0930", "catalog_20240201_0931");
    EXPECT_EQ(openedCatalog(), 10);
    EXPECT_EQ(ServerBackupSchemas(admin.CatalogDb(), "catalog_"), QStringList{"catalog_20240201_0931"});
    EXPECT_EQ(TableChecksum(admin.CatalogDb(), "Catalog"), TableChecksum(oldCatalog.dm().CatalogDb(), "Catalog"));
}
