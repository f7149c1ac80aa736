// catalog_schema.h — whether a catalog database holds what the program reads: a database at all,
// every table of the catalog's schema with every column and its kind, and in the number columns
// numbers, not text.
#pragma once
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace qx {

// What is wrong with the tables and columns of an open catalog connection, one line each: "файл не
// является базой данных SQLite (…)", "нет таблицы [FrnArt]", "[FrnArt]: нет столбца [Number]",
// "[Catalog]: столбец [Price] объявлен как TEXT, а должен быть REAL". Empty when every table and
// column of the schema is there (further tables and columns do no harm).
QStringList CheckCatalogSchema(const QSqlDatabase& db);

// The values of number columns that are no numbers, up to `maxFaults` lines: "[Catalog] строка 7
// (ID "ART-1"): в столбце [Price] текст "abc" вместо числа". An empty text reads as a blank field
// and is no fault.
QStringList CheckCatalogValues(const QSqlDatabase& db, int maxFaults = 50);

// The tables, columns and values of catalog.sqlite in a directory, through a connection of its
// own; a missing file is one line too.
QStringList CheckCatalogFile(const QString& catalogDir);

// The one message a catalog with faults is refused with: "Справочник %s поврежден:" and the lines.
QString CatalogFaultText(const QString& file, const QStringList& faults);

}  // namespace qx
