// xlsx_file.h — sheets written as an Excel workbook (XLSX, through libxlsxwriter).
#pragma once
#include <QByteArray>
#include <QString>
#include <vector>

#include "reports/spreadsheet.h"

namespace qx {

// The workbook of the sheets, one worksheet each in their order, as the bytes of an XLSX file:
// texts as texts, numbers as numbers in the format they are shown in, days as dates; the header
// rows bold on a tinted ground, kept in view while the rest scrolls, with filter buttons; the
// columns as wide as their texts. The sheets' names must be valid (MakeSheetNamesValid). A sheet
// beyond what a worksheet holds raises TqxfError with the reason.
QByteArray XlsxWorkbook(const std::vector<TSheet>& sheets);

// Writes the workbook whole or not at all (WriteSpreadsheetFile); faults raise TqxfError naming
// the file: "Не удается создать файл "NAME": reason".
void WriteXlsxFile(std::vector<TSheet> sheets, const QString& fileName);

}  // namespace qx
