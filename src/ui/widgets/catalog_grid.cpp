// catalog_grid.cpp — the editable data grid of the reference dialogs.
#include "ui/widgets/catalog_grid.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>

#include "catalog/catalog_edit_rules.h"
#include "catalog/record_clipboard.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"

namespace qx {

namespace {

// The cell editors: a pick list for a lookup field, a right-aligned line for a number (the
// decimal comma shown and taken), a line no longer than its column for a text.
class CellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Without a TCatalogGridModel the base editor is used. A lookup field gets a combo whose first
    // item is empty, so the value can be cleared. A text column gets a line edit limited to
    // TextColumnWidth when that is positive. Any other type gets a right-aligned line edit.
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override {
        const auto* model = qobject_cast<const TCatalogGridModel*>(index.model());
        if (!model) return QStyledItemDelegate::createEditor(parent, option, index);
        const int column = index.column();
        if (model->IsLookupField(column)) {
            auto* combo = new QComboBox(parent);
            combo->setObjectName(QStringLiteral("CellCombo"));
            combo->addItem(QString());
            combo->addItems(model->LookupChoices(column));
            return combo;
        }
        auto* edit = new QLineEdit(parent);
        edit->setObjectName(QStringLiteral("CellEdit"));
        if (model->Table().TypeOfColumn(column) == ColumnType::Text) {
            const int width = TextColumnWidth(model->Table().Name(), model->FieldName(column));
            if (width > 0) edit->setMaxLength(width);
        } else {
            edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
        return edit;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        const QVariant value = index.data(Qt::EditRole);
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // findText gives -1 for a value not among the choices, and std::max turns that into 0,
            // the empty item.
            combo->setCurrentIndex(std::max(0, combo->findText(value.toString())));
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return QStyledItemDelegate::setEditorData(editor, index);
        const auto* model = qobject_cast<const TCatalogGridModel*>(index.model());
        // A null value opens an empty editor rather than the text of a null variant.
        QString text = value.isNull() ? QString() : value.toString();
        // Only a Real column without refused text is reformatted. A refused entry is shown exactly
        // as the model returns it, so the user sees what was typed.
        if (model && model->RefusedText(index).isEmpty() && !model->IsLookupField(index.column()) &&
            model->Table().TypeOfColumn(index.column()) == ColumnType::Real && !value.isNull()) {
            bool number = false;
            const double v = value.toDouble(&number);
            // With 15 significant digits and a comma separator, the stored 1234.5 opens as
            // "1234,5" and 0.1 as "0,1", not as a long binary expansion.
            if (number) text = QString::number(v, 'g', 15).replace(QLatin1Char('.'), Formats().DecimalSeparator);
        }
        edit->setText(text);
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
        if (auto* combo = qobject_cast<QComboBox*>(editor)) {
            // The combo writes only when its text differs from the stored one, so opening and
            // leaving a combo does not put the row into edit.
            if (combo->currentText() != index.data(Qt::EditRole).toString())
                model->setData(index, combo->currentText(), Qt::EditRole);
            return;
        }
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit) return QStyledItemDelegate::setModelData(editor, model, index);
        if (!edit->isModified()) return;  // an editor opened and left alone changes nothing
        model->setData(index, edit->text(), Qt::EditRole);
    }
};

// Only these three modifiers take part in shortcut tests, so keypad or meta flags do not stop a
// comparison such as mods == Qt::ControlModifier from matching.
constexpr Qt::KeyboardModifiers kModifierMask = Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier;

}  // namespace

TCatalogGrid::TCatalogGrid(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new CellDelegate(this));
    // AnyKeyPressed starts editing as soon as the user types. SelectItems with ExtendedSelection
    // allows multi-cell selections, whose rows DeleteSelected and copyRecords collect.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                    QAbstractItemView::AnyKeyPressed);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    // Titles are centred and wrap onto a second line where their column is narrower.
    horizontalHeader()->setDefaultAlignment(Qt::Alignment(Qt::AlignCenter | Qt::TextWordWrap));
    // Room for two text lines plus padding, so the wrapped titles fit.
    horizontalHeader()->setMinimumHeight(2 * fontMetrics().height() + 8);
}

