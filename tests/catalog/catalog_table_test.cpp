// catalog_table_test.cpp — table objects: table order, filters over real rows, locate, edits
// written through to the database, and the edit state.
#include <gtest/gtest.h>

#include <QSqlQuery>
#include <algorithm>
#include <functional>

#include "catalog/catalog_table.h"
#include "catalog/record_clipboard.h"
#include "common/error.h"
#include "common/user_identity.h"
#include "support/catalog_fixture.h"

using namespace qx;

namespace {

// Five articles of two elements, inserted out of key order; A-3 has empty (NULL) columns.
const char* const kArticles = R"(
INSERT INTO FrnArt (ID, CatalogID, "Key", FalzLuft, DornMassMin, DornMassMax, WeightMin, WeightMax, ProfSys, Color, Direct)
VALUES ('E2', 'B-2', 5, 12, 0, 0, 0, 200, 'S2', 'RAL9016', 3),
       ('E1', 'A-3', 3, NULL, 7.5, 15, 0, 130, NULL, NULL, 3),
       ('E1', 'A-1', 1, 12, 7.5, 15, 0, 80, 'S 1', 'RAL9016', 1),
       ('E2', 'B-1', 4, 9, 0, 0, 0, 130, 'S2', 'ral9016', 1),
       ('E1', 'A-2', 2, 12, 15, 30, 80, 130, 'S 1', '', 2);
)";

QString articlesOf(const CatalogTable& t, const std::vector<int>& rows) {
    QStringList ids;
    for (int r : rows)
        ids << t.Text(r, "CatalogID");
    return ids.join(QLatin1Char(','));
}

QString messageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const TqxfError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

}  // namespace

struct FilterCase {
    const char* filter;
    const char* articles;
};

class TableFilter : public ::testing::TestWithParam<FilterCase> {
protected:
    static void SetUpTestSuite() { catalog_ = new CatalogFixture(QString::fromUtf8(kArticles)); }
    static void TearDownTestSuite() {
        delete catalog_;
        catalog_ = nullptr;
    }
    static CatalogFixture* catalog_;
};
CatalogFixture* TableFilter::catalog_ = nullptr;

TEST_P(TableFilter, PassesTheRowsTheExpressionSelectsInTableOrder) {
    const CatalogTable& t = catalog_->dm().T_FrnArt;
    const std::vector<int> rows = t.Filter(QString::fromUtf8(GetParam().filter));
    EXPECT_EQ(articlesOf(t, rows), QString::fromUtf8(GetParam().articles)) << GetParam().filter;
    EXPECT_EQ(t.FilterCount(QString::fromUtf8(GetParam().filter)), int(rows.size()));
}

INSTANTIATE_TEST_SUITE_P(
    Expressions, TableFilter,
    ::testing::Values(
        FilterCase{"", "A-1,A-2,A-3,B-1,B-2"},  // table order: ID, CatalogID, Key
        FilterCase{"ID='E1' ", "A-1,A-2,A-3"},
        FilterCase{"ID = 'E1' and FalzLuft = 12 and WeightMin <= 50.00 and  WeightMax >= 50.00 ", "A-1"},
        // Texts compare exactly: letter case counts, blanks count.
        FilterCase{"Color = 'RAL9016'", "A-1,B-2"}, FilterCase{"Color = 'ral9016'", "B-1"},
        FilterCase{"ProfSys = 'S 1'", "A-1,A-2"}, FilterCase{"ProfSys = 'S1'", ""},
        FilterCase{"CatalogID < 'A-3'", "A-1,A-2"},
        // Column names in any letter case.
        FilterCase{"color = 'RAL9016' and CATALOGID <> 'B-2'", "A-1"}, FilterCase{"WEIGHTMAX > 100", "A-2,A-3,B-1,B-2"},
        // Empty columns read as 0 and as the empty text.
        FilterCase{"Color = ''", "A-2,A-3"}, FilterCase{"FalzLuft = 0", "A-3"}, FilterCase{"FalzLuft = ''", "A-3"},
        // Numbers compare numerically whatever the literal's form.
        FilterCase{"FalzLuft = 12.0", "A-1,A-2,B-2"}, FilterCase{"FalzLuft = '12'", "A-1,A-2,B-2"},
        FilterCase{"FalzLuft = 12.5", ""}, FilterCase{"DornMassMin <= 7.50 and DornMassMax >= 7.50", "A-1,A-3"},
        FilterCase{"Key >= 2 and Key <= 4", "A-2,A-3,B-1"}, FilterCase{"Direct <> 1", "A-2,A-3,B-2"},
        // Precedence and parentheses.
        FilterCase{"ID = 'E2' or ID = 'E1' and Direct = 2", "A-2,B-1,B-2"},
        FilterCase{"(ID = 'E2' or ID = 'E1') and Direct = 1", "A-1,B-1"},
        FilterCase{"ID = 'E1' and (Direct = 3 or Direct = 2) ", "A-2,A-3"},
        FilterCase{"ID = 'E1' and Color = 'RAL9016' or ID = 'E2'", "A-1,B-1,B-2"}, FilterCase{"ID = 'E3'", ""},
        FilterCase{"ID = 'E1' and ID = 'E2'", ""},
        // Two columns, two literals.
        FilterCase{"DornMassMin = DornMassMax", "B-1,B-2"}, FilterCase{"1 = 1", "A-1,A-2,A-3,B-1,B-2"},
        FilterCase{"2 < 1", ""}));

