// catalog_table_edit.cpp — table objects: edits written through to the database and to the rows in
// memory, and the grid-style edit buffer.
#include "catalog/catalog_table.h"

#include <QSqlError>

#include "catalog/catalog_admin.h"
#include "catalog/catalog_table_impl.h"
#include "catalog/server_announcements.h"

namespace qx {

// Runs the prepared statement and returns on success. On failure, checkConnectionLost gets the
// driver text first, so a dropped server connection raises its own message. Any other failure
// raises a write error that names the table, so a caller never goes on after a failed write.
void CatalogTable::Impl::execWrite(QSqlQuery& q) const {
    if (q.exec()) return;
    const QString error = q.lastError().text();
    checkConnectionLost(error);
    fail(Format("Ошибка записи в таблицу [%s]\r\n(%s)", name, error));
}

// Only a PostgreSQL catalog is reopened. An empty text from ReopenServerConnection means the
// connection is usable. Any other text becomes the no-connection error, raised before the write is
// tried. AppendRow, UpdateRow, DeleteRow and DeleteAll each call this before building their
// statement.
void CatalogTable::Impl::reconnect() const {
    if (DialectOf(db()) != SqlDialect::PostgreSQL) return;
    const QString error = ReopenServerConnection(db());
    if (!error.isEmpty()) failConnectionLost(error);
}

// Raises only when the catalog is on a server and DropLostServerConnection reports the connection
// as lost. In every other case it returns, and the caller raises its usual write error.
void CatalogTable::Impl::checkConnectionLost(const QString& driverText) const {
    if (DialectOf(db()) == SqlDialect::PostgreSQL && DropLostServerConnection(db())) failConnectionLost(driverText);
}

void CatalogTable::Impl::failConnectionLost(const QString& driverText) const {
    // One statement per write: a write the server never finished left nothing behind.
    const TServerDatabase server = ServerDatabaseOf(db());
    // The message names the server, the database and the table, with the driver text collapsed to
    // one line.
    fail(Format("Нет связи с сервером справочника %s (база данных %s)!\r\nЗапись таблицы [%s] не сохранена.\r\n(%s)",
                server.ServerText(), server.DatabaseName, name, driverText.simplified()));
}

void CatalogTable::Impl::announceChange() const {
    // The edit is written whether or not the others hear of it: they reread at the next one.
    try {
        // An error from Announce is swallowed. The write has already reached the database, and
        // throwing now would make the caller treat a stored row as unsaved.
        Announce(db(), QLatin1String(kCatalogChannel), name);
    } catch (const TqxfError&) {
    }
}

// Turns column names into indexes through column(), which throws on an unknown name, and values
// into bindable ones through toDbValue, which throws on a value the column cannot hold. The result
// is in column-index order. Two spellings of one column leave one value: the one later in the
// map's key order.
std::vector<std::pair<int, QVariant>> CatalogTable::Impl::resolveValues(const QVariantMap& values) const {
    std::map<int, QVariant> byColumn;
    for (auto it = values.constBegin(); it != values.constEnd(); ++it) {
        const int c = column(it.key());
        if (isVersionColumn(c)) continue;  // the table keeps them itself
        byColumn[c] = toDbValue(c, it.value());
    }
    return {byColumn.begin(), byColumn.end()};
}

namespace {

// Compares without regard to case, so any spelling of a version column's name counts.
bool isOneOf(const QString& name, std::initializer_list<const char*> names) {
    for (const char* n : names)
        if (name.compare(QLatin1String(n), Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

int CatalogTable::Impl::versionColumn() const {
    // -1 both for a table that is not versioned and for one whose rows in memory lack the version
    // column.
    return versioned ? columnIndex(QLatin1String(kRowVersionColumn)) : -1;
}

bool CatalogTable::Impl::isVersionColumn(int c) const {
    // Only a versioned table hides these three columns from callers' values; otherwise they are
    // written like any other column.
    return versioned && isOneOf(cols[size_t(c)].name, {kRowVersionColumn, kChangedByColumn, kChangedAtColumn});
}

int64_t CatalogTable::Impl::shownVersion(int r) const {
    const int c = versionColumn();
    if (c < 0) return 0;  // read before the table had versions: every row was at version 0
    const ColumnData& col = cols[size_t(c)];
    // The version column may have been read as real, so both storages are read as integers; a null
    // cell holds 0.
    return col.type == ColumnType::Integer ? col.ints[size_t(r)] : static_cast<int64_t>(col.reals[size_t(r)]);
}

void CatalogTable::Impl::appendEmptyColumn(const QString& columnName, ColumnType type) {
    ColumnData c;
    c.name = columnName;
    c.type = type;
    // Every new vector is as long as rowids, and every row is marked null, so the columns stay
    // aligned with the rows already read.
    const size_t n = rowids.size();
    c.nulls.assign(n, 1);
    if (type == ColumnType::Integer) c.ints.assign(n, 0);
    if (type == ColumnType::Real) c.reals.assign(n, 0);
    if (type == ColumnType::Text) c.texts.assign(n, QString());
    // The index registered in both name maps is the position push_back is about to fill.
    colByLower.insert(columnName.toLower(), int(cols.size()));
    colByName.insert(columnName, int(cols.size()));
    cols.push_back(std::move(c));
    // Indexes, compiled filters and column lists are dropped, to be built again on their next use
    // against the new set of columns.
    invalidate();
    compiled.clear();
    columnLists.clear();
}

void CatalogTable::Impl::ensureVersionColumns() {
    const std::pair<const char*, ColumnType> wanted[] = {{kRowVersionColumn, ColumnType::Integer},
                                                         {kChangedByColumn, ColumnType::Text},
                                                         {kChangedAtColumn, ColumnType::Text}};
    // Any one missing column is enough to ask the stored table for all of them.
    bool missing = false;
    for (const auto& [columnName, type] : wanted)
        missing = missing || columnIndex(QLatin1String(columnName)) < 0;
    if (!missing) return;
    // The stored table is changed first. The rows in memory then get only the columns they still
    // lack, empty, which shownVersion reads as version 0.
    AddRowVersionColumns(db(), name);
    // Rows read before the table had versions were all at version 0.
    for (const auto& [columnName, type] : wanted)
        if (columnIndex(QLatin1String(columnName)) < 0) appendEmptyColumn(QLatin1String(columnName), type);
}

int CatalogTable::AppendRow(const QVariantMap& values) {
    d->requireOpen();
    d->reconnect();
    const auto resolved = d->resolveValues(values);
    QSqlQuery q(d->db());
    // A server gives no row number of its own: the statement returns it.
    const bool server = DialectOf(d->db()) == SqlDialect::PostgreSQL;
    // For SQLite the new row number comes from lastInsertId instead.
    const QString returning = server ? QStringLiteral(" RETURNING rowid") : QString();
    if (resolved.empty()) {
        // With no values given, the row takes the table's defaults.
        q.prepare(QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteSqlName(d->name)) + returning);
    } else {
        QStringList names, marks;
        for (const auto& [c, v] : resolved) {
            names << QuoteSqlName(d->cols[size_t(c)].name);
            marks << QStringLiteral("?");
        }
        q.prepare(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(QuoteSqlName(d->name), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))) +
                  returning);
        for (const auto& [c, v] : resolved)
            q.addBindValue(v);
    }
    d->execWrite(q);
    d->noteWritten();
    d->announceChange();
    // On a server the RETURNING row is read; -1 if none came back.
    const int64_t rowid = server ? (q.next() ? q.value(0).toLongLong() : -1) : q.lastInsertId().toLongLong();
    // The current row's rowid is kept because fetchRow inserts the new row at its sorted place,
    // which can shift the current row's index.
    const int64_t currentRowid = d->current >= 0 ? d->rowids[size_t(d->current)] : -1;
    // The new row becomes current. If the permanent filter hides it, the old current row is found
    // again by rowid, and -1 is returned.
    const int row = d->fetchRow(rowid);
    if (row >= 0)
        d->current = row;
    else if (currentRowid >= 0)
        d->current = d->indexOfRowid(currentRowid);
    return row;
}

void CatalogTable::UpdateRow(int row, const QVariantMap& values) {
    d->requireRow(row);
    // Cleared first, so only a conflict found by this call is reported to Post.
    d->conflicted = false;
    const auto resolved = d->resolveValues(values);
    // An empty change never reaches the database, so the version is not bumped.
    if (resolved.empty()) return;
    const int64_t rowid = d->rowids[size_t(row)];
    // Read before ensureVersionColumns, which may add the columns. The 0 from a row without
    // versions matches the COALESCE below.
    const int64_t shown = d->versioned ? d->shownVersion(row) : 0;
    d->reconnect();
    if (d->versioned) {
        try {
            d->ensureVersionColumns();
        } catch (const TqxfError& e) {
            // A lost connection while adding the columns is reported as such; any other error
            // passes on unchanged.
            d->checkConnectionLost(e.message());
            throw;
        }
    }
    QStringList sets;
    for (const auto& [c, v] : resolved)
        sets << QuoteSqlName(d->cols[size_t(c)].name) + QStringLiteral(" = ?");
    QString where = QStringLiteral("rowid = ?");
    if (d->versioned) {
        for (const char* column : {kRowVersionColumn, kChangedByColumn, kChangedAtColumn})
            sets << QuoteSqlName(QLatin1String(column)) + QStringLiteral(" = ?");
        where += QStringLiteral(" AND COALESCE(%1, 0) = ?").arg(QuoteSqlName(QLatin1String(kRowVersionColumn)));
    }
    QSqlQuery q(d->db());
    q.prepare(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(QuoteSqlName(d->name), sets.join(QStringLiteral(", ")), where));
    // Binding order must follow the placeholders: the SET values, the new version and who and
    // when, then rowid, then the version shown.
    for (const auto& [c, v] : resolved)
        q.addBindValue(v);
    if (d->versioned) {
        q.addBindValue(qlonglong(shown + 1));
        q.addBindValue(ChangedByNow());
        q.addBindValue(ChangedAtNow());
    }
    q.addBindValue(qlonglong(rowid));
    if (d->versioned) q.addBindValue(qlonglong(shown));
    d->execWrite(q);
    d->noteWritten();
    // Zero rows affected means the row is gone or its version differs.
    const bool written = q.numRowsAffected() != 0;
    if (written) d->announceChange();
    const int64_t currentRowid = d->current >= 0 ? d->rowids[size_t(d->current)] : -1;
    // The row is reread whether or not the write happened, so memory shows what is stored now, at
    // its new place in table order.
    d->eraseRow(row);
    d->invalidate();
    const int placed = d->fetchRow(rowid);
    if (currentRowid == rowid) {
        // The edited row stays current at its new index. If it is not back, the cursor stays at
        // the same position, clamped to the last row (-1 when none remain).
        d->current = placed >= 0 ? placed : std::min(row, d->rows() - 1);
    } else if (currentRowid >= 0) {
        d->current = d->indexOfRowid(currentRowid);
    }
    if (written) return;
    // With no row read back, or without versions to compare, this is reported as a deletion by
    // another user.
    if (placed < 0 || !d->versioned) d->fail(Format("Запись таблицы [%s] удалена другим пользователем!", d->name));
    // Set before throwing, so Post cancels the edit. The message names who changed the row and
    // when, as read back.
    d->conflicted = true;
    d->fail(RowChangedElsewhereText(d->name, Text(placed, QLatin1String(kChangedByColumn)),
                                    Text(placed, QLatin1String(kChangedAtColumn))));
}

void CatalogTable::DeleteRow(int row) {
    d->requireRow(row);
    d->reconnect();
    QSqlQuery q(d->db());
    q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QuoteSqlName(d->name)));
    q.addBindValue(qlonglong(d->rowids[size_t(row)]));
    d->execWrite(q);
    d->noteWritten();
    d->announceChange();
    d->eraseRow(row);
    d->invalidate();
    // For example, with current 5, deleting row 2 makes current 4. Deleting the current row moves
    // it to the row that took its place, or to the new last row.
    if (d->current > row)
        --d->current;
    else if (d->current == row)
        d->current = std::min(row, d->rows() - 1);
}

