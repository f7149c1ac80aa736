// template_parser.cpp — reads a report template into its tree: elements, attributes, texts with their
// expressions, bands, conditions and objects; finds the page bands and the page setup.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

#include "common/file_io.h"
#include "common/format.h"
#include "reports/template_tree.h"

namespace qx {

namespace report_template {

// Letter case is ignored, so "pageheader" and "PAGEFOOTER" are page bands too.
bool isPageBand(const QString& band) {
    return band.compare(QLatin1String(kPageHeaderBand), Qt::CaseInsensitive) == 0 ||
           band.compare(QLatin1String(kPageFooterBand), Qt::CaseInsensitive) == 0;
}

qsizetype cssSkipQuoteOrComment(const QString& css, qsizetype at) {
    const qsizetype n = css.size();
    if (at >= n) return at;
    const QChar c = css[at];
    if (c == u'/' && at + 1 < n && css[at + 1] == u'*') {
        const qsizetype end = css.indexOf(QLatin1String("*/"), at + 2);
        return end < 0 ? n : end + 2;
    }
    if (c != u'"' && c != u'\'') return at;
    qsizetype i = at + 1;
    while (i < n && css[i] != c && css[i] != u'\n' && css[i] != u'\r' && css[i] != u'\f')
        i += css[i] == u'\\' ? 2 : 1;
    return std::min(i + 1, n);
}

// Only a known name or a numeric code between "&" and a ";" at most 10 characters on is replaced.
// "&#x41;" and "&#65;" both give "A". An unknown name, a code of 0 or above 0x10FFFF, or a missing
// ";" leaves the "&" as plain text.
QString decodeEntities(const QString& text) {
    if (!text.contains(QLatin1Char('&'))) return text;
    static const QHash<QString, QString> named = {{"lt", "<"},
                                                  {"gt", ">"},
                                                  {"amp", "&"},
                                                  {"quot", "\""},
                                                  {"apos", "'"},
                                                  {"nbsp", QString(QChar(0xA0))},
                                                  {"laquo", QString(QChar(0xAB))},
                                                  {"raquo", QString(QChar(0xBB))},
                                                  {"mdash", QString(QChar(0x2014))},
                                                  {"ndash", QString(QChar(0x2013))},
                                                  {"numero", QString(QChar(0x2116))}};
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('&')) {
            const qsizetype semi = text.indexOf(QLatin1Char(';'), i + 1);
            if (semi > i + 1 && semi - i <= 10) {
                const QString name = text.mid(i + 1, semi - i - 1);
                QString replacement;
                if (name.startsWith(QLatin1Char('#'))) {
                    bool ok = false;
                    const uint code = (name.size() > 1 && (name[1] == QLatin1Char('x') || name[1] == QLatin1Char('X')))
                                          ? name.mid(2).toUInt(&ok, 16)
                                          : name.mid(1).toUInt(&ok, 10);
                    if (ok && code > 0 && code < 0x110000)
                        replacement = QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
                } else {
                    replacement = named.value(name);
                }
                if (!replacement.isEmpty()) {
                    out += replacement;
                    i = semi;
                    continue;
                }
            }
        }
        out += text[i];
    }
    return out;
}

// Gives nothing when any segment is an expression. Otherwise it joins the literal parts and
// decodes their entities, so `name="a&amp;b"` gives "a&b".
std::optional<QString> literalOf(const Segments& segments) {
    QString text;
    for (const Segment& s : segments) {
        if (s.IsExpression) return std::nullopt;
        text += s.Literal;
    }
    return decodeEntities(text);
}

}  // namespace report_template

namespace {

// Elements that take no content: they are never pushed as open, so their end tag is not awaited.
const QStringList& voidTags() {
    static const QStringList tags = {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                     "input", "link", "meta", "param", "source", "track", "wbr"};
    return tags;
}

// Elements whose content is kept verbatim up to their end tag: no tags and no [expressions] are
// read inside them.
const QStringList& rawTextTags() {
    static const QStringList tags = {"style", "script", "title", "textarea"};
    return tags;
}

// A single forward pass over the template text. It builds Nodes under a stack of open elements
// whose bottom entry is the root; the loops stop above index 0, so the root is never popped.
// HTML's implied end tags and implied rows are applied as a browser would apply them.
class TemplateParser {
public:
    TemplateParser(const QString& text, const QString& name) : s_(text), name_(name) {}

