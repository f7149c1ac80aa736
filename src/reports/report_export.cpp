// report_export.cpp — the prepared report written as PDF, HTML, ODF, plain text or page pictures.
#include "reports/report_export.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>

#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"
#include "reports/csv_file.h"
#include "reports/template_engine.h"
#include "reports/xlsx_file.h"

namespace qx {

namespace {

// Every export path calls this before writing anything, so an unprepared report (no
// PreparedDocument) fails with TqxfError and leaves no file behind, PDF and workbooks included.
const QTextDocument& preparedBody(const TqxfReport& report) {
    const QTextDocument* body = report.PreparedDocument();
    if (!body) throw TqxfError(QStringLiteral("Отчет не подготовлен к печати!"));
    return *body;
}

// The text of a block without the placeholders of pictures.
QString blockText(const QTextBlock& block) {
    // Qt puts an ObjectReplacementCharacter where an inline picture sits. Removing it and turning
    // soft line breaks into spaces keeps one block on one output line.
    QString text = block.text();
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, QLatin1Char(' '));
    return text;
}

// Declared ahead because cellText and appendFrame call each other for tables nested inside cells.
void appendFrame(QTextFrame* frame, QStringList& lines);

// A cell's text on one line.
QString cellText(const QTextTableCell& cell) {
    // Nested frames in the cell are flattened through appendFrame. simplified() then folds their
    // tab-joined rows and repeated blanks into single spaces, so a cell never adds a column to its
    // row. Example: blocks "A", "" and "B" give "A B".
    QStringList parts;
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (QTextFrame* child = it.currentFrame()) {
            QStringList inner;
            appendFrame(child, inner);
            parts << inner;
        } else {
            parts << blockText(it.currentBlock());
        }
    }
    parts.removeAll(QString());
    return parts.join(QLatin1Char(' ')).simplified();
}

// Blocks as lines; a table row as one line of its cells separated by tabs.
void appendFrame(QTextFrame* frame, QStringList& lines) {
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        QTextFrame* child = it.currentFrame();
        if (auto* table = qobject_cast<QTextTable*>(child)) {
            for (int row = 0; row < table->rows(); ++row) {
                QStringList cells;
                for (int column = 0; column < table->columns(); ++column) {
                    const QTextTableCell cell = table->cellAt(row, column);
                    // cellAt returns the spanning cell for every position it covers. Only the
                    // position where that cell starts adds text, so a cell spanning columns 0–1
                    // appears once and its row line has one tab fewer.
                    if (cell.row() == row && cell.column() == column) cells << cellText(cell);
                }
                lines << cells.join(QLatin1Char('\t'));
            }
        } else if (child) {
            appendFrame(child, lines);
        } else {
            lines << blockText(it.currentBlock());
        }
    }
}

