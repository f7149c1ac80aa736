// server_announcements.cpp — NOTIFY through a bound statement, LISTEN through the driver's
// subscriptions on a connection of the listener's own.
#include "catalog/server_announcements.h"

#include <QCoreApplication>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSysInfo>

#include "common/error.h"
#include "common/format.h"

namespace qx {

namespace {

// Host name, a colon and the process id, so two instances on one machine get different marks, and
// so do two machines running the same pid.
QString senderMark() {
    return QSysInfo::machineHostName() + QLatin1Char(':') + QString::number(QCoreApplication::applicationPid());
}

}  // namespace

// The listener splits at the first tab only, so the text itself may contain tabs.
QString AnnouncementPayload(const QString& text) {
    return senderMark() + QLatin1Char('\t') + text;
}

// An invalid handle or a missing driver gives false before dbmsType is asked; only the PostgreSQL
// driver type counts.
bool CarriesAnnouncements(const QSqlDatabase& db) {
    return db.isValid() && db.driver() && db.driver()->dbmsType() == QSqlDriver::PostgreSQL;
}

void Announce(const QSqlDatabase& db, const QString& channel, const QString& payload) {
    // On SQLite or any non-PostgreSQL connection nothing is sent and nothing raises.
    if (!CarriesAnnouncements(db)) return;
    QSqlQuery q(db);
    // Channel and payload go in as bound values, so neither needs quoting in the SQL.
    q.prepare(QLatin1String(kAnnounceSql));
    q.addBindValue(channel);
    q.addBindValue(AnnouncementPayload(payload));
    if (!q.exec())
        throw TqxfError(Format("Ошибка оповещения рабочих мест [%s]\r\n(%s)", channel, q.lastError().text()));
}

TServerListener::TServerListener(const QString& driver, const QString& databaseName, const TSqlServer& server,
                                 const QString& connectOptions, const QStringList& channels, QObject* parent)
    : QObject(parent) {
    listen(driver, databaseName, server, connectOptions, channels);
}

TServerListener::TServerListener(const QSqlDatabase& like, const QStringList& channels, QObject* parent)
    : QObject(parent) {
    // A connection to a file gives an idle listener whose Error() stays empty.
    if (!CarriesAnnouncements(like)) return;
    // Copies the open connection's settings, password included, to open a separate connection of
    // the listener's own.
    listen(like.driverName(), like.databaseName(),
           TSqlServer{like.hostName(), like.port(), like.userName(), like.password()}, like.connectOptions(), channels);
}

void TServerListener::listen(const QString& driver, const QString& databaseName, const TSqlServer& server,
                             const QString& connectOptions, const QStringList& channels) {
    // Any other driver name returns without setting an error, matching the file case.
    if (driver != QLatin1String("QPSQL")) return;
    if (!QSqlDatabase::isDriverAvailable(driver)) {
        error_ = QStringLiteral("драйвер PostgreSQL (QPSQL) не установлен");
        return;
    }
    // The "qx_listen" prefix plus SqlConnection's counter gives each listener a distinct
    // connection name.
    connection_ =
        std::make_unique<SqlConnection>(QStringLiteral("qx_listen"), databaseName, connectOptions, driver, server);
    // Resetting here leaves connection_ null, so the destructor skips unsubscribing.
    if (!connection_->IsOpen()) {
        error_ = connection_->Error();
        connection_.reset();
        return;
    }
    QSqlDriver* sqlDriver = connection_->Database().driver();
    for (const QString& channel : channels) {
        // One channel that cannot be subscribed drops the whole connection, including channels
        // already subscribed; listening_ stays false.
        if (!sqlDriver->subscribeToNotification(channel)) {
            error_ = sqlDriver->lastError().text();
            connection_.reset();
            return;
        }
    }
    // `this` is the context object, so the lambda is disconnected when the listener is destroyed.
    connect(sqlDriver, &QSqlDriver::notification, this,
            [this](const QString& name, QSqlDriver::NotificationSource, const QVariant& payload) {
                const QString text = payload.toString();
                const qsizetype tab = text.indexOf(QLatin1Char('\t'));
                // `own` is true only when the text before the first tab equals this process's
                // mark. A payload without a tab is passed on whole and counts as not own.
                const bool own = tab >= 0 && QStringView(text).left(tab) == senderMark();
                emit Announced(name, tab >= 0 ? text.mid(tab + 1) : text, own);
            });
    // Set only after every channel is subscribed and the signal is connected.
    listening_ = true;
}

// Unsubscribes before the member connection_ is destroyed; its destructor then closes and removes
// the connection.
TServerListener::~TServerListener() {
    if (!connection_) return;
    QSqlDriver* sqlDriver = connection_->Database().driver();
    if (sqlDriver) {
        for (const QString& channel : sqlDriver->subscribedToNotifications())
            sqlDriver->unsubscribeFromNotification(channel);
    }
}

}  // namespace qx
