// text_utils_test.cpp — tokens, replacing, padding and numbers from text.
#include <gtest/gtest.h>

#include <QStringList>
#include <algorithm>

#include "common/error.h"
#include "common/text_utils.h"

using namespace qx;

// TokenCount counts pieces between any of the delimiter characters, empty pieces included:
// "a;b,,c" has four, and an empty text has none.
TEST(Tokens, CountSplitAndMatch) {
    EXPECT_EQ(TokenCount("", "."), 0);
    EXPECT_EQ(TokenCount("a.b", "."), 2);
    EXPECT_EQ(TokenCount("a;b,,c", ";,"), 4);
    EXPECT_EQ(TokenCount("abc", "."), 1);
    // GetToken numbers pieces from 1 and trims spaces around them; 0 or a number past the last
    // piece gives an empty text.
    EXPECT_EQ(GetToken("06 .10.2015", 1, "."), QStringLiteral("06"));
    EXPECT_EQ(GetToken(" 06 . 10 .2015", 2, "."), QStringLiteral("10"));
    EXPECT_EQ(GetToken("06.10.2015", 3, "."), QStringLiteral("2015"));
    EXPECT_EQ(GetToken("06.10.2015", 4, "."), QString());
    EXPECT_EQ(GetToken("06.10.2015", 0, "."), QString());
    // The third piece of "a;b,,c" is the empty one between the two commas.
    EXPECT_EQ(GetToken("a;b,,c", 3, ";,"), QString());
    EXPECT_EQ(GetToken("a;b,,c", 4, ";,"), QStringLiteral("c"));
    // A tab around a piece is trimmed as well.
    EXPECT_EQ(GetToken("a\t;b", 1, ";"), QStringLiteral("a"));
    // IsToken compares whole trimmed pieces: "15" matches " 15" but not "150", and "1" matches
    // nothing.
    EXPECT_TRUE(IsToken("12; 15;7", "15", ";"));
    EXPECT_FALSE(IsToken("12;150;7", "15", ";"));
    EXPECT_FALSE(IsToken("12;15;7", "1", ";"));
    // An empty text has no pieces, so even the empty token is absent, while "a;;b" holds an empty
    // piece.
    EXPECT_FALSE(IsToken("", "", ";"));
    EXPECT_TRUE(IsToken("a;;b", "", ";"));
}

TEST(Texts, ReplaceText) {
    struct Case {
        const char *text, *oldText, *newText;
        bool firstOnly;
        const char* expected;
    };
    // Scanning resumes after the inserted text, so "aaa" doubles once instead of growing on; an
    // empty old text matches only an empty whole text, and matching is case-sensitive.
    const Case cases[] = {{"aXbXc", "X", "--", false, "a--b--c"}, {"aXbXc", "X", "--", true, "a--bXc"},
                          {"aaa", "a", "aa", false, "aaaaaa"},  // replaced text is not scanned again
                          {"abab", "ab", "b", false, "bb"},       {"X", "X", "", false, ""},
                          {"", "", "new", false, "new"},          {"abc", "", "-", false, "abc"},
                          {"abc", "b", "b", false, "abc"},        {"abc", "B", "-", false, "abc"}};
    for (const Case& c : cases)
        EXPECT_EQ(ReplaceText(c.text, c.oldText, c.newText, c.firstOnly), QString::fromUtf8(c.expected)) << c.text;
}

TEST(Texts, AppendTokenKeepsListsUniqueWhenAsked) {
    QString list;
    // With unique set, a token already present is not added again; without it, duplicates are
    // appended.
    AppendToken(list, "12", ";", true);
    EXPECT_EQ(list, QStringLiteral("12"));
    AppendToken(list, "15", ";", true);
    AppendToken(list, "12", ";", true);
    EXPECT_EQ(list, QStringLiteral("12;15"));
    AppendToken(list, "12", ";", false);
    EXPECT_EQ(list, QStringLiteral("12;15;12"));
}

TEST(Texts, SpacesAndPadding) {
    // Every space is dropped; a text left empty becomes "0", so the result still reads as a
    // number.
    EXPECT_EQ(RemoveSpaces("1 234 567,5"), QStringLiteral("1234567,5"));
    EXPECT_EQ(RemoveSpaces("   "), QStringLiteral("0"));
    EXPECT_EQ(RemoveSpaces(""), QStringLiteral("0"));
    EXPECT_EQ(PadLeft("12", 5, false, '0'), QStringLiteral("00012"));
    // PadLeft keeps the rightmost characters of a text that is too long; PadRight keeps the
    // leftmost.
    EXPECT_EQ(PadLeft("1234567", 5, false, '0'), QStringLiteral("34567"));
    // With trimming, "  12 " becomes "12" and is padded to "  12"; without it the five characters
    // are cut to their last four.
    EXPECT_EQ(PadLeft("  12 ", 4, true), QStringLiteral("  12"));
    EXPECT_EQ(PadLeft("  12 ", 4, false), QStringLiteral(" 12 "));
    EXPECT_EQ(PadRight("12", 5, false, '.'), QStringLiteral("12..."));
    EXPECT_EQ(PadRight("1234567", 5), QStringLiteral("12345"));
    EXPECT_EQ(PadRight(" ab ", 4, true, '_'), QStringLiteral("ab__"));
    // Width 0 gives an empty text.
    EXPECT_EQ(PadLeft("abc", 0), QString());
}

