// catalog_admin.cpp — schema resources, the script splitter, database creation and table listing.
#include "catalog/catalog_admin.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

#include "catalog/sql_connection.h"
#include "common/error.h"
#include "common/format.h"

// The schema texts live in the engine library's resources; a static library has to ask for them.
static void initSchemaResource() {
    // The macro must run outside any namespace, hence this helper; SchemaText calls it once.
    Q_INIT_RESOURCE(schema);
}

namespace qx {

namespace {}  // namespace

SqlDialect DialectOf(const QSqlDatabase& db) {
    // Every driver other than QPSQL is treated as SQLite.
    return db.driverName() == QLatin1String("QPSQL") ? SqlDialect::PostgreSQL : SqlDialect::SQLite;
}

QStringList TableNames(const QSqlDatabase& db) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    const bool server = DialectOf(db) == SqlDialect::PostgreSQL;
    // Both queries list the tables and views in creation order. On the server relkind p adds
    // partitioned tables, and on SQLite the internal sqlite_ tables are left out.
    const QString sql =
        server ? QStringLiteral(
                     "SELECT c.relname FROM pg_class c WHERE c.relnamespace = (SELECT "
                     "n.oid FROM pg_namespace n WHERE n.nspname = current_schema()) AND c.relkind IN ('r', 'v', 'p') "
                     "ORDER BY c.oid")
               : QStringLiteral(
                     "SELECT name FROM sqlite_master WHERE type IN ('table', 'view') AND "
                     "name NOT LIKE 'sqlite_%' ORDER BY rowid");
    // Any failure becomes a TqxfError with the driver's text, trimmed.
    if (!q.exec(sql)) throw TqxfError(q.lastError().text().trimmed());
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

std::vector<TColumnInfo> TableColumns(const QSqlDatabase& db, const QString& table) {
    std::vector<TColumnInfo> columns;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (DialectOf(db) == SqlDialect::SQLite) {
        if (!q.exec(QStringLiteral("PRAGMA table_info(%1)").arg(QuoteSqlName(table))))
            throw TqxfError(q.lastError().text().trimmed());
        while (q.next())
            columns.push_back({q.value(1).toString(), q.value(2).toString(), q.value(5).toInt()});
        return columns;
    }
    // The key is the table's UNIQUE constraint "<table>_PK" (the primary key is the row number).
    q.prepare(QStringLiteral(
        "SELECT a.attname, format_type(a.atttypid, a.atttypmod), COALESCE(col_description(a.attrelid, a.attnum), ''), "
        "COALESCE((SELECT array_position(k.conkey, a.attnum) FROM pg_constraint k WHERE k.conrelid = a.attrelid AND "
        "k.contype = 'u' AND k.conname = ?), 0) FROM pg_attribute a WHERE a.attrelid = "
        "to_regclass(quote_ident(current_schema()) || '.' || quote_ident(?)) AND a.attnum > 0 AND NOT "
        "a.attisdropped AND a.attname <> 'rowid' ORDER BY a.attnum"));
    // The first placeholder is the constraint name, so table "doors" gives "doors_PK"; the second
    // is the table, looked up in the current schema. For an unknown table to_regclass gives null,
    // so no row matches and the list is empty.
    q.addBindValue(table + QStringLiteral("_PK"));
    q.addBindValue(table);
    if (!q.exec()) throw TqxfError(q.lastError().text().trimmed());
    while (q.next()) {
        const QString type = q.value(1).toString();
        // Server types get SQLite names: "character varying(40)" becomes TEXT, "numeric(10,2)"
        // becomes REAL and "smallint" becomes INTEGER. Any other type keeps its upper-case name,
        // so "boolean" gives BOOLEAN.
        QString declared =
            type == QLatin1String("bigint") || type == QLatin1String("integer") || type == QLatin1String("smallint")
                ? QStringLiteral("INTEGER")
            : type == QLatin1String("double precision") || type == QLatin1String("real") ||
                    type.startsWith(QLatin1String("numeric"))
                ? QStringLiteral("REAL")
            : type == QLatin1String("text") || type.startsWith(QLatin1String("character")) ? QStringLiteral("TEXT")
                                                                                           : type.toUpper();
        // A column comment of exactly AUTOINC appends " AUTOINC" to the column's type.
        if (q.value(2).toString() == QLatin1String("AUTOINC")) declared += QStringLiteral(" AUTOINC");
        columns.push_back({q.value(0).toString(), declared, q.value(3).toInt()});
    }
    return columns;
}

QString DatabaseFileName(DatabaseKind kind) {
    switch (kind) {
        case DatabaseKind::Catalog:
            return QStringLiteral("catalog.sqlite");
        case DatabaseKind::Registry:
            return QStringLiteral("registry.sqlite");
        case DatabaseKind::Reports:
            return QStringLiteral("reports.sqlite");
    }
    // Reached only by a value outside the three kinds, and gives an empty name.
    return {};
}

QString SchemaText(DatabaseKind kind, SqlDialect dialect) {
    // The static's initialiser registers the resource once, on the first call.
    static const bool initialised = (initSchemaResource(), true);
    (void)initialised;
    QString name;
    switch (kind) {
        case DatabaseKind::Catalog:
            name = QStringLiteral("catalog.sql");
            break;
        case DatabaseKind::Registry:
            name = QStringLiteral("registry.sql");
            break;
        case DatabaseKind::Reports:
            name = QStringLiteral("reports.sql");
            break;
    }
    // For the server, ".pg" goes before ".sql", so catalog.sql becomes catalog.pg.sql.
    if (dialect == SqlDialect::PostgreSQL) name.replace(QStringLiteral(".sql"), QStringLiteral(".pg.sql"));
    QFile file(QStringLiteral(":/qx/schema/") + name);
    // A missing resource throws with the file's name; the text is read as UTF-8.
    if (!file.open(QIODevice::ReadOnly)) throw TqxfError(Format("Не найдена схема базы данных [%s]!", name));
    return QString::fromUtf8(file.readAll());
}

QStringList SplitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    QString word;      // the identifier being read
    QString lastWord;  // the last complete identifier of the statement (upper case)
    int wordsInStatement = 0;
    bool trigger = false;  // CREATE [TEMP] TRIGGER … BEGIN … END: semicolons inside do not end it
    bool body = false;     // the trigger's BEGIN was read (a server's trigger that calls a function has none)
    const int n = int(script.size());

