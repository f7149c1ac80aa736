// spreadsheet_reader.cpp — runs the reader script and reads its JSON.
#include "support/spreadsheet_reader.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace qx {

namespace {

// Runs the Python reader with the kind and the file and waits up to 60 s. A timeout, a crash or a
// nonzero exit adds a nonfatal failure with the reader's stderr and returns an empty document; its
// array() and object() are then empty, so the callers give no sheets or no rows.
QJsonDocument readBack(const QString& kind, const QString& file) {
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QX_TEST_DATA_DIR "/spreadsheet/read_back.py"), kind, file});
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        ADD_FAILURE() << "the " << kind.toStdString() << " reader failed on " << file.toStdString() << ": "
                      << reader.readAllStandardError().toStdString() << " (tools/setup-deps installs python3-openpyxl)";
        return {};
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error);
    // A parse error is reported but does not stop the function: the document that fromJson
    // returned is passed on.
    if (error.error != QJsonParseError::NoError)
        ADD_FAILURE() << "reader output: " << error.errorString().toStdString();
    return json;
}

}  // namespace

QStringList ReadSheet::RowTexts(int row) const {
    QStringList texts;
    // A row outside the sheet gives an empty list, not a failure.
    if (row < 0 || row >= Rows.size()) return texts;
    for (const ReadCell& cell : Rows[row])
        texts << (cell.Type == QLatin1String("n") ? QString::number(cell.Number, 'g', 15) : cell.Text);
    return texts;
}

QList<ReadSheet> ReadXlsxBack(const QString& file) {
    QList<ReadSheet> sheets;
    for (const QJsonValue& s : readBack(QStringLiteral("xlsx"), file).array()) {
        ReadSheet sheet;
        sheet.Name = s[QStringLiteral("name")].toString();
        sheet.Frozen = s[QStringLiteral("frozen")].toString();
        for (const QJsonValue& r : s[QStringLiteral("rows")].toArray()) {
            QList<ReadCell> row;
            for (const QJsonValue& c : r.toArray()) {
                ReadCell cell;
                cell.Type = c[QStringLiteral("t")].toString();
                const QJsonValue value = c[QStringLiteral("v")];
                // A number fills only Number. Any other value, null for an empty cell included,
                // fills Text through toString.
                if (value.isDouble())
                    cell.Number = value.toDouble();
                else
                    cell.Text = value.toString();
                cell.Format = c[QStringLiteral("f")].toString();
                // A missing "b" reads as false.
                cell.Bold = c[QStringLiteral("b")].toBool();
                row << cell;
            }
            sheet.Rows << row;
        }
        sheets << sheet;
    }
    return sheets;
}

ReadCsv ReadCsvBack(const QString& file) {
    const QJsonObject json = readBack(QStringLiteral("csv"), file).object();
    ReadCsv csv;
    csv.Bom = json[QStringLiteral("bom")].toBool();
    for (const QJsonValue& r : json[QStringLiteral("rows")].toArray()) {
        QStringList row;
        for (const QJsonValue& c : r.toArray())
            row << c.toString();
        csv.Rows << row;
    }
    return csv;
}

}  // namespace qx
