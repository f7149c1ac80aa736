// xlsx_file.cpp — the workbook made by libxlsxwriter in a temporary folder, then written whole.
#include "reports/xlsx_file.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <algorithm>

#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"

namespace qx {

namespace {

// Worksheet limits. writeSheet checks each sheet against them before writing any of its cells, and
// raises TqxfError quoting both numbers.
constexpr int kMaxRows = 1048576;
constexpr int kMaxColumns = 16384;
// writeCell cuts longer texts to this many characters with QString::left, so the tail of an
// overlong text is lost and does not fail the whole workbook.
constexpr int kMaxTextLength = 32767;  // characters a cell of a workbook holds
// Every column starts at this width in characters, so an empty or narrow column is still readable.
constexpr double kMinColumnWidth = 4;
// No column is set wider than this, however long its longest line is.
constexpr double kMaxColumnWidth = 60;
// The fill colour of header cells, passed to format_set_bg_color.
constexpr lxw_color_t kHeaderGround = 0xDCE3EE;

// Throwing unwinds through Workbook, whose destructor closes a book still open. A failure part way
// through therefore releases the library's workbook too.
[[noreturn]] void fail(const QString& reason) {
    throw TqxfError(reason);
}

// Turns any libxlsxwriter status other than LXW_NO_ERROR into TqxfError carrying the library's own
// message.
void check(lxw_error error) {
    if (error != LXW_NO_ERROR) fail(QString::fromUtf8(lxw_strerror(error)));
}

// A workbook being made; closed (and freed) on every way out.
class Workbook {
public:
    // The library's scratch files go into tempDir, the same temporary folder XlsxWorkbook reads
    // the result from. When workbook_new_opt returns null, book_ stays null, so the destructor has
    // nothing to close.
    explicit Workbook(const QString& fileName, const QString& tempDir) {
        const QByteArray dir = QFile::encodeName(tempDir);
        lxw_workbook_options options{};
        options.tmpdir = const_cast<char*>(dir.constData());
        book_ = workbook_new_opt(QFile::encodeName(fileName).constData(), &options);
        if (!book_) fail(QStringLiteral("не удается начать книгу"));
    }
    // Reached with book_ set only when Close was not called, that is on an exception path. The
    // close status is ignored there because another error is already on its way out.
    ~Workbook() {
        if (book_) workbook_close(book_);
    }
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // The library refuses a sheet name by returning null, and that null is turned into TqxfError
    // naming the sheet.
    lxw_worksheet* AddSheet(const QString& name) {
        lxw_worksheet* sheet = workbook_add_worksheet(book_, name.toUtf8().constData());
        if (!sheet) fail(Format("неверное имя листа [%s]", name));
        return sheet;
    }

    // One format per number format and header flag.
    lxw_format* FormatOf(const QString& numberFormat, bool header) {
        // The cache key joins the number format and the header flag. For example, "0.00" in a
        // header gives "0.00|h" and in a body cell "0.00|", while plain text in a header gives
        // "|h". Each combination is added to the workbook once and then reused.
        const QString key = numberFormat + (header ? QStringLiteral("|h") : QStringLiteral("|"));
        if (lxw_format* known = formats_.value(key)) return known;
        lxw_format* format = workbook_add_format(book_);
        if (!numberFormat.isEmpty()) format_set_num_format(format, numberFormat.toUtf8().constData());
        if (header) {
            format_set_bold(format);
            format_set_bg_color(format, kHeaderGround);
            format_set_bottom(format, LXW_BORDER_THIN);
            format_set_text_wrap(format);
            format_set_align(format, LXW_ALIGN_VERTICAL_TOP);
        }
        formats_.insert(key, format);
        return format;
    }

