// text_utils.cpp — tokens, replacing, padding and numbers from text.
#include "common/text_utils.h"

#include <limits>

#include "common/error.h"

namespace qx {

namespace {

// Trims every control character and blank at both ends, as the system's trim does.
QString trimBlanks(const QString& text) {
    // Units at or below 0x20 count as blanks. end never passes start, so an all-blank text gives
    // an empty result.
    qsizetype start = 0, end = text.size();
    while (start < end && text[start].unicode() <= 0x20)
        ++start;
    while (end > start && text[end - 1].unicode() <= 0x20)
        --end;
    return text.mid(start, end - start);
}

// Returns 0–15 for a hexadecimal digit in either case and -1 otherwise. StrToIntDef0 treats -1 as
// a rejection, and HexToInt counts it as 0.
int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

}  // namespace

// The loop runs one step past the last character, so the token after the final delimiter closes at
// the text's end. Example: "a, b,,c" with "," gives token 2 = "b" (trimmed), token 3 = "" and
// token 4 = "c". Token 5 falls out of the loop as empty.
QString GetToken(const QString& text, int n, const QString& delimiters) {
    if (n <= 0) return QString();
    int index = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i == text.size() || delimiters.contains(text[i])) {
            if (index == n) return trimBlanks(text.mid(start, i - start));
            ++index;
            start = i + 1;
        }
    }
    return QString();
}

// The count agrees with GetToken's numbering: "a,,b" counts 3 with an empty middle token, and ","
// alone counts 2.
int TokenCount(const QString& text, const QString& delimiters) {
    if (text.isEmpty()) return 0;
    int count = 1;
    for (const QChar c : text)
        if (delimiters.contains(c)) ++count;
    return count;
}

// Each GetToken call scans the text from its start. Tokens are trimmed before they are compared,
// so " x " matches the word "x".
bool IsToken(const QString& text, const QString& word, const QString& delimiters) {
    const int count = TokenCount(text, delimiters);
    for (int i = 1; i <= count; ++i)
        if (GetToken(text, i, delimiters) == word) return true;
    return false;
}

// The order of the early exits matters. Equal old and new texts, even both empty, return text
// unchanged. A whole-text match is taken before the empty-oldText check.
QString ReplaceText(const QString& text, const QString& oldText, const QString& newText, bool firstOnly) {
    if (oldText == newText) return text;
    if (text == oldText) return newText;
    if (oldText.isEmpty()) return text;  // nothing to look for
    QString result;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(oldText, from);
        if (at < 0) break;
        result += QStringView(text).mid(from, at - from);
        result += newText;
        // The search resumes after the match. Example: "aaa" with "aa" → "b" gives "b" and then
        // the tail "a", so the result is "ba".
        from = at + oldText.size();
        if (firstOnly) break;
    }
    result += QStringView(text).mid(from);
    return result;
}

// An empty list takes the word with no delimiter and no uniqueness check. IsToken then splits the
// list at every character of delimiter.
void AppendToken(QString& list, const QString& word, const QString& delimiter, bool unique) {
    if (list.isEmpty()) {
        list = word;
        return;
    }
    if (unique && IsToken(list, word, delimiter)) return;
    list += delimiter + word;
}

QString LineBreaksToBlanks(QString text) {
    for (QChar& c : text)
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) c = QLatin1Char(' ');
    return text;
}

QString RemoveSpaces(const QString& text) {
    QString result = text;
    result.remove(QLatin1Char(' '));
    // An all-blank text such as "   " gives "0".
    return result.isEmpty() ? QStringLiteral("0") : result;
}

QString PadLeft(const QString& text, int width, bool trim, QChar pad) {
    if (width <= 0) return QString();
    const QString t = trim ? trimBlanks(text) : text;
    // Example: "12345" at width 3 gives "345", and "7" at width 3 with pad '0' gives "007".
    return t.size() >= width ? t.right(width) : QString(width - t.size(), pad) + t;
}

QString PadRight(const QString& text, int width, bool trim, QChar pad) {
    if (width <= 0) return QString();
    const QString t = trim ? trimBlanks(text) : text;
    // Example: "12345" at width 3 gives "123", and "7" at width 3 gives "7  ".
    return t.size() >= width ? t.left(width) : t + QString(width - t.size(), pad);
}

// Only spaces are skipped at the front; a tab, or any trailing blank, fails the digit check and
// yields 0.
int32_t StrToIntDef0(const QString& text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) negative = text[i++] == QLatin1Char('-');
    int base = 10;
    if (i < n && text[i] == QLatin1Char('$')) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // A text with no digits after its sign or prefix, such as "-" or "$", yields 0.
    if (i >= n) return 0;
    int64_t value = 0;
    for (; i < n; ++i) {
        const int d = hexDigit(text[i]);
        // A digit outside the base, e.g. "A" in decimal, rejects the whole text.
        if (d < 0 || d >= base) return 0;
        value = value * base + d;
        // The bound is max + 1, so the magnitude of -2147483648 passes. The early exit also keeps
        // value far from int64 overflow.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1) return 0;
    }
    if (negative) value = -value;
    // Example: "2147483648" passes the loop's bound but is rejected here, while "-2147483648" was
    // negated first and fits.
    if (value > std::numeric_limits<int32_t>::max()) return 0;
    return static_cast<int32_t>(value);
}

uint16_t HexToInt(const QString& text) {
    const QString digits = text.size() % 2 != 0 ? QStringLiteral("0") + text : text;
    uint32_t value = 0;
    for (const QChar c : digits) {
        const int d = hexDigit(c);
        // A non-hex character adds a zero digit. Example: "1G" reads as 0x10.
        value = value * 16 + static_cast<uint32_t>(d < 0 ? 0 : d);
        // The check after every digit keeps value at or below 0xFFFF before the next multiply, so
        // uint32 never overflows. Example: "10000" becomes "010000" and throws at its last digit.
        if (value > 0xFFFF) throw TqxfError(QStringLiteral("Ошибка проверки диапазона: [%1] больше FFFF!").arg(text));
    }
    return static_cast<uint16_t>(value);
}

bool BitIsSet(int64_t value, int n) {
    if (n < 1 || n > 64) return false;
    // The cast to unsigned makes the shift of a negative value well defined, and n = 64 reads the
    // sign bit. Example: value 5 with n = 3 gives (5 >> 2) & 1 = 1.
    return (static_cast<uint64_t>(value) >> (n - 1)) & 1u;
}

// The key has one char32_t per UTF-16 unit, so its length equals the text's. The buffer is resized
// once and then filled in place from start.
void AppendCaseInsensitiveKey(QStringView text, std::u32string& keys) {
    const size_t start = keys.size();
    keys.resize(start + size_t(text.size()));
    char32_t* key = keys.data() + start;
    char16_t last = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            // Latin letters fold to their small letters, and nothing else below 0x80 folds.
            key[i] = unit >= u'A' && unit <= u'Z' ? char32_t(unit + 0x20) : char32_t(unit);
        } else {
            char32_t code = unit;
            // Only a low unit right after a high unit takes the pair's full code point. The high
            // unit keeps its own slot, folded alone.
            if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last)) code = QChar::surrogateToUcs4(last, unit);
            key[i] = QChar::toCaseFolded(code);
        }
        last = unit;
    }
}

// A fresh key built by the appending form.
std::u32string CaseInsensitiveKey(QStringView text) {
    std::u32string key;
    AppendCaseInsensitiveKey(text, key);
    return key;
}

}  // namespace qx