TEST(TableFilterErrors, UnusableFiltersNameTheFilterText) {
    CatalogFixture cat(QString::fromUtf8(kArticles));
    const CatalogTable& t = cat.dm().T_FrnArt;
    struct Case {
        QString filter, reason;
    };
    const std::vector<Case> cases = {
        {"Colour = 'RAL9016'", "поле [Colour] не найдено в таблице [FrnArt]"},
        {"FalzLuft = 'abc'", "значение 'abc' поля [FalzLuft] не является числом"},
        {"ID = FalzLuft", "поля [ID] и [FalzLuft] нельзя сравнивать"},
        {"ID = 'E1' and", "ожидается имя поля или значение, позиция 14"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(messageOf([&] { t.Filter(c.filter); }), QStringLiteral("Ошибка в выражении фильтра [") + c.filter +
                                                              QStringLiteral("]\r\n(") + c.reason +
                                                              QStringLiteral(")"));
    // The table is untouched and still answers.
    EXPECT_EQ(t.FilterCount("ID = 'E1'"), 3);
}

TEST(TableFilterIndex, KeyedFiltersAgreeWithAFullScanAfterEdits) {
    CatalogFixture cat(QString::fromUtf8(kArticles));
    CatalogTable& t = cat.dm().T_FrnArt;
    // Build the indexes, then edit: the indexes must follow.
    EXPECT_EQ(t.FilterCount("ID = 'E1' and Color = 'RAL9016'"), 1);
    t.AppendRow({{"ID", "E1"}, {"CatalogID", "A-0"}, {"Color", "RAL9016"}});
    t.UpdateRow(t.Locate("CatalogID", {"B-1"}), {{"ID", "E1"}, {"Color", "RAL9016"}});
    t.DeleteRow(t.Locate("CatalogID", {"A-1"}));
    EXPECT_EQ(articlesOf(t, t.Filter("ID = 'E1' and Color = 'RAL9016'")), QStringLiteral("A-0,B-1"));
    EXPECT_EQ(articlesOf(t, t.Filter("(ID = 'E1') and (Color = 'RAL9016')")), QStringLiteral("A-0,B-1"));
    EXPECT_EQ(articlesOf(t, t.Filter("Color = 'RAL9016' and 1 = 1")), QStringLiteral("A-0,B-1,B-2"));
}

// The same filter texts asked again after every kind of change: each answer equals the rows a
// scan of the table finds then (an answer kept from before a change would not).
TEST(TableFilterIndex, RepeatedFiltersFollowEveryChangeOfTheRows) {
    CatalogFixture cat(QString::fromUtf8(kArticles));
    CatalogTable& t = cat.dm().T_FrnArt;
    struct Probe {
        const char* Filter;
        std::function<bool(int row)> Passes;
    };
    const std::vector<Probe> probes = {
        {"ID = 'E1'", [&](int r) { return t.Text(r, "ID") == "E1"; }},
        {"ID = 'E1' and Color = 'RAL9016'",
         [&](int r) { return t.Text(r, "ID") == "E1" && t.Text(r, "Color") == "RAL9016"; }},
        {"FalzLuft = 12 or Direct = 3", [&](int r) { return t.Int(r, "FalzLuft") == 12 || t.Int(r, "Direct") == 3; }},
        {"CatalogID = 'Z-9'", [&](int r) { return t.Text(r, "CatalogID") == "Z-9"; }},
    };
    auto check = [&](const char* when) {
        for (const Probe& p : probes) {
            QStringList scanned;
            for (int r = 0; r < t.RowCount(); ++r)
                if (p.Passes(r)) scanned << t.Text(r, "CatalogID");
            for (int round = 0; round < 2; ++round)
                EXPECT_EQ(articlesOf(t, t.Filter(p.Filter)), scanned.join(',')) << when << ": " << p.Filter;
        }
    };
    check("as loaded");
    t.UpdateRow(t.Locate("CatalogID", {"B-1"}), {{"ID", "E1"}, {"Color", "RAL9016"}});
    check("after an update");
    t.AppendRow({{"ID", "E1"}, {"CatalogID", "Z-9"}, {"FalzLuft", 12}});
    check("after an append");
    t.DeleteRow(t.Locate("CatalogID", {"A-1"}));
    check("after a delete");
    t.SetCurrent(t.Locate("CatalogID", {"A-2"}));
    t.Edit();
    t.SetFieldValue("Direct", 3);
    t.Post();
    check("after a grid edit");
    t.SetOrder("Direct;CatalogID");
    check("sorted by hand");
    QSqlQuery q(cat.dm().CatalogDb());
    ASSERT_TRUE(q.exec("UPDATE FrnArt SET ID = 'E2' WHERE CatalogID = 'Z-9'"));
    t.Refresh();
    check("read again");
    t.DeleteAll();
    check("emptied");
}

TEST(TableOrder, KeyedTablesReadInKeyOrderOthersInInsertionOrder) {
    CatalogFixture cat(R"(
        INSERT INTO FrnSet (ID, Item, "Key") VALUES ('K2', 'I1', 7), ('K1', 'I2', 1), ('K1', 'I1', 9), ('K1', 'I1', 3);
        INSERT INTO FrnItem (ID) VALUES ('Z'), ('A'), ('M');
        INSERT INTO FrnSchl (CatalogID, Item) VALUES ('C2', 'first'), ('C1', 'second'), ('C2', 'third');
    )");
    QStringList set;
    for (int r = 0; r < cat.dm().T_FrnSet.RowCount(); ++r)
        set << cat.dm().T_FrnSet.Text(r, "ID") + "/" + cat.dm().T_FrnSet.Text(r, "Item") + "/" +
                   cat.dm().T_FrnSet.Text(r, "Key");
    EXPECT_EQ(set.join(' '), QStringLiteral("K1/I1/3 K1/I1/9 K1/I2/1 K2/I1/7"));
    QStringList items;
    for (int r = 0; r < cat.dm().T_FrnItem.RowCount(); ++r)
        items << cat.dm().T_FrnItem.Text(r, "ID");
    EXPECT_EQ(items.join(' '), QStringLiteral("Z A M"));
    // Keepers are read in article order, rows of one article in insertion order.
    QStringList keepers;
    for (int r = 0; r < cat.dm().T_FrnSchl.RowCount(); ++r)
        keepers << cat.dm().T_FrnSchl.Text(r, "Item");
    EXPECT_EQ(keepers.join(' '), QStringLiteral("second first third"));
}

// A big table read in one piece: texts that repeat and texts that never do (thousands of them),
// empty and NULL cells, rows stored against key order and rows stored in it.
TEST(TableOrder, BigTablesReadEveryCellWhateverTheirTextsAndStoredOrder) {
    CatalogFixture cat(R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
        INSERT INTO FrnArt (ID, CatalogID, Color, ProfSys, FalzLuft)
            SELECT printf('E%d', i % 7), printf('Арт-%05d', 3001 - i), CASE WHEN i % 3 = 0 THEN 'RAL9016' ELSE '' END,
                   CASE WHEN i % 5 = 0 THEN NULL ELSE printf('S%d', i % 2) END, i FROM n;
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000)
        INSERT INTO Catalog (ID, Name) SELECT printf('C%05d', i), printf('Имя %d', i * 7919 % 2000) FROM n;
    )");
    const CatalogTable& art = cat.dm().T_FrnArt;
    ASSERT_EQ(art.RowCount(), 3000);
    for (int r = 0; r < art.RowCount(); ++r) {
        if (r > 0) {
            ASSERT_LE(art.Text(r - 1, "ID"), art.Text(r, "ID")) << r;
        }
        const int i = int(art.Int(r, "FalzLuft"));
        ASSERT_EQ(art.Text(r, "ID"), QStringLiteral("E%1").arg(i % 7)) << r;
        ASSERT_EQ(art.Text(r, "CatalogID"), QStringLiteral("Арт-%1").arg(3001 - i, 5, 10, QLatin1Char('0'))) << r;
        ASSERT_EQ(art.Text(r, "Color"), i % 3 == 0 ? QStringLiteral("RAL9016") : QString()) << r;
        ASSERT_EQ(art.IsNull(r, art.ColumnIndex("ProfSys")), i % 5 == 0) << r;
        ASSERT_EQ(art.Text(r, "ProfSys"), i % 5 == 0 ? QString() : QStringLiteral("S%1").arg(i % 2)) << r;
    }
    const CatalogTable& catalog = cat.dm().T_Catalog;
    ASSERT_EQ(catalog.RowCount(), 2000);
    for (int r = 0; r < catalog.RowCount(); ++r) {
        ASSERT_EQ(catalog.Text(r, "ID"), QStringLiteral("C%1").arg(r + 1, 5, 10, QLatin1Char('0')));
        ASSERT_EQ(catalog.Text(r, "Name"), QStringLiteral("Имя %1").arg((r + 1) * 7919 % 2000));
    }
}

// Rows in the order of their order columns (letter case ignored when asked), then of their key,
// then as stored, however they were stored: scattered (texts mostly unique, equal but for letter
// case, empty or NULL, integers with negatives and NULLs) or as a few stretches each in order.
TEST(TableOrder, RowsFollowTheirOrderThenTheirKeyThenTheStoredOrder) {
    CatalogFixture cat(R"(
        WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
        INSERT INTO FrnArt (ID, CatalogID, "Key", Color, Direct, FalzLuft)
            SELECT printf('E%04d', i * 7919 % 2900),
                   CASE i % 3 WHEN 0 THEN 'abc' WHEN 1 THEN 'ABC' ELSE 'Abd' END, i % 4,
                   CASE i % 5 WHEN 0 THEN 'ral' WHEN 1 THEN 'RAL' WHEN 2 THEN 'Ral2' WHEN 3 THEN '' ELSE NULL END,
                   CASE WHEN i % 11 = 0 THEN NULL ELSE i * 13 % 5 - 2 END, i FROM n;
        WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 2999)
        INSERT INTO Catalog (ID, Name) SELECT printf('C%05d', i % 600 * 5 + 4 - i / 600), printf('N%d', i) FROM n;
    )");
    // Five stretches of 600 rows, each in key order, interleaved: C00004.., C00003.., …, C00000...
    const CatalogTable& catalog = cat.dm().T_Catalog;
    ASSERT_EQ(catalog.RowCount(), 3000);
    for (int r = 0; r < catalog.RowCount(); ++r) {
        ASSERT_EQ(catalog.Text(r, "ID"), QStringLiteral("C%1").arg(r, 5, 10, QLatin1Char('0')));
        ASSERT_EQ(catalog.Text(r, "Name"), QStringLiteral("N%1").arg((4 - r % 5) * 600 + r / 5)) << r;
    }

    CatalogTable& art = cat.dm().T_FrnArt;
    ASSERT_EQ(art.RowCount(), 3000);
    struct Row {
        QString id, catalogId, color;
        int64_t key, direct, stored;
    };
    std::vector<Row> stored;
    for (int r = 0; r < art.RowCount(); ++r)
        stored.push_back({art.Text(r, "ID"), art.Text(r, "CatalogID"), art.Text(r, "Color"), art.Int(r, "Key"),
                          art.Int(r, "Direct"), art.Int(r, "FalzLuft")});
    std::sort(stored.begin(), stored.end(), [](const Row& a, const Row& b) { return a.stored < b.stored; });
    auto threeWay = [](auto a, auto b) { return a < b ? -1 : (b < a ? 1 : 0); };
    auto byKey = [&](const Row& a, const Row& b) {
        if (const int c = QString::compare(a.id, b.id)) return c;
        if (const int c = QString::compare(a.catalogId, b.catalogId)) return c;
        return threeWay(a.key, b.key);
    };
    struct Case {
        const char* order;
        bool caseInsensitive;
        std::function<int(const Row&, const Row&)> first;
    };
    const Case cases[] = {
        {"", false, [](const Row&, const Row&) { return 0; }},
        {"Color", true,
         [](const Row& a, const Row& b) { return QString::compare(a.color, b.color, Qt::CaseInsensitive); }},
        {"Color", false, [](const Row& a, const Row& b) { return QString::compare(a.color, b.color); }},
        {"Direct", false, [&](const Row& a, const Row& b) { return threeWay(a.direct, b.direct); }},
        {"CatalogID;Direct", true,
         [&](const Row& a, const Row& b) {
             if (const int c = QString::compare(a.catalogId, b.catalogId, Qt::CaseInsensitive)) return c;
             return threeWay(a.direct, b.direct);
         }},
        {"", false, [](const Row&, const Row&) { return 0; }},
    };
    for (const Case& c : cases) {
        art.SetOrder(QString::fromLatin1(c.order), c.caseInsensitive);
        std::vector<Row> expected = stored;
        std::stable_sort(expected.begin(), expected.end(), [&](const Row& a, const Row& b) {
            if (const int r = c.first(a, b)) return r < 0;
            return byKey(a, b) < 0;
        });
        for (int r = 0; r < art.RowCount(); ++r)
            ASSERT_EQ(art.Int(r, "FalzLuft"), expected[size_t(r)].stored)
                << c.order << (c.caseInsensitive ? " ignoring case" : "") << ", row " << r;
    }
}

