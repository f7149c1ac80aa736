// catalog_grid_model.cpp — a data set's view over a catalog table object.
#include "ui/widgets/catalog_grid_model.h"

#include <algorithm>

#include "catalog/catalog_edit_rules.h"
#include "catalog/catalog_table.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"

namespace qx {

// Columns are read only from an open table, so a closed one gives a view with no table columns and
// no rows; the first rows are every table row in table order, unfiltered and unsorted.
TCatalogGridModel::TCatalogGridModel(CatalogTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    tableColumns_ = table_.IsOpen() ? table_.ColumnCount() : 0;
    for (int c = 0; c < tableColumns_; ++c)
        titles_ << table_.ColumnName(c);
    widths_.assign(size_t(tableColumns_), 0);
    readOnly_.assign(size_t(tableColumns_), false);
    rows_ = computeRows(QString(), RowTest(), false, {});
}

TCatalogGridModel::~TCatalogGridModel() = default;

// --- Fields ---

void TCatalogGridModel::AddLookupField(const QString& name, const QString& keyField, const CatalogTable& lookupTable,
                                       const QString& lookupKeyField, const QString& resultField) {
    // The key must be one of the table's own columns: a name that resolves to another lookup field
    // lies at or past tableColumns_ and is refused the same way as an unknown one.
    const int key = FieldIndex(keyField);
    if (key < 0 || key >= tableColumns_)
        throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", keyField, table_.Name()));
    // The result field is checked only when the lookup table is open; a closed lookup table is
    // accepted here and its field later reads as empty.
    if (lookupTable.IsOpen() && !lookupTable.HasColumn(resultField))
        throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", resultField, lookupTable.Name()));
    // The new column goes at the end, at the index columnCount() gives before titles_ grows, so
    // views learn of it through the insert bracket.
    beginInsertColumns(QModelIndex(), columnCount(), columnCount());
    lookups_.push_back(LookupField{name, key, &lookupTable, lookupKeyField, resultField});
    titles_ << name;
    widths_.push_back(0);
    readOnly_.push_back(false);
    endInsertColumns();
}

// Table columns win over lookup fields: a lookup named like a table column can never be found by
// name. Lookup names match in any letter case; the n-th lookup is column tableColumns_ + n.
int TCatalogGridModel::FieldIndex(const QString& field) const {
    const int c = table_.IsOpen() ? table_.ColumnIndex(field) : -1;
    if (c >= 0) return c;
    for (size_t i = 0; i < lookups_.size(); ++i)
        if (lookups_[i].Name.compare(field, Qt::CaseInsensitive) == 0) return tableColumns_ + int(i);
    return -1;
}

QString TCatalogGridModel::FieldName(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return IsLookupField(column) ? lookups_[size_t(column - tableColumns_)].Name : table_.ColumnName(column);
}

bool TCatalogGridModel::IsLookupField(int column) const {
    return column >= tableColumns_ && column < columnCount();
}

// For a lookup column the value comes from the first lookup row whose key equals this row's key
// field; no match yields an empty string, while a closed lookup table yields a null QVariant.
QVariant TCatalogGridModel::FieldValue(int tableRow, int column) const {
    if (!IsLookupField(column)) return table_.Value(tableRow, column);
    const LookupField& f = lookups_[size_t(column - tableColumns_)];
    if (!f.Table->IsOpen()) return {};
    const int found = f.Table->Locate(f.LookupKey, {table_.Value(tableRow, f.KeyColumn)});
    return found < 0 ? QVariant(QString()) : f.Table->Value(found, f.Result);
}

QString TCatalogGridModel::FieldText(int tableRow, int column) const {
    if (!IsLookupField(column)) return table_.Text(tableRow, column);
    const LookupField& f = lookups_[size_t(column - tableColumns_)];
    if (!f.Table->IsOpen()) return {};
    const int found = f.Table->Locate(f.LookupKey, {table_.Value(tableRow, f.KeyColumn)});
    return found < 0 ? QString() : f.Table->Text(found, f.Result);
}

void TCatalogGridModel::SetFieldTitle(const QString& field, const QString& title) {
    const int c = FieldIndex(field);
    if (c < 0) throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", field, table_.Name()));
    // titles_ holds the table columns first and the lookup titles after them, so the field index
    // is its title's index.
    titles_[c] = title;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

QString TCatalogGridModel::FieldTitle(int column) const {
    return titles_.value(column);
}

void TCatalogGridModel::SetFieldWidth(const QString& field, int characters) {
    const int c = FieldIndex(field);
    if (c < 0) throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", field, table_.Name()));
    // No signal is emitted: the width is read by whoever lays the columns out, not shown through
    // the model.
    widths_[size_t(c)] = characters;
}

int TCatalogGridModel::FieldWidth(int column) const {
    return column >= 0 && size_t(column) < widths_.size() ? widths_[size_t(column)] : 0;
}

void TCatalogGridModel::SetColumns(const QList<TGridColumn>& columns) {
    // An empty title leaves the current title, but the width is always set, so a width of 0 resets
    // it. A field that is not found throws and leaves the earlier columns of the list already set.
    for (const TGridColumn& column : columns) {
        if (!column.Title.isEmpty()) SetFieldTitle(column.Field, column.Title);
        SetFieldWidth(column.Field, column.Width);
    }
}

// --- Filter and order ---

std::vector<int> TCatalogGridModel::resolveFields(const QString& fields) const {
    std::vector<int> columns;
    // Empty pieces between separators are skipped and each name is trimmed, so "Name;Code" gives
    // the two columns in that order; the first unknown name throws before anything is returned.
    for (const QString& name : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const int c = FieldIndex(name.trimmed());
        if (c < 0) throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", name.trimmed(), table_.Name()));
        columns.push_back(c);
    }
    return columns;
}

std::vector<int> TCatalogGridModel::computeRows(const QString& expression, const RowTest& test, bool filtered,
                                                const std::vector<int>& sortColumns) const {
    std::vector<int> rows;
    if (!table_.IsOpen()) return rows;
    // Without filtering, or with a blank expression, every table row is taken in table order; the
    // row test applies only while filtered.
    if (filtered && !expression.trimmed().isEmpty()) {
        rows = table_.Filter(expression);
    } else {
        rows.resize(size_t(table_.RowCount()));
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
    }
    if (filtered && test)
        rows.erase(std::remove_if(rows.begin(), rows.end(), [&](int r) { return !test(r); }), rows.end());
    if (!sortColumns.empty()) {
        // Each sort field breaks the ties of the one before it. Lookup and text fields compare by
        // shown text ignoring case, every other type by its real value; rows equal on every field
        // keep the order they had before sorting.
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            for (int c : sortColumns) {
                if (IsLookupField(c) || table_.TypeOfColumn(c) == ColumnType::Text) {
                    const int order = FieldText(a, c).compare(FieldText(b, c), Qt::CaseInsensitive);
                    if (order != 0) return order < 0;
                } else {
                    const double x = table_.Real(a, c), y = table_.Real(b, c);
                    if (x != y) return x < y;
                }
            }
            return false;
        });
    }
    return rows;
}

