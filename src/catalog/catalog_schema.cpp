// catalog_schema.cpp — the catalog's tables and columns compared with the schema built into the
// program, and the number columns scanned for text.
#include "catalog/catalog_schema.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <vector>

#include "catalog/catalog_admin.h"
#include "catalog/sql_connection.h"
#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

// Only two kinds are used: blob and untyped columns are grouped with text, because only number
// columns are checked further.
enum class ColumnKind { Text, Number };

// A column as the schema script declares it; Kind is derived from Declared by kindOf.
struct ExpectedColumn {
    QString Name;
    QString Declared;
    ColumnKind Kind;
};

// A table of the schema script with its columns in declaration order.
struct ExpectedTable {
    QString Name;
    std::vector<ExpectedColumn> Columns;
};

// Some examples: "INTEGER" and "BIGINT" are Number; "VARCHAR(20)" and "" are Text; "REAL" and
// "DOUBLE PRECISION" fall through to Number. INT is tested first, so any type containing it counts
// as a number.
ColumnKind kindOf(const QString& declared) {
    // SQLite's rules of column affinity: what holds INT is an integer, CHAR, CLOB or TEXT text, BLOB
    // or nothing a blob (never a number column here), the rest numeric.
    const QString t = declared.toUpper();
    if (t.contains(QLatin1String("INT"))) return ColumnKind::Number;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("CLOB")) || t.contains(QLatin1String("TEXT")) ||
        t.contains(QLatin1String("BLOB")) || t.isEmpty())
        return ColumnKind::Text;
    return ColumnKind::Number;
}

// The tables the schema script makes, with their columns in order, read once from a database of
// the script in memory.
const std::vector<ExpectedTable>& expectedTables() {
    // The static is filled on the first call only and later calls reuse it. If the script or the
    // in-memory connection throws, the exception leaves the static unset and the next call tries
    // again.
    static const std::vector<ExpectedTable> tables = [] {
        std::vector<ExpectedTable> result;
        SqlConnection memory(QStringLiteral("qx_schema"), QStringLiteral(":memory:"));
        memory.RequireOpen();
        ExecSqlScript(memory.Database(), SchemaText(DatabaseKind::Catalog));
        QSqlQuery names(memory.Database());
        // Ordering sqlite_master by rowid gives creation order; SQLite's own sqlite_ tables are
        // left out.
        names.exec(
            QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                           "ORDER BY rowid"));
        while (names.next())
            result.push_back({names.value(0).toString(), {}});
        for (ExpectedTable& table : result) {
            QSqlQuery info(memory.Database());
            info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteSqlName(table.Name)));
            while (info.next()) {
                const QString declared = info.value(2).toString();
                table.Columns.push_back({info.value(1).toString(), declared, kindOf(declared)});
            }
        }
        return result;
    }();
    return tables;
}

}  // namespace

// If the table list cannot be read, one fault is returned and nothing else is checked. The wording
// depends on the dialect: for SQLite the file is called no SQLite database, for a server the
// database is called unreadable.
QStringList CheckCatalogSchema(const QSqlDatabase& db) {
    QStringList faults;
    QStringList present;
    try {
        present = TableNames(db);
    } catch (const TqxfError& e) {
        faults << (DialectOf(db) == SqlDialect::SQLite
                       ? Format("файл не является базой данных SQLite (%s)", e.message())
                       : Format("база данных не читается (%s)", e.message()));
        return faults;
    }
    for (const ExpectedTable& table : expectedTables()) {
        // Table names are matched without regard to case. A missing table is one fault, and its
        // columns are then not checked.
        if (!present.contains(table.Name, Qt::CaseInsensitive)) {
            faults << Format("нет таблицы [%s]", table.Name);
            continue;
        }
        // Keys are lower-cased so columns match whatever case the file uses.
        QHash<QString, QString> declared;  // lower-case name → declared type
        try {
            for (const TColumnInfo& column : TableColumns(db, table.Name))
                declared.insert(column.Name.toLower(), column.Declared);
        } catch (const TqxfError& e) {
            faults << Format("[%s]: %s", table.Name, e.message());
            continue;
        }
        // Only expected number columns have their type checked. An expected text column passes
        // with any declared type. A Price declared TEXT where REAL is expected is reported with
        // the expected declaration; an untyped one reads "без типа".
        for (const ExpectedColumn& column : table.Columns) {
            const auto found = declared.constFind(column.Name.toLower());
            if (found == declared.constEnd())
                faults << Format("[%s]: нет столбца [%s]", table.Name, column.Name);
            else if (column.Kind == ColumnKind::Number && kindOf(*found) != ColumnKind::Number)
                faults << Format("[%s]: столбец [%s] объявлен как %s, а должен быть %s", table.Name, column.Name,
                                 found->isEmpty() ? QStringLiteral("без типа") : *found, column.Declared);
        }
    }
    return faults;
}