TEST(TableLocate, FindsTheFirstRowWithExactlyEqualValues) {
    CatalogFixture cat(R"(
        INSERT INTO FrnSide (ID, Side, HandleDirect) VALUES ('K1', 2, 20), ('K1', 1, 10), ('k1', 1, 99);
        INSERT INTO FrnProp (PropKey, ID) VALUES (5, 101), (5, 102), (6, 101);
        INSERT INTO Currency (ID, Name, "Value") VALUES (1, 'USD', 92.5), (2, 'EUR', 100.25);
    )");
    const CatalogTable& side = cat.dm().T_FrnSide;
    EXPECT_EQ(side.Int(side.Locate("ID;Side", {"K1", 1}), "HandleDirect"), 10);
    EXPECT_EQ(side.Int(side.Locate("id; side", {"k1", "1"}), "HandleDirect"), 99);
    EXPECT_EQ(side.Locate("ID;Side", {"K1", 3}), -1);
    EXPECT_EQ(side.Locate("ID;Side", {"K1", 1.5}), -1);
    EXPECT_EQ(side.Locate("ID", {"K1"}), 0);  // the first in table order
    const CatalogTable& prop = cat.dm().T_FrnProp;
    EXPECT_EQ(prop.Locate("PropKey;ID", {6, 101}), 2);
    EXPECT_EQ(prop.Locate("PropKey;ID", {6, 102}), -1);
    EXPECT_EQ(cat.dm().T_Currency.Locate("Value", {100.25}), 1);
    // Scanning options: letter case ignored, beginnings of texts.
    EXPECT_EQ(side.Int(side.Locate("ID;Side", {"k1", 2}, loCaseInsensitive), "HandleDirect"), 20);
    EXPECT_EQ(side.Locate("ID;Side", {"k", 1}, loPartialKey), 2);
    EXPECT_EQ(side.Locate("ID", {"x"}, loPartialKey | loCaseInsensitive), -1);
    // Wrong use names the table.
    EXPECT_EQ(messageOf([&] {
                  side.Locate("ID;Sides", {"K1", 1});
              }),
              QStringLiteral("Поле [Sides] не найдено в таблице [FrnSide]!"));
    EXPECT_THROW(side.Locate("ID;Side", {"K1"}), TqxfError);
}

