// order_list_form_test.cpp — the registry window on a real registry: import, delete and archive
// with the files moved, Ctrl+Delete, find, sorts, the selection, opening an order, the note posted
// through the navigator, and registrations of other windows leaving its view as it was.
#include "ui/order_list_form.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "common/datetime.h"
#include "desktop_fixture.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "shell/setup.h"
#include "support/test_database.h"
#include "ui/frame_commands.h"
#include "ui/widgets/db_navigator.h"
#include "ui/widgets/registry_model.h"

namespace qx {
namespace {

// The three heading fields a test gives an order; writeOrder copies them into a TqxfOrder and adds
// the same fixed registration date to each, so orders differ only in these fields.
struct OrderHead {
    QString No;
    QString Customer;
    QString Object;
};

// Fixture for the registry window: it starts the frame on the DUV configuration, takes the
// registry child that opens at start, and gives the windows a fixed size so that grid cells have
// on-screen rectangles for the mouse clicks.
class OrderListFormTest : public DesktopTest {
protected:
    // The configuration is added and loaded before StartFrame, and the registry child is looked up
    // only after Pump, because the window opens during start-up and not inside StartFrame.
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("DUV");
        LoadConfig();
        StartFrame();
        frame_->resize(1000, 700);
        Pump();  // the registry window opens at start (AutoOpenReg)
        // qobject_cast yields null when the registry child is missing or of another class, and the
        // ASSERT then stops the test before any use of form_.
        form_ = qobject_cast<TOrderListForm*>(frame_->FindChild(TChildKind::Registry));
        ASSERT_NE(form_, nullptr);
        // A 900×500 sub-window keeps the few test rows and the header sections inside the viewport
        // that click() and the header clicks aim at.
        form_->SubWindow()->resize(900, 500);
        // writeOrder saves into OrdersDir, so the folder must exist before the first save.
        QDir().mkpath(Paths().OrdersDir);
        // Messages raised while the frame started are dropped, so each test sees only the messages
        // its own steps caused.
        messages_.clear();
    }

    // Only joins the name to the orders folder; the file need not exist.
    QString orderFile(const QString& name) const { return QDir(Paths().OrdersDir).filePath(name); }

    // With no name given, the file is named after the number, e.g. {"A2",…} gives "A2.qfo370" in
    // OrdersDir. EXPECT is used rather than ASSERT because gtest allows ASSERT only in functions
    // returning void; the path is returned even if the save failed.
    QString writeOrder(const OrderHead& head, const QString& name = QString()) {
        TqxfOrder order;
        order.No = head.No;
        order.Customer = head.Customer;
        order.ObjectName = head.Object;
        order.RegDate = DateFromQt(QDate(2024, 5, 1));
        const QString file = orderFile(name.isEmpty() ? head.No + ".qfo370" : name);
        EXPECT_TRUE(SaveOrderToFile(order, file));
        return file;
    }

    // Registers orders as saved order windows do, through a registry connection of their own.
    void registerOrders(const std::vector<OrderHead>& heads) {
        // A second registry connection on the same folder and URL, apart from the form's own, so
        // the form sees these rows only once it reads the table again.
        TqxfOrderRegistry other(Paths().RegistryDir, Paths().RegistryURL);
        for (const OrderHead& head : heads) {
            const QString file = writeOrder(head);
            TqxfOrder order;
            // LoadOrderFromFile reports through this flag; the tests ignore it.
            bool converted = false;
            ASSERT_TRUE(LoadOrderFromFile(order, file, converted));
            // Each order is registered under its own number, so registering a number that is
            // already present updates that row rather than adding one; the registration-elsewhere
            // test relies on this.
            ASSERT_TRUE(RegisterOrder(other, order, file, head.No, false, true));
        }
    }

    // Numbers in model row order. After a sort this is the order the grid shows, so the sort
    // expectations compare against this list.
    QStringList gridNumbers() const {
        QStringList numbers;
        for (int row = 0; row < form_->Model().rowCount(); ++row)
            numbers << form_->Model().RowAt(row)->No;
        return numbers;
    }

    // Gives -1 when the number is not in the grid (QStringList::indexOf).
    int rowOf(const QString& no) const { return gridNumbers().indexOf(no); }