void TCatalogGrid::SetSource(TCatalogGridModel* model) {
    // Drops every connection from the previous model to this grid, so an old model's signals no
    // longer move the cursor.
    if (source_) disconnect(source_, nullptr, this, nullptr);
    source_ = model;
    setModel(model);
    if (!model) return;
    connect(model, &TCatalogGridModel::StateChanged, this, &TCatalogGrid::updateNavigator);
    connect(model, &TCatalogGridModel::EditRefused, this, [this](const QModelIndex& index) {
        // The persistent index follows row changes. The single-shot waits until the delegate has
        // finished its commit and close, and a cell removed in the meantime is skipped.
        const QPersistentModelIndex cell(index);
        QTimer::singleShot(0, this, [this, cell] {
            if (cell.isValid()) reopenEditor(cell);
        });
    });
    connect(model, &TCatalogGridModel::Posted, this, [this](int viewRow) {
        // While the grid posts by itself, it places the cursor itself, so the model's Posted row
        // is ignored then.
        if (!posting_ && viewRow >= 0) SetCurrentRow(viewRow);
    });
    if (model->rowCount() > 0) setCurrentIndex(model->index(0, 0));
    updateNavigator();
}

void TCatalogGrid::SetNavigator(TDBNavigator* navigator) {
    navigator_ = navigator;
    if (navigator_) navigator_->SetTarget(this);
}

void TCatalogGrid::SetKeyHandlers(Handler ctrlC, Handler ctrlV, Handler ctrlB) {
    ctrlC_ = std::move(ctrlC);
    ctrlV_ = std::move(ctrlV);
    ctrlB_ = std::move(ctrlB);
}

void TCatalogGrid::EnableRecordClipboard() {
    // Ctrl+C and Ctrl+V go to the record clipboard of this grid's table.
    SetKeyHandlers([this] { copyRecords(); }, [this] { pasteRecords(); });
}

int TCatalogGrid::CurrentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int TCatalogGrid::CurrentTableRow() const {
    return source_ ? source_->TableRow(CurrentRow()) : -1;
}

// The row is clamped into range: with 10 rows, 12 becomes 9 and -1 becomes 0. The current column
// is kept unless hidden; then the column at the first visual position is used.
void TCatalogGrid::SetCurrentRow(int viewRow) {
    if (!source_ || source_->rowCount() == 0) return;
    viewRow = std::clamp(viewRow, 0, source_->rowCount() - 1);
    int column = currentIndex().isValid() ? currentIndex().column() : 0;
    if (isColumnHidden(column)) column = horizontalHeader()->logicalIndex(0);
    setCurrentIndex(source_->index(viewRow, column));
    scrollTo(currentIndex());
}

// An open editor is committed and closed first, so its text reaches the model before Post.
// PendingRow is read before Post because a failed post returns the cursor there. posting_ mutes
// the Posted and currentChanged reactions during the call.
bool TCatalogGrid::PostEdits() {
    if (!source_) return true;
    if (Editing()) {
        if (QWidget* editor = indexWidget(currentIndex())) {
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::NoHint);
        }
    }
    posting_ = true;
    const int pending = source_->PendingRow();
    const bool posted = source_->Post();
    posting_ = false;
    if (!posted) {
        if (pending >= 0) SetCurrentRow(pending);
        return false;
    }
    updateNavigator();
    return true;
}

// An unposted inserted row under the cursor is cancelled, not deleted. Otherwise the distinct rows
// of the selected cells are collected. With at most one such row, the current row is deleted.
// Afterwards the cursor goes to the lowest deleted index, clamped: deleting rows 6 and 7 of 8
// leaves 6 rows and the cursor on row 5.
void TCatalogGrid::DeleteSelected() {
    if (!source_ || !source_->Editable() || source_->rowCount() == 0) return;
    if (source_->State() == DataSetState::Insert && CurrentRow() == source_->PendingRow()) {
        source_->Cancel();
        return;
    }
    std::vector<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes())
        if (std::find(rows.begin(), rows.end(), index.row()) == rows.end()) rows.push_back(index.row());
    if (rows.size() <= 1) {
        if (CurrentRow() < 0) return;
        if (confirmDelete_ && !AskConfirm(QStringLiteral("Удалить запись?"))) return;
        rows = {CurrentRow()};
    } else if (confirmDelete_ && !AskConfirm(Format("Удалить %d записей?", int(rows.size())))) {
        return;
    }
    const int first = *std::min_element(rows.begin(), rows.end());
    source_->DeleteRows(rows);
    clearSelection();
    SetCurrentRow(first);
}

void TCatalogGrid::PageStep(int direction) {
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    // One page is the visible rows minus one, at least 1. For example, a 300-pixel viewport with
    // 20-pixel rows gives 15 − 1 = 14.
    const int page = std::max(1, viewport()->height() / rowHeight - 1);
    SetCurrentRow(std::max(0, CurrentRow()) + direction * page);
}

