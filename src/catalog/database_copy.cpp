// database_copy.cpp — copying the tables of a catalog or a report list between two databases and
// checking the copy.
#include "catalog/database_copy.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <functional>

#include "catalog/server_announcements.h"
#include "catalog/sql_connection.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

// The three kinds a column's declared type is reduced to; they decide both whether a blank text
// becomes an empty value and how the checksum spells a value.
enum class Kind { Integer, Real, Text };

// The upper-cased declared type is tested by substring, in order: anything containing INT is
// Integer (e.g. "INTEGER", "BIGINT"), then CHAR, CLOB, TEXT, BLOB or no declared type at all is
// Text, and everything else (e.g. "REAL", "NUMERIC", "DOUBLE") falls through to Real.
Kind kindOf(const QString& declared) {
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) return Kind::Integer;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("BLOB")) || t.isEmpty())
        return Kind::Text;
    return Kind::Real;
}

struct Column {
    QString Name;
    Kind ColumnKind;
};

struct SchemaTable {
    QString Name;
    std::vector<Column> Columns;
};

// The tables of the schema in creation order with their columns and the kinds the schema gives
// them, read once from a database of the script in memory.
std::vector<SchemaTable> readSchema(DatabaseKind kind) {
    // The schema script is run into a fresh in-memory database so that its tables and columns are
    // read back by the same TableNames/TableColumns calls used on real databases, not by parsing
    // the script.
    SqlConnection memory(QStringLiteral("qx_copy_schema"), QStringLiteral(":memory:"));
    memory.RequireOpen();
    ExecSqlScript(memory.Database(), SchemaText(kind));
    std::vector<SchemaTable> tables;
    for (const QString& name : TableNames(memory.Database())) {
        SchemaTable table{name, {}};
        for (const TColumnInfo& info : TableColumns(memory.Database(), name))
            table.Columns.push_back({info.Name, kindOf(info.Declared)});
        tables.push_back(std::move(table));
    }
    return tables;
}

const std::vector<SchemaTable>& schemaOf(DatabaseKind kind) {
    // Function-local statics: both schemas are read together on the first call of either kind, and
    // the language makes that first initialization happen once even with concurrent callers.
    static const std::vector<SchemaTable> catalog = readSchema(DatabaseKind::Catalog);
    static const std::vector<SchemaTable> reports = readSchema(DatabaseKind::Reports);
    // Any kind other than Reports gets the catalog schema.
    return kind == DatabaseKind::Reports ? reports : catalog;
}

// The schema's columns of a table (none for a table the schema does not have).
std::vector<Column> schemaColumns(DatabaseKind kind, const QString& table) {
    // Linear search with an exact, case-sensitive name match; the matching column list is returned
    // by value.
    for (const SchemaTable& t : schemaOf(kind))
        if (t.Name == table) return t.Columns;
    return {};
}

// A value as the copy writes it: a blank text of a number column is an empty value.
QVariant written(const QVariant& value, Kind kind) {
    // A null stays null. Only in Integer and Real columns does a string that is empty or only
    // whitespace (e.g. "  ") become a null QVariant; Text columns keep blank strings, and every
    // other value passes unchanged.
    if (value.isNull()) return QVariant();
    if (kind != Kind::Text && value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
        return QVariant();
    return value;
}

// The canonical text of a value of a column of the kind, for the checksum.
QByteArray canonical(const QVariant& value, Kind kind) {
    // Each value is prefixed by a letter for its form, so a null ("\x01N"), the text "N" ("TN")
    // and a number can never produce the same bytes.
    const QVariant v = written(value, kind);
    if (v.isNull()) return QByteArrayLiteral("\x01N");
    switch (kind) {
        case Kind::Integer: {
            bool whole = false;
            const qlonglong i = v.toLongLong(&whole);
            // An integer column keeps a whole value as an integer only if converting it back loses
            // nothing: a double 3.0 gives "I3", while 3.5 fails the comparison and gives "R3.5". A
            // string "42" converts directly and gives "I42".
            if (whole && (v.typeId() != QMetaType::Double || double(i) == v.toDouble()))
                return "I" + QByteArray::number(i);
            return "R" + QByteArray::number(v.toDouble(), 'g', 17);
        }
        case Kind::Real:
            // 17 significant digits are enough to distinguish any two doubles, so values that
            // differ in their last bit still hash differently.
            return "R" + QByteArray::number(v.toDouble(), 'g', 17);
        case Kind::Text:
            return "T" + v.toString().toUtf8();
    }
    // Reached only for a value outside the three enumerators.
    return {};
}

void run(QSqlQuery& q, const QString& table) {
    // Used for prepared statements; the table name and the driver's message go into the error.
    if (!q.exec()) throw TqxfError(Format("Ошибка записи в таблицу [%s]\r\n(%s)", table, q.lastError().text()));
}

}  // namespace

