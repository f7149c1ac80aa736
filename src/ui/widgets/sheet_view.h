// sheet_view.h — TSheetView, a read-only grid that shows a sheet of the engine the way the
// spreadsheet exports write it: its header row as the column titles, numbers and dates
// right-aligned, a row per row.
#pragma once
#include <QAbstractTableModel>
#include <QTableView>

#include "reports/spreadsheet.h"

namespace qx {

class TSheetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;
    void SetSheet(TSheet sheet);
    const TSheet& Sheet() const { return sheet_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const TSheetCell* cell(int row, int column) const;
    TSheet sheet_;
};

class TSheetView : public QTableView {
    Q_OBJECT
public:
    explicit TSheetView(QWidget* parent = nullptr);
    // Shows the sheet; the columns as wide as their texts (at most about sixty characters).
    void SetSheet(TSheet sheet);
    const TSheet& Sheet() const { return model_->Sheet(); }

private:
    TSheetModel* model_;
};

}  // namespace qx
