// sheet_export_test.cpp — the spreadsheet commands of the windows: the order window's material list
// page and its export, the registry window's rows as shown or selected, the selection window's lines
// and the article reference's grid, each written as shown and read back by openpyxl and Python's csv.
#include "ui/sheet_export.h"

#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

#include "catalog/demo_catalog.h"
#include "common/datetime.h"
#include "desktop_fixture.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/order_json.h"
#include "documents/position_transfer.h"
#include "registry/order_registry.h"
#include "reports/material_sheet.h"
#include "support/catalog_fixture.h"
#include "support/spreadsheet_reader.h"
#include "support/test_text.h"
#include "ui/catalog_dlg.h"
#include "ui/order_form.h"
#include "ui/order_list_form.h"
#include "ui/order_selection_form.h"
#include "ui/widgets/catalog_grid.h"
#include "ui/widgets/file_choice.h"
#include "ui/widgets/registry_model.h"
#include "ui/widgets/sheet_view.h"

namespace qx {
namespace {

// The file chooser of a test: answers with the files given and keeps what it was asked.
struct ChosenFiles {
    // Each export command takes the next answer in turn. Here the first test's Excel command gets
    // the first entry and its CSV command the second.
    QStringList Answers;
    // Each choice the export made is kept here, so a test can check the filters and the suggested
    // path it offered.
    std::vector<TFileChoice> Asked;
    // Members are built in the order they are declared, so the lambda's captured Answers and Asked
    // already exist when the chooser is installed. They are also destroyed after it.
    ScopedFileChooser Chooser{[this](QWidget*, const TFileChoice& choice) {
        Asked.push_back(choice);
        // Once the answers run out, an empty string is returned. The commands treat it as a
        // cancelled choice, which the last trigger of the materials test relies on.
        return Answers.isEmpty() ? QString() : Answers.takeFirst();
    }};
};

// The cell texts of a built sheet row, in the same form as shownRow, so the view and the sheet can
// be compared list to list.
QStringList texts(const TSheetRow& row) {
    QStringList out;
    for (const TSheetCell& cell : row)
        out << cell.Text;
    return out;
}

// The texts of a view's row as it shows them.
QStringList shownRow(const QAbstractItemModel& model, int row) {
    QStringList out;
    for (int column = 0; column < model.columnCount(); ++column)
        out << model.index(row, column).data().toString();
    return out;
}

// The window's order is a snapshot copy of the first demo order spec. It is opened with an empty
// file name, and the recording handler answers and logs every question the commands ask.
TEST(OrderWindowMaterials, ThePageFollowsTheOrderAndItsExportsHoldTheRowsAsShown) {
    CatalogFixture catalog(DemoCatalogSql());
    RecordingMessageHandler messages;
    const ScopedMessageHandler handler(messages);
    TqxfOrder demo;
    BuildOrderFromSpec(demo, ParseOrderSpec(DemoOrderFiles().front().second));
    TMainForm frame;
    auto* window = new TOrderForm(frame);
    RestoreOrderSnapshot(window->Order(), OrderSnapshot(demo));
    window->OpenOrderFile(QString());
    frame.AddChild(window);

    // Ctrl+M's command shows the page; it lists the included positions' materials.
    QAction* page = window->Action("MaterialsItem");
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    page->trigger();
    EXPECT_EQ(window->Pages()->currentWidget(), window->Materials());
    EXPECT_TRUE(page->isChecked());
    const TSheet expected = OrderMaterialSheet(window->Order());
    ASSERT_GT(expected.Rows.size(), 10u);
    const QAbstractItemModel& shown = *window->Materials()->model();
    // Row 0 of the built sheet holds the titles, which the view shows as header data instead. So
    // the view has one row fewer than the sheet.
    ASSERT_EQ(shown.rowCount(), int(expected.Rows.size()) - 1);
    QStringList titles;
    for (int c = 0; c < shown.columnCount(); ++c)
        titles << shown.headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titles, (QStringList{S("Код"), S("Артикул"), S("Артикул производителя"), S("Наименование"), S("Ед. изм."),
                                   S("Кол-во"), S("Цена, RUB"), S("Сумма, RUB")}));
    EXPECT_EQ(shownRow(shown, 0), texts(expected.Rows[1]));
    // Only the horizontal flag is masked out of the alignment, so the price column only has to be
    // right-aligned, whatever its vertical alignment.
    EXPECT_EQ(shown.index(0, 6).data(Qt::TextAlignmentRole).toInt() & Qt::AlignRight, int(Qt::AlignRight));

