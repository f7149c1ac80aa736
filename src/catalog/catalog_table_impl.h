// catalog_table_impl.h — the inside of a table object, shared by the units that hold its storage
// and loading (catalog_table.cpp), its compiled filters and indexes (catalog_table_filter.cpp) and its
// edits (catalog_table_edit.cpp). Private to those three files.
#pragma once
#include <QHash>
#include <QMetaType>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "catalog/catalog_table.h"
#include "catalog/filter_expression.h"
#include "catalog/sql_connection.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace catalog_table_internal {

inline bool isIntegral(double v) {
    return std::isfinite(v) && std::trunc(v) == v && std::fabs(v) < 9.2e18;
}

// A text as a number: blanks around are ignored, "." or "," as decimal separator.
inline bool parseNumber(const QString& text, double& value) {
    QString t = text.trimmed();
    bool ok = false;
    value = t.toDouble(&ok);
    if (ok) return true;
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    value = t.toDouble(&ok);
    return ok;
}

inline bool isNumericVariant(const QVariant& v) {
    switch (v.metaType().id()) {
        case QMetaType::Bool:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::Char:
        case QMetaType::SChar:
        case QMetaType::UChar:
        case QMetaType::Double:
        case QMetaType::Float:
            return true;
        default:
            return false;
    }
}

inline bool isMoneyVariant(const QVariant& v) {
    return v.metaType() == QMetaType::fromType<Money>();
}

