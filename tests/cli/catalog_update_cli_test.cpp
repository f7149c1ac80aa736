// catalog_update_cli_test.cpp — the real tool on a catalog update: the impact table, its JSON and
// exit status; install with its backup and the check's refusal; restore.
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <map>
#include <memory>
#include <optional>

#include "cli_runner.h"
#include "documents/document_lock.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "support/impact_catalogs.h"
#include "support/paradox_tables.h"
#include "support/test_text.h"

namespace qx {
namespace {

// Maps each file under root, subfolders and hidden files included, to the SHA-256 of its bytes, so
// two maps are equal only when no file was added, removed or changed; a file that does not open is
// still listed.
std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

// The firm: the current catalog, a data folder with the registry and two registered orders.
class CatalogUpdateCli : public CliTest {
protected:
    // The ScopedPaths kept in paths_ lasts as long as the fixture. Each order is written, loaded
    // back, and registered with the row built from the loaded order.
    void SetUp() override {
        CliTest::SetUp();
        current_ = std::make_unique<CatalogFixture>(ImpactCatalogSql());
        TqxfPaths paths;
        SetConfigDirs(paths, current_->CatalogDir(), dir("data"), QString());
        paths_.emplace(paths);
        ASSERT_TRUE(QDir().mkpath(paths.OrdersDir));
        TqxfOrderRegistry::CreateIfMissing(paths.RegistryDir);
        TqxfOrderRegistry registry(paths.RegistryDir);
        for (const char* no : {"З-1", "З-2"}) {
            const QString file = QDir(paths.OrdersDir).filePath(S(no) + kOrderFileExtension);
            ASSERT_TRUE(WriteImpactOrder(file, S(no)));
            TqxfOrder order;
            ASSERT_TRUE(order.LoadFromFile(file));
            registry.InsertRow(RegRowFromOrder(order, file));
        }
    }
    // A new catalog: the current one with the changes.
    std::unique_ptr<CatalogFixture> newCatalog(const QString& changes) const {
        // The changes are appended to the same script that built the current catalog, so an empty
        // string gives a catalog with the same content.
        return std::make_unique<CatalogFixture>(ImpactCatalogSql() + changes);
    }
    CliResult tool(const QStringList& args) const {
        // Every run is pointed at this fixture's catalog folder and data folder before the test's
        // own arguments.
        return run(QStringList{"--catalog-dir", current_->CatalogDir(), "--server-dir", dir("data")} + args);
    }
    QByteArray catalogBytes(const QString& catalogDir) const { return readFile(catalogDir + "/catalog.sqlite"); }