    // A change of the order shows at once, and its undo too.
    window->ToggleAllChecks();
    EXPECT_EQ(shown.rowCount(), 0);
    window->UndoStack()->undo();
    EXPECT_EQ(shown.rowCount(), int(expected.Rows.size()) - 1);

    QTemporaryDir dir;
    ChosenFiles files;
    // The first answer has no extension. The written file is still "материалы.xlsx", so the export
    // appends the extension itself.
    files.Answers = {dir.filePath(S("материалы")), dir.filePath(S("материалы.csv"))};
    QList<QUrl> opened;
    const ScopedUrlOpener opener([&](const QUrl& url) { opened << url; });
    // The first "open file?" question, after the xlsx, is answered Yes and the second, after the
    // CSV, No. So only the xlsx URL reaches the opener.
    messages.ConfirmAnswers = {true, false};
    window->Action("SheetExcelItem")->trigger();
    ASSERT_EQ(files.Asked.size(), 1u);
    EXPECT_EQ(files.Asked[0].Filters, QStringList{S("Книга Excel (*.xlsx)")});
    // The suggested name joins "Материалы" with the order's number, DEMO-001.
    EXPECT_TRUE(files.Asked[0].Path.endsWith(S("Материалы DEMO-001.xlsx"))) << files.Asked[0].Path.toStdString();
    const QString xlsx = dir.filePath(S("материалы.xlsx"));  // the extension added
    EXPECT_EQ(messages.texts(MessageKind::Confirm),
              QStringList{S("Сохранено: ") + QDir::toNativeSeparators(xlsx) + S("\r\nОткрыть файл?")});
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(xlsx)});

    const QList<ReadSheet> book = ReadXlsxBack(xlsx);
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0].Name, S("Материалы"));
    // Frozen at A2 means the title row stays in view when the sheet is scrolled.
    EXPECT_EQ(book[0].Frozen, "A2");
    EXPECT_EQ(book[0].RowTexts(0), titles);
    ASSERT_EQ(book[0].Rows.size(), qsizetype(expected.Rows.size()));
    // Row 0 is the titles, already checked. From row 1 on, the code and name columns are compared
    // as text, and quantity, price and sum as numbers.
    for (int r = 1; r < book[0].Rows.size(); ++r) {
        const QList<ReadCell>& row = book[0].Rows[r];
        const TSheetRow& want = expected.Rows[size_t(r)];
        SCOPED_TRACE(want[0].Text.toStdString());
        EXPECT_EQ(row[0].Text, want[0].Text);
        EXPECT_EQ(row[3].Text, want[3].Text);  // the Cyrillic name
        for (int c : {5, 6, 7}) {
            EXPECT_EQ(row[c].Type, "n");
            EXPECT_DOUBLE_EQ(row[c].Number, want[size_t(c)].Number);
        }
        EXPECT_EQ(row[6].Format, "#,##0.00");
    }

    window->Action("SheetCsvItem")->trigger();
    const ReadCsv csv = ReadCsvBack(dir.filePath(S("материалы.csv")));
    EXPECT_TRUE(csv.Bom);
    ASSERT_EQ(csv.Rows.size(), qsizetype(expected.Rows.size()));
    EXPECT_EQ(csv.Rows[1].value(0), expected.Rows[1][0].Text);
    // In the CSV a number is written in its plain form, not as the view formats it.
    EXPECT_EQ(csv.Rows[1].value(7), expected.Rows[1][7].PlainNumber());
    EXPECT_EQ(opened.size(), 1) << "the second question was answered No";

    // A cancelled choice writes nothing and asks nothing.
    messages.clear();
    // Both answers were used, so the chooser returns an empty string. Neither a file nor a message
    // may follow.
    window->Action("SheetExcelItem")->trigger();
    EXPECT_TRUE(messages.Records.empty());
}

