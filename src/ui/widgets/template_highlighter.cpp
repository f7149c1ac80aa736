// template_highlighter.cpp — the colours of report templates.
#include "ui/widgets/template_highlighter.h"

namespace qx {

namespace {

// These are the characters allowed in a tag name after "<" or "</": letters, digits, "-", "_" and
// ":".
bool isNameChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char(':');
}

}  // namespace

// formats_ is indexed by TPart. Text is never set, so it keeps the default format.
THtmlTemplateHighlighter::THtmlTemplateHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
    formats_[int(TPart::Tag)].setForeground(QColor(0x1f, 0x4e, 0x9a));
    formats_[int(TPart::Attribute)].setForeground(QColor(0x8a, 0x4b, 0x08));
    formats_[int(TPart::ReportAttribute)].setForeground(QColor(0x9b, 0x1f, 0xa0));
    formats_[int(TPart::ReportAttribute)].setFontWeight(QFont::Bold);
    formats_[int(TPart::Value)].setForeground(QColor(0x2e, 0x7d, 0x32));
    formats_[int(TPart::Field)].setForeground(QColor(0xa3, 0x15, 0x15));
    formats_[int(TPart::Field)].setBackground(QColor(0xff, 0xf2, 0xcc));
    formats_[int(TPart::Field)].setFontWeight(QFont::Bold);
    formats_[int(TPart::Entity)].setForeground(QColor(0x00, 0x83, 0x8f));
    formats_[int(TPart::Comment)].setForeground(QColor(0x80, 0x80, 0x80));
    formats_[int(TPart::Comment)].setFontItalic(true);
}

const QTextCharFormat& THtmlTemplateHighlighter::FormatOf(TPart part) const {
    return formats_[int(part)];
}

int THtmlTemplateHighlighter::fieldEnd(const QString& text, int start, QChar stopQuote) {
    bool inQuote = false;
    // Scanning starts after the opening "[". Inside single quotes "]" and "[" do not count, so
    // "[x(']')]" ends after its last "]".
    for (int i = start + 1; i < text.size(); ++i) {
        const QChar c = text[i];
        if (inQuote) {
            if (c == QLatin1Char('\'')) inQuote = false;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inQuote = true;
        } else if (c == QLatin1Char(']')) {
            return i + 1;
        } else if (c == QLatin1Char('[') || (!stopQuote.isNull() && c == stopQuote)) {
            // For example, in "[a [b]" the first field stops just before the second "[", and "[b]"
            // is then coloured on its own.
            return i;  // an unclosed field ends where the engine stops it too
        }
    }
    // With no closing bracket, the field runs to the end of the line.
    return static_cast<int>(text.size());
}

// The [fields] between from and to; the rest keeps `around`.
void THtmlTemplateHighlighter::fields(const QString& text, int from, int to, const QTextCharFormat& around) {
    // The whole range gets the surrounding format first; fields found inside then overwrite their
    // own stretches.
    setFormat(from, to - from, around);
    for (int i = from; i < to; ++i) {
        if (text[i] != QLatin1Char('[')) continue;
        // A doubled "[[" is skipped as a pair and starts no field. So "[[x]" keeps the surrounding
        // format.
        if (i + 1 < to && text[i + 1] == QLatin1Char('[')) {
            ++i;
            continue;
        }
        // The field is clipped to `to`, so a field inside a quoted value never colours past that
        // value's closing quote.
        const int end = std::min(to, fieldEnd(text, i, QChar()));
        setFormat(i, end - i, FormatOf(TPart::Field));
        // The loop's ++i then resumes right after the field.
        i = end - 1;
    }
}