// Values as the table compares them: to an integer column's value (false: cannot be equal).
inline bool variantToInt(const QVariant& v, int64_t& out) {
    if (v.isNull()) {
        out = 0;
        return true;
    }
    if (isMoneyVariant(v)) {
        const Money m = v.value<Money>();
        if (m.Raw % Money::Scale != 0) return false;
        out = m.Raw / Money::Scale;
        return true;
    }
    if (isNumericVariant(v)) {
        if (v.metaType().id() == QMetaType::Double || v.metaType().id() == QMetaType::Float) {
            const double d = v.toDouble();
            if (!isIntegral(d)) return false;
            out = static_cast<int64_t>(d);
            return true;
        }
        out = v.toLongLong();
        return true;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    bool ok = false;
    const qlonglong i = t.toLongLong(&ok);
    if (ok) {
        out = i;
        return true;
    }
    double d = 0;
    if (!parseNumber(t, d) || !isIntegral(d)) return false;
    out = static_cast<int64_t>(d);
    return true;
}

inline bool variantToReal(const QVariant& v, double& out) {
    if (v.isNull()) {
        out = 0;
        return true;
    }
    if (isMoneyVariant(v)) {
        out = v.value<Money>().ToDouble();
        return true;
    }
    if (isNumericVariant(v)) {
        out = v.toDouble();
        return true;
    }
    const QString t = v.toString().trimmed();
    if (t.isEmpty()) {
        out = 0;
        return true;
    }
    return parseNumber(t, out);
}

inline QString variantToText(const QVariant& v) {
    if (v.metaType().id() == QMetaType::QDate) return v.toDate().toString(Qt::ISODate);
    if (isMoneyVariant(v)) return MoneyToText(v.value<Money>());
    return v.toString();
}

struct ColumnData {
    QString name;
    ColumnType type = ColumnType::Text;
    bool autoInc = false;
    std::vector<int64_t> ints;
    std::vector<double> reals;
    std::vector<QString> texts;
    std::vector<uint8_t> nulls;
};

// Keys of hash indexes: the typed bytes of each column's value, one after another.
inline void appendIntKey(std::string& key, int64_t v) {
    key.push_back('i');
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}
inline void appendRealKey(std::string& key, double v) {
    if (v == 0) v = 0;  // -0 and 0 are one key
    key.push_back('r');
    key.append(reinterpret_cast<const char*>(&v), sizeof v);
}
inline void appendTextKey(std::string& key, const QString& v) {
    const uint32_t n = static_cast<uint32_t>(v.size());
    key.push_back('t');
    key.append(reinterpret_cast<const char*>(&n), sizeof n);
    key.append(reinterpret_cast<const char*>(v.utf16()), size_t(n) * 2);
}

// ---- compiled filters ----

enum class Mode { IntConst, NumConst, TextConst, IntCol, NumCol, TextCol, Const };

struct CNode {
    FilterNode::Kind kind = FilterNode::Kind::Compare;
    std::vector<CNode> children;
    FilterOp op = FilterOp::Eq;
    Mode mode = Mode::Const;
    int lcol = -1, rcol = -1;
    int64_t ival = 0;
    double rval = 0;
    QString tval;
    bool constResult = false;
};

struct Equality {
    int column = -1;
    std::string key;
    bool impossible = false;  // an integer column against a fraction: no row can pass
};

struct CompiledFilter {
    bool empty = true;
    CNode root;
    std::vector<Equality> equalities;  // equalities of the top-level conjunction
};

template <class T>
inline bool applyOp(FilterOp op, const T& a, const T& b) {
    switch (op) {
        case FilterOp::Eq:
            return a == b;
        case FilterOp::Ne:
            return a != b;
        case FilterOp::Lt:
            return a < b;
        case FilterOp::Le:
            return a <= b;
        case FilterOp::Gt:
            return a > b;
        case FilterOp::Ge:
            return a >= b;
    }
    return false;
}

inline bool applyTextOp(FilterOp op, const QString& a, const QString& b) {
    if (op == FilterOp::Eq) return a == b;
    if (op == FilterOp::Ne) return a != b;
    return applyOp(op, QString::compare(a, b, Qt::CaseSensitive), 0);
}

inline FilterOp flipOp(FilterOp op) {
    switch (op) {
        case FilterOp::Lt:
            return FilterOp::Gt;
        case FilterOp::Le:
            return FilterOp::Ge;
        case FilterOp::Gt:
            return FilterOp::Lt;
        case FilterOp::Ge:
            return FilterOp::Le;
        default:
            return op;
    }
}

// The hash of a key's bytes. A hasher of its own also keeps the standard library from scanning
// small tables key by key instead of hashing.
struct KeyHash {
    size_t operator()(const std::string& key) const noexcept { return std::hash<std::string_view>{}(key); }
};

struct HashIndex {
    std::unordered_map<std::string, std::vector<int>, KeyHash> buckets;
};

inline constexpr int kCompiledCacheLimit = 1024;
inline constexpr size_t kFilteredAnswerLimit = 256;
inline constexpr size_t kFilteredRowsLimit = 65536;

}  // namespace catalog_table_internal

using namespace catalog_table_internal;

struct CatalogTable::Impl {
    QString name, objectName;
    QString connection;
    QString permanentFilter;
    QString orderText;
    bool orderCaseInsensitive = false;
    bool open = false;

    std::vector<ColumnData> cols;
    QHash<QString, int> colByLower;
    QHash<QString, int> colByName;  // the names as the table spells them: most look-ups need no lowering
    std::vector<int> keyCols;
    std::vector<int> orderCols;
    std::vector<int64_t> rowids;

    mutable int current = -1;
    mutable std::map<std::vector<int>, HashIndex> indexes;
    mutable QHash<QString, std::shared_ptr<const CompiledFilter>> compiled;
    // The rows of the filters asked for since the last change, by their texts: a selection asks
    // for the same few filters sash after sash. Small answers only, up to kFilteredRowsLimit rows
    // in all.
    mutable QHash<QString, std::vector<int>> filtered;
    mutable size_t filteredRows = 0;
    mutable QHash<QString, std::vector<int>> columnLists;
    // The last few column lists Locate was asked for, with their resolved columns and index: a
    // lookup repeated in a loop costs neither a hash of the list's text nor a search of the indexes.
    struct RecentLocate {
        QString columns;
        std::vector<int> resolved;
        const HashIndex* index = nullptr;
    };
    mutable RecentLocate recentLocates[4];
    mutable unsigned nextRecentLocate = 0;
    uint64_t revision = newRevision();
    // What readers prepared from the rows, by the tags of their types (see CatalogTable::Prepared).
    mutable std::vector<std::pair<const void*, std::shared_ptr<void>>> prepared;
    std::shared_ptr<const CompiledFilter> permanent;

