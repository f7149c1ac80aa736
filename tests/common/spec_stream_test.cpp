// spec_stream_test.cpp — byte images of stream values, reading bad data, format stamps.
#include <gtest/gtest.h>

#include <cstring>

#include "common/codec.h"
#include "common/error.h"
#include "common/messages.h"
#include "common/spec_stream.h"

using namespace qx;

namespace {

// Parses a hex listing such as "03000000 616263"; the spaces only group bytes for reading and are
// removed before decoding.
QByteArray hex(const char* spaced) {
    return QByteArray::fromHex(QByteArray(spaced).replace(' ', ""));
}

// The image written by the generic value writer, compared below with the typed shorthands.
QByteArray imageOf(const TVarValue& v) {
    TSpecStream s;
    WriteVarToStream(s, v);
    return s.Data();
}

// The same value through the typed shorthand of its kind.
QByteArray shorthandImageOf(const TVarValue& v) {
    // Byte and Boolean values keep their payload in Integer, so those cases narrow it for the
    // one-byte and bool writers.
    TSpecStream s;
    switch (v.Kind) {
        case VarKind::Text:
            WriteText(s, v.Text);
            break;
        case VarKind::Integer:
            WriteInt(s, static_cast<int32_t>(v.Integer));
            break;
        case VarKind::Byte:
            WriteByte(s, static_cast<uint8_t>(v.Integer));
            break;
        case VarKind::Real:
            WriteReal(s, v.Real);
            break;
        case VarKind::Currency:
            WriteCurrency(s, v.Currency);
            break;
        case VarKind::Date:
            WriteDate(s, v.Real);
            break;
        case VarKind::Boolean:
            WriteBool(s, v.Integer != 0);
            break;
    }
    return s.Data();
}

// The value read back through the typed shorthand of the template's kind.
TVarValue shorthandRead(TSpecStream& s, VarKind kind) {
    TVarValue v;
    v.Kind = kind;
    // The kind alone chooses the reader; Byte and Boolean results land in Integer, matching
    // shorthandImageOf.
    switch (kind) {
        case VarKind::Text:
            v.Text = ReadText(s);
            break;
        case VarKind::Integer:
            v.Integer = ReadInt(s);
            break;
        case VarKind::Byte:
            v.Integer = ReadByte(s);
            break;
        case VarKind::Real:
            v.Real = ReadReal(s);
            break;
        case VarKind::Currency:
            v.Currency = ReadCurrency(s);
            break;
        case VarKind::Date:
            v.Real = ReadDate(s);
            break;
        case VarKind::Boolean:
            v.Integer = ReadBool(s) ? 1 : 0;
            break;
    }
    return v;
}

// Builds one 16-byte stored record: the kind code little-endian in bytes 0 and 1, bytes 2 to 7
// zero, and the payload from byte 8, zero-padded; the payload must fit in those 8 bytes.
QByteArray record(uint16_t code, const char* payload) {
    QByteArray r(16, '\0');
    r[0] = static_cast<char>(code & 0xFF);
    r[1] = static_cast<char>(code >> 8);
    const QByteArray p = hex(payload);
    std::memcpy(r.data() + 8, p.constData(), static_cast<size_t>(p.size()));
    return r;
}

}  // namespace

// One value with its exact stored bytes; name becomes the test's suffix.
struct ImageCase {
    const char* name;
    TVarValue value;
    const char* bytes;
};

class StreamImages : public ::testing::TestWithParam<ImageCase> {};

