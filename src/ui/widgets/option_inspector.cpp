// option_inspector.cpp — the option rows and their value lists.
#include "ui/widgets/option_inspector.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>

namespace qx {

namespace {

// Option rows carry both roles in both columns; category rows carry only the category, in column
// 0.
constexpr int kCategoryRole = Qt::UserRole + 1;
constexpr int kOptionRole = Qt::UserRole + 2;

}  // namespace

// The value column: drawn as a closed drop-down list, edited with a combo box of the values.
class TOptionValueDelegate : public QStyledItemDelegate {
public:
    explicit TOptionValueDelegate(TOptionInspector* inspector)
        : QStyledItemDelegate(inspector), inspector_(inspector) {}

    // Cells that are not an option's value get no editor. The combo lists the option's values, and
    // setEditorData selects the one at Shown.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const TKitOption* option = optionAt(index);
        if (!option) return nullptr;
        auto* editor = new QComboBox(parent);
        editor->setObjectName(QStringLiteral("OptionValueEdit"));
        editor->addItems(option->Values);
        editor->setFrame(false);
        return editor;
    }
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (const TKitOption* option = optionAt(index)) static_cast<QComboBox*>(editor)->setCurrentIndex(option->Shown);
    }
    // The model itself is not written: PickValue stores the choice in options_ and in the row
    // text, and OptionChanged is emitted only when the text is among the values.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override {
        const int category = index.data(kCategoryRole).toInt();
        const int at = index.data(kOptionRole).toInt();
        if (inspector_->PickValue(category, at, static_cast<QComboBox*>(editor)->currentText()))
            emit inspector_->OptionChanged(category, at);
    }
    // The editor covers the whole cell, where paint() draws the closed list.
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override {
        editor->setGeometry(option.rect);
    }
    // An option's value cell is drawn as a closed, frameless, enabled drop-down showing the cell's
    // display text; category rows and captions are drawn as usual.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        if (!optionAt(index)) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionComboBox box;
        box.rect = option.rect.adjusted(0, 0, -1, 0);
        box.state = option.state | QStyle::State_Enabled;
        box.palette = option.palette;
        box.frame = false;
        box.currentText = index.data(Qt::DisplayRole).toString();
        const QStyle* style = inspector_->style();
        style->drawComplexControl(QStyle::CC_ComboBox, &box, painter, inspector_);
        style->drawControl(QStyle::CE_ComboBoxLabel, &box, painter, inspector_);
    }

private:
    // Only column 1 of a child row maps to an option. The category and position come from the
    // roles and are checked against options_, so an index whose option no longer exists gives
    // null.
    const TKitOption* optionAt(const QModelIndex& index) const {
        if (index.column() != 1 || !index.parent().isValid()) return nullptr;
        const int category = index.data(kCategoryRole).toInt();
        const int at = index.data(kOptionRole).toInt();
        if (category < 0 || category >= kKitCategoryCount) return nullptr;
        const TKitOptionList& list = inspector_->options_[size_t(category)];
        return at >= 0 && size_t(at) < list.size() ? &list[size_t(at)] : nullptr;
    }

    TOptionInspector* inspector_;
};

TOptionInspector::TOptionInspector(const QStringList& categoryCaptions, QWidget* parent) : QTreeWidget(parent) {
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("Свойство"), QStringLiteral("Значение")});
    // The captions take the room; the values a drop-down's width of about twelve characters.
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(0, QHeaderView::Stretch);
    header()->setSectionResizeMode(1, QHeaderView::Fixed);
    // With a 7-pixel zero, the value column is 7*12 + 24 = 108 pixels wide.
    header()->resizeSection(1, fontMetrics().horizontalAdvance(QLatin1Char('0')) * 12 + 24);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTextElideMode(Qt::ElideRight);
    setRootIsDecorated(true);
    setIndentation(fontMetrics().horizontalAdvance(QLatin1Char('0')) * 2);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed);
    setItemDelegateForColumn(1, new TOptionValueDelegate(this));
    // Creates one top-level row per category in category order, which CategoryItem relies on; a
    // missing caption leaves the row blank. These rows are not editable and span both columns.
    for (int category = 0; category < kKitCategoryCount; ++category) {
        auto* top = new QTreeWidgetItem(this, QStringList{categoryCaptions.value(category)});
        top->setData(0, kCategoryRole, category);
        top->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        QFont bold = top->font(0);
        bold.setBold(true);
        top->setFont(0, bold);
        top->setFirstColumnSpanned(true);
    }
}