void TCatalogGridModel::resetRows(std::vector<int> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
    emit ViewChanged();
}

// The rows are computed before the expression is stored, so a malformed expression throws out of
// computeRows and leaves both the rows and filter_ as they were. On an unfiltered view the
// expression is only stored.
void TCatalogGridModel::SetFilter(const QString& expression) {
    if (filtered_) resetRows(computeRows(expression, test_, true, sortColumns_));
    filter_ = expression;
}

void TCatalogGridModel::SetRowTest(RowTest test) {
    if (filtered_) resetRows(computeRows(filter_, test, true, sortColumns_));
    test_ = std::move(test);
}

// The rows are computed with the new flag before it is stored, so a filter that fails to parse
// when switching on leaves the view unfiltered.
void TCatalogGridModel::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    resetRows(computeRows(filter_, test_, filtered, sortColumns_));
    filtered_ = filtered;
}

// Everything is computed first and stored only after resetRows, which gives the all-or-nothing
// behaviour: a throw leaves the old filter, test and flag.
void TCatalogGridModel::ApplyFilter(const QString& expression, RowTest test) {
    resetRows(computeRows(expression, test, true, sortColumns_));
    filter_ = expression;
    test_ = std::move(test);
    filtered_ = true;
}

void TCatalogGridModel::RemoveFilter() {
    const bool wasFiltered = filtered_;
    // The state is cleared before the rows are computed, and the unfiltered computation no longer
    // depends on the expression, so nothing here is left half-changed.
    filtered_ = false;
    filter_.clear();
    test_ = RowTest();
    if (wasFiltered) resetRows(computeRows(QString(), RowTest(), false, sortColumns_));
}