    auto endWord = [&]() {
        if (word.isEmpty()) return;
        lastWord = word.toUpper();
        // TRIGGER counts only among the first four words. That covers CREATE TEMPORARY TRIGGER,
        // while a later word named trigger does not start trigger mode.
        if (++wordsInStatement <= 4 && lastWord == QLatin1String("TRIGGER")) trigger = true;
        if (trigger && lastWord == QLatin1String("BEGIN")) body = true;
        word.clear();
    };
    auto finish = [&]() {
        const QString s = current.trimmed();
        if (!s.isEmpty()) statements << s;
        current.clear();
        lastWord.clear();
        wordsInStatement = 0;
        trigger = false;
        body = false;
    };

    // Example: in "CREATE TRIGGER t AFTER INSERT ON a BEGIN UPDATE b SET x = 1; END;" TRIGGER is
    // word 2 and sets trigger, and BEGIN sets body. The first ';' follows the word 1, not END, so
    // it stays inside; the second comes after END and ends the statement.
    for (int i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            endWord();
            // The loop stops on the newline itself, which the for's ++i then skips, so a newline
            // is added in its place to keep the lines apart.
            while (i < n && script[i] != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            endWord();
            const int close = int(script.indexOf(QLatin1String("*/"), i + 2));
            // An unclosed block comment swallows the rest of the script. Otherwise i lands on the
            // closing '/', and the for's ++i moves past it.
            i = close < 0 ? n : close + 1;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('$') && next == QLatin1Char('$')) {
            // A server's function body between $$ and $$ keeps its semicolons.
            endWord();
            const int close = int(script.indexOf(QLatin1String("$$"), i + 2));
            // Only the untagged $$ form is kept whole; an unclosed one runs to the end of the
            // script.
            const int end = close < 0 ? n : close + 2;
            current += script.mid(i, end - i);
            i = end - 1;
            continue;
        }
        // Strings and quoted names are copied as they are, and nothing inside them ends a word or
        // a statement. An unclosed quote runs to the end.
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('[')) {
            endWord();
            const QChar close = c == QLatin1Char('[') ? QLatin1Char(']') : c;
            current += c;
            ++i;
            while (i < n) {
                current += script[i];
                if (script[i] == close) {
                    // A doubled quote, as in 'it''s', stays inside. A bracketed name has no
                    // doubling and ends at the first ']'.
                    if (close != QLatin1Char(']') && i + 1 < n && script[i + 1] == close) {
                        current += script[++i];  // a doubled quote stays inside
                    } else {
                        break;
                    }
                }
                ++i;
            }
            continue;
        }
        // Letters, digits and underscores make a word, so a number such as 1 is a word too and
        // replaces END as the last word.
        if (c.isLetterOrNumber() || c == QLatin1Char('_')) {
            word += c;
            current += c;
            continue;
        }
        endWord();
        // A semicolon ends the statement unless a trigger's BEGIN body is open and the last word
        // is not END. A server trigger with no BEGIN ends at its first semicolon.
        if (c == QLatin1Char(';') && (!trigger || !body || lastWord == QLatin1String("END"))) {
            finish();
            continue;
        }
        current += c;
    }
    // A last statement without a semicolon is still returned. finish drops empty text, so ";;" and
    // comment-only parts yield nothing.
    endWord();
    finish();
    return statements;
}