QTreeWidgetItem* TOptionInspector::CategoryItem(int category) const {
    return topLevelItem(category);
}

// A child's position equals the option's position, because fillCategory adds the rows in list
// order.
QTreeWidgetItem* TOptionInspector::OptionItem(int category, int index) const {
    QTreeWidgetItem* top = CategoryItem(category);
    return top && index >= 0 && index < top->childCount() ? top->child(index) : nullptr;
}

void TOptionInspector::fillCategory(int category) {
    QTreeWidgetItem* top = CategoryItem(category);
    if (!top) return;
    // takeChildren hands over the old rows and qDeleteAll frees them before the rows are rebuilt.
    // The category is expanded only when it has options.
    qDeleteAll(top->takeChildren());
    const TKitOptionList& list = options_[size_t(category)];
    for (size_t i = 0; i < list.size(); ++i) {
        auto* row = new QTreeWidgetItem(top, QStringList{list[i].Caption, list[i].ShownValue()});
        row->setToolTip(0, list[i].Caption);
        row->setData(0, kCategoryRole, category);
        row->setData(1, kCategoryRole, category);
        row->setData(0, kOptionRole, int(i));
        row->setData(1, kOptionRole, int(i));
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren);
    }
    top->setExpanded(!list.empty());
}

void TOptionInspector::SetCategoryOptions(int category, const TKitOptionList& options) {
    if (category < 0 || category >= kKitCategoryCount) return;
    // An out-of-range category is ignored; repainting is held off while the rows are rebuilt.
    setUpdatesEnabled(false);
    options_[size_t(category)] = options;
    fillCategory(category);
    setUpdatesEnabled(true);
}

void TOptionInspector::SetOptions(const TKitOptions& options) {
    setUpdatesEnabled(false);
    options_ = options;
    for (int category = 0; category < kKitCategoryCount; ++category)
        fillCategory(category);
    setUpdatesEnabled(true);
}

// The value is matched by text against the option's values, and the first match wins: with values
// {"A", "B"}, picking "B" sets Shown to 1. An unknown category, position or value changes nothing
// and returns false.
bool TOptionInspector::PickValue(int category, int index, const QString& value) {
    if (category < 0 || category >= kKitCategoryCount) return false;
    TKitOptionList& list = options_[size_t(category)];
    if (index < 0 || size_t(index) >= list.size()) return false;
    const int at = static_cast<int>(list[size_t(index)].Values.indexOf(value));
    if (at < 0) return false;
    list[size_t(index)].Shown = at;
    if (QTreeWidgetItem* row = OptionItem(category, index)) row->setText(1, value);
    return true;
}

bool TOptionInspector::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Invalid indexes and category rows go straight to the base class.
    if (!index.isValid() || !index.parent().isValid()) return QTreeWidget::edit(index, trigger, event);
    if (index.column() != 1) {
        // A click on a caption only selects its row; an edit asked for it goes to the value.
        if (trigger == SelectedClicked || trigger == CurrentChanged || trigger == AnyKeyPressed) return false;
        return QTreeWidget::edit(index.siblingAtColumn(1), trigger, event);
    }
    return QTreeWidget::edit(index, trigger, event);
}

void TOptionInspector::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    QTreeWidgetItem* item = currentItem();
    // Return, Enter or Space on an option row opens the value editor unless one is already open;
    // on a category row the key goes to the tree as usual.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && item && item->parent() &&
        state() != QAbstractItemView::EditingState) {
        editItem(item, 1);
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

}  // namespace qx
