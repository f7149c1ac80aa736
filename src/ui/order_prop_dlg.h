// order_prop_dlg.h — TOrderPropDlg ("Заказ"): the order properties dialog. Four pages: the order's
// number, date and customer data; the defaults new positions start from; its currency with its own
// copy of the rates and its VAT rate; its notes. Confirming it also makes the order's defaults,
// currency and VAT the settings' defaults, so that the next new order starts from them.
//
//   TOrderPropDlg dialog(this);
//   bool pricesChanged = false;
//   if (dialog.EditOrderProps(order, pricesChanged) && pricesChanged) …   // propose recalculation
#pragma once
#include <QDialog>
#include <memory>

#include "common/currency_item.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTreeWidget;

namespace qx {

class LookupCombo;
class TCatalogGridModel;
class TRateList;
class TqxfOrder;

class TOrderPropDlg : public QDialog {
    Q_OBJECT
public:
    explicit TOrderPropDlg(QWidget* owner = nullptr);
    ~TOrderPropDlg() override;

    // Shows the dialog for the order; on OK the order and the settings take the values. The flag
    // tells whether the VAT rate or the currency changed.
    bool EditOrderProps(TqxfOrder& order, bool& pricesChanged);

    // --- The steps, for tests that drive the dialog without its modal loop ---
    void Fill(const TqxfOrder& order);
    // OK's checks (the dialog stays open when one fails).
    bool CheckValues();
    // Writes the values into the order and the settings; the prices-changed flag.
    bool Store(TqxfOrder& order);

    // "Установить текущий курс": the rates of the currency table replace the copies.
    void SetCurrentRates();
    // The number field's hidden action: "Номер последнего заказа: " and the last saved number.
    void ShowLastOrderNo();
    // Opens the rate editor over a row; Enter keeps the value, Escape discards it.
    void EditRate(int row);

    // --- Controls and state, for tests ---
    QTabWidget* Pages() const { return pages_; }
    QLineEdit* OrderNoEdit() const { return orderNoEdit_; }
    QLineEdit* CustomerEdit() const { return customerEdit_; }
    QLineEdit* NDSTaxEdit() const { return ndsTaxEdit_; }
    QComboBox* CurrencyCombo() const { return currencyCombo_; }
    QTreeWidget* RateList() const;
    QLineEdit* RateEdit() const;
    LookupCombo* Lookup(const char* objectName) const;
    const TqxfCurrencyList& RateCopies() const;

public slots:
    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString openingNo_;
    std::unique_ptr<TCatalogGridModel> systems_, materials_, keeperSystems_, colors_, profColors_, handles_, falz_,
        dorn_, stulp_, open_;

    QTabWidget* pages_;
    QLineEdit *orderNoEdit_, *altNoEdit_, *customerEdit_, *objectNameEdit_, *addressEdit_, *phonesEdit_, *remEdit_;
    QDateEdit* regDateEdit_;
    QCheckBox* regDateCheck_;
    LookupCombo *furnSysEdit_, *materialEdit_, *profSysEdit_, *furnColorEdit_, *innerProfColorEdit_,
        *outerProfColorEdit_, *handleEdit_, *falzCombo_, *dornCombo_, *stulpTypeCombo_, *openTypeCombo_;
    QComboBox* currencyCombo_;
    TRateList* rateList_;
    QLineEdit* ndsTaxEdit_;
    QComboBox* priceGrpNoCombo_;
    QPlainTextEdit* memo_;
};

}  // namespace qx
