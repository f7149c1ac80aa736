// registry_model.cpp — the registry's rows a window at a time, and the grid's selection.
#include "ui/widgets/registry_model.h"

#include <QColor>
#include <algorithm>
#include <exception>
#include <unordered_set>

#include "catalog/lookups.h"
#include "common/datetime.h"
#include "common/format.h"

namespace qx {

namespace {

// Rows read in one statement; a screen of the grid needs one or two windows.
constexpr int kPageRows = 128;
// Windows kept; more are forgotten all at once (the grid reads again what it shows).
constexpr size_t kMaxPages = 64;

// The tint of a selected row.
const QColor kSelectedTint(206, 222, 246);

}  // namespace

TRegistryModel::TRegistryModel(TqxfOrderRegistry& registry, QObject* parent)
    : QAbstractTableModel(parent), registry_(registry) {
    // Only the ids, in display order, are read here; page() reads the rows a window at a time.
    ids_ = registry_.OrderedIds(order_);
}

int TRegistryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(ids_.size());
}

int TRegistryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

const std::vector<TRegRow>* TRegistryModel::page(int row) const {
    if (row < 0 || row >= static_cast<int>(ids_.size())) return nullptr;
    // Row 300 with 128-row windows is window 2, which covers ids 256 to 383, or to the last id.
    const int number = row / kPageRows;
    auto it = pages_.find(number);
    if (it != pages_.end()) return &it->second;
    // Once 64 windows are held, all of them are forgotten before the next is read. A pointer
    // returned earlier is valid only until such a call, so RowAt copies its row at once.
    if (pages_.size() >= kMaxPages) pages_.clear();
    const int first = number * kPageRows;
    const int last = std::min(first + kPageRows, static_cast<int>(ids_.size()));
    const std::vector<int64_t> ids(ids_.begin() + first, ids_.begin() + last);
    std::vector<TRegRow> rows;
    try {
        rows = registry_.RowsByIds(ids);
    } catch (const std::exception&) {
        // The registry cannot be read just now (a server away): the rows show empty and are read
        // again when shown next; the window's commands report the fault.
        static const std::vector<TRegRow> none;
        // This shared empty vector makes RowAt report no row, because every offset falls outside
        // it. Nothing is cached, so the window is read again next time.
        return &none;
    }
    // One entry per id, in order; a row removed since the order was read stays empty.
    std::vector<TRegRow> window(ids.size());
    size_t next = 0;
    // The walk matches only rows that come back in the order of the ids asked for. For ids {5, 7,
    // 9} with rows {5, 9}, entries 0 and 2 are filled and entry 1 stays default.
    for (size_t i = 0; i < ids.size(); ++i)
        if (next < rows.size() && rows[next].RowId == ids[i]) window[i] = rows[next++];
    return &pages_.emplace(number, std::move(window)).first->second;
}

std::optional<TRegRow> TRegistryModel::RowAt(int row) const {
    const std::vector<TRegRow>* rows = page(row);
    if (!rows) return std::nullopt;
    const size_t i = static_cast<size_t>(row % kPageRows);
    // An entry whose RowId is below zero stands for a removed row.
    if (i >= rows->size() || (*rows)[i].RowId < 0) return std::nullopt;
    return (*rows)[i];
}

QString TRegistryModel::currencyName(int id) const {
    auto it = currencyNames_.find(id);
    if (it != currencyNames_.end()) return *it;
    QString name;
    try {
        name = GetCurrencyName(id);
    } catch (const std::exception&) {
        // No currency table: the amount shows alone.
    }
    // Empty names are cached too, so a failed lookup is not repeated until Reload clears the
    // cache.
    currencyNames_.insert(id, name);
    return name;
}

QVariant TRegistryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    // The tint depends on the id alone and is decided before any row is read. It shows on every
    // column, even for a row that could not be read.
    if (role == Qt::BackgroundRole) return IsSelected(row) ? QVariant(kSelectedTint) : QVariant();
    // The selection column carries only the check state and has no text.
    if (index.column() == ColSelected)
        return role == Qt::CheckStateRole ? QVariant(IsSelected(row) ? Qt::Checked : Qt::Unchecked) : QVariant();
    if (role == Qt::TextAlignmentRole && index.column() == ColCost) return QVariant(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) return {};
    const std::optional<TRegRow> reg = RowAt(row);
    if (!reg) return {};
    switch (index.column()) {
        case ColNo:
            return role == Qt::ToolTipRole ? QVariant(reg->OrderFile) : QVariant(reg->No);
        case ColRegDate:
            return reg->RegDate.isValid() ? FormatShortDate(DateFromQt(reg->RegDate)) : QString();
        case ColCustomer:
            return reg->Customer;
        case ColObject:
            return reg->Object;
        case ColCost: {
            const QString name = currencyName(reg->Currency);
            // The amount has two decimals, followed by the currency's name after a space when one
            // is known.
            const QString amount = FormatNumber(static_cast<long double>(reg->Cost.ToDouble()), 2);
            return name.isEmpty() ? amount : amount + QLatin1Char(' ') + name;
        }
        default:
            return {};
    }
}

