// sheet_view.cpp — the grid of a sheet.
#include "ui/widgets/sheet_view.h"

#include <QHeaderView>
#include <algorithm>

namespace qx {

// Resetting the model around the assignment makes every attached view drop its indexes and
// selection and re-query row and column counts, so it is safe to replace a sheet of a different
// shape.
void TSheetModel::SetSheet(TSheet sheet) {
    beginResetModel();
    sheet_ = std::move(sheet);
    endResetModel();
}

int TSheetModel::rowCount(const QModelIndex& parent) const {
    // The sheet's first HeaderRows rows become column titles and are not data rows. For example,
    // 12 rows with 2 header rows give 10 model rows, and model row 0 is sheet row 2.
    return parent.isValid() ? 0 : static_cast<int>(sheet_.Rows.size()) - sheet_.HeaderRows;
}

int TSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : sheet_.ColumnCount();
}

const TSheetCell* TSheetModel::cell(int row, int column) const {
    // Model rows are shifted past the header rows here, just as rowCount subtracts them.
    const size_t r = size_t(row + sheet_.HeaderRows);
    // Rows may be ragged, so a column past a short row's end gets nullptr, and data() then shows
    // an empty cell.
    if (row < 0 || column < 0 || r >= sheet_.Rows.size() || size_t(column) >= sheet_.Rows[r].size()) return nullptr;
    return &sheet_.Rows[r][size_t(column)];
}

QVariant TSheetModel::data(const QModelIndex& index, int role) const {
    const TSheetCell* c = cell(index.row(), index.column());
    if (!c) return {};
    // Dates are aligned like numbers, which is why both kinds count as numeric.
    const bool number = c->CellKind == TSheetCell::Kind::Number || c->CellKind == TSheetCell::Kind::Date;
    switch (role) {
        case Qt::DisplayRole:
            // Word wrap is off in the view, so line breaks are flattened to spaces for the grid.
            // The full multi-line text is offered only as a tooltip.
            return QString(c->Text).replace(QLatin1Char('\n'), QLatin1Char(' '));
        case Qt::ToolTipRole:
            return c->Text.contains(QLatin1Char('\n')) ? QVariant(c->Text) : QVariant();
        case Qt::TextAlignmentRole:
            return number ? QVariant(Qt::AlignRight | Qt::AlignVCenter) : QVariant(Qt::AlignLeft | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant TSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Vertical sections are numbered from 1, although TSheetView hides that header.
    if (orientation == Qt::Vertical) return section + 1;
    QStringList lines;
    // A column's title is the non-empty texts of that column in all header rows, stacked one per
    // line. For example, "Price" above "EUR" gives "Price\nEUR", and a sheet with no header rows
    // gives an empty title.
    for (int r = 0; r < sheet_.HeaderRows; ++r)
        if (size_t(section) < sheet_.Rows[size_t(r)].size() && !sheet_.Rows[size_t(r)][size_t(section)].Text.isEmpty())
            lines << sheet_.Rows[size_t(r)][size_t(section)].Text;
    return lines.join(QLatin1Char('\n'));
}

// The model is a child of the view, so Qt deletes it with the view.
TSheetView::TSheetView(QWidget* parent) : QTableView(parent), model_(new TSheetModel(this)) {
    setModel(model_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAlternatingRowColors(true);
    setWordWrap(false);
    setTabKeyNavigation(false);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // All rows share one fixed height: the font height plus 6 pixels of padding.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setStretchLastSection(true);
}

void TSheetView::SetSheet(TSheet sheet) {
    model_->SetSheet(std::move(sheet));
    // This is the upper bound for any column width: 60 average character widths of the view's
    // font.
    const int most = fontMetrics().averageCharWidth() * 60;
    for (int c = 0; c < model_->columnCount(); ++c) {
        resizeColumnToContents(c);
        // Each column is first fitted to its widest text, then capped, so one long cell cannot
        // push the other columns out of sight.
        setColumnWidth(c, std::min(columnWidth(c), most));
    }
}

}  // namespace qx
