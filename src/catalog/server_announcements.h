// server_announcements.h — what one workstation tells the others through the database server:
// announcements on named channels (PostgreSQL NOTIFY), heard through the driver's notifications.
// A database file has no server to tell: there both sides do nothing.
#pragma once
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <memory>

#include "catalog/sql_connection.h"

namespace qx {

// Rows of the order registry were written (registered, changed, deleted).
inline constexpr const char* kRegistryChannel = "qx_registry";
// The catalog changed: a row edited (the payload names its table) or a catalog installed.
inline constexpr const char* kCatalogChannel = "qx_catalog";

// The statement that announces: channel and payload bound in this order. Inside a transaction the
// announcement goes out when it commits, and not at all when it is rolled back.
inline constexpr const char* kAnnounceSql = "SELECT pg_notify(?, ?)";

// The payload as it travels: this program's mark (machine and process), a tab, then the text; so
// that a listener knows the program's own announcements.
QString AnnouncementPayload(const QString& text);

// True for a connection to a server that carries announcements (PostgreSQL).
bool CarriesAnnouncements(const QSqlDatabase& db);
// Announces (AnnouncementPayload of the text) on a server connection; nothing on a database file.
// A failure raises TqxfError.
void Announce(const QSqlDatabase& db, const QString& channel, const QString& payload = QString());

// Listens to channels of a server database on a connection of its own, opened on the thread that
// makes the listener (whose event loop then delivers the announcements). For a database file, or a
// server that cannot be reached, it listens to nothing: IsListening() is false and Error() says why
// for a server. Every announcement of another connection, this program's own writes included,
// is handed on as Announced, `own` telling the announcements of this program.
class TServerListener : public QObject {
    Q_OBJECT
public:
    TServerListener(const QString& driver, const QString& databaseName, const TSqlServer& server,
                    const QString& connectOptions, const QStringList& channels, QObject* parent = nullptr);
    // Listens to the server of an open connection (its driver, address, login and options).
    TServerListener(const QSqlDatabase& like, const QStringList& channels, QObject* parent = nullptr);
    ~TServerListener() override;

    bool IsListening() const { return listening_; }
    const QString& Error() const { return error_; }

signals:
    void Announced(const QString& channel, const QString& text, bool own);

private:
    void listen(const QString& driver, const QString& databaseName, const TSqlServer& server,
                const QString& connectOptions, const QStringList& channels);

    std::unique_ptr<SqlConnection> connection_;
    bool listening_ = false;
    QString error_;
};

}  // namespace qx
