// order_dialogs_test.cpp — the position dialog (figures, coupled sizes, the arch radius rule, filling
// the position) and the order properties dialog (prices-changed flag, rate copies, current rates,
// lists narrowed while dropped down, the settings' defaults).
#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>
#include <cmath>

#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/format.h"
#include "construction/construction.h"
#include "construction/flugel.h"
#include "documents/order.h"
#include "mnemonics.h"
#include "set_furn_fixture.h"
#include "shell/setup.h"
#include "ui/order_prop_dlg.h"
#include "ui/simple_pos_prop_dlg.h"
#include "ui/widgets/lookup_combo.h"

namespace qx {
namespace {

// Reads an edit the way the dialog reads a size, decimal comma included, so the checks follow the
// dialog's parsing.
double value(const QLineEdit* edit) {
    return TSimplePosPropDlg::ReadReal(*edit);
}

// A value entered at once (typed character by character, every prefix would be a change of its own).
void type(QLineEdit* edit, const QString& text) {
    edit->setText(text);
}

// Adds nothing to SetFurnTest; the order and the catalog come from that fixture.
class PosDialogTest : public SetFurnTest {};

TEST_F(PosDialogTest, ItProposesTheNextNumberAndTheDefaultsOfTheProductType) {
    // With eleven positions in the order, the proposed number is the twelfth, zero-padded to three
    // digits.
    for (int i = 0; i < 11; ++i)
        order.AddPosition(order.NewPosition());
    TSimplePosPropDlg dialog;
    // The group is read on each Fill, so the same dialog refilled after a change shows the new
    // group's type, name prefix and sizes.
    qx::Setup().DefFurnSysGroup = 0;
    dialog.Fill(order);
    EXPECT_EQ(dialog.PosNoEdit()->text(), "012");
    EXPECT_EQ(dialog.NameEdit()->text(), "Окно: Комплект стандартный");
    EXPECT_EQ(value(dialog.WidthEdit()), 700);
    EXPECT_EQ(value(dialog.HeightEdit()), 1400);
    EXPECT_FALSE(dialog.XEdit()->isEnabled());

    qx::Setup().DefFurnSysGroup = 1;
    dialog.Fill(order);
    EXPECT_EQ(dialog.ObjTypeCombo()->currentText(), "Дверь с порогом");
    EXPECT_EQ(dialog.NameEdit()->text(), "Дверь с порогом: Комплект стандартный");
    EXPECT_EQ(value(dialog.WidthEdit()), 900);
    EXPECT_EQ(value(dialog.HeightEdit()), 2100);

    // Neither: no product type chosen, no prefix, the window sizes.
    qx::Setup().DefFurnSysGroup = 5;
    dialog.Fill(order);
    EXPECT_EQ(dialog.ObjTypeCombo()->currentIndex(), -1);
    EXPECT_EQ(dialog.NameEdit()->text(), "Комплект стандартный");
    EXPECT_EQ(value(dialog.WidthEdit()), 700);
    // Restores group 0, which the other cases here start from.
    qx::Setup().DefFurnSysGroup = 0;
}

TEST_F(PosDialogTest, TwoSashSizesFollowEachOtherAndAFigureChangeResetsSizesAndName) {
    TSimplePosPropDlg dialog;
    dialog.show();
    dialog.Fill(order);
    // Figure 1 splits the width of 700 into two sashes of 350 and has no radius.
    dialog.SetFigure(1);
    EXPECT_EQ(value(dialog.XEdit()), 350);
    EXPECT_EQ(value(dialog.YEdit()), 350);
    EXPECT_FALSE(dialog.RadiusEdit()->isEnabled());
    // X and Y add up to the width, so X 500 leaves Y at 700 − 500 = 200. Y 800 is then not below
    // the width, so no X can complete it and X keeps 500.
    type(dialog.XEdit(), "500");
    EXPECT_EQ(value(dialog.YEdit()), 200);
    type(dialog.YEdit(), "800");
    EXPECT_EQ(value(dialog.XEdit()), 500) << "Y not below W changes nothing";
    // A new width splits evenly again: 1000 gives 500 and 500 and drops the earlier X.
    type(dialog.WidthEdit(), "1000");
    EXPECT_EQ(value(dialog.XEdit()), 500);
    EXPECT_EQ(value(dialog.YEdit()), 500);

    // A name the user typed is still replaced on a figure change, along with the sizes.
    dialog.NameEdit()->setText("Моё имя");
    // Figure 3 brings back the default width and turns Y off. Its caption label, found below
    // through its buddy, goes off with it.
    dialog.SetFigure(3);
    EXPECT_EQ(value(dialog.WidthEdit()), 700);
    EXPECT_EQ(value(dialog.XEdit()), 700) << "a trapezoid's lower side: H div 2";
    EXPECT_FALSE(dialog.YEdit()->isEnabled());
    EXPECT_EQ(dialog.NameEdit()->text(), "Окно: Комплект трапеция");
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->buddy() == dialog.YEdit()) {
            EXPECT_FALSE(label->isEnabled());
        }
    }
}