    // scrollTo runs first so that visualRect gives a point inside the viewport; the click lands on
    // the cell centre with the given modifiers.
    void click(int row, int column, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTableView& grid = form_->Grid();
        const QModelIndex index = form_->Model().index(row, column);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, mods, grid.visualRect(index).center());
    }

    // Points at the registry child found in SetUp; the fixture never deletes it.
    TOrderListForm* form_ = nullptr;
};

// Import through the toolbar action: the dialog runner returns the two files without showing the
// dialog, and the test checks the rows, the count in the status bar and which commands get
// enabled.
TEST_F(OrderListFormTest, ImportedFilesShowAsRowsWithTheCountInTheStatusBar) {
    const QStringList files{writeOrder({"A1", "Петров", "Дача"}), writeOrder({"A2", "Иванов", "Склад"})};
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 0");
    EXPECT_FALSE(frame_->Action("RegDeleteBtn")->isEnabled());
    QString title;
    // The runner stands in for running the dialog: it receives the configured dialog, so its
    // caption can be checked, and returns the chosen files.
    frame_->SetFileDialogRunner([&](QFileDialog& dialog) {
        title = dialog.windowTitle();
        return files;
    });
    frame_->Action("RegImportBtn")->trigger();
    EXPECT_EQ(title, "Открыть заказ...");
    EXPECT_EQ(gridNumbers(), (QStringList{"A1", "A2"}));
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 2");
    EXPECT_TRUE(frame_->Action("RegDeleteBtn")->isEnabled());
    EXPECT_TRUE(frame_->Action("RegArchiveBtn")->isEnabled());
    EXPECT_FALSE(frame_->Action("SaveItem")->isEnabled());
    EXPECT_FALSE(frame_->RegistryToolBar()->isHidden());

    // The same file again: refused, nothing added.
    frame_->SetFileDialogRunner([&](QFileDialog&) { return QStringList{files[0]}; });
    // Called directly rather than through the action; the duplicate is refused with a message
    // naming A1, and the row count stays at 2.
    form_->ImportOrders();
    EXPECT_TRUE(messages_.lastText().startsWith("Загружаемый заказ № A1 уже существует"))
        << messages_.lastText().toStdString();
    EXPECT_EQ(form_->Model().rowCount(), 2);
}

// After a modal open dialog closes, focus must return to the grid, so both arrow keys and Ctrl+F
// reach it.
TEST_F(OrderListFormTest, AfterRegistrationTheKeyboardWorksInTheGridAgain) {
    registerOrders({{"A1", "a", "x"}, {"A2", "b", "y"}});
    form_->RefreshView(true);
    const QString file = writeOrder({"A3", "c", "z"});
    // The open dialog is shown modally as the user meets it, then closed with the file chosen.
    frame_->SetFileDialogRunner([&](QFileDialog& dialog) {
        // The reject after 30 ms makes exec() return on its own; the runner returns the file
        // whatever the dialog's result.
        QTimer::singleShot(30, &dialog, &QDialog::reject);
        dialog.exec();
        return QStringList{file};
    });
    QStringList asked;
    // Records each search caption and answers Cancel, so Ctrl+F shows no box and leaves the
    // current row in place.
    form_->SetAskText([&](const QString& caption, const QString&) -> std::optional<QString> {
        asked << caption;
        return std::nullopt;
    });
    // The frame must be the active window, otherwise focusWidget and the key clicks would not
    // reach the grid.
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    form_->SetCurrentIndex(0);
    form_->Grid().setFocus();
    frame_->Action("RegImportBtn")->trigger();
    Pump();
    ASSERT_EQ(form_->Model().rowCount(), 3);
    EXPECT_EQ(QApplication::activeWindow(), frame_.get());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, &form_->Grid()) << (focused ? focused->objectName().toStdString() : "no focus");
    // The key is chosen so that a neighbour always exists among the 3 rows: from row 2 Up gives 1,
    // from row 0 Down gives 1.
    const int row = form_->CurrentIndex();
    const bool up = row > 0;
    QTest::keyClick(focused, up ? Qt::Key_Up : Qt::Key_Down);
    EXPECT_EQ(form_->CurrentIndex(), up ? row - 1 : row + 1);
    QTest::keyClick(focused, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(asked, QStringList{"Поиск"});
}

