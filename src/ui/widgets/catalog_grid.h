// catalog_grid.h — TCatalogGrid: the editable data grid of the reference dialogs over a catalog
// grid model, with the cell editors a user expects (numbers with the decimal comma, texts no
// longer than their columns, a pick list for a lookup field), the data grid keys and a navigator.
//
// A row stays in edit while the cursor is on it; leaving the row, Enter or the navigator's post
// writes it, Escape or the navigator's cancel drops it. Enter and Escape with nothing pending go to
// the dialog (its default button, its Cancel). A refused value or row keeps the row in
// edit with what was typed, after the system's message.
//
// Keys (GridKeyAction), outside a cell editor:
//   Ctrl+Insert   the current cell's text to the clipboard (a lookup field: its key's value)
//   Shift+Insert  the clipboard's text into the current cell (a lookup field: into its key)
//   Insert        a new row                       Ctrl+Delete  deletes the row(s), asking first
//   Ctrl+C, Ctrl+V, Ctrl+B  the grid's handlers (the record clipboard: EnableRecordClipboard)
#pragma once
#include <QTableView>
#include <functional>

#include "ui/widgets/catalog_grid_model.h"
#include "ui/widgets/db_navigator.h"

namespace qx {

class TCatalogGrid : public QTableView, public TNavigatorTarget {
    Q_OBJECT
public:
    using Handler = std::function<void()>;

    explicit TCatalogGrid(QWidget* parent = nullptr);

    // The model (not owned). The grid edits it when it is editable.
    void SetSource(TCatalogGridModel* model);
    TCatalogGridModel* Source() const { return source_; }
    void SetNavigator(TDBNavigator* navigator);

    // Ctrl+Delete asks "Удалить запись?" ("Удалить %d записей?" for a selection) first.
    void SetConfirmDelete(bool confirm) { confirmDelete_ = confirm; }
    // The handlers of Ctrl+C, Ctrl+V and Ctrl+B (none by default; Ctrl+V and Ctrl+B need an
    // editable model).
    void SetKeyHandlers(Handler ctrlC, Handler ctrlV, Handler ctrlB = {});
    // Ctrl+C copies the current row (or the selected rows) into the record clipboard; Ctrl+V
    // pastes it into the current row as an edit, into a new row being inserted, or as new rows.
    void EnableRecordClipboard();

    // The grid's current row in its model (-1 when none) and its table row.
    int CurrentRow() const;
    int CurrentTableRow() const;
    void SetCurrentRow(int viewRow);
    // Whether a cell editor is open.
    bool Editing() const { return state() == QAbstractItemView::EditingState; }
    // Commits an open cell editor (its value goes to the pending row) and writes the pending
    // row; false when either was refused.
    bool PostEdits();
    // Deletes the selected rows (or the current one), asking first when confirmDelete is set.
    void DeleteSelected();

    void NavigatorClick(TNavigateBtn button) override;
    bool NavigatorEnabled(TNavigateBtn button) const override;
    // A page up or down, as the navigator's page steps do.
    void PageStep(int direction);
    // The first `count` shown columns stay in place when the grid scrolls sideways (set after the
    // columns are shown).
    void SetFrozenColumns(int count);
    QTableView* FrozenView() const { return frozen_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    bool gridKeyAction(QKeyEvent* event);
    void copyRecords();
    void pasteRecords();
    void postLeftRow(int tableRow, int column);
    void reopenEditor(const QModelIndex& index);
    void updateNavigator();
    void placeFrozen();

    TCatalogGridModel* source_ = nullptr;
    TDBNavigator* navigator_ = nullptr;
    Handler ctrlC_, ctrlV_, ctrlB_;
    bool confirmDelete_ = true;
    bool posting_ = false;
    QTableView* frozen_ = nullptr;
    int frozenCount_ = 0;
};

}  // namespace qx
