// selection_prop_dlg.h — TSelectionPropDlg ("Выборка"): a selection's number, date, name, VAT rate,
// rounding mode, currency with its own copy of the rates, and notes.
#pragma once
#include <QDialog>

#include "common/currency_item.h"

class QComboBox;
class QDateEdit;
class QDoubleSpinBox;
class QLineEdit;
class QPlainTextEdit;

namespace qx {

class TRateList;
class TqxfOrderSelection;

class TSelectionPropDlg : public QDialog {
    Q_OBJECT
public:
    explicit TSelectionPropDlg(QWidget* owner = nullptr);

    // Fills the dialog from the selection, shows it modally and, after OK, writes the fields back;
    // `changed` tells whether the VAT rate, the price group, the rounding mode or the currency
    // changed. True after OK.
    bool Execute(TqxfOrderSelection& selection, bool* changed = nullptr);

    // The steps of Execute, for tests: fill, the OK button's check, write back.
    void Fill(const TqxfOrderSelection& selection);
    void OkButClick();
    bool Apply(TqxfOrderSelection& selection) const;
    // "Установить текущий курс": the rates of the currency table afresh, the currency kept.
    void CurrencyButClick();
    // The rates the dialog holds (copies; the selection's change only on OK).
    const TqxfCurrencyList& Rates() const;
    // The rate list with its in-place editor, for tests.
    TRateList* RateList() const { return rateList_; }

private:
    QLineEdit* noEdit_ = nullptr;
    QDateEdit* dateEdit_ = nullptr;
    QLineEdit* nameEdit_ = nullptr;
    QDoubleSpinBox* ndsEdit_ = nullptr;
    QComboBox* roundModeCombo_ = nullptr;
    QComboBox* currencyCombo_ = nullptr;
    TRateList* rateList_ = nullptr;
    QComboBox* priceGrpCombo_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
};

}  // namespace qx
