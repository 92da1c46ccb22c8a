#include "player/avm2/Avm2DateMath.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <limits>
#include <string>

namespace player::avm2datemath {

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// ECMAScript's modulo: the result takes the divisor's sign.
double positiveModulo(double a, double b)
{
    double r = std::fmod(a, b);
    return r < 0 ? r + b : r;
}

double toInteger(double v)
{
    return std::trunc(v) + 0.0;
}

// Days before each month, in a common and in a leap year.
const int kMonthStart[2][13] = {
    {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365},
    {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366},
};

bool isLeap(double year)
{
    return daysInYear(year) == 366;
}

// --- The local zone, with the present rules for every year ------------------

double currentYear()
{
    return yearFromTime(static_cast<double>(std::time(nullptr)) * kMsPerSecond);
}

// The first year from `from` on with the same leap day and first weekday.
double equivalentYear(double year, double from)
{
    bool leap = isLeap(year);
    double weekday = weekDay(timeFromYear(year));
    for (double y = from; y < from + 28; ++y)
        if (isLeap(y) == leap && weekDay(timeFromYear(y)) == weekday)
            return y;
    return from;
}

// Local time minus UTC, in milliseconds, at UTC time t (finite) by the C library.
double zoneOffsetAt(double t, double fromYear)
{
    double year = yearFromTime(t);
    double mapped = t - timeFromYear(year) + timeFromYear(equivalentYear(year, fromYear));
    std::time_t seconds = static_cast<std::time_t>(std::floor(mapped / kMsPerSecond));
    std::tm local {};
    if (!localtime_r(&seconds, &local))
        return 0;
    std::time_t asUtc = timegm(&local);
    return static_cast<double>(asUtc - seconds) * kMsPerSecond;
}

double standardOffset(double fromYear)
{
    double january = timeFromYear(fromYear);
    double july = january + 181 * kMsPerDay;
    return std::min(zoneOffsetAt(january, fromYear), zoneOffsetAt(july, fromYear));
}

// --- Text ---------------------------------------------------------------------

const char* const kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kFullDayNames[] = {"sunday", "monday", "tuesday", "wednesday", "thursday", "friday", "saturday"};
const char* const kFullMonthNames[] = {"january", "february", "march", "april", "may", "june", "july", "august",
    "september", "october", "november", "december"};

std::string twoDigits(double v)
{
    int n = static_cast<int>(v);
    return std::string(1, static_cast<char>('0' + n / 10)) + static_cast<char>('0' + n % 10);
}

std::string wholeNumber(double v)
{
    return std::to_string(static_cast<long long>(v));
}

// "Tue Feb 1" of a time already moved to the zone wanted.
std::string dayAndDate(double t)
{
    return std::string(kDayNames[static_cast<int>(weekDay(t))]) + " "
        + kMonthNames[static_cast<int>(monthFromTime(t))] + " " + wholeNumber(dateFromTime(t));
}

std::string clock24(double t)
{
    return twoDigits(hourFromTime(t)) + ":" + twoDigits(minFromTime(t)) + ":" + twoDigits(secFromTime(t));
}

std::string clock12(double t)
{
    double hour = hourFromTime(t);
    double shown = std::fmod(hour, 12.0);
    if (shown == 0)
        shown = 12;
    return twoDigits(shown) + ":" + twoDigits(minFromTime(t)) + ":" + twoDigits(secFromTime(t))
        + (hour < 12 ? " AM" : " PM");
}

// "GMT-0800": the zone's offset at UTC time t.
std::string zoneText(double t)
{
    double minutes = std::round((localTime(t) - t) / kMsPerMinute);
    char sign = minutes < 0 ? '-' : '+';
    minutes = std::fabs(minutes);
    return std::string("GMT") + sign + twoDigits(std::floor(minutes / 60)) + twoDigits(std::fmod(minutes, 60));
}

std::u16string widen(const std::string& s)
{
    return std::u16string(s.begin(), s.end());
}

const char16_t kInvalidDate[] = u"Invalid Date";

// --- Reading dates ---------------------------------------------------------------

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// A word that starts one of the names (at least three letters of it): its index, or -1.
int nameIndex(const std::string& word, const char* const* names, int count)
{
    if (word.size() < 3)
        return -1;
    for (int i = 0; i < count; ++i) {
        std::string name = names[i];
        if (word.size() <= name.size() && name.compare(0, word.size(), word) == 0)
            return i;
    }
    return -1;
}

// The parts of a date as the text gives them.
struct DateParts {
    double year = kNaN;
    bool shortYear = false;  // one or two digits: 19xx
    double month = kNaN;
    double date = kNaN;
    double hour = -1;
    double minute = 0;
    double second = 0;
    int meridiem = 0;  // 0 none, 1 AM, 2 PM
    bool hasZone = false;
    double zoneMinutes = 0;
};

class DateReader {
public:
    explicit DateReader(std::u16string_view s) : s_(s) { }

