// spec_stream.cpp — the typed binary stream of document images and the format stamps.
#include "common/spec_stream.h"

#include <QStringList>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/codec.h"
#include "common/error.h"
#include "common/format.h"
#include "common/messages.h"

namespace qx {

namespace {

constexpr int kRecordSize = 16;

void putLE(unsigned char* at, uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

uint64_t getLE(const unsigned char* at, int bytes) {
    uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= static_cast<uint64_t>(at[i]) << (8 * i);
    return v;
}

uint64_t bitsOf(double v) {
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

double doubleOf(uint64_t bits) {
    double v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

void writeRecord(TSpecStream& stream, uint16_t code, uint64_t payload, int payloadBytes) {
    auto* record = reinterpret_cast<unsigned char*>(stream.Extend(kRecordSize));
    std::memset(record, 0, kRecordSize);
    putLE(record, code, 2);
    putLE(record + 8, payload, payloadBytes);
}

// A text: its length, then its Windows-1251 bytes. A text that every character of has its own
// byte is encoded straight into the stream; any other goes through the converter.
void writeText(TSpecStream& stream, const QString& text) {
    const bool direct = FirstNonCp1251(text) < 0;
    const QByteArray converted = direct ? QByteArray() : ToCp1251(text);
    const qsizetype size = direct ? text.size() : converted.size();
    if (size > std::numeric_limits<int32_t>::max())
        throw TqxfError(QStringLiteral("Ошибка записи строки в поток: строка слишком длинная!"));
    auto* at = reinterpret_cast<unsigned char*>(stream.Extend(4 + int64_t(size)));
    putLE(at, static_cast<uint32_t>(size), 4);
    if (direct)
        EncodeCp1251(text, reinterpret_cast<char*>(at + 4));
    else if (size > 0)
        std::memcpy(at + 4, converted.constData(), static_cast<size_t>(size));
}

// The zero value of a kind: what a missing or unreadable record gives.
TVarValue zeroOf(VarKind kind) {
    TVarValue v;
    v.Kind = kind;
    return v;
}

// A real that does not fit the integer kind, or is not a number, reads as zero.
bool realToInt64(double real, int64_t low, int64_t high, int64_t& out) {
    if (!std::isfinite(real)) return false;
    const double r = std::nearbyint(real);
    if (r < static_cast<double>(low) || r > static_cast<double>(high)) return false;
    out = static_cast<int64_t>(r);
    return true;
}

// The record's value converted to the kind the reader expects.
TVarValue convertRecord(const unsigned char* record, VarKind kind) {
    const uint16_t code = static_cast<uint16_t>(getLE(record, 2));
    TVarValue result = zeroOf(kind);

    // The record's value as a number; false for a code the system never writes.
    bool isReal = false;
    int64_t integer = 0;
    double real = 0;
    Money currency;
    bool isCurrency = false;
    switch (code) {
        case kVarInteger:
            integer = static_cast<int32_t>(getLE(record + 8, 4));
            break;
        case kVarByte:
            integer = record[8];
            break;
        case kVarBoolean:
            integer = getLE(record + 8, 2) != 0 ? 1 : 0;
            break;
        case kVarReal:
        case kVarDate:
            real = doubleOf(getLE(record + 8, 8));
            isReal = true;
            break;
        case kVarCurrency:
            currency = Money::FromRaw(static_cast<int64_t>(getLE(record + 8, 8)));
            isCurrency = true;
            break;
        default:
            return result;
    }

    switch (kind) {
        case VarKind::Text:
            break;  // texts never come as records
        case VarKind::Integer:
        case VarKind::Byte: {
            const int64_t low = kind == VarKind::Byte ? 0 : std::numeric_limits<int32_t>::min();
            const int64_t high = kind == VarKind::Byte ? 255 : std::numeric_limits<int32_t>::max();
            if (isReal) {
                if (!realToInt64(real, low, high, integer)) integer = 0;
            } else if (isCurrency) {
                if (!realToInt64(currency.ToDouble(), low, high, integer)) integer = 0;
            } else if (kind == VarKind::Byte) {
                integer = static_cast<uint8_t>(integer);  // an 8-bit field stored with code 3
            }
            result.Integer = integer;
            break;
        }
        case VarKind::Boolean:
            if (isReal)
                result.Integer = real != 0 ? 1 : 0;
            else if (isCurrency)
                result.Integer = currency.Raw != 0 ? 1 : 0;
            else
                result.Integer = integer != 0 ? 1 : 0;
            break;
        case VarKind::Real:
        case VarKind::Date:
            if (isReal)
                result.Real = real;
            else if (isCurrency)
                result.Real = currency.ToDouble();
            else
                result.Real = static_cast<double>(integer);
            break;
        case VarKind::Currency:
            if (isCurrency) {
                result.Currency = currency;
            } else if (isReal) {
                if (std::isfinite(real) && std::fabs(real) < 9.2e14) result.Currency = RoundMoney(real);
            } else {
                result.Currency = Money::FromInt(integer);
            }
            break;
    }
    return result;
}

QString readText(TSpecStream& stream) {
    unsigned char lengthBytes[4] = {};
    if (stream.Read(lengthBytes, 4) < 4) return QString();  // nothing (or not a whole length) left
    const int32_t n = static_cast<int32_t>(getLE(lengthBytes, 4));
    if (n < 0) throw TqxfError(Format("Ошибка чтения строки из потока!\r\nНедопустимая длина строки: [%d]!", n));
    if (n == 0) return QString();
    // Never trust the length: take at most what is left in the stream.
    const int64_t got = std::min<int64_t>(n, stream.Remaining());
    const char* bytes = stream.Take(got);
    if (got < n)
        ShowError(Format("Ошибка чтения строки из потока!\r\nЗаказано: [%d символов], Считано: [%d символов]!", n,
                         static_cast<long long>(got)));
    const void* zero = got > 0 ? std::memchr(bytes, '\0', static_cast<size_t>(got)) : nullptr;
    const int64_t length = zero ? static_cast<const char*>(zero) - bytes : got;
    return FromCp1251Repeated(bytes, static_cast<qsizetype>(length));
}

// The next record in place; nullptr when the data ends before a whole record (what is left of
// it is passed over).
const unsigned char* takeRecord(TSpecStream& stream) {
    if (const char* record = stream.Take(kRecordSize)) return reinterpret_cast<const unsigned char*>(record);
    stream.SetPosition(stream.Position() + stream.Remaining());
    return nullptr;
}

uint16_t codeOf(const unsigned char* record) {
    return static_cast<uint16_t>(getLE(record, 2));
}

// The next record as the kind expects: a record of the kind's own code read at once, any other
// converted as convertRecord does, a cut record as zero.
TVarValue readRecordAs(TSpecStream& stream, VarKind kind) {
    const unsigned char* record = takeRecord(stream);
    return record ? convertRecord(record, kind) : zeroOf(kind);
}

// Day, month and year of a stamp as its key year × 365 + month × 31 + day.
int64_t parseStampKey(const QString& stamp) {
    const QStringList parts = stamp.split(QLatin1Char('.'));
    int64_t values[3] = {};
    for (int i = 0; i < 3; ++i) {
        const QString part = i < parts.size() ? parts[i].trimmed() : QString();
        bool ok = false;
        values[i] = part.toInt(&ok);
        if (!ok)
            throw TqxfError(Format("Неверная версия формата [%s]:\r\n\"%s\" не является целым числом!", stamp, part));
    }
    return values[2] * 365 + values[1] * 31 + values[0];
}

// The same, remembered: readers compare the few stamps of a file for every field of every object.
int64_t stampKey(const QString& stamp) {
    struct Known {
        QString Stamp;
        int64_t Key;
    };
    thread_local std::array<Known, 8> known;
    thread_local size_t next = 0;
    // The same text object (one order's version, one literal of a reader) is found without
    // comparing characters.
    for (const Known& k : known)
        if (!k.Stamp.isNull() && k.Stamp.constData() == stamp.constData() && k.Stamp.size() == stamp.size())
            return k.Key;
    for (const Known& k : known)
        if (!k.Stamp.isNull() && k.Stamp == stamp) return k.Key;
    const int64_t key = parseStampKey(stamp);  // a malformed (also an empty) stamp raises here
    known[next] = Known{stamp, key};
    next = (next + 1) % known.size();
    return key;
}

}  // namespace

// --- TSpecStream ---

int64_t TSpecStream::Read(void* buffer, int64_t n) {
    const int64_t count = std::min<int64_t>(std::max<int64_t>(n, 0), Remaining());
    if (count > 0) std::memcpy(buffer, data_.constData() + pos_, static_cast<size_t>(count));
    pos_ += count;
    return count;
}

char* TSpecStream::extendBeyond(int64_t n) {
    const int64_t end = pos_ + n;
    if (end > data_.size()) {
        // room for twice the stream at least: appending record after record stays linear
        data_.resize(static_cast<qsizetype>(std::max<int64_t>({end, 2 * size_, 256})));
    }
    if (pos_ > size_) std::memset(data_.data() + size_, 0, static_cast<size_t>(pos_ - size_));
    char* at = data_.data() + pos_;
    size_ = std::max(size_, end);
    pos_ = end;
    return at;
}

void TSpecStream::Write(const void* buffer, int64_t n) {
    if (n <= 0) return;
    std::memcpy(Extend(n), buffer, static_cast<size_t>(n));
}

void TSpecStream::CopyFrom(const TSpecStream& other) {
    const QByteArray copy = other.Data();  // other may be this stream
    Write(copy.constData(), copy.size());
}

// --- Values ---

TVarValue TVarValue::FromText(const QString& v) {
    TVarValue r;
    r.Kind = VarKind::Text;
    r.Text = v;
    return r;
}
TVarValue TVarValue::FromInteger(int32_t v) {
    TVarValue r;
    r.Kind = VarKind::Integer;
    r.Integer = v;
    return r;
}
TVarValue TVarValue::FromByte(uint8_t v) {
    TVarValue r;
    r.Kind = VarKind::Byte;
    r.Integer = v;
    return r;
}
TVarValue TVarValue::FromReal(double v) {
    TVarValue r;
    r.Kind = VarKind::Real;
    r.Real = v;
    return r;
}
TVarValue TVarValue::FromCurrency(Money v) {
    TVarValue r;
    r.Kind = VarKind::Currency;
    r.Currency = v;
    return r;
}
TVarValue TVarValue::FromDate(TDateTime v) {
    TVarValue r;
    r.Kind = VarKind::Date;
    r.Real = v;
    return r;
}
TVarValue TVarValue::FromBoolean(bool v) {
    TVarValue r;
    r.Kind = VarKind::Boolean;
    r.Integer = v ? 1 : 0;
    return r;
}

void WriteVarToStream(TSpecStream& stream, const TVarValue& value) {
    switch (value.Kind) {
        case VarKind::Text:
            writeText(stream, value.Text);
            break;
        case VarKind::Integer:
            writeRecord(stream, kVarInteger, static_cast<uint32_t>(static_cast<int32_t>(value.Integer)), 4);
            break;
        case VarKind::Byte:
            writeRecord(stream, kVarByte, static_cast<uint8_t>(value.Integer), 1);
            break;
        case VarKind::Real:
            writeRecord(stream, kVarReal, bitsOf(value.Real), 8);
            break;
        case VarKind::Currency:
            writeRecord(stream, kVarCurrency, static_cast<uint64_t>(value.Currency.Raw), 8);
            break;
        case VarKind::Date:
            writeRecord(stream, kVarDate, bitsOf(value.Real), 8);
            break;
        case VarKind::Boolean:
            writeRecord(stream, kVarBoolean, value.Integer != 0 ? 0xFFFF : 0, 2);
            break;
    }
}

void ReadVarFromStream(TSpecStream& stream, const TVarValue& templ, TVarValue& result) {
    if (templ.Kind == VarKind::Text) {
        result = TVarValue::FromText(readText(stream));
        return;
    }
    // A record cut short by the end of the data reads as the zero value of its kind.
    result = readRecordAs(stream, templ.Kind);
}

// --- Typed shorthands ---
// The same images as WriteVarToStream and ReadVarFromStream give, without a value in between.

void WriteText(TSpecStream& s, const QString& v) {
    writeText(s, v);
}
void WriteInt(TSpecStream& s, int32_t v) {
    writeRecord(s, kVarInteger, static_cast<uint32_t>(v), 4);
}
void WriteByte(TSpecStream& s, uint8_t v) {
    writeRecord(s, kVarByte, v, 1);
}
void WriteReal(TSpecStream& s, double v) {
    writeRecord(s, kVarReal, bitsOf(v), 8);
}
void WriteCurrency(TSpecStream& s, Money v) {
    writeRecord(s, kVarCurrency, static_cast<uint64_t>(v.Raw), 8);
}
void WriteDate(TSpecStream& s, TDateTime v) {
    writeRecord(s, kVarDate, bitsOf(v), 8);
}
void WriteBool(TSpecStream& s, bool v) {
    writeRecord(s, kVarBoolean, v ? 0xFFFF : 0, 2);
}

void WriteLines(TSpecStream& s, const QStringList& lines) {
    QString text;
    for (const QString& line : lines)
        text += line + QStringLiteral("\r\n");
    WriteText(s, text);
}

QString ReadText(TSpecStream& s) {
    return readText(s);
}
int32_t ReadInt(TSpecStream& s) {
    const unsigned char* record = takeRecord(s);
    if (!record) return 0;
    if (codeOf(record) == kVarInteger) return static_cast<int32_t>(getLE(record + 8, 4));
    return static_cast<int32_t>(convertRecord(record, VarKind::Integer).Integer);
}
uint8_t ReadByte(TSpecStream& s) {
    const unsigned char* record = takeRecord(s);
    if (!record) return 0;
    if (codeOf(record) == kVarByte) return record[8];
    return static_cast<uint8_t>(convertRecord(record, VarKind::Byte).Integer);
}
double ReadReal(TSpecStream& s) {
    const unsigned char* record = takeRecord(s);
    if (!record) return 0;
    const uint16_t code = codeOf(record);
    if (code == kVarReal || code == kVarDate) return doubleOf(getLE(record + 8, 8));
    return convertRecord(record, VarKind::Real).Real;
}
float ReadSingle(TSpecStream& s) {
    return static_cast<float>(ReadReal(s));
}
Money ReadCurrency(TSpecStream& s) {
    const unsigned char* record = takeRecord(s);
    if (!record) return Money{};
    if (codeOf(record) == kVarCurrency) return Money::FromRaw(static_cast<int64_t>(getLE(record + 8, 8)));
    return convertRecord(record, VarKind::Currency).Currency;
}
TDateTime ReadDate(TSpecStream& s) {
    const unsigned char* record = takeRecord(s);
    if (!record) return 0;
    const uint16_t code = codeOf(record);
    if (code == kVarReal || code == kVarDate) return doubleOf(getLE(record + 8, 8));
    return convertRecord(record, VarKind::Date).Real;
}
bool ReadBool(TSpecStream& s) {
    const unsigned char* record = takeRecord(s);
    if (!record) return false;
    return convertRecord(record, VarKind::Boolean).Integer != 0;
}

QStringList ReadLines(TSpecStream& s) {
    return SplitLines(ReadText(s));
}

QStringList SplitLines(const QString& text) {
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != QLatin1Char('\r') && text[end] != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < n && text[end] == QLatin1Char('\r')) ++end;
        if (end < n && text[end] == QLatin1Char('\n')) ++end;
        start = end;
    }
    return lines;
}

// --- Format stamps ---

bool VersionAtLeast(const QString& stamp, const QString& reference) {
    return stampKey(stamp) >= stampKey(reference);
}
bool VersionBefore(const QString& stamp, const QString& reference) {
    return stampKey(stamp) < stampKey(reference);
}

}  // namespace qx