void TCatalogGrid::NavigatorClick(TNavigateBtn button) {
    if (!source_) return;
    switch (button) {
        case TNavigateBtn::nbFirst:
            SetCurrentRow(0);
            break;
        case TNavigateBtn::nbPrior:
            SetCurrentRow(CurrentRow() - 1);
            break;
        case TNavigateBtn::nbNext:
            SetCurrentRow(CurrentRow() + 1);
            break;
        case TNavigateBtn::nbLast:
            SetCurrentRow(source_->rowCount() - 1);
            break;
        case TNavigateBtn::nbInsert:
            // Insert returns a negative row when no row was added.
            if (const int row = source_->Insert(); row >= 0) SetCurrentRow(row);
            break;
        case TNavigateBtn::nbDelete:
            DeleteSelected();
            break;
        case TNavigateBtn::nbEdit:
            if (source_->Edit(CurrentRow())) edit(currentIndex());
            break;
        case TNavigateBtn::nbPost:
            PostEdits();
            break;
        case TNavigateBtn::nbCancel:
            // RevertModelCache discards the editor's text before the model cancels the row.
            if (Editing())
                if (QWidget* editor = indexWidget(currentIndex()))
                    closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            source_->Cancel();
            break;
        case TNavigateBtn::nbRefresh:
            // Refresh runs only once pending edits have posted. A table error is shown, but the
            // model still refreshes and the former row is restored, clamped by SetCurrentRow.
            if (PostEdits()) {
                const int row = CurrentRow();
                try {
                    source_->Table().Refresh();
                } catch (const TqxfError& e) {
                    ShowError(e.Message);
                }
                source_->Refresh();
                SetCurrentRow(row);
            }
            break;
    }
    updateNavigator();
    setFocus();
}

bool TCatalogGrid::NavigatorEnabled(TNavigateBtn button) const {
    if (!source_) return false;
    const int row = CurrentRow();
    const int rows = source_->rowCount();
    // A row counts as pending while the model is out of Browse or an editor is open. For example,
    // on row 0 of 5, First and Prior are off while Next and Last are on.
    const bool pending = source_->State() != DataSetState::Browse || Editing();
    switch (button) {
        case TNavigateBtn::nbFirst:
        case TNavigateBtn::nbPrior:
            return row > 0;
        case TNavigateBtn::nbNext:
        case TNavigateBtn::nbLast:
            return row >= 0 && row < rows - 1;
        case TNavigateBtn::nbInsert:
            return source_->Editable();
        case TNavigateBtn::nbDelete:
            return source_->Editable() && rows > 0;
        case TNavigateBtn::nbEdit:
            return source_->Editable() && rows > 0 && !pending;
        case TNavigateBtn::nbPost:
        case TNavigateBtn::nbCancel:
            return pending;
        case TNavigateBtn::nbRefresh:
            return true;
    }
    return false;
}

