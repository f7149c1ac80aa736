// catalog_migrate_cli_test.cpp — the demo configuration's catalog and report list moved to a
// PostgreSQL server and back with "catalog migrate".
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QUrl>

#include "catalog/server_announcements.h"
#include "cli_runner.h"
#include "support/test_database.h"
#include "support/test_text.h"

using namespace qx;

namespace {

// The whole content of an SQLite file as the database's own shell writes it: every row of every
// table in row order.
QByteArray dumpOf(const QString& file) {
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {file, QStringLiteral(".dump")});
    if (!sqlite.waitForFinished(60000) || sqlite.exitCode() != 0) return QByteArray("sqlite3 failed");
    return sqlite.readAllStandardOutput();
}

// The demo order specs with fixed dates of creation and change, so that a build's bytes depend on
// the catalog only.
QStringList datedSpecs(const QString& dir) {
    QDir().mkpath(dir);
    QStringList specs;
    const QString source = QStringLiteral(QX_SOURCE_DIR "/data/demo/orders/");
    for (const QString& name : QDir(source).entryList({"*.json"}, QDir::Files, QDir::Name)) {
        QFile in(source + name);
        if (!in.open(QIODevice::ReadOnly)) continue;
        QJsonObject spec = QJsonDocument::fromJson(in.readAll()).object();
        QJsonObject header = spec.value("header").toObject();
        header.insert("Created", "01.02.2024");
        header.insert("Changed", "01.02.2024");
        spec.insert("header", header);
        QFile out(dir + "/" + name);
        if (!out.open(QIODevice::WriteOnly)) continue;
        out.write(QJsonDocument(spec).toJson());
        specs << out.fileName();
    }
    return specs;
}

}  // namespace

// The demo catalog goes to a server and comes back: the command reports every table checked, the
// configuration reads the server afterwards, the demo orders build to the same bytes on both, and
// the file that comes back holds exactly the rows that left.
TEST_F(CliTest, CatalogMigrateMovesTheCatalogAndReportListToAServerAndBack) {
    if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
    TestDatabase database;
    CliResult r = run({"--json", "config", "demo", "Demo", "--dir", dir("demo")});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    const QString catalogFile = r.Json().value("QXFCatalogDir").toString() + "/catalog.sqlite";
    const QByteArray before = dumpOf(catalogFile);
    const QStringList specs = datedSpecs(dir("specs"));
    ASSERT_EQ(specs.size(), 5);
    QDir().mkpath(dir("file"));
    QDir().mkpath(dir("server"));
    const auto built = [&](const QString& folder, const QString& spec) {
        return dir(folder) + "/" + QFileInfo(spec).completeBaseName() + ".qfo370";
    };
    for (const QString& spec : specs) {
        r = run({"order", "build", spec, "-o", built("file", spec)});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    }

    r = run({"catalog", "migrate", "--to", database.URL()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("  FrnArt: строк "))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(S("  Report: строк "))) << r.Out.toStdString();
    EXPECT_FALSE(r.Out.contains(S("НЕ СОВПАДАЕТ"))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Конфигурация Demo теперь читает справочник и список отчетов: ")))
        << r.Out.toStdString();
    r = run({"--json", "config", "list"});
    const QJsonObject config = r.Json().value("Configs").toArray().at(0).toObject();
    EXPECT_EQ(config.value("CatalogURL").toString(), database.URL());
    EXPECT_EQ(config.value("ReportURL").toString(), database.URL());

    // The configuration reads the server now: the same orders, byte for byte; the report list is there.
    for (const QString& spec : specs) {
        r = run({"order", "build", spec, "-o", built("server", spec)});
        ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
        EXPECT_TRUE(readFile(built("server", spec)) == readFile(built("file", spec))) << spec.toStdString();
    }
    r = run({"report", "list", "--order", built("server", specs[0])});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Коммерческое предложение"))) << r.Out.toStdString();
    r = run({"catalog", "migrate", "--to", database.URL()});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("уже находится там, куда его нужно перенести"))) << r.Err.toStdString();

    // The impact of a new catalog is measured against the catalog the configuration reads: the
    // server's, not the folder's file left behind (here made dearer, and then offered as the new one).
    QProcess dearer;
    dearer.start("sqlite3", {catalogFile, "UPDATE Catalog SET Price = Price * 2 + 1"});
    ASSERT_TRUE(dearer.waitForFinished(60000));
    ASSERT_EQ(dearer.exitCode(), 0);
    r = run({"catalog", "impact", QFileInfo(catalogFile).path()});
    EXPECT_EQ(r.ExitCode, 1) << "the orders change under the dearer catalog\n" << r.Out.toStdString();

    // On the server a catalog is installed in one transaction, the old tables kept in a dated
    // schema, after the check refuses a damaged one; restore brings the old tables back.
    // A running program listening to the server hears of each catalog put in place, and of nothing refused.
    const QUrl url(database.URL());
    TServerListener listener(QStringLiteral("QPSQL"), url.path().mid(1),
                             TSqlServer{url.host(), url.port(5432), url.userName(), url.password()}, QString(),
                             {QLatin1String(kCatalogChannel)});
    ASSERT_TRUE(listener.IsListening()) << listener.Error().toStdString();
    QSignalSpy heard(&listener, &TServerListener::Announced);
    writeFile(dir("bad/catalog.sqlite"), QByteArray(4096, 'Z'));
    r = run({"catalog", "install", dir("bad")});
    EXPECT_EQ(r.ExitCode, 2);
    EXPECT_TRUE(r.Err.contains(S("не установлен"))) << r.Err.toStdString();
    r = run({"catalog", "install", QFileInfo(catalogFile).path()});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Справочник установлен: сервер 127.0.0.1:"))) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Прежний справочник: catalog_"))) << r.Out.toStdString();
    r = run({"catalog", "restore"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains(S("Справочник восстановлен из catalog_"))) << r.Out.toStdString();
    for (int i = 0; i < 50 && heard.count() < 2; ++i)
        heard.wait(100);
    heard.wait(300);  // time for one that should not come
    ASSERT_EQ(heard.count(), 2);
    EXPECT_EQ(heard.at(0), (QVariantList{QString("qx_catalog"), QString("install"), false}));
    EXPECT_EQ(heard.at(1), (QVariantList{QString("qx_catalog"), QString("restore"), false}));

    // Back: the file still there is not overwritten unless told, and the configuration stays.
    r = run({"catalog", "migrate", "--to", "sqlite"});
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Err.contains(S("не пуста"))) << r.Err.toStdString();
    r = run({"--json", "config", "list"});
    EXPECT_EQ(r.Json().value("Configs").toArray().at(0).toObject().value("CatalogURL").toString(), database.URL());
    r = run({"catalog", "migrate", "--to", "sqlite", "--replace"});
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_FALSE(r.Out.contains(S("НЕ СОВПАДАЕТ"))) << r.Out.toStdString();
    r = run({"--json", "config", "list"});
    EXPECT_EQ(r.Json().value("Configs").toArray().at(0).toObject().value("CatalogURL").toString(), QString());
    EXPECT_EQ(dumpOf(catalogFile), before);
}
