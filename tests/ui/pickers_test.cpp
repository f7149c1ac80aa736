// pickers_test.cpp — the kit picker and the article picker (group trees narrowing the grid, the
// source's view put back, search and title sort) and the article line dialog with its picker.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "grid_helpers.h"
#include "modal_helpers.h"
#include "support/catalog_fixture.h"
#include "ui/change_furn_dlg.h"
#include "ui/select_article_dlg.h"
#include "ui/select_complect_dlg.h"

using namespace qx;

namespace {

// Seed rows. The kits fall in groups 10, 11, 30 and 31, with two kits in 31. The articles fall in
// groups 201 to 300 and 1000. Two articles share group 208, and their names differ in the case of
// the first letter, which lets the tests check both the group filter and the case-blind search.
const char* const kCatalog = R"(
INSERT INTO FrnComp (ID, "Group", Name) VALUES
  ('W1', 10, 'Окно'), ('D1', 11, 'Дверь'), ('H1', 30, 'Ручка оконная'), ('H2', 31, 'Гарнитур'), ('H3', 31, 'Ручка-скоба');
INSERT INTO Catalog (ID, "Group", Name) VALUES
  ('A-201', 201, 'Замок ПО'), ('A-208', 208, 'шпингалет торцевой'), ('A-209', 209, 'Угловой переключатель'),
  ('A-299', 299, 'Запор прочий'), ('A-300', 300, 'Уплотнитель'), ('M-1', 1000, 'Саморез'), ('B-208', 208, 'Шпингалет накладной');
)";

class PickersTest : public ::testing::Test {
protected:
    // Each test builds its own fixture from kCatalog, so every model made from catalog.dm() sees
    // only the seed rows above.
    CatalogFixture catalog{QString::fromUtf8(kCatalog)};
};

TEST_F(PickersTest, TheKitPickerNarrowsByGroupAndPutsTheSourcesViewBack) {
    // The source gets its own view before the picker sees it. It is sorted by Name and filtered to
    // groups 10 and 11, which gives D1 then W1, because 'Дверь' sorts before 'Окно'.
    TCatalogGridModel kits(catalog.dm().T_FrnComp);
    kits.SetIndexFieldNames("Name");
    kits.ApplyFilter("Group=10 or Group=11", {});
    // The view saved here is the one that RestoreSource must bring back later in this test.
    const auto before = kits.SaveView();

    TSelectComplectDlg picker;
    EXPECT_EQ(picker.windowTitle(), "Список комплектов");
    TCatalogPickerDlg::Request request;
    request.Source = &kits;
    request.KeyField = "ID";
    request.Columns = {{"Name", 30, "Наименование"}};
    // Fill with the default request selects the root, and the root clears the source's filter.
    picker.Fill(request);  // the whole tree expanded, the root selected: no filter
    EXPECT_EQ(picker.Tree()->topLevelItem(0)->text(0), "Все комплекты");
    // The tree holds more nodes than the four kit groups of the seed, so nodes exist for groups
    // with no rows; group 40 is one of them, as a later test shows.
    EXPECT_EQ(picker.Tree()->topLevelItem(0)->childCount(), 16);
    EXPECT_TRUE(picker.Tree()->topLevelItem(0)->isExpanded());
    // With the root selected, all five kit rows show, not the two the source's own filter kept.
    EXPECT_EQ(kits.rowCount(), 5);

    // Selecting a tree node filters the source at once; no button press is needed.
    picker.Tree()->setCurrentItem(picker.FindNode("31"));
    EXPECT_EQ(picker.Tree()->currentItem()->text(0), "Ручка дверная");
    // The order of H2 and H3 comes from the Name sort set above, since 'Гарнитур' sorts before
    // 'Ручка-скоба'.
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"H2", "H3"})) << "only group 31, in the source's order";
    // Row 1 of the narrowed source is H3. Return in the grid accepts the dialog with that row's
    // key.
    picker.Grid()->setCurrentIndex(kits.index(1, kits.FieldIndex("Name")));
    QTest::keyClick(picker.Grid(), Qt::Key_Return);
    EXPECT_EQ(picker.result(), QDialog::Accepted);
    EXPECT_EQ(picker.ChosenKey(), "H3");
    // RestoreSource puts back the filter text, the filtered flag and the sort, so the two rows of
    // the source's own view come back.
    picker.RestoreSource();
    EXPECT_EQ(kits.Filter(), before.Filter);
    EXPECT_TRUE(kits.Filtered());
    EXPECT_EQ(kits.IndexFieldNames(), "Name");
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"D1", "W1"}));

    // Groups 0 and 0: the first root expanded, nothing selected, the source as it was; Cancel.
    request.GroupToExpand = 0;
    // Setting GroupToSelect to 0 selects no node, so the source keeps its view until a node is
    // picked.
    request.GroupToSelect = 0;
    // The handler runs inside Execute while the dialog is modal. It narrows the source to group 30
    // and then cancels with Escape.
    OnNextModal("qx::TSelectComplectDlg", [&](QWidget& w) {
        auto& dialog = static_cast<TSelectComplectDlg&>(w);
        EXPECT_EQ(dialog.Tree()->currentItem(), nullptr);
        EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"D1", "W1"}));
        dialog.Tree()->setCurrentItem(dialog.FindNode("30"));
        EXPECT_EQ(ModelColumn(kits, "ID"), QStringList{"H1"});
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // A cancelled Execute returns false and leaves no key chosen. It also restores the source,
    // since the rows are D1 and W1 again after the handler narrowed them to H1.
    EXPECT_FALSE(picker.Execute(request));
    EXPECT_TRUE(picker.ChosenKey().isEmpty());
    EXPECT_EQ(ModelColumn(kits, "ID"), (QStringList{"D1", "W1"}));
}