// Look-ups repeated in loops over more column lists than the table remembers, between a re-sort
// and edits that move, add and remove rows: every answer is the row as the table holds it now.
TEST(TableLocate, AnswersFollowReordersAndEditsWhateverWasLookedUpBefore) {
    CatalogFixture cat(kArticles);
    CatalogTable& t = cat.dm().T_FrnArt;
    struct Probe {
        const char* Columns;
        QVariantList Values;
        const char* Article;  // expected CatalogID of the row found, "" for none
    };
    const std::vector<Probe> probes = {
        {"CatalogID", {"A-2"}, "A-2"}, {"ID;Key", {"E2", 4}, "B-1"},
        {"Key", {5}, "B-2"},           {"ID;Color", {"E1", "RAL9016"}, "A-1"},
        {"FalzLuft", {9}, "B-1"},      {"ProfSys", {"S2"}, "B-1"},
        {"CatalogID", {"Z-9"}, ""},
    };
    auto check = [&](const char* when) {
        for (int round = 0; round < 2; ++round)
            for (const Probe& p : probes) {
                const int row = t.Locate(QString::fromLatin1(p.Columns), p.Values);
                EXPECT_EQ(row < 0 ? QString() : t.Text(row, "CatalogID"), QString::fromLatin1(p.Article))
                    << when << ": " << p.Columns;
            }
    };
    check("as loaded");
    EXPECT_EQ(t.Locate("CatalogID", {"A-2"}), 1);
    t.SetOrder("Direct");  // A-1, B-1, A-2, A-3, B-2
    EXPECT_EQ(t.Locate("CatalogID", {"A-2"}), 2);
    check("sorted by hand");
    t.SetOrder(QString());
    EXPECT_EQ(t.Locate("CatalogID", {"A-2"}), 1);
    // An edit changes what a remembered look-up must answer.
    t.UpdateRow(t.Locate("CatalogID", {"A-2"}), {{"CatalogID", "A-20"}});
    EXPECT_EQ(t.Locate("CatalogID", {"A-2"}), -1);
    EXPECT_EQ(t.Text(t.Locate("CatalogID", {"A-20"}), "CatalogID"), QStringLiteral("A-20"));
    t.UpdateRow(t.Locate("CatalogID", {"A-20"}), {{"CatalogID", "A-2"}});
    const int added = t.AppendRow({{"ID", "E0"}, {"CatalogID", "Z-9"}});
    EXPECT_EQ(t.Locate("CatalogID", {"Z-9"}), added);
    EXPECT_EQ(t.Text(t.Locate("CatalogID", {"Z-9"}), "ID"), QStringLiteral("E0"));
    t.DeleteRow(added);
    check("after edits");
    t.Close();
    t.Open();
    check("opened again");
}