void TCatalogGridModel::SetIndexFieldNames(const QString& fields) {
    // An unknown field throws from resolveFields before the rows or the stored order change.
    std::vector<int> columns = resolveFields(fields);
    resetRows(computeRows(filter_, test_, filtered_, columns));
    sortColumns_ = std::move(columns);
    indexFields_ = fields;
}

TCatalogGridModel::ViewState TCatalogGridModel::SaveView() const {
    return ViewState{filter_, test_, filtered_, indexFields_};
}

void TCatalogGridModel::RestoreView(const ViewState& state) {
    std::vector<int> columns;
    try {
        // A saved order naming a field that no longer exists is dropped: the view falls back to
        // table order rather than failing.
        columns = resolveFields(state.IndexFieldNames);
        indexFields_ = state.IndexFieldNames;
    } catch (const TqxfError&) {
        indexFields_.clear();
    }
    sortColumns_ = columns;
    filter_ = state.Filter;
    test_ = state.Test;
    filtered_ = state.Filtered;
    // If the saved filter no longer parses, the view is shown unfiltered, but filter_ keeps the
    // saved expression.
    try {
        resetRows(computeRows(filter_, test_, filtered_, sortColumns_));
    } catch (const TqxfError&) {
        filtered_ = false;
        resetRows(computeRows(filter_, test_, false, sortColumns_));
    }
}

// --- Rows ---

int TCatalogGridModel::TableRow(int viewRow) const {
    return viewRow >= 0 && size_t(viewRow) < rows_.size() ? rows_[size_t(viewRow)] : -1;
}

int TCatalogGridModel::ViewRow(int tableRow) const {
    const auto it = std::find(rows_.begin(), rows_.end(), tableRow);
    // A negative row such as -1 is never in the view; this also keeps the pending insert row,
    // which has no table row, out of it.
    return it == rows_.end() || tableRow < 0 ? -1 : int(it - rows_.begin());
}

int TCatalogGridModel::LocateRow(const QString& field, const QVariant& value, int options) const {
    const int c = FieldIndex(field);
    if (c < 0 || rows_.empty()) return -1;
    // Numeric fields compare as numbers: the value's text is parsed with a comma taken as the
    // point, so "12,5" finds rows holding 12.5, and text that does not parse finds nothing. The
    // case and partial-key options apply only to text and lookup fields.
    if (!IsLookupField(c) && table_.TypeOfColumn(c) != ColumnType::Text) {
        bool numeric = false;
        const double wanted = value.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&numeric);
        if (!numeric) return -1;
        for (size_t i = 0; i < rows_.size(); ++i)
            if (table_.Real(rows_[i], c) == wanted) return int(i);
        return -1;
    }
    const QString wanted = value.toString();
    const Qt::CaseSensitivity cs = (options & loCaseInsensitive) ? Qt::CaseInsensitive : Qt::CaseSensitive;
    const bool partial = (options & loPartialKey) != 0;
    for (size_t i = 0; i < rows_.size(); ++i) {
        const QString text = FieldText(rows_[i], c);
        if (partial ? text.startsWith(wanted, cs) : text.compare(wanted, cs) == 0) return int(i);
    }
    return -1;
}

