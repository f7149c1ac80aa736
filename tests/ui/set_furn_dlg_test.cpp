// set_furn_dlg_test.cpp — the sash hardware dialog driven offscreen on a small catalog: the lists of
// windows and doors, one and two sashes, options, the handle height, applying and its failures,
// repricing without reselection, hand-made articles, additional kits, the choice among alternative
// articles and the filters removed whatever the end.
#include <gtest/gtest.h>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTreeWidget>
#include <functional>

#include "common/error.h"
#include "construction/flugel.h"
#include "mnemonics.h"
#include "modal_helpers.h"
#include "set_furn_fixture.h"
#include "shell/setup.h"
#include "ui/desktop_messages.h"
#include "ui/furn_spec_pages.h"
#include "ui/select_complect_dlg.h"
#include "ui/widgets/lookup_combo.h"
#include "ui/widgets/option_inspector.h"

using namespace qx;

namespace {

// Looks up a widget by object name. The EXPECT makes a missing widget fail the test with its name;
// in that case null is returned.
template <class T>
T* child(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

// Returns one "Caption: value" string per option of a category, for example "Микропроветривание:
// Да". The category is used as an index into Options().
QStringList optionRows(const TOptionInspector& di, int category) {
    QStringList out;
    for (const TKitOption& o : di.Options()[size_t(category)])
        out << o.Caption + QStringLiteral(": ") + o.ShownValue();
    return out;
}

// Returns the text of one column for each top-level row; child rows are not included.
QStringList rows(const QTreeWidget& list, int column) {
    QStringList out;
    for (int i = 0; i < list.topLevelItemCount(); ++i)
        out << list.topLevelItem(i)->text(column);
    return out;
}

// Returns only the most recent error text, or an empty string if there has been none. An action
// that raises no error therefore leaves the previous action's error as the answer.
QString lastError(const CatalogFixture& catalog) {
    const QStringList errors = catalog.Messages.texts(MessageKind::Error);
    return errors.isEmpty() ? QString() : errors.back();
}

// Enters the "Спецификация" tab, as a click on it does.
void showSpecification(TSetFurnDlg& dialog) {
    // The specification page is tab index 2. setCurrentIndex emits currentChanged just as a click
    // does, so the dialog's tab handler runs; in the failure test that handler sends the user back
    // to tab 0.
    child<QTabWidget>(dialog, "PC")->setCurrentIndex(2);
}

TEST_F(SetFurnTest, AWindowOfOneSashOffersItsKitsAndWritesItsOptionsAsPropertyLines) {
    Window(700, 1400);
    TSetFurnDlg& d = Open();
    EXPECT_EQ(d.windowTitle(), "Фурнитура");
    // A one-sash position gives neither sash radio to choose from.
    for (const char* name : {"LeftFlugelRadio", "RightFlugelRadio"}) {
        EXPECT_FALSE(child<QRadioButton>(d, name)->isEnabled()) << name;
        EXPECT_FALSE(child<QRadioButton>(d, name)->isChecked()) << name;
    }
    for (const char* name : {"ShowLab", "StulpTypeLab", "LatchLab"})
        EXPECT_FALSE(child<QLabel>(d, name)->isEnabled()) << name;
    EXPECT_FALSE(d.ComponentCombo(kcLatch)->isEnabled());
    EXPECT_FALSE(child<LookupCombo>(d, "StulpTypeCombo")->isEnabled());
    // The size label shows the rebate width followed by the rebate height.
    EXPECT_EQ(child<QLabel>(d, "FalzSizeLab")->text(), "700 x 1400");
    EXPECT_EQ(child<LookupCombo>(d, "FurnSysCombo")->DisplayText(), "Система окон");
    EXPECT_EQ(child<LookupCombo>(d, "ColorCombo")->DisplayText(), "Белый") << "the colour's name, looked up";
    EXPECT_EQ(child<LookupCombo>(d, "FalzCombo")->DisplayText(), "12/20-9") << "the order's rebate type";
    EXPECT_EQ(child<QLineEdit>(d, "WidthEdit")->text(), "58,0") << "the settings' profile width";
    EXPECT_EQ(d.ComponentCombo(kcHandle)->Key(), "HW") << "the order's handle";

    // Window lists: the system's and family's kits of subgroup 0 and the order's material that fit
    // the sash; window handles; used hardware systems; the family's keeper systems; the colours.
    EXPECT_EQ(Offered(*d.ComponentCombo(kcKit)), (QStringList{"W1", "W2", "WALT", "WBAD"}));
    EXPECT_EQ(Offered(*d.ComponentCombo(kcHandle)), QStringList{"HW"});
    EXPECT_EQ(Offered(*child<LookupCombo>(d, "FurnSysCombo")), (QStringList{"110", "120"}));
    EXPECT_EQ(Offered(*child<LookupCombo>(d, "ProfSysCombo")), QStringList{"KS"});
    EXPECT_EQ(Offered(*child<LookupCombo>(d, "ColorCombo")), (QStringList{"BR", "WH"}));
    EXPECT_EQ(Offered(*child<LookupCombo>(d, "DornCombo")), (QStringList{"201", "202"}));

    // Choosing the kit shows its options with their defaults; the preview gets the kit, the
    // construction nothing yet.
    Choose(*d.ComponentCombo(kcKit), "W1");
    auto* di = child<TOptionInspector>(d, "DI");
    EXPECT_EQ(optionRows(*di, kcKit), (QStringList{"Микропроветривание: Да", "Противовзломность: Нет"}));
    EXPECT_EQ(optionRows(*di, kcHandle), QStringList{"Исполнение ручки: Без ключа"});
    EXPECT_TRUE(di->CategoryItem(kcKit)->isExpanded());
    EXPECT_FALSE(di->CategoryItem(kcHinge)->isExpanded());
    ASSERT_NE(d.Preview()->Flugel1->FurnComp, nullptr);
    EXPECT_EQ(d.Preview()->Flugel1->FurnComp->ComplectID, "W1");
    EXPECT_TRUE(d.Preview()->Flugel1->Line(2).Handled);
    // Until OK is pressed, the dialog's choices go only to its preview copy.
    EXPECT_EQ(position->Flugel1->FurnComp, nullptr);
    // Sets the kit's second option to value "RC2". Its ID shows up among the kit's Props lines
    // after OK.
    EXPECT_TRUE(di->PickValue(kcKit, 1, "RC2"));

    d.OkButClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    const TqxfFurnComp& kit = *position->Flugel1->FurnComp;
    EXPECT_EQ(kit.ComplectID, "W1");
    EXPECT_EQ(kit.HandleID, "HW");
    // Props holds one line per option in "category=value ID" form: the kit's two options come
    // first, then the handle's one.
    EXPECT_EQ(kit.Props, (QStringList{"0=111", "0=122", "1=140"}));
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-1 x1 [W1]", "A-6 x1 [HW]"}));
    EXPECT_EQ(position->Flugel2->FurnComp, nullptr);
    // A price of 7 is the sum of the kit's two articles, which the specification tab lists at 1
    // and 6.
    EXPECT_EQ(position->Price, Money::FromInt(7));
    EXPECT_EQ(position->Falz, 101);
    EXPECT_FLOAT_EQ(position->ProfWidth, 58);
}

// An order read from its file does not know its material (the file does not hold it).
// The seven component lists are announced by their labels, whatever kit each one shows; the kit
// is the list's value.
TEST_F(SetFurnTest, TheComponentListsAreAnnouncedByTheirLabelsNotByTheKitTheyShow) {
    Window(700, 1400);
    TSetFurnDlg& d = Open();
    const std::pair<TKitCategory, const char*> lists[] = {
        {kcKit, "Осн. комплект"}, {kcHandle, "Ручка"},   {kcHinge, "Комплект петель"}, {kcLock, "Замок дверной"},
        {kcCylinder, "Цилиндр"},  {kcDrive, "Доводчик"}, {kcLatch, "Шпингалеты"}};
    for (const auto& [category, label] : lists) {
        LookupCombo* list = d.ComponentCombo(category);
        // The same key is set into all seven lists just so that each one shows some text. The
        // check is that the accessible name stays the label while the accessible value follows
        // that text.
        list->SetKey("W1");
        ASSERT_FALSE(list->currentText().isEmpty()) << label;
        QAccessibleInterface* announced = QAccessible::queryAccessibleInterface(list);
        ASSERT_TRUE(announced) << label;
        EXPECT_EQ(announced->text(QAccessible::Name), label);
        EXPECT_EQ(announced->text(QAccessible::Value), list->currentText()) << label;
        EXPECT_EQ(announced->role(), QAccessible::ComboBox) << label;
    }
    // The hardware system list is announced with the same name as the dialog's title.
    QAccessibleInterface* system = QAccessible::queryAccessibleInterface(child<QComboBox>(d, "FurnSysCombo"));
    ASSERT_TRUE(system);
    EXPECT_EQ(system->text(QAccessible::Name), "Фурнитура");
    // Alt with a letter of its caption reaches every list and input, no letter twice.
    EXPECT_EQ(MnemonicFaults(d), QStringList()) << MnemonicFaults(d).join("|").toStdString();
}

TEST_F(SetFurnTest, AnOrderOfUnknownMaterialOffersTheKitsItsPositionsImplyAndAnEmptyListSaysWhy) {
    // Material 0 stands for a material the order does not know.
    order.Material = 0;
    Window(800, 1200);
    Open();
    // Every kit is offered, including WM2, which drops out once material 1 is implied.
    EXPECT_EQ(Offered(*dialog->ComponentCombo(kcKit)), (QStringList{"W1", "W2", "WALT", "WBAD", "WM2"}))
        << "nothing implies a material yet: no list is narrowed by it";
    Choose(*dialog->ComponentCombo(kcKit), "W2");
    dialog->OkButClick();
    ASSERT_EQ(dialog->result(), QDialog::Accepted);
    // The dialog is released before the position it edited is handed over to the order.
    dialog.reset();
    order.AddPosition(std::move(position));
    // The material comes from the kit already placed on the order's positions, while the order's
    // own Material field stays 0.
    EXPECT_EQ(order.KnownMaterial(), 1) << "the kit W2 is made for material 1";
    EXPECT_EQ(order.Material, 0) << "the order itself is not changed";

    // The next position of the order is offered the kits of material 1 and those for every material.
    Window(700, 1400);
    TSetFurnDlg& d = Open();
    EXPECT_EQ(d.ListContext().Material, 1);
    // With material 1 implied, WM2 no longer appears among the kits.
    EXPECT_EQ(Offered(*d.ComponentCombo(kcKit)), (QStringList{"W1", "W2", "WALT", "WBAD"}));
    EXPECT_TRUE(d.EmptyListHint().isEmpty());

    // A list that comes out empty stays closed and the dialog says why.
    LookupCombo& hinges = *d.ComponentCombo(kcHinge);
    // An empty list refuses to drop down, and the dialog sets a hint explaining why.
    hinges.showPopup();
    EXPECT_FALSE(hinges.PopupShown());
    EXPECT_EQ(d.EmptyListHint(),
              "Список \"Комплект петель\" пуст: в каталоге нет таких комплектов системы [110] для окна.");
    EXPECT_TRUE(child<QLabel>(d, "KitListHintLab")->isVisible());
    // Offered is called only to open the kit list, which has rows; opening it hides the hint.
    Offered(*d.ComponentCombo(kcKit));
    EXPECT_FALSE(child<QLabel>(d, "KitListHintLab")->isVisible()) << "a list with rows takes the hint away";

    // Every group-10 kit is moved to material 2, and material names are added so the hint can name
    // the order's material. With the order set to material 1, the kit list then comes out empty.
    catalog.Exec(
        QStringLiteral("UPDATE FrnComp SET Material = 2 WHERE \"Group\" = 10;"
                       "INSERT INTO Material (ID, Name) VALUES (1, 'ПВХ'), (2, 'Алюминий');"));
    order.Material = 1;
    TSetFurnDlg& again = Open();
    LookupCombo& kits = *again.ComponentCombo(kcKit);
    kits.showPopup();
    EXPECT_FALSE(kits.PopupShown());
    EXPECT_EQ(
        again.EmptyListHint(),
        "Список \"Осн. комплект\" пуст: в каталоге нет таких комплектов системы [110] для материала заказа [ПВХ].");
}

TEST_F(SetFurnTest, OnlyOptionValuesAreEditedNeverTheirCaptions) {
    Window(700, 1400);
    TSetFurnDlg& d = Open();
    Choose(*d.ComponentCombo(kcKit), "W1");
    auto* di = child<TOptionInspector>(d, "DI");
    // The dialog is shown and exposed so that the item rectangles and the inline editors exist.
    d.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&d));
    QTreeWidgetItem* row = di->OptionItem(kcKit, 0);
    ASSERT_NE(row, nullptr);
    // F2 with the caption current, and a double click on the caption: the value list opens.
    auto valueEditorOpens = [&](const std::function<void()>& ask) {
        ask();
        auto* editor = di->viewport()->findChild<QComboBox*>("OptionValueEdit");
        const bool opened = editor != nullptr && editor->isVisible();
        EXPECT_EQ(di->viewport()->findChild<QLineEdit*>(), nullptr) << "no text editor on the caption";
        if (editor) QTest::keyClick(editor, Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return opened;
    };
    EXPECT_TRUE(valueEditorOpens([&] {
        di->setCurrentItem(row, 0);
        QTest::keyClick(di, Qt::Key_F2);
    }));
    EXPECT_TRUE(valueEditorOpens([&] {
        // Finds option 0 under the kit's category item, taking the category number as the category
        // item's row.
        const QRect caption = di->visualRect(di->model()->index(0, 0, di->model()->index(int(kcKit), 0)));
        // The single click comes first because a real double click starts with one.
        QTest::mouseClick(di->viewport(), Qt::LeftButton, {}, caption.center());
        QTest::mouseDClick(di->viewport(), Qt::LeftButton, {}, caption.center());
    }));
    // The caption is still the same after both attempts, so neither one edited it.
    EXPECT_EQ(row->text(0), "Микропроветривание");
    EXPECT_EQ(optionRows(*di, kcKit), (QStringList{"Микропроветривание: Да", "Противовзломность: Нет"}));
    d.hide();
}

TEST_F(SetFurnTest, TwoSashesKeepTheirSlotsApartAndMarkTheMainSash) {
    // Left sash 800 wide, right sash 700, height 2100, with the right sash active, as the size
    // labels confirm.
    TwoSashes(800, 700, 2100, kTwoSashesRightActive, true);
    // With the order's handle cleared, no handle default is filled in.
    order.Handle.clear();
    TSetFurnDlg& d = Open();
    auto* left = child<QRadioButton>(d, "LeftFlugelRadio");
    auto* right = child<QRadioButton>(d, "RightFlugelRadio");
    EXPECT_EQ(right->text(), "Правая створка (Главная)");
    EXPECT_EQ(left->text(), "Левая створка");
    EXPECT_TRUE(right->isChecked());
    EXPECT_FALSE(left->isChecked());
    EXPECT_TRUE(left->isEnabled());
    EXPECT_TRUE(d.ComponentCombo(kcLatch)->isEnabled());
    EXPECT_TRUE(child<QLabel>(d, "LatchLab")->isEnabled());
    EXPECT_TRUE(d.RightSashCurrent());
    EXPECT_EQ(child<QLabel>(d, "FalzSizeLab")->text(), "700 x 2100");

    // The right, main sash: door kits of subgroup 21; the left: the passive subgroups 12 to 14.
    EXPECT_EQ(Offered(*d.ComponentCombo(kcKit)), QStringList{"DAR"});
    // KitSubgroups always holds three entries; the main sash repeats its one subgroup three times.
    EXPECT_EQ(d.ListContext().KitSubgroups, (std::array<int32_t, 3>{21, 21, 21}));
    Choose(*d.ComponentCombo(kcKit), "DAR");
    QTest::mouseClick(left, Qt::LeftButton);
    EXPECT_FALSE(d.RightSashCurrent());
    EXPECT_TRUE(left->isChecked());
    EXPECT_FALSE(right->isChecked());
    EXPECT_EQ(child<QLabel>(d, "FalzSizeLab")->text(), "800 x 2100");
    // Each sash keeps its own slot, so switching to the left shows the left slot's empty choices.
    EXPECT_EQ(d.ComponentCombo(kcKit)->Key(), "") << "the left slot has no kit yet";
    EXPECT_EQ(Offered(*d.ComponentCombo(kcKit)), QStringList{"DPL"});
    EXPECT_EQ(d.ListContext().KitSubgroups, (std::array<int32_t, 3>{12, 13, 14}));
    Choose(*d.ComponentCombo(kcKit), "DPL");
    Choose(*d.ComponentCombo(kcLatch), "LT");
    QTest::mouseClick(right, Qt::LeftButton);
    EXPECT_EQ(d.ComponentCombo(kcKit)->Key(), "DAR");
    EXPECT_EQ(d.ComponentCombo(kcLatch)->Key(), "");
    // Clicking the radio of the sash already current changes neither the slot nor the checked
    // state.
    QTest::mouseClick(right, Qt::LeftButton);  // the current sash again: nothing changes
    EXPECT_TRUE(right->isChecked());
    EXPECT_EQ(d.ComponentCombo(kcKit)->Key(), "DAR");
    // Slot(0) holds the left sash's choices, which are kept while the right sash is shown.
    EXPECT_EQ(d.Slot(0).ComplectID, "DPL");
    EXPECT_EQ(d.Slot(0).LatchID, "LT");

    d.OkButClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // After OK, Flugel2 carries the right sash's kit and Flugel1 the left's.
    EXPECT_EQ(Items(*position->Flugel2), QStringList{"A-8 x1 [DAR]"});
    EXPECT_EQ(Items(*position->Flugel1), QStringList{"A-2 x1 [DPL]"});
    EXPECT_EQ(position->Flugel1->FurnComp->LatchID, "LT");
    EXPECT_EQ(position->FurnSys, "120");
}

TEST_F(SetFurnTest, TheDoorsLockListFollowsTheHandleSetAndAnotherHandleClearsTheLock) {
    Window(900, 2100);
    // A door with a threshold in system 120: door kits, door handles and locks are offered.
    position->ObjType = kObjDoorWithThreshold;
    position->FurnSys = QStringLiteral("120");
    order.Handle.clear();
    TSetFurnDlg& d = Open();
    EXPECT_EQ(Offered(*d.ComponentCombo(kcKit)), QStringList{"D1"});
    EXPECT_EQ(Offered(*d.ComponentCombo(kcHandle)), (QStringList{"HD33", "HD34"}));
    EXPECT_EQ(Offered(*d.ComponentCombo(kcHinge)), QStringList{"HG"});
    EXPECT_EQ(Offered(*d.ComponentCombo(kcLock)), (QStringList{"L41", "L43", "L44"}));
    Choose(*d.ComponentCombo(kcHandle), "HD33");
    // HD33 narrows the locks to L41 and L43, and HD34 narrows them to L41 and L44; L41 fits both
    // handles.
    EXPECT_EQ(Offered(*d.ComponentCombo(kcLock)), (QStringList{"L41", "L43"}));
    Choose(*d.ComponentCombo(kcLock), "L43");
    Choose(*d.ComponentCombo(kcHandle), "HD34");
    EXPECT_EQ(d.ComponentCombo(kcLock)->Key(), "") << "another handle clears the lock";
    EXPECT_EQ(Offered(*d.ComponentCombo(kcLock)), (QStringList{"L41", "L44"}));
    d.ComponentCombo(kcHandle)->setFocus();
    // Delete on the focused list empties its key, and the lock list goes back to all three locks.
    QTest::keyClick(d.ComponentCombo(kcHandle), Qt::Key_Delete);
    EXPECT_EQ(d.ComponentCombo(kcHandle)->Key(), "");
    EXPECT_EQ(Offered(*d.ComponentCombo(kcLock)), (QStringList{"L41", "L43", "L44"}));
}

TEST_F(SetFurnTest, TheUserHandleHeightIsPresetFromTheRebateHeightAndApplied) {
    // Rebate height 1395: half is 697.5, which is truncated to the preset 697.
    Window(700, 1395);
    TSetFurnDlg& d = Open();
    Choose(*d.ComponentCombo(kcKit), "W1");
    auto* check = child<QCheckBox>(d, "UserDefineHeightCheck");
    auto* edit = child<QSpinBox>(d, "UserDefineHeightEdit");
    EXPECT_TRUE(check->isEnabled());
    EXPECT_FALSE(edit->isEnabled());
    QTest::mouseClick(check, Qt::LeftButton);
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(edit->value(), 697) << "half the rebate height, truncated";
    edit->setValue(900);
    // setValue does not emit editingFinished, so it is emitted by hand; the dialog updates the
    // preview's handle on that signal.
    emit edit->editingFinished();
    EXPECT_EQ(d.Preview()->Flugel1->Line(2).HandleHeight, 900) << "the preview's handle";
    d.OkButClick();
    EXPECT_TRUE(position->Flugel1->FurnComp->UserHandleHeight);
    EXPECT_EQ(position->Flugel1->FurnComp->HandleHeight, 900);

    // Reopened, the height is shown as stored; without the setting the box is cleared and off.
    TSetFurnDlg& again = Open();
    EXPECT_TRUE(child<QCheckBox>(again, "UserDefineHeightCheck")->isChecked());
    EXPECT_EQ(child<QSpinBox>(again, "UserDefineHeightEdit")->value(), 900);
    // With the global setting turned off, the check is disabled and cleared and the box reads 0,
    // even though the position stores a height.
    qx::Setup().UserDefineHeight = false;
    TSetFurnDlg& off = Open();
    EXPECT_FALSE(child<QCheckBox>(off, "UserDefineHeightCheck")->isEnabled());
    EXPECT_FALSE(child<QCheckBox>(off, "UserDefineHeightCheck")->isChecked());
    EXPECT_EQ(child<QSpinBox>(off, "UserDefineHeightEdit")->value(), 0);
}

TEST_F(SetFurnTest, AFailedApplicationShowsItsMessageAndLeavesTheConstructionAsItWas) {
    Window(700, 1400);
    Open();
    Choose(*dialog->ComponentCombo(kcKit), "W1");
    dialog->OkButClick();
    // The bytes after the first successful OK are the baseline that each failed OK must restore.
    const QByteArray before = Image(*position);

    TSetFurnDlg& d = Open();
    EXPECT_EQ(d.ComponentCombo(kcKit)->Key(), "W1");
    Choose(*d.ComponentCombo(kcKit), "WBAD");
    // A changed position number must not reach the construction either, so the byte comparison
    // covers more than the hardware.
    child<QLineEdit>(d, "PosNoEdit")->setText("999");
    d.OkButClick();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_TRUE(d.isVisible()) << "the dialog stays open";
    EXPECT_EQ(lastError(catalog), "Нет запора для этой створки!");
    EXPECT_EQ(Image(*position), before) << "the construction is put back, byte for byte";

    // Entering the article list with the same choices returns to the first tab.
    showSpecification(d);
    EXPECT_EQ(child<QTabWidget>(d, "PC")->currentIndex(), 0);
    EXPECT_EQ(Image(*position), before);

    // No profile width, or no kit: the checks' own messages, nothing applied.
    child<QLineEdit>(d, "WidthEdit")->clear();
    d.OkButClick();
    EXPECT_EQ(lastError(catalog), "Не указана ширина профиля!");
    child<QLineEdit>(d, "WidthEdit")->setText("58");
    // Delete on the focused kit list empties it, so the missing-kit check answers next.
    d.ComponentCombo(kcKit)->setFocus();
    QTest::keyClick(d.ComponentCombo(kcKit), Qt::Key_Delete);
    d.OkButClick();
    EXPECT_EQ(lastError(catalog), "Не указан комплект фурнитуры!");
    // With the left sash active and no kits chosen, the left slot is reported first. Choosing WA
    // in the current slot then leaves only the right slot empty.
    TwoSashes(700, 700, 1400, kTwoSashesLeftActive, false);
    Open().OkButClick();
    EXPECT_EQ(lastError(catalog), "Не указан левый комплект фурнитуры!");
    Choose(*dialog->ComponentCombo(kcKit), "WA");
    dialog->OkButClick();
    EXPECT_EQ(lastError(catalog), "Не указан правый комплект фурнитуры!");
}

TEST_F(SetFurnTest, WithoutRecalculationOkKeepsTheArticlesAndRepricesThem) {
    Window(700, 1400);
    Open();
    Choose(*dialog->ComponentCombo(kcKit), "W1");
    dialog->OkButClick();
    EXPECT_EQ(position->Price, Money::FromInt(7));

    TSetFurnDlg& d = Open();
    // No-recalc keeps the articles applied last time. The later kit W2 and quantity 5 are
    // discarded, but the prices are read again.
    child<QCheckBox>(d, "NoRecalcCheck")->setChecked(true);
    Choose(*d.ComponentCombo(kcKit), "W2");
    child<QSpinBox>(d, "NumEdit")->setValue(5);
    // A-1 rises from 1 to 2, so the kept articles now price at 2 + 6 = 8.
    catalog.Exec("UPDATE Catalog SET Price = 2 WHERE ID = 'A-1';");
    d.OkButClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-1 x1 [W1]", "A-6 x1 [HW]"}));
    EXPECT_EQ(position->Flugel1->FurnComp->ComplectID, "W1");
    EXPECT_EQ(position->Quantity, 1) << "choices since the last application are not applied";
    EXPECT_EQ(position->Price, Money::FromInt(8)) << "repriced";
}

TEST_F(SetFurnTest, HandMadeArticlesAreAddedMergedEditedDeletedAndSurviveOk) {
    Window(700, 1400);
    TSetFurnDlg& d = Open();
    Choose(*d.ComponentCombo(kcKit), "W1");
    showSpecification(d);
    auto* list = child<QTreeWidget>(d, "ItemListView");
    auto* noRecalc = child<QCheckBox>(d, "NoRecalcCheck");
    EXPECT_EQ(rows(*list, 2), (QStringList{"P-1", "P-6"}));
    EXPECT_EQ(rows(*list, 9), (QStringList{"1,0000", "6,0000"}));
    EXPECT_EQ(child<QLabel>(d, "CostPanel")->text(), "7,0000");
    EXPECT_FALSE(noRecalc->isChecked());

    // Opens the article dialog through AddArticleBut, fills in article, count and comment, and
    // confirms with OK.
    auto addArticle = [&](const QString& article, int count, const QString& comment) {
        OnNextModal("qx::TChangeFurnDlg", [=](QWidget& w) {
            w.findChild<QLineEdit*>("ArticleEdit")->setText(article);
            w.findChild<QSpinBox*>("NumEdit")->setValue(count);
            w.findChild<QLineEdit*>("CommentEdit")->setText(comment);
            w.findChild<QPushButton*>("OkBut")->click();
        });
        child<QPushButton>(d, "AddArticleBut")->click();
    };
    addArticle("A-9", 2, "вручную");
    EXPECT_TRUE(noRecalc->isChecked());
    // Adding the same article with the same comment merges the lines: 2 + 2 gives A-9 x4. A
    // different comment gives a separate x1 line, a count of 0 adds nothing, and V-1 leaves no
    // line.
    addArticle("A-9", 2, "вручную");
    addArticle("A-9", 1, "другой");
    noRecalc->setChecked(false);
    addArticle("A-9", 0, "вручную");
    EXPECT_TRUE(noRecalc->isChecked()) << "ticked also when nothing was added";
    addArticle("V-1", 1, "");
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-1 x1 [W1]", "A-6 x1 [HW]", "A-9 x4 []", "A-9 x1 []"}));
    // 7 for the kit, plus 5 pieces of A-9 at 0.25 each, gives 8.25.
    EXPECT_EQ(child<QLabel>(d, "CostPanel")->text(), "8,2500");

    // Edit the merged line, delete the kit's first article.
    list->setCurrentItem(list->topLevelItem(2));
    OnNextModal("qx::TChangeFurnDlg", [](QWidget& w) {
        EXPECT_EQ(w.findChild<QLineEdit*>("ArticleEdit")->text(), "A-9");
        EXPECT_EQ(w.findChild<QSpinBox*>("NumEdit")->value(), 4);
        w.findChild<QSpinBox*>("NumEdit")->setValue(8);
        w.findChild<QPushButton*>("OkBut")->click();
    });
    child<QPushButton>(d, "EditArticleBut")->click();
    list->setCurrentItem(list->topLevelItem(0));
    // Deleting row 0 removes the kit's A-1 article.
    child<QPushButton>(d, "DeleteArticleBut")->click();
    EXPECT_EQ(rows(*list, 2), (QStringList{"P-6", "P-9", "P-9"}));

    d.OkButClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-6 x1 [HW]", "A-9 x8 []", "A-9 x1 []"}));
    // After deleting A-1, the total is A-6 at 6, plus eight A-9 at 0.25, plus one more A-9, which
    // makes 8.25.
    EXPECT_EQ(position->Price, RoundMoney(6 + 8 * 0.25L + 0.25L));
}

// A hand-made line whose article the catalog lacks is listed, marked and explained, and once it is
// put right or deleted OK takes the position.
TEST_F(SetFurnTest, AHandMadeLineOfAnUnknownArticleIsListedMarkedAndCanBeFixedOrDeleted) {
    // Runs twice, each time on a freshly opened dialog: the first pass corrects the unknown
    // article, the second deletes it.
    for (const bool fix : {true, false}) {
        Window(700, 1400);
        TSetFurnDlg& d = Open();
        Choose(*d.ComponentCombo(kcKit), "W1");
        showSpecification(d);
        auto* list = child<QTreeWidget>(d, "ItemListView");
        auto* spec = d.findChild<TFurnSpecPage*>();
        ASSERT_NE(spec, nullptr);
        // Messages are cleared so that lastError can only return what adding the unknown line
        // reported.
        catalog.Messages.clear();
        OnNextModal("qx::TChangeFurnDlg", [](QWidget& w) {
            w.findChild<QLineEdit*>("ArticleEdit")->setText("NO-SUCH");
            w.findChild<QSpinBox*>("NumEdit")->setValue(3);
            w.findChild<QPushButton*>("OkBut")->click();
        });
        child<QPushButton>(d, "AddArticleBut")->click();
        ASSERT_EQ(list->topLevelItemCount(), 3) << "the unknown line is listed";
        QTreeWidgetItem* unknown = list->topLevelItem(2);
        const QString fault = spec->FaultOf(unknown);
        EXPECT_TRUE(fault.contains("NO-SUCH")) << fault.toStdString();
        EXPECT_EQ(unknown->toolTip(7), fault);
        EXPECT_EQ(unknown->text(2), "NO-SUCH");
        EXPECT_EQ(unknown->text(6), "3");
        // The unknown article is shown in red, and its explanation is the tooltip of column 7.
        EXPECT_EQ(unknown->foreground(2).color(), QColor(Qt::red));
        // ItemOf maps the row back to the construction's item at index 2.
        EXPECT_EQ(spec->ItemOf(unknown), &position->Flugel1->FurnComp->Item(2));
        EXPECT_EQ(lastError(catalog), fault);
        // The line without a price is left out of the total, which stays at the known lines' 7.
        EXPECT_EQ(child<QLabel>(d, "CostPanel")->text(), "7,0000") << "the known lines' total";

        d.OkButClick();
        EXPECT_NE(d.result(), QDialog::Accepted) << "an article without a price is not taken";

        // The list is filled again from the construction put back: the line is still there.
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(spec->FaultOf(list->topLevelItem(2)), fault);
        list->setCurrentItem(list->topLevelItem(2));
        if (fix) {
            OnNextModal("qx::TChangeFurnDlg", [](QWidget& w) {
                EXPECT_EQ(w.findChild<QLineEdit*>("ArticleEdit")->text(), "NO-SUCH");
                w.findChild<QLineEdit*>("ArticleEdit")->setText("A-9");
                w.findChild<QPushButton*>("OkBut")->click();
            });
            child<QPushButton>(d, "EditArticleBut")->click();
        } else {
            child<QPushButton>(d, "DeleteArticleBut")->click();
        }
        // Whichever path ran, no row is still marked as faulty before OK.
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            EXPECT_TRUE(spec->FaultOf(list->topLevelItem(i)).isEmpty()) << i;
        d.OkButClick();
        EXPECT_EQ(d.result(), QDialog::Accepted) << (fix ? "fixed" : "deleted");
        EXPECT_EQ(Items(*position->Flugel1), fix ? QStringList({"A-1 x1 [W1]", "A-6 x1 [HW]", "A-9 x3 []"})
                                                 : QStringList({"A-1 x1 [W1]", "A-6 x1 [HW]"}));
    }
}

TEST_F(SetFurnTest, AnAdditionalKitIsPickedShownAndResolvedIntoItems) {
    Window(700, 1400);
    TSetFurnDlg& d = Open();
    Choose(*d.ComponentCombo(kcKit), "W1");
    auto* label = child<QLabel>(d, "DopCompExistsLab");
    EXPECT_FALSE(label->isVisibleTo(&d));
    OnNextModal("qx::TSelectComplectDlg", [](QWidget& w) {
        auto& picker = static_cast<TSelectComplectDlg&>(w);
        // The picker opens on tree node "70". Down moves the grid one row and Return takes that
        // row, which is X1 "Ограничитель".
        picker.Tree()->setCurrentItem(picker.FindNode("70"));
        QTest::keyClick(picker.Grid(), Qt::Key_Down);
        QTest::keyClick(picker.Grid(), Qt::Key_Return);
    });
    child<QPushButton>(d, "AddComplectBut")->click();
    auto* list = child<QTreeWidget>(d, "ComplectListView");
    EXPECT_EQ(rows(*list, 0), QStringList{"1."});
    EXPECT_EQ(rows(*list, 1), QStringList{"Ограничитель"});
    EXPECT_TRUE(label->isVisibleTo(&d));
    // The picker filters the kit source while it runs, and it must leave that source unfiltered
    // afterwards.
    EXPECT_FALSE(d.ComponentCombo(kcKit)->Source()->Filtered()) << "the picker left the kits as it found them";
    d.OkButClick();
    EXPECT_EQ(position->Flugel1->FurnComp->DopComplects, QStringList{"X1"});
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-1 x1 [W1]", "A-6 x1 [HW]", "A-7 x1 [X1]"}));

    // Reopened: the list and the label; an unknown kit named as such; deleting keeps the cursor.
    position->Flugel1->FurnComp->DopComplects << "ZZZ";
    TSetFurnDlg& again = Open();
    list = child<QTreeWidget>(again, "ComplectListView");
    EXPECT_EQ(rows(*list, 1), (QStringList{"Ограничитель", "------ НЕИЗВЕСТНЫЙ КОМПЛЕКТ: ПРОВЕРЬТЕ ДАННЫЕ ------"}));
    list->setCurrentItem(list->topLevelItem(1));
    // Delete removes the current row, and the cursor moves to the row that is now last.
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->indexOfTopLevelItem(list->currentItem()), 0) << "the new last line";
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_FALSE(child<QLabel>(again, "DopCompExistsLab")->isVisibleTo(&again));
    again.OkButClick();
    EXPECT_TRUE(position->Flugel1->FurnComp->DopComplects.isEmpty());
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-1 x1 [W1]", "A-6 x1 [HW]"}));
}