TEST(TableValues, EmptyColumnsReadAsZeroAndEmptyTextMoneyRoundsHalfToEven) {
    CatalogFixture cat(R"(
        INSERT INTO Catalog (ID, Name, Price, "Group", Weight) VALUES ('A', NULL, 12.5, NULL, 0.125),
                                                                   ('B', 'Петля', 0.03125, 7, NULL),
                                                                   ('C', '', 0.09375, 7, NULL);
    )");
    const CatalogTable& t = cat.dm().T_Catalog;
    const int a = t.Locate("ID", {"A"});
    EXPECT_TRUE(t.IsNull(a, t.ColumnIndex("Name")));
    EXPECT_EQ(t.Text(a, "Name"), QString());
    EXPECT_EQ(t.Int(a, "Group"), 0);
    EXPECT_EQ(t.Value(a, "Group").toInt(), 0);
    EXPECT_EQ(t.MoneyValue(a, "Price").Raw, 125000);
    EXPECT_EQ(t.Text(a, "Weight"), QStringLiteral("0,125"));
    const int b = t.Locate("ID", {"B"});
    EXPECT_EQ(t.Text(b, "name"), QStringLiteral("Петля"));
    EXPECT_EQ(t.MoneyValue(b, "Price").Raw, 312);  // exact halves go to the even neighbour
    EXPECT_EQ(t.MoneyValue(t.Locate("ID", {"C"}), "Price").Raw, 938);
    EXPECT_EQ(t.Real(b, "Weight"), 0.0);
    EXPECT_EQ(t.ColumnName(t.ColumnIndex("GROUP")), QStringLiteral("Group"));
    EXPECT_EQ(messageOf([&] { t.Value(a, "Colour"); }),
              QStringLiteral("Поле [Colour] не найдено в таблице [Catalog]!"));
    EXPECT_THROW(t.Value(5, "Name"), TqxfError);
    EXPECT_THROW(t.Value(-1, "Name"), TqxfError);
}

