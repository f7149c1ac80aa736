// order_form_test.cpp — the order window on the frame: a new order through its three dialogs,
// saving with the renaming rules, the registered-number refusal, moving, checking and deleting
// rows, an older file, copy and paste between windows of different currencies, merging a file,
// and undo and redo of every kind of change.
#include "ui/order_form.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QUndoStack>

#include "common/format.h"
#include "construction/construction.h"
#include "desktop_fixture.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "documents/position_transfer.h"
#include "registry/order_registry.h"
#include "selection/hardware_selection.h"
#include "set_furn_fixture.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "ui/frame_commands.h"
#include "ui/order_prop_dlg.h"
#include "ui/simple_pos_prop_dlg.h"
#include "ui/widgets/lookup_combo.h"

namespace qx {
namespace {

// The order's bytes as SaveOrderToStream writes them. Equal images mean equal orders in the undo
// and merge checks.
QByteArray image(const TqxfOrder& order) {
    TSpecStream stream;
    SaveOrderToStream(order, stream);
    return stream.Data();
}

// The texts of one list column, top to bottom.
QStringList column(const TOrderForm& window, int column) {
    QStringList texts;
    for (int i = 0; i < window.List()->topLevelItemCount(); ++i)
        texts << window.List()->topLevelItem(i)->text(column);
    return texts;
}

// The middle of a column title (its edges resize the column).
QPoint middle(const QHeaderView& header, int section) {
    // y 5 lies inside the header; x is the section's centre in viewport coordinates.
    return QPoint(header.sectionViewportPosition(section) + header.sectionSize(section) / 2, 5);
}

// Position numbers in the order's own sequence, read without the list.
QStringList numbers(const TqxfOrder& order) {
    QStringList result;
    for (int i = 0; i < order.Count(); ++i)
        result << order.Positions(i)->PosNo;
    return result;
}

// Each test gets config DUV, whose catalog adds EUR at 100, a running frame, and a file dialog
// runner in place of real dialogs.
class OrderFormTest : public DesktopTest {
protected:
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("DUV");
        FillCatalog("DUV", QString::fromUtf8(kSetFurnCatalog) +
                               QStringLiteral("INSERT INTO Currency (ID, Name, \"Value\") VALUES (2, 'EUR', 100);"));
        LoadConfig();
        StartFrame();
        qx::Setup().DefProfWidth = 58;
        qx::Setup().DefProfThickness = 70;
        qx::Setup().DefFurnSysGroup = 0;
        // Records the folder each dialog opened in and the name it proposed. Then answers with the
        // next queued text, passed through AnswerFileDialog, or with an empty list, a cancel, when
        // nothing is queued.
        frame_->SetFileDialogRunner([this](QFileDialog& dialog) {
            dialogDirs_ << dialog.directory().absolutePath();
            dialogNames_ << dialog.selectedFiles().value(0);
            if (fileAnswers_.isEmpty()) return QStringList();
            return AnswerFileDialog(dialog, fileAnswers_.takeFirst());
        });
    }

    // A new order window in the frame with the test catalog's defaults and currency 1.
    TOrderForm& newWindow(const QString& no = QString()) {
        // The order's fields are set before AddChild; Pump then runs whatever is pending before
        // the test goes on.
        auto* window = TOrderForm::CreateForNewOrder(*frame_);
        TqxfOrder& order = window->Order();
        order.No = no;
        order.Currency = 1;
        // A copy rate of 100 for EUR turns 1 RUB into 0.01 EUR in the paste and currency tests.
        order.Currencies = {TqxfCurrencyItem{1, 1}, TqxfCurrencyItem{2, 100}};
        order.Material = 1;
        order.FalzType = 101;
        order.DornType = 201;
        order.StulpType = 301;
        order.OpenType = 401;
        order.FurnSys = QStringLiteral("110");
        order.ProfSys = QStringLiteral("KS");
        order.FurnColor = QStringLiteral("WH");
        order.Handle = QStringLiteral("HW");
        frame_->AddChild(window);
        Pump();
        return *window;
    }

    // Appends a priced one-sash window with kit W1 (article A-1, 1 RUB) directly to the order.
    static void addPosition(TOrderForm& window, const QString& posNo, const QString& name, int width = 700) {
        // Goes around the dialogs and the undo stack, so callers reload the window after it.
        // Quantity 2 makes a row's total twice its price.
        TqxfOrder& order = window.Order();
        auto position = order.NewPosition();
        position->PosNo = posNo;
        position->PosName = name;
        position->Quantity = 2;
        position->FurnSys = order.FurnSys;
        position->ProfSys = order.ProfSys;
        position->FurnColor = order.FurnColor;
        position->BuildGeometry(TSizeRec{width, 1400, 0, 0, 0, 0, 0}, order.DornType);
        TqxfConstruction* added = order.AddPosition(std::move(position));
        // The scope stays alive through SetFurniture, which picks and prices kit W1.
        PricingContextScope pricing(order);
        TFurnChoice choice;
        choice.ComplectID = QStringLiteral("W1");
        choice.Dorn = order.DornType;
        added->SetFurniture(order.FurnSys, order.ProfSys, choice, TFurnChoice{}, order.FurnColor, 101, 301, 401, 58, 70,
                            SelectHardware);
    }

    // The window shows the order as it now is.
    static void reload(TOrderForm& window) {
        // Clearing the stack keeps the direct edits out of the history, so undo starts from
        // nothing.
        window.OpenOrderFile(QString());
        window.UndoStack()->clear();
    }

