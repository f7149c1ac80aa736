// row_version.cpp — version columns added with ALTER TABLE, looked for with a statement that
// either engine answers, and the texts of a change.
#include "catalog/row_version.h"

#include <QDateTime>
#include <QSqlError>
#include <QSqlQuery>
#include <utility>

#include "catalog/sql_connection.h"
#include "common/error.h"
#include "common/format.h"
#include "common/user_identity.h"

namespace qx {

namespace {

// The pattern is shared by the writer (ChangedAtNow) and the reader (RowChangedElsewhereText), so
// a stamp written here parses back as a valid time; text of any other shape parses as invalid.
const char* const kStampFormat = "yyyy-MM-dd hh:mm:ss";

}  // namespace

// The probe selects the column from no rows, so no data is read. A missing table or column makes
// exec fail, and so does any other failure, which therefore also reads as "no such column".
bool StoredTableHasColumn(const QSqlDatabase& db, const QString& table, const QString& column) {
    QSqlQuery probe(db);
    // Qualified: SQLite reads an unknown quoted name alone as a text literal.
    return probe.exec(
        QStringLiteral("SELECT %1.%2 FROM %1 WHERE 1 = 0").arg(QuoteSqlName(table), QuoteSqlName(column)));
}

// Each column is added only when missing, so calling this again on a table that already has all
// three adds nothing.
void AddRowVersionColumns(const QSqlDatabase& db, const QString& table) {
    const std::pair<const char*, const char*> columns[] = {
        {kRowVersionColumn, "INTEGER"}, {kChangedByColumn, "TEXT"}, {kChangedAtColumn, "TEXT"}};
    for (const auto& [name, declared] : columns) {
        const QString column = QLatin1String(name);
        if (StoredTableHasColumn(db, table, column)) continue;
        QSqlQuery q(db);
        // When ALTER fails, the column is probed once more: if another workstation added it in
        // between, the failure is ignored, and only a column that is still missing raises.
        if (!q.exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                        .arg(QuoteSqlName(table), QuoteSqlName(column), QLatin1String(declared))) &&
            !StoredTableHasColumn(db, table, column))
            throw TqxfError(Format("Ошибка записи в таблицу [%s]\r\n(%s)", table, q.lastError().text()));
    }
}

QString ChangedByNow() {
    return CurrentUserAndHost();
}

QString ChangedAtNow() {
    return QDateTime::currentDateTime().toString(QLatin1String(kStampFormat));
}

// An empty ChangedBy shows as "?". A ChangedAt that does not match kStampFormat, including an
// empty one, gives an invalid QDateTime and also shows as "?". A valid stamp is shown with day,
// month and year swapped into the dotted order.
QString RowChangedElsewhereText(const QString& table, const QString& changedBy, const QString& changedAt) {
    const QDateTime at = QDateTime::fromString(changedAt, QLatin1String(kStampFormat));
    return Format(
        "Запись таблицы [%s] изменена другим пользователем: %s, %s.\r\nИзменения не записаны, показаны текущие "
        "значения записи.",
        table, changedBy.isEmpty() ? QStringLiteral("?") : changedBy,
        at.isValid() ? at.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")) : QStringLiteral("?"));
}

}  // namespace qx
