// database_copy.h — moving a catalog or a report list between its SQLite file and a PostgreSQL
// server: every table of the schema copied in one transaction of the target, then checked by row
// counts and a checksum per table read back from both sides.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <vector>

#include "catalog/catalog_admin.h"

namespace qx {

// One table after a copy: what each side holds, read back after the copy was committed.
struct TTableCopyCheck {
    QString Table;
    qint64 SourceRows = 0;
    qint64 TargetRows = 0;
    QString SourceChecksum;
    QString TargetChecksum;
    bool Same() const { return SourceRows == TargetRows && SourceChecksum == TargetChecksum; }
};

// The rows of a table in row-number order, the row numbers included, as the engine reads them:
// a hash of every value by its column's kind (integers as integers, decimals with all their digits,
// texts as they are, an empty value and a blank text of a number column alike). Two databases
// whose tables give the same checksum hold the same rows in the same order.
QString TableChecksum(const QSqlDatabase& db, const QString& table, qint64* rows = nullptr);

// Copies every table of the `kind`'s schema from `source` into `target` in one transaction of the
// target: the tables are made there when the target has none of them; a target whose tables hold
// rows is refused (TqxfError naming the table and its rows) unless `replace`, which empties them
// first. Row numbers are kept, so the tables keep their order; a blank text in a number column
// goes over as an empty value. Nothing of the target changes when anything fails.
void CopyDatabase(DatabaseKind kind, const QSqlDatabase& source, const QSqlDatabase& target, bool replace);

// The backups a server keeps of its tables: the schemas whose names start with `prefix`
// ("catalog_"), newest first.
QStringList ServerBackupSchemas(const QSqlDatabase& target, const QString& prefix);
// Puts the tables of `source` in place of the `kind`'s tables of the server `target` in one
// transaction: the tables there move into the new schema `keepSchema`, new ones are made and
// filled. A reader that holds the tables (TDM::OpenCatalogTables) finishes first; one that comes
// during the change waits and then reads the new tables: either the old tables or the new, never
// some of each.
void ReplaceServerTables(DatabaseKind kind, const QSqlDatabase& source, const QSqlDatabase& target,
                         const QString& keepSchema);
// Brings the tables of the schema `fromSchema` back in place in one transaction, the tables they
// replace moved into the new schema `keepSchema`; `fromSchema` is dropped.
void RestoreServerTables(DatabaseKind kind, const QSqlDatabase& target, const QString& fromSchema,
                         const QString& keepSchema);

// Row counts and checksums of every table of the schema on both sides.
std::vector<TTableCopyCheck> CheckCopiedDatabase(DatabaseKind kind, const QSqlDatabase& source,
                                                 const QSqlDatabase& target);

// The tables of the `kind`'s schema in creation order.
QStringList SchemaTables(DatabaseKind kind);

}  // namespace qx
