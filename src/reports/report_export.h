// report_export.h — a prepared report saved as a file for other programs: PDF, HTML with its pictures
// inside, an ODF text document, its tables as an Excel workbook or CSV, plain text, or one picture
// per page (PNG, JPEG, TIFF).
#pragma once
#include <QString>
#include <QStringList>
#include <vector>

namespace qx {

class TqxfReport;

enum class TReportFileFormat { Pdf, Html, Odf, Xlsx, Csv, Text, Png, Jpeg, Tiff };

struct TReportFileFormatInfo {
    TReportFileFormat Format = TReportFileFormat::Pdf;
    QString Caption;       // "Документ PDF"
    QString Extension;     // "pdf", without the dot
    bool PerPage = false;  // one file per page
};

// The formats this system can write, in menu order (TIFF only where the picture plug-in is there).
const std::vector<TReportFileFormatInfo>& ReportFileFormats();
const TReportFileFormatInfo& ReportFileFormatInfo(TReportFileFormat format);

// The dots per inch of page pictures.
inline constexpr int kReportPictureDpi = 200;

// Writes the prepared report as the format into fileName and returns the files written. Text
// formats hold the report's body (its page header and footer are left out); HTML carries its
// pictures inside as data addresses. The workbook holds the report's tables of data rows
// (TqxfReport::Sheets), a worksheet each; CSV writes one table into fileName, several into one
// file each with "_" and the sheet's name before the extension; a report without such a table is
// refused. A page picture format writes fileName for a report of one page, else one file per page
// with "_1", "_2", … before the extension. Every file is written whole or not at all (an existing
// file is kept on failure). Failures raise TqxfError naming the file.
QStringList ExportReport(const TqxfReport& report, TReportFileFormat format, const QString& fileName);

}  // namespace qx
