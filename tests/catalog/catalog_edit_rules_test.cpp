// catalog_edit_rules_test.cpp — the checks a reference table's row passes before it is written,
// and the record clipboard's paste held to them.
#include "catalog/catalog_edit_rules.h"

#include <gtest/gtest.h>

#include "catalog/record_clipboard.h"
#include "common/error.h"
#include "support/catalog_fixture.h"

using namespace qx;

namespace {

const char* const kReference = R"(
INSERT INTO PriceGrp (GroupID, Name, Reduce_1) VALUES (1, 'Опт', -5), (2, 'Розница', 10);
INSERT INTO Currency (ID, Name, Value) VALUES (1, 'руб', 1), (2, 'EUR', 95.5);
INSERT INTO Catalog (ID, Article, Name, Price) VALUES ('A-1', 'A-1', 'Петля', 12.5), ('A-2', 'A-2', 'Запор', 3);
)";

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
    void TearDown() override { RecClipBoard().Clear(); }
    CatalogFixture catalog_{QString::fromUtf8(kReference)};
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
        c.Table->Cancel();
    }
    EXPECT_EQ(dm_.T_PriceGrp.RowCount(), 2);
}

TEST_F(CatalogEditRules, SeveralPastedRowsAreCheckedBeforeEachPost) {
    CatalogTable& groups = dm_.T_PriceGrp;
    std::vector<int> both{0, 1};
    CopyRecords(&groups, std::nullopt, false, &both);
    ASSERT_EQ(RecClipBoard().Count(), 2);
    // Pasted back into the same table, the first copy already holds a taken key.
    EXPECT_THROW(PasteRecords(&groups), TqxfError);
    EXPECT_EQ(groups.RowCount(), 2);
    EXPECT_EQ(groups.State(), DataSetState::Insert);
    groups.Cancel();
}
