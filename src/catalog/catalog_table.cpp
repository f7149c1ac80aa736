// catalog_table.cpp — table objects: rows in columns in memory, read from the database in table
// order, and their values.
#include "catalog/catalog_table.h"

#include <sqlite3.h>
#include <QSqlDriver>
#include <QSqlError>
#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>

#include "catalog/catalog_admin.h"
#include "catalog/catalog_table_impl.h"
#include "catalog/server_rows.h"

namespace qx {

namespace {

// The storage class of a declared SQLite type, by SQLite's own affinity rules; dates are texts.
ColumnType typeFromDeclared(const QString& declared) {
    // The tests run in order: INT first, so "INTEGER AUTOINC" is Integer. Then CHAR/CLOB/TEXT give
    // Text, and REAL/FLOA/DOUB/DEC/NUM/MONEY give Real. Everything else, such as "DATE", "BOOLEAN"
    // or an empty type, is Text, unlike SQLite's numeric fallback.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) return ColumnType::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")))
        return ColumnType::Text;
    if (t.contains(QLatin1String("REAL")) || t.contains(QLatin1String("FLOA")) || t.contains(QLatin1String("DOUB")) ||
        t.contains(QLatin1String("DEC")) || t.contains(QLatin1String("NUM")) || t.contains(QLatin1String("MONEY")))
        return ColumnType::Real;
    return ColumnType::Text;
}

// A value appended to a column while a table is read, inline: a call per cell would cost more
// than the append itself (the columns were sized for the table before, so they hardly ever grow).
template <class T>
[[gnu::always_inline, gnu::flatten]] inline void appendValue(std::vector<T>& column, T value) {
    // One push_back; the attributes only keep the call inline inside the reading loops.
    column.push_back(value);
}

// Texts repeat (element codes, colours, systems): a text read before is found by its bytes and
// shared, without decoding it again. A column whose texts hardly repeat stops looking.
class RepeatedTexts {
public:
    // Once off, every text is decoded directly. Otherwise the raw bytes are copied into the reused
    // buffer and looked up, and a hit returns the shared QString. The map stops after at least
    // 1024 reads once misses exceed nine tenths of them: at 1024 reads, 922 misses (9220 > 9216)
    // turn it off, but 921 do not.
    QString Take(const char* text, int size) {
        if (off_) return QString::fromUtf8(text, size);
        bytes_.assign(text, size_t(size));
        ++reads_;
        const auto seen = byBytes_.find(bytes_);
        if (seen != byBytes_.end()) return seen->second;
        QString decoded = QString::fromUtf8(text, size);
        byBytes_.emplace(bytes_, decoded);
        if (++misses_ * 10 > reads_ * 9 && reads_ >= 1024) {
            off_ = true;
            byBytes_ = {};
        }
        return decoded;
    }

private:
    // Maps raw UTF-8 bytes to their decoded text; it is emptied when looking stops.
    std::unordered_map<std::string, QString> byBytes_;
    // A buffer reused for every lookup key, so no string is allocated per read.
    std::string bytes_;
    // Counts taken since the object was made; misses grow only on the path that decodes.
    int64_t reads_ = 0, misses_ = 0;
    // Once set, it is never cleared, so a column gives up sharing for the rest of that read.
    bool off_ = false;
};

}  // namespace

void CatalogTable::Impl::failNotOpen() const {
    fail(Format("Таблица [%s] не открыта!", name));
}

void CatalogTable::Impl::failRow(int row) const {
    // On a closed table, the "not open" message wins over the row message.
    if (!open) failNotOpen();
    fail(Format("Нет записи %d в таблице [%s]!", row, name));
}

void CatalogTable::Impl::failColumn(int c) const {
    fail(Format("Нет поля %d в таблице [%s]!", c, name));
}

// ---- storage ----
void CatalogTable::Impl::appendCell(ColumnData& c, const QVariant& v, QSet<QString>* interner) {
    // Every column receives a null flag and one slot in the vector of its type, which keeps all
    // vectors row-aligned; a null stores 0 or an empty text. An integer column tries the value as
    // a real and rounds it with llrint, so 2.6 becomes 3; an unreadable value stores 0. The
    // interner makes equal non-empty texts in a column share one QString.
    const bool null = v.isNull();
    c.nulls.push_back(null ? 1 : 0);
    switch (c.type) {
        case ColumnType::Integer: {
            int64_t i = 0;
            if (!null && !variantToInt(v, i)) {
                double d = 0;
                i = variantToReal(v, d) ? static_cast<int64_t>(std::llrint(d)) : 0;
            }
            c.ints.push_back(i);
            break;
        }
        case ColumnType::Real: {
            double d = 0;
            if (!null && !variantToReal(v, d)) d = 0;
            c.reals.push_back(d);
            break;
        }
        case ColumnType::Text: {
            if (null) {
                c.texts.emplace_back();
            } else {
                QString s = v.toString();
                if (interner && !s.isEmpty()) {
                    auto it = interner->constFind(s);
                    if (it == interner->constEnd()) it = interner->insert(s);
                    c.texts.push_back(*it);
                } else {
                    c.texts.push_back(std::move(s));
                }
            }
            break;
        }
    }
}

void CatalogTable::Impl::popBack() {
    // This removes the newest row from every vector. The readers use it when the permanent filter
    // rejects a row just read.
    rowids.pop_back();
    for (auto& c : cols) {
        c.nulls.pop_back();
        if (c.type == ColumnType::Integer) c.ints.pop_back();
        if (c.type == ColumnType::Real) c.reals.pop_back();
        if (c.type == ColumnType::Text) c.texts.pop_back();
    }
}

void CatalogTable::Impl::eraseRow(int r) {
    // Row operations touch rowids and each column's own typed vector. The vectors of the other
    // types stay empty, so only the matching one may be changed.
    eraseAt(rowids, r);
    for (auto& c : cols) {
        eraseAt(c.nulls, r);
        if (c.type == ColumnType::Integer) eraseAt(c.ints, r);
        if (c.type == ColumnType::Real) eraseAt(c.reals, r);
        if (c.type == ColumnType::Text) eraseAt(c.texts, r);
    }
}

void CatalogTable::Impl::moveRow(int from, int to) {
    if (from == to) return;
    moveAt(rowids, from, to);
    for (auto& c : cols) {
        moveAt(c.nulls, from, to);
        if (c.type == ColumnType::Integer) moveAt(c.ints, from, to);
        if (c.type == ColumnType::Real) moveAt(c.reals, from, to);
        if (c.type == ColumnType::Text) moveAt(c.texts, from, to);
    }
}

void CatalogTable::Impl::permute(const std::vector<int>& order) {
    permuteVec(rowids, order);
    for (auto& c : cols) {
        permuteVec(c.nulls, order);
        if (c.type == ColumnType::Integer) permuteVec(c.ints, order);
        if (c.type == ColumnType::Real) permuteVec(c.reals, order);
        if (c.type == ColumnType::Text) permuteVec(c.texts, order);
    }
}

void CatalogTable::Impl::clearRows() {
    // All four vectors are cleared whatever the type; the unused ones are empty anyway.
    rowids.clear();
    for (auto& c : cols) {
        c.nulls.clear();
        c.ints.clear();
        c.reals.clear();
        c.texts.clear();
    }
}

void CatalogTable::Impl::sortRows() {
    // Rows stored in table order (most catalogs) need no sorting; rows stored as a few stretches in
    // order (rows added to a catalog later, in order themselves) are merged stretch by stretch.
    // The order is total (the row id decides last), so any sort gives the same rows.
    std::vector<int> starts{0};
    // A new stretch starts wherever a row sorts before its predecessor. Keys 1, 2, 5, 3, 4 give
    // starts {0, 3}.
    for (int r = 1; r < rows(); ++r)
        if (rowLess(r, r - 1)) starts.push_back(r);
    if (starts.size() == 1) return;
    std::vector<int> order(static_cast<size_t>(rows()));
    std::iota(order.begin(), order.end(), 0);
    const auto less = [this](int a, int b) { return rowLess(a, b); };
    // Past 64 stretches, pairwise merging gives way to one stable_sort of the whole index list.
    if (starts.size() > 64) {
        std::stable_sort(order.begin(), order.end(), less);
    } else {
        starts.push_back(rows());
        // Each pass merges neighbouring stretches in pairs. With an odd count the last one is
        // carried over unmerged: starts {0, 3, 7, 10, 12} become {0, 7, 12}, then {0, 12}.
        while (starts.size() > 2) {
            std::vector<int> merged;
            for (size_t i = 0; i + 2 < starts.size(); i += 2) {
                std::inplace_merge(order.begin() + starts[i], order.begin() + starts[i + 1],
                                   order.begin() + starts[i + 2], less);
                merged.push_back(starts[i]);
            }
            if (starts.size() % 2 == 0) merged.push_back(starts[starts.size() - 2]);
            merged.push_back(rows());
            starts = std::move(merged);
        }
    }
    // order lists old row indices in their new sequence; permute rearranges rowids and every
    // column by it.
    permute(order);
}

std::vector<int> CatalogTable::Impl::resolveColumns(const QString& text) const {
    std::vector<int> out;
    // "Name; ID" gives the indices of Name and ID. Empty and blank parts are dropped.
    for (const QString& part : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString n = part.trimmed();
        if (!n.isEmpty()) out.push_back(column(n));
    }
    return out;
}

int CatalogTable::Impl::indexOfRowid(int64_t rowid) const {
    // A linear scan that returns the first row with this rowid, or -1.
    for (int i = 0; i < rows(); ++i)
        if (rowids[size_t(i)] == rowid) return i;
    return -1;
}

// A value to bind for a column; a value the column cannot hold raises TqxfError.
QVariant CatalogTable::Impl::toDbValue(int c, const QVariant& v) const {
    // Invalid and null values bind as NULL, and so do blank texts in number columns. A Bool
    // becomes 1 or 0, or "1" or "0" in a text column; dates are refused in number columns. A value
    // that does not read as an integer may still pass as a finite real and is rounded: "2.6" binds
    // 3. The 9.2e18 bound keeps the rounded value within int64.
    const ColumnData& col = cols[size_t(c)];
    if (!v.isValid() || v.isNull()) return QVariant();
    auto bad = [&]() -> QVariant {
        fail(Format("Значение [%s] не подходит для поля [%s] таблицы [%s]!", variantToText(v), col.name, name));
    };
    switch (col.type) {
        case ColumnType::Integer: {
            if (v.metaType().id() == QMetaType::QDate) return bad();
            if (v.metaType().id() == QMetaType::Bool) return QVariant(qlonglong(v.toBool() ? 1 : 0));
            if (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
            int64_t i = 0;
            if (variantToInt(v, i)) return QVariant(qlonglong(i));
            double d = 0;
            if (variantToReal(v, d) && std::isfinite(d) && std::fabs(d) < 9.2e18)
                return QVariant(qlonglong(std::llrint(d)));
            return bad();
        }
        case ColumnType::Real: {
            if (v.metaType().id() == QMetaType::QDate) return bad();
            if (v.metaType().id() == QMetaType::Bool) return QVariant(v.toBool() ? 1.0 : 0.0);
            if (v.metaType().id() == QMetaType::QString && v.toString().trimmed().isEmpty()) return QVariant();
            double d = 0;
            if (variantToReal(v, d) && std::isfinite(d)) return QVariant(d);
            return bad();
        }
        case ColumnType::Text:
            if (v.metaType().id() == QMetaType::Bool) return QVariant(QString::number(v.toBool() ? 1 : 0));
            return QVariant(variantToText(v));
    }
    return bad();
}

// ---- loading ----
QString CatalogTable::Impl::selectList() const {
    // rowid comes first, so a result's index 0 is the rowid and column c is at c + 1. readRow,
    // loadDirect and loadServer all rely on this.
    QStringList names;
    for (const auto& c : cols)
        names << QuoteSqlName(c.name);
    return QStringLiteral("rowid, ") + names.join(QStringLiteral(", "));
}

void CatalogTable::Impl::readRow(const QSqlQuery& q, std::vector<QSet<QString>>* interners) {
    // A row is appended at the end; callers either sort afterwards or move it into place.
    rowids.push_back(q.value(0).toLongLong());
    for (size_t c = 0; c < cols.size(); ++c)
        appendCell(cols[c], q.value(int(c) + 1), interners ? &(*interners)[c] : nullptr);
}

void CatalogTable::Impl::load() {
    // Every piece of state derived from a previous load is reset before reading, including
    // compiled filters and the key and order columns.
    QSqlDatabase database = db();
    if (!database.isValid() || !database.isOpen()) fail(Format("База данных таблицы [%s] не открыта!", name));
    cols.clear();
    colByLower.clear();
    colByName.clear();
    keyCols.clear();
    orderCols.clear();
    rowids.clear();
    invalidate();
    compiled.clear();
    columnLists.clear();
    permanent.reset();

    // For a missing table TableColumns gives no columns, which is refused just below.
    const std::vector<TColumnInfo> columns = TableColumns(database, name);
    std::vector<std::pair<int, int>> keyParts;  // (position in key, column)
    for (const TColumnInfo& info : columns) {
        ColumnData c;
        c.name = info.Name;
        const QString& declared = info.Declared;
        c.type = typeFromDeclared(declared);
        // AUTOINC counts only for integer columns.
        c.autoInc = c.type == ColumnType::Integer && declared.toUpper().contains(QLatin1String("AUTOINC"));
        const int pk = info.KeyPosition;
        // KeyPosition 0 means the column is outside the key; the others are collected with their
        // position.
        if (pk > 0) keyParts.emplace_back(pk, int(cols.size()));
        colByLower.insert(c.name.toLower(), int(cols.size()));
        colByName.insert(c.name, int(cols.size()));
        cols.push_back(std::move(c));
    }
    if (cols.empty()) fail(Format("Таблица [%s] не найдена в базе данных [%s]", name, database.databaseName()));
    // Sorting by position lists a composite key's columns in key order, whatever their order in
    // the table.
    std::sort(keyParts.begin(), keyParts.end());
    for (const auto& kp : keyParts)
        keyCols.push_back(kp.second);
    if (!orderText.isEmpty()) orderCols = resolveColumns(orderText);
    // The permanent filter is compiled before any row is read, because each reader tests every row
    // as it arrives.
    if (!permanentFilter.trimmed().isEmpty()) permanent = compile(permanentFilter);

    const QString select = QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(selectList(), QuoteSqlName(name));
    std::vector<QSet<QString>> interners(cols.size());
    // Three readers are tried in turn: SQLite's statement API, the server's rows, then a generic
    // QSqlQuery. The first two return false before keeping any row, so the generic one starts
    // empty.
    if (!loadDirect(database, select, interners) && !loadServer(database, select)) {
        QSqlQuery q(database);
        q.setForwardOnly(true);
        if (!q.exec(select)) fail(q.lastError().text());
        while (q.next()) {
            readRow(q, &interners);
            if (!passesPermanent(rows() - 1)) popBack();
        }
        // An error raised while stepping through rows appears only after the loop, so it is
        // checked here.
        if (q.lastError().isValid()) fail(q.lastError().text());
    }
    // Rows arrive in rowid order and are brought into the table's order only here.
    sortRows();
}

// SQLite's own statement API reads big tables without a QVariant per cell; values that need a
// conversion take the general path, so both readers keep the same rows. False when the
// connection is not SQLite.
bool CatalogTable::Impl::loadDirect(const QSqlDatabase& database, const QString& select,
                                    std::vector<QSet<QString>>& interners) {
    // A handle of type "sqlite3*" identifies the SQLite driver. Any other driver, or none, sends
    // the read to the other readers.
    const QVariant handle = database.driver() ? database.driver()->handle() : QVariant();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* connection = *static_cast<sqlite3* const*>(handle.data());
    if (!connection) return false;
    sqlite3_stmt* statement = nullptr;
    const QByteArray sql = select.toUtf8();
    if (sqlite3_prepare_v2(connection, sql.constData(), int(sql.size()), &statement, nullptr) != SQLITE_OK)
        fail(QString::fromUtf8(sqlite3_errmsg(connection)));
    // Finalizer frees the statement even when fail throws part-way through the rows.
    struct Finalizer {
        sqlite3_stmt* s;
        ~Finalizer() { sqlite3_finalize(s); }
    } finalizer{statement};
    // The columns grow once to the table's size instead of doubling their way there.
    {
        sqlite3_stmt* counter = nullptr;
        const QByteArray count = QStringLiteral("SELECT count(*) FROM %1").arg(QuoteSqlName(name)).toUtf8();
        // If counting fails, the vectors are simply not reserved. counter is finalized either way.
        if (sqlite3_prepare_v2(connection, count.constData(), int(count.size()), &counter, nullptr) == SQLITE_OK &&
            sqlite3_step(counter) == SQLITE_ROW)
            reserveRows(size_t(std::max<sqlite3_int64>(0, sqlite3_column_int64(counter, 0))));
        sqlite3_finalize(counter);
    }
    // general converts a cell by its storage class for the cases the fast paths below do not
    // cover, such as an integer stored in a text column.
    auto general = [&](int c) -> QVariant {
        switch (sqlite3_column_type(statement, c)) {
            case SQLITE_INTEGER:
                return QVariant(qlonglong(sqlite3_column_int64(statement, c)));
            case SQLITE_FLOAT:
                return QVariant(sqlite3_column_double(statement, c));
            case SQLITE_NULL:
                return QVariant();
            case SQLITE_BLOB:
                return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(statement, c)),
                                           sqlite3_column_bytes(statement, c)));
            default:
                return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, c)),
                                                  sqlite3_column_bytes(statement, c)));
        }
    };
    std::vector<RepeatedTexts> repeated(cols.size());
    int rc = SQLITE_ROW;
    // Each cell takes the fast path that matches its column type and storage class. Anything else
    // goes through general and appendCell, so both readers store the same values.
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        appendValue<int64_t>(rowids, sqlite3_column_int64(statement, 0));
        for (size_t c = 0; c < cols.size(); ++c) {
            ColumnData& col = cols[c];
            const int i = int(c) + 1;
            const int type = sqlite3_column_type(statement, i);
            if (type == SQLITE_NULL) {
                appendValue<uint8_t>(col.nulls, 1);
                if (col.type == ColumnType::Integer) appendValue<int64_t>(col.ints, 0);
                if (col.type == ColumnType::Real) appendValue<double>(col.reals, 0);
                if (col.type == ColumnType::Text) col.texts.emplace_back();
            } else if (col.type == ColumnType::Text && type == SQLITE_TEXT) {
                // Equal bytes are equal texts: the map of bytes already shares what a set of texts
                // would, so a text read here goes straight into its column.
                const char* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
                appendValue<uint8_t>(col.nulls, 0);
                col.texts.push_back(repeated[c].Take(text, sqlite3_column_bytes(statement, i)));
            } else if (col.type == ColumnType::Integer && type == SQLITE_INTEGER) {
                appendValue<uint8_t>(col.nulls, 0);
                appendValue<int64_t>(col.ints, sqlite3_column_int64(statement, i));
            } else if (col.type == ColumnType::Real && (type == SQLITE_FLOAT || type == SQLITE_INTEGER)) {
                appendValue<uint8_t>(col.nulls, 0);
                appendValue<double>(col.reals, type == SQLITE_FLOAT ? sqlite3_column_double(statement, i)
                                                                    : double(sqlite3_column_int64(statement, i)));
            } else {
                const QVariant value = general(i);
                // A number column that holds text or bytes would read as 0: a price of nothing, a
                // count of none. Such a catalog is refused, the value named; an empty text is a
                // blank field.
                if (col.type != ColumnType::Text &&
                    (type == SQLITE_BLOB || (type == SQLITE_TEXT && !value.toString().trimmed().isEmpty())))
                    fail(Format("[%s] строка %d: в столбце [%s] %s вместо числа", name,
                                static_cast<long long>(rowids.back()), col.name,
                                type == SQLITE_BLOB ? QStringLiteral("двоичные данные")
                                                    : Format("текст \"%s\"", value.toString().left(40))));
                appendCell(col, value, &interners[c]);
            }
        }
        // A row rejected by the permanent filter is removed at once, so rows() - 1 is always the
        // row just read.
        if (!passesPermanent(rows() - 1)) popBack();
    }
    // The loop ends on any code other than SQLITE_ROW. Only SQLITE_DONE means every row was read.
    if (rc != SQLITE_DONE) fail(QString::fromUtf8(sqlite3_errmsg(connection)));
    return true;
}

