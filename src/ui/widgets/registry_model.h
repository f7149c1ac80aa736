// registry_model.h — TRegistryModel: the rows of the order registry for its grid, read from the
// engine's registry a window at a time in the display order (a registry of years of orders opens
// at once), and the grid's own selection of rows (the "Selected" column) kept by row, in the order
// the rows were selected.
#pragma once
#include <QAbstractTableModel>
#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "registry/order_registry.h"

namespace qx {

class TRegistryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColSelected, ColNo, ColRegDate, ColCustomer, ColObject, ColCost, ColumnCount };

    // Reads the order of the rows at once (by number); the rows themselves when they are shown.
    explicit TRegistryModel(TqxfOrderRegistry& registry, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The "Selected" column shows a check box per row; the window selects rows by its clicks and keys.
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    TRegSortOrder SortOrder() const { return order_; }
    // Reads the rows in another display order (a model reset).
    void SetSortOrder(TRegSortOrder order);
    // Reads the order of the rows again (a model reset): rows changed, added or removed elsewhere
    // show; the selection keeps the rows that still exist.
    void Reload();
    // Forgets the rows read so far, so that they are read again when shown (no reset).
    void Invalidate();

    // The registry's row id of a grid row and back (-1 when out of range or not shown).
    int64_t IdAt(int row) const;
    int RowOfId(int64_t id) const;
    // The registry row of a grid row; nullopt when out of range or removed since the order was read.
    std::optional<TRegRow> RowAt(int row) const;

    // --- The selection ---
    bool IsSelected(int row) const;
    void SetSelected(int row, bool selected);
    void ToggleSelected(int row);
    // Selects the rows from `first` to `last` (either order), in that order.
    void SelectRange(int first, int last);
    void SelectAll();
    void ClearSelection();
    int SelectedCount() const { return static_cast<int>(selected_.size()); }
    // The selected rows' ids in the order they were selected.
    const std::vector<int64_t>& SelectedIds() const { return selected_; }
    // The selected rows in the order they were selected (rows removed meanwhile left out).
    std::vector<TRegRow> SelectedRows() const;

    // The first grid row (in the display order) whose field begins with the text, letter case
    // ignored; -1 when none.
    int Find(TRegFindField field, const QString& text) const;

signals:
    // The selection changed (its count, for the commands).
    void SelectionChanged();

private:
    const std::vector<TRegRow>* page(int row) const;
    QString currencyName(int id) const;
    void selectionChangedAt(int first, int last);

    TqxfOrderRegistry& registry_;
    TRegSortOrder order_ = TRegSortOrder::ByNo;
    std::vector<int64_t> ids_;
    // Windows of rows read, by window number; each holds the rows of its ids (a removed row: RowId -1).
    mutable std::unordered_map<int, std::vector<TRegRow>> pages_;
    std::vector<int64_t> selected_;
    std::unordered_set<int64_t> selectedSet_;
    mutable QHash<int, QString> currencyNames_;
};

}  // namespace qx
