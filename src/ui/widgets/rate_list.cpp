// rate_list.cpp — the rate list with its in-place editor.
#include "ui/widgets/rate_list.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <exception>

#include "catalog/lookups.h"
#include "catalog/pricing.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"
#include "ui/widgets/number_edit.h"

namespace qx {

namespace {

constexpr int kNameColumn = 1;
constexpr int kRateColumn = 2;

// The currency's name in the currency table; its code when the table lacks it.
QString currencyNameOf(int32_t id) {
    QString name;
    try {
        // A lookup that throws counts as a missing name, so a currency absent from the table shows
        // as its numeric ID, e.g. ID 5 shows as "5".
        name = GetCurrencyName(id);
    } catch (const std::exception&) {
    }
    return name.isEmpty() ? QString::number(id) : name;
}

QString rateText(float rate) {
    return Format("%.4f", rate);
}

}  // namespace

TRateList::TRateList(QWidget* parent) : QTreeWidget(parent) {
    setObjectName(QStringLiteral("ListView"));
    setColumnCount(3);
    setHeaderLabels({QString(), QStringLiteral("Валюта"), QStringLiteral("Курс")});
    setColumnHidden(0, true);
    setRootIsDecorated(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // The view's own editors are never used; a rate is changed only in rateEdit_, which EditRate
    // opens.
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    headerItem()->setTextAlignment(kRateColumn, Qt::AlignRight | Qt::AlignVCenter);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
    connect(this, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem* item) { EditRate(indexOfTopLevelItem(item)); });

    // The editor is a child of the viewport, so visualItemRect and columnViewportPosition give its
    // geometry directly. The filter sees its Enter, Escape and focus-out.
    rateEdit_ = NewDecimalEdit(viewport(), QStringLiteral("RateEdit"), 8, 4);
    rateEdit_->hide();
    rateEdit_->installEventFilter(this);
    setColumnWidth(kRateColumn, rateEdit_->maximumWidth());

    currentRatesBut_ = new QPushButton(QStringLiteral("Установить текущий курс"), this);
    currentRatesBut_->setObjectName(QStringLiteral("CurrencyBut"));
    connect(currentRatesBut_, &QPushButton::clicked, this, &TRateList::SetCurrentRates);
}

void TRateList::SetCurrencyCombo(QComboBox* combo) {
    currencyCombo_ = combo;
    showRates();
}

void TRateList::SetRates(const TqxfCurrencyList& rates, int32_t currency) {
    // A pending edit is dropped, not committed, because its row number refers to the copies being
    // replaced.
    rateEdit_->hide();
    editedRow_ = -1;
    rates_ = rates;
    openingCurrency_ = currency;
    showRates();
}

int32_t TRateList::ChosenCurrency(int32_t fallback) const {
    const int index = currencyCombo_ ? currencyCombo_->currentIndex() : -1;
    // showRates fills the combo from rates_ in row order, so the combo's index is an index into
    // the copies. No combo or no choice gives the fallback.
    return index >= 0 && index < int(rates_.size()) ? rates_[size_t(index)].ID : fallback;
}

void TRateList::showRates() {
    clear();
    for (const TqxfCurrencyItem& item : rates_) {
        auto* row = new QTreeWidgetItem(this, {QString::number(item.ID), currencyNameOf(item.ID), rateText(item.Rate)});
        row->setTextAlignment(kRateColumn, Qt::AlignRight | Qt::AlignVCenter);
    }
    if (!currencyCombo_) return;
    currencyCombo_->clear();
    for (const TqxfCurrencyItem& item : rates_)
        currencyCombo_->addItem(currencyNameOf(item.ID));
    // The currency remembered by SetRates is chosen again, also after SetCurrentRates has replaced
    // the copies.
    currencyCombo_->setCurrentIndex(FindRateIndex(&rates_, openingCurrency_));
}

void TRateList::SetCurrentRates() {
    // An open editor is closed first, so its value lands in the old copies before the rows are
    // rebuilt.
    CommitRate();
    TqxfCurrencyList current;
    try {
        // The rates load into a local list, so a failure leaves the copies and the rows untouched.
        LoadRates(current);
    } catch (const std::exception& e) {
        ShowError(ExceptionText(e));
        return;
    }
    rates_ = std::move(current);
    showRates();
}

void TRateList::EditRate(int row) {
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item) return;
    setCurrentItem(item);
    scrollToItem(item);
    editedRow_ = row;
    rateDiscarded_ = false;
    // This is the row's rectangle with its left edge moved to the rate column, so the editor
    // covers that column to the row's right end.
    rateEdit_->setGeometry(visualItemRect(item).adjusted(columnViewportPosition(kRateColumn), 0, 0, 0));
    rateEdit_->setText(rateText(rates_[size_t(row)].Rate));
    rateEdit_->show();
    rateEdit_->setFocus();
    rateEdit_->selectAll();
}

void TRateList::CommitRate() {
    if (editedRow_ < 0 || !rateEdit_->isVisible()) return;
    const int row = editedRow_;
    // The row is reset and the editor hidden before the value is read. Hiding the focused editor
    // sends it a focus-out, and the call back into CommitRate then returns early instead of
    // committing twice.
    editedRow_ = -1;
    rateEdit_->hide();
    float rate = 0;
    // Escape, or text that is not a number, leaves the copy and the row's text as they were.
    if (rateDiscarded_ || !ReadDecimal(*rateEdit_, rate)) return;
    rates_[size_t(row)].Rate = rate;
    topLevelItem(row)->setText(kRateColumn, rateText(rate));
}

bool TRateList::eventFilter(QObject* watched, QEvent* event) {
    if (watched == rateEdit_) {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
                // This must be set before setFocus, because moving the focus to the list already
                // fires the editor's focus-out, which commits or discards. The CommitRate below
                // then finds nothing open.
                rateDiscarded_ = key == Qt::Key_Escape;
                setFocus();
                CommitRate();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut) {
            // A click elsewhere keeps the value, as Enter does; EditRate cleared rateDiscarded_
            // when the editor opened.
            CommitRate();
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}

void TRateList::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        EditRate(indexOfTopLevelItem(currentItem()));
        event->accept();
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace qx