TEST(Numbers, StrToIntDef0) {
    // Leading spaces and a sign are accepted and "$" or "0x" marks hex; trailing characters, a
    // lone sign, a decimal point or a value outside int32 give 0.
    const std::pair<const char*, int32_t> cases[] = {{"42", 42},
                                                     {"-17", -17},
                                                     {"+5", 5},
                                                     {"  8", 8},
                                                     {"$1F", 31},
                                                     {"0x10", 16},
                                                     {"12a", 0},
                                                     {"", 0},
                                                     {"-", 0},
                                                     {"1.5", 0},
                                                     {"8 ", 0},
                                                     {"2147483647", 2147483647},
                                                     {"-2147483648", -2147483647 - 1},
                                                     {"2147483648", 0},
                                                     {"99999999999999999999", 0}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(StrToIntDef0(text), value) << text;
}

TEST(Numbers, HexToIntAndBits) {
    EXPECT_EQ(HexToInt("FF"), 255);
    EXPECT_EQ(HexToInt("c0"), 192);
    EXPECT_EQ(HexToInt("ABC"), 0xABC);  // read as 0ABC
    EXPECT_EQ(HexToInt("FFFF"), 0xFFFF);
    EXPECT_EQ(HexToInt("G1"), 1);  // a foreign character counts as 0
    EXPECT_EQ(HexToInt(""), 0);
    EXPECT_EQ(HexToInt("0000FFFF"), 0xFFFF);
    // Values above 0xFFFF raise TqxfError, while leading zeros do not count against the width.
    EXPECT_THROW(HexToInt("10000"), TqxfError);
    EXPECT_THROW(HexToInt("FFFFFFFFFFFFFFFFFFFF"), TqxfError);
    // Bits are numbered from 1 at the lowest, so 5 has bits 1 and 3; numbers outside 1 to 64
    // report false, and -1 has bit 64 set.
    EXPECT_TRUE(BitIsSet(5, 1));
    EXPECT_FALSE(BitIsSet(5, 2));
    EXPECT_TRUE(BitIsSet(5, 3));
    EXPECT_TRUE(BitIsSet(-1, 64));
    EXPECT_FALSE(BitIsSet(5, 0));
    EXPECT_FALSE(BitIsSet(5, 65));
}

namespace {

// Reduces a comparison result to -1, 0 or 1 so it can be matched against keyOrder.
int sign(int v) {
    return (v > 0) - (v < 0);
}

// The order of the keys, as -1, 0 or 1.
int keyOrder(const QString& a, const QString& b) {
    // The keys are UTF-32 strings, compared code unit by code unit.
    const std::u32string ka = qx::CaseInsensitiveKey(a), kb = qx::CaseInsensitiveKey(b);
    return ka < kb ? -1 : (kb < ka ? 1 : 0);
}

}  // namespace

// Every character of the basic plane, letters of other planes (surrogate pairs, some with a case),
// lone surrogate halves and texts of different lengths: the keys order them as the comparison
// ignoring letter case does.
TEST(Texts, CaseInsensitiveKeysOrderAsTheComparisonIgnoringLetterCase) {
    QStringList texts;
    // All 65536 single UTF-16 units, lone surrogate halves among them.
    for (char32_t c = 0; c <= 0xFFFF; ++c)
        texts << QString(QChar(char16_t(c)));
    // Supplementary characters, alone, followed by a letter and after a Cyrillic letter, so
    // surrogate pairs are compared against their neighbours.
    for (char32_t c : {0x10400u, 0x10428u, 0x1044Fu, 0x1E900u, 0x1E922u, 0x1F600u, 0x10FFFFu}) {
        const QString pair = QString::fromUcs4(&c, 1);
        texts << pair << pair + QStringLiteral("a") << QStringLiteral("Ж") + pair;
    }
    texts << QString() << QStringLiteral("") << QStringLiteral("ab") << QStringLiteral("AB") << QStringLiteral("aBc")
          << QStringLiteral("Straße") << QStringLiteral("STRASSE") << QStringLiteral("Ёлка") << QStringLiteral("ёлкин")
          << QStringLiteral("ЁЛКА") << QStringLiteral("İstanbul") << QStringLiteral("ıstanbul") << QStringLiteral("ſ")
          << QStringLiteral("K") << QStringLiteral("k");
    // Sorted both ways, the orders agree; then every neighbour pair compares alike.
    QStringList byCompare = texts, byKey = texts;
    // stable_sort keeps equal-comparing texts in input order, so the two lists match only if both
    // orderings also agree on which texts are equal.
    std::stable_sort(byCompare.begin(), byCompare.end(),
                     [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    std::stable_sort(byKey.begin(), byKey.end(), [](const QString& a, const QString& b) { return keyOrder(a, b) < 0; });
    ASSERT_EQ(byKey, byCompare);
    // Checking each neighbour pair catches a key that calls two texts equal while the comparison
    // puts them apart, or the reverse.
    for (qsizetype i = 1; i < byKey.size(); ++i)
        ASSERT_EQ(keyOrder(byKey[i - 1], byKey[i]), sign(byKey[i - 1].compare(byKey[i], Qt::CaseInsensitive))) << i;
    // A text and its letters in the other case are one key.
    EXPECT_EQ(qx::CaseInsensitiveKey(QStringLiteral("Заказ-Ё1")), qx::CaseInsensitiveKey(QStringLiteral("зАКАЗ-ё1")));
}