TEST(TableEdits, WriteThroughWithBoundValuesAndKeepMemoryInStep) {
    CatalogFixture cat(R"(INSERT INTO FrnSet (ID, Item) VALUES ('K1', 'I1'), ('K3', 'I1');)");
    CatalogTable& t = cat.dm().T_FrnSet;
    // A text that would break pasted SQL is stored as it is; the engine numbers the row.
    const QString odd = QStringLiteral("x'); DROP TABLE FrnSet; --");
    const int row = t.AppendRow({{"ID", "K2"}, {"Item", odd}, {"Number", 4}});
    EXPECT_EQ(row, 1);  // between K1 and K3
    EXPECT_EQ(t.Current(), 1);
    EXPECT_EQ(t.Text(row, "Item"), odd);
    EXPECT_EQ(t.Int(row, "Key"), 3);
    t.UpdateRow(0, {{"ID", "K9"}, {"Number", "7"}});  // moves to the end
    EXPECT_EQ(t.Text(2, "ID"), QStringLiteral("K9"));
    EXPECT_EQ(t.Int(2, "Number"), 7);
    t.DeleteRow(t.Locate("ID", {"K3"}));
    EXPECT_EQ(t.RowCount(), 2);
    EXPECT_EQ(t.Locate("ID", {"K3"}), -1);
    // Another module over the same file sees the same rows.
    TDM other;
    other.Connect(cat.CatalogDir(), QString(), QString());
    other.T_FrnSet.Open();
    ASSERT_EQ(other.T_FrnSet.RowCount(), 2);
    EXPECT_EQ(other.T_FrnSet.Text(0, "Item"), odd);
    EXPECT_EQ(other.T_FrnSet.Int(1, "Number"), 7);
    // Values the column cannot hold are refused before anything is written.
    EXPECT_EQ(messageOf([&] {
                  t.AppendRow({{"ID", "K5"}, {"Number", "много"}});
              }),
              QStringLiteral("Значение [много] не подходит для поля [Number] таблицы [FrnSet]!"));
    EXPECT_THROW(t.AppendRow({{"Nmber", 1}}), TqxfError);
    // A key violation comes back as an error and leaves memory as it was.
    const int k9 = t.Locate("ID", {"K9"});
    EXPECT_THROW(t.AppendRow({{"ID", "K9"}, {"Item", "I1"}, {"Key", qlonglong(t.Int(k9, "Key"))}}), TqxfError);
    EXPECT_EQ(t.RowCount(), 2);
    t.DeleteAll();
    EXPECT_EQ(t.RowCount(), 0);
    EXPECT_EQ(t.Current(), -1);
    other.T_FrnSet.Refresh();
    EXPECT_EQ(other.T_FrnSet.RowCount(), 0);
}

