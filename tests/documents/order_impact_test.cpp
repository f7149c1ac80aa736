// order_impact_test.cpp — material lists compared, and an order file compared under the installed
// and a changed catalog in memory.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "documents/order_impact.h"
#include "support/impact_catalogs.h"

namespace qx {
namespace {

// Builds one material line with an ID, a quantity and a whole-number price.
std::unique_ptr<TqxfMatListItem> line(const char* id, float number, int price) {
    auto item = std::make_unique<TqxfMatListItem>();
    item->ID = QString::fromLatin1(id);
    item->Number = number;
    item->Price = Money::FromInt(price);
    return item;
}

// Lines of one ID are summed: A is 2 + 1 = 3 before and 3 after, so only its price counts as
// changed. E is unchanged and is left out, and the changes come back in ID order A, B, C, D, not
// in list order.
TEST(CompareMatLists, NamesEachArticleAddedRemovedOrChangedOnce) {
    TqxfMatList before, after;
    before.push_back(line("B", 1, 5));
    before.push_back(line("A", 2, 10));
    before.push_back(line("C", 1, 3));
    before.push_back(line("A", 1, 10));  // a second line of A: counted with the first
    before.push_back(line("E", 4, 1));
    after.push_back(line("A", 3, 12));
    after.push_back(line("B", 2, 5));
    after.push_back(line("D", 1, 7));
    after.push_back(line("E", 4, 1));

    const std::vector<TMatLineChange> changes = CompareMatLists(before, after);
    struct Expected {
        const char* ID;
        bool Added, Removed, Quantity, Price;
        float NumberBefore, NumberAfter;
        int PriceBefore, PriceAfter;
    };
    // For an added or removed article, the side where it is absent reads as quantity 0 and price
    // 0.
    const Expected expected[] = {
        {"A", false, false, false, true, 3, 3, 10, 12},
        {"B", false, false, true, false, 1, 2, 5, 5},
        {"C", false, true, false, false, 1, 0, 3, 0},
        {"D", true, false, false, false, 0, 1, 0, 7},
    };
    ASSERT_EQ(changes.size(), std::size(expected));
    for (size_t i = 0; i < changes.size(); ++i) {
        const TMatLineChange& c = changes[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(e.ID);
        EXPECT_EQ(c.ID, QString::fromLatin1(e.ID));
        EXPECT_EQ(c.Added(), e.Added);
        EXPECT_EQ(c.Removed(), e.Removed);
        EXPECT_EQ(c.QuantityChanged(), e.Quantity);
        EXPECT_EQ(c.PriceChanged(), e.Price);
        EXPECT_EQ(c.NumberBefore, e.NumberBefore);
        EXPECT_EQ(c.NumberAfter, e.NumberAfter);
        EXPECT_EQ(c.PriceBefore, Money::FromInt(e.PriceBefore));
        EXPECT_EQ(c.PriceAfter, Money::FromInt(e.PriceAfter));
    }
    // Comparing a list with itself yields no changes.
    EXPECT_TRUE(CompareMatLists(after, after).empty());
}

// The order of impact_catalogs.h written under the catalog there; the new catalog is that catalog
// with the test's changes.
class OrderImpactTest : public ::testing::Test {
protected:
    void prepare(const QString& changes) {
        // next_ is built first, so current_, built second, is the catalog that DM() returns. The
        // order file is therefore written under the unchanged catalog.
        next_ = std::make_unique<CatalogFixture>(ImpactCatalogSql() + changes);
        current_ = std::make_unique<CatalogFixture>(ImpactCatalogSql());  // DM() from here on
        // The order file is written only after both catalogs exist.
        ASSERT_TRUE(WriteImpactOrder(file(), QStringLiteral("З-1")));
    }
    // Both catalogs are passed explicitly, so the comparison does not depend on which one DM()
    // returns.
    TOrderImpact compare() const { return CompareOrderUnderCatalogs(file(), current_->dm(), next_->dm()); }
    QString file() const { return dir_.filePath(QStringLiteral("З-1.qfo370")); }
    static QString text(Money m) { return MoneyToText(m); }
    // Collects each position's total, after or before the catalog change, as text in position
    // order.
    static QStringList totals(const TOrderImpact& impact, bool after) {
        QStringList out;
        for (const TPositionImpact& p : impact.Positions)
            out << text(after ? p.TotalAfter : p.TotalBefore);
        return out;
    }

    QTemporaryDir dir_;
    std::unique_ptr<CatalogFixture> next_;
    std::unique_ptr<CatalogFixture> current_;
};

TEST_F(OrderImpactTest, TheSameCatalogChangesNothing) {
    prepare(QString());
    const TOrderImpact impact = compare();
    EXPECT_EQ(impact.State, TOrderImpactState::Compared);
    EXPECT_EQ(impact.No, QStringLiteral("З-1"));
    // The before total is the 189 of the three positions (96 + 48 + 45) with 20 % VAT: 189 × 1.2 =
    // 226.8.
    EXPECT_EQ(text(impact.TotalBefore), "226.8000");
    EXPECT_EQ(impact.TotalAfter, impact.TotalBefore);
    EXPECT_FALSE(impact.Changed());
    EXPECT_EQ(impact.ChangedPositions(), 0);
    EXPECT_TRUE(impact.Lines.empty());
    EXPECT_TRUE(impact.Messages.isEmpty()) << impact.Messages.join('\n').toStdString();
}

TEST_F(OrderImpactTest, APriceChangeReachesEveryPositionThatUsesTheArticle) {
    prepare(QStringLiteral("UPDATE Catalog SET Price = 12 WHERE ID = 'A-1';"));
    const TOrderImpact impact = compare();
    // A hinge costs 24 instead of 20: K1 sashes 56 instead of 48, K2 sashes 53 instead of 45.
    EXPECT_EQ(totals(impact, false), (QStringList{"96.0000", "48.0000", "45.0000"}));
    EXPECT_EQ(totals(impact, true), (QStringList{"112.0000", "56.0000", "53.0000"}));
    EXPECT_EQ(text(impact.TotalBefore), "226.8000");
    EXPECT_EQ(text(impact.TotalAfter), "265.2000");  // 221 with 20 % VAT
    // (265.2 − 226.8) / 226.8 × 100 = 38.4 / 226.8 × 100 ≈ 16.9312 %.
    EXPECT_NEAR(TotalChangePercent(impact.TotalBefore, impact.TotalAfter), 16.9312, 1e-4);
    EXPECT_EQ(impact.ChangedPositions(), 3);
    EXPECT_EQ(impact.FailingPositions(), 0);
    EXPECT_TRUE(impact.MissingArticles.isEmpty());
    // The order-wide line list holds A-1 only once, with its quantity summed over all positions.
    ASSERT_EQ(impact.Lines.size(), 1u);
    EXPECT_EQ(impact.Lines[0].ID, "A-1");
    EXPECT_TRUE(impact.Lines[0].PriceChanged());
    EXPECT_FALSE(impact.Lines[0].QuantityChanged());
    EXPECT_EQ(impact.Lines[0].NumberBefore, 8);
    EXPECT_EQ(text(impact.Lines[0].PriceBefore), "20.0000");
    EXPECT_EQ(text(impact.Lines[0].PriceAfter), "24.0000");
    EXPECT_EQ(impact.PriceChanges(), 1);
}

TEST_F(OrderImpactTest, ARemovedArticleNamesThePositionsThatUsedIt) {
    prepare(
        QStringLiteral("DELETE FROM Catalog WHERE ID = 'C-1'; UPDATE FrnArt SET CatalogID = 'C-2' WHERE ID = 'E3';"));
    const TOrderImpact impact = compare();
    ASSERT_EQ(impact.Positions.size(), 3u);
    EXPECT_EQ(impact.Positions[0].MissingArticles, QStringList{"C-1"});
    EXPECT_EQ(impact.Positions[1].MissingArticles, QStringList{"C-1"});
    // The third position never used C-1, so it is not changed.
    EXPECT_TRUE(impact.Positions[2].MissingArticles.isEmpty());
    EXPECT_FALSE(impact.Positions[2].Changed());
    EXPECT_EQ(impact.MissingArticles, QStringList{"C-1"});
    const std::vector<TMatLineChange>& lines = impact.Positions[0].Lines;
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].Removed() && lines[0].ID == "C-1" && lines[0].NumberBefore == 2);
    EXPECT_TRUE(lines[1].Added() && lines[1].ID == "C-2" && lines[1].NumberAfter == 2);
    // The first two totals rise by 2 and 1, and the third stays at 45.
    EXPECT_EQ(totals(impact, true), (QStringList{"98.0000", "49.0000", "45.0000"}));
    EXPECT_EQ(impact.ChangedPositions(), 2);
}

TEST_F(OrderImpactTest, ARuleThatNoLongerFitsOneSizeFailsThatPositionWithTheSelectionsMessage) {
    // The hinges now fit sashes up to FFB 70: the 800 mm sash no longer, the 600 mm ones still.
    prepare(QStringLiteral("UPDATE FrnArt SET FFBMax = 70 WHERE ID = 'E1';"));
    const TOrderImpact impact = compare();
    ASSERT_EQ(impact.Positions.size(), 3u);
    const TPositionImpact& failing = impact.Positions[0];
    // The position was priced without fault before the change; only the new catalog makes it fail.
    EXPECT_TRUE(failing.FaultBefore.isEmpty());
    EXPECT_TRUE(failing.FaultAfter.startsWith(
        QStringLiteral("В БД артикулов фурнитуры не найден подходящий\r\nартикул для элемента фурнитуры [Петля]!")))
        << failing.FaultAfter.toStdString();
    EXPECT_TRUE(failing.NewlyFailing());
    // It keeps its stored hardware and prices.
    EXPECT_EQ(failing.TotalAfter, failing.TotalBefore);
    EXPECT_FALSE(impact.Positions[1].Changed());
    EXPECT_FALSE(impact.Positions[2].Changed());
    EXPECT_EQ(impact.FailingPositions(), 1);
    EXPECT_TRUE(impact.Changed());
}

TEST_F(OrderImpactTest, MissingAndUnreadableFilesAreSaidAsSuch) {
    prepare(QString());
    const QString broken = dir_.filePath(QStringLiteral("broken.qfo370"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("not an order at all");
    f.close();
    const TOrderImpact unreadable = CompareOrderUnderCatalogs(broken, current_->dm(), next_->dm());
    EXPECT_EQ(unreadable.State, TOrderImpactState::Unreadable);
    EXPECT_TRUE(unreadable.Fault.startsWith(QStringLiteral("Ошибка загрузки заказа!")))
        << unreadable.Fault.toStdString();
    // An unreadable file counts as changed.
    EXPECT_TRUE(unreadable.Changed());

    const QString gone = dir_.filePath(QStringLiteral("gone.qfo370"));
    const TOrderImpact missing = CompareOrderUnderCatalogs(gone, current_->dm(), next_->dm());
    EXPECT_EQ(missing.State, TOrderImpactState::Missing);
    // The fault names the path with native separators.
    EXPECT_EQ(missing.Fault, QStringLiteral("Файл заказа не найден: ") + QDir::toNativeSeparators(gone));
    // Nobody was asked and nothing was shown to the user.
    EXPECT_TRUE(current_->Messages.Records.empty());
}

}  // namespace
}  // namespace qx