    // Each step consumes either one piece of markup or one run of text up to the next tag, until
    // the text ends.
    std::unique_ptr<Node> Parse() {
        auto root = std::make_unique<Node>();
        root->NodeKind = Node::Kind::Root;
        stack_.push_back(root.get());
        while (pos_ < s_.size()) {
            if (s_[pos_] == QLatin1Char('<') && isTagStart()) {
                parseMarkup();
            } else {
                auto text = std::make_unique<Node>();
                text->NodeKind = Node::Kind::Text;
                text->Line = line_;
                text->Text = readText();
                append(std::move(text));
            }
        }
        return root;
    }

private:
    // Held by reference: the text must outlive the parser.
    const QString& s_;
    QString name_;
    qsizetype pos_ = 0;
    // Advanced only by advance(), so every fault can name the line it was found on.
    int line_ = 1;
    // Counts of [expressions] and elements so far, checked against kMaxTemplateFields and
    // kMaxTemplateElements.
    int fields_ = 0;
    int elements_ = 0;
    std::vector<Node*> stack_;

    [[noreturn]] void fail(int line, const QString& fault) const {
        throw TemplateError(TemplateFaultText(name_, line, fault));
    }

    // Gives a null QChar past the end, so one-character lookahead never reads out of range.
    QChar at(qsizetype i) const { return i < s_.size() ? s_[i] : QChar(); }
    void advance() {
        // The one place lines are counted. The "[[" paths skip advance() safely, because "[" is
        // never a line break.
        if (s_[pos_] == QLatin1Char('\n')) ++line_;
        ++pos_;
    }

    // A "<" followed by anything else ("a < b", "<5") is text.
    bool isTagStart() const {
        const QChar c = at(pos_ + 1);
        return c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?');
    }

    void append(std::unique_ptr<Node> node) {
        Node* parent = stack_.back();
        node->Parent = parent;
        parent->Children.push_back(std::move(node));
    }

    // An [expression] starting at the current "[". stopQuote: the quote that ends the attribute
    // value being read (null in text).
    Segment readExpression(QChar stopQuote) {
        // The field is counted before it is read, so the bound is hit even by a field that turns
        // out to be faulty.
        const int startLine = line_;
        if (++fields_ > kMaxTemplateFields)
            fail(startLine, QStringLiteral("в шаблоне более %1 полей [выражений]").arg(kMaxTemplateFields));
        advance();  // "["
        QString raw;
        bool inQuote = false;
        for (;;) {
            if (pos_ >= s_.size()) {
                if (inQuote) fail(startLine, QStringLiteral("не закрыта кавычка ' в выражении [%1").arg(raw));
                fail(startLine, QStringLiteral("не закрыта скобка [ выражения [%1").arg(raw.left(40)));
            }
            const QChar c = s_[pos_];
            // Within single quotes every character belongs to the string, so "[Sum('a]b')]" reads
            // the whole of "Sum('a]b')".
            if (inQuote) {
                if (c == QLatin1Char('\'')) inQuote = false;
                raw += c;
                advance();
                continue;
            }
            if (c == QLatin1Char('\'')) {
                inQuote = true;
                raw += c;
                advance();
                continue;
            }
            if (c == QLatin1Char(']')) {
                advance();
                break;
            }
            // A "[", an end tag "</" or the quote closing the attribute means the "]" was left
            // out. The fault is raised at the field's own line instead of the rest of the file
            // being swallowed into one expression.
            if (c == QLatin1Char('[') || (c == QLatin1Char('<') && at(pos_ + 1) == QLatin1Char('/')) ||
                (!stopQuote.isNull() && c == stopQuote))
                fail(startLine, QStringLiteral("не закрыта скобка [ выражения [%1").arg(raw.trimmed().left(40)));
            raw += c;
            advance();
        }
        Segment segment;
        segment.IsExpression = true;
        segment.Line = startLine;
        // Entities are decoded before parsing, so a condition written "a &lt; b" reaches the
        // parser as "a < b".
        const QString text = decodeEntities(raw).trimmed();
        if (text.isEmpty()) fail(startLine, QStringLiteral("пустое выражение []"));
        try {
            segment.Expr = Expression::Parse(text);
        } catch (const TqxfError& e) {
            fail(startLine, e.Message);
        }
        return segment;
    }

    // An empty literal adds no segment.
    static void flush(Segments& out, QString& literal, int line) {
        if (literal.isEmpty()) return;
        Segment segment;
        segment.Literal = literal;
        segment.Line = line;
        out.push_back(std::move(segment));
        literal.clear();
    }

