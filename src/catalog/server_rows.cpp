// server_rows.cpp — a PostgreSQL result read whole with libpq on the Qt driver's own connection.
#include "catalog/server_rows.h"

#include <QSqlDriver>
#include <QVariant>
#include <atomic>

namespace qx {

namespace {
// Atomic so the switch can be flipped and read from any thread; it is on by default.
std::atomic<bool> serverRowsEnabled{true};
}  // namespace

void SetServerRowsEnabled(bool enabled) {
    serverRowsEnabled = enabled;
}

bool ServerRowsEnabled() {
    return serverRowsEnabled;
}

PGconn* DriverServerConnection(const QSqlDatabase& db) {
    const QVariant handle = db.isValid() && db.driver() ? db.driver()->handle() : QVariant();
    // Accepts either spelling of the handle's type name; a SQLite handle or an empty QVariant
    // gives nullptr.
    if (!handle.isValid() ||
        (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0))
        return nullptr;
    // The QVariant holds the connection pointer itself, so data() points at that pointer, hence
    // the dereference.
    return *static_cast<PGconn* const*>(handle.data());
}

TServerRows::TServerRows(PGconn* connection, const QString& select) {
    // Also skipped while libpq reports a command in progress on the driver's connection.
    if (!ServerRowsEnabled() || !connection || PQstatus(connection) != CONNECTION_OK ||
        PQtransactionStatus(connection) == PQTRANS_ACTIVE)
        return;
    // Values are later read as UTF-8, so any other client encoding leaves Ok() false.
    if (qstrcmp(pg_encoding_to_char(PQclientEncoding(connection)), "UTF8") != 0) return;
    const QByteArray sql = select.toUtf8();
    result_ = PQexec(connection, sql.constData());
    // A null result from PQexec also fails this check, and PQclear of null does nothing.
    if (PQresultStatus(result_) != PGRES_TUPLES_OK) {
        PQclear(result_);
        result_ = nullptr;
    }
}

TServerRows::~TServerRows() {
    PQclear(result_);
}

}  // namespace qx
