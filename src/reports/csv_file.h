// csv_file.h — sheets written as CSV text as Russian office spreadsheets read it: UTF-8 with its
// byte order mark, ";" between values, values quoted as RFC 4180 says, lines ended by CR LF.
#pragma once
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "reports/spreadsheet.h"

namespace qx {

// The sheet as CSV bytes: every row a line (the header rows first); texts as shown, numbers with
// the decimal comma, the decimals shown and no thousands apart or unit ("1234,50"), days as
// "dd.mm.yyyy". A value holding ";", a quote, a line break or blanks at an end is quoted, its
// quotes doubled.
QByteArray CsvText(const TSheet& sheet);

// Writes the sheets as CSV files whole or not at all (WriteSpreadsheetFile) and returns the files
// written: one sheet into fileName, several into one file each with "_" and the sheet's name
// before the extension. Faults raise TqxfError naming the file.
QStringList WriteCsvFiles(std::vector<TSheet> sheets, const QString& fileName);

}  // namespace qx
