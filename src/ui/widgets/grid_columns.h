// grid_columns.h — grids of catalog rows: a grid showing given columns of its model (the fields in
// the given order with their display widths in characters and names, every other column hidden),
// and the read-only grid of a choice dialog, whose row under the cursor is the choice.
#pragma once
#include <QList>

#include "ui/widgets/catalog_grid_model.h"

class QAbstractItemModel;
class QDialog;
class QTableView;

namespace qx {

// The model column of a field: a catalog grid model's field, else the column whose horizontal
// title is the field's name; -1 when none.
int ColumnOfField(const QAbstractItemModel& model, const QString& field);

// Shows exactly the columns' fields of the grid's model, in order; a width of 0 fits the contents,
// an empty title keeps the model's. Unknown fields are skipped.
void ShowGridColumns(QTableView& grid, const QList<TGridColumn>& columns);

// A grid for choosing a row: read-only, whole rows selected one at a time, no row numbers, the last
// column stretched. Enter in the grid or a double click accepts the dialog (its accept()); F3
// anywhere in the dialog switches between whole-row and single-cell selection.
void SetUpChoiceGrid(QTableView& grid, QDialog& dialog);

}  // namespace qx
