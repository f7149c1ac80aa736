// spreadsheet_reader.h — spreadsheet files the program writes, read back by independent readers:
// XLSX by openpyxl, CSV by Python's csv module (Debian's /usr/bin/python3, python3-openpyxl).
#pragma once
#include <QList>
#include <QString>
#include <QStringList>

namespace qx {

struct ReadCell {
    QString Type;  // "s" text, "n" number, "d" date, "" empty
    QString Text;  // a text, or a date as dd.mm.yyyy
    double Number = 0;
    QString Format;  // the number format
    bool Bold = false;
};

struct ReadSheet {
    QString Name;
    QString Frozen;  // the first cell that scrolls ("A2"), empty when nothing is kept in view
    QList<QList<ReadCell>> Rows;

    // The cells of a row as text: texts and dates as they read, numbers as Python writes them
    // ("1234.5", "2"), empty cells as "".
    QStringList RowTexts(int row) const;
};

// The sheets of the workbook; a failed reader adds a test failure and gives none.
QList<ReadSheet> ReadXlsxBack(const QString& file);

struct ReadCsv {
    bool Bom = false;
    QList<QStringList> Rows;
};

// The rows of a CSV file read with ";" between values; a failed reader adds a test failure.
ReadCsv ReadCsvBack(const QString& file);

}  // namespace qx
