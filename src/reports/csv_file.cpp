// csv_file.cpp — CSV text of sheets and its files.
#include "reports/csv_file.h"

#include <QFileInfo>

#include "common/file_utils.h"

namespace qx {

namespace {

const QChar kSeparator = QLatin1Char(';');

QString csvValue(const TSheetCell& cell) {
    QString value;
    switch (cell.CellKind) {
        case TSheetCell::Kind::Empty:
            return value;
        case TSheetCell::Kind::Number:
            value = cell.PlainNumber();
            break;
        case TSheetCell::Kind::Date:
        case TSheetCell::Kind::Text:
            value = cell.Text;
            break;
    }
    const bool quoted = value.contains(kSeparator) || value.contains(QLatin1Char('"')) ||
                        value.contains(QLatin1Char('\n')) || value.contains(QLatin1Char('\r')) ||
                        (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quoted) return value;
    value.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// fileName with "_" and the part before its extension.
QString partFileName(const QString& fileName, const QString& part) {
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return stem + QLatin1Char('_') + MakeSafeFileName(part) +
           (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

}  // namespace

QByteArray CsvText(const TSheet& sheet) {
    QString text;
    for (const TSheetRow& row : sheet.Rows) {
        for (size_t c = 0; c < row.size(); ++c) {
            if (c > 0) text += kSeparator;
            text += csvValue(row[c]);
        }
        text += QLatin1String("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QStringList WriteCsvFiles(std::vector<TSheet> sheets, const QString& fileName) {
    if (sheets.empty()) sheets.emplace_back();
    MakeSheetNamesValid(sheets);
    QStringList files;
    for (const TSheet& sheet : sheets) {
        const QString file = sheets.size() == 1 ? fileName : partFileName(fileName, sheet.Name);
        WriteSpreadsheetFile(file, CsvText(sheet));
        files << file;
    }
    return files;
}

}  // namespace qx
