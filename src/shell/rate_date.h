// rate_date.h — the rate-date file "Quarnix.lcu": the day the currency rates were last updated.
#pragma once
#include <QString>

#include "common/datetime.h"

namespace qx {

inline constexpr const char* kRateDateFileName = "Quarnix.lcu";

// The file in ServerDir, or next to the program when ServerDir is empty.
QString RateDateFilePath();
// The stored day; yesterday when the file is missing, cannot be read, or does not hold exactly
// one date (8 bytes, a binary64 day number).
TDateTime ReadRateDate();
// Replaces the file with the day (time of day dropped) in 8 bytes; a file that cannot be written
// is skipped silently and the previous one stays as it was.
void WriteRateDate(TDateTime date);
// Whether the rates are to be asked for at start-up: today is later than the stored day.
bool RatesOutdated();

}  // namespace qx
