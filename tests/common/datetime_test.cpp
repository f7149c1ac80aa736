// datetime_test.cpp — day numbers as dates: the system's range 01.01.0001 … 31.12.9999, and no
// date (an empty text) for any other value a damaged file may hold.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "common/datetime.h"

namespace qx {
namespace {

struct ShortDateCase {
    double Day;
    const char* Text;
};

class ShortDate : public ::testing::TestWithParam<ShortDateCase> {};

TEST_P(ShortDate, ShowsTheDayOrNothingBeyondTheCalendar) {
    EXPECT_EQ(FormatShortDate(GetParam().Day), QString::fromLatin1(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(Days, ShortDate,
                         ::testing::Values(ShortDateCase{0, "30.12.1899"}, ShortDateCase{45000.75, "15.03.2023"},
                                           ShortDateCase{-1.5, "29.12.1899"}, ShortDateCase{-693593, "01.01.0001"},
                                           ShortDateCase{-693593.5, "01.01.0001"},
                                           ShortDateCase{2958465.99, "31.12.9999"}, ShortDateCase{-693594, ""},
                                           ShortDateCase{2958466, ""}, ShortDateCase{-3.3e78, ""},
                                           ShortDateCase{1e300, ""},
                                           ShortDateCase{std::numeric_limits<double>::quiet_NaN(), ""},
                                           ShortDateCase{std::numeric_limits<double>::infinity(), ""}));

}  // namespace
}  // namespace qx