    bool read(DateParts& p)
    {
        while (i_ < s_.size()) {
            char16_t c = s_[i_];
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u',' || c == u'.') {
                ++i_;
            } else if (c == u'(') {
                // A comment, such as a zone's name.
                while (i_ < s_.size() && s_[i_] != u')')
                    ++i_;
                ++i_;
            } else if (isLetter(c)) {
                if (!word(p))
                    return false;
            } else if (isDigit(c)) {
                if (!number(p))
                    return false;
            } else if (c == u'-' && i_ + 1 < s_.size() && isDigit(s_[i_ + 1])) {
                ++i_;
                double n = 0;
                digits(n);
                if (!std::isnan(p.year))
                    return false;
                p.year = -n;
            } else {
                return false;
            }
        }
        return true;
    }

private:
    // Reads a run of digits; returns their count.
    size_t digits(double& value)
    {
        size_t start = i_;
        value = 0;
        while (i_ < s_.size() && isDigit(s_[i_])) {
            value = std::min(value * 10 + (s_[i_] - u'0'), 1e15);
            ++i_;
        }
        return i_ - start;
    }

    bool at(char16_t c) const { return i_ < s_.size() && s_[i_] == c; }

    bool word(DateParts& p)
    {
        std::string w;
        while (i_ < s_.size() && isLetter(s_[i_])) {
            w += static_cast<char>(s_[i_] | 0x20);
            ++i_;
        }
        if (w == "am" || w == "pm") {
            if (p.meridiem)
                return false;
            p.meridiem = w == "am" ? 1 : 2;
            return true;
        }
        if (w == "gmt" || w == "utc" || w == "ut" || w == "z")
            return zone(p);
        int month = nameIndex(w, kFullMonthNames, 12);
        if (month >= 0) {
            p.month = month;
            if (at(u'/'))
                return slashAfterMonth(p);
            return true;
        }
        return nameIndex(w, kFullDayNames, 7) >= 0;
    }

    // "GMT", "GMT+0100", "UTC-5", "GMT+05:30".
    bool zone(DateParts& p)
    {
        if (p.hasZone)
            return false;
        p.hasZone = true;
        if (!(at(u'+') || at(u'-')) || i_ + 1 >= s_.size() || !isDigit(s_[i_ + 1]))
            return true;
        bool negative = s_[i_] == u'-';
        ++i_;
        double n = 0;
        size_t count = digits(n);
        double hours = n;
        double minutes = 0;
        if (count >= 3) {
            hours = std::floor(n / 100);
            minutes = std::fmod(n, 100);
        } else if (at(u':')) {
            ++i_;
            if (digits(minutes) == 0)
                return false;
        }
        if (count > 4 || hours > 23 || minutes > 59)
            return false;
        p.zoneMinutes = (negative ? -1 : 1) * (hours * 60 + minutes);
        return true;
    }

    // "Apr/03/1988" after the month's name.
    bool slashAfterMonth(DateParts& p)
    {
        if (!std::isnan(p.date) || !std::isnan(p.year))
            return false;
        ++i_;
        double date = 0;
        if (digits(date) == 0 || !at(u'/'))
            return false;
        ++i_;
        double year = 0;
        size_t yearDigits = digits(year);
        if (yearDigits == 0)
            return false;
        p.date = date;
        p.year = year;
        p.shortYear = yearDigits <= 2;
        return true;
    }

    bool number(DateParts& p)
    {
        double n = 0;
        size_t count = digits(n);
        if (at(u':'))
            return time(p, n);
        if (at(u'/'))
            return slashDate(p, n, count);
        if (count >= 3 || n > 31 || !std::isnan(p.date)) {
            if (!std::isnan(p.year))
                return false;
            p.year = n;
            p.shortYear = count <= 2;
        } else {
            p.date = n;
        }
        return true;
    }

