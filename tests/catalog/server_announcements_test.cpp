// server_announcements_test.cpp — announcements through a database server: heard by a listener on
// another connection, only when committed, with the program's own ones told apart; nothing at all
// on a database file.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

#include "catalog/server_announcements.h"
#include "catalog/sql_connection.h"
#include "support/test_database.h"

using namespace qx;

namespace {

TSqlServer serverOf(const QUrl& url) {
    return {url.host(), url.port(5432), url.userName(), url.password()};
}

// A connection of its own to the test database, as another workstation has.
std::unique_ptr<SqlConnection> connectTo(const TestDatabase& database) {
    const QUrl url(database.URL());
    return std::make_unique<SqlConnection>(QStringLiteral("qx_test_peer"), url.path().mid(1), QString(),
                                           QStringLiteral("QPSQL"), serverOf(url));
}

}  // namespace

TEST(ServerAnnouncements, AnotherConnectionHearsWhatIsCommittedAndTellsItsOwn) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    TestDatabase database;
    const QUrl url(database.URL());
    TServerListener listener(QStringLiteral("QPSQL"), url.path().mid(1), serverOf(url), QString(),
                             {QLatin1String(kCatalogChannel), QLatin1String(kRegistryChannel)});
    ASSERT_TRUE(listener.IsListening()) << listener.Error().toStdString();
    QSignalSpy heard(&listener, &TServerListener::Announced);
    const auto peer = connectTo(database);
    ASSERT_TRUE(peer->IsOpen()) << peer->Error().toStdString();
    QSqlDatabase db = peer->Database();
    EXPECT_TRUE(CarriesAnnouncements(db));

    // This program's announcement, then one of another program (its own mark before the tab).
    Announce(db, QLatin1String(kCatalogChannel), QStringLiteral("Catalog"));
    QSqlQuery other(db);
    ASSERT_TRUE(other.exec(QStringLiteral("SELECT pg_notify('qx_registry', 'ws-7:4242\tOrderLst')")));
    for (int i = 0; i < 50 && heard.count() < 2; ++i)
        heard.wait(100);
    ASSERT_EQ(heard.count(), 2);
    EXPECT_EQ(heard.at(0), (QVariantList{QString("qx_catalog"), QString("Catalog"), true}));
    EXPECT_EQ(heard.at(1), (QVariantList{QString("qx_registry"), QString("OrderLst"), false}));

    // An announcement inside a transaction goes out with its commit, and not after a rollback.
    heard.clear();
    ASSERT_TRUE(db.transaction());
    Announce(db, QLatin1String(kCatalogChannel), QStringLiteral("rolled back"));
    ASSERT_TRUE(db.rollback());
    ASSERT_TRUE(db.transaction());
    Announce(db, QLatin1String(kCatalogChannel), QStringLiteral("PriceGrp"));
    ASSERT_TRUE(db.commit());
    for (int i = 0; i < 50 && heard.count() < 1; ++i)
        heard.wait(100);
    heard.wait(300);  // time for one that should not come
    ASSERT_EQ(heard.count(), 1);
    EXPECT_EQ(heard.at(0).at(1).toString(), QStringLiteral("PriceGrp"));
}

TEST(ServerAnnouncements, ADatabaseFileNeitherAnnouncesNorListens) {
    QTemporaryDir dir;
    SqlConnection file(QStringLiteral("qx_test_file"), dir.filePath(QStringLiteral("catalog.sqlite")));
    ASSERT_TRUE(file.IsOpen());
    EXPECT_FALSE(CarriesAnnouncements(file.Database()));
    EXPECT_NO_THROW(Announce(file.Database(), QLatin1String(kCatalogChannel), QStringLiteral("Catalog")));
    const TServerListener listener(file.Database(), {QLatin1String(kCatalogChannel)});
    EXPECT_FALSE(listener.IsListening());
    EXPECT_TRUE(listener.Error().isEmpty());
}