QVariant TCatalogGridModel::Value(int viewRow, const QString& field) const {
    const int row = TableRow(viewRow);
    const int c = FieldIndex(field);
    return row < 0 || c < 0 ? QVariant() : FieldValue(row, c);
}

QString TCatalogGridModel::Text(int viewRow, const QString& field) const {
    const int row = TableRow(viewRow);
    const int c = FieldIndex(field);
    return row < 0 || c < 0 ? QString() : FieldText(row, c);
}

void TCatalogGridModel::Refresh() {
    try {
        // Same fallback as RestoreView: a filter that now fails to parse switches filtering off
        // and keeps the expression.
        resetRows(computeRows(filter_, test_, filtered_, sortColumns_));
    } catch (const TqxfError&) {
        filtered_ = false;
        resetRows(computeRows(filter_, test_, false, sortColumns_));
    }
}

// --- QAbstractTableModel ---

int TCatalogGridModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // While an editable view is inserting, one extra row past the view's rows shows the new
    // record.
    return int(rows_.size()) + (editable_ && State() == DataSetState::Insert ? 1 : 0);
}

int TCatalogGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

QVariant TCatalogGridModel::data(const QModelIndex& index, int role) const {
    if (index.column() < 0 || index.column() >= columnCount()) return {};
    const bool pending = isPendingViewRow(index.row());
    const int row = TableRow(index.row());
    if (row < 0 && !pending) return {};
    // A refused value is shown in its cell instead of the stored one, for both display and
    // editing, so the user sees and edits what was typed.
    const bool refused = refusal_.Row == index.row() && refusal_.Column == index.column();
    switch (role) {
        case Qt::DisplayRole:
            if (refused) return refusal_.Text;
            return pending ? pendingText(index.column()) : FieldText(row, index.column());
        case Qt::EditRole:
            if (refused) return refusal_.Text;
            // Lookup cells are edited by their shown text (setData looks the text up again); other
            // cells give the raw value, and the pending row's values come from the table's edit
            // buffer.
            if (pending)
                return IsLookupField(index.column()) ? QVariant(pendingText(index.column()))
                                                     : pendingValue(index.column());
            return IsLookupField(index.column()) ? QVariant(FieldText(row, index.column()))
                                                 : FieldValue(row, index.column());
        case Qt::TextAlignmentRole:
            return IsLookupField(index.column()) || table_.TypeOfColumn(index.column()) == ColumnType::Text
                       ? QVariant(Qt::AlignLeft | Qt::AlignVCenter)
                       : QVariant(Qt::AlignRight | Qt::AlignVCenter);
        default:
            return {};
    }
}

QVariant TCatalogGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) return FieldTitle(section);
    // Row headers are 1-based view row numbers.
    if (orientation == Qt::Vertical && role == Qt::DisplayRole) return section + 1;
    return {};
}

bool TCatalogGridModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || (role != Qt::DisplayRole && role != Qt::EditRole) || section < 0 ||
        section >= columnCount())
        return false;
    titles_[section] = value.toString();
    emit headerDataChanged(Qt::Horizontal, section, section);
    return true;
}

Qt::ItemFlags TCatalogGridModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    // Cells of read-only fields and every cell of a non-editable view lack ItemIsEditable, so the
    // view opens no editor on them.
    if (editable_ && !FieldReadOnly(index.column())) result |= Qt::ItemIsEditable;
    return result;
}

// --- Edits ---