// A server connection returns an empty list at once. For SQLite, every present expected table is
// scanned for number columns that hold blobs or non-blank text.
QStringList CheckCatalogValues(const QSqlDatabase& db, int maxFaults) {
    QStringList faults;
    // A server's number columns hold numbers only.
    if (DialectOf(db) != SqlDialect::SQLite) return faults;
    // The values of the tables that are there (a missing one is the schema check's to name).
    QStringList present;
    QSqlQuery names(db);
    names.setForwardOnly(true);
    // If the list query fails, present stays empty and every table is skipped, leaving such faults
    // to CheckCatalogSchema.
    if (names.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table', 'view')")))
        while (names.next())
            present << names.value(0).toString();
    for (const ExpectedTable& table : expectedTables()) {
        if (!present.contains(table.Name, Qt::CaseInsensitive)) continue;
        QStringList columns;  // lower case, as the file has them
        QSqlQuery info(db);
        info.setForwardOnly(true);
        if (info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteSqlName(table.Name))))
            while (info.next())
                columns << info.value(1).toString().toLower();
        QStringList numbers;
        bool hasId = false;
        // Only expected columns that the file really has are selected, so a missing column cannot
        // break the query. hasId adds the table's ID to each reported row.
        for (const ExpectedColumn& column : table.Columns) {
            if (!columns.contains(column.Name.toLower())) continue;
            if (column.Kind == ColumnKind::Number) numbers << column.Name;
            if (column.Name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0) hasId = true;
        }
        if (numbers.isEmpty()) continue;
        // One pass over the table: the rows where any number column holds text or bytes.
        QStringList wrong, selected;
        for (const QString& name : numbers) {
            // Per column the condition is a blob, or a text that is not blank after trimming. ' '
            // passes and 'abc' matches. The conditions are joined with OR, so one query finds
            // every row with any wrong value.
            wrong << QStringLiteral("(typeof(%1) = 'blob' OR (typeof(%1) = 'text' AND trim(%1) <> ''))")
                         .arg(QuoteSqlName(name));
            selected << QuoteSqlName(name);
        }
        QSqlQuery q(db);
        q.setForwardOnly(true);
        // The query selects rowid, then "ID" when present, then the number columns. LIMIT
        // maxFaults + 1 caps each table; for example, 50 gives LIMIT 51.
        const QString sql = QStringLiteral("SELECT rowid, %1%2 FROM %3 WHERE %4 LIMIT %5")
                                .arg(hasId ? QStringLiteral("\"ID\", ") : QString(), selected.join(", "),
                                     QuoteSqlName(table.Name), wrong.join(QStringLiteral(" OR ")))
                                .arg(maxFaults + 1);
        if (!q.exec(sql)) {
            faults << Format("[%s]: %s", table.Name, q.lastError().text().trimmed());
            continue;
        }
        // This is the result index of the first number column: 2 after rowid and ID, otherwise 1.
        const int first = hasId ? 2 : 1;
        while (q.next()) {
            const QString row = hasId ? Format("строка %d (ID \"%s\")", q.value(0).toLongLong(), q.value(1).toString())
                                      : Format("строка %d", q.value(0).toLongLong());
            for (int i = 0; i < numbers.size(); ++i) {
                const QVariant value = q.value(first + i);
                const bool bytes = value.typeId() == QMetaType::QByteArray;
                // A selected row may hold only one wrong column. Each value is tested again, and
                // numbers and blank texts are skipped.
                if (!bytes && (value.typeId() != QMetaType::QString || value.toString().trimmed().isEmpty())) continue;
                faults << Format(
                    "[%s] %s: в столбце [%s] %s вместо числа", table.Name, row, numbers[i],
                    bytes ? QStringLiteral("двоичные данные") : Format("текст \"%s\"", value.toString().left(40)));
                // Once maxFaults lines are gathered, "…" is appended and the scan stops. The list
                // then holds maxFaults + 1 entries.
                if (faults.size() >= maxFaults) {
                    faults << QStringLiteral("…");
                    return faults;
                }
            }
        }
    }
    return faults;
}

// The file is opened read-only on a connection of its own. Values are scanned only when the schema
// shows no fault, so a damaged file reports its schema faults alone.
QStringList CheckCatalogFile(const QString& catalogDir) {
    const QString file = QDir(catalogDir).filePath(DatabaseFileName(DatabaseKind::Catalog));
    if (catalogDir.isEmpty() || !QFileInfo(file).isFile()) return {QStringLiteral("файл не найден")};
    SqlConnection connection(QStringLiteral("qx_check"), file, QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!connection.IsOpen()) return {connection.Error().trimmed()};
    QStringList faults = CheckCatalogSchema(connection.Database());
    if (faults.isEmpty()) faults = CheckCatalogValues(connection.Database());
    return faults;
}

// Lines are joined with CRLF, and the path is shown with the platform's separators.
QString CatalogFaultText(const QString& file, const QStringList& faults) {
    return Format("Справочник %s поврежден:\r\n%s", QDir::toNativeSeparators(file),
                  faults.join(QStringLiteral("\r\n")));
}

}  // namespace qx