TEST_F(PosDialogTest, TheArchKeepsItsRadiusAtLeastHalfTheWidth) {
    TSimplePosPropDlg dialog;
    dialog.show();
    dialog.Fill(order);
    dialog.SetFigure(kArchFigure);
    // With width 1000, X 600 is cut to 500 and R becomes 500, half the width. X 100 gives R 1300,
    // the circle through both ends and the top: (500² + 100²) / (2 · 100) = 1300.
    type(dialog.WidthEdit(), "1000");
    type(dialog.XEdit(), "600");
    EXPECT_EQ(value(dialog.XEdit()), 500) << "no rise above a semicircle";
    EXPECT_EQ(value(dialog.RadiusEdit()), 500);
    type(dialog.XEdit(), "100");
    EXPECT_EQ(value(dialog.RadiusEdit()), 1300);
    // A radius of 400, below half the width, fits no rise, so X shows 0 while the radius is being
    // typed. Leaving the edit raises R to 500 and sets X to match.
    type(dialog.RadiusEdit(), "400");
    EXPECT_EQ(value(dialog.XEdit()), 0);
    dialog.RadiusExit();
    EXPECT_EQ(value(dialog.RadiusEdit()), 500);
    EXPECT_EQ(value(dialog.XEdit()), 500);
}

// The sizes, their enabled states and the name: what a figure change sets.
QStringList figureState(const TSimplePosPropDlg& dialog) {
    // The entries are in a fixed order, so two dialogs can be compared as whole lists.
    QStringList state{QString::number(dialog.Figure()), dialog.NameEdit()->text()};
    for (const QLineEdit* edit :
         {dialog.WidthEdit(), dialog.HeightEdit(), dialog.XEdit(), dialog.YEdit(), dialog.RadiusEdit()})
        state << edit->text() + (edit->isEnabled() ? "" : " (off)");
    return state;
}

