// catalog_grid_model.cpp — a data set's view over a catalog table object.
#include "ui/widgets/catalog_grid_model.h"

#include <algorithm>

#include "catalog/catalog_table.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

TCatalogGridModel::TCatalogGridModel(CatalogTable& table, QObject* parent)
    : QAbstractTableModel(parent), table_(table) {
    tableColumns_ = table_.IsOpen() ? table_.ColumnCount() : 0;
    for (int c = 0; c < tableColumns_; ++c)
        titles_ << table_.ColumnName(c);
    widths_.assign(size_t(tableColumns_), 0);
    rows_ = computeRows(QString(), RowTest(), false, {});
}

TCatalogGridModel::~TCatalogGridModel() = default;

// --- Fields ---

void TCatalogGridModel::AddLookupField(const QString& name, const QString& keyField, const CatalogTable& lookupTable,
                                       const QString& lookupKeyField, const QString& resultField) {
    const int key = FieldIndex(keyField);
    if (key < 0 || key >= tableColumns_)
        throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", keyField, table_.Name()));
    if (lookupTable.IsOpen() && !lookupTable.HasColumn(resultField))
        throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", resultField, lookupTable.Name()));
    beginInsertColumns(QModelIndex(), columnCount(), columnCount());
    lookups_.push_back(LookupField{name, key, &lookupTable, lookupKeyField, resultField});
    titles_ << name;
    widths_.push_back(0);
    endInsertColumns();
}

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
    titles_[c] = title;
    emit headerDataChanged(Qt::Horizontal, c, c);
}

QString TCatalogGridModel::FieldTitle(int column) const {
    return titles_.value(column);
}

void TCatalogGridModel::SetFieldWidth(const QString& field, int characters) {
    const int c = FieldIndex(field);
    if (c < 0) throw TqxfError(Format("Поле [%s] не найдено в таблице [%s]!", field, table_.Name()));
    widths_[size_t(c)] = characters;
}

int TCatalogGridModel::FieldWidth(int column) const {
    return column >= 0 && size_t(column) < widths_.size() ? widths_[size_t(column)] : 0;
}

void TCatalogGridModel::SetColumns(const QList<TGridColumn>& columns) {
    for (const TGridColumn& column : columns) {
        if (!column.Title.isEmpty()) SetFieldTitle(column.Field, column.Title);
        SetFieldWidth(column.Field, column.Width);
    }
}

// --- Filter and order ---

std::vector<int> TCatalogGridModel::resolveFields(const QString& fields) const {
    std::vector<int> columns;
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

void TCatalogGridModel::SetFilter(const QString& expression) {
    if (filtered_) resetRows(computeRows(expression, test_, true, sortColumns_));
    filter_ = expression;
}

void TCatalogGridModel::SetRowTest(RowTest test) {
    if (filtered_) resetRows(computeRows(filter_, test, true, sortColumns_));
    test_ = std::move(test);
}

void TCatalogGridModel::SetFiltered(bool filtered) {
    if (filtered == filtered_) return;
    resetRows(computeRows(filter_, test_, filtered, sortColumns_));
    filtered_ = filtered;
}

void TCatalogGridModel::ApplyFilter(const QString& expression, RowTest test) {
    resetRows(computeRows(expression, test, true, sortColumns_));
    filter_ = expression;
    test_ = std::move(test);
    filtered_ = true;
}

void TCatalogGridModel::RemoveFilter() {
    const bool wasFiltered = filtered_;
    filtered_ = false;
    filter_.clear();
    test_ = RowTest();
    if (wasFiltered) resetRows(computeRows(QString(), RowTest(), false, sortColumns_));
}

void TCatalogGridModel::SetIndexFieldNames(const QString& fields) {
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
        columns = resolveFields(state.IndexFieldNames);
        indexFields_ = state.IndexFieldNames;
    } catch (const TqxfError&) {
        indexFields_.clear();
    }
    sortColumns_ = columns;
    filter_ = state.Filter;
    test_ = state.Test;
    filtered_ = state.Filtered;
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
    return it == rows_.end() || tableRow < 0 ? -1 : int(it - rows_.begin());
}

int TCatalogGridModel::LocateRow(const QString& field, const QVariant& value, int options) const {
    const int c = FieldIndex(field);
    if (c < 0 || rows_.empty()) return -1;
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
        resetRows(computeRows(filter_, test_, filtered_, sortColumns_));
    } catch (const TqxfError&) {
        filtered_ = false;
        resetRows(computeRows(filter_, test_, false, sortColumns_));
    }
}

// --- QAbstractTableModel ---

int TCatalogGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int TCatalogGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(titles_.size());
}

QVariant TCatalogGridModel::data(const QModelIndex& index, int role) const {
    const int row = TableRow(index.row());
    if (row < 0 || index.column() < 0 || index.column() >= columnCount()) return {};
    switch (role) {
        case Qt::DisplayRole:
            return FieldText(row, index.column());
        case Qt::EditRole:
            return FieldValue(row, index.column());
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
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

}  // namespace qx
