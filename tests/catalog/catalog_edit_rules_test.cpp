// catalog_edit_rules_test.cpp — the checks a reference table's row passes before it is written,
// and the record clipboard's paste held to them.
#include "catalog/catalog_edit_rules.h"

#include <gtest/gtest.h>

#include "catalog/record_clipboard.h"
#include "common/error.h"
#include "support/catalog_fixture.h"

using namespace qx;

namespace {

// Every article carries currency 2 and price group 1, so currency 1 and group 2 are unused. FrnArt
// refers to A-1 and FrnDop to A-2 through AccessoryID; its CatalogID A-9 is not in Catalog. A-3 is
// used nowhere.
const char* const kReference = R"(
INSERT INTO PriceGrp (GroupID, Name, Reduce_1) VALUES (1, 'Опт', -5), (2, 'Розница', 10);
INSERT INTO Currency (ID, Name, Value) VALUES (1, 'руб', 1), (2, 'EUR', 95.5);
INSERT INTO Catalog (ID, Article, Name, Price, Currency, PriceGrp) VALUES
  ('A-1', 'A-1', 'Петля', 12.5, 2, 1), ('A-2', 'A-2', 'Запор', 3, 2, 1), ('A-3', 'A-3', 'Планка', 1, 2, 1);
INSERT INTO FrnArt (ID, CatalogID, Key) VALUES ('K1', 'A-1', 1);
INSERT INTO FrnDop (CatalogID, AccessoryID, Key) VALUES ('A-9', 'A-2', 1);
)";

// Returns the message of the refusal, or an empty string when the pending row is accepted.
QString refusal(const CatalogTable& table) {
    try {
        CheckPendingRow(table);
    } catch (const TqxfError& e) {
        return e.Message;
    }
    return {};
}

class CatalogEditRules : public ::testing::Test {
protected:
    // The record clipboard is shared, so it is emptied after each test; otherwise copies from one
    // test would reach the next.
    void TearDown() override { RecClipBoard().Clear(); }
    CatalogFixture catalog_{QString::fromUtf8(kReference)};
    // dm_ refers into catalog_, which is declared and initialised before it.
    TDM& dm_ = catalog_.dm();
};

}  // namespace

TEST_F(CatalogEditRules, RowsAreRefusedForLongTextsAndTakenOrMissingKeys) {
    struct Case {
        CatalogTable* Table;
        int Row;  // -1: a new row
        const char* Column;
        QVariant Value;
        QString Message;  // empty: accepted
    };
    // The limits are 20 characters for PriceGrp.Name and 5 for Currency.Name; "EURO€" passes
    // because the count is in characters, not bytes. Row 1 of PriceGrp holds GroupID 2, so 1
    // collides with row 0 while 2 is its own key. A new row given only a Name lacks its key.
    const Case cases[] = {
        {&dm_.T_PriceGrp, 0, "Name", QString(20, QChar(u'я')), QString()},
        {&dm_.T_PriceGrp, 0, "Name", QString(21, QChar(u'я')), "Текст поля [Name] длиннее 20 символов!"},
        {&dm_.T_Currency, 1, "Name", "EURO€", QString()},
        {&dm_.T_Currency, 1, "Name", "EURO€$", "Текст поля [Name] длиннее 5 символов!"},
        {&dm_.T_PriceGrp, 1, "GroupID", 1, "Запись с ключом [GroupID] = 1 уже есть в таблице [PriceGrp]!"},
        {&dm_.T_PriceGrp, 1, "GroupID", 2, QString()},  // a row keeps its own key
        {&dm_.T_PriceGrp, -1, "GroupID", 3, QString()},
        {&dm_.T_PriceGrp, -1, "Name", "Новая", "Не заполнено поле [GroupID]!"},
        {&dm_.T_Catalog, -1, "ID", "A-2", "Запись с ключом [ID] = A-2 уже есть в таблице [Catalog]!"},
        {&dm_.T_Catalog, 0, "Article", "A-1-длинный-артикул-21", "Текст поля [Article] длиннее 20 символов!"},
    };
    for (const Case& c : cases) {
        // Labels each case's failures with table, column and value.
        SCOPED_TRACE(QStringLiteral("%1.%2 = %3").arg(c.Table->Name(), c.Column, c.Value.toString()).toStdString());
        if (c.Row < 0) {
            c.Table->Insert();
        } else {
            c.Table->SetCurrent(c.Row);
            c.Table->Edit();
        }
        c.Table->SetFieldValue(c.Column, c.Value);
        EXPECT_EQ(refusal(*c.Table), c.Message);
        EXPECT_NE(c.Table->State(), DataSetState::Browse);  // the check changes nothing
        // Cancel returns the table to Browse, so the next case starts from the stored rows.
        c.Table->Cancel();
    }
    // None of the inserted rows was posted, so the table still holds only the two stored groups.
    EXPECT_EQ(dm_.T_PriceGrp.RowCount(), 2);
}