// The count belongs to the registry window: it goes when another child becomes active, comes back
// on reactivation, and is empty once every child has closed.
TEST_F(OrderListFormTest, TheOrderCountShowsOnlyWhileTheRegistryIsActive) {
    registerOrders({{"A1", "a", "x"}});
    form_->RefreshView(true);
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 1");
    frame_->AddChild(new TestChild(*frame_, TChildKind::Order, "Заказ"));
    Pump();
    EXPECT_EQ(frame_->StatusText(0), "");
    frame_->ActivateChild(form_);
    Pump();
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 1");
    frame_->CloseAllCommand();
    Pump();
    ASSERT_TRUE(frame_->Children().isEmpty());
    EXPECT_EQ(frame_->StatusText(0), "") << "nothing stale after every window has closed";
}

// Deletes two checked rows, then archives the current row. The files move out of the orders folder
// with the extension ".qfo", and a name already taken gets a "~1" suffix.
TEST_F(OrderListFormTest, SelectedRowsAreDeletedOrArchivedWithTheirFilesMovedUnderFreeNames) {
    registerOrders({{"A1", "a", "x"}, {"A2", "b", "y"}, {"A3", "c", "z"}, {"A4", "d", "w"}});
    form_->RefreshView(true);
    ASSERT_EQ(gridNumbers(), (QStringList{"A1", "A2", "A3", "A4"}));
    // A recycled file of an earlier order holds the name of A3 already.
    QDir().mkpath(Paths().RecycledDir);
    // An empty A3.qfo in RecycledDir makes A3's moved file take the name A3~1.qfo.
    QFile taken(QDir(Paths().RecycledDir).filePath("A3.qfo"));
    ASSERT_TRUE(taken.open(QIODevice::WriteOnly));
    taken.close();

    // One row is checked through its check box, the other by a Ctrl+click on the number cell; both
    // count as selected, and the Ctrl+click also sets the check state in column 0.
    click(rowOf("A3"), TRegistryModel::ColSelected);                 // the check box
    click(rowOf("A2"), TRegistryModel::ColNo, Qt::ControlModifier);  // ctrl and a click
    EXPECT_EQ(form_->SelectedRowCount(), 2);
    EXPECT_EQ(form_->Model().data(form_->Model().index(rowOf("A2"), 0), Qt::CheckStateRole), Qt::Checked);

    // Only the first question is answered No. The second trigger deletes, so a question with no
    // queued answer left is not taken as a refusal.
    messages_.ConfirmAnswers = {false};
    frame_->Action("RegDeleteBtn")->trigger();
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), QStringList{"Удалить заказ?"});
    EXPECT_EQ(form_->Model().rowCount(), 4) << "Cancel deletes nothing";

    frame_->Action("RegDeleteBtn")->trigger();
    EXPECT_EQ(gridNumbers(), (QStringList{"A1", "A4"}));
    EXPECT_EQ(form_->SelectedRowCount(), 0);
    EXPECT_TRUE(QFile::exists(QDir(Paths().RecycledDir).filePath("A2.qfo")));
    EXPECT_TRUE(QFile::exists(QDir(Paths().RecycledDir).filePath("A3~1.qfo")));
    EXPECT_FALSE(QFile::exists(orderFile("A2.qfo370")));
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 2");

    // Without a selection the current row goes.
    form_->SetCurrentIndex(rowOf("A4"));
    messages_.clear();
    frame_->Action("RegArchiveBtn")->trigger();
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), QStringList{"Поместить заказ в архив и удалить его из реестра?"});
    EXPECT_EQ(gridNumbers(), QStringList{"A1"});
    EXPECT_TRUE(QFile::exists(QDir(Paths().ArchiveDir).filePath("A4.qfo")));
    EXPECT_TRUE(QFile::exists(orderFile("A1.qfo370")));
}