QStringList SchemaTables(DatabaseKind kind) {
    QStringList names;
    for (const SchemaTable& t : schemaOf(kind))
        names << t.Name;
    return names;
}

// Each row adds "#" and its rowid, then every schema column as its canonical text prefixed by its
// length and a colon. With the prefix, the values "Ta","b" and "T","ab" feed different bytes.
// Columns the database has beyond the schema are never read.
QString TableChecksum(const QSqlDatabase& db, const QString& table, qint64* rows) {
    // The kinds come from the schema: both sides are read alike whatever their types are called.
    std::vector<Column> columns = schemaColumns(DatabaseKind::Catalog, table);
    // A table name found in both schemas takes the catalog's columns.
    if (columns.empty()) columns = schemaColumns(DatabaseKind::Reports, table);
    if (columns.empty()) throw TqxfError(Format("Таблица [%s] не найдена в схеме", table));
    // rowid is selected first, so schema column c is read at index c + 1.
    QStringList names{QStringLiteral("rowid")};
    for (const Column& c : columns)
        names << QuoteSqlName(c.Name);
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                    .arg(names.join(QStringLiteral(", ")), QuoteSqlName(table))))
        throw TqxfError(Format("Ошибка чтения таблицы [%s]\r\n(%s)", table, q.lastError().text()));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 count = 0;
    while (q.next()) {
        ++count;
        hash.addData("#" + QByteArray::number(q.value(0).toLongLong()));
        for (size_t c = 0; c < columns.size(); ++c) {
            const QByteArray text = canonical(q.value(int(c) + 1), columns[c].ColumnKind);
            hash.addData(QByteArray::number(text.size()) + ':' + text);
        }
    }
    // A query that stops early because of an error also ends the loop; this check tells that apart
    // from a real end of rows.
    if (q.lastError().isValid())
        throw TqxfError(Format("Ошибка чтения таблицы [%s]\r\n(%s)", table, q.lastError().text()));
    if (rows) *rows = count;
    // SHA-256 as 64 lowercase hex characters.
    return QString::fromLatin1(hash.result().toHex());
}

