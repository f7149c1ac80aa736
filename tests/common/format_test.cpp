// format_test.cpp — the system's format strings and money rounding.
#include <gtest/gtest.h>

#include <limits>

#include "common/error.h"
#include "common/format.h"
#include "common/money.h"

using namespace qx;

struct FixedCase {
    long double value;
    const char* format;
    const char* expected;
};

class FormatFixed : public ::testing::TestWithParam<FixedCase> {};

TEST_P(FormatFixed, HalvesGoAwayFromZeroWithDecimalComma) {
    const FixedCase& c = GetParam();
    EXPECT_EQ(Format(QString::fromUtf8(c.format), c.value), QString::fromUtf8(c.expected));
}

// 0.6f enters as a float widened to long double, slightly above 0.6, yet prints "0,6000"; "%f"
// with no precision gives two decimals, and "%n" groups thousands with a space.
INSTANTIATE_TEST_SUITE_P(Cases, FormatFixed,
                         ::testing::Values(FixedCase{2.5L, "%.0f", "3"}, FixedCase{0.4L, "%.0f", "0"},
                                           FixedCase{-2.5L, "%.0f", "-3"}, FixedCase{3.5L, "%.0f", "4"},
                                           FixedCase{1234.5L, "%.4f", "1234,5000"}, FixedCase{350.5L, "%.1f", "350,5"},
                                           FixedCase{0.6f, "%.4f", "0,6000"}, FixedCase{-0.004L, "%.2f", "0,00"},
                                           FixedCase{999.995L, "%.2f", "1000,00"}, FixedCase{12.0L, "%f", "12,00"},
                                           FixedCase{1234567.891L, "%.2n", "1 234 567,89"}));

TEST(Format, IntegersTextsAndHex) {
    EXPECT_EQ(Format("\\Z%s%.4d.txt", "0000", 1), QStringLiteral("\\Z00000001.txt"));
    EXPECT_EQ(Format("%.3d|%d|%2d|%-4s|", 7, -12, 5, "ab"), QStringLiteral("007|-12| 5|ab  |"));
    // Hex digits come out upper case, each "%.4x" zero-padded to four digits.
    EXPECT_EQ(Format("%.4x%.4x", 0x419, 0x4E3), QStringLiteral("041904E3"));
    EXPECT_EQ(Format("100%% [%s]", "x"), QStringLiteral("100% [x]"));
    // FormatDot uses a decimal point instead of the comma.
    EXPECT_EQ(FormatDot("FFAMin <= %.2f and FFAMax >= %.2f ", 135.0, 135.0),
              QStringLiteral("FFAMin <= 135.00 and FFAMax >= 135.00 "));
}

// A text for %d, a missing argument and an unknown conversion each raise TqxfError.
TEST(Format, BadSpecifiersRaise) {
    EXPECT_THROW(Format("%d", "text"), TqxfError);
    EXPECT_THROW(Format("%d %d", 1), TqxfError);
    EXPECT_THROW(Format("%q", 1), TqxfError);
}

// Raw holds ten-thousandths, so 12.5 is 125000; a half of the last unit goes to the even
// neighbour: 0.00005 gives 0, 0.00015 gives 2, -0.00015 gives -2.
TEST(Money, RoundsExactHalvesToEven) {
    EXPECT_EQ(RoundMoney(0.00005L).Raw, 0);
    EXPECT_EQ(RoundMoney(0.00015L).Raw, 2);
    EXPECT_EQ(RoundMoney(12.5L).Raw, 125000);
    EXPECT_EQ(RoundMoney(-0.00015L).Raw, -2);
    EXPECT_EQ(RoundMoney(1.23456L).Raw, 12346);
    EXPECT_EQ(MoneyToText(Money::FromRaw(125000)), QStringLiteral("12.5000"));
    EXPECT_EQ(MoneyToText(Money::FromRaw(-5)), QStringLiteral("-0.0005"));
}

// Amounts beyond the 64-bit range (a damaged file) stay at its ends instead of changing sign.
TEST(Money, SumsBeyondTheRangeStayAtItsEnds) {
    constexpr int64_t max = std::numeric_limits<int64_t>::max(), min = std::numeric_limits<int64_t>::min();
    const Money top = Money::FromRaw(max), bottom = Money::FromRaw(min), one = Money::FromRaw(1);
    // Each result that would leave the int64 range is held at max or min.
    EXPECT_EQ((top + one).Raw, max);
    EXPECT_EQ((bottom - one).Raw, min);
    EXPECT_EQ((bottom + -one).Raw, min);
    EXPECT_EQ((top - -one).Raw, max);
    // Negating min has no int64 result, so it saturates at max.
    EXPECT_EQ((-bottom).Raw, max);
    EXPECT_EQ((top + bottom).Raw, -1);
    Money sum = top;
    // Saturation loses the excess: max plus max stays max, and taking max away again leaves 0, not
    // max.
    sum += top;
    EXPECT_EQ(sum.Raw, max);
    sum -= top;
    EXPECT_EQ(sum.Raw, 0);
    // FromInt scales whole units by 10000 with the same saturation: max/100 times 10000 exceeds
    // the range and becomes max, while -3 becomes -30000.
    EXPECT_EQ(Money::FromInt(max / 100).Raw, max);
    EXPECT_EQ(Money::FromInt(min / 100).Raw, min);
    EXPECT_EQ(Money::FromInt(-3).Raw, -30000);
}
