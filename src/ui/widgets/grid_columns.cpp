// grid_columns.cpp — the visible columns of a grid.
#include "ui/widgets/grid_columns.h"

#include <QHeaderView>
#include <QTableView>

namespace qx {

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
    for (int c = 0; c < model->columnCount(); ++c)
        grid.setColumnHidden(c, std::find(shown.begin(), shown.end(), c) == shown.end());
    const int charWidth = grid.fontMetrics().averageCharWidth();
    for (size_t i = 0; i < shown.size(); ++i) {
        const int c = shown[i];
        header.moveSection(header.visualIndex(c), int(i));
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

}  // namespace qx
