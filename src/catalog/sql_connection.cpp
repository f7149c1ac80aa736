// sql_connection.cpp — opening and removing a private database connection.
#include "catalog/sql_connection.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "common/error.h"
#include "common/format.h"

namespace qx {

// Example: a"b becomes "a""b", with the surrounding quotes added.
QString QuoteSqlName(const QString& name) {
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

namespace {

// Process-wide and atomic, so connections made on different threads never get the same name.
std::atomic<int> connectionCounter{0};

}  // namespace

QString TServerDatabase::ServerText() const {
    // An IPv6 host is bracketed so its colons are not confused with the port's: "::1" with Port -1
    // gives "[::1]:5432", the default port.
    const QString host =
        Server.Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Server.Host + QLatin1Char(']') : Server.Host;
    return host + QLatin1Char(':') + QString::number(Server.Port < 0 ? 5432 : Server.Port);
}

// The password is left out, so the result is fit for messages.
TServerDatabase ServerDatabaseOf(const QSqlDatabase& db) {
    TServerDatabase server;
    server.Server.Host = db.hostName();
    server.Server.Port = db.port();
    server.Server.User = db.userName();
    server.DatabaseName = db.databaseName();
    server.ConnectOptions = db.connectOptions();
    return server;
}

void PrepareServerSession(const QSqlDatabase& db) {
    // The result is ignored, so a server that refuses the setting still leaves the session usable.
    QSqlQuery(db).exec(QStringLiteral("SET client_min_messages = warning"));
}

bool DropLostServerConnection(QSqlDatabase db) {
    // A closed connection counts as lost, so the caller reopens it.
    if (!db.isOpen()) return true;
    {
        QSqlQuery probe(db);
        if (probe.exec(QStringLiteral("SELECT 1"))) return false;
        // A transaction that a refused statement spoiled refuses the probe too; its connection lives.
        if (probe.lastError().nativeErrorCode() == QLatin1String("25P02")) return false;
    }
    // QSqlDatabase is a handle onto the named connection, so closing this copy closes the caller's
    // connection too.
    db.close();
    return true;
}

QString ReopenServerConnection(QSqlDatabase db) {
    // Already open: nothing is done and the session settings are not applied again.
    if (db.isOpen()) return QString();
    if (!db.open()) {
        const QString error = db.lastError().text().simplified();
        return error.isEmpty() ? QStringLiteral("база данных не открыта") : error;
    }
    // A new session starts with the server's defaults, so the settings are applied again.
    PrepareServerSession(db);
    return QString();
}

SqlConnection::SqlConnection(const QString& prefix, const QString& path, const QString& connectOptions,
                             const QString& driver, const TSqlServer& server)
    : name_(QStringLiteral("%1#%2").arg(prefix).arg(++connectionCounter)), path_(path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
    db.setDatabaseName(path);
    // Empty fields and a negative port are left to the driver's defaults.
    if (!server.Host.isEmpty()) db.setHostName(server.Host);
    if (server.Port >= 0) db.setPort(server.Port);
    if (!server.User.isEmpty()) db.setUserName(server.User);
    if (!server.Password.isEmpty()) db.setPassword(server.Password);
    if (!connectOptions.isEmpty()) db.setConnectOptions(connectOptions);
    // On success error_ stays empty, which is exactly what IsOpen() tests.
    if (!db.open()) {
        error_ = db.lastError().text();
        // A driver that gives no text still must not read as open.
        if (error_.isEmpty()) error_ = QStringLiteral("база данных не открыта");
    }
}

SqlConnection::~SqlConnection() {
    {
        // open=false so that a closed connection is not reopened just to close it. The block
        // releases this handle before removeDatabase, which otherwise warns that the connection is
        // still in use.
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

void SqlConnection::RequireOpen() const {
    // The path is shown as given, with only its separators made native.
    if (!IsOpen()) throw TqxfError(Format(kDatabaseOpenErrorText, QDir::toNativeSeparators(path_), error_));
}

}  // namespace qx