// Keyboard alone: Tab reaches the figure picture right after the product type and before the
// sizes, it shows a focus mark, and its keys step through the figures with the same result as the
// scroll bar's arrows clicked with the mouse.
// Every captioned input of the position dialog has a mnemonic of its own, the buttons included,
// is announced by its caption, and Tab walks the dialog row by row.
TEST_F(PosDialogTest, EveryCaptionHasItsOwnMnemonicNamesItsInputAndTabFollowsTheRows) {
    TSimplePosPropDlg dialog;
    dialog.Fill(order);
    QMap<QString, QString> owners;  // mnemonic key → what it belongs to
    // A caption without a mnemonic fails the test. So does a caption whose key another caption
    // already holds. A missing key is not inserted, so it cannot also show up as a clash.
    auto claim = [&owners](const QString& text) {
        const QKeySequence key = QKeySequence::mnemonic(text);
        EXPECT_FALSE(key.isEmpty()) << text.toStdString() << " has no mnemonic";
        if (key.isEmpty()) return;
        // Upper-cased so that a and A count as one key.
        const QString k = key.toString().toUpper();
        EXPECT_FALSE(owners.contains(k)) << text.toStdString() << " takes " << k.toStdString() << " of "
                                         << owners.value(k).toStdString();
        owners.insert(k, text);
    };
    QMap<QString, QString> names;  // input → its accessible name
    // Only labels with a buddy caption an input. The accessible name of each buddy is collected
    // under the buddy's object name.
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->buddy()) continue;
        claim(label->text());
        QAccessibleInterface* input = QAccessible::queryAccessibleInterface(label->buddy());
        ASSERT_TRUE(input);
        names.insert(label->buddy()->objectName(), input->text(QAccessible::Name));
    }
    for (const QAbstractButton* button : dialog.findChildren<QAbstractButton*>())
        claim(button->text());
    // Twelve distinct keys: ten for the captioned inputs listed below, the rest for buttons. A
    // clash overwrites its entry, so it also lowers this count.
    EXPECT_EQ(owners.size(), 12);
    const QMap<QString, QString> expected{{"PosNoEdit", "Позиция №"},   {"NumEdit", "Кол-во, комп."},
                                          {"NameEdit", "Наименование"}, {"ObjTypeCombo", "Тип изделия"},
                                          {"FigImage", "Тип"},          {"WidthEdit", "Размер B"},
                                          {"HeightEdit", "Размер H"},   {"HXEdit", "Размер X"},
                                          {"HYEdit", "Размер Y"},       {"RadiusEdit", "Радиус R"}};
    // On a mismatch, the actual names are printed joined by |.
    EXPECT_EQ(names, expected) << QStringList(names.values()).join("|").toStdString();

    dialog.show();
    dialog.activateWindow();
    // Focus and Tab move only in an active window, so the test waits for activation before sending
    // keys.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.PosNoEdit()->setFocus();
    QStringList walk{QApplication::focusWidget()->objectName()};
    // Nine Tabs from the first edit must come back to PosNoEdit, which proves that the focus chain
    // closes into a loop.
    for (int i = 0; i < 9; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        walk << QApplication::focusWidget()->objectName();
    }
    // The first figure has no X, Y or R: their edits are off and out of the walk.
    EXPECT_EQ(walk, (QStringList{"PosNoEdit", "NumEdit", "NameEdit", "ObjTypeCombo", "FigImage", "WidthEdit",
                                 "HeightEdit", "OkBut", "CancelBut", "PosNoEdit"}))
        << walk.join("|").toStdString();
}

TEST_F(PosDialogTest, TheFigureChooserIsATabStopWhoseArrowKeysStepAsTheScrollArrowsDo) {
    // One dialog is driven by keys. Its twin is driven by the scroll bar's arrows or by SetFigure,
    // and every step compares their figureState.
    TSimplePosPropDlg dialog, clicked;
    dialog.Fill(order);
    clicked.Fill(order);
    clicked.show();
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    auto* chooser = dialog.findChild<QLabel*>("FigImage");
    ASSERT_TRUE(chooser);
    // Taken before the chooser has focus, so the later grab can show that focus changes its
    // picture.
    const QImage unfocused = chooser->grab().toImage();

    dialog.ObjTypeCombo()->setFocus();
    // Tab from the product type must reach the chooser, Tab from the chooser the width, and
    // Backtab from the width the chooser again.
    QTest::keyClick(dialog.ObjTypeCombo(), Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), chooser) << "Tab after the product type goes to the figure";
    EXPECT_NE(chooser->grab().toImage(), unfocused) << "the chooser shows that it has the focus";
    QTest::keyClick(chooser, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), dialog.WidthEdit());
    QTest::keyClick(dialog.WidthEdit(), Qt::Key_Backtab);
    ASSERT_EQ(QApplication::focusWidget(), chooser);

    // Right steps forward as Down does.
    QTest::keyClick(chooser, Qt::Key_Right);
    EXPECT_EQ(dialog.Figure(), 1);
    // Figure 1 has the sizes of the two-sash case above, and its radius shows 0,0 and is disabled.
    EXPECT_EQ(figureState(dialog),
              (QStringList{"1", "Окно: Комплект штульповый", "700", "1400", "350", "350", "0,0 (off)"}));

    auto* scroll = clicked.findChild<QScrollBar*>("FigScroll");
    ASSERT_TRUE(scroll);
    // Aimed 3 pixels inside each end of the bar, at the arrow buttons. The click that follows
    // checks that the lower one steps to figure 1.
    const QPoint lowerArrow(scroll->width() / 2, scroll->height() - 3), upperArrow(scroll->width() / 2, 3);
    QTest::mouseClick(scroll, Qt::LeftButton, {}, lowerArrow);
    ASSERT_EQ(clicked.Figure(), 1) << "the click the keys are compared with";
    struct Step {
        Qt::Key Key;
        int Figure;
        int Arrow;  // the scroll bar arrow clicked in the twin dialog: +1 lower, -1 upper, 0 none
    };
    // At the ends the keys stop as the arrows do: Left at 0 and Right at 7 change nothing, and
    // neither does the matching arrow click. Home, End and the page keys have no arrow twin, so
    // SetFigure sets the expected figure. PageUp goes from 6 to 3 and PageDown from 0 to 3, a page
    // of three figures.
    const Step steps[] = {
        {Qt::Key_Down, 2, +1}, {Qt::Key_Left, 1, -1},    {Qt::Key_Up, 0, -1}, {Qt::Key_Left, 0, -1},
        {Qt::Key_End, 7, 0},   {Qt::Key_Right, 7, +1},   {Qt::Key_Up, 6, -1}, {Qt::Key_PageUp, 3, 0},
        {Qt::Key_Home, 0, 0},  {Qt::Key_PageDown, 3, 0},
    };
    for (const Step& step : steps) {
        // The key code in hex names the failing step.
        SCOPED_TRACE(QStringLiteral("key %1 to figure %2").arg(step.Key, 0, 16).arg(step.Figure).toStdString());
        QTest::keyClick(chooser, step.Key);
        // No key may take the focus away from the chooser.
        EXPECT_EQ(QApplication::focusWidget(), chooser);
        if (step.Arrow)
            QTest::mouseClick(scroll, Qt::LeftButton, {}, step.Arrow > 0 ? lowerArrow : upperArrow);
        else
            clicked.SetFigure(step.Figure);
        EXPECT_EQ(dialog.Figure(), step.Figure);
        // The whole state must match the mouse-driven twin, not only the figure number.
        EXPECT_EQ(figureState(dialog), figureState(clicked));
    }
}

