// grid_columns.h — a grid showing given columns of its model: the fields in the given order with
// their display widths (characters) and names, every other column hidden.
#pragma once
#include <QList>

#include "ui/widgets/catalog_grid_model.h"

class QAbstractItemModel;
class QTableView;

namespace qx {

// The model column of a field: a catalog grid model's field, else the column whose horizontal
// title is the field's name; -1 when none.
int ColumnOfField(const QAbstractItemModel& model, const QString& field);

// Shows exactly the columns' fields of the grid's model, in order; a width of 0 fits the contents,
// an empty title keeps the model's. Unknown fields are skipped.
void ShowGridColumns(QTableView& grid, const QList<TGridColumn>& columns);

}  // namespace qx