void ExecSqlScript(const QSqlDatabase& db, const QString& script) {
    const QStringList statements = SplitSqlScript(script);
    // A copy is needed because transaction and commit are not const; it uses the same connection.
    QSqlDatabase database = db;
    // All statements run in one transaction. At the first failing statement everything is rolled
    // back, and the error quotes that statement.
    if (!database.transaction())
        throw TqxfError(Format("Ошибка выполнения SQL-сценария\r\n(%s)", database.lastError().text()));
    for (const QString& statement : statements) {
        QSqlQuery q(database);
        if (!q.exec(statement)) {
            const QString err = q.lastError().text();
            // The failed query is released before the rollback, so none of the connection's
            // statements is still held while it rolls back.
            q = QSqlQuery();
            database.rollback();
            throw TqxfError(Format("Ошибка выполнения SQL-запроса:\r\n(%s)\r\nSQL:\r\n(%s)", err, statement));
        }
    }
    if (!database.commit()) {
        const QString err = database.lastError().text();
        database.rollback();
        throw TqxfError(Format("Ошибка выполнения SQL-сценария\r\n(%s)", err));
    }
}

QString CreateDatabase(DatabaseKind kind, const QString& directory) {
    // The schema is read first, so a missing resource fails before any folder or file is made.
    const QString schema = SchemaText(kind);
    if (!QDir().mkpath(directory))
        throw TqxfError(Format("Невозможно создать папку [%s]!", QDir::toNativeSeparators(directory)));
    const QString path = QDir(directory).absoluteFilePath(DatabaseFileName(kind));
    // An existing file is refused, so an existing database is never written into.
    if (QFileInfo::exists(path))
        throw TqxfError(Format("Файл базы данных [%s] уже существует!", QDir::toNativeSeparators(path)));
    try {
        // The connection lives only inside the try block, so an error destroys it before the
        // handler removes the half-made file.
        const SqlConnection connection(QStringLiteral("qx_admin"), path);
        if (!connection.IsOpen()) throw TqxfError(connection.Error());
        ExecSqlScript(connection.Database(), schema);
    } catch (const TqxfError& e) {
        QFile::remove(path);
        // The error names the path and keeps the inner message.
        throw TqxfError(
            Format("Ошибка создания базы данных [%s]\r\n(%s)", QDir::toNativeSeparators(path), e.message()));
    }
    return path;
}

std::vector<TTableInfo> ListTables(const QString& databaseFile) {
    // Checked first, so a missing path, or one that is not a file, is reported instead of being
    // opened as a database.
    if (!QFileInfo(databaseFile).isFile())
        throw TqxfError(Format("Ошибка открытия базы данных [%s]\r\n(%s)", QDir::toNativeSeparators(databaseFile),
                               "файл не найден"));
    const SqlConnection connection(QStringLiteral("qx_admin"), databaseFile);
    connection.RequireOpen();
    std::vector<TTableInfo> tables;
    {
        QSqlQuery q(connection.Database());
        // Lists only tables, not views, in creation order, from sqlite_master.
        if (!q.exec(QStringLiteral(
                "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' ORDER BY rowid")))
            throw TqxfError(q.lastError().text());
        while (q.next())
            tables.push_back({q.value(0).toString(), 0});
    }
    // Row counts are taken in a second pass, after the name query has closed at the end of its
    // block.
    for (TTableInfo& t : tables) {
        QSqlQuery q(connection.Database());
        if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QuoteSqlName(t.Name))) || !q.next())
            throw TqxfError(Format("Ошибка чтения таблицы [%s]\r\n(%s)", t.Name, q.lastError().text()));
        t.Rows = q.value(0).toLongLong();
    }
    return tables;
}

}  // namespace qx