// What the user types is what the position measures, for every figure; dependent sizes that
// cannot make it so are refused at OK and the dialog stays open.
TEST_F(PosDialogTest, TheTypedWidthAndHeightAreTheSizesOfThePositionForEveryFigure) {
    // Typed keeps the order of the edits, because a dependent size typed after the width overrides
    // the width's split.
    struct Case {
        int Figure;
        std::vector<std::pair<const char*, const char*>> Typed;  // edit object name, text, in order
        bool Accepted;
        int LeftSash;  // width of the first sash; 0: not checked
    };
    // Figure 1 with Y 1200 is the refused case. Width 1000 splits into X 500, and Y 1200 is not
    // below the width, so X stays: 500 + 1200 = 1700 against 1000, the numbers in the expected
    // error. In figure 2, Y 300 leaves the first sash at 1000 − 300 = 700, while X 400 sets it
    // directly. The arch is typed in both orders, so the result cannot depend on which size came
    // first.
    const Case cases[] = {
        {0, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}}, true, 1000},
        {1, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}}, true, 500},
        {2, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}, {"HYEdit", "300"}}, true, 700},
        {2, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}, {"HXEdit", "400"}}, true, 400},
        {1, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}, {"HYEdit", "1200"}}, false, 0},
        {3, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}}, true, 0},
        {4, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}}, true, 0},
        {5, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}}, true, 0},
        {6, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}}, true, 0},
        {kArchFigure, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}}, true, 0},
        {kArchFigure, {{"HeightEdit", "1200"}, {"WidthEdit", "1000"}}, true, 0},
        {kArchFigure, {{"WidthEdit", "1000"}, {"HeightEdit", "1200"}, {"HXEdit", "200"}}, true, 0},
    };
    for (const Case& c : cases) {
        QString typed;
        for (const auto& [name, text] : c.Typed)
            typed += QStringLiteral("%1=%2 ").arg(name, text);
        SCOPED_TRACE(QStringLiteral("figure %1: %2").arg(c.Figure).arg(typed).toStdString());
        TSimplePosPropDlg dialog;
        dialog.Fill(order);
        dialog.SetFigure(c.Figure);
        for (const auto& [name, text] : c.Typed)
            type(dialog.findChild<QLineEdit*>(name), QString::fromUtf8(text));
        // Read before Apply, so the values can be compared after it.
        const int w = static_cast<int>(value(dialog.WidthEdit())), h = static_cast<int>(value(dialog.HeightEdit()));
        // Cleared so that only this case's messages are compared.
        catalog.Messages.clear();
        auto built = order.NewPosition();
        // The fresh position's bytes, to prove that a refused Apply leaves it untouched.
        const QByteArray before = Image(*built);
        EXPECT_EQ(dialog.Apply(order, *built), c.Accepted);
        EXPECT_EQ(value(dialog.WidthEdit()), w) << "OK leaves the sizes shown";
        EXPECT_EQ(value(dialog.HeightEdit()), h);
        if (!c.Accepted) {
            EXPECT_EQ(Image(*built), before);
            EXPECT_EQ(catalog.Messages.texts(MessageKind::Error),
                      QStringList{"Размеры X, Y и R не сходятся с размерами изделия: получается 1700 x 1200 вместо "
                                  "1000 x 1200!"});
            // A refused case builds nothing to measure.
            continue;
        }
        // Whatever the figure, the built position must measure exactly the typed width and height.
        // LeftSash 0 skips the first-sash check.
        int32_t bw = 0, bh = 0;
        built->GetSize(bw, bh);
        EXPECT_EQ(bw, 1000);
        EXPECT_EQ(bh, 1200);
        if (c.LeftSash) {
            int32_t lw = 0, lh = 0;
            built->Flugel1->GetSize(lw, lh);
            EXPECT_EQ(lw, c.LeftSash);
        }
    }
}