TEST_P(StreamImages, ValuesHaveTheirExactBytesAndReadBack) {
    const ImageCase& c = GetParam();
    // Both sides go through toHex(' ') so a mismatch prints readable bytes.
    EXPECT_EQ(imageOf(c.value).toHex(' '), hex(c.bytes).toHex(' '));
    TSpecStream s(hex(c.bytes));
    TVarValue back;
    // c.value serves as the template whose kind tells the reader what to produce.
    ReadVarFromStream(s, c.value, back);
    // Every field is compared, also those the kind does not use, so the reader must leave them at
    // their defaults.
    EXPECT_EQ(back.Kind, c.value.Kind);
    EXPECT_EQ(back.Text, c.value.Text);
    EXPECT_EQ(back.Integer, c.value.Integer);
    EXPECT_EQ(back.Real, c.value.Real);
    EXPECT_EQ(back.Currency, c.value.Currency);
    // Nothing left over: the reader took exactly the image's bytes.
    EXPECT_EQ(s.Remaining(), 0);

    // The shorthands the document images use write and read the same bytes.
    EXPECT_EQ(shorthandImageOf(c.value).toHex(' '), hex(c.bytes).toHex(' '));
    TSpecStream t(hex(c.bytes));
    const TVarValue quick = shorthandRead(t, c.value.Kind);
    EXPECT_EQ(quick.Text, c.value.Text);
    EXPECT_EQ(quick.Integer, c.value.Integer);
    EXPECT_EQ(quick.Real, c.value.Real);
    EXPECT_EQ(quick.Currency, c.value.Currency);
    EXPECT_EQ(t.Remaining(), 0);
}

// Texts are a 4-byte little-endian length and the stored bytes, one byte per character here (seven
// for the Cyrillic text); other kinds are 16-byte records with code 3 integer, 0x11 byte, 0x0B
// boolean (true as FFFF), 5 real, 6 currency with Raw as payload, and 7 date.
INSTANTIATE_TEST_SUITE_P(
    Cases, StreamImages,
    ::testing::Values(ImageCase{"EmptyText", TVarValue::FromText(""), "00000000"},
                      ImageCase{"Abc", TVarValue::FromText("abc"), "03000000 616263"},
                      ImageCase{"Cyrillic", TVarValue::FromText("Окно №1"), "07000000 CEEAEDEE 20B931"},
                      ImageCase{"IntegerOne", TVarValue::FromInteger(1), "0300 000000000000 01000000 00000000"},
                      ImageCase{"IntegerMinusTwo", TVarValue::FromInteger(-2), "0300 000000000000 FEFFFFFF 00000000"},
                      ImageCase{"ByteValue", TVarValue::FromByte(200), "1100 000000000000 C8 00000000000000"},
                      ImageCase{"True", TVarValue::FromBoolean(true), "0B00 000000000000 FFFF 000000000000"},
                      ImageCase{"False", TVarValue::FromBoolean(false), "0B00 000000000000 0000 000000000000"},
                      ImageCase{"RealOneAndHalf", TVarValue::FromReal(1.5), "0500 000000000000 000000000000F83F"},
                      ImageCase{"Currency12_5", TVarValue::FromCurrency(Money::FromRaw(125000)),
                                "0600 000000000000 48E8010000000000"},
                      ImageCase{"CurrencyNegative", TVarValue::FromCurrency(Money::FromRaw(-1)),
                                "0600 000000000000 FFFFFFFFFFFFFFFF"},
                      ImageCase{"Date", TVarValue::FromDate(43825.5), "0700 000000000000 00000000 3066E540"}),
    [](const ::testing::TestParamInfo<ImageCase>& info) { return std::string(info.param.name); });

