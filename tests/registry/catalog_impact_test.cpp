// catalog_impact_test.cpp — the impact run over a firm's registered orders: which orders it takes,
// that it writes nothing, that it is cancelled, and that workers give what one worker gives.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <optional>

#include "common/error.h"
#include "documents/order_file.h"
#include "registry/catalog_impact.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "support/impact_catalogs.h"

namespace qx {
namespace {

// Every file under a folder with the SHA-256 of its bytes.
std::map<QString, QByteArray> filesUnder(const QString& root) {
    std::map<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
        files[path] = QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    }
    return files;
}

// A firm's folders under the current catalog's fixture; the new catalog is that catalog with the
// test's changes.
class CatalogImpactRunTest : public ::testing::Test {
protected:
    void prepare(const QString& changes) {
        next_ = std::make_unique<CatalogFixture>(ImpactCatalogSql() + changes);
        current_ = std::make_unique<CatalogFixture>(ImpactCatalogSql());
        TqxfPaths paths;
        SetConfigDirs(paths, current_->CatalogDir(), current_->Root() + QStringLiteral("/data"), current_->ReportDir());
        paths_.emplace(paths);
        ASSERT_TRUE(QDir().mkpath(paths.OrdersDir));
        TqxfOrderRegistry::CreateIfMissing(paths.RegistryDir);
        registry_ = std::make_unique<TqxfOrderRegistry>(paths.RegistryDir);
    }
    // Writes and registers an order in the orders folder; gives its file.
    QString addOrder(const QString& no, const QString& date, bool registered = true) {
        const QString file = QDir(Paths().OrdersDir).filePath(no + kOrderFileExtension);
        EXPECT_TRUE(WriteImpactOrder(file, no, date));
        TqxfOrder order;
        EXPECT_TRUE(order.LoadFromFile(file));
        if (registered) registry_->InsertRow(RegRowFromOrder(order, file));
        return file;
    }
    TCatalogImpactRun run(std::vector<TImpactOrder> orders, int jobs, bool keep = false) const {
        return TCatalogImpactRun(current_->CatalogDir(), next_->CatalogDir(), std::move(orders), jobs, keep);
    }

