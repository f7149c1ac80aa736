// catalog_admin.h — empty catalog, registry and report databases made from the schema built into
// the program; SQL scripts; the tables of a database with their row counts.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <vector>

namespace qx {

enum class DatabaseKind { Catalog, Registry, Reports };

// The database engines a schema is written for: the embedded one, and a server for a firm's shared
// data (registry, catalog, report list).
enum class SqlDialect { SQLite, PostgreSQL };

// The engine of an open connection: PostgreSQL for the QPSQL driver, SQLite otherwise.
SqlDialect DialectOf(const QSqlDatabase& db);

// "catalog.sqlite", "registry.sqlite", "reports.sqlite".
QString DatabaseFileName(DatabaseKind kind);
// The schema script of a database (data/schema/*.sql as built into the program); the PostgreSQL
// scripts ("catalog.pg.sql", …) make the same tables and columns with the server's types.
QString SchemaText(DatabaseKind kind, SqlDialect dialect = SqlDialect::SQLite);

// The statements of an SQL script, without comments; quoted texts and trigger bodies keep their
// semicolons.
QStringList SplitSqlScript(const QString& script);
// Runs every statement of a script in one transaction; the first failing statement raises
// TqxfError naming it, and nothing of the script stays.
void ExecSqlScript(const QSqlDatabase& db, const QString& script);

// Creates an empty database of the kind in `directory` (made when missing) and returns its file.
// An existing file is an error; a failed creation leaves no file behind.
QString CreateDatabase(DatabaseKind kind, const QString& directory);

// One column of a table as the engine reads it: its name, its declared type in SQLite's words
// ("INTEGER", "REAL", "TEXT", "INTEGER AUTOINC" — a server's BIGINT, DOUBLE PRECISION and TEXT
// read so, AUTOINC from the column's comment) and its place in the table's key (0: none).
struct TColumnInfo {
    QString Name;
    QString Declared;
    int KeyPosition = 0;
};
// The tables and views of a connection in creation order (a server's: those of the connection's
// schema, without its row number "rowid"); TqxfError with the driver's text when it cannot tell.
QStringList TableNames(const QSqlDatabase& db);
// The columns of a table in order; empty when there is no such table. TqxfError with the driver's
// text when the database cannot tell.
std::vector<TColumnInfo> TableColumns(const QSqlDatabase& db, const QString& table);

struct TTableInfo {
    QString Name;
    qint64 Rows = 0;
};
// The tables of a database file in creation order, with their row counts.
std::vector<TTableInfo> ListTables(const QString& databaseFile);

}  // namespace qx