namespace {

QSqlQuery exec(const QSqlDatabase& db, const QString& sql) {
    // Returned so callers can read a result, as RestoreServerTables does with current_schema().
    QSqlQuery q(db);
    if (!q.exec(sql))
        throw TqxfError(Format("Ошибка выполнения SQL-запроса:\r\n(%s)\r\nSQL:\r\n(%s)", q.lastError().text(), sql));
    return q;
}

// Runs `work` in one transaction of the database: all of it or nothing.
void inTransaction(const QSqlDatabase& target, const std::function<void()>& work) {
    // QSqlDatabase is a handle to the same connection; a copy is taken because transaction(),
    // commit() and rollback() are not const.
    QSqlDatabase db = target;
    if (!db.transaction()) throw TqxfError(Format("Ошибка начала транзакции\r\n(%s)", db.lastError().text()));
    try {
        // Any exception, including a failed commit, rolls back and is rethrown unchanged; the
        // result of rollback itself is not checked.
        work();
        if (!db.commit()) throw TqxfError(Format("Ошибка завершения транзакции\r\n(%s)", db.lastError().text()));
    } catch (...) {
        db.rollback();
        throw;
    }
}

// The copy inside a transaction the caller holds.
void copyTables(DatabaseKind kind, const QSqlDatabase& source, const QSqlDatabase& db, bool replace) {
    // Runs three passes in order: create the tables when none exist, then empty or refuse
    // non-empty tables, then copy rows. Every check of the target therefore finishes before any
    // row is inserted.
    const SqlDialect dialect = DialectOf(db);
    const QStringList tables = SchemaTables(kind);
    const QStringList present = TableNames(db);
    {
        bool missing = false;
        for (const QString& table : tables)
            missing = missing || !present.contains(table, Qt::CaseInsensitive);
        // A target holding some but not all of the schema's tables (compared case-insensitively)
        // is refused, naming the first one present; only a target with none of them gets the
        // dialect's schema script.
        if (missing) {
            for (const QString& table : tables)
                if (present.contains(table, Qt::CaseInsensitive))
                    throw TqxfError(
                        Format("В базе данных назначения есть таблица [%s], но нет других таблиц "
                               "схемы: перенос в нее невозможен!",
                               table));
            // The script is run one statement at a time so a failure reports the exact statement.
            for (const QString& statement : SplitSqlScript(SchemaText(kind, dialect))) {
                QSqlQuery q(db);
                if (!q.exec(statement))
                    throw TqxfError(Format("Ошибка выполнения SQL-запроса:\r\n(%s)\r\nSQL:\r\n(%s)",
                                           q.lastError().text(), statement));
            }
        }
        // Without replace, the first non-empty table in schema order stops the copy. With replace,
        // tables are deleted one by one, and an error later still undoes those deletes because the
        // caller holds the transaction.
        for (const QString& table : tables) {
            QSqlQuery count(db);
            if (!count.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteSqlName(table))) || !count.next())
                throw TqxfError(Format("Ошибка чтения таблицы [%s]\r\n(%s)", table, count.lastError().text()));
            const qint64 rows = count.value(0).toLongLong();
            if (rows == 0) continue;
            if (!replace)
                throw TqxfError(
                    Format("Таблица [%s] базы данных назначения не пуста (строк: %d)!\r\nПеренос возможен "
                           "только в пустую базу данных или с заменой ее данных.",
                           table, static_cast<long long>(rows)));
            QSqlQuery wipe(db);
            wipe.prepare(QStringLiteral("DELETE FROM %1").arg(QuoteSqlName(table)));
            run(wipe, table);
        }
        // rowid is written explicitly so the copy keeps the source's row numbers, and values go
        // through written() exactly as TableChecksum reads them, so a faithful copy gives equal
        // checksums.
        for (const QString& table : tables) {
            const std::vector<Column> columns = schemaColumns(kind, table);
            QStringList names{QStringLiteral("rowid")}, marks{QStringLiteral("?")};
            for (const Column& c : columns) {
                names << QuoteSqlName(c.Name);
                marks << QStringLiteral("?");
            }
            QSqlQuery read(source);
            read.setForwardOnly(true);
            if (!read.exec(QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                               .arg(names.join(QStringLiteral(", ")), QuoteSqlName(table))))
                throw TqxfError(Format("Ошибка чтения таблицы [%s]\r\n(%s)", table, read.lastError().text()));
            QSqlQuery insert(db);
            if (!insert.prepare(
                    QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                        .arg(QuoteSqlName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")))))
                throw TqxfError(Format("Ошибка записи в таблицу [%s]\r\n(%s)", table, insert.lastError().text()));
            while (read.next()) {
                insert.bindValue(0, read.value(0).toLongLong());
                for (size_t c = 0; c < columns.size(); ++c)
                    insert.bindValue(int(c) + 1, written(read.value(int(c) + 1), columns[c].ColumnKind));
                run(insert, table);
            }
            if (read.lastError().isValid())
                throw TqxfError(Format("Ошибка чтения таблицы [%s]\r\n(%s)", table, read.lastError().text()));
            // With is_called false, the next generated rowid is exactly MAX(rowid) + 1: rows 1..7
            // make it 8, and an empty table makes it 1 through the COALESCE.
            if (dialect == SqlDialect::PostgreSQL) {
                // Rows added later get numbers after the copied ones.
                QSqlQuery next(db);
                next.prepare(QStringLiteral("SELECT setval(pg_get_serial_sequence(?, 'rowid'), "
                                            "COALESCE(MAX(rowid), 0) + 1, false) FROM %1")
                                 .arg(QuoteSqlName(table)));
                // pg_get_serial_sequence parses its first argument as a possibly quoted
                // identifier, hence the quoted name bound as a text value.
                next.addBindValue(QuoteSqlName(table));
                run(next, table);
            }
        }
    }
}

}  // namespace

void CopyDatabase(DatabaseKind kind, const QSqlDatabase& source, const QSqlDatabase& target, bool replace) {
    // Only the target is in a transaction; the source is read by plain queries.
    inTransaction(target, [&] { copyTables(kind, source, target, replace); });
}

QStringList ServerBackupSchemas(const QSqlDatabase& target, const QString& prefix) {
    QSqlQuery q(target);
    // starts_with is a PostgreSQL function, so this works only against a server.
    q.prepare(QStringLiteral("SELECT nspname FROM pg_namespace WHERE starts_with(nspname, ?)"));
    q.addBindValue(prefix);
    if (!q.exec()) throw TqxfError(q.lastError().text().trimmed());
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    // Newest first: by time, then by the number a second backup of one minute gets.
    const auto key = [&](const QString& name) {
        // After the prefix the name is split on '_': prefix + "P1_P2_3" gives the key ("P1P2", 3),
        // and prefix + "P1_P2" gives ("P1P2", 1). A non-numeric third part counts as 0.
        const QStringList parts = name.mid(prefix.size()).split(QLatin1Char('_'));
        return std::make_pair(parts.mid(0, 2).join(QString()), parts.value(2, QStringLiteral("1")).toInt());
    };
    // Descending order: first by the joined text compared as a string, then by the number.
    std::sort(names.begin(), names.end(), [&](const QString& a, const QString& b) { return key(a) > key(b); });
    return names;
}

void ReplaceServerTables(DatabaseKind kind, const QSqlDatabase& source, const QSqlDatabase& target,
                         const QString& keepSchema) {
    inTransaction(target, [&] {
        // The table list is taken before the move; here presence is compared case-sensitively,
        // unlike in copyTables.
        const QStringList present = TableNames(target);
        // CREATE SCHEMA fails when keepSchema already exists, which rolls back the whole
        // replacement.
        exec(target, QStringLiteral("CREATE SCHEMA %1").arg(QuoteSqlName(keepSchema)));
        for (const QString& table : SchemaTables(kind))
            if (present.contains(table))
                exec(target,
                     QStringLiteral("ALTER TABLE %1 SET SCHEMA %2").arg(QuoteSqlName(table), QuoteSqlName(keepSchema)));
        // Called without replace, so any schema table that still holds rows in the target stops
        // the replacement.
        copyTables(kind, source, target, false);
        // The running programs hear of the new catalog when it is there, not before.
        if (kind == DatabaseKind::Catalog) Announce(target, QLatin1String(kCatalogChannel), QStringLiteral("install"));
    });
}

void RestoreServerTables(DatabaseKind kind, const QSqlDatabase& target, const QString& fromSchema,
                         const QString& keepSchema) {
    inTransaction(target, [&] {
        QSqlQuery current = exec(target, QStringLiteral("SELECT current_schema()"));
        // No row or a null schema gives an empty string, which the next line refuses.
        const QString here = current.next() ? current.value(0).toString() : QString();
        if (here.isEmpty()) throw TqxfError(QStringLiteral("Схема базы данных не выбрана!"));
        const QStringList present = TableNames(target);
        exec(target, QStringLiteral("CREATE SCHEMA %1").arg(QuoteSqlName(keepSchema)));
        for (const QString& table : SchemaTables(kind)) {
            if (present.contains(table))
                exec(target,
                     QStringLiteral("ALTER TABLE %1 SET SCHEMA %2").arg(QuoteSqlName(table), QuoteSqlName(keepSchema)));
            // Each of the kind's tables must exist in fromSchema; a missing one makes the ALTER
            // fail and undoes every move.
            exec(target, QStringLiteral("ALTER TABLE %1.%2 SET SCHEMA %3")
                             .arg(QuoteSqlName(fromSchema), QuoteSqlName(table), QuoteSqlName(here)));
        }
        // Without CASCADE, the drop fails and rolls everything back if fromSchema still holds
        // anything, e.g. a table outside the kind's schema.
        exec(target, QStringLiteral("DROP SCHEMA %1").arg(QuoteSqlName(fromSchema)));
        if (kind == DatabaseKind::Catalog) Announce(target, QLatin1String(kCatalogChannel), QStringLiteral("restore"));
    });
}

std::vector<TTableCopyCheck> CheckCopiedDatabase(DatabaseKind kind, const QSqlDatabase& source,
                                                 const QSqlDatabase& target) {
    std::vector<TTableCopyCheck> checks;
    // Each side is read outside any transaction; a read error in any table throws and ends the
    // whole check, and TTableCopyCheck::Same compares the results.
    for (const QString& table : SchemaTables(kind)) {
        TTableCopyCheck check;
        check.Table = table;
        check.SourceChecksum = TableChecksum(source, table, &check.SourceRows);
        check.TargetChecksum = TableChecksum(target, table, &check.TargetRows);
        checks.push_back(check);
    }
    return checks;
}

}  // namespace qx
