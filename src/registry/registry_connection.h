// registry_connection.h — the order registry's own database connection: registry.sqlite in the
// registry folder, or a PostgreSQL database on a server; the table made on first use on either;
// write transactions that queue the writers, so that a check and the write after it see one table.
#pragma once
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>

#include "catalog/catalog_admin.h"
#include "catalog/server_announcements.h"
#include "catalog/sql_connection.h"
#include "registry/registry_url.h"

// libpq's connection (its PGconn).
struct pg_conn;

namespace qx {

// The key by which the registry finds an order number ignoring letter case: the number
// case-folded (Cyrillic too, "Ё" as "ё"), kept in the column "NoKey".
QString RegistryNumberKey(const QString& no);

// How long the registry waits for a server: to connect (the driver's connect_timeout), for one
// statement that the server works on or waits with (statement_timeout: a lock held elsewhere, a
// slow query), and for any answer at all (a server stopped, its network gone: the connection's
// socket is shut down, the statement fails, and the next one connects again).
struct TRegistryTimeouts {
    int ConnectSeconds = 10;
    int StatementMs = 30000;
    int AnswerMs = 40000;
};

// The driver's options of a connection to the registry's server: its time limits and keep-alives.
QString serverConnectOptions(const TRegistryURL& server, const TRegistryTimeouts& timeouts);

// A listener to the announcements of rows written into the registry on its server (every commit of
// a write transaction announces); none for a registry file or an address that does not parse.
std::unique_ptr<TServerListener> ListenToRegistry(const QString& registryURL, QObject* parent = nullptr);

class TqxfRegistryConnection {
public:
    // An empty address: registry.sqlite in registryDir, which must exist ("Ошибка открытия базы
    // данных [%s]\r\n(файл не найден)"); an empty file gets the table. An address: the server's
    // database, whose table is made when missing; a server that cannot be reached raises "Нет связи
    // с сервером реестра заказов …" naming server and database with the driver's text.
    TqxfRegistryConnection(const QString& registryDir, const QString& registryURL,
                           const TRegistryTimeouts& timeouts = {});
    ~TqxfRegistryConnection();
    TqxfRegistryConnection(const TqxfRegistryConnection&) = delete;
    TqxfRegistryConnection& operator=(const TqxfRegistryConnection&) = delete;

    // Makes registry.sqlite with its table in the directory (made when missing) unless it exists;
    // several processes doing so at once is safe.
    static void CreateSQLiteIfMissing(const QString& registryDir);
    static QString SQLiteFile(const QString& registryDir);

    SqlDialect Dialect() const { return dialect_; }
    QSqlDatabase Database() const;
    // The registry as messages name it: the file, or the server and database (never a password).
    QString Description() const;

    // Runs one statement with bound values; a failure raises TqxfError with the database's text
    // (on a server also naming server and database). A connection lost to a server is opened
    // again before the next statement outside a transaction. A server that does not answer within
    // the answer timeout raises "Сервер реестра заказов … не отвечает …".
    QSqlQuery Run(const QString& sql, const QVariantList& values = {});
    // Runs `read` on the server connection's own libpq connection, watched as a statement is (a
    // server that does not answer raises as in Run): for reading many rows without the driver's
    // work per value. False when the registry is not on a server, the connection is busy or lost,
    // or `read` gave false; the caller then runs its statement through Run, which reports.
    bool ReadServer(const std::function<bool(pg_conn*)>& read);
    // Ends a statement that waits for a server at once, as the answer timeout would; may be called
    // from any thread. Nothing happens when no statement runs.
    void Interrupt();

    // A write transaction that holds the registry's write lock from its start: another writer
    // waits up to 10 s for it, readers never wait.
    void BeginWrite();
    // On a server the commit announces the write to the other workstations (kRegistryChannel).
    void Commit();
    // Never raises: the transaction is gone either way.
    void Rollback() noexcept;
    bool InTransaction() const { return inTransaction_; }

private:
    void openSQLite();
    void openServer();
    void connectServer();
    void close() noexcept;
    void ensureTable();
    QStringList tableColumns();
    QString shownText(const QString& driverText) const;
    QString failureText(const QString& driverText) const;
    void revive();

    class Watchdog;
    // Runs a statement on the server under the watchdog; false when it failed, *gaveUp when the
    // watchdog ended it.
    bool watched(const std::function<bool()>& exec, bool* gaveUp);
    QString silentText() const;

    std::unique_ptr<SqlConnection> connection_;
    std::unique_ptr<Watchdog> watchdog_;
    TRegistryTimeouts timeouts_;
    SqlDialect dialect_ = SqlDialect::SQLite;
    QString file_;
    TRegistryURL server_;
    bool inTransaction_ = false;
    bool suspect_ = false;  // a statement failed on the server: the connection may be lost
};

}  // namespace qx