// An order whose file another lock holds for editing is left out: the user is asked whether to go
// on with the others, and when only held orders remain a warning refuses the command.
TEST_F(OrderListFormTest, AnOrderFileHeldOpenIsNeitherDeletedNorArchivedFromUnderItsHolder) {
    registerOrders({{"A1", "a", "x"}, {"A2", "b", "y"}});
    form_->RefreshView(true);
    // The lock is opened with Edit access on A1's file, as an open order window would hold it.
    TqxfDocumentLock held(orderFile("A1.qfo370"), TDocumentKind::Order);
    ASSERT_EQ(held.Open(), TDocumentAccess::Edit);
    form_->Model().SelectAll();

    // Cancel to going on with the others: nothing happens.
    messages_.ConfirmAnswers = {false};
    // Both rows are selected; the question lists the held A1, and the queued No cancels the whole
    // archive, so both rows stay.
    form_->ArchiveRegOrders(false);
    ASSERT_EQ(messages_.texts(MessageKind::Confirm).size(), 1);
    EXPECT_TRUE(
        messages_.texts(MessageKind::Confirm)[0].startsWith("Заказы открыты и не будут перенесены в архив:\r\n№ A1: "));
    EXPECT_EQ(form_->Model().rowCount(), 2);

    // No answer is queued this time, so the archive goes on without A1: only A2 moves to
    // ArchiveDir, and A1's file is untouched.
    form_->ArchiveRegOrders(false);
    EXPECT_EQ(gridNumbers(), QStringList{"A1"});
    EXPECT_TRUE(QFile::exists(orderFile("A1.qfo370")));
    EXPECT_TRUE(QFile::exists(QDir(Paths().ArchiveDir).filePath("A2.qfo")));

    // Only held files left: refused with the reason.
    messages_.clear();
    // Only held A1 is selected now, so there is no question, just a warning asking the user to
    // close the orders and repeat the command.
    form_->DeleteRegOrders(false);
    EXPECT_TRUE(messages_.texts(MessageKind::Warning).value(0).endsWith("Закройте их и повторите команду."));
    EXPECT_EQ(gridNumbers(), QStringList{"A1"});
    // Once the lock is released, the same delete goes through and the grid is empty.
    held.Release();
    form_->DeleteRegOrders(false);
    EXPECT_EQ(form_->Model().rowCount(), 0);
}