void CatalogTable::DeleteAll() {
    d->requireOpen();
    d->reconnect();
    QSqlDatabase database = d->db();
    // Without a permanent filter, one statement empties the whole stored table.
    if (!d->permanent) {
        QSqlQuery q(database);
        q.prepare(QStringLiteral("DELETE FROM %1").arg(QuoteSqlName(d->name)));
        d->execWrite(q);
    } else {
        // With a permanent filter, only the rows in memory (those passing it) are deleted, one
        // statement per rowid, inside one transaction.
        if (!database.transaction())
            d->fail(Format("Ошибка записи в таблицу [%s]\r\n(%s)", d->name, database.lastError().text()));
        try {
            QSqlQuery q(database);
            q.prepare(QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(QuoteSqlName(d->name)));
            for (int64_t rowid : d->rowids) {
                q.addBindValue(qlonglong(rowid));
                // The same prepared statement is executed again for each rowid with the new bound
                // value.
                d->execWrite(q);
            }
        } catch (...) {
            // Any failure leaves the stored table as it was before the call.
            database.rollback();
            throw;
        }
        if (!database.commit()) {
            const QString err = database.lastError().text();
            database.rollback();
            d->fail(Format("Ошибка записи в таблицу [%s]\r\n(%s)", d->name, err));
        }
    }
    d->noteWritten();
    d->announceChange();
    d->clearRows();
    d->invalidate();
    // No rows remain in memory, so no row is current.
    d->current = -1;
}

