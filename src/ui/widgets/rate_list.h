// rate_list.h — TRateList: a document's currency rates, edited in place on copies. The list holds
// copies of the document's rate items, one row each (a hidden ID column, "Валюта" with the
// currency's name, "Курс" right-aligned with four decimals); the document takes the copies only
// when its dialog is confirmed. The dialog's currency combo, bound to the list, offers the same
// currencies in the same order, so that its index is an index into the copies.
//
//   rateList_ = new TRateList(page);
//   rateList_->SetCurrencyCombo(currencyCombo_);
//   layout->addWidget(rateList_);
//   layout->addWidget(rateList_->CurrentRatesButton());   // "Установить текущий курс"
//   rateList_->SetRates(order.Currencies, order.Currency);
//   …  on OK:  rateList_->CommitRate(); order.Currencies = rateList_->Rates();
//              order.Currency = rateList_->ChosenCurrency(order.Currency);
//
// Keys: a double click or Enter on a row opens the editor `RateEdit` (8 digits, 4 decimals, the
// decimal comma or a point) over the row's rate; Enter in it returns to the list and keeps the
// value, Escape returns and discards it; when it loses focus it hides and, unless discarded, the
// row's copy takes the value. Text that is not a number leaves the copy as it was.
#pragma once
#include <QTreeWidget>

#include "common/currency_item.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace qx {

class TRateList : public QTreeWidget {
    Q_OBJECT
public:
    explicit TRateList(QWidget* parent = nullptr);

    // The combo that chooses the document's currency among the copies (not owned).
    void SetCurrencyCombo(QComboBox* combo);
    // "Установить текущий курс", created with the list; the dialog places it.
    QPushButton* CurrentRatesButton() const { return currentRatesBut_; }
    QLineEdit* RateEdit() const { return rateEdit_; }

    // Takes copies of the rates and chooses the currency in the combo (none when the rates lack
    // it); the currency is remembered for SetCurrentRates.
    void SetRates(const TqxfCurrencyList& rates, int32_t currency);
    // The copies, in row order.
    const TqxfCurrencyList& Rates() const { return rates_; }
    // The ID of the copy chosen in the combo; `fallback` when none is chosen.
    int32_t ChosenCurrency(int32_t fallback) const;

    // Opens the editor over a row.
    void EditRate(int row);
    // Closes an open editor, its value kept unless discarded.
    void CommitRate();
    // The rates of the currency table replace the copies, and the currency remembered by SetRates
    // is chosen again; when the table cannot be read the copies stay and the error is shown.
    void SetCurrentRates();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showRates();

    TqxfCurrencyList rates_;
    int32_t openingCurrency_ = 0;
    int editedRow_ = -1;
    bool rateDiscarded_ = false;
    QComboBox* currencyCombo_ = nullptr;
    QLineEdit* rateEdit_;
    QPushButton* currentRatesBut_;
};

}  // namespace qx