    // A file's path in the orders folder.
    QString orders(const QString& name) const { return QDir(Paths().OrdersDir).filePath(name); }

    // Answers handed to the runner in turn; when the queue is empty, the dialog is cancelled.
    QStringList fileAnswers_;
    // Together with dialogNames_, one entry for each dialog the runner met, cancelled or not.
    QStringList dialogDirs_;
    QStringList dialogNames_;
};

TEST_F(OrderFormTest, ANewOrderTakesPropertiesThenAPositionThroughBothDialogsAndShowsItsPrice) {
    // Created through the registered child kind, then added to the frame.
    auto* created = FindChildWindow(TChildKind::Order)->CreateNew(*frame_, nullptr);
    TOrderForm& window = *static_cast<TOrderForm*>(created);
    frame_->AddChild(&window);
    Pump();
    // A fresh order is untitled yet counts as saved, so Save is off. With no position included,
    // recalculation is off too.
    EXPECT_EQ(window.windowTitle(), "NewOrder.qfo370");
    EXPECT_TRUE(window.Saved());
    EXPECT_TRUE(window.IsUntitled());
    EXPECT_FALSE(frame_->Action("SaveItem")->isEnabled());
    EXPECT_FALSE(window.Action("RecalcItem")->isEnabled()) << "no position is included";

    // OpenProperties runs the dialog's own loop, and the timer's action fills and accepts it from
    // inside that loop; opened shows it was met.
    int opened = 0;
    OnNextModal(
        "qx::TOrderPropDlg",
        [](QWidget& w) {
            auto& dialog = static_cast<TOrderPropDlg&>(w);
            // The surrounding spaces are trimmed on accept.
            dialog.OrderNoEdit()->setText("  A1 ");
            dialog.CustomerEdit()->setText("Петров");
            Choose(*dialog.Lookup("FurnSysEdit"), "110");
            Choose(*dialog.Lookup("FurnColorEdit"), "WH");
            Choose(*dialog.Lookup("ProfSysEdit"), "KS");
            Choose(*dialog.Lookup("FalzCombo"), "101");
            Choose(*dialog.Lookup("DornCombo"), "201");
            Choose(*dialog.Lookup("StulpTypeCombo"), "301");
            Choose(*dialog.Lookup("OpenTypeCombo"), "401");
            dialog.CurrencyCombo()->setCurrentIndex(0);
            dialog.accept();
        },
        &opened);
    window.OpenProperties();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(window.Order().No, "A1");
    EXPECT_EQ(window.StatusPanel(0)->text(), "A1");
    EXPECT_EQ(window.StatusPanel(1)->text(), "Петров");
    EXPECT_FALSE(window.Saved());
    // Accepting the properties also writes their defaults to the setup.
    EXPECT_EQ(qx::Setup().DefFurnSys, "110") << "the next new order starts from these defaults";

    // The position dialog with the window default, then the hardware dialog with kit W1.
    OnNextModal("qx::TSimplePosPropDlg", [](QWidget& w) {
        auto& dialog = static_cast<TSimplePosPropDlg&>(w);
        EXPECT_EQ(dialog.PosNoEdit()->text(), "001");
        EXPECT_EQ(dialog.NameEdit()->text(), "Окно: Комплект стандартный");
        dialog.accept();
        // Armed inside the first action, after accept: the first timer has already stopped, and
        // the hardware dialog opens only once the position dialog is done.
        OnNextModal("qx::TSetFurnDlg", [](QWidget& w) {
            auto& hardware = static_cast<TSetFurnDlg&>(w);
            Choose(*hardware.ComponentCombo(kcKit), "W1");
            hardware.OkButClick();
        });
    });
    window.NewPosition();
    // On failure, the last message says why.
    ASSERT_EQ(window.Order().Count(), 1) << messages_.lastText().toStdString();
    EXPECT_EQ(window.SelIndex(), 0);
    // The new position is selected and included.
    EXPECT_EQ(window.List()->topLevelItem(0)->checkState(0), Qt::Checked);
    EXPECT_EQ(column(window, 1), QStringList{"001"});
    EXPECT_EQ(column(window, 2), QStringList{"700"});
    EXPECT_EQ(column(window, 3), QStringList{"1400"});
    EXPECT_EQ(column(window, 4), QStringList{"1"});
    EXPECT_EQ(column(window, 5), QStringList{"Окно: Комплект стандартный"});
    // Kit W1 costs 1, shown in the money format together with the currency name.
    EXPECT_EQ(window.Order().Positions(0)->Price.ToDouble(), 1.0);
    EXPECT_EQ(column(window, 6), QStringList{Format("%m", 1.0)});
    EXPECT_TRUE(column(window, 6).front().contains("RUB")) << column(window, 6).front().toStdString();
    EXPECT_TRUE(window.Info()->toPlainText().startsWith("Фурнитура: Система окон\nПрофиль: "))
        << window.Info()->toPlainText().toStdString();
    EXPECT_TRUE(window.Info()->toPlainText().contains("Окно поворотно-откидное"));
    EXPECT_TRUE(window.Action("RecalcItem")->isEnabled());
    EXPECT_TRUE(frame_->Action("SaveItem")->isEnabled());

    // Cancel in the hardware dialog adds nothing.
    OnNextModal("qx::TSimplePosPropDlg", [](QWidget& w) {
        static_cast<QDialog&>(w).accept();
        OnNextModal("qx::TSetFurnDlg", [](QWidget& w) { static_cast<QDialog&>(w).reject(); });
    });
    window.NewPosition();
    EXPECT_EQ(window.Order().Count(), 1);
}

TEST_F(OrderFormTest, SavingAsStoresInTheOrdersFolderAndRenumberingRenamesOnlyWhenAccepted) {
    // The slash becomes an underscore in the proposed file name.
    TOrderForm& window = newWindow("A1/7");
    addPosition(window, "001", "Окно");
    reload(window);
    EXPECT_EQ(window.DefaultFileName(), "A1_7");
    window.Order().No = "A1";

    // Save as: the name keeps only its file part, in OrdersDir.
    ASSERT_TRUE(window.SaveOrder(dir("Elsewhere/A1.qfo370")));
    EXPECT_TRUE(QFile::exists(orders("A1.qfo370")));
    EXPECT_FALSE(QFile::exists(dir("Elsewhere/A1.qfo370")));
    EXPECT_EQ(window.FileName(), orders("A1.qfo370"));
    EXPECT_EQ(window.windowTitle(), QDir::toNativeSeparators(orders("A1.qfo370")));
    EXPECT_FALSE(window.IsUntitled());
    EXPECT_TRUE(window.Saved());
    // A save also records the last order number and adds a registry row.
    EXPECT_EQ(ReadLastOrderNo(), "A1");
    TqxfOrderRegistry registry(Paths().RegistryDir);
    ASSERT_TRUE(registry.Find("A1")) << "saved orders register themselves";

    // A2 with the rename: the file moves to the name chosen in the save dialog.
    window.Order().No = "A2";
    // Yes to renaming. The runner answers with a path outside the orders folder, and it is again
    // reduced to its file name in OrdersDir.
    messages_.ConfirmAnswers = {true};
    fileAnswers_ = {dir("Elsewhere/A2.qfo370")};
    ASSERT_TRUE(frame_->SaveDocument(window));
    // The dialog opened in OrdersDir and proposed the new number with the default suffix.
    EXPECT_EQ(dialogNames_.value(0).section('/', -1), "A2.qfo370") << "proposed with the order's default suffix";
    EXPECT_EQ(dialogDirs_.value(0), QDir(Paths().OrdersDir).absolutePath());
    EXPECT_EQ(window.FileName(), orders("A2.qfo370"));
    EXPECT_TRUE(QFile::exists(orders("A2.qfo370")));
    EXPECT_FALSE(QFile::exists(orders("A1.qfo370")));
    EXPECT_EQ(ReadLastOrderNo(), "A2");
    // The registry row moves from A1 to A2, and PrevNo follows.
    EXPECT_FALSE(registry.Find("A1"));
    EXPECT_TRUE(registry.Find("A2"));
    EXPECT_EQ(window.PrevNo(), "A2");

    // A3 without the rename: saved under A2.qfo370; the registry row takes the new number.
    window.Order().No = "A3";
    // No to renaming: the file keeps its name but holds A3, and the registry row takes the new
    // number.
    messages_.ConfirmAnswers = {false};
    ASSERT_TRUE(frame_->SaveDocument(window));
    EXPECT_EQ(window.FileName(), orders("A2.qfo370"));
    TqxfOrder saved;
    ASSERT_TRUE(saved.LoadFromFile(orders("A2.qfo370")));
    EXPECT_EQ(saved.No, "A3");
    EXPECT_EQ(ReadLastOrderNo(), "A3");
    EXPECT_TRUE(registry.Find("A3"));
    EXPECT_FALSE(registry.Find("A2"));

    // A target that exists: Cancel keeps the order saved under its old name.
    QFile(orders("A4.qfo370")).open(QIODevice::WriteOnly);
    // An empty A4.qfo370 already exists at this point.
    window.Order().No = "A4";
    // Yes to renaming, then no for the existing target. SaveDocument fails, the old name stays,
    // the empty file keeps size 0, and the last message concerns the file.
    messages_.ConfirmAnswers = {true, false};
    fileAnswers_ = {orders("A4.qfo370")};
    EXPECT_FALSE(frame_->SaveDocument(window));
    EXPECT_EQ(window.FileName(), orders("A2.qfo370"));
    EXPECT_EQ(QFileInfo(orders("A4.qfo370")).size(), 0);
    EXPECT_TRUE(messages_.Records.back().Text.startsWith("Файл ")) << messages_.lastText().toStdString();
}

TEST_F(OrderFormTest, ANewOrderWithARegisteredNumberIsRefusedAndItsPropertiesOpen) {
    // Z9 is saved and so registered. The second window's z9 is refused even though its case
    // differs.
    TOrderForm& first = newWindow("Z9");
    ASSERT_TRUE(first.SaveOrder(orders("Z9.qfo370")));
    TOrderForm& second = newWindow("z9");
    messages_.clear();
    int opened = 0;
    OnNextModal(
        "qx::TOrderPropDlg", [](QWidget& w) { static_cast<QDialog&>(w).reject(); }, &opened);
    // The properties dialog opens after SaveOrder has returned. Pump runs it, the action rejects
    // it, and only then is opened checked.
    EXPECT_FALSE(second.SaveOrder(orders("other.qfo370")));
    Pump(5);
    EXPECT_EQ(opened, 1);
    EXPECT_FALSE(QFile::exists(orders("other.qfo370")));
    ASSERT_FALSE(messages_.texts(MessageKind::Error).isEmpty());
    EXPECT_TRUE(messages_.texts(MessageKind::Error).front().startsWith("Заказ с номером z9 был зарегистрирован"));

    // The properties dialog refuses the registered number too, and accepts the one it opened with.
    TOrderPropDlg dialog;
    // Filled with z9, the dialog accepts that number but refuses Z9 and a blank one.
    dialog.Fill(second.Order());
    EXPECT_TRUE(dialog.CheckValues()) << "the number the dialog opened with";
    dialog.OrderNoEdit()->setText("Z9");
    EXPECT_FALSE(dialog.CheckValues());
    dialog.OrderNoEdit()->setText(" ");
    EXPECT_FALSE(dialog.CheckValues());
    EXPECT_EQ(messages_.texts(MessageKind::Warning).back(), "Не указан номер заказа!");
}

TEST_F(OrderFormTest, RowsMoveByTheLandingRuleAndTheCheckTitleTogglesEveryRow) {
    TOrderForm& window = newWindow("M1");
    for (const char* no : {"001", "002", "003", "004"})
        addPosition(window, no, QStringLiteral("Окно ") + no);
    reload(window);
    // Wide enough for every header section to be on screen for the clicks.
    window.SubWindow()->resize(1400, 500);
    // Moving row 0 to 3 puts 001 after 004, and the selection follows it. Moving it back restores
    // the order but leaves the window modified.
    window.MovePosition(0, 3);
    EXPECT_EQ(numbers(window.Order()), (QStringList{"002", "003", "004", "001"}));
    EXPECT_EQ(column(window, 1), numbers(window.Order()));
    EXPECT_EQ(window.SelIndex(), 3);
    window.MovePosition(3, 0);
    EXPECT_EQ(numbers(window.Order()), (QStringList{"001", "002", "003", "004"}));
    EXPECT_FALSE(window.Saved());

    // "[..]" by a click on its title: the first row checked clears all, then checks all.
    QHeaderView* header = window.List()->header();
    // Row 2 is unchecked while row 0 is checked. The first title click therefore clears every row
    // and turns recalculation off; the second click checks them all.
    window.Order().Positions(2)->Checked = false;
    reload(window);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle(*header, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(window.Order().Positions(i)->Checked);
    EXPECT_EQ(window.List()->topLevelItem(0)->checkState(0), Qt::Unchecked);
    EXPECT_FALSE(window.Action("RecalcItem")->isEnabled());
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle(*header, 0));
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(window.Order().Positions(i)->Checked);

    // A click on "Наименование" sorts by name; one on "Ширина" does nothing.
    window.Order().Positions(0)->PosName = "Я";
    // Я sorts after Окно, so a name sort moves 001 to the end. The width title in section 2 leaves
    // the order as it is; the name title in section 5 sorts.
    reload(window);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle(*header, 2));
    EXPECT_EQ(numbers(window.Order()), (QStringList{"001", "002", "003", "004"}));
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle(*header, 5));
    EXPECT_EQ(numbers(window.Order()), (QStringList{"002", "003", "004", "001"}));

    // An empty list: the title click does nothing.
    window.Order().Clear();
    reload(window);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, middle(*header, 0));
    // With no rows, the click changes nothing, so the window stays saved.
    EXPECT_TRUE(window.Saved());
}

