// template_engine.cpp — fills a parsed report template with data: bands repeated per record, fields
// evaluated, conditions kept or dropped, sketch and picture objects drawn; then prepares the pages.
#include "reports/template_engine.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegularExpression>
#include <QSet>
#include <QTime>
#include <QUrl>
#include <cmath>
#include <optional>

#include "common/datetime.h"
#include "common/error.h"
#include "common/format.h"
#include "reports/page_layout.h"
#include "reports/sketch_object.h"
#include "reports/template_tree.h"

namespace qx {

// The header names the template and the line, and the fault follows after a line break.
// TemplateFaultLine reads the line back out of this shape.
QString TemplateFaultText(const QString& templateName, int line, const QString& fault) {
    return Format("Шаблон отчета [%s], строка %d:\r\n%s", templateName, line, fault);
}

int TemplateFaultLine(const QString& text) {
    static const QRegularExpression re(QStringLiteral("Шаблон отчета \\[.*\\], строка (\\d+):"));
    const QRegularExpressionMatch match = re.match(text);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QSizeF TReportPageSetup::PaperMm() const {
    const QSizeF size = PageSize.size(QPageSize::Millimeter);
    // Landscape swaps the sides: A4 at 210 × 297 mm gives 297 × 210.
    return Orientation == QPageLayout::Landscape ? size.transposed() : size;
}

namespace {

// Points per unit of a CSS length at 96 dots per inch; a length relative to the font counts as the
// default font's, a number without a known unit as points.
qreal pointsPerUnit(const QString& unit) {
    // A point is 96/72, about 1.333 pixels, so 12pt counts as 16 pixels.
    if (unit == QLatin1String("pt")) return 96.0 / 72;
    if (unit == QLatin1String("pc")) return 16;
    if (unit == QLatin1String("in")) return 96;
    if (unit == QLatin1String("cm")) return 96 / 2.54;
    if (unit == QLatin1String("mm")) return 96 / 25.4;
    // A q is a quarter millimetre, so it is 96/101.6 pixels.
    if (unit == QLatin1String("q")) return 96 / 101.6;
    if (unit == QLatin1String("em") || unit == QLatin1String("rem") || unit == QLatin1String("ex") ||
        unit == QLatin1String("ch"))
        return 16;
    // Any other unit, px and an empty one included, counts as 1.
    return 1;
}

// A length of an attribute in CSS pixels: a number, or a number with "px", "mm", "cm", "in", "pt".
std::optional<qreal> parseLength(const QString& text, qreal layoutDpi) {
    // Only a plain non-negative number with at most one of five units matches. The decimal mark
    // may be a comma, as in "40,5mm", while signs, other units and several values fail.
    static const QRegularExpression re(QStringLiteral("^\\s*([0-9]+(?:[.,][0-9]+)?)\\s*(px|mm|cm|in|pt)?\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    const qreal value = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
    const QString unit = m.captured(2).toLower();
    // A bare number or one in px is kept as it stands. Other units become CSS pixels, scaled by
    // layoutDpi/96: 40mm at a layoutDpi of 96 gives about 151.2.
    return unit.isEmpty() || unit == QLatin1String("px") ? value : value * pointsPerUnit(unit) * layoutDpi / 96;
}

// The first number of a length attribute or a style text that goes beyond the bounds (with its unit,
// as written), or nothing. Texts in quotes, comments, names ("h1", "col-2") and colours ("#1F3864")
// hold no lengths; a sign belongs to its number.
std::optional<QString> oversizedLength(const QString& text, qreal maxPoints) {
    const qsizetype n = text.size();
    auto digitAt = [&](qsizetype i) { return i < n && text[i].isDigit(); };
    // A number starts with a digit, or with a point followed by a digit, as in ".5em".
    auto numberStartsAt = [&](qsizetype i) { return digitAt(i) || (i < n && text[i] == u'.' && digitAt(i + 1)); };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        // cssSkipQuoteOrComment returns i unchanged when no quote or comment starts there.
        // Otherwise the scan jumps past it, so numbers inside are never read.
        if (const qsizetype next = cssSkipQuoteOrComment(text, i); next != i) {
            i = next;
        } else if ((c == u'-' || c == u'+') && numberStartsAt(i + 1)) {
            ++i;  // the sign of the number that follows
        } else if (c == u'#' || c == u'_' || c == u'-' || c == u'\\' || c.isLetter()) {
            ++i;
            while (i < n && (text[i].isLetterOrNumber() || text[i] == u'-' || text[i] == u'_' || text[i] == u'\\'))
                ++i;
        } else if (numberStartsAt(i)) {
            const qsizetype start = i;
            while (digitAt(i))
                ++i;
            if (i < n && text[i] == u'.' && digitAt(i + 1)) {
                ++i;
                while (digitAt(i))
                    ++i;
            }
            // An e is an exponent only when a digit or a signed digit follows it: "2e3" is 2000,
            // while "2em" keeps "em" as its unit.
            if (i < n && (text[i] == u'e' || text[i] == u'E') &&
                (digitAt(i + 1) || (i + 2 < n && (text[i + 1] == u'+' || text[i + 1] == u'-') && digitAt(i + 2)))) {
                i += 2;
                while (digitAt(i))
                    ++i;
            }
            const qsizetype unitStart = i;
            while (i < n && (text[i].isLetter() || text[i] == u'%'))
                ++i;
            // The unit is the run of letters and percent signs right after the number, in lower
            // case. No unit gives "", which counts as 1.
            const QString unit = text.mid(unitStart, i - unitStart).toLower();
            // The sign was skipped before start, so "-50000px" is judged by 50000.
            const qreal value = text.mid(start, unitStart - start).toDouble();
            // A percentage is judged against kMaxPercent as written. Every other value becomes
            // pixels first, so "300mm" counts as about 1134.
            const bool over =
                unit == QLatin1String("%") ? value > kMaxPercent : value * pointsPerUnit(unit) > maxPoints;
            // The number is returned with its unit as written, such as "50000px", for the fault
            // text.
            if (over) return text.mid(start, i - start);
        } else {
            ++i;
        }
    }
    return std::nullopt;
}

// Text of the page with a break opportunity (a zero-width space) after every kLongRun characters
// of a run without any: a line that cannot break costs layout time in the square of its length, and
// a word that long is no word anyway. run counts on from the text before; tags and entities stay
// whole, a tag inside the text (a line break) ends the run.
QString breakLongRuns(const QString& html, int& run) {
    constexpr int kLongRun = 80;
    QString out;
    // character handles one shown character from `from` to `to`, so an entity counts as one
    // character.
    const auto character = [&](qsizetype from, qsizetype to) {
        if (++run > kLongRun) {
            // The copy starts lazily at the first break: out stays null until then, and the text
            // before the current character is taken over in one piece.
            if (out.isNull()) out = html.left(from);
            out += QChar(0x200B);
            // run restarts at 1 because the character after the break opens the new run. In a
            // 200-letter word the breaks fall after the 80th and 160th letters.
            run = 1;
        }
        // Nothing is copied before the first break, so a text without long runs comes back as the
        // same string.
        if (!out.isNull()) out += QStringView(html).mid(from, to - from);
    };
    for (qsizetype i = 0; i < html.size(); ++i) {
        const QChar c = html.at(i);
        // A "<" with no ">" after it is no tag and counts as an ordinary character. The same holds
        // for "&" with no ";".
        const qsizetype tagEnd = c == QLatin1Char('<') ? html.indexOf(QLatin1Char('>'), i) : -1;
        const qsizetype entityEnd = c == QLatin1Char('&') ? html.indexOf(QLatin1Char(';'), i) : -1;
        if (tagEnd >= 0) {
            run = 0;
            if (!out.isNull()) out += QStringView(html).mid(i, tagEnd - i + 1);
            i = tagEnd;
        } else if (entityEnd >= 0 && entityEnd - i <= 32) {
            character(i, entityEnd + 1);
            i = entityEnd;
        } else if (c.isSpace() || c.category() == QChar::Other_Format) {
            run = 0;
            if (!out.isNull()) out += c;
        } else {
            character(i, i + 1);
        }
    }
    return out.isNull() ? html : out;
}

// Elements inside which a word goes on: the run of characters without a break counts on through them.
bool inlineElement(const QString& tag) {
    static const QSet<QString> tags = {"a",     "b",    "big",    "code",   "em",  "font", "i",  "s",
                                       "small", "span", "strike", "strong", "sub", "sup",  "tt", "u"};
    return tags.contains(tag);
}

QString numberText(qreal value) {
    // The text always has two fixed decimals with "." as the point: 151.1811 gives "151.18".
    return QString::number(value, 'f', 2);
}

// A cell of a sheet being filled: its text, and the one field that may make it a number or a day.
struct CellCapture {
    QString Text;
    // Fields counts the expressions in the cell, and only a cell with exactly one can be typed.
    int Fields = 0;
    // Value holds the last field's value.
    ExprValue Value;
    bool Literal = false;  // text of the template besides blanks
    // Span is the colspan, at least 1. The row gets Span - 1 empty cells after this one.
    int Span = 1;

    void AddField(const ExprValue& value) {
        ++Fields;
        Value = value;
        Text += value.toText();
    }
    void AddLiteral(const QString& text) {
        // Literal text made only of blanks, such as indentation in the template, leaves the cell
        // typeable.
        if (!text.trimmed().isEmpty()) Literal = true;
        Text += text;
    }
    // The cell as shown: blanks collapsed as a page collapses them, a line per line break.
    TSheetCell Cell() const {
        QStringList lines;
        // Each line is simplified and empty lines are dropped, so "  12,50 \n\n" becomes "12,50".
        for (const QString& line : Text.split(QLatin1Char('\n'))) {
            const QString shown = line.simplified();
            if (!shown.isEmpty()) lines << shown;
        }
        const QString shown = lines.join(QLatin1Char('\n'));
        // A cell is typed only with one field, no other template text and a single line. A field
        // followed by a literal unit stays text.
        if (Fields == 1 && !Literal && lines.size() == 1) {
            std::optional<TSheetCell> typed;
            // A number, or a text marked as showing one, is read back from its shown form, which
            // sets the format: "1 234,50" gets two places and grouping.
            if (Value.type == ExprValue::Type::Number ||
                (Value.type == ExprValue::Type::Text && Value.shows == ExprValue::Shows::Number))
                typed = TSheetCell::ShownNumber(shown);
            else if (Value.type == ExprValue::Type::Text && Value.shows == ExprValue::Shows::Date)
                typed = TSheetCell::ShownDate(shown);
            // A shown text that reads as neither a number nor a day, such as a dash, falls back to
            // a text cell.
            if (typed) return *typed;
        }
        return TSheetCell::FromText(shown);
    }
};
// A table of the body while it is filled; Sheet -1 for a table that is no sheet.
struct TableCapture {
    // Sheet is the index into Expander::Sheets.
    int Sheet = -1;
    bool InHead = false;
    // BodySeen is set by the first body row. Later rows of <th> in the same print then go to the
    // body.
    bool BodySeen = false;  // a row after the header in this print of the table
    std::optional<TSheetRow> Row;
    // RowOfHeads is set on <tr> and cleared by the first <td>.
    bool RowOfHeads = true;  // the row's cells are all <th>
    std::optional<CellCapture> Cell;
};

// The Expander walks template nodes and appends HTML to Out. It answers the expressions' names and
// functions itself and, when asked, gathers the body's tables as sheets.
class Expander final : public ExpressionContext {
public:
    Expander(TqxfReport::Impl& report, const TqxfReport& owner, int objectDpi)
        : r_(report), owner_(owner), objectDpi_(objectDpi) {}

    QString Out;
    // Page stays 0 outside page bands, so PAGE and PAGES are unknown there.
    int Page = 0;  // 1-based while a page band is filled
    int Pages = 0;
    // Page header and footer bands are left out while SkipPageBands is set. PrepareReport fills
    // them per page with an expander that clears it.
    bool SkipPageBands = true;
    // The body's tables whose rows are a band, gathered as sheets while it is filled.
    bool CaptureSheets = false;
    std::vector<TSheet> Sheets;

    // The filled text of an attribute, refused when a length or a span in it is beyond what a page
    // can hold.
    QString AttributeValue(const Attribute& a) {
        const QString text = attributeText(a);
        checkSizes(a, text);
        return text;
    }

    // The owner's OnGetValue runs first and can override every built-in name.
    bool Variable(const QString& name, ExprValue& value) override {
        if (owner_.OnGetValue && owner_.OnGetValue(name, value)) return true;
        const QString upper = name.toUpper();
        if (upper == QLatin1String("LINE")) {
            // LINE is the 1-based record number of the innermost band being filled, or 0 outside
            // bands.
            value = ExprValue::Number(frames_.empty() ? 0 : frames_.back().Record);
            return true;
        }
        if (Page > 0 && upper == QLatin1String("PAGE")) {
            value = ExprValue::Number(Page);
            return true;
        }
        if (Page > 0 && upper == QLatin1String("PAGES")) {
            value = ExprValue::Number(Pages);
            return true;
        }
        if (upper == QLatin1String("DATE")) {
            value = ExprValue::DateText(FormatShortDate(Today()));
            return true;
        }
        if (upper == QLatin1String("TIME")) {
            // TIME gives hours and minutes at the moment of filling.
            value = ExprValue::Text(QTime::currentTime().toString(QStringLiteral("hh:mm")));
            return true;
        }
        // Returning false tells the expression that this context does not know the name.
        return false;
    }

    bool Function(const QString& name, const ExprArgs& args, ExprValue& result) override {
        if (owner_.OnUserFunction && owner_.OnUserFunction(name, args, result)) return true;
        const QString upper = name.toUpper();
        // Only SUM and COUNT are built in. Other names return false.
        if (upper != QLatin1String("SUM") && upper != QLatin1String("COUNT")) return false;
        const bool sum = upper == QLatin1String("SUM");
        if (args.count() != (sum ? 2 : 1))
            throw TqxfError(Format(sum ? "Функция SUM ожидает два аргумента: SUM(источник, выражение)"
                                       : "Функция COUNT ожидает один аргумент: COUNT(источник)"));
        const QString sourceName = args.source(0).trimmed();
        TReportDataSource* source = r_.sources.value(sourceName.toUpper());
        if (!source) throw TqxfError(Format("Неизвестный источник данных [%s] в функции %s", sourceName, upper));
        // A source cannot be counted inside its own band, because First and Next below would move
        // the record that band is on.
        for (const Frame& f : frames_)
            if (f.Source == source)
                throw TqxfError(Format("Функцию %s нельзя вызывать внутри бэнда ее источника [%s]", upper, sourceName));
        long double total = 0;
        int count = 0;
        // The whole source is walked from its first record and is left at its end.
        source->First();
        while (!source->Eof()) {
            if (++count > kMaxRecordsPerBand) throw TqxfError(Format("Слишком много записей в [%s]", sourceName));
            // For SUM the second argument is read at each record, so it sees that record's fields.
            if (sum) total += args.value(1).toNumber();
            source->Next();
        }
        // COUNT gives the number of records, for example 3 for a source of three.
        result = ExprValue::Number(sum ? total : count);
        return true;
    }

    ExprValue Evaluate(const Expression& expression, int line) {
        // A TemplateError already carries its line and passes through. Other TqxfErrors get the
        // expression's line through fail; nothing is returned after that call, so it has to leave
        // by throwing.
        try {
            return expression.Evaluate(*this);
        } catch (const TemplateError&) {
            throw;
        } catch (const TqxfError& e) {
            r_.fail(line, e.Message);
        }
    }

    void Children(const Node& node) {
        for (const auto& child : node.Children)
            Emit(*child);
    }

    void Emit(const Node& node) {
        switch (node.NodeKind) {
            case Node::Kind::Root:
                Children(node);
                return;
            case Node::Kind::Text: {
                QString text;
                // cell is set only while a cell of a captured sheet is open, and then the same
                // text fills it too.
                CellCapture* cell = openCell();
                for (const Segment& s : node.Text) {
                    if (s.IsExpression) {
                        const ExprValue value = Evaluate(s.Expr, s.Line);
                        // A field's value is escaped and its line breaks become <br/>. Literals
                        // are template HTML and go out as written.
                        text += textHtml(value.toText());
                        if (cell) cell->AddField(value);
                    } else {
                        text += s.Literal;
                        // The cell gets the literal with its entities decoded, as the page shows
                        // it.
                        if (cell) cell->AddLiteral(decodeEntities(s.Literal));
                    }
                }
                // run_ carries across text nodes, so a word split by fields still counts as one
                // run.
                Out += breakLongRuns(text, run_);
                return;
            }
            case Node::Kind::Element:
                break;
        }
        if (!node.Band.isEmpty()) {
            // Page bands are skipped in the body. A page band expander emits them once, as plain
            // elements.
            if (isPageBand(node.Band)) {
                if (!SkipPageBands) element(node);
                return;
            }
            // Any other band repeats its element once for each record of its source.
            band(node);
            return;
        }
        element(node);
    }

private:
    struct Frame {
        TReportDataSource* Source;
        int Record;
    };

    TqxfReport::Impl& r_;
    const TqxfReport& owner_;
    int objectDpi_;
    int run_ = 0;  // characters since the last break opportunity of the text
    // frames_ holds the bands being filled, innermost last. LINE and the SUM and COUNT check read
    // it.
    std::vector<Frame> frames_;
    // tables_ holds the tables open while sheets are captured, innermost last.
    std::vector<TableCapture> tables_;
    // The map is keyed by the template node, so a table printed again by an outer band adds rows
    // to the same sheet.
    QHash<const Node*, int> sheetOfTable_;
    // headerDone_[sheet] becomes true when the first print of its table closes.
    std::vector<bool> headerDone_;

    CellCapture* openCell() {
        // The search starts at the innermost table. A table nested in a cell has no open cell
        // between its rows, so its text and tags there go to the outer cell.
        for (auto it = tables_.rbegin(); it != tables_.rend(); ++it)
            if (it->Cell) return &*it->Cell;
        return nullptr;
    }

    // The band of a table's rows: a band among its rows and row groups, not inside a cell.
    static const Node* rowBand(const Node& node) {
        // Nested tables and cells are not searched, so a band inside a cell never makes the table
        // a sheet. Row groups and rows are searched to any depth, and the first band found
        // decides.
        for (const auto& child : node.Children) {
            const Node& n = *child;
            if (n.NodeKind != Node::Kind::Element || n.Tag == QLatin1String("table") || n.Tag == QLatin1String("td") ||
                n.Tag == QLatin1String("th"))
                continue;
            if (!n.Band.isEmpty() && !isPageBand(n.Band)) return &n;
            if (const Node* band = rowBand(n)) return band;
        }
        return nullptr;
    }

    // The sheet of a table whose rows are a band (made at its first print), or -1.
    int sheetOf(const Node& table) {
        if (const auto known = sheetOfTable_.constFind(&table); known != sheetOfTable_.constEnd()) return *known;
        int sheet = -1;
        if (const Node* band = rowBand(table)) {
            // A table without such a band maps to -1 and never becomes a sheet.
            sheet = static_cast<int>(Sheets.size());
            const QString name = plainAttribute(table, QStringLiteral("data-sheet"));
            // The sheet is named by the data-sheet attribute when given, otherwise by the band's
            // source name.
            Sheets.push_back(TSheet{name.isEmpty() ? band->Band : name, 0, {}});
            headerDone_.push_back(false);
        }
        sheetOfTable_.insert(&table, sheet);
        return sheet;
    }

    // Inside a cell, blocks and cells of a table in it stand apart.
    static void separate(CellCapture& cell, const QString& tag) {
        // Blocks and rows become line breaks in a cell, and cells of a nested table become blanks:
        // "a<br>b" gives two lines.
        static const QSet<QString> lines = {"br", "p", "div", "tr", "li", "h1", "h2", "h3", "h4", "h5", "h6", "table"};
        if (lines.contains(tag))
            cell.Text += QLatin1Char('\n');
        else if (tag == QLatin1String("td") || tag == QLatin1String("th"))
            cell.Text += QLatin1Char(' ');
    }

    void captureOpen(const Node& node) {
        if (!CaptureSheets) return;
        const QString& tag = node.Tag;
        TableCapture* table = tables_.empty() ? nullptr : &tables_.back();
        // amongRows means inside a sheet's table and outside any open cell.
        const bool amongRows = table && table->Sheet >= 0 && !table->Cell;
        if (amongRows && tag == QLatin1String("thead")) {
            table->InHead = true;
        } else if (amongRows && tag == QLatin1String("tr")) {
            table->Row.emplace();
            // A new row counts as a header row until a <td> shows up.
            table->RowOfHeads = true;
        } else if (amongRows && table->Row && (tag == QLatin1String("td") || tag == QLatin1String("th"))) {
            table->Cell.emplace();
            // A missing or unreadable colspan reads as 0 and becomes 1. Larger ones are capped at
            // kMaxSpan.
            table->Cell->Span = qBound(1, plainAttribute(node, QStringLiteral("colspan")).toInt(), int(kMaxSpan));
            if (tag == QLatin1String("td")) table->RowOfHeads = false;
        } else if (CellCapture* cell = openCell()) {
            // Any other tag opening inside a cell adds its separator.
            separate(*cell, tag);
        }
        // Every table gets its own capture, even one nested in a cell, so its rows never go to the
        // outer table's sheet.
        if (tag == QLatin1String("table")) {
            TableCapture capture;
            capture.Sheet = sheetOf(node);
            tables_.push_back(std::move(capture));
        }
    }

    void captureClose(const Node& node) {
        if (!CaptureSheets || tables_.empty()) return;
        const QString& tag = node.Tag;
        TableCapture& table = tables_.back();
        if (tag == QLatin1String("table")) {
            // the header is made by the table's first print
            if (table.Sheet >= 0) headerDone_[size_t(table.Sheet)] = true;
            tables_.pop_back();
            // The end of a nested table breaks the line in the outer cell.
            if (CellCapture* cell = openCell()) separate(*cell, tag);
            return;
        }
        if (table.Sheet >= 0) {
            if (table.Cell && (tag == QLatin1String("td") || tag == QLatin1String("th"))) {
                // The cell's value is followed by Span - 1 empty cells, so later cells stay in
                // their columns: colspan 3 adds two.
                table.Row->push_back(table.Cell->Cell());
                table.Row->resize(table.Row->size() + size_t(table.Cell->Span - 1));
                table.Cell.reset();
                return;
            }
            if (!table.Cell && table.Row && tag == QLatin1String("tr")) {
                finishRow(table);
                return;
            }
            if (!table.Cell && tag == QLatin1String("thead")) {
                table.InHead = false;
                return;
            }
        }
        // Closing tags such as </p> inside a cell add a line break too.
        if (CellCapture* cell = openCell()) separate(*cell, tag);
    }

    void finishRow(TableCapture& table) {
        TSheetRow row = std::move(*table.Row);
        table.Row.reset();
        // A <tr> without cells adds no row.
        if (row.empty()) return;
        TSheet& sheet = Sheets[size_t(table.Sheet)];
        // A row is a header row when it sits in <thead> or holds only <th>, and no body row has
        // come yet in this print.
        if ((table.InHead || table.RowOfHeads) && !table.BodySeen) {
            if (headerDone_[size_t(table.Sheet)]) return;  // a table printed again shows its header again
            // Header rows go after the sheet's earlier header rows, ahead of body rows from
            // earlier prints.
            sheet.Rows.insert(sheet.Rows.begin() + sheet.HeaderRows, std::move(row));
            ++sheet.HeaderRows;
            return;
        }
        // From the first body row on, the rows of this print go to the body.
        table.BodySeen = true;
        sheet.Rows.push_back(std::move(row));
    }

    static QString textHtml(const QString& text) {
        QString html = text.toHtmlEscaped();
        // "\r\n" is replaced before the single characters, so it gives one break, not two.
        html.replace(QLatin1String("\r\n"), QLatin1String("<br/>"));
        html.replace(QLatin1Char('\n'), QLatin1String("<br/>"));
        html.replace(QLatin1Char('\r'), QLatin1String("<br/>"));
        return html;
    }

    QString attributeText(const Attribute& a) {
        QString text;
        for (const Segment& s : a.Value)
            text += s.IsExpression ? Evaluate(s.Expr, s.Line).toText().toHtmlEscaped() : s.Literal;
        return text;
    }

    QString plainAttribute(const Node& node, const QString& name) {
        const Attribute* a = node.attribute(name);
        // An absent attribute gives an empty text. Entities are decoded and blanks trimmed, so "
        // 40mm " gives "40mm".
        return a ? decodeEntities(attributeText(*a)).trimmed() : QString();
    }

    void band(const Node& node) {
        TReportDataSource* source = r_.sources.value(node.Band.toUpper());
        if (!source) r_.fail(node.Line, QStringLiteral("неизвестный источник данных бэнда [%1]").arg(node.Band));
        // A sample layout fills the band once as record 1 without reading the source.
        if (owner_.SampleLayout) {
            frames_.push_back(Frame{source, 1});
            element(node);
            frames_.pop_back();
            return;
        }
        // Each call on the source is wrapped, so its fault names the band's line.
        try {
            source->First();
        } catch (const TqxfError& e) {
            r_.fail(node.Line, e.Message);
        }
        int record = 0;
        for (;;) {
            bool eof = false;
            try {
                eof = source->Eof();
            } catch (const TqxfError& e) {
                r_.fail(node.Line, e.Message);
            }
            if (eof) break;
            if (++record > kMaxRecordsPerBand)
                r_.fail(node.Line, QStringLiteral("слишком много записей в источнике [%1]").arg(node.Band));
            // The frame is pushed around the element, so LINE gives this record's number.
            frames_.push_back(Frame{source, record});
            element(node);
            frames_.pop_back();
            try {
                source->Next();
            } catch (const TqxfError& e) {
                r_.fail(node.Line, e.Message);
            }
        }
    }

    bool condition(const Node& node) {
        if (!node.HasCondition) return true;
        // The condition is evaluated even in a sample layout, so its faults still show.
        const ExprValue value = Evaluate(node.Condition, node.ConditionLine);
        try {
            // A sample layout keeps every conditional element. toBoolean runs first, so a value
            // without a truth value fails there too.
            return value.toBoolean() || owner_.SampleLayout;
        } catch (const TqxfError& e) {
            r_.fail(node.ConditionLine, e.Message);
        }
    }

    static bool dataAttribute(const QString& name) {
        // These attributes steer the filling and are never written out.
        return name == QLatin1String("data-band") || name == QLatin1String("data-if") ||
               name == QLatin1String("data-object") || name == QLatin1String("data-sheet");
    }

    void openTag(const Node& node, const QStringList& skip = {}) {
        // The tag is left open without ">", so callers can append their own attributes.
        Out += QLatin1Char('<') + node.Tag;
        for (const Attribute& a : node.Attributes) {
            // Names in skip are dropped so the caller can write them anew.
            if (dataAttribute(a.Name) || skip.contains(a.Name)) continue;
            Out += QLatin1Char(' ') + a.Name;
            if (a.HasValue) Out += QStringLiteral("=\"") + AttributeValue(a) + QLatin1Char('"');
        }
    }

    void checkSizes(const Attribute& a, const QString& text) {
        static const QStringList lengths = {"width", "height", "border", "cellpadding", "cellspacing",
                                            "size",  "hspace", "vspace", "style"};
        static const QStringList spans = {"colspan", "rowspan"};
        const bool span = spans.contains(a.Name);
        // Only size attributes are checked. style is among them, so lengths in inline CSS count.
        if (!span && !lengths.contains(a.Name)) return;
        // colspan and rowspan are read as plain numbers against kMaxSpan, and the others as
        // lengths against kMaxLengthPx.
        const std::optional<QString> over = oversizedLength(decodeEntities(text), span ? kMaxSpan : kMaxLengthPx);
        if (over) r_.fail(a.Line, sizeFault(*over, a.Name, span));
    }

    static QString sizeFault(const QString& number, const QString& where, bool span) {
        if (span) return QStringLiteral("слишком большое число %1 в %2 (не более %3)").arg(number, where).arg(kMaxSpan);
        return QStringLiteral("слишком большой размер %1 в %2 (не более %3 точек или %4%)")
            .arg(number, where)
            .arg(kMaxLengthPx)
            .arg(kMaxPercent);
    }

    void element(const Node& node) {
        // The checks run in order: the condition, then objects, pictures, <meta> (dropped), and
        // transparent elements, which give only their children.
        if (!condition(node)) return;
        if (node.Object) {
            object(node);
            return;
        }
        if (node.Tag == QLatin1String("img")) {
            image(node);
            return;
        }
        if (node.Tag == QLatin1String("meta")) return;
        if (node.Transparent) {
            Children(node);
            return;
        }
        // A tag not in inlineElement ends the run before and after itself, so words in
        // neighbouring blocks never add up.
        const bool breaks = !inlineElement(node.Tag);
        if (breaks) run_ = 0;
        openTag(node);
        Out += QLatin1Char('>');
        // Void elements have no closing tag and open no capture, but a <br> still breaks the line
        // of an open cell.
        if (node.Void) {
            if (CellCapture* cell = CaptureSheets ? openCell() : nullptr) separate(*cell, node.Tag);
            return;
        }
        // Capture opens after the start tag and closes after the end tag, around the children.
        captureOpen(node);
        if (node.RawText) {
            if (node.Tag == QLatin1String("style")) {
                // A style sheet is scanned for oversized lengths as style attributes are. Its raw
                // content carries no expressions and is copied as is.
                if (const std::optional<QString> over = oversizedLength(node.RawContent, kMaxLengthPx))
                    r_.fail(node.Line, sizeFault(*over, QStringLiteral("таблице стилей <style>"), false));
            }
            Out += node.RawContent;
        } else
            Children(node);
        Out += QStringLiteral("</") + node.Tag + QLatin1Char('>');
        captureClose(node);
        if (breaks) run_ = 0;
    }

    std::optional<qreal> length(const Node& node, const QString& name) {
        const QString text = plainAttribute(node, name);
        if (text.isEmpty()) return std::nullopt;
        const std::optional<qreal> value = parseLength(text, r_.layoutDpi);
        // A value that does not parse, is zero or negative, or exceeds 20000 fails with the
        // attribute's text.
        if (!value || *value <= 0 || *value > 20000)
            r_.fail(node.Line,
                    QStringLiteral("неверный размер %1=\"%2\" (число пикселей или мм, например 40mm)").arg(name, text));
        return value;
    }

    QString addResource(const QImage& image) {
        // Keys count on from the number of resources held, so the first is qxres:1.
        const QString key = QStringLiteral("qxres:%1").arg(r_.resources.size() + 1);
        r_.resources.insert(key, onPaper(image));
        return key;
    }

    // A picture with transparency laid on the white of the paper: a page with a transparent
    // picture goes to a PostScript printer as one picture of the whole page, its text no longer
    // text (blurred on paper, lost to search in the printed file).
    static QImage onPaper(const QImage& image) {
        if (!image.hasAlphaChannel()) return image;
        // The flattened copy keeps the resolution, so its natural size stays the same.
        QImage flat(image.size(), QImage::Format_RGB32);
        flat.setDotsPerMeterX(image.dotsPerMeterX());
        flat.setDotsPerMeterY(image.dotsPerMeterY());
        flat.fill(Qt::white);
        QPainter painter(&flat);
        painter.drawImage(0, 0, image);
        painter.end();
        return flat;
    }

    void writeImage(const Node& node, const QString& key, qreal width, qreal height) {
        // The template's src, width, height and name are dropped and written anew.
        openTag(node, {"src", "width", "height", "name"});
        // The sizes in layout pixels are scaled by imageScale, which PrepareReport sets to
        // screenDpi() / kLayoutDpi.
        Out += QStringLiteral(" src=\"%1\" width=\"%2\" height=\"%3\">")
                   .arg(key, numberText(width * r_.imageScale), numberText(height * r_.imageScale));
    }

    // Sizes from the attributes; a missing one keeps the aspect of natural, or is fallback.
    void sizes(const Node& node, const QSizeF& natural, const QSizeF& fallback, qreal& width, qreal& height) {
        const std::optional<qreal> w = length(node, QStringLiteral("width"));
        const std::optional<qreal> h = length(node, QStringLiteral("height"));
        if (w && h) {
            width = *w;
            height = *h;
        } else if (w) {
            width = *w;
            // With only a width, the height follows the natural aspect: width 200 on a natural 400
            // × 300 gives 150. Without a natural width the fallback height is used.
            height = natural.width() > 0 ? *w * natural.height() / natural.width() : fallback.height();
        } else if (h) {
            height = *h;
            width = natural.height() > 0 ? *h * natural.width() / natural.height() : fallback.width();
        } else if (!natural.isEmpty()) {
            width = natural.width();
            height = natural.height();
        } else {
            width = fallback.width();
            height = fallback.height();
        }
    }

    void object(const Node& node) {
        TReportObject& object = *node.Object;
        // OnBeforePrint may change the object before its size and content are read.
        if (owner_.OnBeforePrint) owner_.OnBeforePrint(object);
        if (auto* sketch = dynamic_cast<TqxfFRDrawView*>(&object)) {
            const qreal mm = r_.layoutDpi / 25.4;
            // A sketch has no natural size. Unless sized by its attributes, it gets the default
            // size in mm, turned into layout pixels.
            sizes(node, QSizeF(), QSizeF(kDefaultSketchWidthMm * mm, kDefaultSketchHeightMm * mm), object.Width,
                  object.Height);
            const qreal factor = objectDpi_ / r_.layoutDpi;
            // The sketch is drawn at objectDpi_: 300 layout pixels at a layoutDpi of 96 and
            // objectDpi_ 300 give 938 pixels, and never fewer than 1.
            const QSize pixels(qMax(1, qRound(object.Width * factor)), qMax(1, qRound(object.Height * factor)));
            writeImage(node, addResource(sketch->Render(pixels, objectDpi_)), object.Width, object.Height);
            return;
        }
        auto* picture = dynamic_cast<TReportPicture*>(&object);
        // Other objects, and pictures without an image, write nothing.
        if (!picture || picture->Picture.isNull()) return;
        sizes(node, naturalSize(picture->Picture), QSizeF(), object.Width, object.Height);
        // The size in use is kept in the object's Width and Height.
        writeImage(node, addResource(picture->Picture), object.Width, object.Height);
    }

    // The size of an image in CSS pixels from its own resolution (96 dpi when it has none).
    QSizeF naturalSize(const QImage& image) const {
        // Dots per metre × 0.0254 is dots per inch. A 300-pixel image at 300 dpi with a layoutDpi
        // of 96 is 96 layout pixels wide, one inch.
        const qreal dpiX = image.dotsPerMeterX() > 0 ? image.dotsPerMeterX() * 0.0254 : 96;
        const qreal dpiY = image.dotsPerMeterY() > 0 ? image.dotsPerMeterY() * 0.0254 : 96;
        return QSizeF(image.width() * r_.layoutDpi / dpiX, image.height() * r_.layoutDpi / dpiY);
    }

    void image(const Node& node) {
        const QString src = plainAttribute(node, QStringLiteral("src"));
        // A picture without src fails the template.
        if (src.isEmpty()) r_.fail(node.Line, QStringLiteral("у рисунка <img> не указан src"));
        const QUrl url(src);
        const bool local = url.scheme().size() <= 1 || url.isLocalFile();  // "C:\…" reads as scheme "c"
        // Other schemes, such as http, stay as written in the page and are neither loaded nor
        // sized.
        if (!local) {
            openTag(node);
            Out += QLatin1Char('>');
            return;
        }
        // A relative path is taken from baseDir.
        const QString path = QDir(r_.baseDir).absoluteFilePath(url.isLocalFile() ? url.toLocalFile() : src);
        QImage picture;
        // PictureFileFault is checked before loading, and any text it returns fails the template.
        if (const QString fault = PictureFileFault(path, src); !fault.isEmpty()) r_.fail(node.Line, fault);
        if (!picture.load(path)) r_.fail(node.Line, QStringLiteral("файл [%1] не читается как рисунок").arg(src));
        qreal width = 0, height = 0;
        sizes(node, naturalSize(picture), QSizeF(), width, height);
        writeImage(node, addResource(picture), width, height);
    }
};

}  // namespace

TqxfReport::TqxfReport() : d(std::make_unique<Impl>()) {}
TqxfReport::~TqxfReport() = default;

void TqxfReport::SetDataSource(const QString& name, TReportDataSource* source) {
    // Names are stored upper-cased, so lookups ignore letter case. A null source removes the name.
    if (source)
        d->sources.insert(name.toUpper(), source);
    else
        d->sources.remove(name.toUpper());
}

TReportDataSource* TqxfReport::DataSource(const QString& name) const {
    return d->sources.value(name.toUpper());
}

TReportObject* TqxfReport::FindObject(const QString& name) const {
    // The first object whose name matches ignoring case is returned, or nullptr when none matches.
    for (const auto& o : d->objects)
        if (o->Name.compare(name, Qt::CaseInsensitive) == 0) return o.get();
    return nullptr;
}

std::vector<TReportObject*> TqxfReport::Objects() const {
    std::vector<TReportObject*> out;
    for (const auto& o : d->objects)
        out.push_back(o.get());
    return out;
}

const std::vector<TSheet>& TqxfReport::Sheets() const {
    return d->sheets;
}

void TqxfReport::PrepareReport() {
    // clearPrepared runs first and again on any exception, and prepared is set only at the very
    // end.
    d->clearPrepared();
    if (!d->root) throw TqxfError(QStringLiteral("Шаблон отчета не загружен!"));
    try {
        QStringList open;
        d->validate(*d->root, open);
        d->layoutDpi = kLayoutDpi;
        // imageScale turns layout pixels into screen pixels for the pictures' width and height.
        d->imageScale = screenDpi() / kLayoutDpi;
        // mm is layout pixels per millimetre, which turns the paper and the margins into layout
        // pixels.
        const qreal mm = d->layoutDpi / 25.4;
        const QSizeF paperMm = d->setup.PaperMm();
        d->paper = QSizeF(paperMm.width() * mm, paperMm.height() * mm);
        const QMarginsF& m = d->setup.Margins;
        d->margins = QMarginsF(m.left() * mm, m.top() * mm, m.right() * mm, m.bottom() * mm);
        const qreal width = d->paper.width() - d->margins.left() - d->margins.right();
        const qreal height = d->paper.height() - d->margins.top() - d->margins.bottom();
        // The body must keep at least 20 mm of width and kMinBodyHeightMm of height.
        if (width < 20 * mm || height < kMinBodyHeightMm * mm)
            d->fail(1, QStringLiteral("поля страницы не оставляют места для отчета"));

        Expander body(*d, *this, ObjectDpi);
        // Only the body pass gathers sheets. The head and page bands do not.
        body.CaptureSheets = true;
        body.Emit(*d->root);
        d->sheets = std::move(body.Sheets);
        // A MaxBodyLength of 0 or less switches the check off.
        if (MaxBodyLength > 0 && body.Out.size() > MaxBodyLength)
            d->fail(d->body ? d->body->Line : 1,
                    QStringLiteral("заполненный отчет длиннее %1 знаков (%2)").arg(MaxBodyLength).arg(body.Out.size()));
        d->bodyHtml = body.Out;

        // The head of the template serves the page bands too.
        QString headHtml;
        if (d->head) {
            // The head is filled once and copied into each page band's document, so its styles
            // apply there too.
            Expander head(*d, *this, ObjectDpi);
            head.Children(*d->head);
            headHtml = head.Out;
        }
        QString bodyOpen = QStringLiteral("<body>");
        if (d->body) {
            Expander open(*d, *this, ObjectDpi);
            for (const Attribute& a : d->body->Attributes) {
                // data- attributes are template markup. The rest are filled and inserted before
                // the ">" of "<body>".
                if (a.Name.startsWith(QLatin1String("data-"))) continue;
                const QString value = open.AttributeValue(a);
                bodyOpen.insert(bodyOpen.size() - 1, QStringLiteral(" %1=\"%2\"").arg(a.Name, value));
            }
        }
        auto pageBand = [&](const Node* band, int page, int pages) {
            Expander e(*d, *this, ObjectDpi);
            e.Page = page;
            e.Pages = pages;
            e.SkipPageBands = false;
            e.Emit(*band);
            // Each page band becomes a full document: the head, the body tag with its attributes,
            // then the band.
            return QStringLiteral("<html><head>%1</head>%2%3</body></html>").arg(headHtml, bodyOpen, e.Out);
        };
        // Page bands are filled for every page; their height is reserved from the tallest.
        auto fillPageBands = [&](int pages, qreal& headerHeight, qreal& footerHeight) {
            // The lists of an earlier pass are cleared, so afterwards they hold one entry per
            // page.
            d->headerHtml.clear();
            d->footerHtml.clear();
            d->headerDocs.clear();
            d->footerDocs.clear();
            headerHeight = footerHeight = 0;
            for (int page = 1; page <= pages; ++page) {
                if (d->pageHeader) {
                    d->headerHtml << pageBand(d->pageHeader, page, pages);
                    d->headerDocs.push_back(d->makeDocument(d->headerHtml.back(), width));
                    headerHeight = qMax(headerHeight, d->headerDocs.back()->size().height());
                }
                if (d->pageFooter) {
                    d->footerHtml << pageBand(d->pageFooter, page, pages);
                    d->footerDocs.push_back(d->makeDocument(d->footerHtml.back(), width));
                    footerHeight = qMax(footerHeight, d->footerDocs.back()->size().height());
                }
            }
        };
        // The body is laid out once at the body width. Only its page breaks change below.
        d->bodyDoc = d->makeDocument(d->bodyHtml, width);
        // Page bands are made page by page: a report of tens of thousands of pages is refused
        // before them.
        if (d->bodyDoc->size().height() > height * kMaxReportPages)
            d->fail(d->body ? d->body->Line : 1,
                    QStringLiteral("отчет занял бы более %1 страниц: такой отчет не печатается").arg(kMaxReportPages));
        qreal reservedHeader = 0, reservedFooter = 0;
        // A first pass for a single page gives the heights to reserve.
        fillPageBands(1, reservedHeader, reservedFooter);
        // Bands filled with the real PAGE and PAGES may grow taller than reserved, for example
        // when a longer page count wraps a line. The body is then paginated again, and the
        // reserved heights only ever grow.
        for (int attempt = 0;; ++attempt) {
            d->headerHeight = reservedHeader;
            d->footerHeight = reservedFooter;
            d->bodyHeight = height - reservedHeader - reservedFooter;
            // page bands taller than half the page would print their own text on more pages
            // than the body's: they are a fault of the template
            if (d->bodyHeight < qMax(kMinBodyHeightMm * mm, height / 2))
                d->fail(d->pageHeader ? d->pageHeader->Line : d->pageFooter->Line,
                        QStringLiteral("колонтитулы не оставляют места на странице"));
            d->pages = PaginateDocument(*d->bodyDoc, d->bodyHeight);
            d->pageCount = static_cast<int>(d->pages.size());
            if (!d->pageHeader && !d->pageFooter) break;
            qreal headerHeight = 0, footerHeight = 0;
            fillPageBands(d->pageCount, headerHeight, footerHeight);
            // The loop stops when both bands fit their reservation, or after the fourth
            // pagination, keeping the taller of each pair of heights.
            if ((headerHeight <= reservedHeader && footerHeight <= reservedFooter) || attempt >= 3) {
                d->headerHeight = qMax(headerHeight, reservedHeader);
                d->footerHeight = qMax(footerHeight, reservedFooter);
                break;
            }
            reservedHeader = qMax(reservedHeader, headerHeight);
            reservedFooter = qMax(reservedFooter, footerHeight);
        }
        // prepared is set only once every step has succeeded.
        d->prepared = true;
    } catch (...) {
        d->clearPrepared();
        throw;
    }
}

}  // namespace qx
