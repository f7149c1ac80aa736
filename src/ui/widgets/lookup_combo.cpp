// lookup_combo.cpp — the lookup list narrowed while dropped down.
#include "ui/widgets/lookup_combo.h"

#include <QAbstractItemView>
#include <QKeyEvent>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "catalog/catalog_table.h"
#include "ui/widgets/input_names.h"

namespace qx {

// The accessibility factory is installed before any interface for this list can be asked for.
LookupCombo::LookupCombo(QWidget* parent) : QComboBox(parent) {
    InstallListAccessibility();
    setEditable(false);
    // The width comes from the contents length, never from walking the rows.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(12);
    setFocusPolicy(Qt::StrongFocus);
}

// If the list is destroyed while dropped down, the shared source's view is put back, so other
// lists over the same table do not stay narrowed.
LookupCombo::~LookupCombo() {
    restoreSourceView();
}

// The old source's view is put back before source_ changes, because restoreSourceView acts on
// source_. A display field the model lacks (index -1) falls back to column 0.
void LookupCombo::SetSource(TCatalogGridModel* source, const QString& keyField, const QString& displayField) {
    restoreSourceView();
    source_ = source;
    keyField_ = keyField;
    displayField_ = displayField;
    if (source_) {
        setModel(source_);
        setModelColumn(std::max(0, source_->FieldIndex(displayField)));
    }
    updateDisplay();
}

void LookupCombo::SetDropDownFilter(FilterText expression, TCatalogGridModel::RowTest test) {
    filterText_ = std::move(expression);
    rowTest_ = std::move(test);
}

void LookupCombo::SetKey(const QString& key) {
    key_ = key;
    updateDisplay();
}

// Returns a row of the whole table, found by the key field; ViewRow maps it to the narrowed view.
int LookupCombo::KeyRow() const {
    if (!source_ || key_.isEmpty() || !source_->Table().IsOpen()) return -1;
    return source_->Table().Locate(keyField_, {key_});
}

// display_ is painted in place of the combo's current item, so a key whose row the filter hides
// still shows its text.
void LookupCombo::updateDisplay() {
    const int row = KeyRow();
    const int column = source_ ? source_->FieldIndex(displayField_) : -1;
    display_ = row >= 0 && column >= 0 ? source_->FieldText(row, column) : QString();
    setToolTip(display_);
    update();
}

// popupShown_ stops a second drop-down while the list is open. sourceNarrowed_ is set before the
// filter is applied, so the view is still put back when the filter throws.
void LookupCombo::showPopup() {
    if (popupShown_) return;
    if (source_) {
        savedView_ = source_->SaveView();
        sourceNarrowed_ = true;
        try {
            const QString expression = filterText_ ? filterText_() : QString();
            if (!expression.isEmpty() || rowTest_) source_->ApplyFilter(expression, rowTest_);
        } catch (...) {
            // A filter that cannot be set leaves the list unfiltered, without a message.
            source_->RemoveFilter();
        }
        // Signals are blocked so that moving to the key's row emits nothing; a key outside the
        // view gives -1, which means no current item.
        const QSignalBlocker blocker(this);
        const int viewRow = source_->ViewRow(KeyRow());
        setCurrentIndex(viewRow);
    }
    popupShown_ = true;
    pressedInList_ = false;
    QComboBox::showPopup();
    if (!view()->isVisible()) {  // nothing to show: the list stays closed
        popupShown_ = false;
        // The row count is read before the view is put back, because restoring brings the rows
        // back; NothingToShow is emitted only when the filter left no row.
        const bool empty = source_ && source_->rowCount() == 0;
        restoreSourceView();
        if (empty) emit NothingToShow();
        return;
    }
    emit Shown();
    // The key's row under the cursor, else the first row.
    if (source_ && source_->rowCount() > 0) {
        const int viewRow = std::max(0, source_->ViewRow(KeyRow()));
        view()->setCurrentIndex(source_->index(viewRow, modelColumn()));
    }
    // After the list's own handler, so that this one sees the keys and clicks first.
    for (QObject* watched : {static_cast<QObject*>(view()), static_cast<QObject*>(view()->viewport())}) {
        watched->removeEventFilter(this);
        watched->installEventFilter(this);
    }
}

void LookupCombo::hidePopup() {
    QComboBox::hidePopup();
    // While choose() runs, ClosedUp is left to it, so a choice emits KeyChanged and then ClosedUp,
    // once each.
    const bool wasShown = popupShown_;
    popupShown_ = false;
    restoreSourceView();
    if (wasShown && !choosing_) emit ClosedUp();
}

void LookupCombo::restoreSourceView() {
    // This runs once per narrowing, and the combo's own signals stay quiet while the source's rows
    // change.
    if (!sourceNarrowed_ || !source_) return;
    sourceNarrowed_ = false;
    const QSignalBlocker blocker(this);
    source_->RestoreView(savedView_);
    savedView_ = {};
}

void LookupCombo::choose(int viewRow) {
    // The key is read while the view is still narrowed, because viewRow counts rows of that view
    // and hidePopup puts the old view back.
    const QString key = source_ ? source_->Text(viewRow, keyField_) : QString();
    choosing_ = true;
    hidePopup();
    choosing_ = false;
    const bool changed = key != key_;
    SetKey(key);
    if (changed) emit KeyChanged(key_);
    emit ClosedUp();
}

bool LookupCombo::eventFilter(QObject* watched, QEvent* event) {
    if (!popupShown_) return QComboBox::eventFilter(watched, event);
    QAbstractItemView* list = view();
    if (watched == list->viewport()) {
        // A release chooses a row only after a press inside the list, so a release whose press
        // began elsewhere chooses nothing.
        if (event->type() == QEvent::MouseButtonPress) pressedInList_ = true;
        if (event->type() == QEvent::MouseButtonRelease && pressedInList_) {
            const QModelIndex index = list->indexAt(static_cast<QMouseEvent*>(event)->position().toPoint());
            if (index.isValid()) {
                choose(index.row());
                return true;
            }
        }
    } else if (watched == list && (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both ShortcutOverride and KeyPress are handled, so Enter chooses on whichever arrives
        // first; after that popupShown_ is false and the other event passes on.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && list->currentIndex().isValid()) {
            choose(list->currentIndex().row());
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

void LookupCombo::keyPressEvent(QKeyEvent* event) {
    // Shift still counts as plain. With Alt or Ctrl the key goes on to QComboBox, which opens the
    // list on Alt+Down.
    const bool plain = !(event->modifiers() & (Qt::AltModifier | Qt::ControlModifier));
    switch (event->key()) {
        case Qt::Key_Delete:
            if (!clearable_ || !plain) break;
            // Cleared is emitted even when the key was already empty; KeyChanged is emitted only
            // when the key actually changed.
            if (!key_.isEmpty()) {
                SetKey(QString());
                emit KeyChanged(key_);
            }
            emit Cleared();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            if (!plain) break;
            showPopup();
            return;
        default:
            if (plain && !event->text().isEmpty() && event->text().at(0).isPrint()) {
                // The typed character opens the list and then jumps to a row whose text starts
                // with it.
                showPopup();
                view()->keyboardSearch(event->text());
                return;
            }
            break;
    }
    QComboBox::keyPressEvent(event);
}

// An ignored wheel event passes on to the parent widget, so a scroll area around the list still
// scrolls.
void LookupCombo::wheelEvent(QWheelEvent* event) {
    // Stepping through the unfiltered rows would choose what the list does not offer.
    event->ignore();
}

void LookupCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The key's text and no icon replace the text and icon of the combo's current item.
    option.currentText = display_;
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

}  // namespace qx