QString plainText(const QTextDocument& body) {
    QStringList lines;
    appendFrame(body.rootFrame(), lines);
    // Trailing blanks and tabs left by empty cells are cut from each line. Trailing empty lines
    // are dropped next, and the text always ends with one newline, so an empty body gives "\n".
    for (QString& line : lines) {
        while (line.endsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char('\t')))
            line.chop(1);
    }
    while (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

// The filled template with its pictures as data addresses and its character set named.
QString selfContainedHtml(const TqxfReport& report, const QTextDocument& body) {
    // Each src="qxres:N" reference is replaced by the prepared body's image resource under that
    // URL, encoded as base64 PNG. The text between matches is copied unchanged, tracked by `last`.
    QString html = report.PreparedHtml();
    static const QRegularExpression picture(QStringLiteral("src=\"(qxres:\\d+)\""));
    QString out;
    qsizetype last = 0;
    for (QRegularExpressionMatchIterator it = picture.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(html).mid(last, m.capturedStart() - last);
        const QImage image = body.resource(QTextDocument::ImageResource, QUrl(m.captured(1))).value<QImage>();
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        out += QStringLiteral("src=\"data:image/png;base64,") + QString::fromLatin1(png.toBase64()) + QLatin1Char('"');
        last = m.capturedEnd();
    }
    out += QStringView(html).mid(last);
    // The charset meta goes right after the first <head…> tag. Without a head, a doctype and the
    // meta are put in front, and the check below then finds the doctype and adds no second one.
    // Example: "<html><head>" becomes "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\">".
    const QString charset = QStringLiteral("<meta charset=\"utf-8\">");
    static const QRegularExpression head(QStringLiteral("<head[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = head.match(out);
    if (m.hasMatch())
        out.insert(m.capturedEnd(), charset);
    else
        out.prepend(QStringLiteral("<!DOCTYPE html>\n") + charset + QLatin1Char('\n'));
    if (!out.startsWith(QLatin1String("<!DOCTYPE"), Qt::CaseInsensitive))
        out.prepend(QStringLiteral("<!DOCTYPE html>\n"));
    return out;
}

// These are QImageWriter format names; every format other than JPEG and TIFF maps to "png".
const char* pictureFormat(TReportFileFormat format) {
    switch (format) {
        case TReportFileFormat::Jpeg:
            return "jpeg";
        case TReportFileFormat::Tiff:
            return "tiff";
        default:
            return "png";
    }
}

// fileName with "_n" before its extension.
QString pageFileName(const QString& fileName, int page) {
    // QFileInfo's suffix is the part after the last dot. Example: "out/report.png", page 2 gives
    // "out/report_2.png"; "report" gives "report_2"; "a.tar.gz" gives "a.tar_2.gz".
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? fileName : fileName.left(fileName.size() - suffix.size() - 1);
    return stem + QStringLiteral("_%1").arg(page) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
}

}  // namespace

const std::vector<TReportFileFormatInfo>& ReportFileFormats() {
    // The list is built once, on first call. Per-page formats whose writer is not in
    // supportedImageFormats at that moment are removed, and non-picture formats are always kept.
    static const std::vector<TReportFileFormatInfo> formats = [] {
        std::vector<TReportFileFormatInfo> out = {
            {TReportFileFormat::Pdf, QStringLiteral("Документ PDF"), QStringLiteral("pdf"), false},
            {TReportFileFormat::Html, QStringLiteral("Веб-страница HTML"), QStringLiteral("html"), false},
            {TReportFileFormat::Odf, QStringLiteral("Текстовый документ ODF"), QStringLiteral("odt"), false},
            {TReportFileFormat::Xlsx, QStringLiteral("Книга Excel"), QStringLiteral("xlsx"), false},
            {TReportFileFormat::Csv, QStringLiteral("CSV"), QStringLiteral("csv"), false},
            {TReportFileFormat::Text, QStringLiteral("Простой текст"), QStringLiteral("txt"), false},
            {TReportFileFormat::Png, QStringLiteral("Рисунки PNG по страницам"), QStringLiteral("png"), true},
            {TReportFileFormat::Jpeg, QStringLiteral("Рисунки JPEG по страницам"), QStringLiteral("jpg"), true},
            {TReportFileFormat::Tiff, QStringLiteral("Рисунки TIFF по страницам"), QStringLiteral("tif"), true}};
        const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
        std::erase_if(out, [&](const TReportFileFormatInfo& info) {
            return info.PerPage && !writable.contains(QByteArray(pictureFormat(info.Format)));
        });
        return out;
    }();
    return formats;
}

const TReportFileFormatInfo& ReportFileFormatInfo(TReportFileFormat format) {
    for (const TReportFileFormatInfo& info : ReportFileFormats())
        if (info.Format == format) return info;
    // A format removed from ReportFileFormats, such as TIFF without its plug-in, is refused here
    // before any file is touched.
    throw TqxfError(QStringLiteral("Формат файла не поддерживается в этой системе!"));
}

QStringList ExportReport(const TqxfReport& report, TReportFileFormat format, const QString& fileName) {
    // The format is checked first, then the prepared body, so both failures come before any
    // writing.
    const TReportFileFormatInfo& info = ReportFileFormatInfo(format);
    const QTextDocument& body = preparedBody(report);
    switch (format) {
        case TReportFileFormat::Pdf:
            report.ExportToPdf(fileName);
            return {fileName};
        case TReportFileFormat::Html: {
            const QByteArray bytes = selfContainedHtml(report, body).toUtf8();
            WriteWholeFile(fileName, bytes);
            return {fileName};
        }
        case TReportFileFormat::Odf: {
            // The document's zip writer closes its device: it writes into memory first.
            QByteArray bytes;
            QBuffer buffer(&bytes);
            // The writer opens the buffer itself; only afterwards are the bytes handed whole to
            // WriteWholeFile.
            QTextDocumentWriter writer(&buffer, "odf");
            if (!writer.write(&body))
                throw TqxfError(FileErrorText(QStringLiteral("Ошибка записи в файл"), fileName, QStringLiteral("ODF")));
            WriteWholeFile(fileName, bytes);
            return {fileName};
        }
        case TReportFileFormat::Text: {
            const QByteArray bytes = plainText(body).toUtf8();
            WriteWholeFile(fileName, bytes);
            return {fileName};
        }
        case TReportFileFormat::Xlsx:
        case TReportFileFormat::Csv: {
            // Sheets holds the report's tables of data rows. Without one, neither CSV nor the
            // workbook is written.
            if (report.Sheets().empty())
                throw TqxfError(
                    Format("В отчете \"%s\" нет таблиц со строками данных (бэндами): сохранить его как "
                           "таблицу нельзя.",
                           report.Title()));
            // CSV returns whatever file names WriteCsvFiles produced, one or several.
            if (format == TReportFileFormat::Csv) return WriteCsvFiles(report.Sheets(), fileName);
            WriteXlsxFile(report.Sheets(), fileName);
            return {fileName};
        }
        case TReportFileFormat::Png:
        case TReportFileFormat::Jpeg:
        case TReportFileFormat::Tiff:
            // The picture formats leave the switch and are written by the page loop below.
            break;
    }
    QStringList files;
    const int pages = report.PageCount();
    for (int page = 0; page < pages; ++page) {
        // A one-page report keeps fileName as given; otherwise pages are numbered from 1.
        const QString name = pages == 1 ? fileName : pageFileName(fileName, page + 1);
        const QImage image = report.RenderPage(page, kReportPictureDpi);
        // Some picture writers seek back: the picture is made in memory and written whole.
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, pictureFormat(info.Format));
        if (info.Format == TReportFileFormat::Jpeg) writer.setQuality(90);
        if (info.Format == TReportFileFormat::Tiff) writer.setCompression(1);
        // A failing page throws. The pages already written stay on disk, and the list of them is
        // not returned.
        if (!writer.write(image))
            throw TqxfError(FileErrorText(QStringLiteral("Ошибка записи в файл"), name, writer.errorString()));
        WriteWholeFile(name, bytes);
        files << name;
    }
    return files;
}

}  // namespace qx