TEST_F(PosDialogTest, OkFillsThePositionFromTheOrderAndReadsDecimalsRoundedToEven) {
    TSimplePosPropDlg dialog;
    dialog.Fill(order);
    dialog.SetFigure(2);
    dialog.WidthEdit()->setText("1200,5");  // ties to even: 1200
    dialog.XEdit()->setText("500,5");       // 500
    dialog.YEdit()->setText("700");
    // Apply takes the number and the codes below from the order and the fixture, not only the
    // sizes from the dialog.
    auto built = order.NewPosition();
    ASSERT_TRUE(dialog.Apply(order, *built));
    int32_t w = 0, h = 0;
    built->GetSize(w, h);
    EXPECT_EQ(w, 1200);
    EXPECT_EQ(h, 1400);
    // Figure 2 gives the two-sash mode, so a second sash must exist.
    EXPECT_EQ(built->FlugelMode, kTwoSashesLeftActive);
    // The first number of an empty order, quantity 1, and the furniture system and codes the
    // fixture's order holds.
    EXPECT_EQ(built->PosNo, "001");
    EXPECT_EQ(built->Quantity, 1);
    EXPECT_EQ(built->FurnSys, "110");
    EXPECT_EQ(built->Falz, 101);
    EXPECT_EQ(built->OpenType, 401);
    ASSERT_TRUE(built->Flugel2);
    EXPECT_EQ(built->Flugel1->Dorn, 201);

    // A size that does not build restores the position and shows the error.
    auto failed = order.NewPosition();
    failed->PosNo = "keep";
    const QByteArray before = Image(*failed);
    dialog.SetFigure(0);
    // "12a" does not read as a size. Apply fails, the image stays the same and exactly one error
    // is shown.
    dialog.WidthEdit()->setText("12a");
    EXPECT_FALSE(dialog.Apply(order, *failed));
    EXPECT_EQ(Image(*failed), before);
    EXPECT_EQ(catalog.Messages.texts(MessageKind::Error).size(), 1);

    // Each figure's picture must differ from the next one's, the last compared with the first.
    for (int figure = 0; figure < kFigureCount; ++figure)
        EXPECT_FALSE(FigureImage(figure).toImage() == FigureImage((figure + 1) % kFigureCount).toImage());
}

// EUR is 100 in the currency table but 90 in the order's copy, so the tests can tell a copy from
// the table. System 125 and handle H9, with common group 200 against the system's 125, feed the
// narrowing test.
class PropDialogTest : public SetFurnTest {
protected:
    PropDialogTest() {
        catalog.Exec(QStringLiteral(
            "INSERT INTO Currency (ID, Name, \"Value\") VALUES (2, 'EUR', 100);"
            "INSERT INTO SysList (ID, \"Group\", Name, \"Use\", CommonGrp) VALUES ('125', 1, 'Система 125', 1, 125);"
            "INSERT INTO FrnComp (ID, \"Group\", Name, \"Use\", CommonGrp) VALUES ('H9', 31, 'Чужая ручка', 1, 200);"
            "INSERT INTO Material (ID, Name) VALUES (1, 'ПВХ'), (2, 'Алюминий');"));
        order.No = "A1";
        order.NDSTax = 18;
        order.Currencies = {TqxfCurrencyItem{1, 1}, TqxfCurrencyItem{2, 90}};
    }
};

