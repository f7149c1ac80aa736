// sql_connection.cpp — opening and removing a private database connection.
#include "catalog/sql_connection.h"

#include <QDir>
#include <QSqlError>
#include <atomic>

#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

std::atomic<int> connectionCounter{0};

}  // namespace

QString TServerDatabase::ServerText() const {
    const QString host =
        Server.Host.contains(QLatin1Char(':')) ? QLatin1Char('[') + Server.Host + QLatin1Char(']') : Server.Host;
    return host + QLatin1Char(':') + QString::number(Server.Port < 0 ? 5432 : Server.Port);
}

SqlConnection::SqlConnection(const QString& prefix, const QString& path, const QString& connectOptions,
                             const QString& driver, const TSqlServer& server)
    : name_(QStringLiteral("%1#%2").arg(prefix).arg(++connectionCounter)), path_(path) {
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, name_);
    db.setDatabaseName(path);
    if (!server.Host.isEmpty()) db.setHostName(server.Host);
    if (server.Port >= 0) db.setPort(server.Port);
    if (!server.User.isEmpty()) db.setUserName(server.User);
    if (!server.Password.isEmpty()) db.setPassword(server.Password);
    if (!connectOptions.isEmpty()) db.setConnectOptions(connectOptions);
    if (!db.open()) {
        error_ = db.lastError().text();
        // A driver that gives no text still must not read as open.
        if (error_.isEmpty()) error_ = QStringLiteral("база данных не открыта");
    }
}

SqlConnection::~SqlConnection() {
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        if (db.isValid()) db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

void SqlConnection::RequireOpen() const {
    if (!IsOpen()) throw TqxfError(Format(kDatabaseOpenErrorText, QDir::toNativeSeparators(path_), error_));
}

}  // namespace qx
