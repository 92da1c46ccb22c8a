#pragma once
// The time arithmetic behind ActionScript 3's Date: milliseconds since 1970 in
// UTC split into years, months, days and hours as ECMAScript defines them, the
// local time zone and daylight saving time, the player's Date.parse and its
// text forms of a date. Times are doubles of milliseconds; NaN is an invalid
// date throughout.
//
// The local zone is the C library's (TZ, read through localtime_r and timegm):
// a test fixes it with setenv("TZ", ...) and tzset(). As the Flash Player does,
// every year is measured with the zone's present rules: a year is mapped to
// the year from now on with the same leap day and the same first weekday.

#include <string>
#include <string_view>

namespace player::avm2datemath {

inline constexpr double kMsPerSecond = 1000.0;
inline constexpr double kMsPerMinute = 60000.0;
inline constexpr double kMsPerHour = 3600000.0;
inline constexpr double kMsPerDay = 86400000.0;

/// Day(t): the day number, counted from 1 January 1970.
double day(double t);
/// TimeWithinDay(t): milliseconds since that day's midnight (0 .. 86399999).
double timeWithinDay(double t);
/// DaysInYear(y): 365, or 366 in a leap year.
double daysInYear(double year);
/// DayFromYear(y): the day number of 1 January of the year.
double dayFromYear(double year);
/// TimeFromYear(y): the time of 1 January of the year, 00:00 UTC.
double timeFromYear(double year);
/// YearFromTime(t).
double yearFromTime(double t);
/// InLeapYear(t): 1 in a leap year, else 0.
double inLeapYear(double t);
/// DayWithinYear(t): 0 for 1 January.
double dayWithinYear(double t);
/// MonthFromTime(t): 0 for January .. 11 for December.
double monthFromTime(double t);
/// DateFromTime(t): the day of the month, 1 .. 31.
double dateFromTime(double t);
/// WeekDay(t): 0 for Sunday .. 6 for Saturday.
double weekDay(double t);
/// HourFromTime(t), MinFromTime(t), SecFromTime(t), msFromTime(t).
double hourFromTime(double t);
double minFromTime(double t);
double secFromTime(double t);
double msFromTime(double t);

/// MakeTime(hour, min, sec, ms): NaN when any is not finite; fields are
/// truncated towards zero and may run over (61 minutes is fine).
double makeTime(double hour, double minute, double second, double ms);
/// MakeDay(year, month, date): the day number of that date; the month runs
/// over into the years, the date into the months.
double makeDay(double year, double month, double date);
/// MakeDate(day, time).
double makeDate(double day, double time);
/// TimeClip(t): NaN beyond 8.64e15 ms either side of 1970, else t truncated
/// (and -0 becomes +0).
double timeClip(double t);

/// LocalTZA: the zone's standard offset from UTC in milliseconds (east positive).
double localStandardOffset();
/// DaylightSavingTA(t): the extra offset of daylight saving time at UTC time t.
double daylightSavingAdjustment(double t);
/// LocalTime(t): the local time of UTC time t.
double localTime(double t);
/// UTC(t): the UTC time of local time t (a time skipped by the clock change
/// counts from the standard offset, one given twice is read the later way).
double utcFromLocal(double t);
/// Date.prototype.getTimezoneOffset: minutes from local time to UTC at UTC time t.
double timezoneOffsetMinutes(double t);

/// Date.parse(s): the formats the Flash Player reads, in any order of their
/// parts: "Tue Feb 1 00:00:00 GMT-0800 2000", "Tue Feb 1 08:00:00 2000 UTC",
/// "Feb 1 2000", "Tue Feb 1 2000 12:00:00 AM", "1/2/2000", "Jan/02/2000",
/// "2000/01/02", with or without a time ("15:30", "15:30:17", AM or PM) and a
/// zone ("GMT+0100", "UTC-0530", "UTC"). Weekday names are ignored, a later
/// month name replaces an earlier one, two-digit years are 19xx; the year,
/// month and day are required. Without a zone the time is local. NaN when the
/// text is not a date.
double parse(std::u16string_view s);

/// Date.prototype.toString: "Tue Feb 1 00:00:00 GMT-0800 2000" (local time).
std::u16string toString(double t);
/// toDateString and toLocaleDateString: "Tue Feb 1 2000".
std::u16string toDateString(double t);
/// toTimeString: "00:00:00 GMT-0800".
std::u16string toTimeString(double t);
/// toLocaleString: "Tue Feb 1 2000 12:00:00 AM".
std::u16string toLocaleString(double t);
/// toLocaleDateString: as toDateString.
std::u16string toLocaleDateString(double t);
/// toLocaleTimeString: "12:00:00 AM".
std::u16string toLocaleTimeString(double t);
/// toUTCString (and toGMTString): "Tue Feb 1 08:00:00 2000 UTC".
std::u16string toUTCString(double t);

}  // namespace player::avm2datemath