void TCatalogGrid::keyPressEvent(QKeyEvent* event) {
    if (gridKeyAction(event)) {
        event->accept();
        return;
    }
    // With no editor open but the row still in insert or edit, an unmodified Escape cancels the
    // row and Enter posts it. Every other key goes to the table view, which may start an editor.
    if (source_ && !Editing() && source_->State() != DataSetState::Browse &&
        (event->modifiers() & kModifierMask) == 0) {
        if (event->key() == Qt::Key_Escape) {
            source_->Cancel();
            event->accept();
            return;
        }
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            PostEdits();
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

// Returns true when the key is consumed. Ctrl+Insert copies, and Shift+Insert pastes, the display
// text of the column that StoredField names for the current column. The plain Insert key adds a
// row. While an editor is open, Insert is left to the editor.
bool TCatalogGrid::gridKeyAction(QKeyEvent* event) {
    if (!source_) return false;
    const Qt::KeyboardModifiers mods = event->modifiers() & kModifierMask;
    const bool modifiable = source_->Editable();
    const QModelIndex cell = currentIndex();
    switch (event->key()) {
        case Qt::Key_Insert:
            if (Editing()) return false;
            if (mods == Qt::ControlModifier) {
                if (!cell.isValid()) return true;
                const int stored = source_->FieldIndex(source_->StoredField(cell.column()));
                QApplication::clipboard()->setText(source_->index(cell.row(), stored).data(Qt::DisplayRole).toString());
                return true;
            }
            if (mods == Qt::ShiftModifier) {
                if (!modifiable || !cell.isValid()) return true;
                const int stored = source_->FieldIndex(source_->StoredField(cell.column()));
                source_->setData(source_->index(cell.row(), stored), QApplication::clipboard()->text());
                return true;
            }
            if (mods == Qt::NoModifier && modifiable) {
                NavigatorClick(TNavigateBtn::nbInsert);
                return true;
            }
            return false;
        case Qt::Key_C:
            if (mods != Qt::ControlModifier || !ctrlC_) return false;
            ctrlC_();
            return true;
        case Qt::Key_V:
            if (mods != Qt::ControlModifier || !ctrlV_) return false;
            // Ctrl+V and Ctrl+B are consumed even on a read-only table, so they never reach the
            // default handling.
            if (modifiable) ctrlV_();
            return true;
        case Qt::Key_B:
            if (mods != Qt::ControlModifier || !ctrlB_) return false;
            if (modifiable) ctrlB_();
            return true;
        case Qt::Key_Delete:
            // Only Ctrl+Delete deletes rows; a plain Delete falls through.
            if (mods != Qt::ControlModifier || Editing()) return false;
            if (modifiable && source_->rowCount() > 0) DeleteSelected();
            return true;
        default:
            return false;
    }
}

void TCatalogGrid::copyRecords() {
    CatalogTable& table = source_->Table();
    const int row = CurrentTableRow();
    // Without a current table row there is nothing to copy unless a row is in edit.
    if (row < 0 && source_->State() != DataSetState::Edit) return;
    // In Browse the current grid row becomes the table's current record before copying.
    if (source_->State() == DataSetState::Browse) table.SetCurrent(row);
    std::vector<int> selected;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        const int r = source_->TableRow(index.row());
        if (r >= 0 && std::find(selected.begin(), selected.end(), r) == selected.end()) selected.push_back(r);
    }
    CopyRecords(&table, std::nullopt, false, &selected);
    // If the collected list is empty after the call, the grid's selection is cleared.
    if (selected.empty()) clearSelection();
}

void TCatalogGrid::pasteRecords() {
    CatalogTable& table = source_->Table();
    // Pasting needs records copied from this same table.
    if (RecClipBoard().DataSet() != &table || RecClipBoard().Count() == 0) return;
    if (RecClipBoard().Count() == 1) {
        if (source_->State() == DataSetState::Browse) {
            const int row = CurrentTableRow();
            if (row < 0) return;
            table.SetCurrent(row);
        }
    } else if (!PostEdits()) {
        return;
    }
    try {
        PasteRecords(&table);
    } catch (const TqxfError& e) {
        ShowError(e.Message);
    }
    // After the paste, or after a shown error, the model picks up any row the paste left pending,
    // and the cursor moves there.
    source_->SyncPending();
    if (const int pending = source_->PendingRow(); pending >= 0) SetCurrentRow(pending);
}

void TCatalogGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (source_ && !posting_ && previous.isValid() && current.isValid() && current.row() != previous.row() &&
        source_->State() != DataSetState::Browse && previous.row() == source_->PendingRow()) {
        // Leaving the row in edit writes it, once the view has finished moving.
        const int target = source_->TableRow(current.row());
        const int column = current.column();
        QTimer::singleShot(0, this, [this, target, column] { postLeftRow(target, column); });
    }
    updateNavigator();
}

void TCatalogGrid::postLeftRow(int tableRow, int column) {
    // Returns when the row was already posted by another path before the deferred call ran.
    if (!source_ || source_->State() == DataSetState::Browse) return;
    posting_ = true;
    const int pending = source_->PendingRow();
    const bool posted = source_->Post();
    posting_ = false;
    if (!posted) {
        if (pending >= 0)
            setCurrentIndex(source_->index(pending, currentIndex().isValid() ? currentIndex().column() : column));
        return;
    }
    const int viewRow = source_->ViewRow(tableRow);
    if (viewRow >= 0) setCurrentIndex(source_->index(viewRow, column));
    updateNavigator();
}

void TCatalogGrid::reopenEditor(const QModelIndex& index) {
    setCurrentIndex(index);
    edit(index);
    // Marked modified so the delegate writes the text back on close even if it is left unchanged,
    // since setModelData skips unmodified editors.
    if (auto* line = qobject_cast<QLineEdit*>(indexWidget(index))) line->setModified(true);
}