// One field of every kind, written and read back in order, each reader leaving the position at the
// next field.
TEST(SpecStream, ASequenceOfFieldsReadsBackInOrder) {
    TSpecStream s;
    WriteText(s, QStringLiteral("Заказ"));
    WriteInt(s, -123456);
    WriteByte(s, 7);
    WriteReal(s, 0.6f);  // a single passes its exact value
    WriteCurrency(s, Money::FromRaw(-987654321));
    WriteDate(s, 43825.75);
    WriteBool(s, true);
    WriteLines(s, {QStringLiteral("первая"), QString(), QStringLiteral("третья")});
    WriteText(s, QString());

    TSpecStream r(s.Data());
    EXPECT_EQ(ReadText(r), QStringLiteral("Заказ"));
    EXPECT_EQ(ReadInt(r), -123456);
    EXPECT_EQ(ReadByte(r), 7);
    // The position is saved so the same real record can be read twice, first as a single and then
    // as a double.
    const int64_t realAt = r.Position();
    EXPECT_EQ(ReadSingle(r), 0.6f);
    r.SetPosition(realAt);
    EXPECT_EQ(ReadReal(r), static_cast<double>(0.6f));  // 0.6000000238…, not 0.6
    EXPECT_EQ(ReadCurrency(r), Money::FromRaw(-987654321));
    EXPECT_EQ(ReadDate(r), 43825.75);
    EXPECT_TRUE(ReadBool(r));
    // The empty middle line survives the round trip.
    EXPECT_EQ(ReadLines(r), (QStringList{QStringLiteral("первая"), QString(), QStringLiteral("третья")}));
    EXPECT_EQ(ReadText(r), QString());
    EXPECT_EQ(r.Remaining(), 0);
}

// Each line, the last included, is followed by CR LF inside one text, so two one-letter lines make
// length 6.
TEST(SpecStream, LinesAreOneTextWithLineBreaks) {
    TSpecStream s;
    WriteLines(s, {"a", "b"});
    EXPECT_EQ(s.Data().toHex(' '), hex("06000000 610D0A 620D0A").toHex(' '));
    TSpecStream empty;
    WriteLines(empty, {});
    // An empty list stores only the 4-byte length.
    EXPECT_EQ(empty.Size(), 4);
    // Stored texts may break lines with a lone LF or CR as well.
    TSpecStream mixed(hex("07000000 780A790D7A0D0A"));
    // CR LF counts as one break, and a final break adds no empty line.
    EXPECT_EQ(ReadLines(mixed), (QStringList{"x", "y", "z"}));
}

TEST(SpecStream, TextsOutsideTheCodePageStoreTheConvertersBytesAndTheirLength) {
    // A character without a byte of its own, and a pair of surrogates (one character), among
    // characters that have one: the length is that of the stored bytes, not of the text.
    for (const QString& text : {QStringLiteral("Окно 窓 1"), QStringLiteral("a\U0001F600b"), QStringLiteral("日")}) {
        // The expected bytes come from the converter itself, so the test fixes only that the
        // length equals the stored byte count; one length byte suffices as these texts stay under
        // 256 bytes.
        const QByteArray bytes = ToCp1251(text);
        QByteArray expected(4, '\0');
        expected[0] = static_cast<char>(bytes.size());
        expected += bytes;
        TSpecStream s;
        WriteText(s, text);
        // The integer after the text reads 9 only if the reader advanced by the stored length.
        WriteInt(s, 9);
        EXPECT_EQ(s.Data().left(expected.size()).toHex(' '), expected.toHex(' ')) << text.toStdString();
        TSpecStream r(s.Data());
        EXPECT_EQ(ReadText(r), FromCp1251(bytes));
        EXPECT_EQ(ReadInt(r), 9);
    }
}

TEST(SpecStream, TextIsCutAtAZeroByte) {
    TSpecStream s;
    // Writing keeps the zero byte and the stated length of five.
    WriteText(s, QString::fromLatin1("ab\0cd", 5));
    WriteInt(s, 42);
    EXPECT_EQ(s.Data().left(9), hex("05000000 6162006364"));
    TSpecStream r(s.Data());
    EXPECT_EQ(ReadText(r), QStringLiteral("ab"));
    EXPECT_EQ(ReadInt(r), 42);  // the whole stated length was consumed
}