TEST_F(OrderFormTest, WithNoRowSelectedEnterDoubleClickAndDeleteDoNothing) {
    TOrderForm& window = newWindow("D1");
    // A new empty window has no selection, so delete and edit are off. Calling them, Enter and the
    // frame's delete button ask nothing.
    EXPECT_EQ(window.SelIndex(), -1);
    EXPECT_FALSE(window.Action("DeletePosItem")->isEnabled());
    EXPECT_FALSE(window.Action("EditPosItem")->isEnabled());
    messages_.clear();
    window.DeletePosition();
    window.EditPosition();
    QTest::keyClick(window.List(), Qt::Key_Return);
    frame_->Action("DeleteBtn")->trigger();
    EXPECT_TRUE(messages_.Records.empty()) << "no question is asked";
    EXPECT_TRUE(window.Saved());

    addPosition(window, "001", "Окно");
    addPosition(window, "002", "Окно");
    reload(window);
    // Row 1 is selected. The first delete is declined; the second removes 002, and the selection
    // moves to the row that is left.
    window.SelectRow(1);
    messages_.ConfirmAnswers = {false};
    window.DeletePosition();
    EXPECT_EQ(window.Order().Count(), 2);
    window.DeletePosition();
    EXPECT_EQ(numbers(window.Order()), QStringList{"001"});
    EXPECT_EQ(window.SelIndex(), 0);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), (QStringList{"Удалить позицию?", "Удалить позицию?"}));
}