void TCatalogGrid::SetFrozenColumns(int count) {
    frozenCount_ = count;
    if (!frozen_) {
        // An overlay view is created once and placed over the leftmost columns. It shares the
        // grid's model and selection model, and its vertical scroll bar is linked both ways.
        // setValue emits only on a real change, so the link does not loop.
        frozen_ = new QTableView(this);
        frozen_->setObjectName(QStringLiteral("FrozenColumns"));
        frozen_->setFocusPolicy(Qt::NoFocus);
        frozen_->verticalHeader()->hide();
        frozen_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        frozen_->setFrameShape(QFrame::NoFrame);
        frozen_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        frozen_->setStyleSheet(QStringLiteral("QTableView { border-right: 1px solid palette(mid); }"));
        // The scrolling viewport sits below the overlay, so the frozen columns are drawn on top.
        viewport()->stackUnder(frozen_);
        connect(frozen_->verticalScrollBar(), &QAbstractSlider::valueChanged, verticalScrollBar(),
                &QAbstractSlider::setValue);
        connect(verticalScrollBar(), &QAbstractSlider::valueChanged, frozen_->verticalScrollBar(),
                &QAbstractSlider::setValue);
        // A width change in the grid's header is copied to the overlay, and the overlay is
        // resized.
        connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int logical, int, int size) {
            if (frozen_) frozen_->setColumnWidth(logical, size);
            placeFrozen();
        });
        // A click on a frozen cell makes it the grid's current cell and gives the grid the keys.
        connect(frozen_, &QTableView::pressed, this, [this](const QModelIndex&) { setFocus(); });
        connect(frozen_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { edit(index); });
    }
    frozen_->setModel(model());
    frozen_->setSelectionModel(selectionModel());
    // The cast check installs the cell delegate only once across repeated calls.
    if (!dynamic_cast<CellDelegate*>(frozen_->itemDelegate())) frozen_->setItemDelegate(new CellDelegate(frozen_));
    frozen_->setWordWrap(wordWrap());
    frozen_->verticalHeader()->setDefaultSectionSize(verticalHeader()->defaultSectionSize());
    frozen_->horizontalHeader()->setDefaultAlignment(horizontalHeader()->defaultAlignment());
    QHeaderView* header = horizontalHeader();
    std::vector<int> kept;  // the first `count` shown columns, in the grid's order
    // Hidden columns are skipped. With count 2 and logical column 1 hidden, the kept columns are 0
    // and 2, and the overlay hides all others.
    for (int visual = 0; visual < header->count() && int(kept.size()) < count; ++visual)
        if (const int logical = header->logicalIndex(visual); !isColumnHidden(logical)) kept.push_back(logical);
    for (int c = 0; c < header->count(); ++c)
        frozen_->setColumnHidden(c, std::find(kept.begin(), kept.end(), c) == kept.end());
    for (size_t i = 0; i < kept.size(); ++i) {
        QHeaderView* frozenHeader = frozen_->horizontalHeader();
        // Each kept column moves to position i in the overlay's header, following the grid's
        // visual order.
        frozenHeader->moveSection(frozenHeader->visualIndex(kept[i]), int(i));
        frozen_->setColumnWidth(kept[i], columnWidth(kept[i]));
    }
    // The same header height keeps the overlay's rows level with the grid's rows.
    frozen_->horizontalHeader()->setFixedHeight(header->height());
    frozen_->setVisible(count > 0);
    placeFrozen();
}

void TCatalogGrid::placeFrozen() {
    if (!frozen_ || frozenCount_ <= 0) return;
    int width = 0;
    QHeaderView* header = horizontalHeader();
    // The width is the sum of the first frozenCount_ shown columns. The overlay sits right of the
    // row header inside the frame, and spans the header plus the viewport.
    for (int visual = 0, shown = 0; visual < header->count() && shown < frozenCount_; ++visual) {
        const int logical = header->logicalIndex(visual);
        if (isColumnHidden(logical)) continue;
        width += columnWidth(logical);
        ++shown;
    }
    frozen_->setGeometry(verticalHeader()->width() + frameWidth(), frameWidth(), width,
                         viewport()->height() + header->height());
    frozen_->verticalScrollBar()->setValue(verticalScrollBar()->value());
}

void TCatalogGrid::resizeEvent(QResizeEvent* event) {
    QTableView::resizeEvent(event);
    // Size changes and the geometry updates below both move the overlay, so it follows the header
    // and the scroll bars.
    placeFrozen();
}

void TCatalogGrid::updateGeometries() {
    QTableView::updateGeometries();
    placeFrozen();
}

void TCatalogGrid::updateNavigator() {
    // A navigator can be retargeted to another grid; only its current target updates the buttons.
    if (navigator_ && navigator_->Target() == this) navigator_->UpdateButtons();
}

}  // namespace qx