TEST(SpecStream, ShortTextShowsTheReadErrorAndKeepsWhatArrived) {
    // The recording handler collects messages for the scope's lifetime instead of showing them.
    RecordingMessageHandler messages;
    ScopedMessageHandler scope(messages);
    TSpecStream s(hex("0A000000 616263"));
    // The stated length 10 exceeds the three bytes present; those three are returned, and one
    // error message states asked and read counts.
    EXPECT_EQ(ReadText(s), QStringLiteral("abc"));
    ASSERT_EQ(messages.Records.size(), 1u);
    EXPECT_EQ(messages.Records[0].Kind, MessageKind::Error);
    EXPECT_EQ(messages.Records[0].Text,
              QStringLiteral("Ошибка чтения строки из потока!\r\nЗаказано: [10 символов], Считано: [3 символов]!"));
    // The fields after it read short as well, without messages of their own.
    EXPECT_EQ(ReadInt(s), 0);
    EXPECT_FALSE(ReadBool(s));
    EXPECT_EQ(ReadText(s), QString());
    EXPECT_EQ(messages.Records.size(), 1u);
}

TEST(SpecStream, HugeLengthReadsOnlyWhatIsThere) {
    RecordingMessageHandler messages;
    ScopedMessageHandler scope(messages);
    // The largest positive length with two bytes present: the reader returns those two and reports
    // the full asked count.
    TSpecStream s(hex("FFFFFF7F 4142"));
    EXPECT_EQ(ReadText(s), QStringLiteral("AB"));
    EXPECT_EQ(messages.lastText(), QStringLiteral("Ошибка чтения строки из потока!\r\nЗаказано: [2147483647 символов], "
                                                  "Считано: [2 символов]!"));
}

// A negative length raises TqxfError instead of reporting a short read, and the message quotes the
// length.
TEST(SpecStream, NegativeTextLengthRaises) {
    TSpecStream s(hex("FEFFFFFF 616263"));
    try {
        ReadText(s);
        FAIL() << "no error";
    } catch (const TqxfError& e) {
        EXPECT_EQ(e.Message, QStringLiteral("Ошибка чтения строки из потока!\r\nНедопустимая длина строки: [-2]!"));
    }
}

TEST(SpecStream, RecordsReadAsTheFieldsKind) {
    // 8-bit fields stored with code 3; any non-zero boolean payload; an unknown code reads as zero.
    TSpecStream s(record(kVarInteger, "05000000") + record(kVarBoolean, "0100") + record(kVarInteger, "00000000") +
                  record(8, "01000000") + record(kVarByte, "2A") + record(kVarInteger, "07000000") +
                  record(kVarReal, "000000000000F83F") + record(0x0100, "FFFFFFFF"));
    // A code-3 integer record read into a byte field gives 5.
    EXPECT_EQ(ReadByte(s), 5);
    // The boolean payload bytes 01 00 form a non-zero value, so it reads true; the next record, an
    // integer 0, reads false.
    EXPECT_TRUE(ReadBool(s));
    EXPECT_FALSE(ReadBool(s));
    EXPECT_EQ(ReadInt(s), 0);   // unknown code 8
    // The byte record 0x2A read into an integer field.
    EXPECT_EQ(ReadInt(s), 42);  // code 17 into an integer field
    EXPECT_EQ(ReadReal(s), 7.0);
    // The real record 1.5 read as currency becomes Raw 15000 in ten-thousandths.
    EXPECT_EQ(ReadCurrency(s), Money::FromRaw(15000));
    // Code 0x0100 is unknown, so the currency is zero; the record is consumed all the same, as
    // Remaining shows.
    EXPECT_EQ(ReadCurrency(s), Money());  // unknown code
    EXPECT_EQ(s.Remaining(), 0);
}

TEST(SpecStream, RecordsCutByTheEndOfDataReadAsZero) {
    // Only 12 of the 16 record bytes: the integer reads 0 and the cut bytes are consumed.
    TSpecStream s(record(kVarInteger, "2A000000").left(12));
    EXPECT_EQ(ReadInt(s), 0);
    EXPECT_EQ(s.Remaining(), 0);
    TSpecStream empty;
    EXPECT_EQ(ReadReal(empty), 0.0);
    EXPECT_EQ(ReadCurrency(empty), Money());
    EXPECT_EQ(ReadText(empty), QString());
    // Two bytes cannot hold the 4-byte length, so the text is empty.
    TSpecStream partLength(hex("0300"));
    EXPECT_EQ(ReadText(partLength), QString());
}