TEST_F(OrderFormTest, AnOlderFileOpensModifiedAndADamagedOneShowsWhatWasReadAndWantsASaveAs) {
    // Written with an older version text so that opening converts it.
    TqxfOrder old;
    old.No = "OLD";
    old.Version = "01.06.2012";
    TSpecStream stream;
    SaveOrderToStream(old, stream);
    QFile file(orders("old.qfo370"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stream.Data());
    file.close();
    // A yes for the question that opening may ask.
    messages_.ConfirmAnswers = {true};
    TMdiChildForm* opened = FindChildWindow(TChildKind::Order)->Open(*frame_, orders("old.qfo370"));
    ASSERT_TRUE(opened);
    auto& window = static_cast<TOrderForm&>(*opened);
    frame_->AddChild(&window);
    EXPECT_FALSE(window.Saved()) << "a converted file counts as modified";
    EXPECT_FALSE(window.IsUntitled());
    EXPECT_EQ(window.PrevNo(), "OLD");
    EXPECT_EQ(window.windowTitle(), QDir::toNativeSeparators(orders("old.qfo370")));

    // A file cut short: its beginning is shown, the window is modified and says so.
    TOrderForm& source = newWindow("CUT");
    addPosition(source, "001", "Окно");
    addPosition(source, "002", "Окно");
    ASSERT_TRUE(source.SaveOrder(orders("cut.qfo370")));
    // Closed first, because an open window holds its file's lock.
    ASSERT_TRUE(source.SubWindow()->close()) << "its lock goes with it";
    Pump();
    QFile cut(orders("cut.qfo370"));
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    // Cutting 40 bytes off the end leaves the number readable but the file incomplete.
    cut.resize(cut.size() - 40);
    cut.close();
    messages_.clear();
    TMdiChildForm* damaged = FindChildWindow(TChildKind::Order)->Open(*frame_, orders("cut.qfo370"));
    ASSERT_TRUE(damaged);
    auto& shown = static_cast<TOrderForm&>(*damaged);
    frame_->AddChild(&shown);
    EXPECT_EQ(shown.Order().No, "CUT");
    EXPECT_FALSE(shown.Saved());
    EXPECT_TRUE(shown.windowTitle().endsWith("(файл прочитан не полностью)"));
    EXPECT_EQ(messages_.texts(MessageKind::Error).size(), 1);
    // Save goes through the save dialog: cancelled, the damaged file stays as it was.
    const qint64 size = QFileInfo(orders("cut.qfo370")).size();
    // With no queued answer, the save dialog is cancelled, so the damaged file is not overwritten.
    frame_->SaveCommand();
    EXPECT_EQ(dialogNames_.size(), 1);
    EXPECT_EQ(QFileInfo(orders("cut.qfo370")).size(), size);
}

TEST_F(OrderFormTest, PastedPositionsArriveInAnotherWindowAndAreRepricedInItsCurrencyAfterTheProposal) {
    TOrderForm& first = newWindow("C1");
    addPosition(first, "001", "Окно");
    addPosition(first, "002", "Окно");
    reload(first);
    // The clipboard gets the packet format and a tab-separated text line per row: number, width,
    // height, quantity, name.
    first.SelectAll();
    first.CopyPositions();
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat(kPositionsMimeType));
    EXPECT_TRUE(data->text().contains("001\t700\t1400\t2\tОкно\t"));

    TOrderForm& second = newWindow("C2");
    // The second window prices in EUR.
    second.Order().Currency = 2;
    addPosition(second, "001", "Дверь");
    reload(second);
    frame_->ActivateChild(&second);
    Pump();
    EXPECT_TRUE(second.Action("PasteItem")->isEnabled());
    messages_.clear();
    messages_.ConfirmAnswers = {true};
    // The yes goes to the recalculation proposal that follows the paste.
    second.Action("PasteItem")->trigger();
    ASSERT_EQ(second.Order().Count(), 3);
    EXPECT_EQ(numbers(second.Order()), (QStringList{"001", "002", "003"})) << "001 is taken, 002 is kept";
    EXPECT_EQ(second.Order().Positions(1)->Price.ToDouble(), 1.0) << "as copied, until recalculated";
    EXPECT_FALSE(second.Saved());
    // The warning and the proposal arrive posted, so Pump delivers them. The yes reprices the
    // pasted rows at 100 RUB per EUR.
    Pump(5);
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              QStringList{"Для корректной работы необходимо пересчитать заказ!"});
    EXPECT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList{"Пересчитать выделенные изделия с текущими установками?"});
    EXPECT_DOUBLE_EQ(second.Order().Positions(1)->Price.ToDouble(), 0.01) << "1 RUB at 100 RUB per EUR";
    EXPECT_EQ(column(second, 6).value(1), Format("%m", 0.01));

    // Into a window of the same pricing: no proposal.
    messages_.clear();
    TOrderForm& third = newWindow("C3");
    // The packet bytes are pasted directly. With the same currency, neither a warning nor a
    // question comes.
    ASSERT_TRUE(third.PastePacket(data->data(kPositionsMimeType)));
    Pump(5);
    EXPECT_TRUE(messages_.Records.empty());
    EXPECT_EQ(numbers(third.Order()), (QStringList{"001", "002"}));
    // Bytes that are not a packet are refused and add nothing.
    EXPECT_FALSE(third.PastePacket("not positions"));
    EXPECT_EQ(third.Order().Count(), 2);
}

