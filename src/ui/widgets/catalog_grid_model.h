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
// Edits: a view is read-only until SetEditable(true). An editable view edits its table the way a
// data-aware grid does, through the table's edit state: setData() puts the row into edit (posting
// another pending row first), sets the field on the pending row and shows it at once; Insert() adds
// a new row after the view's rows; Post() checks the row (CheckPendingRow) and writes it, Cancel()
// drops it and writes nothing. A value the field refuses, or a row the checks refuse, is reported
// with the system's message (ShowError) and the row stays in edit with what the user typed: the
// refused text is kept (RefusedText) and EditRefused asks the grid to open the editor on it again.
// A lookup field is edited by its shown value: the key of the lookup row that shows it is set.
//
//   TCatalogGridModel prices(DM().T_Catalog);
//   prices.SetEditable(true);
//   prices.setData(prices.index(row, prices.FieldIndex("Price")), "12,5");   // row in edit
//   if (!prices.Post()) …;                                                    // message shown, row kept
#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

#include "catalog/catalog_table.h"

namespace qx {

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

    // --- Edits ---
    void SetEditable(bool editable);
    bool Editable() const { return editable_; }
    // A field the grid shows but never edits (a code, a computed column).
    void SetFieldReadOnly(const QString& field, bool readOnly = true);
    bool FieldReadOnly(int column) const;
    // The table's edit state as this view knows it, and the view row of the pending row (-1 in
    // Browse; the last row while inserting).
    DataSetState State() const;
    int PendingRow() const;
    // Starts editing a row (posting another pending row first); false when that post failed.
    bool Edit(int viewRow);
    // Starts a new row after the view's rows (posting a pending row first); returns its view row,
    // -1 when the pending row could not be posted.
    int Insert();
    // Checks and writes the pending row; true in Browse. On a refusal the message is shown and
    // the row stays in edit.
    bool Post();
    // Drops the pending row: nothing is written.
    void Cancel();
    // Deletes table rows of the view (after posting or cancelling nothing: a pending row is
    // cancelled first); errors are shown and stop the deletion. The number deleted.
    int DeleteRows(std::vector<int> viewRows);
    // The shown values a lookup field can take (its lookup table's rows, in table order).
    QStringList LookupChoices(int column) const;
    // The field whose value a cell sets: the key field of a lookup field, else its own.
    QString StoredField(int column) const;
    // The text the user typed that the field refused (empty when none) for a cell.
    QString RefusedText(const QModelIndex& index) const;
    // Reads the pending row again after the table's edit state was changed by another writer
    // (the record clipboard's paste).
    void SyncPending();

    // --- QAbstractTableModel ---
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A horizontal DisplayRole title sets the field's display name.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

signals:
    // The filter, filtered flag or order changed (after the rows were reset).
    void ViewChanged();
    // The edit state changed (Edit, Insert, Post, Cancel, deletion).
    void StateChanged();
    // A value typed into the cell was refused (after the message): the editor is to open again.
    void EditRefused(const QModelIndex& index);
    // A row was written; its view row afterwards (-1 when the view leaves it out).
    void Posted(int viewRow);

private:
    std::vector<int> computeRows(const QString& expression, const RowTest& test, bool filtered,
                                 const std::vector<int>& sortColumns) const;
    std::vector<int> resolveFields(const QString& fields) const;
    void resetRows(std::vector<int> rows);
    QVariant pendingValue(int column) const;
    QString pendingText(int column) const;
    bool isPendingViewRow(int viewRow) const;
    bool postOther(int tableRow);
    void reportRefusal(const QModelIndex& index, const QString& text, const QString& message);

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
    bool editable_ = false;
    std::vector<bool> readOnly_;
    int editTableRow_ = -1;  // the table row in edit (Edit state)
    struct Refusal {
        int Row = -1;
        int Column = -1;
        QString Text;
        QString Message;
    } refusal_;
};

}  // namespace qx