TEST_F(PickersTest, TheArticlePickerNarrowsByHundredOrGroupSearchesAndSortsByATitle) {
    TCatalogGridModel articles(catalog.dm().T_Catalog);
    TSelectArticleDlg picker;
    TCatalogPickerDlg::Request request;
    request.Source = &articles;
    request.KeyField = "ID";
    request.GroupToExpand = 0;
    request.GroupToSelect = 0;
    request.Columns = {{"ID", 20, "Артикул"}, {"Name", 60, "Наименование"}};
    picker.Fill(request);
    // An empty search text with the field ID leaves the filter label at 'Отключен' while no group
    // is chosen. The combo shows ID's column title, and the grid's sort indicator moves to the ID
    // column.
    picker.SetSearch(QString(), "ID");
    EXPECT_EQ(picker.FilterName()->text(), "Отключен");
    EXPECT_EQ(picker.SearchFieldCombo()->currentText(), "Артикул");
    EXPECT_EQ(picker.Grid()->horizontalHeader()->sortIndicatorSection(), articles.FieldIndex("ID"));

    struct Case {
        const char* Group;
        QStringList Expected;
    };
    // Node 200 stands for the whole hundred: groups 201, 208, 209 and 299 match, while 300 and
    // 1000 do not. Node 208 matches only its own group. The expected lists are in ascending ID.
    for (const Case& c : {Case{"200", {"A-201", "A-208", "A-209", "A-299", "B-208"}}, Case{"208", {"A-208", "B-208"}},
                          Case{"1000", {"M-1"}}}) {
        QTreeWidgetItem* node = picker.FindNode(c.Group);
        picker.Tree()->setCurrentItem(node);
        EXPECT_EQ(ModelColumn(articles, "ID"), c.Expected) << c.Group;
        // The filter label always names the tree node that is currently selected.
        EXPECT_EQ(picker.FilterName()->text(), node->text(0));
    }

    // A click on the name's title sorts by names and searches in them, letter case ignored.
    picker.Tree()->setCurrentItem(picker.FindNode("200"));
    QHeaderView* header = picker.Grid()->horizontalHeader();
    const int nameColumn = articles.FieldIndex("Name");
    // The click lands 5 pixels inside the left edge of the Name section, halfway down the header.
    // This hits that section's title, whatever the column widths are.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(nameColumn) + 5, header->height() / 2));
    // A title click both sorts the source by that field and switches the search field to it.
    EXPECT_EQ(articles.IndexFieldNames(), "Name");
    EXPECT_EQ(picker.SearchFieldCombo()->currentText(), "Наименование");
    // insert() changes the text as typing would. The upper-case search matches 'Шпингалет
    // накладной' (B-208), not 'шпингалет торцевой', so letter case is ignored and the text after
    // the space decides between them.
    picker.LookupEdit()->insert("ШПИНГАЛЕТ Н");  // typed
    EXPECT_EQ(articles.Text(picker.Grid()->currentIndex().row(), "ID"), "B-208");
    picker.LookupEdit()->clear();
    // The search moves the grid's current row to the match; it does not filter rows out.
    picker.LookupEdit()->insert("уг");
    EXPECT_EQ(articles.Text(picker.Grid()->currentIndex().row(), "ID"), "A-209");
    // The dialog must be shown for focus to move between its widgets.
    picker.show();
    picker.LookupEdit()->setFocus();
    QTest::keyClick(picker.LookupEdit(), Qt::Key_Down);
    EXPECT_EQ(picker.focusWidget(), picker.Grid()) << "the arrows lead from the search box to the grid";
    // accept() takes its key from the grid's current row, which the last search left on A-209.
    picker.accept();
    EXPECT_EQ(picker.ChosenKey(), "A-209");
    // The source had no filter and no sort, so restoring it clears both.
    picker.RestoreSource();
    EXPECT_FALSE(articles.Filtered());
    EXPECT_EQ(articles.IndexFieldNames(), "");
}

