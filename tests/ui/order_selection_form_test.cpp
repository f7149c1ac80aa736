// order_selection_form_test.cpp — the selection window: built from the registry window's selected
// rows after its first properties dialog, order files added and refreshed, a missing order file
// marked, check boxes and sorts, saving and the close question, the properties dialog on copies.
#include "ui/order_selection_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "desktop_fixture.h"
#include "documents/document_lock.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "shell/setup.h"
#include "ui/frame_commands.h"
#include "ui/order_list_form.h"
#include "ui/selection_prop_dlg.h"
#include "ui/widgets/rate_list.h"
#include "ui/widgets/registry_model.h"

namespace qx {
namespace {

// Each test starts with a frame running the "DUV" config, the registry window open and an orders
// directory in place. Its helpers write order files, register them, open a new selection through
// its properties dialog and read the selection's lines back as short strings for the tests to
// compare.
class OrderSelectionFormTest : public DesktopTest {
protected:
    // The config is added and loaded before the frame starts, so the frame comes up with it.
    void SetUp() override {
        DesktopTest::SetUp();
        AddConfig("DUV");
        LoadConfig();
        StartFrame();
        // Without this pump the registry window would not exist yet, and FindChild would return
        // null.
        Pump();  // the registry window opens at start
        registry_ = qobject_cast<TOrderListForm*>(frame_->FindChild(TChildKind::Registry));
        ASSERT_NE(registry_, nullptr);
        QDir().mkpath(Paths().OrdersDir);
        // Messages from startup are dropped so each test's message checks see only its own.
        messages_.clear();
    }

    // For example, orderFile("A1") is OrdersDir/A1.qfo370. The same number always maps to the same
    // path, so a second writeOrder with that number replaces the file on disk.
    QString orderFile(const QString& no) const { return QDir(Paths().OrdersDir).filePath(no + ".qfo370"); }

    // An order file with positions "1", "2", … named after the names given.
    QString writeOrder(const QString& no, const QStringList& positions) {
        TqxfOrder order;
        order.No = no;
        // Positions are numbered from 1 and get quantity i + 1. For {"Окно", "Дверь"} this gives
        // "1" Окно with quantity 1 and "2" Дверь with quantity 2.
        for (int i = 0; i < positions.size(); ++i) {
            std::unique_ptr<TqxfConstruction> position = order.NewPosition();
            position->PosNo = QString::number(i + 1);
            position->PosName = positions[i];
            position->Quantity = i + 1;
            order.AddPosition(std::move(position));
        }
        // EXPECT rather than ASSERT, because ASSERT can only be used in a function returning void
        // and this one returns the path.
        EXPECT_TRUE(SaveOrderToFile(order, orderFile(no)));
        return orderFile(no);
    }

    void registerOrder(const QString& no, const QStringList& positions) {
        const QString file = writeOrder(no, positions);
        TqxfOrder order;
        bool converted = false;
        // The file is read back so the registry gets the order as it was saved, not the object
        // built in memory.
        ASSERT_TRUE(LoadOrderFromFile(order, file, converted));
        ASSERT_TRUE(RegisterOrder(registry_->Registry(), order, file, no, false, true));
    }

    // The lines as the window shows them: order / position / name, and the mark's reason.
    static QStringList rows(const TOrderSelectionForm& form) {
        // Columns 1, 2 and 6 are taken as order, position and name. " -" is added for an unchecked
        // line and " !" for a tooltip on column 1, so a marked line of A2 reads "A2/1/Балкон !".
        QStringList result;
        for (int i = 0; i < form.Lines().topLevelItemCount(); ++i) {
            const QTreeWidgetItem* item = form.Lines().topLevelItem(i);
            QString row = item->text(1) + "/" + item->text(2) + "/" + item->text(6);
            if (item->checkState(0) != Qt::Checked) row += " -";
            if (!item->toolTip(1).isEmpty()) row += " !";
            result << row;
        }
        return result;
    }

    TOrderSelectionForm* newSelection(const QString& no) {
        // The handler must be registered before NewSelection, because the dialog is modal and runs
        // inside that call. It sets the number and presses OK.
        OnNextModal("qx::TSelectionPropDlg", [no](QWidget& dialog) {
            dialog.findChild<QLineEdit*>("SelectionNoEdit")->setText(no);
            static_cast<TSelectionPropDlg&>(dialog).OkButClick();
        });
        frame_->NewSelection();
        // The result is the active child cast to a selection window, so it is null if some other
        // window is active.
        Pump(6);
        return qobject_cast<TOrderSelectionForm*>(frame_->ActiveChild());
    }