TEST(TableEdits, DeletingAFilteredObjectRemovesOnlyItsOwnRows) {
    CatalogFixture cat(R"(INSERT INTO ParamList (ID, Name) VALUES (101, 'Фальц'), (201, 'Дорн'), (301, 'Штульп');)");
    cat.dm().T_DornList.DeleteAll();
    cat.dm().T_FalzList.AppendRow({{"ID", 250}, {"Name", "вне списка"}});  // stored, but not a rebate type
    cat.Exec("");
    EXPECT_EQ(cat.dm().T_DornList.RowCount(), 1);
    EXPECT_EQ(cat.dm().T_DornList.Text(0, "Name"), QStringLiteral("вне списка"));
    EXPECT_EQ(cat.dm().T_FalzList.RowCount(), 1);
    EXPECT_EQ(cat.dm().T_StulpList.RowCount(), 1);
}

TEST(TableEditState, EditInsertPostAndCancelAsAGridDoes) {
    CatalogFixture cat(R"(INSERT INTO COLORSET (Color, Name) VALUES ('C1', 'Белый'), ('C3', 'Чёрный');)");
    CatalogTable& t = cat.dm().T_Color;
    EXPECT_EQ(t.State(), DataSetState::Browse);
    EXPECT_EQ(messageOf([&] { t.SetFieldValue("Name", "x"); }),
              QStringLiteral("Таблица [COLORSET] не находится в режиме редактирования!"));
    t.SetCurrent(1);
    t.Edit();
    t.SetFieldValue("name", "Графит");
    EXPECT_EQ(t.FieldValue("Name").toString(), QStringLiteral("Графит"));
    EXPECT_EQ(t.Text(1, "Name"), QStringLiteral("Чёрный"));  // nothing written before Post
    EXPECT_EQ(t.FieldValue("Color").toString(), QStringLiteral("C3"));
    t.Post();
    EXPECT_EQ(t.State(), DataSetState::Browse);
    EXPECT_EQ(t.Text(1, "Name"), QStringLiteral("Графит"));
    t.Edit();
    t.SetFieldValue("Name", "отменено");
    t.Cancel();
    EXPECT_EQ(t.Text(1, "Name"), QStringLiteral("Графит"));
    // Insert, fail on the key, stay in insert state until cancelled.
    t.Insert();
    EXPECT_TRUE(t.FieldValue("Color").isNull());
    t.SetFieldValue("Color", "C1");
    EXPECT_THROW(t.Post(), TqxfError);
    EXPECT_EQ(t.State(), DataSetState::Insert);
    t.SetFieldValue("Color", "C2");
    EXPECT_EQ(t.Post(), 1);
    EXPECT_EQ(t.Current(), 1);
    EXPECT_EQ(t.RowCount(), 3);
    // Engine-numbered columns are not assigned.
    CatalogTable& set = cat.dm().T_FrnSet;
    set.Insert();
    EXPECT_EQ(messageOf([&] { set.SetFieldValue("Key", 5); }),
              QStringLiteral("Поле [Key] таблицы [FrnSet] не может быть изменено!"));
    set.Cancel();
}

namespace {

// The stored row of an article: price, version and who changed it, as another program reads them.
struct StoredArticle {
    double Price = 0;
    QVariant Version, ChangedBy;
};

StoredArticle storedArticle(const QString& catalogDir, const QString& id) {
    TDM reader;
    reader.Connect(catalogDir, QString(), QString());
    QSqlQuery q(reader.CatalogDb());
    StoredArticle a;
    const bool versioned = q.exec(R"(SELECT "Catalog"."RowVersion" FROM "Catalog" WHERE 1 = 0)");
    q.prepare(versioned ? R"(SELECT "Price", "RowVersion", "ChangedBy" FROM "Catalog" WHERE "ID" = ?)"
                        : R"(SELECT "Price", NULL, NULL FROM "Catalog" WHERE "ID" = ?)");
    q.addBindValue(id);
    if (q.exec() && q.next()) a = {q.value(0).toDouble(), q.value(1), q.value(2)};
    return a;
}

void editPrice(CatalogTable& t, const QString& id, double price) {
    t.SetCurrent(t.Locate("ID", {id}));
    t.Edit();
    t.SetFieldValue("Price", price);
    t.Post();
}

}  // namespace