TEST_F(PickersTest, TheGroupTreesShowWholeGroupNames) {
    TSelectComplectDlg kitPicker;
    TSelectArticleDlg articlePicker;
    for (TCatalogPickerDlg* picker : std::initializer_list<TCatalogPickerDlg*>{&kitPicker, &articlePicker}) {
        SCOPED_TRACE(picker->windowTitle().toStdString());
        QTreeWidget& tree = *picker->Tree();
        tree.expandAll();
        picker->show();
        // The short wait lets the shown tree lay out its rows before their rectangles are
        // measured.
        QTest::qWait(20);
        int names = 0;
        // Each item is scrolled into view, and its text width plus a 4-pixel margin must fit
        // inside the viewport. This catches names cut off at the right edge.
        for (QTreeWidgetItemIterator it(&tree); *it; ++it, ++names) {
            tree.scrollToItem(*it);
            const QRect row = tree.visualItemRect(*it);
            EXPECT_LE(row.left() + tree.fontMetrics().horizontalAdvance((*it)->text(0)) + 4, tree.viewport()->width())
                << (*it)->text(0).toStdString();
        }
        // The node count proves the loop checked real content and did not pass on an empty tree.
        EXPECT_GT(names, 10);
        picker->hide();
    }
}

// Both pickers are opened as the hardware dialog opens them: an empty caption, nothing selected.
TEST_F(PickersTest, AGroupShowsWithItsFirstRowCurrentAndOkWithoutARowSaysSo) {
    TCatalogGridModel kits(catalog.dm().T_FrnComp);
    TCatalogGridModel articles(catalog.dm().T_Catalog);
    TSelectComplectDlg kitPicker;
    TSelectArticleDlg articlePicker;
    struct Case {
        TCatalogPickerDlg* Picker;
        TCatalogGridModel* Source;
        const char* Caption;
        const char* Group;
        const char* FirstKey;
        const char* EmptyGroup;
        const char* Warning;
    };
    // Groups 40 and 222 have no seed rows, so they give an empty grid. An empty caption in the
    // request keeps each picker's own title.
    for (const Case& c : {Case{&kitPicker, &kits, "Список комплектов", "31", "H2", "40", "Не выбран комплект!"},
                          Case{&articlePicker, &articles, "Список", "208", "A-208", "222", "Не выбран артикул!"}}) {
        TCatalogPickerDlg::Request request;
        request.Source = c.Source;
        request.KeyField = "ID";
        request.GroupToExpand = 0;
        request.GroupToSelect = 0;
        request.Columns = {{"ID", 20, "Артикул"}, {"Name", 60, "Наименование"}};
        TCatalogPickerDlg& picker = *c.Picker;
        picker.Fill(request);
        EXPECT_EQ(picker.windowTitle(), c.Caption);

        picker.Tree()->setCurrentItem(picker.FindNode(c.Group));
        // Choosing a group makes its first row current without any click in the grid, so accept()
        // has a key to return.
        ASSERT_TRUE(picker.Grid()->currentIndex().isValid()) << c.Caption;
        EXPECT_EQ(picker.Grid()->currentIndex().row(), 0);
        picker.accept();
        EXPECT_EQ(picker.result(), QDialog::Accepted);
        EXPECT_EQ(picker.ChosenKey(), c.FirstKey) << "the first row of the group shown, without a click in the grid";

        // The result is reset to Rejected so that an unchanged result after the next accept()
        // proves the dialog stayed open.
        picker.setResult(QDialog::Rejected);
        // The message log is cleared so that the only warning counted comes from the accept()
        // below.
        catalog.Messages.clear();
        picker.Tree()->setCurrentItem(picker.FindNode(c.EmptyGroup));
        EXPECT_EQ(c.Source->rowCount(), 0);
        picker.accept();
        EXPECT_EQ(picker.result(), QDialog::Rejected) << "the picker stays open";
        EXPECT_EQ(catalog.Messages.texts(MessageKind::Warning), QStringList{c.Warning});
        // The source is restored before the next case, which uses the other picker and the other
        // source.
        picker.RestoreSource();
    }
}