    // Text up to the next tag, with its [expressions] and "[[".
    Segments readText() {
        Segments out;
        QString literal;
        int literalLine = line_;
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            if (c == QLatin1Char('<') && isTagStart()) break;
            if (c == QLatin1Char('[')) {
                if (at(pos_ + 1) == QLatin1Char('[')) {
                    if (literal.isEmpty()) literalLine = line_;
                    literal += QLatin1Char('[');
                    pos_ += 2;
                    continue;
                }
                flush(out, literal, literalLine);
                out.push_back(readExpression(QChar()));
                literalLine = line_;
                continue;
            }
            // A literal starting here takes the current line.
            if (literal.isEmpty()) literalLine = line_;
            // a "<" that opens no tag is text, and is written so that the layout reads it as text
            if (c == QLatin1Char('<'))
                literal += QStringLiteral("&lt;");
            else
                literal += c;
            advance();
        }
        flush(out, literal, literalLine);
        return out;
    }

    // A quoted value ends at its own quote. An unquoted value ends at whitespace or ">", and any
    // [expression] inside it is ended by ">". Every literal part carries the line where the value
    // began.
    Segments readAttributeValue(int tagLine, const QString& tag) {
        Segments out;
        QString literal;
        const int valueLine = line_;
        const QChar quote = at(pos_);
        const bool quoted = quote == QLatin1Char('"') || quote == QLatin1Char('\'');
        if (quoted) advance();
        for (;;) {
            if (pos_ >= s_.size()) fail(tagLine, QStringLiteral("не закрыт тег <%1").arg(tag));
            const QChar c = s_[pos_];
            if (quoted && c == quote) {
                advance();
                break;
            }
            if (!quoted && (c.isSpace() || c == QLatin1Char('>'))) break;
            if (c == QLatin1Char('[')) {
                // "[[" in a value is a literal "[", as in text.
                if (at(pos_ + 1) == QLatin1Char('[')) {
                    literal += QLatin1Char('[');
                    pos_ += 2;
                    continue;
                }
                flush(out, literal, valueLine);
                out.push_back(readExpression(quoted ? quote : QChar(QLatin1Char('>'))));
                continue;
            }
            // Only a single-quoted value can hold a '"'. It is escaped because the value is
            // written back inside double quotes.
            if (c == QLatin1Char('"')) {
                literal += QStringLiteral("&quot;");  // written inside double quotes
                advance();
                continue;
            }
            literal += c;
            advance();
        }
        flush(out, literal, valueLine);
        return out;
    }

    // Whether a style sheet has a "<" outside its comments and quoted texts (but for "<!--"): no CSS
    // has one, and markup read as style rules can make every element of the page huge.
    static bool styleHoldsMarkup(const QString& css) {
        qsizetype i = 0;
        while (i < css.size()) {
            // Comments and quoted strings are skipped whole, so a "<" inside them does not count.
            if (const qsizetype next = cssSkipQuoteOrComment(css, i); next != i) {
                i = next;
                continue;
            }
            if (css.at(i) == QLatin1Char('<') && QStringView(css).mid(i, 4) != QLatin1String("<!--"))
                return true;  // "<!--" may hide a style sheet from old readers
            ++i;
        }
        return false;
    }