TEST_F(SetFurnTest, TheChoiceAmongAlternativeArticlesIsAnsweredOrCancelled) {
    Window(700, 1400);
    TSetFurnDlg& d = Open();
    Choose(*d.ComponentCombo(kcKit), "WALT");
    // Queued answers: 1 takes the second alternative, A-4b, and -1 in the next round cancels the
    // choice.
    catalog.Messages.ChoiceAnswers = {1};
    d.OkButClick();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Exactly one choice was asked, under the caption "Список артикулов".
    ASSERT_EQ(catalog.Messages.Choices.size(), 1u);
    EXPECT_EQ(catalog.Messages.Choices[0].Caption, "Список артикулов");
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-4b x1 [WALT]", "A-6 x1 [HW]"}));
    const QByteArray chosen = Image(*position);

    TSetFurnDlg& again = Open();
    catalog.Messages.ChoiceAnswers = {-1};
    again.OkButClick();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_EQ(lastError(catalog), "Выбор артикула для элемента фурнитуры [Привод] отменен!");
    EXPECT_EQ(Image(*position), chosen);

    // The desktop program asks in its list-choice dialog: the first row taken this time.
    DesktopMessageHandler desktop;
    // The desktop handler is installed for this scope only, so the question goes to the
    // list-choice dialog instead of the queued answers.
    ScopedMessageHandler scoped(desktop);
    TSetFurnDlg& asked = Open();
    QString caption;
    OnNextModal("qx::TDBLookup2Dlg", [&caption](QWidget& w) {
        caption = w.windowTitle();
        // Return on the grid takes the current first row, which is A-4a.
        QTest::keyClick(w.findChild<QTableView*>("Grid"), Qt::Key_Return);
    });
    asked.OkButClick();
    EXPECT_EQ(caption, "Список артикулов");
    EXPECT_EQ(asked.result(), QDialog::Accepted);
    EXPECT_EQ(Items(*position->Flugel1), (QStringList{"A-4a x1 [WALT]", "A-6 x1 [HW]"}));
}

