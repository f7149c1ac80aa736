// sql_connection.h — a private database connection of its own name, closed and removed on every path
// out of its owner.
#pragma once
#include <QSqlDatabase>
#include <QString>

namespace qx {

// A table's or column's name as SQL writes it: in double quotes, a quote inside doubled; the same
// on SQLite and on a server.
QString QuoteSqlName(const QString& name);

inline constexpr const char* kDatabaseOpenErrorText = "Ошибка открытия базы данных [%s]\r\n(%s)";

// Where a database server is and who logs in: what a server's driver (QPSQL) needs beside the
// database's name. Empty for a database file.
struct TSqlServer {
    QString Host;
    int Port = -1;  // -1: the driver's default
    QString User;
    QString Password;
};

// A database on a server as a configuration names it (its address read by the layer that knows
// addresses): what a connection to it needs, and how messages name it. Empty: no server.
struct TServerDatabase {
    TSqlServer Server;
    QString DatabaseName;
    QString ConnectOptions;  // the driver's options ("connect_timeout=10;sslmode=require")
    bool IsSet() const { return !DatabaseName.isEmpty(); }
    // "HOST:PORT" for messages (never a password).
    QString ServerText() const;
};

// The server and database a connection to a server was opened with (no password), for messages.
TServerDatabase ServerDatabaseOf(const QSqlDatabase& db);
// What every session on a catalog's or a report list's server is set to: the server's own notices
// ("relation exists, skipping") are no messages of ours.
void PrepareServerSession(const QSqlDatabase& db);
// Asked after a statement on a server's connection failed: true when the connection itself is gone
// (the server went away or ended it), which is then closed so that the next use opens it again
// (ReopenServerConnection). A statement a live server refused is no loss: false.
bool DropLostServerConnection(QSqlDatabase db);
// Opens a server's connection closed as lost once more, with its session settings; the driver's
// text when the server still cannot be reached, empty when open (or open already).
QString ReopenServerConnection(QSqlDatabase db);

class SqlConnection {
public:
    // Opens the database `path` (a file, or a server's database name) under a new connection name
    // made from `prefix` ("qx_admin#7"), with the driver's connect options and, for a server, its
    // address and login. It does not raise: Error() tells why it did not open.
    explicit SqlConnection(const QString& prefix, const QString& path, const QString& connectOptions = QString(),
                           const QString& driver = QStringLiteral("QSQLITE"), const TSqlServer& server = {});
    // Closes the database and removes the connection.
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    bool IsOpen() const { return error_.isEmpty(); }
    // The driver's text of the failed open; empty when open.
    const QString& Error() const { return error_; }
    // Raises "Ошибка открытия базы данных [PATH]\r\n(ERROR)" with the path in the platform's
    // separators when the database did not open.
    void RequireOpen() const;

    QSqlDatabase Database() const { return QSqlDatabase::database(name_, false); }
    const QString& Name() const { return name_; }
    const QString& Path() const { return path_; }

private:
    QString name_;
    QString path_;
    QString error_;
};

}  // namespace qx
