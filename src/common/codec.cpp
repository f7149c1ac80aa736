// codec.cpp — Windows-1251 encoding and byte-wise comparison.
#include "common/codec.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <cstring>
#include <memory>

namespace qx {

namespace {

QByteArray encodeWithConverter(const QString& text) {
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QString decodeWithConverter(const QByteArray& bytes) {
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

// The code page as tables, taken once from the converter itself: a converter is costly to make
// and the document streams convert every text of a file. A byte or a character for which the
// converter answers anything but a plain one-to-one mapping is left to the converter.
struct Cp1251Tables {
    std::array<char16_t, 256> ToUnicode{};
    std::array<bool, 256> Decodes{};       // the byte decodes to ToUnicode[byte] alone
    std::array<uint16_t, 65536> ToByte{};  // byte + 1 of a character that encodes to one byte; 0: none

    Cp1251Tables() {
        for (int b = 0; b < 256; ++b) {
            const QString decoded = decodeWithConverter(QByteArray(1, char(b)));
            if (decoded.size() != 1 || decoded[0].isSurrogate()) continue;
            ToUnicode[size_t(b)] = decoded[0].unicode();
            Decodes[size_t(b)] = true;
            if (encodeWithConverter(decoded) == QByteArray(1, char(b))) ToByte[decoded[0].unicode()] = uint16_t(b + 1);
        }
    }
};

const Cp1251Tables& tables() {
    static const auto instance = std::make_unique<Cp1251Tables>();
    return *instance;
}

}  // namespace

QByteArray ToCp1251(const QString& text) {
    const Cp1251Tables& t = tables();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const uint16_t b = t.ToByte[c.unicode()];
        if (b == 0) return encodeWithConverter(text);
        *out++ = char(b - 1);
    }
    return bytes;
}

void EncodeCp1251(const QString& text, char* out) {
    const Cp1251Tables& t = tables();
    for (const QChar c : text)
        *out++ = char(t.ToByte[c.unicode()] - 1);
}

QString FromCp1251(const QByteArray& bytes) {
    return FromCp1251(bytes.constData(), bytes.size());
}

QString FromCp1251(const char* bytes, qsizetype size) {
    const Cp1251Tables& t = tables();
    QString text(size, Qt::Uninitialized);
    QChar* out = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!t.Decodes[b]) return decodeWithConverter(QByteArray(bytes, size));
        *out++ = QChar(t.ToUnicode[b]);
    }
    return text;
}

QString FromCp1251Repeated(const char* bytes, qsizetype size) {
    // One text per slot, the slot chosen by the bytes' hash: a text met again is found in its slot
    // unless another text took the slot meanwhile; nothing else is kept.
    constexpr qsizetype kLongest = 64;
    constexpr uint32_t kSlots = 4096;
    if (size <= 0 || size > kLongest) return FromCp1251(bytes, size);
    const Cp1251Tables& t = tables();
    uint32_t hash = 2166136261u;
    for (qsizetype i = 0; i < size; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (!t.Decodes[b]) return FromCp1251(bytes, size);
        hash = (hash ^ b) * 16777619u;
    }
    thread_local const auto texts = std::make_unique<std::array<QString, kSlots>>();
    QString& slot = (*texts)[(hash ^ (hash >> 16)) % kSlots];
    if (slot.size() == size) {
        const QChar* known = slot.constData();
        qsizetype i = 0;
        while (i < size && known[i].unicode() == t.ToUnicode[static_cast<unsigned char>(bytes[i])])
            ++i;
        if (i == size) return slot;
    }
    slot = FromCp1251(bytes, size);
    return slot;
}

qsizetype FirstNonCp1251(const QString& text) {
    const Cp1251Tables& t = tables();
    for (qsizetype i = 0; i < text.size(); ++i)
        if (t.ToByte[text[i].unicode()] == 0) return i;
    return -1;
}

QString CharAtText(const QString& text, qsizetype at) {
    const bool pair = at + 1 < text.size() && text[at].isHighSurrogate() && text[at + 1].isLowSurrogate();
    const char32_t code = pair ? QChar::surrogateToUcs4(text[at], text[at + 1]) : text[at].unicode();
    const QString shown = code < 0x20 ? QString() : text.mid(at, pair ? 2 : 1);
    return QStringLiteral("«%1» (U+%2)").arg(shown, QString::number(code, 16).toUpper().rightJustified(4, u'0'));
}

int CompareCp1251(const QString& a, const QString& b) {
    const QByteArray x = ToCp1251(a), y = ToCp1251(b);
    const int n = std::min(x.size(), y.size());
    int c = n > 0 ? std::memcmp(x.constData(), y.constData(), static_cast<size_t>(n)) : 0;
    if (c != 0) return c < 0 ? -1 : 1;
    return x.size() < y.size() ? -1 : (x.size() > y.size() ? 1 : 0);
}

}  // namespace qx