    // SetUp sets this and asserts that it is non-null before any test body runs.
    TOrderListForm* registry_ = nullptr;
};

TEST_F(OrderSelectionFormTest, ANewSelectionFromThreeSelectedRegistryRowsHoldsTheirPositions) {
    registerOrder("A1", {"Окно", "Дверь"});
    registerOrder("A2", {"Балкон"});
    registerOrder("A3", {"Арка", "Фрамуга"});
    registerOrder("A4", {"Лишнее"});
    registry_->RefreshView(true);
    // A4 is registered but not selected. The selection order A3, A1, A2 differs from the
    // registration order, so the rows below show which order the window follows.
    for (const char* no : {"A3", "A1", "A2"})
        registry_->Model().SetSelected(registry_->Model().RowOfId(registry_->Registry().RowIdOf(no)), true);

    TOrderSelectionForm* form = newSelection("В-1");
    ASSERT_NE(form, nullptr);
    // The window asks this question because registry rows are selected when it is created.
    EXPECT_EQ(messages_.texts(MessageKind::Confirm), QStringList{"Создать выборку на основании выделенных заказов?"});
    EXPECT_EQ(form->Selection().No, "В-1");
    // In the order the rows were selected.
    EXPECT_EQ(rows(*form), (QStringList{"A3/1/Арка", "A3/2/Фрамуга", "A1/1/Окно", "A1/2/Дверь", "A2/1/Балкон"}));
    EXPECT_EQ(registry_->SelectedRowCount(), 0) << "the registry's selection is cleared";
    // An untitled selection gets this fixed name, and is unsaved until saved.
    EXPECT_EQ(form->windowTitle(), "NewSel.qfs370");
    EXPECT_FALSE(form->IsSaved());
    EXPECT_TRUE(frame_->Action("SaveItem")->isEnabled());
}

TEST_F(OrderSelectionFormTest, AddingRefreshingAndAMissingOrderFileShowInTheRows) {
    const QString a1 = writeOrder("A1", {"Окно", "Дверь"});
    const QString a2 = writeOrder("A2", {"Балкон"});
    TOrderSelectionForm* form = newSelection("В-2");
    ASSERT_NE(form, nullptr);
    // The runner stands in for the file dialog and returns both files as if chosen.
    frame_->SetFileDialogRunner([&](QFileDialog&) { return QStringList{a1, a2}; });
    frame_->Action("AddBtn")->trigger();
    EXPECT_EQ(rows(*form), (QStringList{"A1/1/Окно", "A1/2/Дверь", "A2/1/Балкон"}));

    // A line excluded, then the order file changed on disk: refreshing takes its new name and check.
    form->Lines().topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    // Unchecking a row in the view writes through to the selection's item at once.
    EXPECT_FALSE(form->Selection().Items(1)->Checked);
    // Overwriting A1 renames its second position on disk.
    writeOrder("A1", {"Окно", "Дверь стальная"});
    form->RefreshLines();
    EXPECT_EQ(messages_.texts(MessageKind::Confirm).value(0), "Обновить данные выборки?");
    // The expected row has no " -", so after the refresh the line takes the file's name and is
    // checked again.
    EXPECT_EQ(rows(*form), (QStringList{"A1/1/Окно", "A1/2/Дверь стальная", "A2/1/Балкон"}));

    // Adding the same file again updates its lines instead of adding them twice.
    frame_->SetFileDialogRunner([&](QFileDialog&) { return QStringList{a2}; });
    form->AddOrderFiles();
    // Still 3: the lines of A2 are replaced, not appended.
    EXPECT_EQ(form->Selection().Count(), 3);

    // The file of A2 goes: its line stays, marked, with the reason as its tooltip.
    QFile::remove(a2);
    // RebuildRows reads the files again. A2's line stays, and its tooltip carries the path in
    // native separators.
    form->RebuildRows();
    EXPECT_EQ(rows(*form), (QStringList{"A1/1/Окно", "A1/2/Дверь стальная", "A2/1/Балкон !"}));
    EXPECT_EQ(form->Lines().topLevelItem(2)->toolTip(1), "Файл заказа не найден: " + QDir::toNativeSeparators(a2));
    // Exporting asks before leaving it out, and Cancel stops.
    messages_.clear();
    // The first confirmation is answered yes and the second, which names the missing line "A2 /
    // 1", is answered no.
    messages_.ConfirmAnswers = {true, false};
    // Turned off so that this other alert does not show up among the messages checked here.
    qx::Setup().AlertIfNotFull = false;
    form->ExportCmd(0);
    ASSERT_EQ(messages_.texts(MessageKind::Confirm).size(), 2);
    EXPECT_TRUE(messages_.texts(MessageKind::Confirm)[1].contains("A2 / 1: Файл заказа не найден"));
}

TEST_F(OrderSelectionFormTest, TitlesSortAndCheckAndDeleteAsksAndAnUnsavedSelectionAsksBeforeClosing) {
    writeOrder("B2", {"Окно"});
    writeOrder("A1", {"Фрамуга", "Арка"});
    TOrderSelectionForm* form = newSelection("В-3");
    ASSERT_NE(form, nullptr);
    // The files are added B2 first, so the sorts below visibly reorder the lines.
    form->AddOrderFileList({orderFile("B2"), orderFile("A1")});
    QHeaderView* header = form->Lines().header();
    const auto clickTitle = [&](int column) {
        // The click lands 5 pixels into the section's title, inside that column and not on its
        // border.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, 5));
    };
    clickTitle(1);
    // Sorting by order number puts A1 before B2, and A1's positions stay in their own order.
    EXPECT_EQ(rows(*form), (QStringList{"A1/1/Фрамуга", "A1/2/Арка", "B2/1/Окно"}));
    clickTitle(6);
    // Sorting by name gives Арка, Окно, Фрамуга, which mixes the two orders.
    EXPECT_EQ(rows(*form), (QStringList{"A1/2/Арка", "B2/1/Окно", "A1/1/Фрамуга"}));
    clickTitle(0);
    // Clicking the title of the check column unchecks every line. With nothing checked, printing
    // is disabled.
    EXPECT_EQ(rows(*form), (QStringList{"A1/2/Арка -", "B2/1/Окно -", "A1/1/Фрамуга -"}));
    EXPECT_FALSE(frame_->Action("PrintBtn")->isEnabled());

    // Row 1 is B2/1/Окно after the name sort.
    form->Lines().setCurrentItem(form->Lines().topLevelItem(1));
    frame_->activateWindow();
    // The frame must be active and the list focused, or the key click would not reach the list.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame_.get()));
    form->Lines().setFocus();
    messages_.ConfirmAnswers = {true};
    // Ctrl+Delete asks, and after yes removes the current line.
    QTest::keyClick(&form->Lines(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(messages_.texts(MessageKind::Confirm).value(0), "Удалить позицию?");
    EXPECT_EQ(rows(*form), (QStringList{"A1/2/Арка -", "A1/1/Фрамуга -"}));

    // Closing asks; "Нет" closes without saving, Cancel keeps the window.
    messages_.ButtonCaptionAnswers = {"Отмена"};
    form->SubWindow()->close();
    Pump();
    EXPECT_EQ(messages_.texts(MessageKind::Buttons), QStringList{"Сохранить выборку?"});
    ASSERT_EQ(messages_.Questions.size(), 1u);
    EXPECT_EQ(messages_.Questions[0].Caption, "Выборка");
    EXPECT_EQ(messages_.Questions[0].Buttons, (QStringList{"&Да", "&Нет", "&Отмена"}));
    // After Cancel the window is still the frame's selection child.
    ASSERT_EQ(frame_->FindChild(TChildKind::Selection), form);
    // "Да" on an untitled selection saves under the name the save dialog gives.
    const QString file = QDir(Paths().SelectionDir).filePath("В-3.qfs370");
    QDir().mkpath(Paths().SelectionDir);
    QString proposed;
    // The runner records the name the save dialog proposes, then answers with the target file.
    frame_->SetFileDialogRunner([&](QFileDialog& dialog) {
        proposed = dialog.selectedFiles().value(0);
        return QStringList{file};
    });
    messages_.ButtonCaptionAnswers = {"Да"};
    form->SubWindow()->close();
    Pump();
    // The proposed name is built from the selection number "В-3".
    EXPECT_TRUE(proposed.endsWith("В-3.qfs370")) << proposed.toStdString();
    EXPECT_EQ(frame_->FindChild(TChildKind::Selection), nullptr);
    TqxfOrderSelection saved;
    ASSERT_TRUE(saved.LoadFromFile(file));
    // Two lines, because B2's line was deleted before saving.
    EXPECT_EQ(saved.Count(), 2);
    EXPECT_EQ(saved.No, "В-3");
}

TEST_F(OrderSelectionFormTest, ASelectionFileHeldOpenElsewhereOpensOnlyForViewingAndIsNotSavedOver) {
    writeOrder("A1", {"Окно"});
    QDir().mkpath(Paths().SelectionDir);
    const QString file = QDir(Paths().SelectionDir).filePath("В-6.qfs370");
    {
        TqxfOrderSelection selection;
        selection.No = "В-6";
        ASSERT_TRUE(selection.AddOrderFile(orderFile("A1")));
        ASSERT_TRUE(selection.SaveToFile(file));
    }
    // A second lock takes edit access first, so the window sees the file as held on another
    // workplace.
    TqxfDocumentLock other(file, TDocumentKind::Selection);
    ASSERT_EQ(other.Open(), TDocumentAccess::Edit);
    const TChildWindowFactory* factory = FindChildWindow(TChildKind::Selection);
    ASSERT_TRUE(factory && factory->Open);

    messages_.ConfirmAnswers = {false};
    // Declining the confirmation means no window is created.
    EXPECT_EQ(factory->Open(*frame_, file), nullptr) << "declined: no window";
    EXPECT_TRUE(messages_.texts(MessageKind::Confirm).value(0).startsWith("Выборка открыта на другом рабочем месте"));

    TMdiChildForm* window = factory->Open(*frame_, file);
    ASSERT_NE(window, nullptr);
    // The factory only builds the window; the test adds it to the frame itself.
    frame_->AddChild(window);
    auto* form = qobject_cast<TOrderSelectionForm*>(window);
    EXPECT_TRUE(form->IsReadOnly());
    EXPECT_EQ(rows(*form), QStringList{"A1/1/Окно"});
    messages_.clear();
    // Saving under its own name is refused while the window is read-only.
    EXPECT_FALSE(form->SaveSelection());
    EXPECT_EQ(messages_.lastText(), "Выборка открыта только для просмотра!\r\nСохраните ее под другим именем.");
    // Under another name it saves, and holds that file from then on.
    const QString copy = QDir(Paths().SelectionDir).filePath("В-6 копия.qfs370");
    // Saving under a new name succeeds, clears read-only and takes a lock on the copy.
    EXPECT_TRUE(form->SaveSelection(copy));
    EXPECT_FALSE(form->IsReadOnly());
    EXPECT_TRUE(TqxfDocumentLock::Owner(copy).has_value());
}

TEST_F(OrderSelectionFormTest, ThePropertiesDialogWorksOnCopiesAndRefusesAnEmptyNumber) {
    TqxfOrderSelection selection;
    selection.No = "В-4";
    selection.Currencies = {{1, 1.0f}, {2, 90.5f}};
    selection.Currency = 2;
    selection.NDSTax = 20;
    TSelectionPropDlg dialog;
    dialog.Fill(selection);
    // Currency 2 is the second entry, so the combo shows index 1.
    EXPECT_EQ(dialog.findChild<QComboBox*>("CurrencyCombo")->currentIndex(), 1);
    // Rates are shown with a comma and four decimals: 90.5 appears as "90,5000".
    EXPECT_EQ(dialog.findChild<QTreeWidget*>("ListView")->topLevelItem(1)->text(2), "90,5000");
    // The current rates of the catalog (none in this one) replace only the dialog's copies.
    dialog.CurrencyButClick();
    EXPECT_TRUE(dialog.Rates().empty());
    EXPECT_EQ(selection.Currencies.size(), 2u);

    dialog.Fill(selection);
    // A number made only of spaces counts as empty, so the dialog refuses it and is not accepted.
    dialog.findChild<QLineEdit*>("SelectionNoEdit")->setText("  ");
    dialog.OkButClick();
    EXPECT_EQ(messages_.lastText(), "Не указан номер выборки!");
    EXPECT_NE(dialog.result(), QDialog::Accepted);

    // The number is trimmed, so " В-5 " is stored as "В-5".
    dialog.findChild<QLineEdit*>("SelectionNoEdit")->setText(" В-5 ");
    dialog.findChild<QComboBox*>("CurrencyCombo")->setCurrentIndex(0);
    EXPECT_TRUE(dialog.Apply(selection)) << "another currency changes prices";
    EXPECT_EQ(selection.No, "В-5");
    EXPECT_EQ(selection.Currency, 1);
    // Applying the same values a second time reports no change.
    EXPECT_FALSE(dialog.Apply(selection));
}

TEST_F(OrderSelectionFormTest, RatesEditedInThePropertiesDialogReachTheSelectionOnlyOnOk) {
    TqxfOrderSelection selection;
    selection.No = "В-7";
    selection.Currencies = {{1, 1.0f}, {2, 90.5f}};
    selection.Currency = 2;
    const auto rateShown = [](const TSelectionPropDlg& dialog, int row) {
        // Column 2 of the rate list holds the rate text.
        return dialog.RateList()->topLevelItem(row)->text(2);
    };
    // Types a rate into the editor opened by Enter on the row, and closes it with `key`.
    const auto typeRate = [](TSelectionPropDlg& dialog, int row, const char* text, Qt::Key key) {
        TRateList& list = *dialog.RateList();
        list.setCurrentItem(list.topLevelItem(row));
        QTest::keyClick(&list, Qt::Key_Return);
        // The editor must open on Return, or the keys typed next would go to the list.
        ASSERT_TRUE(list.RateEdit()->isVisibleTo(&dialog));
        QTest::keyClicks(list.RateEdit(), text);
        QTest::keyClick(list.RateEdit(), key);
        EXPECT_FALSE(list.RateEdit()->isVisibleTo(&dialog));
    };

    {
        TSelectionPropDlg dialog;
        dialog.Fill(selection);
        dialog.show();
        dialog.activateWindow();
        // The editor is opened only once the dialog is active, since an editor opened earlier
        // would close when focus arrives.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        TRateList& list = *dialog.RateList();
        list.setFocus();
        list.setCurrentItem(list.topLevelItem(1));
        QTest::keyClick(&list, Qt::Key_Return);
        ASSERT_EQ(QApplication::focusWidget(), list.RateEdit()) << "Enter opens the editor over the row";
        EXPECT_EQ(list.RateEdit()->text(), "90,5000");
        // The typed text replaces the editor's "90,5000", as the result of 95.25 later shows.
        QTest::keyClicks(list.RateEdit(), "95,25");
        QTest::keyClick(list.RateEdit(), Qt::Key_Escape);
        EXPECT_EQ(rateShown(dialog, 1), "90,5000") << "Escape discards";
        // After Escape the dialog's copy of the rate still holds 90.5.
        EXPECT_FLOAT_EQ(dialog.Rates()[1].Rate, 90.5f);
        EXPECT_EQ(QApplication::focusWidget(), &list);
        EXPECT_TRUE(dialog.isVisible()) << "Escape belongs to the editor, not to the dialog";

        typeRate(dialog, 1, "95,25", Qt::Key_Return);
        EXPECT_EQ(rateShown(dialog, 1), "95,2500");
        EXPECT_FLOAT_EQ(dialog.Rates()[1].Rate, 95.25f);
        EXPECT_FLOAT_EQ(selection.Currencies[1].Rate, 90.5f) << "only the dialog's copy";
        EXPECT_TRUE(dialog.isVisible()) << "Enter belongs to the editor, not to the dialog";

        // Here "," replaces the text and is not a number, so the copy keeps 95.25.
        typeRate(dialog, 1, ",", Qt::Key_Return);
        EXPECT_EQ(rateShown(dialog, 1), "95,2500") << "no number: the copy stays";

        // Leaving the editor keeps its value.
        list.EditRate(0);
        // A dot is accepted as well: "1.5" is stored and shown as "1,5000".
        QTest::keyClicks(list.RateEdit(), "1.5");
        // Moving focus away closes the editor and commits its value to the dialog's copy.
        dialog.findChild<QLineEdit*>("NameEdit")->setFocus();
        EXPECT_FALSE(list.RateEdit()->isVisible());
        EXPECT_EQ(rateShown(dialog, 0), "1,5000");
        EXPECT_FLOAT_EQ(selection.Currencies[0].Rate, 1.0f);
    }

    // Through the modal dialog: Cancel leaves the selection's rates, OK writes the copies.
    for (const char* button : {"CancelBut", "OkBut"}) {
        SCOPED_TRACE(button);
        TSelectionPropDlg dialog;
        // With a zero delay the timer fires once Execute's modal loop runs, and edits the rate
        // before clicking the button.
        QTimer::singleShot(0, &dialog, [&] {
            typeRate(dialog, 1, "95,25", Qt::Key_Return);
            dialog.findChild<QPushButton*>(button)->click();
        });
        // The flag starts true, so the check below shows that Execute sets it false itself.
        bool changed = true;
        const bool confirmed = dialog.Execute(selection, &changed);
        EXPECT_EQ(confirmed, QByteArray(button) == "OkBut");
        // OK writes the edited copy of 95.25; Cancel leaves 90.5.
        EXPECT_FLOAT_EQ(selection.Currencies[1].Rate, confirmed ? 95.25f : 90.5f);
        EXPECT_EQ(selection.Currency, 2);
        if (confirmed) {
            EXPECT_FALSE(changed) << "a rate alone is no change of a price setting";
        }
    }
}

}  // namespace
}  // namespace qx
