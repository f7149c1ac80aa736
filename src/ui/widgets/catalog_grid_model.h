// catalog_grid_model.h — TCatalogGridModel: the one table model of the desktop program over a
// catalog table object (CatalogTable), for every grid and lookup list that shows catalog rows.
//
// It is a data set's view of its table: the table's columns are its fields (and its columns, in
// table order), followed by its lookup fields (a field of another table's row found by a key of
// this row: a colour's name for its code), with a display name and width per field; its rows are the table's rows that
// pass its filter while it is filtered — a filter expression in the system's filter language and a row test (the
// per-record check of a list such as "the kit fits the sash") — in the order of its own index fields. The view never
// changes the table: the table's order, its shared cursor and the engine's lookups stay as they are, so one view can be
// shared by several lists (the seven component lists of the sash hardware dialog share one over FrnComp) and a dialog
// can remember and restore a view it borrows (ViewState).
//
//   TCatalogGridModel kits(DM().T_FrnComp);
//   kits.SetFilter("Group=31");
//   kits.SetFiltered(true);                       // rows of group 31, in table order
//   kits.SetIndexFieldNames("Name");              // sorted by name
//   const QString id = kits.Value(0, "ID").toString();
//
// Edits: the model is read-only. Editing belongs here too, not in a second model: flags() and
// setData() write a field through the table's edit state (Edit, SetFieldValue, Post), and Refresh()
// then re-reads the view's rows with its filter and order.
#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

namespace qx {

class CatalogTable;

// A column of a grid: a field with its display width (characters) and display name.
struct TGridColumn {
    QString Field;
    int Width = 0;
    QString Title;
};

class TCatalogGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    // A test that a table row must pass while the view is filtered.
    using RowTest = std::function<bool(int tableRow)>;

    // What a borrower remembers and puts back: filter, row test, filtered flag, index fields.
    struct ViewState {
        QString Filter;
        RowTest Test;
        bool Filtered = false;
        QString IndexFieldNames;
    };

    explicit TCatalogGridModel(CatalogTable& table, QObject* parent = nullptr);
    ~TCatalogGridModel() override;

    CatalogTable& Table() const { return table_; }

    // --- Fields ---
    // A lookup field after the table's columns: `resultField` of the first row of `lookupTable`
    // whose `lookupKeyField` equals this row's `keyField` (empty when none).
    void AddLookupField(const QString& name, const QString& keyField, const CatalogTable& lookupTable,
                        const QString& lookupKeyField, const QString& resultField);
    int FieldIndex(const QString& field) const;  // any letter case; -1 when there is none
    QString FieldName(int column) const;
    bool IsLookupField(int column) const;
    // A field of a table row: its value, and its text as the grid shows it.
    QVariant FieldValue(int tableRow, int column) const;
    QString FieldText(int tableRow, int column) const;
    // The display name (the field's name until set) and width in characters (0: the view decides).
    void SetFieldTitle(const QString& field, const QString& title);
    QString FieldTitle(int column) const;
    void SetFieldWidth(const QString& field, int characters);
    int FieldWidth(int column) const;
    // Sets the display names and widths of the columns' fields.
    void SetColumns(const QList<TGridColumn>& columns);

    // --- Filter ---
    // The expression takes effect while the view is filtered; setting it on a filtered view
    // refilters. A malformed expression raises TqxfError and leaves the view as it was.
    void SetFilter(const QString& expression);
    const QString& Filter() const { return filter_; }
    void SetRowTest(RowTest test);
    void SetFiltered(bool filtered);
    bool Filtered() const { return filtered_; }
    // Filter and row test set and switched on at once (all or nothing).
    void ApplyFilter(const QString& expression, RowTest test);
    // Filtered off, expression and row test cleared.
    void RemoveFilter();

    // --- Order ---
    // The view's order: ";"-separated fields, texts compared ignoring letter case, ties in table
    // order; empty: table order. An unknown field raises TqxfError and leaves the order.
    void SetIndexFieldNames(const QString& fields);
    const QString& IndexFieldNames() const { return indexFields_; }

    ViewState SaveView() const;
    // Puts a saved view back (a filter that no longer parses leaves the view unfiltered).
    void RestoreView(const ViewState& state);

    // --- Rows ---
    int TableRow(int viewRow) const;  // -1 when out of range
    int ViewRow(int tableRow) const;  // -1 when the row is not in the view
    // The first view row whose field equals the value (LocateOption flags: letter case ignored,
    // texts by their beginning); -1 when none.
    int LocateRow(const QString& field, const QVariant& value, int options = 0) const;
    QVariant Value(int viewRow, const QString& field) const;
    QString Text(int viewRow, const QString& field) const;
    // Reads the rows again after the table changed (refresh, edits), keeping filter and order.
    void Refresh();

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A horizontal DisplayRole title sets the field's display name.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;

signals:
    // The filter, filtered flag or order changed (after the rows were reset).
    void ViewChanged();

private:
    std::vector<int> computeRows(const QString& expression, const RowTest& test, bool filtered,
                                 const std::vector<int>& sortColumns) const;
    std::vector<int> resolveFields(const QString& fields) const;
    void resetRows(std::vector<int> rows);

    CatalogTable& table_;
    QString filter_;
    RowTest test_;
    bool filtered_ = false;
    QString indexFields_;
    std::vector<int> sortColumns_;
    std::vector<int> rows_;  // table rows in view order
    QStringList titles_;
    std::vector<int> widths_;
    struct LookupField {
        QString Name;
        int KeyColumn;
        const CatalogTable* Table;
        QString LookupKey;
        QString Result;
    };
    std::vector<LookupField> lookups_;
    int tableColumns_ = 0;
};

}  // namespace qx