void CatalogTable::EmptyTable() {
    // A table that is already open is emptied in place and stays open.
    if (d->open) {
        DeleteAll();
        return;
    }
    Open();
    try {
        DeleteAll();
    } catch (...) {
        // A table opened only for this call is closed again, even when the delete fails.
        Close();
        throw;
    }
    Close();
}

DataSetState CatalogTable::State() const {
    // A closed table reports Browse whatever its last edit state was.
    return d->open ? d->state : DataSetState::Browse;
}

void CatalogTable::Edit() {
    d->requireOpen();
    // A table already in Edit or Insert keeps its pending values.
    if (d->state != DataSetState::Browse) return;
    if (d->rows() == 0) {
        // With no row to edit, editing starts a new row instead.
        Insert();
        return;
    }
    d->requireRow(d->current);
    d->pending.clear();
    d->state = DataSetState::Edit;
}

void CatalogTable::Insert() {
    d->requireOpen();
    // A pending edit or insert is posted first; if that throws, no new insert starts.
    if (d->state != DataSetState::Browse) Post();
    d->pending.clear();
    d->state = DataSetState::Insert;
}

void CatalogTable::SetFieldValue(const QString& column, const QVariant& value) {
    d->requireOpen();
    if (d->state == DataSetState::Browse)
        d->fail(Format("Таблица [%s] не находится в режиме редактирования!", d->name));
    const int c = d->column(column);
    if (d->cols[size_t(c)].autoInc)
        d->fail(Format("Поле [%s] таблицы [%s] не может быть изменено!", d->cols[size_t(c)].name, d->name));
    // The converted value is discarded; pending keeps the caller's value, which Post converts
    // again.
    d->toDbValue(c, value);  // a value the column cannot hold is refused now, not at Post
    d->pending[c] = value;
}