TEST_F(CatalogEditRules, RowsTheCatalogRefersToAreNeitherDeletedNorRekeyed) {
    struct Case {
        CatalogTable* Table;
        QVariant Key;
        QString Refusal;  // empty: the row may go
    };
    const Case cases[] = {
        {&dm_.T_Catalog, "A-1", "Запись [A-1] используется в таблице [FrnArt] и не может быть удалена!"},
        {&dm_.T_Catalog, "A-2", "Запись [A-2] используется в таблице [FrnDop] и не может быть удалена!"},
        {&dm_.T_Catalog, "A-3", QString()},
        {&dm_.T_Currency, 2, "Запись [2] используется в таблице [Catalog] и не может быть удалена!"},
        {&dm_.T_Currency, 1, QString()},
        {&dm_.T_PriceGrp, 1, "Запись [1] используется в таблице [Catalog] и не может быть удалена!"},
        {&dm_.T_PriceGrp, 2, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2").arg(c.Table->Name(), c.Key.toString()).toStdString());
        // Locate gives -1 when no row has the key, and the assertion stops the test then.
        const int row = c.Table->Locate(UniqueKeyOf(c.Table->Name()), {c.Key});
        ASSERT_GE(row, 0);
        QString refusal;
        try {
            CheckDeleteRow(*c.Table, row);
        } catch (const TqxfError& e) {
            refusal = e.Message;
        }
        EXPECT_EQ(refusal, c.Refusal);
    }
    // A price group's code that articles carry cannot change; an unused one can.
    dm_.T_PriceGrp.SetCurrent(dm_.T_PriceGrp.Locate("GroupID", {1}));
    dm_.T_PriceGrp.Edit();
    dm_.T_PriceGrp.SetFieldValue("GroupID", 7);
    EXPECT_EQ(refusal(dm_.T_PriceGrp),
              "Значение [1] поля [GroupID] используется в таблице [Catalog] и не может быть изменено!");
    dm_.T_PriceGrp.Cancel();
    dm_.T_PriceGrp.SetCurrent(dm_.T_PriceGrp.Locate("GroupID", {2}));
    dm_.T_PriceGrp.Edit();
    dm_.T_PriceGrp.SetFieldValue("GroupID", 7);
    EXPECT_EQ(refusal(dm_.T_PriceGrp), QString());
    dm_.T_PriceGrp.Cancel();
}

TEST_F(CatalogEditRules, SeveralPastedRowsAreCheckedBeforeEachPost) {
    CatalogTable& groups = dm_.T_PriceGrp;
    std::vector<int> both{0, 1};
    // Both price groups, GroupID 1 and 2, are copied.
    CopyRecords(&groups, std::nullopt, false, &both);
    ASSERT_EQ(RecClipBoard().Count(), 2);
    // Pasted back into the same table, the first copy already holds a taken key.
    EXPECT_THROW(PasteRecords(&groups), TqxfError);
    EXPECT_EQ(groups.RowCount(), 2);
    // The refused first copy is left as a pending insert, not dropped, so it is cancelled here.
    EXPECT_EQ(groups.State(), DataSetState::Insert);
    groups.Cancel();
}