    // "15:30" or "15:30:17".
    bool time(DateParts& p, double hour)
    {
        if (p.hour >= 0)
            return false;
        ++i_;
        double minute = 0;
        if (digits(minute) == 0)
            return false;
        double second = 0;
        if (at(u':')) {
            ++i_;
            if (digits(second) == 0)
                return false;
        }
        p.hour = hour;
        p.minute = minute;
        p.second = second;
        return true;
    }

    // "1/2/2000" (month first) or "2000/01/02" (year first); "1/2" leaves the year to come.
    bool slashDate(DateParts& p, double first, size_t firstDigits)
    {
        if (!std::isnan(p.date) || !std::isnan(p.year))
            return false;
        ++i_;
        double second = 0;
        if (digits(second) == 0)
            return false;
        double third = kNaN;
        size_t thirdDigits = 0;
        if (at(u'/')) {
            ++i_;
            thirdDigits = digits(third);
            if (thirdDigits == 0)
                return false;
        }
        if (firstDigits >= 3 || first > 31) {
            if (std::isnan(third))
                return false;
            p.year = first;
            p.shortYear = false;
            p.month = second - 1;
            p.date = third;
        } else {
            p.month = first - 1;
            p.date = second;
            if (!std::isnan(third)) {
                p.year = third;
                p.shortYear = thirdDigits <= 2;
            }
        }
        return true;
    }

    std::u16string_view s_;
    size_t i_ = 0;
};

}  // namespace

double day(double t)
{
    return std::floor(t / kMsPerDay);
}

double timeWithinDay(double t)
{
    return positiveModulo(t, kMsPerDay);
}

double daysInYear(double year)
{
    if (std::fmod(year, 4) != 0)
        return 365;
    if (std::fmod(year, 100) != 0)
        return 366;
    if (std::fmod(year, 400) != 0)
        return 365;
    return 366;
}

double dayFromYear(double year)
{
    return 365 * (year - 1970) + std::floor((year - 1969) / 4) - std::floor((year - 1901) / 100)
        + std::floor((year - 1601) / 400);
}

double timeFromYear(double year)
{
    return kMsPerDay * dayFromYear(year);
}

double yearFromTime(double t)
{
    if (!std::isfinite(t))
        return kNaN;
    double year = std::floor(t / (kMsPerDay * 365.2425)) + 1970;
    while (timeFromYear(year) > t)
        --year;
    while (timeFromYear(year + 1) <= t)
        ++year;
    return year;
}

double inLeapYear(double t)
{
    return isLeap(yearFromTime(t)) ? 1 : 0;
}

double dayWithinYear(double t)
{
    return day(t) - dayFromYear(yearFromTime(t));
}

double monthFromTime(double t)
{
    if (!std::isfinite(t))
        return kNaN;
    int leap = static_cast<int>(inLeapYear(t));
    double d = dayWithinYear(t);
    int month = 0;
    while (month < 11 && d >= kMonthStart[leap][month + 1])
        ++month;
    return month;
}

double dateFromTime(double t)
{
    if (!std::isfinite(t))
        return kNaN;
    int leap = static_cast<int>(inLeapYear(t));
    return dayWithinYear(t) - kMonthStart[leap][static_cast<int>(monthFromTime(t))] + 1;
}

double weekDay(double t)
{
    return positiveModulo(day(t) + 4, 7);
}

double hourFromTime(double t)
{
    return positiveModulo(std::floor(t / kMsPerHour), 24);
}

double minFromTime(double t)
{
    return positiveModulo(std::floor(t / kMsPerMinute), 60);
}

double secFromTime(double t)
{
    return positiveModulo(std::floor(t / kMsPerSecond), 60);
}

double msFromTime(double t)
{
    return positiveModulo(t, kMsPerSecond);
}

double makeTime(double hour, double minute, double second, double ms)
{
    if (!std::isfinite(hour) || !std::isfinite(minute) || !std::isfinite(second) || !std::isfinite(ms))
        return kNaN;
    return toInteger(hour) * kMsPerHour + toInteger(minute) * kMsPerMinute + toInteger(second) * kMsPerSecond
        + toInteger(ms);
}

double makeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date))
        return kNaN;
    double y = toInteger(year);
    double m = toInteger(month);
    double dt = toInteger(date);
    double ym = y + std::floor(m / 12);
    // Years this far out are beyond every valid time; stop before the sums lose their days.
    if (std::fabs(ym) > 1e9)
        return kNaN;
    int mn = static_cast<int>(positiveModulo(m, 12));
    double firstOfMonth = dayFromYear(ym) + kMonthStart[isLeap(ym) ? 1 : 0][mn];
    return firstOfMonth + dt - 1;
}

double makeDate(double day, double time)
{
    if (!std::isfinite(day) || !std::isfinite(time))
        return kNaN;
    return day * kMsPerDay + time;
}

double timeClip(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15)
        return kNaN;
    return toInteger(t);
}

double localStandardOffset()
{
    return standardOffset(currentYear());
}

double daylightSavingAdjustment(double t)
{
    if (!std::isfinite(t))
        return kNaN;
    double from = currentYear();
    return zoneOffsetAt(t, from) - standardOffset(from);
}

double localTime(double t)
{
    if (!std::isfinite(t))
        return kNaN;
    return t + zoneOffsetAt(t, currentYear());
}

double utcFromLocal(double t)
{
    if (!std::isfinite(t))
        return kNaN;
    double from = currentYear();
    return t - zoneOffsetAt(t - standardOffset(from), from);
}

double timezoneOffsetMinutes(double t)
{
    if (!std::isfinite(t))
        return kNaN;
    return (t - localTime(t)) / kMsPerMinute;
}

double parse(std::u16string_view s)
{
    DateParts p;
    DateReader reader(s);
    if (!reader.read(p))
        return kNaN;
    if (std::isnan(p.year) || std::isnan(p.month) || std::isnan(p.date))
        return kNaN;
    if (p.month < 0 || p.month > 11 || p.date < 1 || p.date > 31)
        return kNaN;
    double year = p.year;
    if (p.shortYear && year >= 0 && year < 100)
        year += 1900;
    double hour = 0;
    if (p.hour >= 0) {
        hour = p.hour;
        if (p.meridiem) {
            if (hour > 12)
                return kNaN;
            hour = std::fmod(hour, 12) + (p.meridiem == 2 ? 12 : 0);
        } else if (hour > 23) {
            return kNaN;
        }
        if (p.minute > 59 || p.second > 59)
            return kNaN;
    } else if (p.meridiem) {
        return kNaN;
    }
    double t = makeDate(makeDay(year, p.month, p.date), makeTime(hour, p.minute, p.second, 0));
    if (!std::isfinite(t) || std::fabs(t) > 8.64e15 + kMsPerDay)
        return kNaN;
    t = p.hasZone ? t - p.zoneMinutes * kMsPerMinute : utcFromLocal(t);
    return timeClip(t);
}

std::u16string toString(double t)
{
    if (std::isnan(t))
        return kInvalidDate;
    double local = localTime(t);
    return widen(dayAndDate(local) + " " + clock24(local) + " " + zoneText(t) + " " + wholeNumber(yearFromTime(local)));
}

std::u16string toDateString(double t)
{
    if (std::isnan(t))
        return kInvalidDate;
    double local = localTime(t);
    return widen(dayAndDate(local) + " " + wholeNumber(yearFromTime(local)));
}

std::u16string toTimeString(double t)
{
    if (std::isnan(t))
        return kInvalidDate;
    return widen(clock24(localTime(t)) + " " + zoneText(t));
}

std::u16string toLocaleString(double t)
{
    if (std::isnan(t))
        return kInvalidDate;
    double local = localTime(t);
    return widen(dayAndDate(local) + " " + wholeNumber(yearFromTime(local)) + " " + clock12(local));
}

std::u16string toLocaleDateString(double t)
{
    return toDateString(t);
}

std::u16string toLocaleTimeString(double t)
{
    if (std::isnan(t))
        return kInvalidDate;
    return widen(clock12(localTime(t)));
}

std::u16string toUTCString(double t)
{
    if (std::isnan(t))
        return kInvalidDate;
    return widen(dayAndDate(t) + " " + clock24(t) + " " + wholeNumber(yearFromTime(t)) + " UTC");
}

}  // namespace player::avm2datemath