    std::unique_ptr<CatalogFixture> current_;
    std::optional<ScopedPaths> paths_;
};

}  // namespace

TEST_F(CatalogUpdateCli, ImpactSaysWhetherAnythingChangesByItsExitStatus) {
    const auto same = newCatalog(QString());
    const CliResult unchanged = tool({"catalog", "impact", same->CatalogDir()});
    EXPECT_EQ(unchanged.ExitCode, 0) << unchanged.Err.toStdString();
    EXPECT_TRUE(unchanged.Out.contains(S("Заказов: 2, изменится: 0."))) << unchanged.Out.toStdString();

    // Only article A-1 gets dearer; the snapshot taken next shows that impact writes nothing into
    // the data folder.
    const auto dearer = newCatalog(QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';"));
    const auto before = filesUnder(dir("data"));
    const CliResult table = tool({"catalog", "impact", dearer->CatalogDir(), "--jobs", "2"});
    EXPECT_EQ(table.ExitCode, 1) << table.Err.toStdString();
    const QStringList lines = table.Out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << table.Out.toStdString();
    EXPECT_TRUE(lines[0].contains(S("Заказ")) && lines[0].contains(S("Разница")));
    for (int row : {2, 3}) {
        // Old total, new total and their difference: 265,20 − 226,80 = 38,40.
        EXPECT_TRUE(lines[row].contains(S("226,80")) && lines[row].contains(S("265,20")) &&
                    lines[row].contains(S("38,40")))
            << lines[row].toStdString();
    }
    EXPECT_EQ(lines[4], S("Заказов: 2, изменится: 2."));
    EXPECT_EQ(filesUnder(dir("data")), before);

    // --order limits the comparison to the one file named.
    const CliResult json = tool({"--json", "catalog", "impact", dearer->CatalogDir(), "--order",
                                 dir("data/orders/") + S("З-2") + kOrderFileExtension});
    EXPECT_EQ(json.ExitCode, 1);
    const QJsonArray results = json.Json()["Results"].toArray();
    ASSERT_EQ(results.size(), 1);
    const QJsonObject order = results[0].toObject();
    EXPECT_EQ(order["No"].toString(), S("З-2"));
    // Money in JSON has four decimals and a point; the percent is the difference over the old
    // total, 38,40 / 226,80 = 0.16931, shown as 16.93.
    EXPECT_EQ(order["Difference"].toString(), "38.4000");
    EXPECT_EQ(order["DifferencePercent"].toString(), "16.93");
    EXPECT_EQ(order["Lines"][0]["Change"].toArray(), QJsonArray{"price"});
    EXPECT_EQ(order["Positions"].toArray().size(), 3);

    // Exit status 0 means nothing changes, 1 means some order changes, and 2 means an error such
    // as a missing folder or --jobs 0.
    const CliResult nothing = tool({"catalog", "impact", dir("nowhere")});
    EXPECT_EQ(nothing.ExitCode, 2);
    EXPECT_TRUE(nothing.Err.contains(S("не найден"))) << nothing.Err.toStdString();
    EXPECT_EQ(tool({"catalog", "impact", dearer->CatalogDir(), "--jobs", "0"}).ExitCode, 2);
}

TEST_F(CatalogUpdateCli, InstallKeepsABackupAndRestoreBringsItBack) {
    const auto dearer = newCatalog(QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';"));
    const QByteArray oldBytes = catalogBytes(current_->CatalogDir());
    const QByteArray newBytes = catalogBytes(dearer->CatalogDir());
    // The two files must differ so that the byte comparisons below tell which catalog is in place.
    ASSERT_NE(oldBytes, newBytes);

    const CliResult installed = tool({"--json", "catalog", "install", dearer->CatalogDir()});
    ASSERT_EQ(installed.ExitCode, 0) << installed.Err.toStdString();
    EXPECT_EQ(catalogBytes(current_->CatalogDir()), newBytes);
    // The install reports its backup file and a stamp; the backup holds the replaced catalog byte
    // for byte.
    const QString backup = installed.Json()["BackupFile"].toString();
    EXPECT_TRUE(QFileInfo(backup).fileName().contains(QRegularExpression("^catalog-\\d{8}-\\d{4}(-\\d+)?\\.sqlite$")))
        << backup.toStdString();
    EXPECT_EQ(readFile(backup), oldBytes);
    const QString stamp = installed.Json()["Stamp"].toString();
    EXPECT_FALSE(stamp.isEmpty());
    // The orders now price under the installed catalog: nothing changes against the new one.
    EXPECT_EQ(tool({"catalog", "impact", dearer->CatalogDir()}).ExitCode, 0);

    // Restore puts the backup back, makes a backup of the catalog it replaces (the new bytes),
    // gives a new stamp, and removes the backup it used.
    const CliResult restored = tool({"--json", "catalog", "restore"});
    ASSERT_EQ(restored.ExitCode, 0) << restored.Err.toStdString();
    EXPECT_EQ(catalogBytes(current_->CatalogDir()), oldBytes);
    EXPECT_EQ(restored.Json()["RestoredFrom"].toString(), QFileInfo(backup).fileName());
    EXPECT_EQ(readFile(restored.Json()["BackupFile"].toString()), newBytes);
    EXPECT_NE(restored.Json()["Stamp"].toString(), stamp);
    EXPECT_FALSE(QFile::exists(backup));
}

TEST_F(CatalogUpdateCli, ACatalogThatFailsTheCheckIsNotInstalled) {
    // The stay's element names an article the catalog no longer has.
    const auto broken = newCatalog(QStringLiteral("DELETE FROM Catalog WHERE ID = 'C-1';"));
    // The snapshot covers the whole fixture root, so a refused install is shown to leave no file
    // added or changed, a backup included.
    const auto before = filesUnder(current_->Root());
    const CliResult refused = tool({"catalog", "install", broken->CatalogDir()});
    EXPECT_EQ(refused.ExitCode, 2);
    // The refusal names the article that the check found missing.
    EXPECT_TRUE(refused.Out.contains(S("C-1"))) << refused.Out.toStdString();
    EXPECT_TRUE(refused.Err.contains(S("не установлен"))) << refused.Err.toStdString();
    EXPECT_EQ(filesUnder(current_->Root()), before);
    // Restore exits 1 because the refused install made no backup.
    EXPECT_EQ(tool({"catalog", "restore"}).ExitCode, 1);  // no backup was made
}

// The orders repriced after the install: the ones named, or the registered ones that change; each saved
// with its total under the new catalog (226,80 → 265,20) and its registry row; an order open on another
// workstation is left as it was and named, and the exit status says that not all were repriced.
TEST_F(CatalogUpdateCli, InstallRepricesTheOrdersNamedOrThoseThatChange) {
    const QString z1 = QDir(Paths().OrdersDir).filePath(S("З-1") + kOrderFileExtension);
    const QString z2 = QDir(Paths().OrdersDir).filePath(S("З-2") + kOrderFileExtension);
    // Reads the registry anew at each call, mapping order numbers to their costs as text.
    auto registered = [&] {
        std::map<QString, QString> costs;
        for (const TRegRow& row : TqxfOrderRegistry(Paths().RegistryDir).Rows())
            costs[row.No] = MoneyToText(row.Cost);
        return costs;
    };
    const QByteArray z2Was = readFile(z2);

    const auto dearer = newCatalog(QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';"));
    // Only the order named with --reprice is repriced; З-2 keeps its old cost and its file bytes.
    const CliResult named = tool({"--json", "catalog", "install", dearer->CatalogDir(), "--reprice", z1});
    ASSERT_EQ(named.ExitCode, 0) << named.Err.toStdString();
    const QJsonArray repriced = named.Json()["Repriced"].toArray();
    ASSERT_EQ(repriced.size(), 1);
    EXPECT_EQ(repriced[0]["No"].toString(), S("З-1"));
    EXPECT_TRUE(repriced[0]["Saved"].toBool());
    EXPECT_EQ(repriced[0]["TotalBefore"].toString(), "226.8000");
    EXPECT_EQ(repriced[0]["TotalAfter"].toString(), "265.2000");
    const CliResult shown = tool({"order", "show", z1});
    EXPECT_TRUE(shown.Out.contains(S("265,20"))) << shown.Out.toStdString();
    EXPECT_EQ(registered()[S("З-1")], "265.2000");
    EXPECT_EQ(registered()[S("З-2")], "226.8000");
    EXPECT_EQ(readFile(z2), z2Was);

    // Dearer again: both orders change; З-2 is open on another workstation.
    const auto dearest = newCatalog(QStringLiteral("UPDATE Catalog SET Price = 15 WHERE ID = 'A-1';"));
    // A lock file under the name TqxfDocumentLock gives for З-2, so the install finds that order
    // open elsewhere.
    QFile lock(TqxfDocumentLock::LockFileName(z2));
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write("4711\nquarnix\nWS-3\nmachine\nboot\nuser=ivanova\nsince=2025-03-12T11:05:00.000Z\n");
    lock.close();
    // The catalog is installed, but the exit status is 1 because З-2 was not repriced. Each unit
    // of A-1's price adds 19,20 to the total: 10 → 12 adds 38,40 (226,80 → 265,20), and 12 → 15
    // adds 57,60 (265,20 → 322,80).
    const CliResult changed = tool({"catalog", "install", dearest->CatalogDir(), "--reprice-changed"});
    EXPECT_EQ(changed.ExitCode, 1) << changed.Err.toStdString();
    EXPECT_TRUE(changed.Out.contains(S("Справочник установлен"))) << changed.Out.toStdString();
    EXPECT_TRUE(changed.Out.contains(S("№ З-1: пересчитан, итого 322,80 (было 265,20)"))) << changed.Out.toStdString();
    EXPECT_TRUE(changed.Err.contains(S("№ З-2: Заказ открыт на другом рабочем месте"))) << changed.Err.toStdString();
    EXPECT_EQ(registered()[S("З-1")], "322.8000");
    EXPECT_EQ(registered()[S("З-2")], "226.8000");
    EXPECT_EQ(readFile(z2), z2Was);

    // --reprice and --reprice-changed together are refused with exit status 2.
    EXPECT_EQ(tool({"catalog", "install", dearer->CatalogDir(), "--reprice", z1, "--reprice-changed"}).ExitCode, 2);
}

TEST_F(CatalogUpdateCli, ASuppliersParadoxTablesAreComparedAndInstalledAsTheCatalogTheyHold) {
    // The supplier sends the dearer catalog as Paradox tables.
    const auto dearer = newCatalog(QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';"));
    const QString paradox = dir("paradox");
    // The dearer catalog is written into Paradox tables, at least eight files, whose hashes are
    // kept to show that neither impact nor install changes them.
    WriteCatalogAsParadox(dearer->CatalogDir(), paradox);
    const auto sent = filesUnder(paradox);
    ASSERT_GE(sent.size(), 8u);

    const CliResult impact = tool({"--json", "catalog", "impact", paradox});
    EXPECT_EQ(impact.ExitCode, 1) << impact.Err.toStdString();
    const QJsonArray results = impact.Json()["Results"].toArray();
    // Both registered orders change by 38,40, as with the dearer catalog given directly.
    ASSERT_EQ(results.size(), 2) << impact.Out.toStdString();
    for (const QJsonValue& order : results) {
        EXPECT_EQ(order["TotalBefore"].toString(), "226.8000");
        EXPECT_EQ(order["Difference"].toString(), "38.4000");
    }
    EXPECT_EQ(filesUnder(paradox), sent);

    const CliResult installed = tool({"--json", "catalog", "install", paradox});
    ASSERT_EQ(installed.ExitCode, 0) << installed.Err.toStdString();
    // Installing from Paradox tables also makes a backup of the catalog it replaces.
    EXPECT_TRUE(QFileInfo::exists(installed.Json()["BackupFile"].toString()));
    EXPECT_EQ(filesUnder(paradox), sent);
    // What was installed prices every order as the dearer catalog itself does.
    const CliResult same = tool({"catalog", "impact", dearer->CatalogDir()});
    // Exit status 0 means the installed catalog prices every order exactly as the dearer catalog
    // does.
    EXPECT_EQ(same.ExitCode, 0) << same.Out.toStdString() << same.Err.toStdString();
}

}  // namespace qx
