#include "player/avm2/Avm2DateMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <string>

using namespace player::avm2datemath;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();

std::string narrow(const std::u16string& s)
{
    return std::string(s.begin(), s.end());
}

// A UTC time from its fields (month from 0), as Date.UTC builds it.
double utc(double year, double month, double date, double hour = 0, double minute = 0, double second = 0)
{
    return makeDate(makeDay(year, month, date), makeTime(hour, minute, second, 0));
}

// Runs a test in a fixed time zone, written as a POSIX rule so that no zone
// database is needed, and puts the old zone back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone)
    {
        const char* old = std::getenv("TZ");
        hadOld_ = old != nullptr;
        if (hadOld_)
            old_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ZoneScope()
    {
        if (hadOld_)
            setenv("TZ", old_.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool hadOld_ = false;
    std::string old_;
};

// The United States' Pacific zone with its present daylight saving rules.
const char kPacific[] = "PST8PDT,M3.2.0,M11.1.0";

}  // namespace

TEST(Avm2DateMath, TimeSplitsIntoCalendarFields)
{
    struct Case {
        double t;
        double year, month, date, weekday, hour, minute, second, ms;
    };
    const Case cases[] = {
        {0, 1970, 0, 1, 4, 0, 0, 0, 0},
        {-1, 1969, 11, 31, 3, 23, 59, 59, 999},
        {951782400000, 2000, 1, 29, 2, 0, 0, 0, 0},
        {951868799999, 2000, 1, 29, 2, 23, 59, 59, 999},
        {-2208988800000, 1900, 0, 1, 1, 0, 0, 0, 0},
        {-2208988800001, 1899, 11, 31, 0, 23, 59, 59, 999},
        {1104537600000, 2005, 0, 1, 6, 0, 0, 0, 0},
        {-62167219200000, 0, 0, 1, 6, 0, 0, 0, 0},
        {-62167219200001, -1, 11, 31, 5, 23, 59, 59, 999},
        {-11676096000000, 1600, 0, 1, 6, 0, 0, 0, 0},
        {4107542400000, 2100, 2, 1, 1, 0, 0, 0, 0},
        {8.64e15, 275760, 8, 13, 6, 0, 0, 0, 0},
        {-8.64e15, -271821, 3, 20, 2, 0, 0, 0, 0},
        {1753350000123, 2025, 6, 24, 4, 9, 40, 0, 123},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(yearFromTime(c.t), c.year) << c.t;
        EXPECT_EQ(monthFromTime(c.t), c.month) << c.t;
        EXPECT_EQ(dateFromTime(c.t), c.date) << c.t;
        EXPECT_EQ(weekDay(c.t), c.weekday) << c.t;
        EXPECT_EQ(hourFromTime(c.t), c.hour) << c.t;
        EXPECT_EQ(minFromTime(c.t), c.minute) << c.t;
        EXPECT_EQ(secFromTime(c.t), c.second) << c.t;
        EXPECT_EQ(msFromTime(c.t), c.ms) << c.t;
        // And the fields build the time back.
        EXPECT_EQ(makeDate(makeDay(c.year, c.month, c.date), makeTime(c.hour, c.minute, c.second, c.ms)), c.t);
    }
    EXPECT_EQ(day(-1), -1);
    EXPECT_EQ(timeWithinDay(-1), kMsPerDay - 1);
    EXPECT_EQ(dayWithinYear(951782400000), 59);
    EXPECT_EQ(inLeapYear(951782400000), 1);
    EXPECT_EQ(inLeapYear(0), 0);
    for (double y : {1600.0, 2000.0, 2004.0, 0.0, -4.0})
        EXPECT_EQ(daysInYear(y), 366) << y;
    for (double y : {1900.0, 2100.0, 2001.0, -1.0, 1970.0})
        EXPECT_EQ(daysInYear(y), 365) << y;
    EXPECT_TRUE(std::isnan(yearFromTime(kNaN)));
    EXPECT_TRUE(std::isnan(monthFromTime(kNaN)));
}

TEST(Avm2DateMath, MakeFunctionsRunFieldsOverAndClip)
{
    EXPECT_EQ(makeDay(2000, 1, 29), 11016);
    EXPECT_EQ(makeDay(1999, 13, 1), makeDay(2000, 1, 1));
    EXPECT_EQ(makeDay(2000, -1, 1), makeDay(1999, 11, 1));
    EXPECT_EQ(makeDay(2000, 0, 0), makeDay(1999, 11, 31));
    EXPECT_EQ(makeDay(2000, 1, 30), makeDay(2000, 2, 1));
    EXPECT_EQ(makeDay(2000.9, 0.9, 1.9), makeDay(2000, 0, 1));
    EXPECT_EQ(makeTime(1, 61, 0, 0), 3600000 + 61 * 60000);
    EXPECT_EQ(makeTime(1.9, -0.5, 2.5, 7.9), 3600000 + 2000 + 7);
    EXPECT_EQ(makeTime(-1, 0, 0, 0), -3600000);
    for (double bad : {kNaN, std::numeric_limits<double>::infinity()}) {
        EXPECT_TRUE(std::isnan(makeTime(bad, 0, 0, 0)));
        EXPECT_TRUE(std::isnan(makeTime(0, 0, 0, bad)));
        EXPECT_TRUE(std::isnan(makeDay(bad, 0, 1)));
        EXPECT_TRUE(std::isnan(makeDay(2000, bad, 1)));
        EXPECT_TRUE(std::isnan(makeDate(bad, 0)));
        EXPECT_TRUE(std::isnan(makeDate(0, bad)));
    }
    EXPECT_TRUE(std::isnan(makeDay(1e300, 0, 1)));
    EXPECT_EQ(timeClip(8.64e15), 8.64e15);
    EXPECT_EQ(timeClip(-8.64e15), -8.64e15);
    EXPECT_TRUE(std::isnan(timeClip(8.64e15 + 1)));
    EXPECT_TRUE(std::isnan(timeClip(kNaN)));
    EXPECT_EQ(timeClip(1.9), 1);
    EXPECT_EQ(timeClip(-1.9), -1);
    EXPECT_FALSE(std::signbit(timeClip(-0.0)));
}

TEST(Avm2DateMath, PacificZoneUsesItsPresentRulesForEveryYear)
{
    ZoneScope zone(kPacific);
    EXPECT_EQ(localStandardOffset(), -8 * kMsPerHour);
    EXPECT_EQ(localTime(0), -8 * kMsPerHour);
    EXPECT_EQ(timezoneOffsetMinutes(0), 480);
    EXPECT_EQ(timezoneOffsetMinutes(utc(2025, 6, 24, 12)), 420);
    EXPECT_EQ(daylightSavingAdjustment(utc(2025, 6, 24, 12)), kMsPerHour);
    EXPECT_EQ(daylightSavingAdjustment(utc(2025, 0, 24, 12)), 0);
    // 4 April 1970 (UTC) already falls in daylight saving time, as the
    // present rules (second Sunday of March) have it.
    EXPECT_EQ(timezoneOffsetMinutes(utc(1970, 3, 4)), 420);
    // 1998's change came on 8 March, 2:00 standard time.
    double change = utc(1998, 2, 8, 10);
    EXPECT_EQ(timezoneOffsetMinutes(change - 1), 480);
    EXPECT_EQ(timezoneOffsetMinutes(change), 420);
    // And back on the first Sunday of November: 1 November 1998, 2:00 daylight time.
    double back = utc(1998, 10, 1, 9);
    EXPECT_EQ(timezoneOffsetMinutes(back - 1), 420);
    EXPECT_EQ(timezoneOffsetMinutes(back), 480);
    // Far years too.
    EXPECT_EQ(timezoneOffsetMinutes(utc(1600, 6, 1)), 420);
    EXPECT_EQ(timezoneOffsetMinutes(utc(275000, 0, 1)), 480);
    EXPECT_EQ(timezoneOffsetMinutes(utc(-1, 11, 31, 12)), 480);

    EXPECT_EQ(utcFromLocal(utc(2000, 0, 1)), utc(2000, 0, 1, 8));
    EXPECT_EQ(utcFromLocal(utc(2000, 6, 1)), utc(2000, 6, 1, 7));
    // 2:30 on the morning the clocks go forward does not exist: it reads from standard time.
    EXPECT_EQ(utcFromLocal(utc(2025, 2, 9, 2, 30)), utc(2025, 2, 9, 9, 30));
    // 1:30 on the morning they go back comes twice: the later one.
    EXPECT_EQ(utcFromLocal(utc(2025, 10, 2, 1, 30)), utc(2025, 10, 2, 9, 30));
    EXPECT_TRUE(std::isnan(localTime(kNaN)));
    EXPECT_TRUE(std::isnan(utcFromLocal(kNaN)));
}

TEST(Avm2DateMath, OtherZonesKeepTheirOwnOffsets)
{
    {
        ZoneScope zone("UTC0");
        EXPECT_EQ(localTime(123456), 123456);
        EXPECT_EQ(narrow(toString(0)), "Thu Jan 1 00:00:00 GMT+0000 1970");
    }
    {
        ZoneScope zone("IST-5:30");
        EXPECT_EQ(timezoneOffsetMinutes(0), -330);
        EXPECT_EQ(narrow(toString(0)), "Thu Jan 1 05:30:00 GMT+0530 1970");
        EXPECT_EQ(narrow(toTimeString(0)), "05:30:00 GMT+0530");
    }
    {
        // Southern summer: daylight saving time from October to April.
        ZoneScope zone("AEST-10AEDT,M10.1.0,M4.1.0/3");
        EXPECT_EQ(localStandardOffset(), 10 * kMsPerHour);
        EXPECT_EQ(timezoneOffsetMinutes(utc(2024, 0, 15)), -660);
        EXPECT_EQ(timezoneOffsetMinutes(utc(2024, 6, 15)), -600);
        EXPECT_EQ(narrow(toString(utc(2024, 0, 15))), "Mon Jan 15 11:00:00 GMT+1100 2024");
    }
}

TEST(Avm2DateMath, TextFormsFollowThePlayer)
{
    ZoneScope zone(kPacific);
    struct Case {
        double t;
        const char* string;
        const char* date;
        const char* time;
        const char* locale;
        const char* localeTime;
        const char* utcText;
    };
    const Case cases[] = {
        {0, "Wed Dec 31 16:00:00 GMT-0800 1969", "Wed Dec 31 1969", "16:00:00 GMT-0800",
            "Wed Dec 31 1969 04:00:00 PM", "04:00:00 PM", "Thu Jan 1 00:00:00 1970 UTC"},
        {946713600000, "Sat Jan 1 00:00:00 GMT-0800 2000", "Sat Jan 1 2000", "00:00:00 GMT-0800",
            "Sat Jan 1 2000 12:00:00 AM", "12:00:00 AM", "Sat Jan 1 08:00:00 2000 UTC"},
        {utc(2025, 6, 24, 4, 56, 46), "Wed Jul 23 21:56:46 GMT-0700 2025", "Wed Jul 23 2025", "21:56:46 GMT-0700",
            "Wed Jul 23 2025 09:56:46 PM", "09:56:46 PM", "Thu Jul 24 04:56:46 2025 UTC"},
        {utc(2000, 1, 29, 20, 5, 9), "Tue Feb 29 12:05:09 GMT-0800 2000", "Tue Feb 29 2000", "12:05:09 GMT-0800",
            "Tue Feb 29 2000 12:05:09 PM", "12:05:09 PM", "Tue Feb 29 20:05:09 2000 UTC"},
        {utc(0, 0, 1), "Fri Dec 31 16:00:00 GMT-0800 -1", "Fri Dec 31 -1", "16:00:00 GMT-0800",
            "Fri Dec 31 -1 04:00:00 PM", "04:00:00 PM", "Sat Jan 1 00:00:00 0 UTC"},
        {utc(1900, 0, 1, 9, 1, 2), "Mon Jan 1 01:01:02 GMT-0800 1900", "Mon Jan 1 1900", "01:01:02 GMT-0800",
            "Mon Jan 1 1900 01:01:02 AM", "01:01:02 AM", "Mon Jan 1 09:01:02 1900 UTC"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(narrow(toString(c.t)), c.string);
        EXPECT_EQ(narrow(toDateString(c.t)), c.date);
        EXPECT_EQ(narrow(toLocaleDateString(c.t)), c.date);
        EXPECT_EQ(narrow(toTimeString(c.t)), c.time);
        EXPECT_EQ(narrow(toLocaleString(c.t)), c.locale);
        EXPECT_EQ(narrow(toLocaleTimeString(c.t)), c.localeTime);
        EXPECT_EQ(narrow(toUTCString(c.t)), c.utcText);
    }
    for (auto fn : {toString, toDateString, toTimeString, toLocaleString, toLocaleDateString, toLocaleTimeString,
             toUTCString})
        EXPECT_EQ(narrow(fn(kNaN)), "Invalid Date");
}

TEST(Avm2DateMath, ParseReadsThePlayersFormats)
{
    ZoneScope zone(kPacific);
    struct Case {
        std::u16string_view text;
        double t;
    };
    const Case cases[] = {
        {u"Wed Apr 12 15:30:17 2006 GMT-0700", utc(2006, 3, 12, 22, 30, 17)},
        {u"Wed Apr 12 15:30:17 2006 GMT+0700", utc(2006, 3, 12, 8, 30, 17)},
        {u"Tue Feb 1 00:00:00 GMT-0800 2000", utc(2000, 1, 1, 8)},
        {u"Sun Jun 1 10:15:18 UTC-0100 2008", utc(2008, 5, 1, 11, 15, 18)},
        {u"Mon Jan 1 00:00:00 GMT+0530 1900", utc(1899, 11, 31, 18, 30)},
        {u"Thu Jan 1 00:00:00 1970 UTC", 0},
        {u"Sat Jan 1 08:00:00 2000 UTC", 946713600000},
        {u"Fri Dec 31 16:00:00 GMT-0800 -1", utc(0, 0, 1)},
        // Local times.
        {u"Sat Apr 30 1974", utc(1974, 3, 30, 7)},
        {u"1999 Mon Sun Sat Apr 30", utc(1999, 3, 30, 7)},
        {u"1999 Mon Sun Sat Apr 30 15:30:17", utc(1999, 3, 30, 22, 30, 17)},
        {u"Apr/03/1988 15:30:17", utc(1988, 3, 3, 22, 30, 17)},
        {u"15:30:17    Apr/03/1988   ", utc(1988, 3, 3, 22, 30, 17)},
        {u"Sat Apr 30 77", utc(1977, 3, 30, 7)},
        {u"Sat Jan Oct 30 77", utc(1977, 9, 30, 7)},
        {u"Feb 1 2000", utc(2000, 1, 1, 8)},
        {u"February 1, 2000", utc(2000, 1, 1, 8)},
        {u"1 Feb 2000 10:00", utc(2000, 1, 1, 18)},
        {u"Tue 1 Feb 10:00:00 GMT+0100 2000", utc(2000, 1, 1, 9)},
        {u"1/2/2000", utc(2000, 0, 2, 8)},
        {u"2000/01/02", utc(2000, 0, 2, 8)},
        {u"2000/1/2 23:59:59", utc(2000, 0, 3, 7, 59, 59)},
        {u"1/1/1999 12:30 AM", utc(1999, 0, 1, 8, 30)},
        {u"1/1/1999 12:30 PM", utc(1999, 0, 1, 20, 30)},
        {u"Tue Feb 1 2000 01:30:00 PM", utc(2000, 1, 1, 21, 30)},
        {u"15:30:17 GMT-0700 Wed Apr/12/2006", utc(2006, 3, 12, 22, 30, 17)},
        {u"Wed Dec 31 16:00:00 GMT-0800 1969 (Pacific Standard Time)", 0},
        {u"Mar 20 2008", utc(2008, 2, 20, 7)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse(c.text), c.t) << narrow(std::u16string(c.text));
    const std::u16string_view invalid[] = {
        u"", u"12", u"Wed Apr 12 15:30:17 GMT-0700", u"Wed 12 15:30:17 GMT-0700 2006", u"Sat Jan 30",
        u"Sat Jan 70 77", u"Sat Jan 30 random 77", u"Sat Jan 30 77 Apr/03/1988", u"Sat Jan 30 77 GMT-0700 GMT-0800",
        u"1/1/1999 13:30 AM", u"1/1/1999 13:30 PM", u"2000-01-02", u"Feb 1 2000 AM", u"Feb 1 2000 25:00",
        u"Feb 1 2000 10:60", u"Feb 32 2000", u"13/1/2000", u"Feb 1 2000 10:00 10:00", u"Feb 1 2000 GMT+99999",
        u"Feb 1 2000 #", u"Fe 1 2000", u"Feb 1 2000 10:", u"1/2/", u"Feb 1 2000 1 2",
    };
    for (auto text : invalid)
        EXPECT_TRUE(std::isnan(parse(text))) << narrow(std::u16string(text));
}

TEST(Avm2DateMath, EveryTextFormReadsBack)
{
    for (const char* zoneName : {kPacific, "IST-5:30", "AEST-10AEDT,M10.1.0,M4.1.0/3", "UTC0"}) {
        ZoneScope zone(zoneName);
        double t = utc(1899, 5, 3, 1, 2, 3);
        for (int i = 0; i < 300; ++i) {
            t += 37 * kMsPerDay + 1234000;  // whole seconds: the texts carry no milliseconds
            EXPECT_EQ(parse(toString(t)), t) << narrow(toString(t)) << " in " << zoneName;
            EXPECT_EQ(parse(toUTCString(t)), t) << narrow(toUTCString(t));
            EXPECT_EQ(parse(toLocaleString(t)), t) << narrow(toLocaleString(t)) << " in " << zoneName;
            double local = localTime(t);
            double midnight = utcFromLocal(local - timeWithinDay(local));
            EXPECT_EQ(parse(toDateString(t)), midnight) << narrow(toDateString(t)) << " in " << zoneName;
        }
    }
}