    // An element name (a letter, then letters, digits and "-") or, with `attribute`, an attribute
    // name (also "_", ":" and "."), in ASCII.
    static bool isHtmlName(const QString& name, bool attribute) {
        if (name.isEmpty()) return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const char16_t c = name.at(i).unicode();
            const bool letter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
            const bool digit = c >= u'0' && c <= u'9';
            const bool mark = c == u'-' || (attribute && (c == u'_' || c == u':' || c == u'.'));
            if (!(letter || (i > 0 && (digit || mark)) || (attribute && i == 0 && (c == u'_' || c == u':'))))
                return false;
        }
        return true;
    }

    // Lower-cased, so tags and attributes compare without letter case. Gives an empty name when it
    // starts on a space, ">", "/" or "=".
    QString readName() {
        QString name;
        while (pos_ < s_.size()) {
            const QChar c = s_[pos_];
            if (c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('/') || c == QLatin1Char('=')) break;
            name += c;
            advance();
        }
        return name.toLower();
    }

    void skipSpaces() {
        while (pos_ < s_.size() && s_[pos_].isSpace())
            advance();
    }

    // Walks with advance() rather than jumping, so lines inside a skipped comment are still
    // counted.
    void skipPast(const QString& end, int startLine, const QString& fault) {
        const qsizetype found = s_.indexOf(end, pos_);
        if (found < 0) fail(startLine, fault);
        while (pos_ < found + end.size())
            advance();
    }

    // Comments, then "<!…>" and "<?…>" declarations, then end tags, then start tags. Comments and
    // declarations leave no node.
    void parseMarkup() {
        const int tagLine = line_;
        if (s_.mid(pos_, 4) == QLatin1String("<!--")) {
            skipPast(QStringLiteral("-->"), tagLine, QStringLiteral("не закрыт комментарий <!--"));
            return;
        }
        if (at(pos_ + 1) == QLatin1Char('!') || at(pos_ + 1) == QLatin1Char('?')) {
            skipPast(QStringLiteral(">"), tagLine, QStringLiteral("не закрыт тег <!"));
            return;
        }
        if (at(pos_ + 1) == QLatin1Char('/')) {
            advance();
            advance();
            const QString tag = readName();
            // Anything after the name of an end tag, up to ">", is ignored.
            skipPast(QStringLiteral(">"), tagLine, QStringLiteral("не закрыт тег </%1").arg(tag));
            closeElement(tag);
            return;
        }
        advance();  // "<"
        auto node = std::make_unique<Node>();
        node->Line = tagLine;
        node->Tag = readName();
        // a name HTML does not know as one ("td<", a stray byte) would be read otherwise by the
        // layout than here: such an element keeps only its content
        const bool validTag = isHtmlName(node->Tag, false);
        bool selfClosing = false;
        for (;;) {
            skipSpaces();
            if (pos_ >= s_.size()) fail(tagLine, QStringLiteral("не закрыт тег <%1").arg(node->Tag));
            const QChar c = s_[pos_];
            if (c == QLatin1Char('>')) {
                advance();
                break;
            }
            // A "/" not followed by ">" is dropped, so `<a / href="x">` keeps its href.
            if (c == QLatin1Char('/')) {
                advance();
                if (at(pos_) == QLatin1Char('>')) {
                    advance();
                    selfClosing = true;
                    break;
                }
                continue;
            }
            Attribute attribute;
            attribute.Line = line_;
            attribute.Name = readName();
            if (attribute.Name.isEmpty()) {  // a stray character such as "="
                advance();
                continue;
            }
            skipSpaces();
            if (at(pos_) == QLatin1Char('=')) {
                advance();
                skipSpaces();
                attribute.HasValue = true;
                attribute.Value = readAttributeValue(tagLine, node->Tag);
            }
            // An attribute whose name is not an HTML name is dropped after its value has been
            // read, so the value's text never leaks into the tag.
            if (isHtmlName(attribute.Name, true)) node->Attributes.push_back(std::move(attribute));
        }
        node->Void = voidTags().contains(node->Tag);
        readDataAttributes(*node);
        // A raw-text element's content runs to the first end tag of its own name, in any letter
        // case and with spaces allowed before ">"; "</title >" closes a title.
        if (rawTextTags().contains(node->Tag) && !selfClosing) {
            node->RawText = true;
            const QRegularExpression end(QStringLiteral("</%1\\s*>").arg(node->Tag),
                                         QRegularExpression::CaseInsensitiveOption);
            const QRegularExpressionMatch match = end.match(s_, pos_);
            if (!match.hasMatch()) fail(tagLine, QStringLiteral("не закрыт элемент <%1>").arg(node->Tag));
            node->RawContent = s_.mid(pos_, match.capturedStart() - pos_);
            if (node->Tag == QLatin1String("style") && styleHoldsMarkup(node->RawContent))
                fail(tagLine, QStringLiteral("в таблице стилей <style> есть разметка HTML (\"<\"): она не "
                                             "закрыта там, где нужно"));
            while (pos_ < match.capturedEnd())
                advance();
        }
        // This has to run before tableContext is consulted. In "<tr><td>a<td>b" the second td
        // first closes the first, so its context is tr; in "<table><td>" a tr is added, so the td
        // then fits.
        impliedEnds(node->Tag);
        impliedRow(node->Tag, tagLine);
        // A transparent element keeps its content but is not written as a tag of its own.
        node->Transparent = !validTag || !fitsTableContext(node->Tag);
        if (++elements_ > kMaxTemplateElements)
            fail(tagLine, QStringLiteral("в шаблоне более %1 элементов").arg(kMaxTemplateElements));
        Node* raw = node.get();
        append(std::move(node));
        // The depth bound is checked before the push, with the root counted in stack_. A new table
        // is refused when the tables already open, together with it, would pass kMaxTableNesting.
        if (!raw->Void && !selfClosing && !raw->RawText) {
            if (static_cast<int>(stack_.size()) > kMaxNesting)
                fail(tagLine, QStringLiteral("слишком глубокая вложенность элементов"));
            const auto isTable = [](const Node* n) { return n->Tag == QLatin1String("table") && !n->Transparent; };
            if (isTable(raw) && std::count_if(stack_.begin(), stack_.end(), isTable) >= kMaxTableNesting)
                fail(tagLine, QStringLiteral("таблицы вложены глубже %1 уровней").arg(kMaxTableNesting));
            stack_.push_back(raw);
        }
    }

    // data-band must be plain text that is not empty. data-if is either one whole expression
    // ("[Qty > 0]"), taken as it was parsed, or plain text parsed as an expression ("Qty > 0").
    // Text mixed with fields, such as "a[b]", is refused. A later data-band or data-if on the same
    // element replaces an earlier one.
    void readDataAttributes(Node& node) {
        for (const Attribute& a : node.Attributes) {
            if (a.Name == QLatin1String("data-band")) {
                const std::optional<QString> band = literalOf(a.Value);
                if (!band) fail(a.Line, QStringLiteral("имя источника бэнда не может быть выражением"));
                node.Band = band->trimmed();
                if (node.Band.isEmpty()) fail(a.Line, QStringLiteral("не указан источник данных бэнда"));
            } else if (a.Name == QLatin1String("data-if")) {
                node.HasCondition = true;
                node.ConditionLine = a.Line;
                if (a.Value.size() == 1 && a.Value.front().IsExpression) {
                    node.Condition = a.Value.front().Expr;
                    continue;
                }
                const std::optional<QString> text = literalOf(a.Value);
                if (!text || text->trimmed().isEmpty()) fail(a.Line, QStringLiteral("неверное условие data-if"));
                try {
                    node.Condition = Expression::Parse(text->trimmed());
                } catch (const TqxfError& e) {
                    fail(a.Line, e.Message);
                }
            }
        }
    }

    // Leaves exactly `index` entries, so the element at `index` is closed along with everything
    // inside it.
    void popTo(qsizetype index) {
        while (static_cast<qsizetype>(stack_.size()) > index)
            stack_.pop_back();
    }

    // The index in the stack of the innermost open element named one of tags, searching no
    // further out than an element named one of boundaries; -1 when none.
    qsizetype openIndex(const QStringList& tags, const QStringList& boundaries) const {
        for (qsizetype i = static_cast<qsizetype>(stack_.size()) - 1; i > 0; --i) {
            if (tags.contains(stack_[i]->Tag)) return i;
            if (boundaries.contains(stack_[i]->Tag)) return -1;
        }
        return -1;
    }

    // The innermost open part of a table ("table", "tr", "td", …); empty outside every table.
    QString tableContext() const {
        static const QStringList tableParts = {"table", "thead", "tbody",   "tfoot",    "tr",
                                               "td",    "th",    "caption", "colgroup", "col"};
        for (qsizetype i = static_cast<qsizetype>(stack_.size()) - 1; i > 0; --i)
            if (!stack_[i]->Transparent && tableParts.contains(stack_[i]->Tag)) return stack_[i]->Tag;
        return QString();
    }

    static bool rowParent(const QString& tag) {
        return tag == QLatin1String("table") || tag == QLatin1String("thead") || tag == QLatin1String("tbody") ||
               tag == QLatin1String("tfoot");
    }

    // A cell standing in a table or a section without its row gets one, as browsers give it.
    void impliedRow(const QString& tag, int line) {
        if (tag != QLatin1String("td") && tag != QLatin1String("th")) return;
        if (!rowParent(tableContext())) return;
        auto row = std::make_unique<Node>();
        row->Line = line;
        row->Tag = QStringLiteral("tr");
        Node* raw = row.get();
        append(std::move(row));
        stack_.push_back(raw);
    }

    // Whether a table or a part of one (a row, a cell, a section) stands where HTML holds it; a row or
    // a cell anywhere else would make the layout build a table of its own around everything after it,
    // and a table right in a row or a section would be laid out as a part of the table around it.
    bool fitsTableContext(const QString& tag) const {
        const bool row = tag == QLatin1String("tr");
        const bool cell = tag == QLatin1String("td") || tag == QLatin1String("th");
        const bool section = rowParent(tag) && tag != QLatin1String("table");
        const bool column =
            tag == QLatin1String("caption") || tag == QLatin1String("colgroup") || tag == QLatin1String("col");
        const QString context = tableContext();
        // a table goes into a cell or a caption, or outside every table; one standing right in a table,
        // a section or a row gives its rows to the table around it
        if (tag == QLatin1String("table"))
            return context.isEmpty() || context == QLatin1String("td") || context == QLatin1String("th") ||
                   context == QLatin1String("caption");
        // Elements that are not table parts fit anywhere.
        if (!row && !cell && !section && !column) return true;
        if (row) return rowParent(context);
        if (cell) return context == QLatin1String("tr");
        if (tag == QLatin1String("col") && context == QLatin1String("colgroup")) return true;
        // Here the tag is a section, caption, colgroup, or col outside a colgroup: each belongs
        // right in a table.
        return context == QLatin1String("table");
    }

    // End tags that HTML lets a template leave out.
    void impliedEnds(const QString& tag) {
        static const QStringList cells = {"td", "th"};
        static const QStringList sections = {"tbody", "thead", "tfoot"};
        static const QStringList blocks = {"p",  "div", "table", "h1", "h2",  "h3", "h4",
                                           "h5", "h6",  "ul",    "ol", "pre", "hr", "blockquote"};
        qsizetype i = -1;
        if (cells.contains(tag))
            i = openIndex(cells, {"tr", "table"});
        else if (tag == QLatin1String("tr"))
            i = openIndex({"tr"}, {"table", "tbody", "thead", "tfoot"});
        else if (sections.contains(tag))
            i = openIndex(sections, {"table"});
        else if (tag == QLatin1String("li"))
            i = openIndex({"li"}, {"ul", "ol"});
        else if (blocks.contains(tag) && stack_.back()->Tag == QLatin1String("p"))
            i = static_cast<qsizetype>(stack_.size()) - 1;
        if (i > 0) popTo(i);
    }

    // The innermost element of that name is closed together with every element open inside it.
    // "</table>" with a td still open closes the td and its tr too.
    void closeElement(const QString& tag) {
        for (qsizetype i = static_cast<qsizetype>(stack_.size()) - 1; i > 0; --i) {
            if (stack_[i]->Tag == tag) {
                popTo(i);
                return;
            }
        }
        // an end tag without its start tag is left out, as browsers do
    }
};