void CatalogTable::Impl::reserveRows(size_t count) {
    // Only the vector that matches each column's type is reserved.
    rowids.reserve(count);
    for (ColumnData& col : cols) {
        col.nulls.reserve(count);
        if (col.type == ColumnType::Integer) col.ints.reserve(count);
        if (col.type == ColumnType::Real) col.reals.reserve(count);
        if (col.type == ColumnType::Text) col.texts.reserve(count);
    }
}

bool CatalogTable::Impl::loadServer(const QSqlDatabase& database, const QString& select) {
    PGconn* connection = DriverServerConnection(database);
    // With no server connection, the read falls back to the generic reader.
    if (!connection) return false;
    const TServerRows result(connection, select);
    // The result must hold rowid plus one column per table column, or the reader gives up.
    if (!result.Ok() || result.Columns() != int(cols.size()) + 1) return false;
    // Only types whose text the driver turns into the value the column keeps: integers into a
    // number column of integers, floating numbers into a decimal one, texts into a text one.
    const auto integer = [](Oid t) { return t == kServerInt8Oid || t == kServerInt4Oid || t == kServerInt2Oid; };
    // The rowid column must come back as a server integer type.
    if (!integer(result.Type(0))) return false;
    for (size_t c = 0; c < cols.size(); ++c) {
        const Oid t = result.Type(int(c) + 1);
        const bool taken = cols[c].type == ColumnType::Integer ? integer(t)
                           : cols[c].type == ColumnType::Real
                               ? t == kServerFloat8Oid || t == kServerFloat4Oid
                               : t == kServerTextOid || t == kServerVarcharOid || t == kServerBpcharOid;
        if (!taken) return false;
    }
    // giveUp drops a partly read table, so the generic reader that follows starts from nothing.
    const auto giveUp = [this] {
        rowids.clear();
        for (ColumnData& col : cols) {
            col.nulls.clear();
            col.ints.clear();
            col.reals.clear();
            col.texts.clear();
        }
        return false;
    };
    const int count = result.Rows();
    reserveRows(size_t(count));
    std::vector<RepeatedTexts> repeated(cols.size());
    for (int r = 0; r < count; ++r) {
        int64_t rowid = 0;
        // A null or unreadable rowid abandons this reader.
        if (result.IsNull(r, 0) || !ParseServerNumber(result.Value(r, 0), result.Length(r, 0), rowid)) return giveUp();
        appendValue<int64_t>(rowids, rowid);
        for (size_t c = 0; c < cols.size(); ++c) {
            ColumnData& col = cols[c];
            const int i = int(c) + 1;
            const bool null = result.IsNull(r, i);
            appendValue<uint8_t>(col.nulls, null ? 1 : 0);
            const char* value = result.Value(r, i);
            const int size = result.Length(r, i);
            switch (col.type) {
                case ColumnType::Integer: {
                    int64_t number = 0;
                    if (!null && !ParseServerNumber(value, size, number)) return giveUp();
                    appendValue<int64_t>(col.ints, number);
                    break;
                }
                case ColumnType::Real: {
                    // The server writes NaN and infinities as words; they are read as the driver reads them.
                    double number = 0;
                    if (!null && !ParseServerNumber(value, size, number)) return giveUp();
                    appendValue<double>(col.reals, number);
                    break;
                }
                case ColumnType::Text:
                    if (null)
                        col.texts.emplace_back();
                    else
                        col.texts.push_back(repeated[c].Take(value, size));
                    break;
            }
        }
        // As in the other readers, a row the permanent filter rejects is dropped at once.
        if (!passesPermanent(rows() - 1)) popBack();
    }
    return true;
}