// The money texts of a window's rows name its own currency, also when its rows were made while
// another window's currency was in force, and after other windows were active in between.
TEST_F(OrderFormTest, EachWindowsRowsNameItsOwnCurrencyWhicheverWindowWasActiveBefore) {
    TOrderForm& roubles = newWindow("R1");
    addPosition(roubles, "001", "Окно");
    reload(roubles);
    TOrderForm& euros = newWindow("E1");
    euros.Order().Currency = 2;
    addPosition(euros, "001", "Дверь");
    frame_->ActivateChild(&roubles);
    Pump();
    const QString roublePrice = column(roubles, 6).value(0);
    EXPECT_EQ(roublePrice, Format("%m", 1.0));
    reload(euros);  // its rows made while the rouble window is active
    // Two rounds, so a second activation cannot reuse texts from the first. Column 7 is the total,
    // twice the price at quantity 2.
    for (int round = 0; round < 2; ++round) {
        frame_->ActivateChild(&euros);
        Pump();
        EXPECT_EQ(column(euros, 6).value(0), Format("%m", 0.01)) << round;
        EXPECT_TRUE(column(euros, 6).value(0).endsWith(" EUR")) << round;
        EXPECT_TRUE(column(euros, 7).value(0).endsWith(" EUR")) << round;
        frame_->ActivateChild(&roubles);
        Pump();
        EXPECT_EQ(column(roubles, 6).value(0), roublePrice) << round;
        EXPECT_EQ(column(roubles, 7).value(0), Format("%m", 2.0)) << round;
    }
    // The rouble text must not carry the EUR name.
    EXPECT_FALSE(roublePrice.endsWith(" EUR"));
}