QVariant CatalogTable::FieldValue(const QString& column) const {
    d->requireOpen();
    const int c = d->column(column);
    auto it = d->pending.find(c);
    // A pending value is seen before anything stored.
    if (d->state != DataSetState::Browse && it != d->pending.end()) return it->second;
    // A new row reads null for any field not yet set.
    if (d->state == DataSetState::Insert) return QVariant();
    d->requireRow(d->current);
    // A null cell reads as an invalid QVariant, not as the 0 or empty text stored for it.
    if (d->cols[size_t(c)].nulls[size_t(d->current)]) return QVariant();
    return d->value(d->current, c);
}

int CatalogTable::Post() {
    d->requireOpen();
    // Nothing to write: returns the current row as is.
    if (d->state == DataSetState::Browse) return d->current;
    QVariantMap values;
    for (const auto& [c, v] : d->pending)
        values.insert(d->cols[size_t(c)].name, v);
    int row = d->current;
    if (d->state == DataSetState::Edit) {
        try {
            UpdateRow(d->current, values);
        } catch (const TqxfError&) {
            // Other errors keep the Edit state and the pending values, so Post can be tried again.
            if (d->conflicted) Cancel();  // the user sees the row as it is stored now
            throw;
        }
        row = d->current;
    } else {
        // -1 when the permanent filter hides the new row.
        row = AppendRow(values);
    }
    d->pending.clear();
    d->state = DataSetState::Browse;
    return row;
}

void CatalogTable::SetVersioned(bool versioned) {
    // Takes effect at the next UpdateRow, which then adds any missing version columns.
    d->versioned = versioned;
}

bool CatalogTable::IsVersioned() const {
    return d->versioned;
}

void CatalogTable::Cancel() {
    // Nothing is written, and the rows in memory are untouched.
    d->pending.clear();
    d->state = DataSetState::Browse;
}

}  // namespace qx