    DataSetState state = DataSetState::Browse;
    std::map<int, QVariant> pending;
    std::function<void()> written;  // told after each write that reached the database

    void noteWritten() const {
        if (written) written();
    }

    bool versioned = false;
    bool conflicted = false;  // the last UpdateRow found the row changed by another connection

    // The version column's index, -1 while the table in memory has none.
    int versionColumn() const;
    bool isVersionColumn(int c) const;
    // The version a row was read with (0: never edited with versions).
    int64_t shownVersion(int r) const;
    // Adds the version columns to the stored table where they are missing, and to the rows in
    // memory (empty: version 0).
    void ensureVersionColumns();
    void appendEmptyColumn(const QString& columnName, ColumnType type);

    int rows() const { return int(rowids.size()); }

    QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }

    [[noreturn]] void fail(const QString& message) const { throw TqxfError(message); }

    // The checks of every value read are inline; their failures are not.
    void requireOpen() const {
        if (!open) [[unlikely]]
            failNotOpen();
    }
    void requireRow(int row) const {
        if (!open || row < 0 || row >= rows()) [[unlikely]]
            failRow(row);
    }
    int columnIndex(const QString& columnName) const {
        const auto it = colByName.constFind(columnName);
        return it != colByName.cend() ? it.value() : colByLower.value(columnName.toLower(), -1);
    }
    int column(const QString& columnName) const {
        const int c = columnIndex(columnName);
        if (c < 0) fail(Format("Поле [%s] не найдено в таблице [%s]!", columnName, name));
        return c;
    }
    void requireColumn(int c) const {
        if (c < 0 || c >= int(cols.size())) [[unlikely]]
            failColumn(c);
    }
    [[noreturn, gnu::cold, gnu::noinline]] void failNotOpen() const;
    [[noreturn, gnu::cold, gnu::noinline]] void failRow(int row) const;
    [[noreturn, gnu::cold, gnu::noinline]] void failColumn(int c) const;

    // A revision no table of the run has had.
    static uint64_t newRevision();

    // Drops the hash indexes (and Locate's memory of them), which are built again on next use, and
    // what readers prepared from the rows; the table has a new revision.
    void invalidate() {
        indexes.clear();
        for (RecentLocate& recent : recentLocates)
            recent = RecentLocate();
        revision = newRevision();
        prepared.clear();
        filtered.clear();
        filteredRows = 0;
    }

    // ---- storage ----
    void appendCell(ColumnData& c, const QVariant& v, QSet<QString>* interner);

    void popBack();

    template <class V>
    static void eraseAt(V& v, int r) {
        v.erase(v.begin() + r);
    }
    void eraseRow(int r);

    template <class V>
    static void moveAt(V& v, int from, int to) {
        if (from > to)
            std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
        else
            std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
    }
    void moveRow(int from, int to);

    template <class V>
    static void permuteVec(V& v, const std::vector<int>& order) {
        V out;
        out.reserve(v.size());
        for (int i : order)
            out.push_back(std::move(v[size_t(i)]));
        v = std::move(out);
    }
    void permute(const std::vector<int>& order);

    void clearRows();

    // ---- order ----
    int compareCells(int c, int a, int b, bool caseInsensitive) const {
        const ColumnData& col = cols[size_t(c)];
        switch (col.type) {
            case ColumnType::Integer:
                return col.ints[size_t(a)] < col.ints[size_t(b)] ? -1
                                                                 : (col.ints[size_t(a)] > col.ints[size_t(b)] ? 1 : 0);
            case ColumnType::Real:
                return col.reals[size_t(a)] < col.reals[size_t(b)]
                           ? -1
                           : (col.reals[size_t(a)] > col.reals[size_t(b)] ? 1 : 0);
            case ColumnType::Text:
                return QString::compare(col.texts[size_t(a)], col.texts[size_t(b)],
                                        caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        }
        return 0;
    }
    bool rowLess(int a, int b) const {
        for (int c : orderCols) {
            const int r = compareCells(c, a, b, orderCaseInsensitive);
            if (r) return r < 0;
        }
        for (int c : keyCols) {
            const int r = compareCells(c, a, b, false);
            if (r) return r < 0;
        }
        return rowids[size_t(a)] < rowids[size_t(b)];
    }
    void sortRows();
    std::vector<int> resolveColumns(const QString& text) const;

    int indexOfRowid(int64_t rowid) const;

    // ---- values ----
    // The value of a column that does not store integers, read as one (Int's rare case, kept out
    // of its common one).
    [[gnu::noinline]] int64_t intOfOther(const ColumnData& c, int row) const;
    QVariant value(int r, int c) const {
        const ColumnData& col = cols[size_t(c)];
        switch (col.type) {
            case ColumnType::Integer:
                return QVariant(qlonglong(col.ints[size_t(r)]));
            case ColumnType::Real:
                return QVariant(col.reals[size_t(r)]);
            case ColumnType::Text:
                return QVariant(col.texts[size_t(r)]);
        }
        return {};
    }

    // A value to bind for a column; a value the column cannot hold raises TqxfError.
    QVariant toDbValue(int c, const QVariant& v) const;

    // ---- keys and indexes ----
    void appendCellKey(std::string& key, int c, int r) const;
    bool appendValueKey(std::string& key, int c, const QVariant& v) const;
    const HashIndex& index(const std::vector<int>& columns) const;

    // ---- filters ----
    CNode compileNode(const FilterNode& n, const QString& text) const;

    Equality equalityOf(const CNode& n) const;

    std::shared_ptr<const CompiledFilter> compile(const QString& text) const;

    bool eval(const CNode& n, int r) const;

    std::vector<int> filter(const CompiledFilter& f) const;

    // ---- loading ----
    QString selectList() const;

    void readRow(const QSqlQuery& q, std::vector<QSet<QString>>* interners);

    bool passesPermanent(int r) const;

    void load();

    // SQLite's own statement API reads big tables without a QVariant per cell; values that need a
    // conversion take the general path, so both readers keep the same rows. False when the
    // connection is not SQLite.
    bool loadDirect(const QSqlDatabase& database, const QString& select, std::vector<QSet<QString>>& interners);
    // The same from a PostgreSQL server: the whole result read with libpq on the driver's own
    // connection, each value as the driver makes it. False (nothing read) when the connection is
    // not a server's, a column's server type is not one read here, or the read failed: the caller
    // then reads through the driver, which reports a failure.
    bool loadServer(const QSqlDatabase& database, const QString& select);
    // Space for `rows` rows in every column, so the columns grow once to the table's size.
    void reserveRows(size_t rows);

    // Reads one stored row into memory at its place in table order; -1 when the permanent filter
    // hides it or it no longer exists.
    int fetchRow(int64_t rowid);

    void execWrite(QSqlQuery& q) const;
    // A catalog on a server: a connection lost before is opened again when the user writes next;
    // "Нет связи с сервером справочника …" when the server still cannot be reached.
    void reconnect() const;
    // After a failed write on a server: the connection lost raises "Нет связи с сервером
    // справочника …" naming server and database (the connection closed, to be opened again at the
    // next write); anything else returns.
    void checkConnectionLost(const QString& driverText) const;
    [[noreturn]] void failConnectionLost(const QString& driverText) const;
    // Tells the other workstations on a server that the table changed (nothing on a file).
    void announceChange() const;

    std::vector<std::pair<int, QVariant>> resolveValues(const QVariantMap& values) const;
};

}  // namespace qx