void TCatalogGridModel::SetEditable(bool editable) {
    if (editable == editable_) return;
    // A pending row is dropped, not written, when editing is switched off; the reset then
    // refreshes row count and flags.
    if (!editable) Cancel();
    beginResetModel();
    editable_ = editable;
    endResetModel();
}

void TCatalogGridModel::SetFieldReadOnly(const QString& field, bool readOnly) {
    const int c = FieldIndex(field);
    if (c < 0) throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", field, table_.Name()));
    readOnly_[size_t(c)] = readOnly;
}

bool TCatalogGridModel::FieldReadOnly(int column) const {
    // Out-of-range columns count as read-only, as do auto-increment table columns, whatever
    // SetFieldReadOnly said.
    if (column < 0 || size_t(column) >= readOnly_.size()) return true;
    if (readOnly_[size_t(column)]) return true;
    return !IsLookupField(column) && table_.IsAutoIncrement(column);
}

DataSetState TCatalogGridModel::State() const {
    return table_.IsOpen() ? table_.State() : DataSetState::Browse;
}

int TCatalogGridModel::PendingRow() const {
    switch (State()) {
        case DataSetState::Browse:
            return -1;
        case DataSetState::Edit:
            // ViewRow gives -1 when the edited row is not in the view, for instance when the
            // filter leaves it out.
            return ViewRow(editTableRow_);
        case DataSetState::Insert:
            // The inserted row is the extra row past rows_, matching rowCount.
            return editable_ ? int(rows_.size()) : -1;
    }
    return -1;
}

bool TCatalogGridModel::isPendingViewRow(int viewRow) const {
    return editable_ && viewRow >= 0 && viewRow == PendingRow();
}

QVariant TCatalogGridModel::pendingValue(int column) const {
    if (IsLookupField(column)) return {};
    return table_.FieldValue(table_.ColumnName(column));
}

QString TCatalogGridModel::pendingText(int column) const {
    if (IsLookupField(column)) {
        const LookupField& f = lookups_[size_t(column - tableColumns_)];
        if (!f.Table->IsOpen()) return {};
        const QVariant key = table_.FieldValue(table_.ColumnName(f.KeyColumn));
        if (key.isNull()) return {};
        const int found = f.Table->Locate(f.LookupKey, {key});
        return found < 0 ? QString() : f.Table->Text(found, f.Result);
    }
    const QVariant value = pendingValue(column);
    if (value.isNull()) return {};
    if (table_.TypeOfColumn(column) == ColumnType::Real) {
        // Reals are written with up to 15 significant digits and the point replaced by the
        // formats' decimal separator: 12.5 becomes "12,5" with a comma separator.
        QString t = QString::number(value.toDouble(), 'g', 15);
        return t.replace(QLatin1Char('.'), Formats().DecimalSeparator);
    }
    return value.toString();
}

bool TCatalogGridModel::postOther(int tableRow) {
    const DataSetState state = State();
    if (state == DataSetState::Browse) return true;
    // Editing the same row again needs no post; any other pending row, including an insert, is
    // posted first.
    if (state == DataSetState::Edit && tableRow == editTableRow_) return true;
    return Post();
}

bool TCatalogGridModel::Edit(int viewRow) {
    const int row = TableRow(viewRow);
    if (!editable_ || !table_.IsOpen()) return false;
    // A cell of the row already pending needs no new edit, which also covers the insert row that
    // has no table row.
    if (isPendingViewRow(viewRow)) return true;
    if (row < 0 || !postOther(row)) return false;
    const int target = TableRow(viewRow);  // the post may have re-read the rows
    if (target < 0) return false;
    table_.SetCurrent(target);
    table_.Edit();
    editTableRow_ = target;
    emit StateChanged();
    return true;
}

int TCatalogGridModel::Insert() {
    if (!editable_ || !table_.IsOpen()) return -1;
    if (State() == DataSetState::Insert) return PendingRow();
    if (!Post()) return -1;
    const int viewRow = int(rows_.size());
    // The insert bracket opens before the table enters Insert, because rowCount depends on that
    // state and must change inside the bracket.
    beginInsertRows(QModelIndex(), viewRow, viewRow);
    table_.Insert();
    editTableRow_ = -1;
    endInsertRows();
    emit StateChanged();
    return viewRow;
}

