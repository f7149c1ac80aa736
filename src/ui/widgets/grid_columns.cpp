// grid_columns.cpp — the visible columns of a grid.
#include "ui/widgets/grid_columns.h"

#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QShortcut>
#include <QTableView>

namespace qx {

namespace {

// Enter in a choice grid accepts its dialog.
class AcceptOnEnter : public QObject {
public:
    // Parented to the grid, so the filter is deleted with it; the dialog is held by reference and
    // must outlive the grid.
    AcceptOnEnter(QTableView& grid, QDialog& dialog) : QObject(&grid), dialog_(dialog) {}

protected:
    // Return on the main keys and Enter on the keypad both accept, and returning true keeps the
    // grid from handling the key as well; every other event goes on unchanged.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                dialog_.accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QDialog& dialog_;
};

}  // namespace

// A catalog grid model answers by its own field index, without looking at titles; any other model
// is searched by the display text of its horizontal titles, and the first match wins.
int ColumnOfField(const QAbstractItemModel& model, const QString& field) {
    if (const auto* catalog = qobject_cast<const TCatalogGridModel*>(&model)) return catalog->FieldIndex(field);
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString() == field) return c;
    return -1;
}

void ShowGridColumns(QTableView& grid, const QList<TGridColumn>& columns) {
    QAbstractItemModel* model = grid.model();
    if (!model) return;
    QHeaderView& header = *grid.horizontalHeader();
    std::vector<int> shown;
    for (const TGridColumn& column : columns) {
        const int c = ColumnOfField(*model, column.Field);
        if (c < 0) continue;
        if (!column.Title.isEmpty()) model->setHeaderData(c, Qt::Horizontal, column.Title);
        shown.push_back(c);
    }
    // Every column not in the list is hidden, and a listed column that was hidden earlier shows
    // again.
    for (int c = 0; c < model->columnCount(); ++c)
        grid.setColumnHidden(c, std::find(shown.begin(), shown.end(), c) == shown.end());
    const int charWidth = grid.fontMetrics().averageCharWidth();
    for (size_t i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        // Moving each listed column to visual place i in turn leaves them first and in list order:
        // for shown {3, 0}, column 3 goes to place 0, then column 0 goes to place 1.
        header.moveSection(header.visualIndex(c), int(i));
        // The last list entry whose field maps to this column sets its width. For example, a width
        // of 10 with 7-pixel characters and a style margin of 2 gives 10*7 + 2*2 + 8 = 82 pixels.
        const TGridColumn* column = nullptr;
        for (const TGridColumn& candidate : columns)
            if (ColumnOfField(*model, candidate.Field) == c) column = &candidate;
        if (column && column->Width > 0)
            grid.setColumnWidth(
                c, column->Width * charWidth + 2 * grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 8);
        else
            grid.resizeColumnToContents(c);
    }
}

void SetUpChoiceGrid(QTableView& grid, QDialog& dialog) {
    grid.setSelectionBehavior(QAbstractItemView::SelectRows);
    grid.setSelectionMode(QAbstractItemView::SingleSelection);
    grid.setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid.setAlternatingRowColors(true);
    grid.verticalHeader()->hide();
    grid.verticalHeader()->setDefaultSectionSize(grid.fontMetrics().height() + 6);
    grid.horizontalHeader()->setStretchLastSection(true);
    grid.horizontalHeader()->setHighlightSections(false);
    grid.installEventFilter(new AcceptOnEnter(grid, dialog));
    QObject::connect(&grid, &QTableView::doubleClicked, &dialog, &QDialog::accept);
    // Parented to the dialog, so F3 works wherever the focus is in the dialog's window; the grid
    // is the connection's context, so the connection ends when the grid is destroyed.
    auto* wholeRows = new QShortcut(QKeySequence(Qt::Key_F3), &dialog);
    QObject::connect(wholeRows, &QShortcut::activated, &grid, [&grid] {
        const bool rows = grid.selectionBehavior() == QAbstractItemView::SelectRows;
        grid.setSelectionBehavior(rows ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
    });
}

}  // namespace qx