TEST_F(OrderFormTest, MergingAFileAppendsItsPositionsWithThePasteNumberingAllOrNothing) {
    // The source holds 001 and an unchecked 005; the target already holds 001.
    TOrderForm& source = newWindow("S1");
    addPosition(source, "001", "Окно");
    addPosition(source, "005", "Окно");
    source.Order().Positions(1)->Checked = false;
    ASSERT_TRUE(source.SaveOrder(orders("S1.qfo370")));

    TOrderForm& window = newWindow("T1");
    addPosition(window, "001", "Дверь");
    reload(window);
    // No to recalculating now. The merged 001 becomes 002, and 005 keeps its number and its
    // unchecked state.
    messages_.ConfirmAnswers = {false};
    fileAnswers_ = {orders("S1.qfo370")};
    window.MergeFromFile();
    EXPECT_EQ(numbers(window.Order()), (QStringList{"001", "002", "005"}));
    EXPECT_FALSE(window.Order().Positions(2)->Checked);
    Pump(5);
    EXPECT_EQ(messages_.texts(MessageKind::Warning),
              QStringList{"Для корректной работы необходимо пересчитать заказ!"});

    // A file that does not load leaves the order as it was.
    QFile bad(orders("bad.qfo370"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("garbage");
    bad.close();
    // "garbage" does not load, so the image must stay as it was before the merge.
    const QByteArray before = image(window.Order());
    fileAnswers_ = {orders("bad.qfo370")};
    window.MergeFromFile();
    EXPECT_EQ(image(window.Order()), before);
}

// "Добавить из файла..." prepares its own dialog and opens it in the orders folder, later where the
// user took the last merged file from — also in the next run —, while the frame's open command
// keeps to the orders folder.
TEST_F(OrderFormTest, MergingOpensItsDialogWhereTheLastMergedFileLayAlsoInTheNextRun) {
    const QString elsewhere = dir("Elsewhere");
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    {
        TOrderForm& source = newWindow("S1");
        addPosition(source, "001", "Окно");
        ASSERT_TRUE(source.SaveOrder(orders("S1.qfo370")));
        ASSERT_TRUE(QFile::copy(orders("S1.qfo370"), elsewhere + "/S1.qfo370"));
    }
    // The title, folder, default suffix and name filter of each dialog shown.
    struct Shown {
        QString Title, Folder, Suffix, Filter;
    };
    std::vector<Shown> shown;
    auto follow = [&] {
        // The runner holds shown by reference and must be set again after the frame restarts.
        frame_->SetFileDialogRunner([&](QFileDialog& dialog) {
            shown.push_back({dialog.windowTitle(), dialog.directory().absolutePath(), dialog.defaultSuffix(),
                             dialog.selectedNameFilter()});
            if (fileAnswers_.isEmpty()) return QStringList();
            return AnswerFileDialog(dialog, fileAnswers_.takeFirst());
        });
    };
    follow();
    const QString ordersDir = QDir(Paths().OrdersDir).absolutePath();
    messages_.ConfirmAnswers = {false};
    // Only one answer is queued. The first merge takes the file from Elsewhere, and every later
    // dialog is cancelled, only recorded.
    fileAnswers_ = {elsewhere + "/S1.qfo370"};
    TOrderForm& window = newWindow("T1");
    window.MergeFromFile();
    EXPECT_EQ(window.Order().Count(), 1) << messages_.lastText().toStdString();
    window.MergeFromFile();
    frame_->OpenFiles(1);
    window.MergeFromFile();
    // Four dialogs: a merge in the orders folder, a merge where the merged file lay, the frame's
    // open back in the orders folder, and a merge still in Elsewhere.
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0].Title, "Добавить из файла...");
    EXPECT_EQ(shown[0].Filter, "Заказ (*.qfo370 *.qfo)");
    EXPECT_EQ(shown[0].Suffix, "qfo370");
    EXPECT_EQ(shown[0].Folder, ordersDir) << "nothing merged yet";
    EXPECT_EQ(shown[1].Folder, QDir(elsewhere).absolutePath());
    EXPECT_EQ(shown[2].Title, "Открыть...");
    EXPECT_EQ(shown[2].Folder, ordersDir);
    EXPECT_EQ(shown[3].Title, "Добавить из файла...");
    EXPECT_EQ(shown[3].Filter, "Заказ (*.qfo370 *.qfo)");
    EXPECT_EQ(shown[3].Folder, QDir(elsewhere).absolutePath());

    // A fresh frame has to read the merge folder back from the user settings.
    CloseFrame();
    StartFrame();
    follow();
    shown.clear();
    newWindow("T2").MergeFromFile();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Folder, QDir(elsewhere).absolutePath()) << "remembered in the user settings";
}