// The frame is started on the DUV configuration, and the registry window it opens at start is the
// one the tests use.
class WindowSheetTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("DUV");
        LoadConfig();
        StartFrame();
        Pump();  // the registry window opens at start
        registry_ = qobject_cast<TOrderListForm*>(frame_->FindChild(TChildKind::Registry));
        ASSERT_NE(registry_, nullptr);
        QDir().mkpath(Paths().OrdersDir);
        // Messages raised while the frame started are dropped, so each test sees only its own.
        messages_.clear();
        messages_.DefaultConfirm = false;  // never open the file written
    }

    QString orderFile(const QString& no) const { return QDir(Paths().OrdersDir).filePath(no + ".qfo370"); }

    // An order with positions "1", "2", … of the names given, registered.
    void registerOrder(const QString& no, const QString& customer, const QStringList& positions) {
        TqxfOrder order;
        order.No = no;
        order.Customer = customer;
        // The day grows with the registry's rows: the first order registered gets 1 May and the
        // second 2 May. That is why A2 shows "02.05.2024" below.
        order.RegDate = DateFromQt(QDate(2024, 5, 1 + registry_->Model().rowCount()));
        for (int i = 0; i < positions.size(); ++i) {
            std::unique_ptr<TqxfConstruction> position = order.NewPosition();
            position->PosNo = QString::number(i + 1);
            position->PosName = positions[i];
            // The quantity is the position's index plus one, so the second position has quantity
            // 2, as the selection test expects for "Арка".
            position->Quantity = i + 1;
            order.AddPosition(std::move(position));
        }
        ASSERT_TRUE(SaveOrderToFile(order, orderFile(no)));
        ASSERT_TRUE(RegisterOrder(registry_->Registry(), order, orderFile(no), no, false, true));
        // The refresh makes the row count, and so the next order's date, take this order into
        // account.
        registry_->RefreshView(true);
    }

    QTemporaryDir out_;
    TOrderListForm* registry_ = nullptr;
};

TEST_F(WindowSheetTest, TheRegistryWritesItsRowsInTheOrderShownOrOnlyTheSelectedOnes) {
    registerOrder("A1", S("Петров"), {});
    registerOrder("A2", S("Андреев"), {});
    registerOrder("A3", S("Яковлев"), {});
    // By customer name the rows become A2 (Андреев), A1 (Петров), A3 (Яковлев), though they were
    // registered A1, A2, A3.
    registry_->SetSortOrder(TRegSortOrder::ByCustName);
    ChosenFiles files;
    files.Answers = {out_.filePath("all.xlsx"), out_.filePath("two.csv")};
    QAction* excel = registry_->findChild<QAction*>("SheetExcelItem");
    ASSERT_NE(excel, nullptr);
    EXPECT_TRUE(registry_->MergedMenus().front()->actions().contains(excel));
    excel->trigger();
    const QList<ReadSheet> book = ReadXlsxBack(out_.filePath("all.xlsx"));
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0].Name, S("Реестр заказов"));
    EXPECT_TRUE(files.Asked.front().Path.endsWith(S("Реестр заказов.xlsx")));
    // A title row and the three orders.
    ASSERT_EQ(book[0].Rows.size(), 4);
    // The column of check boxes is left out; the date is a date, the cost a number.
    EXPECT_EQ(book[0].RowTexts(0),
              (QStringList{S("Номер заказа"), S("Дата"), S("Заказчик"), S("Объект"), S("Стоимость")}));
    // The orders have no positions, so the cost is 0. The xlsx cell reads back as "0" while the
    // CSV holds the formatted "0,00".
    EXPECT_EQ(book[0].RowTexts(1), (QStringList{"A2", "02.05.2024", S("Андреев"), "", "0"}));
    EXPECT_EQ(book[0].RowTexts(3).value(2), S("Яковлев"));
    EXPECT_EQ(book[0].Rows[1][1].Type, "d");
    EXPECT_EQ(book[0].Rows[1][4].Type, "n");
    EXPECT_EQ(book[0].Rows[1][4].Format, "#,##0.00");

    // Two rows selected: only they, in the order shown.
    registry_->Model().SetSelected(2, true);
    registry_->Model().SetSelected(0, true);
    registry_->findChild<QAction*>("SheetCsvItem")->trigger();
    const ReadCsv csv = ReadCsvBack(out_.filePath("two.csv"));
    ASSERT_EQ(csv.Rows.size(), 3);
    EXPECT_EQ(csv.Rows[1], (QStringList{"A2", "02.05.2024", S("Андреев"), "", "0,00"}));
    EXPECT_EQ(csv.Rows[2].value(0), "A3");
    EXPECT_EQ(registry_->Grid().contextMenuPolicy(), Qt::CustomContextMenu);
}

