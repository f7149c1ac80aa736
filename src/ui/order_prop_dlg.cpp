// order_prop_dlg.cpp — the order properties dialog: pages, narrowed lookups, rate copies, checks.
#include "ui/order_prop_dlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "catalog/data_module.h"
#include "catalog/kit_lists.h"
#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/datetime.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "documents/order.h"
#include "documents/order_file.h"
#include "registry/order_registry.h"
#include "shell/paths.h"
#include "shell/setup.h"
#include "ui/widgets/catalog_grid_model.h"
#include "ui/widgets/dialog_buttons.h"
#include "ui/widgets/input_names.h"
#include "ui/widgets/lookup_combo.h"
#include "ui/widgets/number_edit.h"
#include "ui/widgets/rate_list.h"

namespace qx {

namespace {

QString keyOf(int32_t code) {
    return QString::number(code);
}

int32_t codeOf(const LookupCombo& combo) {
    return combo.Key().trimmed().toInt();
}

}  // namespace

// Creates one catalog grid model per lookup list over the data module's tables. The two
// profile-colour combos share profColors_, and every other combo has its own model, so a filter
// set on one list leaves the others whole.
TOrderPropDlg::TOrderPropDlg(QWidget* owner) : QDialog(owner) {
    setObjectName(QStringLiteral("OrderPropDlg"));
    setWindowTitle(QStringLiteral("Заказ"));
    TDM& dm = DM();
    systems_ = std::make_unique<TCatalogGridModel>(dm.T_SysList);
    materials_ = std::make_unique<TCatalogGridModel>(dm.T_Material);
    keeperSystems_ = std::make_unique<TCatalogGridModel>(dm.T_SysProf);
    colors_ = std::make_unique<TCatalogGridModel>(dm.T_SysColor);
    // Gives the colour list a "ColorName" field looked up in the colour table, titled "Цвет", so
    // the decor colour combo can show names where T_SysColor itself holds only codes.
    colors_->AddLookupField(QStringLiteral("ColorName"), QStringLiteral("ID"), dm.T_Color, QStringLiteral("Color"),
                            QStringLiteral("Name"));
    colors_->SetFieldTitle(QStringLiteral("ColorName"), QStringLiteral("Цвет"));
    profColors_ = std::make_unique<TCatalogGridModel>(dm.T_Color);
    handles_ = std::make_unique<TCatalogGridModel>(dm.T_FrnComp);
    falz_ = std::make_unique<TCatalogGridModel>(dm.T_FalzList);
    dorn_ = std::make_unique<TCatalogGridModel>(dm.T_DornList);
    stulp_ = std::make_unique<TCatalogGridModel>(dm.T_StulpList);
    open_ = std::make_unique<TCatalogGridModel>(dm.T_OpenList);

    pages_ = new QTabWidget(this);
    pages_->setObjectName(QStringLiteral("PageControl"));

    // "Реквизиты"
    auto* props = new QWidget(pages_);
    auto* propsForm = new QFormLayout(props);
    auto line = [props](const char* name) {
        auto* edit = new QLineEdit(props);
        edit->setObjectName(QString::fromLatin1(name));
        return edit;
    };
    orderNoEdit_ = line("OrderNoEdit");
    QFont bold = orderNoEdit_->font();
    bold.setBold(true);
    orderNoEdit_->setFont(bold);
    regDateEdit_ = new QDateEdit(props);
    regDateEdit_->setObjectName(QStringLiteral("RegDateEdit"));
    regDateEdit_->setCalendarPopup(true);
    regDateEdit_->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    regDateCheck_ = new QCheckBox(props);
    regDateCheck_->setObjectName(QStringLiteral("RegDateCheck"));
    // Ticking the box enables the date. Fill also sets the enabled state directly, because toggled
    // fires only when the check state actually changes.
    connect(regDateCheck_, &QCheckBox::toggled, regDateEdit_, &QWidget::setEnabled);
    altNoEdit_ = line("AltOrderNoEdit");
    customerEdit_ = line("CustomerEdit");
    objectNameEdit_ = line("ObjectNameEdit");
    addressEdit_ = line("AddressEdit");
    phonesEdit_ = line("PhonesEdit");
    remEdit_ = line("RemEdit");
    // The remark is cut to 15 characters as it is typed, so Store never writes a longer one.
    remEdit_->setMaxLength(15);
    auto* numberRow = new QHBoxLayout;
    numberRow->addWidget(orderNoEdit_);
    numberRow->addWidget(new QLabel(QStringLiteral("От"), props));
    numberRow->addWidget(regDateCheck_);
    numberRow->addWidget(regDateEdit_);
    auto* numberLabel = new QLabel(QStringLiteral("Заказ №"), props);
    numberLabel->setFont(bold);
    numberLabel->setBuddy(orderNoEdit_);
    propsForm->addRow(numberLabel, numberRow);
    propsForm->addRow(QStringLiteral("Служебный №"), altNoEdit_);
    propsForm->addRow(QStringLiteral("Заказчик"), customerEdit_);
    propsForm->addRow(QStringLiteral("Наименование объекта"), objectNameEdit_);
    propsForm->addRow(QStringLiteral("Адрес объекта"), addressEdit_);
    propsForm->addRow(QStringLiteral("Контактный телефон"), phonesEdit_);
    propsForm->addRow(QStringLiteral("Метка"), remEdit_);
    pages_->addTab(props, QStringLiteral("Реквизиты"));

    // "Тех. данные"
    auto* tech = new QWidget(pages_);
    auto* techForm = new QFormLayout(tech);
    // Builds a lookup combo over `source`, keyed by `key` and showing `shown`, and adds it as a
    // row of the page. Only the keeper system and the handle pass clearable = true, so only they
    // can be left with no key.
    auto lookup = [tech, techForm](const char* name, const char* caption, TCatalogGridModel& source, const char* key,
                                   const char* shown, bool clearable = false) {
        auto* combo = new LookupCombo(tech);
        combo->setObjectName(QString::fromLatin1(name));
        combo->SetSource(&source, QString::fromLatin1(key), QString::fromLatin1(shown));
        combo->SetClearable(clearable);
        combo->setMaxVisibleItems(20);
        techForm->addRow(QString::fromUtf8(caption), combo);
        return combo;
    };
    furnSysEdit_ = lookup("FurnSysEdit", "Фурнитура", *systems_, "ID", "Name");
    materialEdit_ = lookup("MaterialEdit", "Материал", *materials_, "ID", "Name");
    profSysEdit_ = lookup("ProfSysEdit", "Система отв. планок", *keeperSystems_, "SchlSysID", "Name", true);
    furnColorEdit_ = lookup("FurnColorEdit", "Цвет декор. накладок", *colors_, "ID", "ColorName");
    innerProfColorEdit_ = lookup("InnerProfColorEdit", "Цвет профиля (изнутри)", *profColors_, "Color", "Name");
    outerProfColorEdit_ = lookup("OuterProfColorEdit", "Цвет профиля (снаружи)", *profColors_, "Color", "Name");
    handleEdit_ = lookup("HandleEdit", "Ручка", *handles_, "ID", "Name", true);
    falzCombo_ = lookup("FalzCombo", "Параметры фальца: ", *falz_, "ID", "Name");
    dornCombo_ = lookup("DornCombo", "Дорнмасс: ", *dorn_, "ID", "Name");
    stulpTypeCombo_ = lookup("StulpTypeCombo", "Тип штульпа: ", *stulp_, "ID", "Name");
    openTypeCombo_ = lookup("OpenTypeCombo", "Тип створки: ", *open_, "ID", "Name");
    pages_->addTab(tech, QStringLiteral("Тех. данные"));

    // The lists narrowed while dropped down. The material list takes the systems' filter on the
    // systems' table, which leaves the material list itself whole.
    furnSysEdit_->SetDropDownFilter([] { return HardwareSystemListFilter(); });
    // Pairs with eventFilter: a mouse press on the material combo puts the hardware-system filter
    // on systems_, and closing the drop-down takes it off again, leaving the systems' own combo
    // unfiltered.
    connect(materialEdit_, &LookupCombo::ClosedUp, this, [this] { systems_->RemoveFilter(); });
    materialEdit_->installEventFilter(this);
    // With no hardware system chosen, the keeper systems get an empty filter text. Otherwise they
    // are narrowed by the chosen system's key.
    profSysEdit_->SetDropDownFilter(
        [this] { return furnSysEdit_->Key().isEmpty() ? QString() : KeeperSystemListFilter(furnSysEdit_->Key()); });
    furnColorEdit_->SetDropDownFilter([this] { return ColorListFilter(furnSysEdit_->Key()); });
    // A TqxfError raised while building the handle filter is shown to the user, and an empty
    // filter is returned, so the error never leaves the drop-down callback.
    handleEdit_->SetDropDownFilter([this] {
        try {
            return OrderHandleListFilter(furnSysEdit_->Key());
        } catch (const TqxfError& e) {
            ShowError(e.Message);
            return QString();
        }
    });

    // "Валюта"
    auto* money = new QWidget(pages_);
    auto* moneyLayout = new QVBoxLayout(money);
    auto* moneyForm = new QFormLayout;
    currencyCombo_ = new QComboBox(money);
    currencyCombo_->setObjectName(QStringLiteral("CurrencyCombo"));
    moneyForm->addRow(QStringLiteral("Валюта"), currencyCombo_);
    moneyLayout->addLayout(moneyForm);
    moneyLayout->addWidget(new QLabel(QStringLiteral("Курсы валют"), money));
    rateList_ = new TRateList(money);
    rateList_->SetCurrencyCombo(currencyCombo_);
    moneyLayout->addWidget(rateList_);
    // The VAT field takes decimals (5 and 2 as passed to NewDecimalEdit). Fill writes it as
    // "%.2f", so a rate of 20 shows as "20.00".
    ndsTaxEdit_ = NewDecimalEdit(money, QStringLiteral("NDSTaxEdit"), 5, 2);
    priceGrpNoCombo_ = new QComboBox(money);
    priceGrpNoCombo_->setObjectName(QStringLiteral("PriceGrpNoCombo"));
    priceGrpNoCombo_->hide();
    auto* taxRow = new QHBoxLayout;
    taxRow->addWidget(rateList_->CurrentRatesButton());
    taxRow->addStretch();
    taxRow->addWidget(new QLabel(QStringLiteral("Ставка НДС, %"), money));
    taxRow->addWidget(ndsTaxEdit_);
    moneyLayout->addLayout(taxRow);
    pages_->addTab(money, QStringLiteral("Валюта"));

    // "Примечания"
    auto* notes = new QWidget(pages_);
    auto* notesLayout = new QVBoxLayout(notes);
    memo_ = new QPlainTextEdit(notes);
    memo_->setObjectName(QStringLiteral("Memo"));
    auto* clear = new QPushButton(QStringLiteral("Очистить"), notes);
    clear->setObjectName(QStringLiteral("ClearBut"));
    connect(clear, &QPushButton::clicked, memo_, &QPlainTextEdit::clear);
    notesLayout->addWidget(memo_);
    notesLayout->addWidget(clear, 0, Qt::AlignLeft);
    pages_->addTab(notes, QStringLiteral("Примечания"));

    const TDialogButtons buttons = NewDialogButtons(*this, QStringLiteral("&OK"), QStringLiteral("&Cancel"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_);
    layout->addLayout(buttons.Row);
    resize(584, 355);
    // Runs after every page is built, so that both helpers see all the labels and inputs of the
    // four pages.
    GiveLabelsMnemonics(*this);
    NameInputsByTheirLabels(*this);
}

TOrderPropDlg::~TOrderPropDlg() = default;

// Finds a combo by the object name given in the constructor, such as "HandleEdit". It returns
// nullptr for a name no child has.
LookupCombo* TOrderPropDlg::Lookup(const char* objectName) const {
    return findChild<LookupCombo*>(QString::fromLatin1(objectName));
}

// The flag is cleared before the dialog shows, so a cancelled dialog reports no price change. exec
// returns Accepted only after the accept override has passed CheckValues, and only then does Store
// write the values into the order and the settings.
bool TOrderPropDlg::EditOrderProps(TqxfOrder& order, bool& pricesChanged) {
    pricesChanged = false;
    Fill(order);
    if (exec() != QDialog::Accepted) return false;
    pricesChanged = Store(order);
    return true;
}

void TOrderPropDlg::Fill(const TqxfOrder& order) {
    // Every opening starts on the "Реквизиты" page with the focus on the number.
    pages_->setCurrentIndex(0);
    orderNoEdit_->setText(order.No);
    regDateEdit_->setDate(DateToQt(order.RegDate));
    regDateCheck_->setChecked(order.RegDateSet);
    // Set explicitly, because setChecked does not emit toggled when the box already has that
    // state.
    regDateEdit_->setEnabled(order.RegDateSet);
    altNoEdit_->setText(order.AltNo);
    customerEdit_->setText(order.Customer);
    objectNameEdit_->setText(order.ObjectName);
    addressEdit_->setText(order.Address);
    phonesEdit_->setText(order.Phone);
    remEdit_->setText(order.Remark);
    furnSysEdit_->SetKey(order.FurnSys);
    // An order read from its file shows the material its kits imply (nothing while none does).
    materialEdit_->SetKey(keyOf(order.KnownMaterial()));
    profSysEdit_->SetKey(order.ProfSys);
    furnColorEdit_->SetKey(order.FurnColor);
    innerProfColorEdit_->SetKey(order.InnerProfColor);
    outerProfColorEdit_->SetKey(order.OuterProfColor);
    handleEdit_->SetKey(order.Handle);
    falzCombo_->SetKey(keyOf(order.FalzType));
    dornCombo_->SetKey(keyOf(order.DornType));
    stulpTypeCombo_->SetKey(keyOf(order.StulpType));
    openTypeCombo_->SetKey(keyOf(order.OpenType));
    // The rate list receives the order's own currency copies and its chosen currency. Store reads
    // them back from the list, including any edits.
    rateList_->SetRates(order.Currencies, order.Currency);
    ndsTaxEdit_->setText(Format("%.2f", order.NDSTax));
    // The notes are joined with newlines here and split on newlines in Store. Three notes
    // therefore come back as the same three, and an empty memo comes back as an empty list.
    memo_->setPlainText(order.Notes.join(QLatin1Char('\n')));
    // The number the order opened with is kept so that CheckValues can tell the registry which
    // number is being edited.
    openingNo_ = order.No;
    orderNoEdit_->setFocus();
}

QTreeWidget* TOrderPropDlg::RateList() const {
    return rateList_;
}

QLineEdit* TOrderPropDlg::RateEdit() const {
    return rateList_->RateEdit();
}

const TqxfCurrencyList& TOrderPropDlg::RateCopies() const {
    return rateList_->Rates();
}

void TOrderPropDlg::SetCurrentRates() {
    rateList_->SetCurrentRates();
}

void TOrderPropDlg::EditRate(int row) {
    rateList_->EditRate(row);
}

// Only presses on the material combo are acted on. A filter error is dropped silently so the press
// is not lost, and every event still goes on to QDialog's own filter.
bool TOrderPropDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == materialEdit_ && event->type() == QEvent::MouseButtonPress) {
        // What the material list's drop-down has always done: the systems' filter.
        try {
            systems_->ApplyFilter(HardwareSystemListFilter(), {});
        } catch (const TqxfError&) {
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TOrderPropDlg::ShowLastOrderNo() {
    ShowInfo(QStringLiteral("Номер последнего заказа: ") + ReadLastOrderNo());
}

// Commits an unfinished rate edit first, so that neither the check nor Store misses a value still
// in the editor.
bool TOrderPropDlg::CheckValues() {
    rateList_->CommitRate();
    const QString no = orderNoEdit_->text().trimmed();
    bool passed = false;
    try {
        // With a registry configured, the trimmed number is checked against it together with the
        // number the order opened with. Without one, the only rule is that the number is not
        // empty.
        if (auto registry = OpenConfiguredRegistry()) {
            passed = CheckEditedOrderNo(*registry, no, openingNo_);
        } else {
            passed = !no.isEmpty();
            if (!passed) ShowWarning(QStringLiteral("Не указан номер заказа!"));
        }
    } catch (const TqxfError& e) {
        ShowError(e.Message);
    }
    // On any failure the first page comes to the front and the number field gets the focus, so the
    // user sees which field to correct.
    if (!passed) {
        pages_->setCurrentIndex(0);
        orderNoEdit_->setFocus();
    }
    return passed;
}

// Closes the dialog only when the checks pass; otherwise the dialog stays open and exec keeps
// running.
void TOrderPropDlg::accept() {
    if (CheckValues()) QDialog::accept();
}

bool TOrderPropDlg::Store(TqxfOrder& order) {
    // The rate being edited is committed before Rates() is read at the end, so its new value is
    // included in the copies.
    rateList_->CommitRate();
    order.No = orderNoEdit_->text().trimmed();
    order.AltNo = altNoEdit_->text().trimmed();
    order.Customer = customerEdit_->text().trimmed();
    order.ObjectName = objectNameEdit_->text().trimmed();
    order.Address = addressEdit_->text().trimmed();
    order.Phone = phonesEdit_->text().trimmed();
    order.Remark = remEdit_->text().trimmed();
    order.RegDate = DateFromQt(regDateEdit_->date());
    order.RegDateSet = regDateCheck_->isChecked();
    // Split only when the memo has text, because splitting an empty string would give a list
    // holding one empty note.
    order.Notes = memo_->toPlainText().isEmpty() ? QStringList() : memo_->toPlainText().split(QLatin1Char('\n'));
    order.ProfSys = profSysEdit_->Key();
    order.InnerProfColor = innerProfColorEdit_->Key();
    order.OuterProfColor = outerProfColorEdit_->Key();
    order.FurnSys = furnSysEdit_->Key();
    order.FurnColor = furnColorEdit_->Key();
    order.Handle = handleEdit_->Key();
    // codeOf turns the key into its number with surrounding spaces trimmed. An empty or
    // non-numeric key gives 0, so a combo with no key stores 0, and " 12 " stores 12.
    order.FalzType = codeOf(*falzCombo_);
    order.DornType = codeOf(*dornCombo_);
    order.StulpType = codeOf(*stulpTypeCombo_);
    order.OpenType = codeOf(*openTypeCombo_);
    order.Material = codeOf(*materialEdit_);
    // The tax starts from the order's rate, so the comparison below sees a change only if
    // ReadDecimal wrote a different value into it. For example, 20 becoming 18 sets the flag.
    float tax = order.NDSTax;
    ReadDecimal(*ndsTaxEdit_, tax);
    bool pricesChanged = tax != order.NDSTax;
    order.NDSTax = tax;
    order.Currencies = rateList_->Rates();
    // The order's current currency is passed in, and any change from it also sets the
    // prices-changed flag.
    const int32_t currency = rateList_->ChosenCurrency(order.Currency);
    pricesChanged = pricesChanged || currency != order.Currency;
    order.Currency = currency;

    // The confirmed values become the settings' defaults for the next new order. The price group
    // comes from the order itself, not from a field of the dialog.
    TqxfSetup& setup = Setup();
    setup.NDSTax = order.NDSTax;
    setup.PriceGrpNo = order.PriceGroupNo;
    setup.CurCurrency = order.Currency;
    setup.DefProfSys = order.ProfSys;
    setup.DefInnerProfColor = order.InnerProfColor;
    setup.DefOuterProfColor = order.OuterProfColor;
    setup.DefFurnSys = order.FurnSys;
    setup.DefFurnColor = order.FurnColor;
    setup.DefHandle = order.Handle;
    setup.DefFalzType = order.FalzType;
    setup.DefDornType = order.DornType;
    setup.DefStulpFalzType = order.StulpType;
    setup.DefFlugelType = order.OpenType;
    // An unknown material (none chosen) is never the user's default: new orders keep the last known one.
    if (order.Material != 0) setup.DefMaterial = order.Material;
    return pricesChanged;
}

}  // namespace qx
