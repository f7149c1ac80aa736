// paradox_tables.cpp — Paradox tables through pxlib, and a catalog database written as such tables.
#include "support/paradox_tables.h"

#include <gtest/gtest.h>
// pxlib declares its functions without C linkage markers.
extern "C" {
#include <paradox.h>
}

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>

#include "catalog/sql_connection.h"

namespace qx {

// Writes one Paradox table through pxlib. A failed ASSERT returns from this function early and
// leaves the file unfinished. Each row is packed into one zeroed record buffer and then appended,
// so every row must have at least one value per field, in the order of the fields.
void WriteParadoxTable(const QString& path, const std::vector<PxField>& fields,
                       const std::vector<std::vector<PxValue>>& rows) {
    // The function-local static runs PX_boot once per process, however many tables a test writes.
    static const bool booted = (PX_boot(), true);
    (void)booted;
    pxdoc_t* doc = PX_new();
    ASSERT_NE(doc, nullptr);
    // Holds one pxfield_t per PxField, taken from the document's own allocator; the names are
    // copied with PX_strdup, so the caller's strings need to live only for this call.
    auto* defs = static_cast<pxfield_t*>(doc->malloc(doc, sizeof(pxfield_t) * fields.size(), "test fields"));
    for (size_t i = 0; i < fields.size(); ++i) {
        defs[i].px_fname = PX_strdup(doc, fields[i].Name);
        defs[i].px_ftype = fields[i].Type;
        defs[i].px_flen = fields[i].Length;
        defs[i].px_fdc = fields[i].Decimals;
    }
    // The table is created without a primary index.
    ASSERT_GE(PX_create_file(doc, defs, int(fields.size()), QFile::encodeName(path).constData(), pxfFileTypNonIndexDB),
              0);
    // Texts are handed over as UTF-8 and stored as Windows-1251.
    PX_set_parameter(doc, "targetencoding", "CP1251");
    PX_set_inputencoding(doc, "UTF-8");
    // The record size is the sum of the field lengths, so each Length must be the field's width in
    // bytes.
    std::vector<char> record(PX_get_recordsize(doc));
    for (const auto& row : rows) {
        // Zeroed for each row: a std::monostate value writes nothing and keeps its zero bytes, and
        // so does a field of a type the switch does not list.
        std::fill(record.begin(), record.end(), '\0');
        int offset = 0;
        for (size_t i = 0; i < fields.size(); ++i) {
            char* at = record.data() + offset;
            const PxField& f = fields[i];
            // std::get throws std::bad_variant_access when the value's kind does not match the
            // field type; for example, a pxfNumber field given the integer 5 instead of 5.0.
            const PxValue& v = row[i];
            if (!std::holds_alternative<std::monostate>(v)) {
                switch (f.Type) {
                    case pxfAlpha:
                        PX_put_data_alpha(doc, at, f.Length, const_cast<char*>(std::get<const char*>(v)));
                        break;
                    case pxfShort:
                        PX_put_data_short(doc, at, f.Length, short(std::get<long long>(v)));
                        break;
                    case pxfLong:
                    case pxfAutoInc:
                        PX_put_data_long(doc, at, f.Length, int(std::get<long long>(v)));
                        break;
                    case pxfNumber:
                    case pxfCurrency:
                        PX_put_data_double(doc, at, f.Length, std::get<double>(v));
                        break;
                    case pxfBCD:
                        PX_put_data_bcd(doc, at, f.Decimals, const_cast<char*>(std::get<const char*>(v)));
                        break;
                    case pxfLogical:
                        // A logical field takes its value as one byte.
                        PX_put_data_byte(doc, at, f.Length, char(std::get<long long>(v)));
                        break;
                }
            }
            // The fields lie back to back in declaration order: Long(4), Alpha(10), Number(8)
            // start at 0, 4 and 14.
            offset += f.Length;
        }
        PX_put_record(doc, record.data());
    }
    PX_close(doc);
    PX_delete(doc);
}

void WriteCatalogAsParadox(const QString& catalogDir, const QString& paradoxDir) {
    ASSERT_TRUE(QDir().mkpath(paradoxDir));
    SqlConnection connection(QStringLiteral("qx_paradox_out"),
                             QDir(catalogDir).filePath(QStringLiteral("catalog.sqlite")));
    ASSERT_TRUE(connection.IsOpen()) << connection.Error().toStdString();
    QSqlQuery tables(connection.Database());
    ASSERT_TRUE(tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'")));
    QStringList names;
    while (tables.next())
        names << tables.value(0).toString();
    for (const QString& table : names) {
        QSqlQuery info(connection.Database());
        ASSERT_TRUE(info.exec(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)));
        std::vector<QByteArray> columnNames;
        std::vector<char> types;
        while (info.next()) {
            // The PxField names point into these arrays, so the arrays must stay alive until the
            // table is written at the end of this pass.
            columnNames.push_back(info.value(1).toString().toLatin1());
            const QString declared = info.value(2).toString().toUpper();
            // The type is chosen by substring: "INTEGER" or "BIGINT" becomes a long, "REAL" a
            // number, and "NUMERIC", "TEXT" or no type at all a text.
            types.push_back(declared.contains(QLatin1String("INT"))    ? char(pxfLong)
                            : declared.contains(QLatin1String("REAL")) ? char(pxfNumber)
                                                                       : char(pxfAlpha));
        }
        QSqlQuery rows(connection.Database());
        ASSERT_TRUE(rows.exec(QStringLiteral("SELECT * FROM \"%1\"").arg(table)));
        std::vector<QByteArray> texts;  // the values the rows point into
        std::vector<std::vector<QVariant>> values;
        while (rows.next()) {
            std::vector<QVariant> row;
            for (size_t c = 0; c < columnNames.size(); ++c)
                row.push_back(rows.value(int(c)));
            values.push_back(std::move(row));
        }
        // A table without rows gets no .DB file; the text widths below need at least one value.
        if (values.empty()) continue;
        std::vector<PxField> fields;
        for (size_t c = 0; c < columnNames.size(); ++c) {
            // Numbers are 8 bytes wide and longs 4. A text field is as wide as its longest value,
            // at least 1: "Петля" and "Ограничитель" give 12, which matches the bytes because
            // Windows-1251 stores each of these letters in one byte.
            int width = 8;
            if (types[c] == pxfLong) width = 4;
            if (types[c] == pxfAlpha) {
                width = 1;
                for (const auto& row : values)
                    width = std::max(width, int(row[c].toString().size()));
            }
            fields.push_back({columnNames[c].constData(), types[c], width});
        }
        // One slot per cell, so adding a text never reallocates the vector while earlier rows
        // already point into it.
        texts.reserve(values.size() * columnNames.size());
        std::vector<std::vector<PxValue>> out;
        for (const auto& row : values) {
            std::vector<PxValue> line;
            for (size_t c = 0; c < columnNames.size(); ++c) {
                const QVariant& v = row[c];
                // SQL NULL becomes an empty Paradox field.
                if (v.isNull())
                    line.emplace_back(std::monostate{});
                else if (types[c] == pxfLong)
                    line.emplace_back(v.toLongLong());
                else if (types[c] == pxfNumber)
                    line.emplace_back(v.toDouble());
                else
                    line.emplace_back((texts.emplace_back(v.toString().toUtf8())).constData());
            }
            out.push_back(std::move(line));
        }
        WriteParadoxTable(QDir(paradoxDir).filePath(table + QStringLiteral(".DB")), fields, out);
    }
}

}  // namespace qx