// B2 has one position and A1 two. Files are added B2 first, so the lines are B2/1, A1/1 and A1/2.
TEST_F(WindowSheetTest, TheSelectionWritesItsLinesWithTheirChecksAndNumbers) {
    registerOrder("B2", S("Петров"), {S("Окно")});
    registerOrder("A1", S("Иванов"), {S("Фрамуга"), S("Арка")});
    auto* form = new TOrderSelectionForm(*frame_, nullptr);
    frame_->AddChild(form);
    form->Selection().No = S("В-3");
    form->AddOrderFileList({orderFile("B2"), orderFile("A1")});
    // The second line, A1's position 1, is unchecked, so its "В расчете" cell is written empty
    // while checked lines get "да".
    form->Lines().topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    ChosenFiles files;
    files.Answers = {out_.filePath("lines.xlsx")};
    form->findChild<QAction*>("SheetExcelItem")->trigger();
    // The suggested name carries the selection's number.
    EXPECT_TRUE(files.Asked.front().Path.endsWith(S("Выборка В-3.xlsx"))) << files.Asked.front().Path.toStdString();
    const QList<ReadSheet> book = ReadXlsxBack(out_.filePath("lines.xlsx"));
    ASSERT_EQ(book.size(), 1);
    const ReadSheet& lines = book[0];
    EXPECT_EQ(lines.Name, S("Выборка"));
    EXPECT_EQ(lines.RowTexts(0), (QStringList{S("В расчете"), S("Заказ"), S("Позиция"), S("Ширина"), S("Высота"),
                                              S("Кол-во"), S("Наименование"), S("Файл")}));
    // A title row and the three lines.
    ASSERT_EQ(lines.Rows.size(), 4);
    EXPECT_EQ(lines.RowTexts(1).mid(0, 3), (QStringList{S("да"), "B2", "1"}));
    EXPECT_EQ(lines.RowTexts(2).mid(0, 3), (QStringList{"", "A1", "1"}));
    EXPECT_EQ(lines.RowTexts(3).value(6), S("Арка"));
    EXPECT_EQ(lines.Rows[3][5].Type, "n");  // the quantity
    EXPECT_EQ(lines.Rows[3][5].Number, 2);
    EXPECT_EQ(lines.Rows[3][2].Type, "s");  // the position number stays a text
    // The file column holds the same text the line shows.
    EXPECT_EQ(lines.RowTexts(1).value(7), form->Lines().topLevelItem(0)->text(7));
}

TEST(ArticleReferenceSheet, WritesTheArticlesTheGridShowsInItsColumns) {
    CatalogFixture catalog(DemoCatalogSql());
    RecordingMessageHandler messages;
    messages.DefaultConfirm = false;
    const ScopedMessageHandler handler(messages);
    TCatalogDlg dialog(DM().T_Catalog, DM().T_Currency, DM().T_PriceGrp);
    // The search leaves only articles whose names match. The loop below checks the name column for
    // "етл" without case, which covers both "Петля" and "петля".
    dialog.Search(S("петля"));
    const int rows = dialog.Model()->rowCount();
    ASSERT_GT(rows, 1);
    QTemporaryDir dir;
    ChosenFiles files;
    files.Answers = {dir.filePath("hinges.xlsx")};
    QMenu* menu = dialog.ExportBut()->menu();
    ASSERT_NE(menu, nullptr);
    // The export button's menu holds two commands. The first writes the xlsx that is answered
    // here.
    ASSERT_EQ(menu->actions().size(), 2);
    menu->actions().front()->trigger();
    const QList<ReadSheet> book = ReadXlsxBack(dir.filePath("hinges.xlsx"));
    ASSERT_EQ(book.size(), 1);
    EXPECT_EQ(book[0].Name, S("Артикулы"));
    EXPECT_EQ(book[0].RowTexts(0),
              (QStringList{S("Артикул"), S("Артикул производителя #1"), S("Артикул производителя #2"),
                           S("Артикул производителя #3"), S("Цена"), S("Цена"), S("Ценовая группа"), S("Наименование"),
                           S("Ед.изм."), S("Фиктивный")}));
    ASSERT_EQ(book[0].Rows.size(), rows + 1);
    const TCatalogGridModel& model = *dialog.Model();
    for (int r = 0; r < rows; ++r) {
        const QList<ReadCell>& row = book[0].Rows[r + 1];
        EXPECT_EQ(row[0].Text, model.Text(r, "Article"));
        EXPECT_TRUE(row[7].Text.contains(S("етл"), Qt::CaseInsensitive)) << row[7].Text.toStdString();
        EXPECT_EQ(row[4].Type, "n") << "the price";
        // The grid's price text uses a comma decimal and space-separated thousands. For example "1
        // 234,50" becomes "1234.50" and then 1234.5 before it is compared with the number cell.
        EXPECT_DOUBLE_EQ(row[4].Number, model.Text(r, "Price").replace(',', '.').remove(' ').toDouble());
    }
    EXPECT_EQ(dialog.Grid()->contextMenuPolicy(), Qt::CustomContextMenu);
}

}  // namespace
}  // namespace qx
