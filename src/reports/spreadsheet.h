// spreadsheet.h — tables for spreadsheet files: sheets of rows of typed cells (texts, numbers with
// the format they are shown in, dates), made from report tables, material lists and the windows'
// lists, and written as XLSX (xlsx_file) or CSV (csv_file).
#pragma once
#include <QDate>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace qx {

// One cell as a list shows it, with what it stands for.
struct TSheetCell {
    enum class Kind { Empty, Text, Number, Date };
    Kind CellKind = Kind::Empty;
    QString Text;          // the text as shown, of every kind
    double Number = 0;     // Number: the value as shown (rounded to Decimals)
    int Decimals = 0;      // Number: places shown after the decimal separator
    bool Grouped = false;  // Number: thousands shown apart
    QString Prefix;        // Number: texts shown before and after it ("EUR")
    QString Suffix;
    QDate Date;  // Date

    // A text cell; an empty text gives an empty cell.
    static TSheetCell FromText(const QString& text);
    // A number shown with the decimals (exact halves away from zero), thousands apart when grouped,
    // with a unit after it.
    static TSheetCell FromNumber(long double value, int decimals, bool grouped = true, const QString& suffix = {});
    // A day shown as "dd.mm.yyyy"; an invalid date gives an empty cell.
    static TSheetCell FromDate(const QDate& date);
    // The cell of a text that shows a number as the display writes it ("1 234,50", "-0,6", ",50",
    // "12,00 EUR"): a sign, texts without digits before and after it, the display's decimal
    // separator and blanks between thousands; nothing when the text reads otherwise.
    static std::optional<TSheetCell> ShownNumber(const QString& text);
    // The cell of a text that shows a day as "dd.mm.yyyy"; nothing when it reads otherwise.
    static std::optional<TSheetCell> ShownDate(const QString& text);

    // The number format in spreadsheet notation ("#,##0.00", "0", "#,##0.00\" EUR\"",
    // "dd.mm.yyyy"); empty for texts.
    QString NumberFormat() const;
    // The number as a plain text with the decimal comma and no thousands apart ("1234,50").
    QString PlainNumber() const;
};

using TSheetRow = std::vector<TSheetCell>;

// One table: the first HeaderRows rows are its header (kept in view while the rest scrolls).
struct TSheet {
    QString Name;
    int HeaderRows = 0;
    std::vector<TSheetRow> Rows;

    int ColumnCount() const;
    // Appends a row of header captions.
    void AddHeader(const QStringList& captions);
};

// Sheet names a spreadsheet program takes: none of : \ / ? * [ ], at most 31 characters, not
// empty ("Лист1" …), each once ignoring letter case ("Материалы (2)").
void MakeSheetNamesValid(std::vector<TSheet>& sheets);

// Writes the bytes of a spreadsheet file whole or not at all. A file that a spreadsheet program
// holds open (its lock file beside it) is refused before anything is written: "Файл "NAME" открыт
// в другой программе…"; a file that cannot be replaced is named with the reason and the hint to
// close it elsewhere.
void WriteSpreadsheetFile(const QString& fileName, const QByteArray& bytes);

}  // namespace qx