TEST_F(OrderFormTest, EveryKindOfChangeIsOneUndoStepThatRestoresTheImageExactlyAndRedoesIt) {
    TOrderForm& window = newWindow("U1");
    addPosition(window, "002", "Б окно");
    addPosition(window, "001", "А окно", 800);
    addPosition(window, "003", "В окно");
    reload(window);
    // Row 0's packet, taken before any step changes the order, for the paste step.
    const QByteArray packet = PacketToBytes(PackPositions(window.Order(), {0}));
    fileAnswers_.clear();
    // Saved first, so each step begins from a saved window.
    ASSERT_TRUE(window.SaveOrder(orders("U1.qfo370")));
    ASSERT_TRUE(window.Saved());

    struct Step {
        const char* Name;
        std::function<void()> Run;
    };
    // One change of each kind. New goes through both dialogs with kit W2. Edit opens only the
    // hardware dialog for row 0. Properties change the customer.
    const std::vector<Step> steps = {
        {"new",
         [&] {
             OnNextModal("qx::TSimplePosPropDlg", [](QWidget& w) {
                 static_cast<QDialog&>(w).accept();
                 OnNextModal("qx::TSetFurnDlg", [](QWidget& w) {
                     auto& hardware = static_cast<TSetFurnDlg&>(w);
                     Choose(*hardware.ComponentCombo(kcKit), "W2");
                     hardware.OkButClick();
                 });
             });
             window.NewPosition();
         }},
        {"edit",
         [&] {
             window.SelectRow(0);
             OnNextModal("qx::TSetFurnDlg", [](QWidget& w) {
                 auto& hardware = static_cast<TSetFurnDlg&>(w);
                 Choose(*hardware.ComponentCombo(kcKit), "W2");
                 hardware.OkButClick();
             });
             window.EditPosition();
         }},
        {"delete",
         [&] {
             window.SelectRow(1);
             window.DeletePosition();
         }},
        {"clear", [&] { window.DeleteAll(); }},
        {"move", [&] { window.MovePosition(0, 2); }},
        {"check",
         [&] {
             window.List()->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
             emit window.List()->ChecksTouched();
         }},
        {"sort", [&] { window.SortByPosNo(); }},
        {"paste", [&] { window.PastePacket(packet); }},
        {"merge",
         [&] {
             fileAnswers_ = {orders("U1.qfo370")};
             window.MergeFromFile();
         }},
        {"properties",
         [&] {
             OnNextModal("qx::TOrderPropDlg", [](QWidget& w) {
                 auto& dialog = static_cast<TOrderPropDlg&>(w);
                 dialog.CustomerEdit()->setText("Сидоров");
                 dialog.accept();
             });
             window.OpenProperties();
         }},
        {"recalculation", [&] { window.Recalculate(); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.Name);
        // The recalculation reprices in another currency, as the properties would have left it.
        window.Order().Currency = std::string(step.Name) == "recalculation" ? 2 : 1;
        // Reloaded and saved, so the stack is empty and the window saved before the step runs.
        reload(window);
        ASSERT_TRUE(window.SaveOrder());
        const QByteArray before = image(window.Order());
        // Every question the step asks is answered yes.
        messages_.DefaultConfirm = true;
        step.Run();
        // Posted follow-ups must run before the image after the step is taken.
        Pump(3);
        const QByteArray after = image(window.Order());
        ASSERT_NE(after, before);
        EXPECT_FALSE(window.Saved());
        // The stack may hold one or more commands. Still, a single undo must restore the exact
        // image and the saved state, and redo must bring back the changed image.
        EXPECT_TRUE(window.UndoStack()->count() >= 1);
        window.Action("UndoItem")->trigger();
        EXPECT_EQ(image(window.Order()), before);
        EXPECT_EQ(window.List()->topLevelItemCount(), window.Order().Count());
        EXPECT_TRUE(window.Saved());
        window.Action("RedoItem")->trigger();
        EXPECT_EQ(image(window.Order()), after);
        EXPECT_FALSE(window.Saved());
        // Back to the saved order for the next kind.
        while (window.UndoStack()->canUndo())
            window.UndoStack()->undo();
    }
}

TEST_F(OrderFormTest, AfterTheRecalculationsProgressWindowTheKeyboardWorksInTheListAgain) {
    TOrderForm& window = newWindow("K1");
    addPosition(window, "001", "Окно");
    addPosition(window, "002", "Дверь");
    reload(window);
    // The frame must be active for keys to reach the list.
    frame_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    window.SelectRow(0);
    window.List()->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window.List());
    messages_.DefaultConfirm = true;
    // Started by its key, as a keyboard user does.
    QTest::keyClick(window.List(), Qt::Key_R, Qt::ControlModifier);
    Pump();
    ASSERT_EQ(messages_.texts(MessageKind::Confirm),
              QStringList{"Пересчитать выделенные изделия с текущими установками?"});
    EXPECT_EQ(QApplication::activeWindow(), frame_.get());
    QWidget* focused = QApplication::focusWidget();
    ASSERT_EQ(focused, window.List()) << (focused ? focused->objectName().toStdString() : "no focus");
    // Down moves to row 1, and Ctrl+A reaches the select-all action exactly once.
    QTest::keyClick(focused, Qt::Key_Down);
    EXPECT_EQ(window.List()->currentItem(), window.List()->topLevelItem(1));
    QSignalSpy selectAll(window.Action("SelectAllItem"), &QAction::triggered);
    QTest::keyClick(focused, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(selectAll.count(), 1);
}

TEST_F(OrderFormTest, ClosingAModifiedWindowAsksAndCancelKeepsItAndTheFrameOpen) {
    TOrderForm& window = newWindow("Q1");
    addPosition(window, "001", "Окно");
    reload(window);
    // A move onto the same place and a sort of a single row come first. The unchecked row then
    // leaves the order modified.
    window.MovePosition(0, 0);
    window.SortByName();
    window.List()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    emit window.List()->ChecksTouched();
    ASSERT_FALSE(window.Saved());
    // Отмена answers the save question, so the close returns false and the change stays.
    messages_.ButtonCaptionAnswers = {"Отмена"};
    EXPECT_FALSE(window.SubWindow()->close());
    EXPECT_EQ(messages_.lastText(), "Сохранить заказ?");
    ASSERT_FALSE(messages_.Questions.empty());
    EXPECT_EQ(messages_.Questions.back().Caption, "Заказ");
    // Three buttons, each with a mnemonic, under the caption Заказ.
    EXPECT_EQ(messages_.Questions.back().Buttons, (QStringList{"&Да", "&Нет", "&Отмена"}));
    EXPECT_FALSE(window.Saved()) << "Отмена keeps the change";
    messages_.ButtonCaptionAnswers = {"Отмена"};
    // The frame asks again about the modified window and stays open on Отмена.
    EXPECT_FALSE(frame_->close()) << "the frame stays open too";
    // Нет discards the change and lets the window close.
    messages_.ButtonCaptionAnswers = {"Нет"};
    EXPECT_TRUE(window.SubWindow()->close());
}

// Ctrl+F4 closes the active window from the keyboard, normal or maximized, with the same question
// for a changed order as the window's close button.
TEST_F(OrderFormTest, CtrlF4ClosesTheActiveWindowAndAsksFirstForAChangedOrder) {
    for (const bool maximized : {false, true}) {
        SCOPED_TRACE(maximized ? "maximized" : "normal");
        TOrderForm& window = newWindow("Q1");
        if (maximized) window.SubWindow()->showMaximized();
        addPosition(window, "001", "Окно");
        reload(window);
        window.List()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
        emit window.List()->ChecksTouched();
        ASSERT_FALSE(window.Saved());
        frame_->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
        window.List()->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), window.List());
        // QPointer turns null once the subwindow is deleted, which shows that the close took
        // place.
        QPointer<QMdiSubWindow> sub = window.SubWindow();

        messages_.clear();
        messages_.ButtonCaptionAnswers = {"Отмена"};
        QTest::keyClick(window.List(), Qt::Key_F4, Qt::ControlModifier);
        Pump();
        EXPECT_EQ(messages_.lastText(), "Сохранить заказ?");
        ASSERT_TRUE(sub) << "Отмена keeps the window";
        EXPECT_EQ(frame_->ActiveChild(), &window);

        // With the keyboard on none of the window's controls, the key still closes it.
        if (QWidget* focused = QApplication::focusWidget()) focused->clearFocus();
        // With no focus, Ctrl+F4 is sent to the frame itself and must still close the active
        // window.
        messages_.clear();
        messages_.ButtonCaptionAnswers = {"Нет"};
        QTest::keyClick(frame_.get(), Qt::Key_F4, Qt::ControlModifier);
        Pump();
        EXPECT_EQ(messages_.lastText(), "Сохранить заказ?");
        EXPECT_FALSE(sub) << "Нет closes it";
        // No order window remains in the frame.
        EXPECT_EQ(frame_->FindChild(TChildKind::Order), nullptr);
    }
}