TEST_F(PickersTest, TheArticleLineDialogReadsItsFieldsAndTakesAnArticleFromThePicker) {
    TChangeFurnDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Изменить");
    // The TFurnLine fields, as read back below, are the article, side number, comment, length and
    // count.
    dialog.Fill(TFurnLine{"A-201", 3, "вручную", 1250.5f, 2});
    // The length is shown with a comma as the decimal separator.
    EXPECT_EQ(dialog.LenEdit()->text(), "1250,5");
    const TFurnLine read = dialog.Line();
    EXPECT_EQ(read.Article, "A-201");
    EXPECT_EQ(read.SideNo, 3);
    EXPECT_EQ(read.Comment, "вручную");
    EXPECT_FLOAT_EQ(read.Length, 1250.5f);
    EXPECT_EQ(read.Count, 2);

    // F4 in the article edit opens the article picker modally. The handler types a lower-case
    // 'm-', which the case-blind search matches to M-1, and Return accepts it.
    OnNextModal("qx::TSelectArticleDlg", [](QWidget& w) {
        auto& picker = static_cast<TSelectArticleDlg&>(w);
        EXPECT_EQ(picker.windowTitle(), "Список") << "an empty caption keeps the picker's own";
        QTest::keyClicks(picker.LookupEdit(), "m-");
        QTest::keyClick(picker.Grid(), Qt::Key_Return);
    });
    dialog.show();
    dialog.activateWindow();
    // The wait for an active window makes sure the F4 key reaches the focused article edit.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.ArticleEdit()->setFocus();
    QTest::keyClick(dialog.ArticleEdit(), Qt::Key_F4);
    // The key chosen in the picker is written into the article edit.
    EXPECT_EQ(dialog.ArticleEdit()->text(), "M-1");
}

}  // namespace