    std::unique_ptr<CatalogFixture> next_;
    std::unique_ptr<CatalogFixture> current_;
    std::optional<ScopedPaths> paths_;
    std::unique_ptr<TqxfOrderRegistry> registry_;
};

TEST_F(CatalogImpactRunTest, ComparesTheRegisteredOrdersFromADayOnAndWritesNothing) {
    prepare(QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';"));
    addOrder(QStringLiteral("З-1"), QStringLiteral("05.03.2024"));
    addOrder(QStringLiteral("З-2"), QStringLiteral("01.04.2024"));
    QFile::remove(addOrder(QStringLiteral("З-3"), QStringLiteral("02.04.2024")));
    addOrder(QStringLiteral("З-4"), QStringLiteral("03.04.2024"), false);  // never registered

    const std::vector<TImpactOrder> all = RegisteredImpactOrders(*registry_);
    ASSERT_EQ(all.size(), 3u);
    const std::vector<TImpactOrder> fromApril = RegisteredImpactOrders(*registry_, QDate(2024, 4, 1));
    ASSERT_EQ(fromApril.size(), 2u);
    EXPECT_EQ(fromApril[0].No, QStringLiteral("З-2"));
    EXPECT_EQ(fromApril[1].No, QStringLiteral("З-3"));

    const auto before = filesUnder(current_->Root());
    const auto newBefore = filesUnder(next_->Root());
    TCatalogImpactRun impact = run(all, 2);
    std::vector<std::pair<int, int>> progress;
    EXPECT_TRUE(impact.Run([&](int done, int total) {
        progress.emplace_back(done, total);
        return true;
    }));
    EXPECT_EQ(filesUnder(current_->Root()), before);
    EXPECT_EQ(filesUnder(next_->Root()), newBefore);
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back(), std::make_pair(3, 3));

    const auto& s = impact.Summaries();
    ASSERT_TRUE(s[0] && s[1] && s[2]);
    EXPECT_EQ(s[0]->No, QStringLiteral("З-1"));
    EXPECT_EQ(MoneyToText(s[0]->TotalBefore), "226.8000");
    EXPECT_EQ(MoneyToText(s[0]->TotalAfter), "265.2000");
    EXPECT_EQ(s[0]->ChangedPositions, 3);
    EXPECT_EQ(s[2]->State, TOrderImpactState::Missing);
    EXPECT_EQ(s[2]->No, QStringLiteral("З-3"));  // named from the registry
    EXPECT_TRUE(s[2]->Changed);
    // The details on demand are the comparison that made the summary.
    const TOrderImpact details = impact.Details(1);
    EXPECT_EQ(details.No, QStringLiteral("З-2"));
    EXPECT_EQ(details.TotalAfter, s[1]->TotalAfter);
    EXPECT_EQ(details.Positions.size(), 3u);
    EXPECT_EQ(filesUnder(current_->Root()), before);
}

TEST_F(CatalogImpactRunTest, WorkersGiveWhatOneWorkerGives) {
    prepare(QStringLiteral(
        "UPDATE Catalog SET Price = 11 WHERE ID = 'HD-1'; UPDATE FrnArt SET FFBMax = 70 WHERE ID = 'E1';"));
    QStringList files;
    for (int i = 1; i <= 7; ++i)
        files << addOrder(QStringLiteral("З-%1").arg(i), QStringLiteral("0%1.03.2024").arg(i));
    files.insert(3, current_->Root() + QStringLiteral("/нет такого.qfo370"));
    const std::vector<TImpactOrder> orders = ImpactOrdersOfFiles(files);

    TCatalogImpactRun one = run(orders, 1, true);
    TCatalogImpactRun three = run(orders, 3, true);
    ASSERT_TRUE(one.Run());
    ASSERT_TRUE(three.Run());
    EXPECT_EQ(three.Jobs(), 3);
    for (int i = 0; i < one.Count(); ++i) {
        SCOPED_TRACE(i);
        const TOrderImpactSummary& a = *one.Summaries()[i];
        const TOrderImpactSummary& b = *three.Summaries()[i];
        EXPECT_EQ(a.No, b.No);
        EXPECT_EQ(a.State, b.State);
        EXPECT_EQ(a.TotalBefore, b.TotalBefore);
        EXPECT_EQ(a.TotalAfter, b.TotalAfter);
        EXPECT_EQ(a.ChangedPositions, b.ChangedPositions);
        EXPECT_EQ(a.FailingPositions, b.FailingPositions);
        const TOrderImpact da = one.Details(i), db = three.Details(i);
        ASSERT_EQ(da.Positions.size(), db.Positions.size());
        for (size_t p = 0; p < da.Positions.size(); ++p)
            EXPECT_EQ(da.Positions[p].FaultAfter, db.Positions[p].FaultAfter);
    }
    EXPECT_EQ(one.Summaries()[3]->State, TOrderImpactState::Missing);
    EXPECT_EQ(one.Summaries()[0]->FailingPositions, 1);
    // The missing order and the changed ones come first, in the order given.
    EXPECT_EQ(one.ChangedFirst(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(CatalogImpactRunTest, ACancelledRunBeginsNoFurtherOrder) {
    prepare(QString());
    QStringList files;
    for (int i = 1; i <= 6; ++i)
        files << addOrder(QStringLiteral("З-%1").arg(i), QStringLiteral("05.03.2024"));
    TCatalogImpactRun impact = run(ImpactOrdersOfFiles(files), 1);
    EXPECT_FALSE(impact.Run([](int done, int) { return done < 2; }));
    int compared = 0;
    for (const auto& s : impact.Summaries())
        if (s) ++compared;
    EXPECT_GE(compared, 2);
    EXPECT_LT(compared, 6);
    EXPECT_TRUE(impact.ChangedFirst().size() == static_cast<size_t>(compared));
}

TEST_F(CatalogImpactRunTest, ABrokenNewCatalogIsSaidBeforeAnyOrderIsRead) {
    prepare(QStringLiteral("DROP TABLE FrnSet;"));
    TCatalogImpactRun impact = run(ImpactOrdersOfFiles({addOrder(QStringLiteral("З-1"), "05.03.2024")}), 2);
    try {
        impact.Run();
        FAIL() << "a catalog without FrnSet was compared against";
    } catch (const TqxfError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("нет таблицы [FrnSet]"))) << e.message().toStdString();
    }
    EXPECT_FALSE(impact.Summaries()[0].has_value());
}

}  // namespace
}  // namespace qx
