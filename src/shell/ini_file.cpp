// ini_file.cpp — reading and writing the configuration's INI file.
#include "shell/ini_file.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>
#include <charconv>
#include <cmath>

#include "common/codec.h"
#include "common/error.h"
#include "common/file_io.h"
#include "common/format.h"
#include "common/text_utils.h"

namespace qx {

namespace {

// UTF-8 is tested first. These prefixes are removed before decoding and written back by ToBytes
// for the same encoding.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");
const QByteArray kUtf16LeBom("\xFF\xFE");
const QByteArray kUtf16BeBom("\xFE\xFF");

// Text holds no control characters but the blanks and line ends (and the end-of-text mark some
// editors leave): a file with a zero byte or other control bytes is a picture, a database or
// UTF-16 without its BOM, never settings.
bool looksLikeText(const QString& text) {
    // The lone rejects are code units below 0x20 that are not tab, LF, CR, form feed or 0x1A. For
    // example, the NUL bytes of BOM-less UTF-16 decoded as UTF-8 fail here.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u < 0x20 && u != u'\t' && u != u'\n' && u != u'\r' && u != u'\f' && u != 0x1A) return false;
    }
    return true;
}

// Decodes the whole buffer in one call, with no state carried over to a later call.
QString decodeUtf16(const QByteArray& bytes, QStringConverter::Encoding encoding) {
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

// Only space and tab count, so a value's other whitespace survives trimming.
bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString trimBlanks(const QString& text) {
    qsizetype begin = 0, end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

// Needs at least two characters and the same quote at both ends. A lone "'" or a mixed pair like
// 'a" is not enclosed.
bool enclosedInQuotes(const QString& value) {
    if (value.size() < 2) return false;
    const QChar first = value.front();
    return (first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first;
}

// The value as the platform's INI reader gives it: trimmed, one pair of enclosing quotes removed.
QString readValue(const QString& raw) {
    const QString value = trimBlanks(raw);
    return enclosedInQuotes(value) ? value.mid(1, value.size() - 2) : value;
}

// The stored form of a value that reads back unchanged.
QString storedValue(const QString& text) {
    // Quotes are added when readValue would otherwise strip something: a leading or trailing
    // blank, or enclosing quotes. For example, " a" is stored as `" a"`, and 'x' as `"'x'"`, which
    // reads back as 'x'.
    const QString value = LineBreaksToBlanks(text);
    const bool needsQuotes =
        !value.isEmpty() && (isBlank(value.front()) || isBlank(value.back()) || enclosedInQuotes(value));
    return needsQuotes ? QLatin1Char('"') + value + QLatin1Char('"') : value;
}

// Section names and keys are both compared ignoring case.
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// to_chars with the fixed format and no precision gives the shortest digits that read back to the
// same value. The point then becomes a comma, so 1.5 is written "1,5". A failed conversion gives
// "0".
template <class T>
QString shortestText(T value) {
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    if (result.ec != std::errc()) return QStringLiteral("0");
    QString text = QString::fromLatin1(buffer, result.ptr - buffer);
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

}  // namespace

// Accepts an optional sign, digits with a '.' or ',' fraction or a fraction alone, and an optional
// exponent: "1,5", "1.", ",5" and "-2e3" pass, while "1,5,6", "nan" and "1 000" fail. A result
// that does not convert or is not finite also fails, and `value` is left untouched.
bool ParseIniFloat(const QString& text, double& value) {
    static const QRegularExpression number(QStringLiteral("^[+-]?(\\d+([.,]\\d*)?|[.,]\\d+)([eE][+-]?\\d+)?$"));
    const QString t = trimBlanks(text);
    if (!number.match(t).hasMatch()) return false;
    QString dotted = t;
    dotted.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = dotted.toDouble(&ok);
    if (!ok || !std::isfinite(v)) return false;
    value = v;
    return true;
}

// The double form.
QString IniFloatText(double value) {
    return shortestText(value);
}
// The float overload keeps float's shortest digits. For example, 0.1f gives "0,1", not the longer
// text of its double widening.
QString IniFloatText(float value) {
    return shortestText(value);
}

// Without a file name or an existing file, nothing is read and the object starts as a single
// unnamed section with the platform's line break.
IniFile::IniFile(const QString& fileName) : fileName_(fileName) {
    lineBreak_ = QStringLiteral("\n");
#ifdef Q_OS_WIN
    lineBreak_ = QStringLiteral("\r\n");
#endif
    QFile file(fileName);
    if (fileName.isEmpty() || !file.exists()) {
        sections_.push_back(Section{});
        return;
    }
    if (!file.open(QIODevice::ReadOnly))
        throw TqxfError(Format("Ошибка чтения файла настроек %s!\r\n(%s)", fileName, file.errorString()));
    QByteArray bytes = file.readAll();
    existed_ = true;
    QString text;
    // A BOM decides the encoding first. Without one, text that decodes as strict UTF-8 is taken as
    // such; on any UTF-8 error the whole file is reread as Windows-1251, which encoding_ remembers
    // for ToBytes.
    if (bytes.startsWith(kUtf8Bom)) {
        encoding_ = Encoding::Utf8Bom;
        text = QString::fromUtf8(bytes.mid(kUtf8Bom.size()));
    } else if (bytes.startsWith(kUtf16LeBom)) {
        encoding_ = Encoding::Utf16Le;
        text = decodeUtf16(bytes.mid(kUtf16LeBom.size()), QStringConverter::Utf16LE);
    } else if (bytes.startsWith(kUtf16BeBom)) {
        encoding_ = Encoding::Utf16Be;
        text = decodeUtf16(bytes.mid(kUtf16BeBom.size()), QStringConverter::Utf16BE);
    } else {
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        text = utf8.decode(bytes);
        if (utf8.hasError()) {
            encoding_ = Encoding::Cp1251;
            text = FromCp1251(bytes);
        }
    }
    // Checked after decoding, whichever encoding was chosen.
    if (!looksLikeText(text))
        throw TqxfError(Format("Ошибка чтения файла настроек %s!\r\n(файл не является текстовым)", fileName));
    // The file's own line ends are kept: the first line break's kind.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\n')) {
            lineBreak_ = QStringLiteral("\n");
            break;
        }
        if (text[i] == QLatin1Char('\r')) {
            const bool crlf = i + 1 < text.size() && text[i + 1] == QLatin1Char('\n');
            lineBreak_ = crlf ? QStringLiteral("\r\n") : QStringLiteral("\r");
            break;
        }
    }
    // parse rebuilds sections_ from scratch, including the leading unnamed section.
    parse(text);
}

// Section 0 holds the lines before the first header and has no name; findSection never returns it.
// Every line's raw text is kept, so comments and blank lines are written back as they were.
void IniFile::parse(const QString& text) {
    sections_.clear();
    sections_.push_back(Section{});
    // Lines end at CR LF, a lone LF or a lone CR (a file edited on another system).
    static const QRegularExpression lineEnd(QStringLiteral("\r\n|\n|\r"));
    QStringList lines = text.split(lineEnd);
    // Drops the empty piece after a final line break; otherwise "a=1\n" would become ["a=1", ""]
    // and text() would add a blank line.
    if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
    for (const QString& raw : lines) {
        const QString trimmed = trimBlanks(raw);
        // The name runs from '[' to the first ']', trimmed; a header without ']' takes the rest,
        // so "[Main" names "Main". The header's raw text becomes the section's first line, with no
        // key.
        if (trimmed.startsWith(QLatin1Char('['))) {
            qsizetype close = trimmed.indexOf(QLatin1Char(']'));
            if (close < 0) close = trimmed.size();
            Section section;
            section.Name = trimBlanks(trimmed.mid(1, close - 1));
            section.Lines.push_back(Line{raw, QString(), QString()});
            sections_.push_back(std::move(section));
            continue;
        }
        Line line{raw, QString(), QString()};
        // The '=' is looked for in the untrimmed line, so only a line starting with '=' is
        // excluded by this test. A line like "  =x" passes it but gets an empty key, which later
        // lookups treat as no key.
        const qsizetype eq = raw.indexOf(QLatin1Char('='));
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';')) && !trimmed.startsWith(QLatin1Char('#'))) {
            line.Key = trimBlanks(raw.left(eq));
            line.Value = readValue(raw.mid(eq + 1));
        }
        sections_.back().Lines.push_back(std::move(line));
    }
}

