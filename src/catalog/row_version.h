// row_version.h — rows that carry their version, so that an edit never overwrites what another
// workstation wrote since the row was shown: the version columns, adding them to a stored table,
// the stamp of a change and the text of a refused edit.
#pragma once
#include <QSqlDatabase>
#include <QString>

namespace qx {

// The number of the row's last change, who made it ("user (machine)") and when ('YYYY-MM-DD
// hh:mm:ss'). A row without them (NULL) is at version 0.
inline constexpr const char* kRowVersionColumn = "RowVersion";
inline constexpr const char* kChangedByColumn = "ChangedBy";
inline constexpr const char* kChangedAtColumn = "ChangedAt";

// Whether the stored table has the column.
bool StoredTableHasColumn(const QSqlDatabase& db, const QString& table, const QString& column);
// Adds the version columns the stored table lacks (another workstation adding them at the same
// moment is fine); a failure raises "Ошибка записи в таблицу [%s]\r\n(%s)".
void AddRowVersionColumns(const QSqlDatabase& db, const QString& table);

// Who changes a row now, and when, as the version columns store them.
QString ChangedByNow();
QString ChangedAtNow();

// The refusal of an edit of a row another workstation changed: names who and when (the stored
// texts; the time shown as 'dd.mm.yyyy hh:mm:ss').
QString RowChangedElsewhereText(const QString& table, const QString& changedBy, const QString& changedAt);

}  // namespace qx
