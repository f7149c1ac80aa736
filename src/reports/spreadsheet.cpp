// spreadsheet.cpp — typed cells read from shown texts, sheet names, the writing of spreadsheet files.
#include "reports/spreadsheet.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>

#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"

namespace qx {

namespace {

// The most places after the decimal point a cell keeps. FromNumber clamps to it, and ShownNumber
// refuses a longer fraction, so "1,12345678901" stays text.
constexpr int kMaxDecimals = 10;
// The longest text before or after the digits that ShownNumber still reads as a prefix or unit, so
// a long sentence that ends in a number stays text.
constexpr int kMaxAffixLength = 16;
// The length MakeSheetNamesValid cuts names to, counting the " (n)" tail it adds to repeated
// names.
constexpr int kMaxSheetName = 31;

// A text of a number format: in quotes, or nothing when it cannot be written there.
QString quotedAffix(const QString& text) {
    if (text.isEmpty()) return text;
    QString t = text;
    // A quote inside would end the quoted part of the format early, so quotes are dropped: 12"x
    // becomes "12x".
    t.remove(QLatin1Char('"'));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

// The value with `decimals` places as a plain text with "." ("-1234.50").
QString fixedText(long double value, int decimals) {
    bool negative = false;
    // FixedDigits gives the rounded digits without a sign and reports the sign through negative.
    const QString digits = FixedDigits(value, decimals, &negative);
    // A value that rounds to nothing loses its sign: -0.004 with 2 places gives "0.00", never
    // "-0.00".
    const bool zero = std::all_of(digits.begin(), digits.end(), [](QChar c) { return c == u'0' || c == u'.'; });
    return (negative && !zero ? QStringLiteral("-") : QString()) + digits;
}

}  // namespace

TSheetCell TSheetCell::FromText(const QString& text) {
    TSheetCell cell;
    cell.Text = text;
    cell.CellKind = text.isEmpty() ? Kind::Empty : Kind::Text;
    return cell;
}

TSheetCell TSheetCell::FromNumber(long double value, int decimals, bool grouped, const QString& suffix) {
    TSheetCell cell;
    // Infinity and NaN cannot be written as numbers, so they become a text cell holding a dash.
    if (!std::isfinite(value)) return FromText(QStringLiteral("—"));
    cell.CellKind = Kind::Number;
    // Places out of range are pulled in: 12 becomes 10 and -1 becomes 0.
    cell.Decimals = std::clamp(decimals, 0, kMaxDecimals);
    // Number is read back from the rounded fixed text, so the stored value equals what is shown:
    // 2.349 with 2 places is stored as 2.35.
    cell.Number = fixedText(value, cell.Decimals).toDouble();
    cell.Grouped = grouped;
    cell.Suffix = suffix;
    cell.Text = FormatNumber(cell.Number, cell.Decimals);
    // Without grouping, the display's thousands separator is taken out of the formatted text, so
    // with a blank as separator "1 234,50" turns into "1234,50".
    if (!grouped) cell.Text.remove(Formats().ThousandSeparator);
    cell.Text += suffix;
    return cell;
}

TSheetCell TSheetCell::FromDate(const QDate& date) {
    TSheetCell cell;
    // An invalid date returns the default cell, of kind Empty and with no text.
    if (!date.isValid()) return cell;
    cell.CellKind = Kind::Date;
    cell.Date = date;
    cell.Text = date.toString(QStringLiteral("dd.MM.yyyy"));
    return cell;
}

std::optional<TSheetCell> TSheetCell::ShownNumber(const QString& text) {
    const QString shown = text.trimmed();
    const QChar point = Formats().DecimalSeparator;
    const QChar thousands = Formats().ThousandSeparator;
    // Texts without digits around an optional sign, the whole part (groups of three apart, or a
    // run of digits, or nothing before the point) and the fraction; made again only when the
    // display's separators change.
    static QChar madeFor[2];
    static QRegularExpression number, apart;
    // An empty number pattern marks the first call. The pair in madeFor records which separators
    // the patterns were built for.
    if (madeFor[0] != point || madeFor[1] != thousands || !number.isValid() || number.pattern().isEmpty()) {
        madeFor[0] = point;
        madeFor[1] = thousands;
        // apart matches the display's thousands separator or a no-break space (U+00A0), so either
        // form between thousands reads as grouping.
        apart.setPattern(QStringLiteral("[%1\\x{00A0}]").arg(QRegularExpression::escape(thousands)));
        // Groups are 1 the text before, 2 a minus, 3 the whole part, 4 the fraction after the
        // display's point, and 5 the text after. With "," as point and a blank between thousands,
        // "1 234,50 EUR" gives "", "", "1 234", "50" and " EUR".
        number.setPattern(QStringLiteral("^([^0-9]*?)(-?)(\\d{1,3}(?:%1\\d{3})+|\\d*)(?:%2(\\d+))?([^0-9]*)$")
                              .arg(apart.pattern(), QRegularExpression::escape(point)));
    }
    const QRegularExpressionMatch m = number.match(shown);
    if (!m.hasMatch()) return std::nullopt;
    // The sign stands before the text in front of the number, or right before the digits when there
    // is no such text ("DUV-160" is a code).
    QString prefix = m.captured(1);
    bool negative = !m.captured(2).isEmpty();
    // In "DUV-160" the lazy prefix has to stop at the minus to reach the digits, so the minus
    // follows a text and the whole reads as a code, not a negative number.
    if (negative && !prefix.isEmpty()) return std::nullopt;
    // For "-EUR 12" the minus is caught in the prefix. It is moved out as the sign, leaving "EUR "
    // as the prefix.
    if (prefix.startsWith(QLatin1Char('-'))) {
        negative = true;
        prefix.remove(0, 1);
    }
    QString integer = m.captured(3);
    const QString fraction = m.captured(4);
    const QString suffix = m.captured(5);
    // The cell is grouped only if the whole part had a separator. The separators are then removed,
    // so "1 234" becomes "1234".
    const bool grouped = integer.contains(apart);
    integer.remove(apart);
    // The checks refuse a text with no digits at all ("EUR") and another minus left in the prefix.
    // They also refuse a point right after the digits with no fraction ("12,"), an affix or
    // fraction over its limit, and a whole part over 15 digits, which a double may not hold
    // exactly.
    if ((integer.isEmpty() && fraction.isEmpty()) || prefix.contains(QLatin1Char('-')) || suffix.startsWith(point) ||
        prefix.size() > kMaxAffixLength || suffix.size() > kMaxAffixLength || fraction.size() > kMaxDecimals ||
        integer.size() > 15)
        return std::nullopt;
    TSheetCell cell;
    cell.CellKind = Kind::Number;
    cell.Text = shown;
    cell.Decimals = static_cast<int>(fraction.size());
    // Short numbers with a fraction count as grouped: "12,50" gets "#,##0.00", while "12" gets
    // "0".
    cell.Grouped = grouped || (integer.size() < 4 && cell.Decimals > 0);
    cell.Prefix = prefix;
    cell.Suffix = suffix;
    const QString plain = (integer.isEmpty() ? QStringLiteral("0") : integer) +
                          (fraction.isEmpty() ? QString() : QLatin1Char('.') + fraction);
    cell.Number = plain.toDouble() * (negative ? -1 : 1);
    // -0 compares equal to 0, so this assignment replaces it with +0.
    if (cell.Number == 0) cell.Number = 0;  // no "-0" in the file
    return cell;
}

std::optional<TSheetCell> TSheetCell::ShownDate(const QString& text) {
    static const QRegularExpression day(QStringLiteral("^\\d{2}\\.\\d{2}\\.\\d{4}$"));
    const QString shown = text.trimmed();
    // Only exactly two, two and four digits pass, so "1.2.2024" stays text.
    if (!day.match(shown).hasMatch()) return std::nullopt;
    const QDate date = QDate::fromString(shown, QStringLiteral("dd.MM.yyyy"));
    // "31.02.2024" passes the pattern but is no day, so it stays text as well.
    if (!date.isValid()) return std::nullopt;
    return FromDate(date);
}

QString TSheetCell::NumberFormat() const {
    if (CellKind == Kind::Date) return QStringLiteral("dd.mm.yyyy");
    if (CellKind != Kind::Number) return QString();
    // A grouped number with 2 places and the suffix " EUR" gives #,##0.00" EUR"; an ungrouped one
    // with no places gives just 0.
    QString format = Grouped ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (Decimals > 0) format += QLatin1Char('.') + QString(Decimals, QLatin1Char('0'));
    return quotedAffix(Prefix) + format + quotedAffix(Suffix);
}

QString TSheetCell::PlainNumber() const {
    // For example 1234.5 with 2 places gives "1234.50", then "1234,50" when the display uses a
    // comma.
    QString text = fixedText(Number, Decimals);
    text.replace(QLatin1Char('.'), Formats().DecimalSeparator);
    return text;
}

int TSheet::ColumnCount() const {
    // The column count is the widest row, or 0 for a sheet without rows. Rows may be shorter than
    // the count.
    size_t count = 0;
    for (const TSheetRow& row : Rows)
        count = std::max(count, row.size());
    return static_cast<int>(count);
}

void TSheet::AddHeader(const QStringList& captions) {
    TSheetRow row;
    for (const QString& caption : captions)
        row.push_back(TSheetCell::FromText(caption));
    // The caption row goes after the earlier header rows and ahead of any body rows already added,
    // so headers keep their order.
    Rows.insert(Rows.begin() + HeaderRows, std::move(row));
    ++HeaderRows;
}

void MakeSheetNamesValid(std::vector<TSheet>& sheets) {
    QSet<QString> taken;
    int number = 0;
    for (TSheet& sheet : sheets) {
        // number is the sheet's 1-based position and is used only for the fallback name.
        ++number;
        QString name = sheet.Name;
        for (const QChar c : {u':', u'\\', u'/', u'?', u'*', u'[', u']'})
            name.replace(c, QLatin1Char('_'));
        // simplified collapses runs of blanks and trims the ends, so a name made only of blanks or
        // of replaced characters may end up empty.
        name = name.simplified();
        // A name that starts or ends with an apostrophe is refused by the programs.
        while (name.startsWith(QLatin1Char('\'')))
            name.remove(0, 1);
        while (name.endsWith(QLatin1Char('\'')))
            name.chop(1);
        if (name.isEmpty()) name = QStringLiteral("Лист%1").arg(number);
        // The trim removes blanks that the cut leaves at the end.
        name = name.left(kMaxSheetName).trimmed();
        QString unique = name;
        // Names compare without letter case: a second "Материалы" becomes "Материалы (2)" and a
        // third "Материалы (3)". The tail replaces the end of a long name, so the total stays
        // within 31 characters.
        for (int n = 2; taken.contains(unique.toLower()); ++n) {
            const QString tail = QStringLiteral(" (%1)").arg(n);
            unique = name.left(kMaxSheetName - tail.size()) + tail;
        }
        // The chosen name is reserved, so later sheets step around it, even one whose own name
        // already ends in "(2)".
        taken.insert(unique.toLower());
        sheet.Name = unique;
    }
}

void WriteSpreadsheetFile(const QString& fileName, const QByteArray& bytes) {
    const QFileInfo info(fileName);
    // Lock marks are looked for only when the file already exists.
    if (info.isFile()) {
        // Spreadsheet programs mark a file they hold open with a file beside it.
        const QString name = info.fileName();
        const QDir dir = info.absoluteDir();
        // For "Report.xlsx" the marks are ".~lock.Report.xlsx#", "~$Report.xlsx" and
        // "~$port.xlsx".
        const QStringList marks = {QStringLiteral(".~lock.") + name + QLatin1Char('#'), QStringLiteral("~$") + name,
                                   QStringLiteral("~$") + name.mid(2)};
        for (const QString& mark : marks) {
            // Names of two characters or fewer are not checked against any mark.
            if (name.size() > 2 && QFileInfo(dir.filePath(mark)).isFile())
                throw TqxfError(Format(
                    "Файл \"%s\" открыт в другой программе (рядом с ним лежит ее метка \"%s\").\r\nЗакройте его там "
                    "и сохраните снова.",
                    QDir::toNativeSeparators(fileName), mark));
        }
    }
    try {
        WriteWholeFile(fileName, bytes);
    } catch (const TqxfError& e) {
        // A failure that leaves no file at the path is rethrown unchanged. Only an existing file,
        // one that may be held open, gets the hint added.
        if (!QFileInfo(fileName).isFile()) throw;
        throw TqxfError(e.Message + QStringLiteral("\r\nЕсли файл открыт в другой программе, закройте его там и "
                                                   "сохраните снова."));
    }
}

}  // namespace qx