TEST(SpecStream, StreamWritesAtItsPositionAndCopiesWholeStreams) {
    TSpecStream s;
    // Write overwrites at the position and advances it: "XY" replaces bytes 2 and 3.
    s.Write("abcdef", 6);
    s.SetPosition(2);
    s.Write("XY", 2);
    EXPECT_EQ(s.Data(), QByteArray("abXYef"));
    EXPECT_EQ(s.Position(), 4);
    s.SetPosition(6);
    TSpecStream other(QByteArray("123"));
    // CopyFrom appends the other stream's whole data at this stream's position.
    s.CopyFrom(other);
    EXPECT_EQ(s.Data(), QByteArray("abXYef123"));
    // Copying a stream into itself adds the nine bytes it had before the call, doubling it.
    s.CopyFrom(s);
    EXPECT_EQ(s.Data(), QByteArray("abXYef123abXYef123"));
    char buffer[8] = {};
    // From position 15 only three of the eight requested bytes remain; Read returns the count
    // copied, then 0 at the end.
    s.SetPosition(15);
    EXPECT_EQ(s.Read(buffer, 8), 3);
    EXPECT_EQ(QByteArray(buffer, 3), QByteArray("123"));
    EXPECT_EQ(s.Read(buffer, 8), 0);
    // A negative position is clamped to 0.
    s.SetPosition(-5);
    EXPECT_EQ(s.Position(), 0);

    // Writing across the end overwrites and grows; writing beyond it leaves zeros in the gap.
    TSpecStream g(QByteArray("abc"));
    g.SetPosition(2);
    // At position 2 of "abc" the 16-byte record overwrites 'c' and grows the stream to 18 bytes.
    WriteInt(g, 1);
    EXPECT_EQ(g.Data().toHex(' '), (QByteArray("ab") + record(kVarInteger, "01000000")).toHex(' '));
    // Three bytes past the end: the gap is filled with zeros, then the text follows as a length of
    // one and its single byte.
    g.SetPosition(g.Size() + 3);
    WriteText(g, QStringLiteral("я"));
    EXPECT_EQ(g.Data().toHex(' '),
              (QByteArray("ab") + record(kVarInteger, "01000000") + hex("000000 01000000 FF")).toHex(' '));
    EXPECT_EQ(g.Position(), g.Size());
}

struct StampCase {
    const char* stamp;
    const char* reference;
    bool atLeast;
};

class FormatStamps : public ::testing::TestWithParam<StampCase> {};

// For every case VersionBefore is the exact opposite of VersionAtLeast.
TEST_P(FormatStamps, CompareByTheirKey) {
    const StampCase& c = GetParam();
    EXPECT_EQ(VersionAtLeast(c.stamp, c.reference), c.atLeast);
    EXPECT_EQ(VersionBefore(c.stamp, c.reference), !c.atLeast);
}

// A stamp equal to the reference counts as at least; spaces around parts are ignored, so "06
// .10.2015" equals " 06.10.2015 ".
INSTANTIATE_TEST_SUITE_P(Cases, FormatStamps,
                         ::testing::Values(StampCase{"26.12.2019", "23.07.2019", true},
                                           StampCase{"23.07.2019", "23.07.2019", true},
                                           StampCase{"10.12.2009", "06.10.2015", false},
                                           // the key, not the calendar: 736 973 against 736 967
                                           StampCase{"31.12.2018", "01.01.2019", true},
                                           StampCase{"01.01.2019", "31.12.2018", false},
                                           StampCase{"06 .10.2015", " 06.10.2015 ", true}));

TEST(FormatStamps, NonIntegerPartRaises) {
    // A part with a letter, a reference with only two parts and an empty stamp each raise
    // TqxfError.
    EXPECT_THROW(VersionAtLeast("26.12.19a", "23.07.2019"), TqxfError);
    EXPECT_THROW(VersionBefore("23.07.2019", "26.12"), TqxfError);
    EXPECT_THROW(VersionAtLeast("", kCurrentStamp), TqxfError);
}