// A tag from its "<" (state kInText), or its rest on a following line (another state). Returns
// where the text goes on; `state` tells whether the tag is still open at the line's end.
int THtmlTemplateHighlighter::tag(const QString& text, int start, State& state) {
    const int size = static_cast<int>(text.size());
    int i = start;
    // A fresh tag: "<", an optional "/" and the name are coloured as the tag. After that the code
    // is inside the tag's attributes.
    if (state == kInText) {
        int end = i + 1;
        if (end < size && text[end] == QLatin1Char('/')) ++end;
        while (end < size && isNameChar(text[end]))
            ++end;
        setFormat(i, end - i, FormatOf(TPart::Tag));
        i = end;
        state = kInTag;
    }
    bool expressionValue = false;  // the value of data-if is an expression without brackets
    while (i < size) {
        // Inside a quoted value the code looks for the matching quote. Without one, the rest of
        // the line is value and the state stays in-value, so the next line carries on in the
        // value.
        if (state == kInValueDouble || state == kInValueSingle) {
            const QChar quote = state == kInValueDouble ? QLatin1Char('"') : QLatin1Char('\'');
            const int close = static_cast<int>(text.indexOf(quote, i));
            const int end = close < 0 ? size : close + 1;
            if (expressionValue) {
                setFormat(i, end - i, FormatOf(TPart::Field));
            } else {
                fields(text, i, end, FormatOf(TPart::Value));
            }
            if (close < 0) return size;
            state = kInTag;
            i = end;
            expressionValue = false;
            continue;
        }
        const QChar c = text[i];
        if (c.isSpace()) {
            ++i;
            continue;
        }
        // Both ">" and "/>" close the tag and return to text.
        if (c == QLatin1Char('>') || (c == QLatin1Char('/') && i + 1 < size && text[i + 1] == QLatin1Char('>'))) {
            const int length = c == QLatin1Char('>') ? 1 : 2;
            setFormat(i, length, FormatOf(TPart::Tag));
            state = kInText;
            return i + length;
        }
        int end = i;
        while (end < size && !text[end].isSpace() && text[end] != QLatin1Char('=') && text[end] != QLatin1Char('>'))
            ++end;
        // An empty name, as with a lone "=", still advances one character, so the loop cannot
        // stall.
        if (end == i) ++end;  // a stray "="
        const QString name = text.mid(i, end - i).toLower();
        // The name is lower-cased first, so "DATA-IF" is treated as a report attribute just like
        // "data-if".
        setFormat(i, end - i,
                  FormatOf(name.startsWith(QLatin1String("data-")) ? TPart::ReportAttribute : TPart::Attribute));
        expressionValue = name == QLatin1String("data-if");
        i = end;
        while (i < size && text[i].isSpace())
            ++i;
        // An attribute with no "=" has no value; the scan moves on to the next attribute.
        if (i >= size || text[i] != QLatin1Char('=')) continue;
        ++i;
        while (i < size && text[i].isSpace())
            ++i;
        // An "=" at the line's end leaves the tag open in state kInTag.
        if (i >= size) break;
        if (text[i] == QLatin1Char('"') || text[i] == QLatin1Char('\'')) {
            setFormat(i, 1, FormatOf(TPart::Value));
            // Only the opening quote is coloured here. The next loop pass colours the content
            // through the in-value branch.
            state = text[i] == QLatin1Char('"') ? kInValueDouble : kInValueSingle;
            ++i;
            continue;
        }
        // An unquoted value runs to the next space or ">", and any fields inside it are coloured.
        int valueEnd = i;
        while (valueEnd < size && !text[valueEnd].isSpace() && text[valueEnd] != QLatin1Char('>'))
            ++valueEnd;
        fields(text, i, valueEnd, FormatOf(TPart::Value));
        i = valueEnd;
    }
    return size;
}

void THtmlTemplateHighlighter::highlightBlock(const QString& text) {
    const int size = static_cast<int>(text.size());
    // The first block reports -1, which is read as plain text. Other states travel between lines
    // as the State integers.
    State state = previousBlockState() < 0 ? kInText : static_cast<State>(previousBlockState());
    int i = 0;
    // A comment left open on an earlier line continues until "-->". If there is no "-->", the
    // whole line is comment and the state carries on.
    if (state == kInComment) {
        const int end = static_cast<int>(text.indexOf(QLatin1String("-->")));
        if (end < 0) {
            setFormat(0, size, FormatOf(TPart::Comment));
            setCurrentBlockState(kInComment);
            return;
        }
        setFormat(0, end + 3, FormatOf(TPart::Comment));
        i = end + 3;
        state = kInText;
    } else if (state != kInText) {
        // The line continues a tag or a quoted value from the previous line, so tag() resumes in
        // that state at column 0.
        i = tag(text, 0, state);
    }
    while (i < size) {
        const QChar c = text[i];
        if (c == QLatin1Char('<') && QStringView(text).mid(i, 4) == QLatin1String("<!--")) {
            const int end = static_cast<int>(text.indexOf(QLatin1String("-->"), i + 4));
            if (end < 0) {
                setFormat(i, size - i, FormatOf(TPart::Comment));
                state = kInComment;
                break;
            }
            setFormat(i, end + 3 - i, FormatOf(TPart::Comment));
            i = end + 3;
            continue;
        }
        // "<" starts a tag only before a letter, "/", "!" or "?". So "a < b" stays plain text.
        if (c == QLatin1Char('<') && i + 1 < size &&
            (text[i + 1].isLetter() || text[i + 1] == QLatin1Char('/') || text[i + 1] == QLatin1Char('!') ||
             text[i + 1] == QLatin1Char('?'))) {
            i = tag(text, i, state);
            continue;
        }
        if (c == QLatin1Char('[')) {
            if (i + 1 < size && text[i + 1] == QLatin1Char('[')) {
                i += 2;
                continue;
            }
            const int end = fieldEnd(text, i, QChar());
            setFormat(i, end - i, FormatOf(TPart::Field));
            i = end;
            continue;
        }
        if (c == QLatin1Char('&')) {
            const int semi = static_cast<int>(text.indexOf(QLatin1Char(';'), i + 1));
            // A character reference needs a ";" at most 10 characters after "&" and at least one
            // character between them. For example, "&amp;" (";" 4 after "&") and "&#160;" qualify,
            // but "& x;" does not.
            if (semi > i + 1 && semi - i <= 10) {
                bool name = true;
                for (int k = i + 1; k < semi; ++k)
                    name = name && (text[k].isLetterOrNumber() || text[k] == QLatin1Char('#'));
                if (name) {
                    setFormat(i, semi + 1 - i, FormatOf(TPart::Entity));
                    i = semi + 1;
                    continue;
                }
            }
        }
        ++i;
    }
    // The end state is stored on the block. When it differs from before, QSyntaxHighlighter
    // re-highlights the following line too.
    setCurrentBlockState(state);
}

}  // namespace qx