// Reads one stored row into memory at its place in table order; -1 when the permanent filter
// hides it or it no longer exists.
int CatalogTable::Impl::fetchRow(int64_t rowid) {
    // One row is read by rowid without interning. The stored rows are assumed to be in table
    // order. A binary search finds the first row after the new one, and the row moves there: keys
    // 1, 3, 5 with 4 appended give lo = 2, and so 1, 3, 4, 5.
    QSqlQuery q(db());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?").arg(selectList(), QuoteSqlName(name)));
    q.addBindValue(qlonglong(rowid));
    if (!q.exec()) fail(Format("Ошибка чтения таблицы [%s]\r\n(%s)", name, q.lastError().text()));
    if (!q.next()) return -1;
    readRow(q, nullptr);
    const int last = rows() - 1;
    invalidate();
    if (!passesPermanent(last)) {
        popBack();
        return -1;
    }
    int lo = 0, hi = last;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (rowLess(last, mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    moveRow(last, lo);
    return lo;
}

uint64_t CatalogTable::Impl::newRevision() {
    // The counter is process-wide and shared by every table. The relaxed atomic only needs unique
    // values, and the first one handed out is 1.
    static std::atomic<uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

CatalogTable::CatalogTable(QString name, QString objectName) : d(std::make_unique<Impl>()) {
    d->name = std::move(name);
    d->objectName = std::move(objectName);
}

CatalogTable::~CatalogTable() = default;

const QString& CatalogTable::Name() const {
    return d->name;
}

const QString& CatalogTable::ObjectName() const {
    return d->objectName;
}

void CatalogTable::SetWriteNotice(std::function<void()> notice) {
    d->written = std::move(notice);
}

void CatalogTable::SetDatabase(const QSqlDatabase& db) {
    if (d->open) Close();
    // Only the connection's name is stored. An open table is closed first, so its rows never mix
    // two databases.
    d->connection = db.connectionName();
}

void CatalogTable::Open(const QSqlDatabase& db) {
    // Reopening on the same connection keeps the rows already read; any other connection reloads.
    if (d->open && d->connection == db.connectionName()) return;
    SetDatabase(db);
    Open();
}

void CatalogTable::Open() {
    if (d->open) return;
    // When load fails, the half-built columns and rows are cleared before rethrowing. The table
    // stays closed.
    try {
        d->load();
    } catch (...) {
        d->cols.clear();
        d->colByLower.clear();
        d->colByName.clear();
        d->rowids.clear();
        d->invalidate();
        d->compiled.clear();
        throw;
    }
    d->open = true;
    // The current row starts at the first row, or at -1 when the table is empty.
    d->current = d->rows() > 0 ? 0 : -1;
    d->state = DataSetState::Browse;
    d->pending.clear();
}

void CatalogTable::Close() {
    // Name, connection, permanent filter text and order text survive, so a later Open applies them
    // again.
    d->open = false;
    d->cols.clear();
    d->colByLower.clear();
    d->colByName.clear();
    d->keyCols.clear();
    d->orderCols.clear();
    d->rowids.clear();
    d->invalidate();
    d->compiled.clear();
    d->columnLists.clear();
    d->permanent.reset();
    d->current = -1;
    d->state = DataSetState::Browse;
    d->pending.clear();
}

uint64_t CatalogTable::Revision() const {
    return d->revision;
}

std::shared_ptr<void> CatalogTable::preparedData(const void* tag) const {
    // Entries are found by the tag's address with a linear scan. These const methods change d's
    // contents through the pointer.
    for (const auto& [t, data] : d->prepared)
        if (t == tag) return data;
    return {};
}

void CatalogTable::setPreparedData(const void* tag, std::shared_ptr<void> data) const {
    for (auto& [t, kept] : d->prepared)
        if (t == tag) {
            kept = std::move(data);
            return;
        }
    d->prepared.emplace_back(tag, std::move(data));
}

bool CatalogTable::IsOpen() const {
    return d->open;
}

void CatalogTable::Refresh() {
    if (!d->open) return;
    // The current row is followed by its rowid. If that row is gone, the old index is kept,
    // clamped: old current 7 with five rows left gives 4. If loading fails, the table is closed.
    const int64_t currentRowid = d->current >= 0 ? d->rowids[size_t(d->current)] : -1;
    const int oldCurrent = d->current;
    d->open = false;
    try {
        d->load();
    } catch (...) {
        Close();
        throw;
    }
    d->open = true;
    int cur = currentRowid >= 0 ? d->indexOfRowid(currentRowid) : -1;
    if (cur < 0 && d->rows() > 0) cur = std::clamp(oldCurrent, 0, d->rows() - 1);
    d->current = cur;
}

void CatalogTable::SetPermanentFilter(const QString& expression) {
    d->permanentFilter = expression;
    // The filter acts while rows are read, so an open table is read again.
    if (d->open) Refresh();
}

const QString& CatalogTable::PermanentFilter() const {
    return d->permanentFilter;
}

void CatalogTable::SetOrder(const QString& columns, bool caseInsensitive) {
    // A closed table only stores the order; load resolves and applies it.
    if (!d->open) {
        d->orderText = columns;
        d->orderCaseInsensitive = caseInsensitive;
        return;
    }
    // Columns are resolved before any field changes, so if resolution raises, the previous order
    // stays. After sorting, the current row follows its rowid.
    std::vector<int> resolved = d->resolveColumns(columns);
    const int64_t currentRowid = d->current >= 0 ? d->rowids[size_t(d->current)] : -1;
    d->orderText = columns;
    d->orderCaseInsensitive = caseInsensitive;
    d->orderCols = std::move(resolved);
    d->sortRows();
    d->invalidate();
    if (currentRowid >= 0) d->current = d->indexOfRowid(currentRowid);
}

const QString& CatalogTable::Order() const {
    return d->orderText;
}

int CatalogTable::RowCount() const {
    // A closed table reports no rows.
    return d->open ? d->rows() : 0;
}

int CatalogTable::ColumnCount() const {
    return int(d->cols.size());
}

QString CatalogTable::ColumnName(int column) const {
    d->requireColumn(column);
    return d->cols[size_t(column)].name;
}

int CatalogTable::ColumnIndex(const QString& name) const {
    return d->columnIndex(name);
}

bool CatalogTable::HasColumn(const QString& name) const {
    return ColumnIndex(name) >= 0;
}

ColumnType CatalogTable::TypeOfColumn(int column) const {
    d->requireColumn(column);
    return d->cols[size_t(column)].type;
}

bool CatalogTable::IsAutoIncrement(int column) const {
    d->requireColumn(column);
    return d->cols[size_t(column)].autoInc;
}

bool CatalogTable::IsMaintained(int column) const {
    d->requireColumn(column);
    // A column counts as maintained when it is either autoincrement or a version column.
    return d->cols[size_t(column)].autoInc || d->isVersionColumn(column);
}

QVariant CatalogTable::Value(int row, int column) const {
    d->requireRow(row);
    d->requireColumn(column);
    return d->value(row, column);
}

QVariant CatalogTable::Value(int row, const QString& column) const {
    return Value(row, d->column(column));
}

// Reals are rounded, and non-finite ones give 0. Texts give 0 when blank and read as integers when
// they can; otherwise a finite real within ±9.2e18 is rounded, so "12.6" gives 13. Anything else
// fails.
int64_t CatalogTable::Impl::intOfOther(const ColumnData& c, int row) const {
    switch (c.type) {
        case ColumnType::Integer:
            return c.ints[size_t(row)];
        case ColumnType::Real:
            return std::isfinite(c.reals[size_t(row)]) ? std::llrint(c.reals[size_t(row)]) : 0;
        case ColumnType::Text: {
            const QString& t = c.texts[size_t(row)];
            double v = 0;
            if (t.trimmed().isEmpty()) return 0;
            bool ok = false;
            const qlonglong i = t.trimmed().toLongLong(&ok);
            if (ok) return i;
            if (parseNumber(t, v) && std::isfinite(v) && std::fabs(v) < 9.2e18) return std::llrint(v);
            fail(Format("Значение [%s] поля [%s] таблицы [%s] не является числом!", t, c.name, name));
        }
    }
    return 0;
}

int64_t CatalogTable::Int(int row, int column) const {
    d->requireRow(row);
    d->requireColumn(column);
    const ColumnData& c = d->cols[size_t(column)];
    // An integer column returns its stored value directly; other types go through intOfOther.
    if (c.type == ColumnType::Integer) [[likely]]
        return c.ints[size_t(row)];
    return d->intOfOther(c, row);
}

int64_t CatalogTable::Int(int row, const QString& column) const {
    return Int(row, d->column(column));
}

double CatalogTable::Real(int row, int column) const {
    d->requireRow(row);
    d->requireColumn(column);
    const ColumnData& c = d->cols[size_t(column)];
    // A blank text reads as 0, and text that does not parse fails. A null integer or real reads as
    // its stored 0.
    switch (c.type) {
        case ColumnType::Integer:
            return double(c.ints[size_t(row)]);
        case ColumnType::Real:
            return c.reals[size_t(row)];
        case ColumnType::Text: {
            const QString& t = c.texts[size_t(row)];
            double v = 0;
            if (t.trimmed().isEmpty()) return 0;
            if (parseNumber(t, v)) return v;
            d->fail(Format("Значение [%s] поля [%s] таблицы [%s] не является числом!", t, c.name, d->name));
        }
    }
    return 0;
}

double CatalogTable::Real(int row, const QString& column) const {
    return Real(row, d->column(column));
}

QString CatalogTable::Text(int row, int column) const {
    d->requireRow(row);
    d->requireColumn(column);
    const ColumnData& c = d->cols[size_t(column)];
    // Nulls are not told apart here: a null number reads "0" and a null text "". Reals use 15
    // significant digits with the configured decimal separator, so 0.1 gives "0,1" when it is a
    // comma.
    switch (c.type) {
        case ColumnType::Integer:
            return QString::number(c.ints[size_t(row)]);
        case ColumnType::Real: {
            QString t = QString::number(c.reals[size_t(row)], 'g', 15);
            t.replace(QLatin1Char('.'), Formats().DecimalSeparator);
            return t;
        }
        case ColumnType::Text:
            return c.texts[size_t(row)];
    }
    return {};
}

QString CatalogTable::Text(int row, const QString& column) const {
    return Text(row, d->column(column));
}

Money CatalogTable::MoneyValue(int row, int column) const {
    d->requireRow(row);
    d->requireColumn(column);
    const ColumnData& c = d->cols[size_t(column)];
    // An integer column converts exactly; other types pass through Real and are rounded to money.
    if (c.type == ColumnType::Integer) return Money::FromInt(c.ints[size_t(row)]);
    return RoundMoney(static_cast<long double>(Real(row, column)));
}

Money CatalogTable::MoneyValue(int row, const QString& column) const {
    return MoneyValue(row, d->column(column));
}

bool CatalogTable::IsNull(int row, int column) const {
    d->requireRow(row);
    d->requireColumn(column);
    return d->cols[size_t(column)].nulls[size_t(row)] != 0;
}

QDate CatalogTable::DateValue(int row, const QString& column) const {
    const int c = d->column(column);
    d->requireRow(row);
    if (IsNull(row, c)) return {};
    const ColumnData& col = d->cols[size_t(c)];
    // A number column counts days from 1899-12-30, so 0 is that day itself. For a text, the first
    // ten characters are parsed as an ISO date, which drops any time part. Unparsable text gives
    // an invalid QDate.
    if (col.type != ColumnType::Text) return QDate(1899, 12, 30).addDays(Int(row, c));
    return QDate::fromString(col.texts[size_t(row)].left(10), Qt::ISODate);
}

int CatalogTable::Current() const {
    // A closed table reports -1, whatever current holds.
    return d->open ? d->current : -1;
}

void CatalogTable::SetCurrent(int row) const {
    // -1 is accepted as "no row"; any other value must be an existing row.
    if (row != -1) d->requireRow(row);
    d->current = row;
}

}  // namespace qx