TEST_F(PropDialogTest, OnlyTheVatRateOrTheCurrencyFlagPricesAndRatesChangeOnlyInTheOrder) {
    TOrderPropDlg dialog;
    dialog.Fill(order);
    // Surrounding spaces are trimmed. A customer change does not reprice, so Store returns false.
    dialog.CustomerEdit()->setText("  Иванов ");
    EXPECT_FALSE(dialog.Store(order));
    EXPECT_EQ(order.Customer, "Иванов");

    dialog.Fill(order);
    // A VAT change reprices, so Store returns true, and the rate is written to the setup as well.
    dialog.NDSTaxEdit()->setText("20");
    EXPECT_TRUE(dialog.Store(order));
    EXPECT_FLOAT_EQ(order.NDSTax, 20);
    EXPECT_FLOAT_EQ(qx::Setup().NDSTax, 20);

    dialog.Fill(order);
    EXPECT_EQ(dialog.CurrencyCombo()->currentText(), "RUB");
    // Index 1 is EUR, the second of the order's currency copies.
    dialog.CurrencyCombo()->setCurrentIndex(1);
    // The rate of EUR edited in place: Escape discards, Enter keeps.
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    dialog.Pages()->setCurrentIndex(2);
    // EditRate opens an editor over row 1 and gives it the focus. Escape must drop the typed 95,5
    // and show 90 again with four decimals, while the dialog stays open.
    dialog.EditRate(1);
    ASSERT_EQ(QApplication::focusWidget(), dialog.RateEdit());
    dialog.RateEdit()->setText("95,5");
    QTest::keyClick(dialog.RateEdit(), Qt::Key_Escape);
    EXPECT_EQ(dialog.RateList()->topLevelItem(1)->text(2), Format("%.4f", 90.0));
    ASSERT_TRUE(dialog.isVisible());
    dialog.EditRate(1);
    ASSERT_TRUE(dialog.RateEdit()->isVisible());
    dialog.RateEdit()->setText("95,5");
    ASSERT_TRUE(dialog.RateEdit()->isVisible());
    QTest::keyClick(dialog.RateEdit(), Qt::Key_Return);
    EXPECT_EQ(dialog.RateList()->topLevelItem(1)->text(2), Format("%.4f", 95.5));
    EXPECT_TRUE(dialog.isVisible()) << "Enter and Escape belong to the rate editor";
    // The edited rate reaches only the order's copy. The setup's current currency follows the
    // choice, and the table, loaded afresh, still holds 100.
    EXPECT_TRUE(dialog.Store(order));
    EXPECT_EQ(order.Currency, 2);
    EXPECT_FLOAT_EQ(order.Currencies[1].Rate, 95.5f);
    EXPECT_EQ(qx::Setup().CurCurrency, 2);
    TqxfCurrencyList table;
    LoadRates(table);
    EXPECT_FLOAT_EQ(FindRate(&table, 2), 100) << "the currency table keeps its rate";

    // The current rates replace the copies; the chosen currency stays.
    dialog.Fill(order);
    // SetCurrentRates copies 100 from the table into the order. Store still returns false because
    // only a rate changed.
    dialog.SetCurrentRates();
    EXPECT_EQ(dialog.CurrencyCombo()->currentText(), "EUR");
    EXPECT_FALSE(dialog.Store(order));
    EXPECT_FLOAT_EQ(order.Currencies[1].Rate, 100);
}

TEST_F(PropDialogTest, EveryCaptionOfThePagesHasAMnemonicOfItsOwnAndNamesItsInput) {
    TOrderPropDlg dialog;
    dialog.Fill(order);
    // An empty list is expected; otherwise the faults are printed joined.
    EXPECT_EQ(MnemonicFaults(dialog), QStringList()) << MnemonicFaults(dialog).join("|").toStdString();
    int named = 0;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (!label->buddy()) continue;
        QAccessibleInterface* input = QAccessible::queryAccessibleInterface(label->buddy());
        ASSERT_TRUE(input);
        // A caption's & must not leak into the accessible name.
        EXPECT_FALSE(input->text(QAccessible::Name).contains('&')) << label->text().toStdString();
        ++named;
    }
    // More than five captioned inputs must be found, so the loop cannot pass by seeing none.
    EXPECT_GT(named, 5);
}

