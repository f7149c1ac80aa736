// selection_prop_dlg.cpp — the selection's properties dialog.
#include "ui/selection_prop_dlg.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <cmath>

#include "common/datetime.h"
#include "common/messages.h"
#include "documents/order_selection.h"
#include "shell/setup.h"
#include "ui/widgets/rate_list.h"
#include "ui/widgets/window_geometry.h"

namespace qx {

// The dialog has two tabs: the details with the rate list, and the notes. The price group combo is
// made but hidden and never added to the form. Fill and Apply still carry PriceGroupNo through its
// index.
TSelectionPropDlg::TSelectionPropDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("SelectionPropDlg"));
    setWindowTitle(QStringLiteral("Выборка"));
    auto* layout = new QVBoxLayout(this);
    auto* pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(pages);

    auto* main = new QWidget(pages);
    auto* form = new QFormLayout(main);
    // The lambda names the field, makes a label from the UTF-8 caption and sets the field as its
    // buddy, so the & mnemonic focuses the field. It captures main and form by reference, so it is
    // used only inside the constructor.
    auto row = [&](const char* caption, QWidget* field, const char* name) {
        field->setObjectName(QString::fromLatin1(name));
        auto* label = new QLabel(QString::fromUtf8(caption), main);
        label->setBuddy(field);
        form->addRow(label, field);
    };
    noEdit_ = new QLineEdit(main);
    row("Выборка &№", noEdit_, "SelectionNoEdit");
    dateEdit_ = new QDateEdit(main);
    dateEdit_->setCalendarPopup(true);
    dateEdit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    row("&От", dateEdit_, "RegDateEdit");
    nameEdit_ = new QLineEdit(main);
    row("&Наименование", nameEdit_, "NameEdit");
    ndsEdit_ = new QDoubleSpinBox(main);
    // The rate is held between 0 and 100 percent with two decimals. The spin box clamps any stored
    // value outside that range.
    ndsEdit_->setRange(0, 100);
    ndsEdit_->setDecimals(2);
    row("Ставка &НДС, %", ndsEdit_, "NDSTaxEdit");
    roundModeCombo_ = new QComboBox(main);
    // Combo index 0 or 1 is stored directly as RoundMode.
    roundModeCombo_->addItems({QStringLiteral("Нет"), QStringLiteral("До мин. торговой величины")});
    row("Режим &округления", roundModeCombo_, "RoundModeCombo");
    priceGrpCombo_ = new QComboBox(main);
    priceGrpCombo_->setObjectName(QStringLiteral("PriceGrpNoCombo"));
    priceGrpCombo_->hide();
    currencyCombo_ = new QComboBox(main);
    row("&Валюта", currencyCombo_, "CurrencyCombo");
    rateList_ = new TRateList(main);
    // The rate list is linked to the currency combo before either gets any data from Fill.
    rateList_->SetCurrencyCombo(currencyCombo_);
    rateList_->setMinimumHeight(90);
    row("&Курсы валют", rateList_, "ListView");
    // The current-rates button gets its own row with an empty label, under the rate list.
    form->addRow(QString(), rateList_->CurrentRatesButton());
    pages->addTab(main, QStringLiteral("Реквизиты"));

    auto* notes = new QWidget(pages);
    auto* notesLayout = new QVBoxLayout(notes);
    memo_ = new QPlainTextEdit(notes);
    memo_->setObjectName(QStringLiteral("Memo"));
    notesLayout->addWidget(memo_);
    auto* clearBut = new QPushButton(QStringLiteral("Очистить"), notes);
    clearBut->setObjectName(QStringLiteral("ClearBut"));
    connect(clearBut, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
    notesLayout->addWidget(clearBut, 0, Qt::AlignRight);
    pages->addTab(notes, QStringLiteral("Примечания"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("OkBut"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("CancelBut"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Отмена"));
    // Accepted goes to OkButClick, which calls accept only when the number is filled in.
    connect(buttons, &QDialogButtonBox::accepted, this, &TSelectionPropDlg::OkButClick);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(460, 420);
}

const TqxfCurrencyList& TSelectionPropDlg::Rates() const {
    return rateList_->Rates();
}

// Price group names are reloaded from Setup on each Fill, and PriceGroupNo is used as the combo
// index. A RoundMode of 2 or more shows as index 0, "Нет". Notes are joined with newlines for the
// memo.
void TSelectionPropDlg::Fill(const TqxfOrderSelection& selection) {
    priceGrpCombo_->clear();
    priceGrpCombo_->addItems(Setup().PriceGroupNames);
    priceGrpCombo_->setCurrentIndex(selection.PriceGroupNo);
    noEdit_->setText(selection.No);
    dateEdit_->setDate(DateToQt(selection.SelDate));
    nameEdit_->setText(selection.SelName);
    ndsEdit_->setValue(selection.NDSTax);
    roundModeCombo_->setCurrentIndex(selection.RoundMode < 2 ? selection.RoundMode : 0);
    memo_->setPlainText(selection.Notes.join(QLatin1Char('\n')));
    rateList_->SetRates(selection.Currencies, selection.Currency);
    noEdit_->setFocus();
}

// The rate list is asked to set its current rates.
void TSelectionPropDlg::CurrencyButClick() {
    rateList_->SetCurrentRates();
}

// A number made only of spaces counts as empty. The dialog stays open with focus on the number
// field.
void TSelectionPropDlg::OkButClick() {
    if (noEdit_->text().trimmed().isEmpty()) {
        ShowWarning(QStringLiteral("Не указан номер выборки!"));
        noEdit_->setFocus();
        return;
    }
    accept();
}

// Apply writes the widgets into the selection. It returns true when a value tied to pricing
// changed: the VAT rate by more than 0.001 (20 against 20.0004 does not count), the price group,
// the round mode or the currency. The copied rate list itself is not compared. An empty memo gives
// an empty Notes list, because splitting "" would give one empty line.
bool TSelectionPropDlg::Apply(TqxfOrderSelection& selection) const {
    selection.No = noEdit_->text().trimmed();
    selection.SelDate = DateFromQt(dateEdit_->date());
    selection.SelName = nameEdit_->text().trimmed();
    selection.Notes = memo_->toPlainText().split(QLatin1Char('\n'));
    if (memo_->toPlainText().isEmpty()) selection.Notes.clear();
    const float nds = static_cast<float>(ndsEdit_->value());
    // An index of -1 from the hidden combo becomes price group 0.
    const int group = std::max(0, priceGrpCombo_->currentIndex());
    const auto roundMode = static_cast<uint8_t>(std::max(0, roundModeCombo_->currentIndex()));
    bool changed = std::fabs(selection.NDSTax - nds) > 0.001f || selection.PriceGroupNo != group ||
                   selection.RoundMode != roundMode;
    selection.PriceGroupNo = group;
    selection.NDSTax = nds;
    selection.RoundMode = roundMode;
    // CommitRate runs before the rates are copied into the selection.
    rateList_->CommitRate();
    selection.Currencies = rateList_->Rates();
    // ChosenCurrency gets the selection's current currency, and the change test compares the
    // result with it before it is overwritten.
    const int32_t currency = rateList_->ChosenCurrency(selection.Currency);
    changed = changed || currency != selection.Currency;
    selection.Currency = currency;
    return changed;
}

// A cancel leaves the selection and *changed untouched. After OK, *changed gets Apply's result,
// but only when the pointer is non-null.
bool TSelectionPropDlg::Execute(TqxfOrderSelection& selection, bool* changed) {
    Fill(selection);
    CenterOn(*this, parentWidget());
    if (exec() != QDialog::Accepted) return false;
    const bool priceChanged = Apply(selection);
    if (changed) *changed = priceChanged;
    return true;
}

}  // namespace qx