    // book_ is cleared before closing, so the destructor cannot close the same book a second time,
    // even when check throws on the close status.
    void Close() {
        lxw_workbook* book = book_;
        book_ = nullptr;
        check(workbook_close(book));
    }

private:
    lxw_workbook* book_ = nullptr;
    QHash<QString, lxw_format*> formats_;
};

// The width of a shown text in characters: its longest line.
double shownWidth(const TSheetCell& cell) {
    // The width of a text is its longest line. For example, "ab\ncde" splits into lines of 2 and
    // 3, giving 3.
    qsizetype longest = 0;
    for (const QStringView line : QStringView(cell.Text).split(QLatin1Char('\n')))
        longest = std::max(longest, line.size());
    return static_cast<double>(longest);
}

// An empty body cell is not written at all. An empty header cell still gets the header format, so
// the tint and border run unbroken across the header row.
void writeCell(Workbook& book, lxw_worksheet* sheet, int row, int column, const TSheetCell& cell, bool header) {
    switch (cell.CellKind) {
        case TSheetCell::Kind::Empty:
            if (header) check(worksheet_write_blank(sheet, row, column, book.FormatOf(QString(), true)));
            return;
        case TSheetCell::Kind::Number:
            check(worksheet_write_number(sheet, row, column, cell.Number, book.FormatOf(cell.NumberFormat(), header)));
            return;
        case TSheetCell::Kind::Date:
            // Only years 1900 to 9999 are written as dates. Any other day falls through to the
            // string write below and shows its text.
            if (cell.Date.year() >= 1900 && cell.Date.year() <= 9999) {
                // The time fields are zero: the cell holds the day alone, displayed through the
                // cell's number format.
                lxw_datetime day{cell.Date.year(), cell.Date.month(), cell.Date.day(), 0, 0, 0};
                check(worksheet_write_datetime(sheet, row, column, &day, book.FormatOf(cell.NumberFormat(), header)));
                return;
            }
            break;  // a day the workbook cannot count is written as its text
        case TSheetCell::Kind::Text:
            break;
    }
    // Reached by Text cells and by dates out of range. The header flag still picks the bold,
    // tinted format.
    check(worksheet_write_string(sheet, row, column, cell.Text.left(kMaxTextLength).toUtf8().constData(),
                                 book.FormatOf(QString(), header)));
}

void writeSheet(Workbook& book, const TSheet& sheet) {
    lxw_worksheet* worksheet = book.AddSheet(sheet.Name);
    const int columns = sheet.ColumnCount();
    // The check runs before the worksheet gets any cell, so an oversized sheet adds nothing beyond
    // its empty worksheet before the workbook is abandoned.
    if (static_cast<qsizetype>(sheet.Rows.size()) > kMaxRows || columns > kMaxColumns)
        fail(Format("на листе [%s] больше строк или столбцов, чем вмещает лист книги (%d × %d)", sheet.Name, kMaxRows,
                    kMaxColumns));
    std::vector<double> widths(static_cast<size_t>(columns), kMinColumnWidth);
    for (size_t r = 0; r < sheet.Rows.size(); ++r) {
        // The first HeaderRows rows are written as header rows. When HeaderRows is 0, every row is
        // a body row.
        const bool header = static_cast<int>(r) < sheet.HeaderRows;
        const TSheetRow& row = sheet.Rows[r];
        for (size_t c = 0; c < row.size(); ++c) {
            writeCell(book, worksheet, static_cast<int>(r), static_cast<int>(c), row[c], header);
            // a header's long caption wraps rather than widening its column
            const double width = header ? std::min(shownWidth(row[c]), 14.0) : shownWidth(row[c]);
            // Two characters of margin are added, so a 10-character text asks for 12. The widest
            // cell of the column wins.
            widths[c] = std::max(widths[c], width + 2);
        }
    }
    // Each column's width is capped at kMaxColumnWidth. For example, a 90-character text asks for
    // 92 and gets 60.
    for (int c = 0; c < columns; ++c)
        check(worksheet_set_column(worksheet, c, c, std::min(widths[size_t(c)], kMaxColumnWidth), nullptr));
    if (sheet.HeaderRows > 0) {
        // The rows above row HeaderRows stay in view while the body scrolls, and no columns are
        // frozen.
        worksheet_freeze_panes(worksheet, sheet.HeaderRows, 0);
        // The filter spans from the last header row to the last row, across every column, and is
        // set only when there is a body row and at least one column. For example, with 2 header
        // rows, 10 rows and 3 columns, it covers rows 1–9 and columns 0–2, counted from zero.
        if (columns > 0 && static_cast<int>(sheet.Rows.size()) > sheet.HeaderRows)
            check(worksheet_autofilter(worksheet, sheet.HeaderRows - 1, 0, static_cast<int>(sheet.Rows.size()) - 1,
                                       columns - 1));
    }
}

}  // namespace

QByteArray XlsxWorkbook(const std::vector<TSheet>& sheets) {
    // The library writes a file of its own: it makes it in a folder of the run's, and the bytes are
    // then written to the user's file whole.
    QTemporaryDir dir;
    // QTemporaryDir deletes the folder, book file included, when the function returns, whether it
    // returns normally or by an exception.
    if (!dir.isValid()) fail(Format("не удается создать временную папку: %s", dir.errorString()));
    const QString file = dir.filePath(QStringLiteral("book.xlsx"));
    {
        // The inner block makes the Workbook go away before the file is read, and an exception
        // from it still runs the destructor.
        Workbook book(file, dir.path());
        // With no sheets, one default sheet is added, so the file always has a worksheet.
        if (sheets.empty()) book.AddSheet(QStringLiteral("Лист1"));
        for (const TSheet& sheet : sheets)
            writeSheet(book, sheet);
        // Close is called explicitly so that an error while writing the file raises here. The file
        // is complete only once it has been closed.
        book.Close();
    }
    QFile made(file);
    if (!made.open(QIODevice::ReadOnly)) fail(made.errorString());
    return made.readAll();
}

void WriteXlsxFile(std::vector<TSheet> sheets, const QString& fileName) {
    // XlsxWorkbook requires valid sheet names, so the names are fixed on this copy of the sheets
    // first.
    MakeSheetNamesValid(sheets);
    QByteArray bytes;
    // Any fault while building the workbook is re-raised with the target file named. Nothing is
    // written to fileName until all the bytes exist.
    try {
        bytes = XlsxWorkbook(sheets);
    } catch (const TqxfError& e) {
        throw TqxfError(FileErrorText(QStringLiteral("Не удается создать файл"), fileName, e.Message));
    }
    WriteSpreadsheetFile(fileName, bytes);
}

}  // namespace qx