TEST_F(PropDialogTest, ListsAreNarrowedWhileDroppedDownAndTheDefaultsPassToTheNextOrder) {
    TOrderPropDlg dialog;
    // Offered gives what a list shows while dropped down. Afterwards the profile list's source
    // holds both rows again.
    order.FurnSys = "125";
    dialog.Fill(order);
    dialog.show();
    EXPECT_EQ(Offered(*dialog.Lookup("ProfSysEdit")), QStringList{"KS"}) << "FurnSysID 100 for system 125";
    EXPECT_FALSE(Offered(*dialog.Lookup("HandleEdit")).contains("H9"));
    EXPECT_TRUE(Offered(*dialog.Lookup("HandleEdit")).contains("HW"));
    // The furniture system list itself is not narrowed.
    EXPECT_EQ(Offered(*dialog.Lookup("FurnSysEdit")), (QStringList{"110", "120", "125"}));
    EXPECT_EQ(dialog.Lookup("ProfSysEdit")->Source()->rowCount(), 2) << "whole again when closed";

    // Choices stored here become the setup's defaults, which InitNewOrder gives the next order.
    Choose(*dialog.Lookup("FurnSysEdit"), "120");
    Choose(*dialog.Lookup("HandleEdit"), "HW");
    Choose(*dialog.Lookup("MaterialEdit"), "2");
    dialog.Store(order);
    EXPECT_EQ(order.Material, 2);
    TqxfOrder next;
    next.InitNewOrder();
    EXPECT_EQ(next.FurnSys, "120");
    EXPECT_EQ(next.Handle, "HW");

    // A system the catalog lacks: the handle list says so and is not narrowed.
    order.FurnSys = "999";
    dialog.Fill(order);
    // Cleared after Fill, so the one error checked comes from dropping the handle list down.
    catalog.Messages.clear();
    Offered(*dialog.Lookup("HandleEdit"));
    EXPECT_EQ(catalog.Messages.texts(MessageKind::Error), QStringList{"В БД отсутствуют данные для системы [999]!"});
}

}  // namespace
}  // namespace qx

namespace qx {
namespace {

// The file of an order does not hold its material: the dialog shows what the kits imply, and an
// unknown material never becomes the user's default for new orders.
TEST_F(PropDialogTest, AnOrderOfUnknownMaterialShowsTheImpliedOneAndNeverStoresAnUnknownDefault) {
    // An order with no kit or with kit W1 shows and stores 0, and the default 2 survives. With W2,
    // material 1 is shown, stored and made the default.
    struct Case {
        const char* Kit;  // the main kit of the order's one position; "" for no kit
        const char* Shown;
        int32_t Stored, Default;
    };
    const Case cases[] = {{"", "0", 0, 2}, {"W1", "0", 0, 2}, {"W2", "1", 1, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Kit);
        TqxfOrder reopened;
        reopened.No = "R1";
        reopened.Currency = 1;
        reopened.Currencies = {TqxfCurrencyItem{1, 1}};
        // A single one-sash position of 700 x 1400. Its main kit is set only when Kit is not
        // empty.
        TqxfConstruction& pos = *reopened.AddPosition(reopened.NewPosition());
        pos.FlugelMode = kOneSash;
        pos.BuildGeometry(TSizeRec{700, 1400, 0, 0, 0, 0, 0}, 0);
        // *c.Kit is zero for the empty text, which skips the kit.
        if (*c.Kit) {
            pos.Flugel1->FurnComp = std::make_unique<TqxfFurnComp>(pos.Flugel1.get());
            pos.Flugel1->FurnComp->ComplectID = QString::fromUtf8(c.Kit);
        }
        // Reset on every case, because the case before may have stored a new default.
        qx::Setup().DefMaterial = 2;
        TOrderPropDlg dialog;
        dialog.Fill(reopened);
        EXPECT_EQ(dialog.Lookup("MaterialEdit")->Key(), c.Shown);
        dialog.Store(reopened);
        EXPECT_EQ(reopened.Material, c.Stored);
        EXPECT_EQ(qx::Setup().DefMaterial, c.Default);
    }
}

}  // namespace
}  // namespace qx