// Starts at 1 to skip the unnamed section. With duplicate names, the first one wins.
const IniFile::Section* IniFile::findSection(const QString& name) const {
    for (size_t i = 1; i < sections_.size(); ++i)
        if (sameName(sections_[i].Name, name)) return &sections_[i];
    return nullptr;
}

// Shares the const search so the two overloads cannot diverge.
IniFile::Section* IniFile::findSection(const QString& name) {
    return const_cast<Section*>(static_cast<const IniFile*>(this)->findSection(name));
}

// Searches only the first section of that name, and returns its first line with that key.
const IniFile::Line* IniFile::findLine(const QString& section, const QString& key) const {
    const Section* s = findSection(section);
    if (!s) return nullptr;
    for (const Line& line : s->Lines)
        if (!line.Key.isEmpty() && sameName(line.Key, key)) return &line;
    return nullptr;
}

bool IniFile::SectionExists(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::ValueExists(const QString& section, const QString& key) const {
    return findLine(section, key) != nullptr;
}

// In file order; a repeated section name appears once for each header.
QStringList IniFile::Sections() const {
    QStringList names;
    for (size_t i = 1; i < sections_.size(); ++i)
        names << sections_[i].Name;
    return names;
}

// Keys keep their spelling as written in the file.
QStringList IniFile::Keys(const QString& section) const {
    QStringList keys;
    if (const Section* s = findSection(section))
        for (const Line& line : s->Lines)
            if (!line.Key.isEmpty()) keys << line.Key;
    return keys;
}

// A present key with an empty value returns "", not def.
QString IniFile::ReadString(const QString& section, const QString& key, const QString& def) const {
    const Line* line = findLine(section, key);
    return line ? line->Value : def;
}

// A '$' or "0x" prefix reads up to 32 bits as hex and reinterprets them, so "$FFFFFFFF" gives −1.
// A sign after the prefix, an empty digit string, or a decimal outside int32 gives def.
int32_t IniFile::ReadInteger(const QString& section, const QString& key, int32_t def) const {
    const Line* line = findLine(section, key);
    if (!line) return def;
    QString text = line->Value;
    bool ok = false;
    if (text.startsWith(QLatin1Char('$')) || text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        const QString digits = text.mid(text.startsWith(QLatin1Char('$')) ? 1 : 2);
        const uint32_t v = digits.toUInt(&ok, 16);
        return ok && !digits.startsWith(QLatin1Char('+')) && !digits.startsWith(QLatin1Char('-'))
                   ? static_cast<int32_t>(v)
                   : def;
    }
    const int32_t v = text.toInt(&ok, 10);
    return ok ? v : def;
}

// Any non-zero integer is true; an unreadable value gives def.
bool IniFile::ReadBool(const QString& section, const QString& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

// Uses the same number grammar as ParseIniFloat, so both ',' and '.' are read as the decimal
// point.
double IniFile::ReadFloat(const QString& section, const QString& key, double def) const {
    const Line* line = findLine(section, key);
    double v = 0;
    return line && ParseIniFloat(line->Value, v) ? v : def;
}

// Value is set to readValue(stored), so the object answers as a reread of the saved file would. A
// missing section is appended at the end, with its name as given and a blank line before it when
// the last line is not blank.
void IniFile::WriteString(const QString& section, const QString& key, const QString& value) {
    const QString stored = storedValue(value);
    Section* s = findSection(section);
    if (!s) {
        const Section& last = sections_.back();
        const bool needsGap = !last.Lines.empty() && !trimBlanks(last.Lines.back().Raw).isEmpty();
        if (needsGap) sections_.back().Lines.push_back(Line{});
        sections_.push_back(Section{section, {Line{QLatin1Char('[') + section + QLatin1Char(']'), {}, {}}}});
        s = &sections_.back();
    }
    for (Line& line : s->Lines) {
        if (!line.Key.isEmpty() && sameName(line.Key, key)) {
            line.Value = readValue(stored);
            // The key keeps the file's spelling; any blanks around the '=' are dropped.
            line.Raw = line.Key + QLatin1Char('=') + stored;
            return;
        }
    }
    // After the last key (or the header): trailing blank lines and comments stay below.
    size_t at = 1;
    for (size_t i = 0; i < s->Lines.size(); ++i)
        if (!s->Lines[i].Key.isEmpty()) at = i + 1;
    s->Lines.insert(s->Lines.begin() + static_cast<std::ptrdiff_t>(at),
                    Line{key + QLatin1Char('=') + stored, key, readValue(stored)});
}

// Decimal digits, which ReadInteger reads back.
void IniFile::WriteInteger(const QString& section, const QString& key, int32_t value) {
    WriteString(section, key, QString::number(value));
}

// Written as 1 or 0, which ReadBool reads through ReadInteger.
void IniFile::WriteBool(const QString& section, const QString& key, bool value) {
    WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

// A comma as the decimal point; ParseIniFloat accepts it back.
void IniFile::WriteFloat(const QString& section, const QString& key, double value) {
    WriteString(section, key, IniFloatText(value));
}

// The float overload, so the float's shortest digits are written.
void IniFile::WriteFloat(const QString& section, const QString& key, float value) {
    WriteString(section, key, IniFloatText(value));
}

// Removes only the first line with that key in the first section of that name.
void IniFile::DeleteKey(const QString& section, const QString& key) {
    Section* s = findSection(section);
    if (!s) return;
    for (auto it = s->Lines.begin(); it != s->Lines.end(); ++it) {
        if (!it->Key.isEmpty() && sameName(it->Key, key)) {
            s->Lines.erase(it);
            return;
        }
    }
}

// Removes the header together with every line under it, comments and trailing blank lines
// included. Only the first section of that name goes.
void IniFile::EraseSection(const QString& section) {
    for (size_t i = 1; i < sections_.size(); ++i) {
        if (sameName(sections_[i].Name, section)) {
            sections_.erase(sections_.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

// Every line, including the last, is followed by lineBreak_, so the output ends with a line break
// even if the file did not.
QString IniFile::text() const {
    QString out;
    for (const Section& s : sections_)
        for (const Line& line : s.Lines)
            out += line.Raw + lineBreak_;
    return out;
}

// Each encoding is written back as it was read, BOM included.
QByteArray IniFile::ToBytes() const {
    const QString t = text();
    switch (encoding_) {
        case Encoding::Cp1251: {
            // Windows-1251 unless the text does not fit it, or unless its bytes would read back as
            // other text in UTF-8 (the file is told apart by whether it is valid UTF-8): then UTF-8.
            const QByteArray bytes = ToCp1251(t);
            // The text must survive a round trip through Windows-1251. Then, if those bytes are
            // also valid UTF-8 decoding to different text, the constructor would misread them on
            // reload, so UTF-8 is written instead. Plain ASCII decodes the same both ways and
            // keeps the 1251 bytes.
            if (FromCp1251(bytes) == t) {
                QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                const QString asUtf8 = utf8.decode(bytes);
                if (utf8.hasError() || asUtf8 == t) return bytes;
            }
            return t.toUtf8();
        }
        case Encoding::Utf8Bom:
            return kUtf8Bom + t.toUtf8();
        case Encoding::Utf16Le:
            return kUtf16LeBom + QStringEncoder(QStringConverter::Utf16LE).encode(t);
        case Encoding::Utf16Be:
            return kUtf16BeBom + QStringEncoder(QStringConverter::Utf16BE).encode(t);
        case Encoding::Utf8:
            break;
    }
    return t.toUtf8();
}

// A write failure is raised again with this file's name added to its message.
void IniFile::Save(bool ownerOnly) const {
    try {
        WriteWholeFile(fileName_, ToBytes(), ownerOnly);
    } catch (const TqxfError& e) {
        throw TqxfError(Format("Ошибка записи файла настроек %s!\r\n(%s)", fileName_, e.Message));
    }
}

}  // namespace qx
