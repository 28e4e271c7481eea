// Time values: the UTC arithmetic, the fields of the constructor and UTC, Date.parse, toISOString and now.
#include "Files/Javascript/JS_Date.h"

#include "Files/Support/Time.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
double UTC(std::initializer_list<double> fields)
{
    return JS_Date_FromFields(fields.begin(), static_cast<int>(fields.size()));
}

std::string ISO(double t)
{
    std::string text;
    EXPECT_TRUE(JS_Date_ToISOString(t, &text));
    return text;
}
} // namespace

TEST(Date, UTCFromFields)
{
    EXPECT_EQ(UTC({2000, 0}), 946684800000.0);
    EXPECT_EQ(ISO(UTC({2000, 0})), "2000-01-01T00:00:00.000Z");
    EXPECT_EQ(ISO(UTC({99, 11, 31})), "1999-12-31T00:00:00.000Z");
    EXPECT_EQ(ISO(UTC({100, 0})), "0100-01-01T00:00:00.000Z");
    EXPECT_EQ(ISO(UTC({2012, 1, 29, 23, 59, 59, 999})), "2012-02-29T23:59:59.999Z");
    EXPECT_EQ(ISO(UTC({2013, 13, 1})), "2014-02-01T00:00:00.000Z"); // months carry into the year
    EXPECT_EQ(ISO(UTC({2013, -1, 1})), "2012-12-01T00:00:00.000Z");
    EXPECT_EQ(ISO(UTC({2013, 0, 0})), "2012-12-31T00:00:00.000Z");
    EXPECT_EQ(UTC({}), -2208988800000.0); // no field: year 0 is 1900
    EXPECT_TRUE(std::isnan(UTC({300000, 0})));
    EXPECT_TRUE(std::isnan(UTC({NAN, 0})));
    EXPECT_TRUE(std::isnan(UTC({2000, INFINITY})));
    EXPECT_EQ(UTC({2000, 0, 1, 0, 0, 0, 0.7}), 946684800000.0);
}

TEST(Date, TimeArithmetic)
{
    const double t = 1330942800000.0; // 2012-03-05T10:20:00Z, a Monday
    EXPECT_EQ(JS_Date_YearFromTime(t), 2012);
    EXPECT_TRUE(JS_Date_InLeapYear(t));
    EXPECT_EQ(JS_Date_MonthFromTime(t), 2);
    EXPECT_EQ(JS_Date_DateFromTime(t), 5);
    EXPECT_EQ(JS_Date_WeekDay(t), 1);
    EXPECT_EQ(JS_Date_HourFromTime(t), 10);
    EXPECT_EQ(JS_Date_MinFromTime(t), 20);
    EXPECT_EQ(JS_Date_DaysInYear(1900), 365);
    EXPECT_EQ(JS_Date_DaysInYear(2000), 366);
    EXPECT_EQ(JS_Date_DaysInYear(2001), 365);
    EXPECT_EQ(JS_Date_TimeWithinDay(-1), -1); // the C remainder, as specified
    EXPECT_EQ(JS_Date_TimeClip(8.64e15), 8.64e15);
    EXPECT_TRUE(std::isnan(JS_Date_TimeClip(8.64e15 + 1)));
    EXPECT_EQ(JS_Date_TimeClip(1.9), 1);
    EXPECT_EQ(JS_Date_YearFromTime(-1), 1969);
    EXPECT_EQ(JS_Date_YearFromTime(-62198755200000.0), -1); // 1 January of year -1
}

TEST(Date, TimesBefore1970HaveFieldsInRange)
{
    EXPECT_EQ(ISO(-1), "1969-12-31T23:59:59.999Z");
    EXPECT_EQ(JS_Date_WeekDay(-86400000.0), 3); // 31 December 1969, a Wednesday
}

TEST(Date, ISOStringOfNoTimeFails)
{
    std::string text;
    EXPECT_FALSE(JS_Date_ToISOString(NAN, &text));
    EXPECT_FALSE(JS_Date_ToISOString(INFINITY, &text));
    EXPECT_FALSE(JS_Date_ToISOString(8.64e15 + 1, &text));
    EXPECT_FALSE(JS_Date_ToISOString(-1e300, &text));
    EXPECT_TRUE(JS_Date_ToISOString(-8.64e15, &text));
    EXPECT_EQ(text, "-271821-04-20T00:00:00.000Z");
    // Far outside the range the year is an estimate, and asking for it returns.
    EXPECT_GT(JS_Date_YearFromTime(1e300), 1e280);
}

TEST(Date, ParseReadsUpToTheLastCompleteField)
{
    struct SCase
    {
        const char* text;
        double value;
    };
    const SCase cases[] = {
        {"2012-03-05T10:20", 1330942800000.0},
        {"2012-03-05T10:20Z", 1330942800000.0},
        {"2012", 1325376000000.0},
        {"2012-03", 1330560000000.0},
        {"2012-03-05", 1330905600000.0},
        {"2012-03-05T10", 1330941600000.0},
        {"2012-03-05T10:2", 1330941600000.0}, // an incomplete field counts as absent
        {"2012-13-05", 1325376000000.0},      // a month outside 1..12 ends the reading
        {"2012-03-T10:20", 1330560000000.0},  // a field without its digits ends it, the rest unread
        {"2012-03-5T10:20", 1330560000000.0},
        {"2012-03-05T10:20:30", 1330942830000.0},
        {"2012-03-05T10:20:30:123", 1330942830123.0},
        {"2012-03-05T10:20:30.123", 1330942830123.0},
        {"2012-03-05T10:20:30.123+01:30", 1330942830123.0 - 5400000},
        {"2012-03-05T10:20:30.123-02", 1330942830123.0 + 7200000},
        {"2012-03-05T10:20:30+01:00", 1330942830000.0}, // an offset only follows the milliseconds
        {"", 0},
        {"Mon, 05 Mar 2012", 0}, // no four leading digits (ES5: NaN)
        {"201", 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(JS_Date_Parse(c.text), c.value) << c.text;
}

TEST(Date, NowIsWholeSecondsOfTheRunnersClock)
{
    STimeTestClock clock{};
    clock.now = 1700000000123456; // absolute microseconds
    Time_SetTestClock(&clock);
    double now = JS_Date_Now();
    Time_SetTestClock(nullptr);
    EXPECT_EQ(now, 1700000000000.0);
    double real = JS_Date_Now();
    EXPECT_EQ(std::fmod(real, 1000), 0);
    EXPECT_GT(real, 1.6e12);
}

// The year of a time value is the year that starts at or before it, on both sides of every year's first moment,
// before 1970 as after.
TEST(Date, YearFromTimeOnEitherSideOfEachNewYear)
{
    for (double year = 1600; year <= 2400; year++)
    {
        const double start = JS_Date_TimeFromYear(year);
        ASSERT_EQ(JS_Date_YearFromTime(start), year);
        ASSERT_EQ(JS_Date_YearFromTime(start - 1), year - 1);
        ASSERT_EQ(JS_Date_YearFromTime(start + 1), year);
    }
    EXPECT_TRUE(std::isnan(JS_Date_YearFromTime(NAN)));
    EXPECT_TRUE(std::isnan(JS_Date_YearFromTime(INFINITY)));
}