// Ctrl+Delete on the focused grid skips the confirmation and moves the current row's file to
// RecycledDir, just as the button does.
TEST_F(OrderListFormTest, CtrlDeleteInTheGridDeletesWithoutAQuestion) {
    registerOrders({{"A1", "a", "x"}, {"A2", "b", "y"}});
    form_->RefreshView(true);
    form_->SetCurrentIndex(1);
    form_->Grid().setFocus();
    QTest::keyClick(&form_->Grid(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(gridNumbers(), QStringList{"A1"});
    EXPECT_TRUE(messages_.texts(MessageKind::Confirm).isEmpty());
    EXPECT_TRUE(QFile::exists(QDir(Paths().RecycledDir).filePath("A2.qfo")));
}

// Find takes the column of the grid's current cell, asks with that column's title and moves to the
// first row whose value starts with the answer, ignoring letter case.
TEST_F(OrderListFormTest, FindSearchesTheFocusedColumnByPrefixIgnoringLetterCase) {
    registerOrders({{"A1", "Сидоров", "Баня"}, {"A2", "Петров", "Дача"}, {"B3", "петрова", "Склад"}});
    form_->RefreshView(true);
    QStringList prompts;
    QString answer;
    form_->SetAskText([&](const QString& caption, const QString& prompt) -> std::optional<QString> {
        prompts << caption + "/" + prompt;
        return answer;
    });
    // Row 0 is made current in the chosen column before each search; the lambda returns the number
    // of the row that search leaves current.
    const auto findIn = [&](int column, const QString& text) {
        answer = text;
        form_->Grid().setCurrentIndex(form_->Model().index(0, column));
        form_->FindRegOrder();
        return form_->CurrentRow()->No;
    };
    // "пЕТРОВ" is a prefix of both Петров and петрова, and A2 is found as it comes first; the
    // longer "ПЕТРОВА" matches only B3.
    EXPECT_EQ(findIn(TRegistryModel::ColCustomer, "пЕТРОВ"), "A2");
    EXPECT_EQ(findIn(TRegistryModel::ColCustomer, "ПЕТРОВА"), "B3");
    EXPECT_EQ(findIn(TRegistryModel::ColObject, "скл"), "B3");
    // The cost column is searched by order number, as its prompt "Номер заказа" shows, so "b"
    // finds B3.
    EXPECT_EQ(findIn(TRegistryModel::ColCost, "b"), "B3");
    EXPECT_EQ(findIn(TRegistryModel::ColCustomer, "Яковлев"), "A1") << "no match leaves the current row";
    EXPECT_EQ(prompts, (QStringList{"Поиск/Заказчик", "Поиск/Заказчик", "Поиск/Объект", "Поиск/Номер заказа",
                                    "Поиск/Заказчик"}));
    // Ctrl+F asks too; Cancel changes nothing.
    form_->SetAskText([](const QString&, const QString&) { return std::optional<QString>(); });
    // Row 1 is current before a cancelled Ctrl+F; it must still be A2 afterwards.
    form_->SetCurrentIndex(1);
    frame_->findChild<QAction*>("FindRegItem")->trigger();
    EXPECT_EQ(form_->CurrentRow()->No, "A2");
}

// Header clicks sort, keep the same order current and check the matching sort menu item. The check
// column's title selects all rows and then none, and a Shift+click extends the selection from the
// current row.
TEST_F(OrderListFormTest, TitlesSortKeepingTheCurrentRowAndTheCheckColumnSelectsAllOrNone) {
    registerOrders({{"A1", "Сидоров", "Баня"}, {"A2", "Алексеев", "Дача"}, {"A3", "борисов", "Арка"}});
    form_->RefreshView(true);
    form_->SetCurrentIndex(rowOf("A3"));
    QHeaderView* header = form_->Grid().horizontalHeader();
    // By customer, ignoring case: Алексеев, борисов, Сидоров gives A2, A3, A1, and A3 stays
    // current although it moved.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(TRegistryModel::ColCustomer) + 5, 5));
    EXPECT_EQ(gridNumbers(), (QStringList{"A2", "A3", "A1"}));
    EXPECT_EQ(form_->CurrentRow()->No, "A3");
    EXPECT_TRUE(frame_->findChild<QAction*>("SortByCustItem")->isChecked());
    frame_->findChild<QAction*>("SortByObjItem")->trigger();
    // By object: Арка, Баня, Дача gives A3, A1, A2.
    EXPECT_EQ(gridNumbers(), (QStringList{"A3", "A1", "A2"}));
    // The cost title sorts by number and checks SortByNoItem, giving A1, A2, A3.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(TRegistryModel::ColCost) + 5, 5));
    EXPECT_EQ(gridNumbers(), (QStringList{"A1", "A2", "A3"}));
    EXPECT_TRUE(frame_->findChild<QAction*>("SortByNoItem")->isChecked());

    const QPoint checkTitle(header->sectionViewportPosition(TRegistryModel::ColSelected) + 5, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, checkTitle);
    EXPECT_EQ(form_->SelectedRowCount(), 3);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, checkTitle);
    EXPECT_EQ(form_->SelectedRowCount(), 0);
    // Shift and a click selects from the row where the selection started.
    form_->SetCurrentIndex(0);
    // Row 0 is current, so a Shift+click on row 2 selects rows 0 to 2, three rows.
    click(2, TRegistryModel::ColNo, Qt::ShiftModifier);
    EXPECT_EQ(form_->SelectedRowCount(), 3);
    // A new selection asks whether to take the selected orders.
    EXPECT_EQ(frame_->ActiveChild()->SelectedRowCount(), 3);
}

// Rows registered through another connection show up only when the window reads the table again,
// and that read keeps the current order, the sort and the checked orders.
TEST_F(OrderListFormTest, ARegistrationElsewhereLeavesTheCurrentRowSortAndSelectionAsTheyWere) {
    registerOrders({{"A1", "Сидоров", "Баня"}, {"A2", "Петров", "Дача"}, {"A3", "Яковлев", "Арка"}});
    form_->RefreshView(true);
    form_->SetSortOrder(TRegSortOrder::ByCustName);
    form_->SetCurrentIndex(rowOf("A1"));
    form_->Model().SetSelected(rowOf("A3"), true);
    // By customer: Петров A2, Сидоров A1, Яковлев A3.
    ASSERT_EQ(gridNumbers(), (QStringList{"A2", "A1", "A3"}));

    // An order window registers a new order and renames the customer of another.
    registerOrders({{"A0", "Андреев", "Дом"}, {"A3", "Абрамов", "Арка"}});
    EXPECT_EQ(form_->CurrentRow()->No, "A1") << "nothing moves before the window reads the table again";
    EXPECT_EQ(gridNumbers(), (QStringList{"A2", "A1", "A3"}));

    form_->RefreshView();  // what the active window does on its own every few seconds
    // By customer again: Абрамов A3, Андреев A0, Петров A2, Сидоров A1. A1 stays current, and A3
    // stays selected although its row moved, so the selection follows the order number.
    EXPECT_EQ(gridNumbers(), (QStringList{"A3", "A0", "A2", "A1"}));
    EXPECT_EQ(form_->CurrentRow()->No, "A1");
    EXPECT_EQ(form_->Model().SortOrder(), TRegSortOrder::ByCustName);
    ASSERT_EQ(form_->SelectedRows().size(), 1u);
    EXPECT_EQ(form_->SelectedRows()[0].No, "A3");
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 4");
}

TEST_F(OrderListFormTest, EnterOpensTheCurrentOrderInAnOrderWindowAndAMissingFileIsReported) {
    QStringList opened;
    // Replaces how order windows are created: the second function records the file it is asked to
    // open and returns a test child, so no real order window is built.
    ScopedChildWindow orders(TChildKind::Order, {[](TMainForm&, TMdiChildForm*) { return nullptr; },
                                                 [&](TMainForm& frame, const QString& file) -> TMdiChildForm* {
                                                     opened << file;
                                                     return new TestChild(frame, TChildKind::Order, "Заказ");
                                                 }});
    registerOrders({{"A1", "a", "x"}, {"A2", "b", "y"}});
    form_->RefreshView(true);
    form_->UpdateRegCommands();
    EXPECT_TRUE(frame_->Action("RegOpenBtn")->isEnabled());
    form_->SetCurrentIndex(1);
    // Return only posts the opening, so nothing has opened until Pump runs the posted event.
    QTest::keyClick(&form_->Grid(), Qt::Key_Return);
    EXPECT_TRUE(opened.isEmpty()) << "opening is posted";
    Pump();
    EXPECT_EQ(opened, QStringList{orderFile("A2.qfo370")});
    EXPECT_EQ(frame_->ActiveChild()->Kind(), TChildKind::Order);

    // With A1's file removed, opening reports the missing file with native separators and creates
    // no window, so the recorded list stays at one.
    QFile::remove(orderFile("A1.qfo370"));
    frame_->ActivateChild(form_);
    form_->SetCurrentIndex(0);
    frame_->Action("RegOpenBtn")->trigger();
    Pump();
    EXPECT_EQ(opened.size(), 1);
    EXPECT_EQ(messages_.lastText(), QString("Невозможно найти файл заказа № A1!\r\nФайл: %1.")
                                        .arg(QDir::toNativeSeparators(orderFile("A1.qfo370"))));
}

// Row moves, Post and Cancel all go through the frame's navigator: Prior and Next follow the ends
// of the grid, Post writes the note to the shared registry, and Cancel brings back the posted
// text.
TEST_F(OrderListFormTest, TheNoteIsPostedThroughTheNavigatorAndCancelRestoresIt) {
    registerOrders({{"A1", "a", "x"}, {"A2", "b", "y"}});
    form_->RefreshView(true);
    form_->UpdateRegCommands();
    TDBNavigator* navigator = frame_->Navigator();
    form_->SetCurrentIndex(0);
    // On row 0 Prior is off; after Next reaches the last row, Next is off as well.
    EXPECT_FALSE(navigator->Action(TNavigateBtn::nbPrior)->isEnabled());
    navigator->Action(TNavigateBtn::nbNext)->trigger();
    EXPECT_EQ(form_->CurrentRow()->No, "A2");
    EXPECT_FALSE(navigator->Action(TNavigateBtn::nbNext)->isEnabled());

    auto* memo = form_->findChild<QPlainTextEdit*>("NoteMemo");
    memo->setPlainText("позвонить в пятницу");
    // Editing the memo enables Post; the note is then read back through a separate connection to
    // show it reached the registry.
    EXPECT_TRUE(navigator->Action(TNavigateBtn::nbPost)->isEnabled());
    navigator->Action(TNavigateBtn::nbPost)->trigger();
    TqxfOrderRegistry other(Paths().RegistryDir, Paths().RegistryURL);
    EXPECT_EQ(other.Find("A2")->Note, "позвонить в пятницу");

    memo->setPlainText("не то");
    // Cancel puts the memo back to the posted text and writes nothing, so the registry keeps the
    // first note.
    navigator->Action(TNavigateBtn::nbCancel)->trigger();
    EXPECT_EQ(memo->toPlainText(), "позвонить в пятницу");
    EXPECT_EQ(other.Find("A2")->Note, "позвонить в пятницу");
}

// A note written while another workstation registered the order under a new file name: the note
// goes into the row, the new file name stays.
TEST_F(OrderListFormTest, ANoteEditWritesTheNoteAndKeepsWhatOthersWroteIntoTheRow) {
    registerOrders({{"A1", "a", "x"}});
    form_->RefreshView(true);
    form_->SetCurrentIndex(0);
    auto* memo = form_->findChild<QPlainTextEdit*>("NoteMemo");
    memo->setPlainText("доставка в среду");
    // The memo edit has put the window into editing before the other connection changes the row.
    ASSERT_TRUE(form_->IsEditing());

    TqxfOrderRegistry other(Paths().RegistryDir, Paths().RegistryURL);
    const QString moved = writeOrder({"A1", "a", "x"}, "A1-moved.qfo370");
    TqxfOrder order;
    bool converted = false;
    ASSERT_TRUE(LoadOrderFromFile(order, moved, converted));
    QFile::remove(orderFile("A1.qfo370"));
    // A1 is registered again under the new file, and the old file is removed.
    ASSERT_TRUE(RegisterOrder(other, order, moved, "A1", false, true));

    frame_->Navigator()->Action(TNavigateBtn::nbPost)->trigger();
    const std::optional<TRegRow> row = other.Find("A1");
    ASSERT_TRUE(row);
    EXPECT_EQ(row->Note, "доставка в среду");
    // Expected exactly as the other registration stored it, so the post changed only the note
    // field.
    EXPECT_EQ(row->OrderFile, "%A1-moved.qfo370");
}

// The registry on a server that makes the window's question wait (a lock another session holds on
// the table): the window goes on at once, says in its status bar that the server does not answer,
// and takes the note back once the server answers again.
class ServerRegistryWindowTest : public DesktopTest {
protected:
    // Skipped when no server URL is configured. The test database is created before the
    // configuration that names its URL is written, since LoadConfig reads it.
    void SetUp() override {
        DesktopTest::SetUp();
        if (TestDatabase::ServerURL().isEmpty()) GTEST_SKIP() << TestDatabase::SkipReason();
        database_ = std::make_unique<TestDatabase>();
        AddConfig("SRV");
        WriteDBConfig({"SRV", dir("Catalog/SRV"), dir("Server/SRV"), dir("Reports/SRV"), dir("Temp"), database_->URL()},
                      true);
        LoadConfig();
        StartFrame();
        Pump();
        form_ = qobject_cast<TOrderListForm*>(frame_->FindChild(TChildKind::Registry));
        ASSERT_NE(form_, nullptr);
    }
    // The frame closes first, so the window's registry is gone before the test database is
    // dropped.
    void TearDown() override {
        CloseFrame();
        database_.reset();
        DesktopTest::TearDown();
    }
    // Runs the event loop for a while; the longest time one round of it took.
    qint64 runEvents(int ms) {
        QElapsedTimer clock, round;
        clock.start();
        qint64 longest = 0;
        while (clock.elapsed() < ms) {
            round.start();
            QApplication::processEvents(QEventLoop::AllEvents, 50);
            longest = std::max(longest, round.elapsed());
            QThread::msleep(20);
        }
        return longest;
    }

    std::unique_ptr<TestDatabase> database_;
    TOrderListForm* form_ = nullptr;
};

// On a server the window does not ask every few seconds: the announcement of a row registered
// elsewhere brings it.
TEST_F(ServerRegistryWindowTest, ARowRegisteredElsewhereShowsOnItsAnnouncementWithoutTheTimer) {
    const auto* timer = form_->findChild<QTimer*>("AutoRefreshTimer");
    ASSERT_NE(timer, nullptr);
    QElapsedTimer clock;
    clock.start();
    // The loop is bounded at 5 s, so a timer that never stops fails the check below instead of
    // hanging the test.
    while (timer->isActive() && clock.elapsed() < 5000)
        runEvents(50);  // the first answers: the timer only watched the open question
    EXPECT_FALSE(timer->isActive()) << "no question asked on a timer";
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 0");
    {
        TqxfOrderRegistry other(Paths().RegistryDir, Paths().RegistryURL);
        TRegRow row;
        row.No = QStringLiteral("S-1");
        row.Customer = QStringLiteral("Сидоров");
        other.InsertRow(row);
    }
    clock.restart();
    while (form_->Model().rowCount() == 0 && clock.elapsed() < 5000)
        runEvents(50);
    ASSERT_EQ(form_->Model().rowCount(), 1);
    EXPECT_EQ(form_->Model().RowAt(0)->No, "S-1");
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 1");
}

TEST_F(ServerRegistryWindowTest, ASlowServerIsSaidOnceInTheStatusBarAndNeverBlocksTheWindow) {
    // Half a second for the first answer, which later answers are compared with.
    runEvents(500);  // the first answer, the mark later ones are compared with
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 0");

    // A separate PostgreSQL connection built from the parts of the test URL, so the lock is held
    // by another session.
    QSqlDatabase holder = QSqlDatabase::addDatabase("QPSQL", "window_lock_holder");
    const QUrl url(database_->URL());
    holder.setHostName(url.host());
    holder.setPort(url.port());
    holder.setUserName(url.userName());
    holder.setDatabaseName(database_->Name());
    ASSERT_TRUE(holder.open());
    {
        QSqlQuery lock(holder);
        ASSERT_TRUE(lock.exec("BEGIN"));
        // ACCESS EXCLUSIVE inside an open transaction makes every query on OrderLst wait until the
        // ROLLBACK.
        ASSERT_TRUE(lock.exec("LOCK TABLE \"OrderLst\" IN ACCESS EXCLUSIVE MODE"));
        QElapsedTimer asked;
        asked.start();
        // The call must return within a second although its query cannot finish, and the event
        // loop must keep its rounds short while the server waits.
        form_->LookForChanges();  // what the timer does every few seconds
        EXPECT_LT(asked.elapsed(), 1000) << "the window asked and went on";
        EXPECT_LT(runEvents(3000), 1000) << "the event loop kept running while the server waited";
        // A second look while the first question is still open puts the note about the server into
        // the status text, with no message box.
        form_->LookForChanges();
        EXPECT_EQ(frame_->StatusText(0), "Заказов: 0 — сервер реестра не отвечает");
        EXPECT_TRUE(messages_.Records.empty()) << "no message box";
        ASSERT_TRUE(lock.exec("ROLLBACK"));
    }
    // The query has gone out of scope and the handle is cleared before removeDatabase, as Qt
    // expects no QSqlDatabase copy to be in use when a connection is removed.
    holder.close();
    holder = QSqlDatabase();
    QSqlDatabase::removeDatabase("window_lock_holder");

    QElapsedTimer clock;
    clock.start();
    // Waits up to 20 s for the server to answer again and the note to clear; the status then shows
    // the plain count.
    while (!form_->ServerNote().isEmpty() && clock.elapsed() < 20000)
        runEvents(100);
    EXPECT_EQ(frame_->StatusText(0), "Заказов: 0");
}

}  // namespace
}  // namespace qx
