// server_rows.h — a PostgreSQL result read whole with libpq on the Qt driver's own connection:
// big tables skip the driver's result per row and its values made one by one.
#pragma once

#include <libpq-fe.h>

#include <QSqlDatabase>
#include <QString>
#include <charconv>
#include <cstring>

namespace qx {

// The driver's libpq connection of `db`, named by the structure behind the handle's type; nullptr
// for another driver or a database that is not open.
PGconn* DriverServerConnection(const QSqlDatabase& db);

// Whether results are read with libpq at all (on unless turned off): off, every table and list is
// read through the driver, so the two readers can be compared or the libpq reader ruled out.
void SetServerRowsEnabled(bool enabled);
bool ServerRowsEnabled();

// The server's types (pg_type's oids) the readers take as the driver would.
constexpr Oid kServerInt2Oid = 21, kServerInt4Oid = 23, kServerInt8Oid = 20, kServerTextOid = 25,
              kServerFloat4Oid = 700, kServerFloat8Oid = 701, kServerBpcharOid = 1042, kServerVarcharOid = 1043,
              kServerDateOid = 1082, kServerNumericOid = 1700;

// The rows of one SELECT run on `connection`, every value in the server's text form and texts in
// UTF-8. Holds no rows (Ok() false) when the reader is turned off, the connection's encoding is not UTF-8, the
// connection is in the middle of a statement of the driver's, or the statement failed: the caller then reads through
// the driver, which reports what went wrong.
class TServerRows {
public:
    TServerRows(PGconn* connection, const QString& select);
    ~TServerRows();
    TServerRows(const TServerRows&) = delete;
    TServerRows& operator=(const TServerRows&) = delete;

    bool Ok() const { return result_ != nullptr; }
    int Rows() const { return PQntuples(result_); }
    int Columns() const { return PQnfields(result_); }
    // The server's type of column c; 0 when it does not come as text.
    Oid Type(int c) const { return PQfformat(result_, c) == 0 ? PQftype(result_, c) : 0; }
    bool IsNull(int r, int c) const { return PQgetisnull(result_, r, c) != 0; }
    const char* Value(int r, int c) const { return PQgetvalue(result_, r, c); }
    int Length(int r, int c) const { return PQgetlength(result_, r, c); }

private:
    PGresult* result_ = nullptr;
};

// A number in the server's text form, read whole; false for anything else (a trailing character,
// a value out of range).
template <class T>
bool ParseServerNumber(const char* text, int size, T& value) {
    const char* end = text + size;
    const auto [ptr, ec] = std::from_chars(text, end, value);
    return ec == std::errc() && ptr == end;
}

}  // namespace qx