TEST_F(SetFurnTest, TheDialogWorksFromTheKeyboardAlone) {
    Window(700, 1400);
    // Execute runs the dialog modally; the handler registered just before drives it from inside
    // that loop.
    TSetFurnDlg d;
    OnNextModal("qx::TSetFurnDlg", [](QWidget& w) {
        // The kit list has the focus when the dialog opens; Alt+Down shows it on its first row,
        // Enter takes the row; Enter again is OK.
        auto* kits = qobject_cast<LookupCombo*>(w.focusWidget());
        ASSERT_NE(kits, nullptr);
        EXPECT_EQ(kits->objectName(), "ComplectCombo");
        // Alt+Down opens the list's popup on its first row.
        QTest::keyClick(kits, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(kits->PopupShown());
        QTest::keyClick(kits->view(), Qt::Key_Return);
        EXPECT_EQ(kits->Key(), "W1");
        // With the popup closed, Return on the list triggers the dialog's default button, OK.
        QTest::keyClick(kits, Qt::Key_Return);
    });
    EXPECT_TRUE(d.Execute(position.get(), order));
    ASSERT_NE(position->Flugel1->FurnComp, nullptr);
    EXPECT_EQ(position->Flugel1->FurnComp->ComplectID, "W1");
}

TEST_F(SetFurnTest, ExecuteRemovesTheFiltersAndStoresTheProfileDefaultsAfterOkCancelAndAnError) {
    Window(700, 1400);
    TSetFurnDlg d;
    // Each round checks that the kit starts empty, chooses W1, leaves the popup open, types a
    // width and closes the dialog with the given button.
    auto leaveDropped = [](const char* button, const char* width) {
        OnNextModal("qx::TSetFurnDlg", [=](QWidget& w) {
            auto* kits = w.findChild<LookupCombo*>("ComplectCombo");
            EXPECT_EQ(kits->Key(), "") << "a position without a kit, also in a dialog used before";
            Choose(*kits, "W1");
            kits->showPopup();  // still dropped down when the dialog closes
            w.findChild<QLineEdit*>("WidthEdit")->setText(QString::fromUtf8(width));
            w.findChild<QPushButton*>(button)->click();
        });
    };
    // "62,5" is stored as 62.5 in the settings even though Cancel applies nothing to the position.
    leaveDropped("CancelBut", "62,5");
    EXPECT_FALSE(d.Execute(position.get(), order));
    EXPECT_FALSE(d.ComponentCombo(kcKit)->Source()->Filtered());
    EXPECT_FLOAT_EQ(qx::Setup().DefProfWidth, 62.5f);
    EXPECT_EQ(position->Flugel1->FurnComp, nullptr) << "Cancel applies nothing";

    leaveDropped("OkBut", "64");
    EXPECT_TRUE(d.Execute(position.get(), order));
    EXPECT_FALSE(d.ComponentCombo(kcKit)->Source()->Filtered());
    EXPECT_FLOAT_EQ(qx::Setup().DefProfWidth, 64);
    EXPECT_FLOAT_EQ(position->ProfWidth, 64);

    // A kit of a system the catalog lacks: the lookup's error reaches the caller.
    position->Flugel1->FurnComp->FurnSys = "999";
    TSetFurnDlg broken;
    try {
        broken.Execute(position.get(), order);
        ADD_FAILURE() << "the missing system must raise";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, "В БД отсутствуют данные для системы [999]!");
    }
    EXPECT_FALSE(broken.ComponentCombo(kcKit)->Source()->Filtered());
    EXPECT_FLOAT_EQ(qx::Setup().DefProfWidth, 64);

    // A null position makes Execute return false and report its own error.
    EXPECT_FALSE(broken.Execute(nullptr, order));
    EXPECT_EQ(lastError(catalog), "Указатель на текущий объект = nil!");
}

}  // namespace