// Whether a template has anything to print: an element other than the head's, or text.
bool hasContent(const Node& node) {
    for (const auto& child : node.Children) {
        if (child->NodeKind == Node::Kind::Text) {
            for (const Segment& s : child->Text)
                if (s.IsExpression || !decodeEntities(s.Literal).trimmed().isEmpty()) return true;
            continue;
        }
        if (child->Tag == QLatin1String("head")) continue;
        if (child->Tag == QLatin1String("html") || child->Tag == QLatin1String("body")) {
            if (hasContent(*child)) return true;
            continue;
        }
        return true;
    }
    return false;
}

}  // namespace

// Finds head, body, the page bands and the objects; checks the page bands' places.
void TqxfReport::Impl::scan(const Node& node, const Node* enclosingBand) {
    for (const auto& childPtr : node.Children) {
        Node& child = *childPtr;
        if (child.NodeKind != Node::Kind::Element) continue;
        if (child.Tag == QLatin1String("head") && !head) head = &child;
        if (child.Tag == QLatin1String("body") && !body) body = &child;
        if (child.Tag == QLatin1String("title") && title.isEmpty()) title = decodeEntities(child.RawContent).trimmed();
        if (child.Tag == QLatin1String("meta")) readPageSetup(child);
        const Node* band = enclosingBand;
        if (!child.Band.isEmpty()) {
            if (child.Tag == QLatin1String("html") || child.Tag == QLatin1String("head") ||
                child.Tag == QLatin1String("body"))
                fail(child.Line, QStringLiteral("бэнд не может быть элементом <%1>").arg(child.Tag));
            if (isPageBand(child.Band)) {
                if (enclosingBand)
                    fail(child.Line,
                         QStringLiteral("бэнд %1 не может находиться внутри другого бэнда").arg(child.Band));
                const bool header = child.Band.compare(QLatin1String(kPageHeaderBand), Qt::CaseInsensitive) == 0;
                const Node*& slot = header ? pageHeader : pageFooter;
                if (slot) fail(child.Line, QStringLiteral("второй бэнд %1 в шаблоне").arg(child.Band));
                slot = &child;
            }
            band = &child;
        }
        const Attribute* objectAttribute = child.attribute(QStringLiteral("data-object"));
        if (objectAttribute) {
            const std::optional<QString> kind = literalOf(objectAttribute->Value);
            if (!kind || kind->trimmed().isEmpty())
                fail(child.Line, QStringLiteral("неверное имя объекта data-object"));
            if (child.Tag != QLatin1String("img"))
                fail(child.Line, QStringLiteral("объект отчета [%1] должен быть рисунком <img>").arg(kind->trimmed()));
            QString name;
            if (const Attribute* a = child.attribute(QStringLiteral("name")))
                name = literalOf(a->Value).value_or(QString()).trimmed();
            std::unique_ptr<TReportObject> object;
            // A sketch without a name is named after how many sketches came before it: with two
            // earlier sketches it becomes the base name followed by 3.
            if (kind->trimmed().compare(QLatin1String(kSketchObjectBaseName), Qt::CaseInsensitive) == 0) {
                object = std::make_unique<TqxfFRDrawView>();
                if (name.isEmpty()) {
                    int n = 1;
                    for (const auto& o : objects)
                        if (dynamic_cast<const TqxfFRDrawView*>(o.get())) ++n;
                    name = QString::fromLatin1(kSketchObjectBaseName) + QString::number(n);
                }
            } else {
                auto picture = std::make_unique<TReportPicture>();
                name = kind->trimmed();
                // The src is resolved against baseDir. An empty src leaves the picture object
                // without a picture, and no fault is raised.
                if (const Attribute* src = child.attribute(QStringLiteral("src"))) {
                    const std::optional<QString> file = literalOf(src->Value);
                    if (!file)
                        fail(child.Line, QStringLiteral("рисунок объекта [%1] не может быть выражением").arg(name));
                    if (!file->trimmed().isEmpty()) {
                        const QString path = QDir(baseDir).absoluteFilePath(file->trimmed());
                        if (!picture->LoadFromFile(path)) {
                            const QString fault = PictureFileFault(path, file->trimmed());
                            fail(child.Line,
                                 fault.isEmpty()
                                     ? QStringLiteral("файл [%1] не читается как рисунок").arg(file->trimmed())
                                     : fault);
                        }
                    }
                }
                object = std::move(picture);
            }
            // Names are unique whatever their letter case; this holds for generated sketch names
            // too.
            for (const auto& o : objects)
                if (o->Name.compare(name, Qt::CaseInsensitive) == 0)
                    fail(child.Line, QStringLiteral("второй объект с именем [%1]").arg(name));
            object->Name = name;
            object->Line = child.Line;
            child.Object = object.get();
            objects.push_back(std::move(object));
        }
        scan(child, band);
    }
}

