// datetime.h — date and time as days since 30.12.1899, the fraction being the time of day.
#pragma once
#include <QDate>
#include <QDateTime>
#include <QString>

namespace qx {

using TDateTime = double;

TDateTime DateTimeFromQt(const QDateTime& dt);
TDateTime DateFromQt(const QDate& d);
// An invalid date for a value outside 01.01.0001 … 31.12.9999 (a damaged file's, for example).
QDateTime DateTimeToQt(TDateTime value);
QDate DateToQt(TDateTime value);
TDateTime Now();
TDateTime Today();
// "dd.mm.yyyy" (the run's short date format); empty for a value that is no date.
QString FormatShortDate(TDateTime value);
// Parses "dd.mm.yyyy"; false when the text is not such a date.
bool ParseShortDate(const QString& text, TDateTime& value);

}  // namespace qx
