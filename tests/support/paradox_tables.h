// paradox_tables.h — Paradox tables written through pxlib the way a supplier's tools keep them
// (texts in Windows-1251), for the tests of the Paradox import and of the commands that take one.
#pragma once
#include <QString>
#include <variant>
#include <vector>

namespace qx {

struct PxField {
    const char* Name;
    char Type;  // pxlib's field type (pxfAlpha …)
    int Length;
    int Decimals = 0;
};

// A field value: empty, a number or a text (UTF-8, stored as Windows-1251).
using PxValue = std::variant<std::monostate, long long, double, const char*>;

// Writes the table `path` with the fields and rows (a failure fails the test).
void WriteParadoxTable(const QString& path, const std::vector<PxField>& fields,
                       const std::vector<std::vector<PxValue>>& rows);

// Writes each table of the catalog.sqlite in `catalogDir` that has rows as `paradoxDir`/<Table>.DB:
// integer columns as long integers, real ones as numbers, the others as texts as wide as their
// longest value. Empty values stay empty.
void WriteCatalogAsParadox(const QString& catalogDir, const QString& paradoxDir);

}  // namespace qx