// Only a meta with both name and content is read, and only names starting with "page-" in any
// letter case. Any other "page-" name is ignored without a fault.
void TqxfReport::Impl::readPageSetup(const Node& meta) {
    const Attribute* nameAttribute = meta.attribute(QStringLiteral("name"));
    const Attribute* contentAttribute = meta.attribute(QStringLiteral("content"));
    if (!nameAttribute || !contentAttribute) return;
    const QString name = literalOf(nameAttribute->Value).value_or(QString()).trimmed().toLower();
    if (!name.startsWith(QLatin1String("page-"))) return;
    const std::optional<QString> contentText = literalOf(contentAttribute->Value);
    if (!contentText) fail(meta.Line, QStringLiteral("значение %1 не может быть выражением").arg(name));
    const QString content = contentText->trimmed();
    if (name == QLatin1String("page-size")) {
        static const QHash<QString, QPageSize::PageSizeId> sizes = {
            {"A3", QPageSize::A3}, {"A4", QPageSize::A4},         {"A5", QPageSize::A5},      {"A6", QPageSize::A6},
            {"B5", QPageSize::B5}, {"LETTER", QPageSize::Letter}, {"LEGAL", QPageSize::Legal}};
        const QString key = content.toUpper();
        if (sizes.contains(key)) {
            setup.PageSize = QPageSize(sizes.value(key));
            return;
        }
        // Width and height in millimetres, separated by Latin x, Cyrillic х, × or *, with a comma
        // or a point as decimal mark. "148,5 x 210" gives 148.5 × 210 mm. Both sides must lie
        // between 50 and 2000 mm.
        static const QRegularExpression re(
            QStringLiteral("^([0-9]+(?:[.,][0-9]+)?)\\s*[xх×*]\\s*([0-9]+(?:[.,][0-9]+)?)$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch m = re.match(content);
        if (m.hasMatch()) {
            const qreal w = m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            const qreal h = m.captured(2).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
            if (w >= 50 && h >= 50 && w <= 2000 && h <= 2000) {
                setup.PageSize = QPageSize(QSizeF(w, h), QPageSize::Millimeter);
                return;
            }
        }
        fail(meta.Line, QStringLiteral("неверный размер страницы [%1] (A3, A4, A5, A6, B5, Letter, Legal или "
                                       "ширина x высота в мм)")
                            .arg(content));
    } else if (name == QLatin1String("page-orientation")) {
        const QString key = content.toLower();
        if (key == QLatin1String("portrait"))
            setup.Orientation = QPageLayout::Portrait;
        else if (key == QLatin1String("landscape"))
            setup.Orientation = QPageLayout::Landscape;
        else
            fail(meta.Line, QStringLiteral("неверная ориентация страницы [%1] (portrait или landscape)").arg(content));
    } else if (name == QLatin1String("page-margins")) {
        const QStringList parts = content.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
        std::vector<qreal> values;
        // One to four numbers from 0 to 100, each with an optional "mm".
        bool valid = !parts.isEmpty() && parts.size() <= 4;
        for (QString part : parts) {
            if (part.endsWith(QLatin1String("mm"), Qt::CaseInsensitive)) part.chop(2);
            bool ok = false;
            const qreal v = part.replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
            valid = valid && ok && v >= 0 && v <= 100;
            values.push_back(v);
        }
        if (!valid)
            fail(meta.Line, QStringLiteral("неверные поля страницы [%1] (от 1 до 4 чисел в мм: сверху справа снизу "
                                           "слева)")
                                .arg(content));
        // CSS order: top, right, bottom, left
        const qreal top = values[0];
        // Missing sides follow CSS: "10 20" gives top 10, right 20, bottom 10, left 20, and "5 10
        // 15" gives left = right = 10. values[0] always exists here, because fail does not return.
        const qreal right = values.size() > 1 ? values[1] : top;
        const qreal bottom = values.size() > 2 ? values[2] : top;
        const qreal left = values.size() > 3 ? values[3] : right;
        setup.Margins = QMarginsF(left, top, right, bottom);
    }
}

// Every band source must be known, and no band may repeat inside a band of its own source.
void TqxfReport::Impl::validate(const Node& node, QStringList& openSources) const {
    for (const auto& child : node.Children) {
        if (child->NodeKind != Node::Kind::Element) continue;
        bool opened = false;
        if (!child->Band.isEmpty() && !isPageBand(child->Band)) {
            const QString key = child->Band.toUpper();
            if (!sources.value(key))
                fail(child->Line, QStringLiteral("неизвестный источник данных бэнда [%1]").arg(child->Band));
            if (openSources.contains(key))
                fail(child->Line,
                     QStringLiteral("бэнд источника [%1] вложен в бэнд того же источника").arg(child->Band));
            openSources << key;
            opened = true;
        }
        validate(*child, openSources);
        if (opened) openSources.removeLast();
    }
}

namespace {

// The bound is shown in kilobytes: 1024 × 1024 / 1024 = 1024.
QString tooLargeText(const QString& name) {
    return Format("Шаблон отчета [%s] больше %d КБ: такой шаблон не печатается. Разделите его на несколько отчетов.",
                  name, static_cast<int>(kMaxTemplateFileBytes / 1024));
}

}  // namespace

void TqxfReport::LoadFromFile(const QString& fileName) {
    // Cleared first, so a file that cannot be opened or is too large leaves the report empty.
    d->clear();
    d->fileName = fileName;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw TqxfError(Format("Невозможно открыть шаблон отчета [%s]!\r\n(%s)", fileName, file.errorString()));
    // Read within its bound: a runaway file (or a device named as a template) is refused before
    // its bytes fill the memory.
    if (!file.isSequential() && file.size() > kMaxTemplateFileBytes) throw TqxfError(tooLargeText(fileName));
    QByteArray bytes;
    try {
        bytes = ReadFileAtMost(file, kMaxTemplateFileBytes);
    } catch (const TqxfError&) {
        // A sequential device has no size to check beforehand, so its read fault is taken as the
        // file being too large. A regular file's read fault is passed on as it is.
        if (file.isSequential()) throw TqxfError(tooLargeText(fileName));
        throw;
    }
    // Pictures are looked for next to the template file.
    LoadFromText(QString::fromUtf8(bytes), fileName, QFileInfo(fileName).absolutePath());
}

void TqxfReport::LoadFromText(const QString& html, const QString& name, const QString& baseDir) {
    d->clear();
    d->fileName = name;
    // Without a base directory, pictures are looked for in the current directory.
    d->baseDir = baseDir.isEmpty() ? QDir::currentPath() : baseDir;
    // A text typed or pasted into the designer meets the same bound as a file.
    if (html.size() > kMaxTemplateFileBytes) throw TqxfError(tooLargeText(name));
    try {
        TemplateParser parser(html, name);
        d->root = parser.Parse();
        d->scan(*d->root, nullptr);
        if (!hasContent(*d->root)) d->fail(1, QStringLiteral("шаблон пуст: в нем нечего печатать"));
    } catch (...) {
        d->clear();
        throw;
    }
}

bool TqxfReport::Loaded() const {
    // True only after a load that succeeded.
    return d->root != nullptr;
}

const QString& TqxfReport::FileName() const {
    return d->fileName;
}

QString TqxfReport::Title() const {
    // Falls back to the file name without its last suffix: "reports/invoice.v2.html" gives
    // "invoice.v2".
    return d->title.isEmpty() ? QFileInfo(d->fileName).completeBaseName() : d->title;
}

const TReportPageSetup& TqxfReport::PageSetup() const {
    return d->setup;
}

}  // namespace qx