bool TCatalogGridModel::Post() {
    const DataSetState state = State();
    if (state == DataSetState::Browse) return true;
    // refusal_ is cleared by a later accepted value for that cell, by Cancel and by a successful
    // post.
    if (refusal_.Row >= 0) {
        // The cell still shows a value the field refused: writing the row would drop it silently.
        ShowError(refusal_.Message);
        return false;
    }
    int written = -1;
    try {
        // The table's cursor is shared, so it is moved back to the edited row before checking and
        // writing.
        if (state == DataSetState::Edit && editTableRow_ >= 0) table_.SetCurrent(editTableRow_);
        CheckPendingRow(table_);
        written = table_.Post();
    } catch (const TqxfError& e) {
        ShowError(e.Message);
        if (table_.State() == DataSetState::Browse) {
            // Another workstation changed the row meanwhile: the table dropped the edit and holds
            // the row as it is stored now, which the view shows.
            editTableRow_ = -1;
            refusal_ = Refusal();
            Refresh();
            emit StateChanged();
        }
        return false;
    }
    editTableRow_ = -1;
    refusal_ = Refusal();
    // Rows are re-read after a write because the written row may now sort elsewhere or fall
    // outside the filter; Posted then carries -1 for a row the view leaves out.
    Refresh();
    const int viewRow = ViewRow(written);
    emit StateChanged();
    emit Posted(viewRow);
    return true;
}

void TCatalogGridModel::Cancel() {
    const DataSetState state = State();
    if (state == DataSetState::Browse) return;
    // Taken before the table cancels: after that the state is Browse and PendingRow would be -1.
    const int pending = PendingRow();
    if (state == DataSetState::Insert && editable_) {
        // The remove bracket wraps table_.Cancel for the same reason as in Insert: the extra row
        // disappears when the state leaves Insert.
        beginRemoveRows(QModelIndex(), pending, pending);
        table_.Cancel();
        endRemoveRows();
    } else {
        table_.Cancel();
        if (pending >= 0) emit dataChanged(index(pending, 0), index(pending, columnCount() - 1));
    }
    editTableRow_ = -1;
    refusal_ = Refusal();
    emit StateChanged();
}

int TCatalogGridModel::DeleteRows(std::vector<int> viewRows) {
    if (!editable_ || !table_.IsOpen()) return 0;
    // Any pending row is dropped without writing, so deletion never posts an edit.
    Cancel();
    std::vector<int> tableRows;
    for (int v : viewRows)
        if (const int r = TableRow(v); r >= 0) tableRows.push_back(r);
    // Table rows are deleted highest first, and duplicates are removed: view rows {0,2,2} mapping
    // to table rows {5,1,1} delete 5 then 1.
    std::sort(tableRows.begin(), tableRows.end(), std::greater<int>());
    tableRows.erase(std::unique(tableRows.begin(), tableRows.end()), tableRows.end());
    int deleted = 0;
    try {
        for (int r : tableRows) {
            CheckDeleteRow(table_, r);  // a row the catalog refers to stays
            table_.DeleteRow(r);
            ++deleted;
        }
    } catch (const TqxfError& e) {
        ShowError(e.Message);
    }
    Refresh();
    emit StateChanged();
    return deleted;
}

QStringList TCatalogGridModel::LookupChoices(int column) const {
    QStringList choices;
    if (!IsLookupField(column)) return choices;
    const LookupField& f = lookups_[size_t(column - tableColumns_)];
    if (!f.Table->IsOpen()) return choices;
    for (int r = 0; r < f.Table->RowCount(); ++r)
        choices << f.Table->Text(r, f.Result);
    return choices;
}

