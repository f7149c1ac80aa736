// db_lookup2_dlg_test.cpp — the list-choice dialog: the engine's choice among alternative articles
// answered and cancelled through the desktop handler, and the dialog over a catalog data source
// with its extra filter, bound value and keys.
#include "ui/db_lookup2_dlg.h"

#include <gtest/gtest.h>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTest>

#include "modal_helpers.h"
#include "support/catalog_fixture.h"
#include "ui/desktop_messages.h"

using namespace qx;

namespace {

// Walks the header in visual order, since logicalIndex maps each on-screen position to its model
// column, and skips hidden sections, so the titles come out left to right as the user sees them,
// even after columns are moved.
QStringList visibleTitles(const QTableView& grid) {
    QStringList titles;
    const QHeaderView& header = *grid.horizontalHeader();
    for (int v = 0; v < header.count(); ++v) {
        const int c = header.logicalIndex(v);
        if (!header.isSectionHidden(c)) titles << grid.model()->headerData(c, Qt::Horizontal).toString();
    }
    return titles;
}

// With no Current row set, the two Down presses end on row 2 ('A-3') only if the grid opens on row
// 0, and Return confirms it, so ChooseRow answers with the zero-based index of the chosen row.
TEST(DBLookup2Dlg, TheChoiceAmongAlternativesIsAnsweredOrCancelled) {
    DesktopMessageHandler handler;
    ScopedMessageHandler scoped(handler);
    ChoiceRequest request;
    request.Caption = "Список артикулов";
    request.Text = "В документации присутствует несколько альтернативных вариантов. Выберите нужный элемент.";
    request.Columns = QStringList{"Артикул по каталогу", "Наименование"};
    request.Rows = {{"A-1", "Петля 100 кг"}, {"A-2", "Петля 130 кг"}, {"A-3", "Петля 160 кг"}};
    QString caption, text;
    QStringList titles;
    OnNextModal("qx::TDBLookup2Dlg", [&](QWidget& w) {
        caption = w.windowTitle();
        text = w.findChild<QPlainTextEdit*>("Memo")->toPlainText();
        auto* grid = w.findChild<QTableView*>("Grid");
        titles = visibleTitles(*grid);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Return);
    });
    EXPECT_EQ(ChooseRow(request), 2);
    EXPECT_EQ(caption, request.Caption);
    EXPECT_EQ(text, request.Text);
    EXPECT_EQ(titles, request.Columns);

    // Current is set to 1 here so the next two runs show that Escape still gives -1, and that a
    // click overrides the preselected row.
    request.Current = 1;
    OnNextModal("qx::TDBLookup2Dlg", [](QWidget& w) { QTest::keyClick(&w, Qt::Key_Escape); });
    EXPECT_EQ(ChooseRow(request), -1) << "cancelled";
    OnNextModal("qx::TDBLookup2Dlg", [](QWidget& w) {
        QWidget* cells = w.findChild<QTableView*>("Grid")->viewport();
        // Point (10, 5) lies in the first row of the cells' viewport, so the double click confirms
        // row 0 and not the preselected row 1.
        QTest::mouseClick(cells, Qt::LeftButton, {}, QPoint(10, 5));
        QTest::mouseDClick(cells, Qt::LeftButton, {}, QPoint(10, 5));
    });
    EXPECT_EQ(ChooseRow(request), 0) << "a double click confirms the row clicked";
}

TEST(DBLookup2Dlg, ACatalogSourceIsNarrowedForTheDialogsLifetimeAndTheBoundValueTakesTheKey) {
    // Three of the four rows belong to element 'E1', and 'a-3' is lower case, so both the filter
    // and the case-blind matching of the bound value have something to act on.
    CatalogFixture catalog(QString::fromUtf8(R"(
        INSERT INTO FrnArt (ID, CatalogID) VALUES ('E1', 'A-1'), ('E1', 'A-2'), ('E2', 'B-1'), ('E1', 'a-3');)"));
    TCatalogGridModel articles(catalog.dm().T_FrnArt);
    articles.SetIndexFieldNames("CatalogID");
    QString bound = "A-3";
    TDBLookup2Dlg::Request request;
    request.Source = &articles;
    request.KeyField = "CatalogID";
    request.Caption = "Список артикулов";
    request.ExtraFilter = "ID='E1'";
    request.BoundValue = &bound;
    request.Columns = {{"CatalogID", 15, "Артикул"}, {"ID", 8, "Элемент"}};
    {
        TDBLookup2Dlg dialog;
        dialog.Fill(request);
        EXPECT_EQ(articles.rowCount(), 3);
        EXPECT_EQ(visibleTitles(*dialog.Grid()), (QStringList{"Артикул", "Элемент"}));
        // The bound value 'A-3' finds the stored 'a-3'.
        EXPECT_EQ(articles.Text(dialog.CurrentRow(), "CatalogID"), "a-3") << "the bound value, letter case ignored";
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(dialog.Grid(), Qt::Key_F3);
        EXPECT_EQ(dialog.Grid()->selectionBehavior(), QAbstractItemView::SelectItems);
        // In CatalogID order the row above 'a-3' holds 'A-2', so accepting takes that key.
        QTest::keyClick(dialog.Grid(), Qt::Key_Up);
        dialog.accept();
        EXPECT_EQ(dialog.ChosenKey(), "A-2");
        // accept wrote the chosen key back through the BoundValue pointer.
        EXPECT_EQ(bound, "A-2");
    }
    EXPECT_FALSE(articles.Filtered()) << "the source's view is back";
    EXPECT_EQ(articles.IndexFieldNames(), "CatalogID");
    EXPECT_EQ(articles.rowCount(), 4);
}

}  // namespace