QVariant TRegistryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const titles[ColumnCount] = {"[...]", "Номер заказа", "Дата", "Заказчик", "Объект", "Стоимость"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(titles[section]) : QString();
}

Qt::ItemFlags TRegistryModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // There is no ItemIsUserCheckable, so the view never toggles the check box itself; the
    // selection changes only through SetSelected and its kin.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void TRegistryModel::SetSortOrder(TRegSortOrder order) {
    order_ = order;
    Reload();
}

void TRegistryModel::Reload() {
    // The ids are read before the reset begins, so a read that throws leaves the model as it was.
    std::vector<int64_t> ids = registry_.OrderedIds(order_);
    beginResetModel();
    ids_ = std::move(ids);
    pages_.clear();
    currencyNames_.clear();
    const std::unordered_set<int64_t> present(ids_.begin(), ids_.end());
    // The selection keeps only the ids still present, in their selection order, and the lookup set
    // is rebuilt to match.
    std::erase_if(selected_, [&](int64_t id) { return !present.contains(id); });
    selectedSet_ = std::unordered_set<int64_t>(selected_.begin(), selected_.end());
    endResetModel();
    emit SelectionChanged();
}

void TRegistryModel::Invalidate() {
    pages_.clear();
    // Every cell is announced as changed, so the view asks for data again and page() rereads the
    // windows it shows. The ids and the row count stay as they are.
    if (!ids_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, ColumnCount - 1));
}

int64_t TRegistryModel::IdAt(int row) const {
    return row >= 0 && row < static_cast<int>(ids_.size()) ? ids_[static_cast<size_t>(row)] : -1;
}

int TRegistryModel::RowOfId(int64_t id) const {
    const auto it = std::find(ids_.begin(), ids_.end(), id);
    return it == ids_.end() ? -1 : static_cast<int>(it - ids_.begin());
}

bool TRegistryModel::IsSelected(int row) const {
    return !selectedSet_.empty() && selectedSet_.contains(IdAt(row));
}

void TRegistryModel::selectionChangedAt(int first, int last) {
    emit dataChanged(index(first, 0), index(last, ColumnCount - 1), {Qt::CheckStateRole, Qt::BackgroundRole});
    emit SelectionChanged();
}

void TRegistryModel::SetSelected(int row, bool selected) {
    const int64_t id = IdAt(row);
    // A row out of range, or one already in the wanted state, changes nothing and sends no signal.
    // The erase finds the id because IsSelected has just confirmed it.
    if (id < 0 || IsSelected(row) == selected) return;
    if (selected) {
        selected_.push_back(id);
        selectedSet_.insert(id);
    } else {
        selected_.erase(std::find(selected_.begin(), selected_.end(), id));
        selectedSet_.erase(id);
    }
    selectionChangedAt(row, row);
}

void TRegistryModel::ToggleSelected(int row) {
    SetSelected(row, !IsSelected(row));
}

void TRegistryModel::SelectRange(int first, int last) {
    if (ids_.empty()) return;
    const int count = static_cast<int>(ids_.size());
    // Both ends are clamped into the rows, so SelectRange(-5, 2) selects rows 0 to 2.
    first = std::clamp(first, 0, count - 1);
    last = std::clamp(last, 0, count - 1);
    const int step = first <= last ? 1 : -1;
    for (int row = first;; row += step) {
        const int64_t id = ids_[static_cast<size_t>(row)];
        // insert reports whether the id is new, so a row already selected keeps its place in the
        // order. With first 5 and last 2, rows 5, 4, 3 and 2 are appended in that order.
        if (selectedSet_.insert(id).second) selected_.push_back(id);
        if (row == last) break;
    }
    selectionChangedAt(std::min(first, last), std::max(first, last));
}

void TRegistryModel::SelectAll() {
    if (ids_.empty()) return;
    SelectRange(0, static_cast<int>(ids_.size()) - 1);
}

void TRegistryModel::ClearSelection() {
    if (selected_.empty()) return;
    selected_.clear();
    selectedSet_.clear();
    // The whole grid is announced, since the cleared rows may be anywhere.
    selectionChangedAt(0, rowCount() - 1);
}

std::vector<TRegRow> TRegistryModel::SelectedRows() const {
    return registry_.RowsByIds(selected_);
}

int TRegistryModel::Find(TRegFindField field, const QString& text) const {
    // The registry finds the matching ids; the scan over ids_ picks the one earliest in display
    // order and ignores ids not in the grid.
    const std::vector<int64_t> found = registry_.IdsStartingWith(field, text);
    if (found.empty()) return -1;
    const std::unordered_set<int64_t> matches(found.begin(), found.end());
    for (size_t row = 0; row < ids_.size(); ++row)
        if (matches.contains(ids_[row])) return static_cast<int>(row);
    return -1;
}

}  // namespace qx