QString TCatalogGridModel::StoredField(int column) const {
    if (IsLookupField(column)) return table_.ColumnName(lookups_[size_t(column - tableColumns_)].KeyColumn);
    return FieldName(column);
}

QString TCatalogGridModel::RefusedText(const QModelIndex& index) const {
    return refusal_.Row == index.row() && refusal_.Column == index.column() ? refusal_.Text : QString();
}

void TCatalogGridModel::SyncPending() {
    // The edited row is taken from the table's current row, since another writer put the table
    // into its state.
    editTableRow_ = State() == DataSetState::Edit ? table_.Current() : -1;
    refusal_ = Refusal();
    Refresh();
    emit StateChanged();
}

void TCatalogGridModel::reportRefusal(const QModelIndex& index, const QString& text, const QString& message) {
    // The refused text is kept for the cell before the views are told, so the repaint shows it;
    // EditRefused is emitted after the message.
    refusal_ = Refusal{index.row(), index.column(), text, message};
    emit dataChanged(index, index);
    ShowError(message);
    emit EditRefused(index);
}

bool TCatalogGridModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (role != Qt::EditRole || !index.isValid() || !editable_ || FieldReadOnly(index.column())) return false;
    // Setting a cell of a row not yet pending starts editing it, posting any other pending row; a
    // refused post refuses the value too.
    if (!isPendingViewRow(index.row()) && !Edit(index.row())) return false;
    // The cell is rebuilt on the pending row, which for an insert is the extra row past the view's
    // rows.
    const int viewRow = PendingRow();
    const QModelIndex cell = this->index(viewRow, index.column());
    QString column = FieldName(index.column());
    QVariant stored = value;
    if (IsLookupField(index.column())) {
        const LookupField& f = lookups_[size_t(index.column() - tableColumns_)];
        column = table_.ColumnName(f.KeyColumn);
        const QString shown = value.toString();
        // An empty shown value clears the key field to null; any other text must match a lookup
        // row's result text exactly, and that row's key is stored.
        if (shown.isEmpty()) {
            stored = QVariant();
        } else {
            const int found = f.Table->IsOpen() ? f.Table->Locate(f.Result, {shown}) : -1;
            if (found < 0) {
                reportRefusal(cell, shown,
                              Format("Значение [%s] не найдено в справочнике [%s]!", shown, f.Table->Name()));
                return false;
            }
            stored = f.Table->Value(found, f.LookupKey);
        }
    } else if (value.metaType().id() == QMetaType::QString && table_.TypeOfColumn(index.column()) != ColumnType::Text) {
        // Numbers are typed with the decimal comma (a point is taken too) and group blanks.
        QString text = value.toString().trimmed();
        // Group blanks (spaces and no-break spaces) are removed and the comma becomes a point: "1
        // 234,5" is stored as "1234.5". Text that does not parse is passed on unchanged, so the
        // table refuses it with what was typed.
        text.remove(QLatin1Char(' ')).remove(QChar(0x00A0)).replace(QLatin1Char(','), QLatin1Char('.'));
        long double number = 0;
        if (text.isEmpty() || TryParseFloat(text, number)) stored = text;  // else refused as typed
    }
    try {
        if (State() == DataSetState::Edit && editTableRow_ >= 0) table_.SetCurrent(editTableRow_);
        table_.SetFieldValue(column, stored);
    } catch (const TqxfError& e) {
        reportRefusal(cell, value.toString(), e.Message);
        return false;
    }
    // Only this cell's refusal is cleared: a refusal kept on another cell of the row stays and
    // still blocks Post.
    if (refusal_.Row == cell.row() && refusal_.Column == cell.column()) refusal_ = Refusal();
    // The whole row is announced because a new key value changes the lookup columns that depend on
    // it.
    emit dataChanged(this->index(viewRow, 0), this->index(viewRow, columnCount() - 1));
    return true;
}

}  // namespace qx