// Two workstations on one catalog file: each edit writes a row only while it holds the version the
// workstation was shown; the later one is refused, told who changed the row, and shown its values.
TEST(TableVersions, AnEditOfARowChangedElsewhereIsRefusedAndShowsTheCurrentValues) {
    CatalogFixture cat(R"(INSERT INTO Catalog (ID, Article, Price) VALUES ('A-1', 'A-1', 10), ('A-2', 'A-2', 20);)");
    CatalogTable& first = cat.dm().T_Catalog;
    TDM secondModule;
    secondModule.Connect(cat.CatalogDir(), QString(), QString());
    CatalogTable& second = secondModule.T_Catalog;
    second.Open();
    // Opening and reading write nothing: the version columns come with the first edit.
    EXPECT_FALSE(first.HasColumn(kRowVersionColumn));
    EXPECT_TRUE(storedArticle(cat.CatalogDir(), "A-1").Version.isNull());

    const QByteArray user = qgetenv("USER");
    qputenv("USER", "ivanov");
    editPrice(first, "A-1", 12);
    const QString ivanov = CurrentUserAndHost();
    StoredArticle stored = storedArticle(cat.CatalogDir(), "A-1");
    EXPECT_EQ(stored.Price, 12);
    EXPECT_EQ(stored.Version.toLongLong(), 1);
    EXPECT_EQ(stored.ChangedBy.toString(), ivanov);

    // The second workstation still shows 10: its edit is refused, names who changed the row, drops
    // what it typed and shows the stored row.
    qputenv("USER", "petrov");
    const QString refusal = messageOf([&] { editPrice(second, "A-1", 15); });
    EXPECT_TRUE(
        refusal.startsWith(QStringLiteral("Запись таблицы [Catalog] изменена другим пользователем: ") + ivanov + ", "))
        << refusal.toStdString();
    EXPECT_TRUE(refusal.endsWith(QStringLiteral("Изменения не записаны, показаны текущие значения записи.")))
        << refusal.toStdString();
    EXPECT_EQ(second.State(), DataSetState::Browse);
    const int row = second.Locate("ID", {"A-1"});
    EXPECT_EQ(second.Real(row, "Price"), 12);
    EXPECT_EQ(second.Text(row, kChangedByColumn), ivanov);
    EXPECT_EQ(storedArticle(cat.CatalogDir(), "A-1").Price, 12);

    // Having seen the current row, the second workstation's next edit is written; now the first
    // one holds the old version and is refused in its turn.
    editPrice(second, "A-1", 15);
    stored = storedArticle(cat.CatalogDir(), "A-1");
    EXPECT_EQ(stored.Price, 15);
    EXPECT_EQ(stored.Version.toLongLong(), 2);
    EXPECT_EQ(stored.ChangedBy.toString(), CurrentUserAndHost());
    EXPECT_NE(messageOf([&] { editPrice(first, "A-1", 11); }), QStringLiteral("<no error>"));
    EXPECT_EQ(first.Real(first.Locate("ID", {"A-1"}), "Price"), 15);
    EXPECT_EQ(storedArticle(cat.CatalogDir(), "A-1").Price, 15);
    // Rows nobody else changed are written by both, whichever read the table first.
    editPrice(second, "A-2", 21);
    EXPECT_EQ(storedArticle(cat.CatalogDir(), "A-2").Price, 21);

    // A copied row does not carry the version or the author of its source.
    first.SetCurrent(first.Locate("ID", {"A-1"}));
    const TRec copy(&first, false, std::nullopt);
    first.Insert();
    copy.AssignToDataSet(&first);
    first.SetFieldValue("ID", "A-3");
    first.Post();
    EXPECT_EQ(storedArticle(cat.CatalogDir(), "A-3").Price, 15);
    EXPECT_TRUE(storedArticle(cat.CatalogDir(), "A-3").Version.isNull());
    EXPECT_TRUE(storedArticle(cat.CatalogDir(), "A-3").ChangedBy.isNull());
    if (user.isNull())
        qunsetenv("USER");
    else
        qputenv("USER", user);
}