TEST_F(OrderFormTest, AnOpenWindowHoldsItsFilesLockAndASecondOneOnlyViewsIt) {
    TOrderForm& first = newWindow("L1");
    const QString file = orders("L1.qfo370");
    ASSERT_TRUE(first.SaveOrder(file));
    ASSERT_TRUE(TqxfDocumentLock::Owner(file)) << "the first save takes the lock";

    messages_.clear();
    // Opening a locked file asks once. A yes opens a read-only, untitled window, so it can be
    // saved only under another name.
    messages_.ConfirmAnswers = {true};
    TMdiChildForm* opened = FindChildWindow(TChildKind::Order)->Open(*frame_, file);
    ASSERT_TRUE(opened);
    auto& viewer = static_cast<TOrderForm&>(*opened);
    frame_->AddChild(&viewer);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm).size(), 1);
    EXPECT_TRUE(viewer.IsReadOnly());
    EXPECT_TRUE(viewer.IsUntitled()) << "saved only under another name";
    EXPECT_TRUE(viewer.windowTitle().endsWith("(только для просмотра)"));
    EXPECT_EQ(viewer.Order().No, "L1");

    messages_.ConfirmAnswers = {false};
    EXPECT_EQ(FindChildWindow(TChildKind::Order)->Open(*frame_, file), nullptr) << "declined: nothing opens";

    // Renumbered and renamed, the lock follows the file.
    first.Order().No = "L2";
    // Renumbered with the rename confirmed: the lock moves from L1 to L2, and closing the window
    // releases it.
    messages_.ConfirmAnswers = {true};
    fileAnswers_ = {orders("L2.qfo370")};
    ASSERT_TRUE(first.SaveOrder());
    EXPECT_FALSE(TqxfDocumentLock::Owner(file));
    EXPECT_TRUE(TqxfDocumentLock::Owner(orders("L2.qfo370")));
    ASSERT_TRUE(first.SubWindow()->close());
    Pump();
    EXPECT_FALSE(TqxfDocumentLock::Owner(orders("L2.qfo370"))) << "closing the window releases it";
}

}  // namespace
}  // namespace qx
