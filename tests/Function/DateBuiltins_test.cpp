// Date values: creation under UTC and local time, validity, steps, parts, weeks and year positions, spans,
// comparisons, texts and the 1970 boundary.
#include "Function/MathMiscFixture.h"

#include "Files/Function/Function_Date.h"

#include <cmath>
#include <tuple>

namespace
{
// Builds date values through the built-ins and takes them apart again, checking each answer
// against a fixed number. A value is a count of days with the time of day as its fraction, and
// 1970-01-01 is day 25569. Created values lie half a second past the second asked for, so a small
// rounding error still reads back as that second. The fixture selects UTC before each test, since
// the zone is state the built-ins share, and the tests call Make for their values and pass these
// to the built-in under test.
class DateBuiltins : public MathMiscTest
{
protected:
    void SetUp() override { Call("date_set_timezone", {1}); }
    // Both the built-ins' zone setting and the process's TZ outlive a test. TZ is set back here
    // because the local time test changes it, and tzset makes the C library read the new value.
    void TearDown() override
    {
        Call("date_set_timezone", {0});
        setenv("TZ", "UTC", 1);
        tzset();
        MathMiscTest::TearDown();
    }

    double Make(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
    {
        return Real("date_create_datetime", {y, mo, d, h, mi, s});
    }
};
} // namespace

TEST_F(DateBuiltins, CreateAndTakeApartUnderUTC)
{
    EXPECT_EQ(Real("date_get_timezone"), 1);
    const double leap = Make(2020, 2, 29, 12, 0, 0);
    // 2020-02-29 is 18321 days after 1970-01-01, so its day number is 25569 + 18321 = 43890. Noon
    // adds 0.5, and the last term is the half second that creation adds.
    EXPECT_DOUBLE_EQ(leap, 43890.5 + 0.5 / 86400);
    struct
    {
        const char* name;
        // Weekday 6 is a Saturday, counted from Sunday as 0, while months and days of the year
        // count from 1. February 29 is day 31 + 29 = 60, and week 8 is 60 / 7 with the fraction
        // dropped.
        double expected;
    } parts[] = {{"date_get_year", 2020},    {"date_get_month", 2},      {"date_get_day", 29},
                 {"date_get_hour", 12},      {"date_get_minute", 0},     {"date_get_second", 0},
                 {"date_get_weekday", 6},    {"date_get_week", 8},       {"date_get_day_of_year", 60},
                 {"date_days_in_month", 29}, {"date_days_in_year", 366}, {"date_leap_year", 1}};
    for (auto& p : parts)
        EXPECT_EQ(Real(p.name, {leap}), p.expected) << p.name;
    EXPECT_DOUBLE_EQ(Real("date_create_date", {2020, 2, 29}), 43890 + 0.5 / 86400);
    EXPECT_EQ(Real("date_get_year", {Real("date_current_datetime")}), Date_GetCurrentTm().tm_year + 1900);
    EXPECT_EQ(Real("date_is_today", {Real("date_current_datetime")}), 1);
    EXPECT_EQ(Real("date_is_today", {leap}), 0);
    // The date and time forms give the same full current value.
    EXPECT_NEAR(Real("date_current_date"), Real("date_current_datetime"), 2.0 / 86400);
    EXPECT_NEAR(Real("date_current_time"), Real("date_current_datetime"), 2.0 / 86400);
    // Day 40000 lies in July 2009, so this fails if the date form returns only a time of day.
    EXPECT_GT(Real("date_current_date"), 40000);
    // A time alone lies on day 0 of January 1900: 1899-12-31.
    const double time = Real("date_create_time", {1, 2, 3});
    EXPECT_EQ(Real("date_get_hour", {time}), 1);
    EXPECT_EQ(Real("date_get_minute", {time}), 2);
    // 1:02:03 is 3600 + 120 + 3 = 3723 seconds, plus the half second. The whole part is 1 because
    // day 0 of this count is 1899-12-30.
    EXPECT_NEAR(time, 1 + 3723.5 / 86400, 1e-9);
    EXPECT_EQ(Real("date_get_year", {time}), 1899);
    // Before 1970 as after it, a value reads back as the second it was made for.
    for (const auto& [h, m, sec] : {std::tuple{1, 2, 3}, {0, 0, 0}, {23, 59, 59}, {12, 30, 1}})
    {
        const double made = Real("date_create_time", {h, m, sec});
        EXPECT_EQ(Real("date_get_hour", {made}), h) << h << ":" << m << ":" << sec;
        EXPECT_EQ(Real("date_get_minute", {made}), m) << h << ":" << m << ":" << sec;
        EXPECT_EQ(Real("date_get_second", {made}), sec) << h << ":" << m << ":" << sec;
    }
    EXPECT_EQ(Text("date_time_string", {Real("date_create_time", {7, 8, 9})}), "07:08:09");
}

TEST_F(DateBuiltins, ValidityWeeksAndYearPositions)
{
    EXPECT_EQ(Real("date_valid_date", {2019, 2, 29}), 0);
    EXPECT_EQ(Real("date_valid_date", {2020, 2, 29}), 1);
    // The day exists in the calendar, yet it is refused because it lies before 1970.
    EXPECT_EQ(Real("date_valid_date", {1969, 12, 31}), 0);
    EXPECT_EQ(Real("date_valid_time", {24, 0, 0}), 0);
    EXPECT_EQ(Real("date_valid_time", {-1, 0, 0}), 0);
    EXPECT_EQ(Real("date_valid_datetime", {2021, 6, 30, 23, 59, 59}), 1);
    // Weeks are the day of the year, counted from 1, divided by 7 with the fraction dropped: 6 / 7
    // gives 0 and 7 / 7 gives 1. Week 0 therefore has only six days.
    EXPECT_EQ(Real("date_get_week", {Make(2021, 1, 6)}), 0);
    EXPECT_EQ(Real("date_get_week", {Make(2021, 1, 7)}), 1);
    EXPECT_EQ(Real("date_get_day_of_year", {Make(2020, 12, 31)}), 366);
    // Positions in the year count whole units passed since January 1 at 0:00. One full day and one
    // hour give 24 + 1 = 25, and half an hour into the year is still hour 0.
    EXPECT_EQ(Real("date_get_hour_of_year", {Make(2021, 1, 2, 1)}), 25);
    EXPECT_EQ(Real("date_get_hour_of_year", {Make(2021, 1, 1, 0, 30)}), 0);
    EXPECT_EQ(Real("date_get_minute_of_year", {Make(2021, 1, 1, 1, 30)}), 90);
    EXPECT_EQ(Real("date_get_second_of_year", {Make(2021, 1, 1, 0, 1, 5)}), 65);
    EXPECT_EQ(Date_SecondsOfYear(2021, 1, 2, 0, 0, 1), 86401);
    // A negative year gives 0 instead of a count.
    EXPECT_EQ(Date_SecondsOfYear(-1, 1, 2, 0, 0, 1), 0);
}

TEST_F(DateBuiltins, StepsSpansAndComparisons)
{
    const double jan31 = Make(2021, 1, 31, 10);
    const double stepped = Real("date_inc_month", {jan31, 1});
    // A month step raises the month and keeps the day, and a day too many runs over: February 31
    // in 2021 is three days past February 28, so it becomes March 3. The hour is kept.
    EXPECT_EQ(Real("date_get_month", {stepped}), 3);
    EXPECT_EQ(Real("date_get_day", {stepped}), 3);
    EXPECT_EQ(Real("date_get_hour", {stepped}), 10);
    EXPECT_EQ(Real("date_get_day", {Real("date_inc_week", {jan31, 1})}), 7);
    EXPECT_EQ(Real("date_get_year", {Real("date_inc_year", {jan31, -1})}), 2020);
    EXPECT_EQ(Real("date_get_minute", {Real("date_inc_second", {jan31, 125})}), 2);
    const double nextDay = Real("date_inc_day", {jan31, 1});
    EXPECT_EQ(Real("date_get_month", {nextDay}), 2);
    EXPECT_EQ(Real("date_get_day", {nextDay}), 1);
    // 10:00 plus 15 hours is 25:00, which carries into the next day as 1:00 on February 1.
    const double laterHours = Real("date_inc_hour", {jan31, 15});
    EXPECT_EQ(Real("date_get_day", {laterHours}), 1);
    EXPECT_EQ(Real("date_get_hour", {laterHours}), 1);
    const double laterMinutes = Real("date_inc_minute", {jan31, 90});
    EXPECT_EQ(Real("date_get_hour", {laterMinutes}), 11);
    EXPECT_EQ(Real("date_get_minute", {laterMinutes}), 30);

    const double a = Make(2021, 3, 1), b = Make(2021, 3, 11);
    // Spans have no sign, so the order of the two dates does not matter.
    EXPECT_EQ(Real("date_day_span", {a, b}), Real("date_day_span", {b, a}));
    EXPECT_NEAR(Real("date_day_span", {a, b}), 10, 1e-9);
    EXPECT_NEAR(Real("date_hour_span", {a, b}), 240, 1e-6);
    EXPECT_NEAR(Real("date_week_span", {a, b}), 10.0 / 7, 1e-9);
    // A year span divides the days by a mean year of 365.25, and a month is a twelfth of that.
    // Plain numbers serve as dates here so that the quotients come out whole.
    EXPECT_DOUBLE_EQ(Real("date_year_span", {0, 365.25}), 1);
    EXPECT_DOUBLE_EQ(Real("date_month_span", {365.25, 0}), 12);
    EXPECT_NEAR(Real("date_minute_span", {a, b}), 14400, 1e-4);
    EXPECT_NEAR(Real("date_second_span", {b, a}), 864000, 1e-2);
    // Each comparison in both orders and for values it holds equal: -1 when the first is earlier, 1 when later.
    const double early = Make(2021, 3, 1, 1), late = Make(2021, 3, 1, 23);
    const struct
    {
        const char* name;
        double first, second;
        double expected;
    } comparisons[] = {
        {"date_compare_datetime", a, b, -1},   {"date_compare_datetime", b, a, 1},
        {"date_compare_datetime", a, a, 0},    {"date_compare_datetime", NAN, b, -1},
        {"date_compare_date", a, b, -1},       {"date_compare_date", b, early, 1},
        {"date_compare_date", early, late, 0}, {"date_compare_time", 1.25, 7.5, -1},
        {"date_compare_time", 7.5, 1.25, 1},   {"date_compare_time", 1.25, 7.25, 0},
        {"date_compare_time", late, early, 1},
    };
    for (const auto& c : comparisons)
        EXPECT_EQ(Real(c.name, {c.first, c.second}), c.expected) << c.name << " " << c.first << " " << c.second;
    // Both parts are cut towards zero and keep the sign, so that -2 and -0.5 add up to -2.5 again.
    // Rounding down would give -3 instead.
    EXPECT_EQ(Real("date_date_of", {-2.5}), -2);
    EXPECT_EQ(Real("date_time_of", {-2.5}), -0.5);
}

TEST_F(DateBuiltins, TheYear1970BoundaryAndTexts)
{
    // A value created in the first seconds of 1970 reads back as that second.
    const double epoch = Make(1970, 1, 1, 0, 0, 3);
    EXPECT_EQ(Real("date_get_year", {epoch}), 1970);
    EXPECT_EQ(Real("date_get_second", {epoch}), 3);
    // The fraction 0.00001 of a day is 0.864 seconds after the start of 1970, and 25568.9999 is
    // 8.64 seconds before it.
    EXPECT_EQ(Real("date_get_year", {25569.00001}), 1970);
    EXPECT_EQ(Real("date_get_year", {25568.9999}), 1969);

    EXPECT_EQ(Text("date_datetime_string", {Make(2020, 2, 29, 12, 0, 0)}), "Sat Feb 29 12:00:00 2020");
    EXPECT_EQ(Text("date_date_string", {Make(2020, 2, 29)}), "02/29/20");
    EXPECT_EQ(Text("date_time_string", {Make(2020, 2, 29, 7, 8, 9)}), "07:08:09");
    // A value too large to convert to a calendar date still gets an answer from each built-in: a
    // fixed text, year -1, day 0, and the length of a common year.
    EXPECT_EQ(Text("date_datetime_string", {1e300}), "invalid time");
    EXPECT_EQ(Real("date_get_year", {1e300}), -1);
    EXPECT_EQ(Real("date_get_day_of_year", {1e300}), 0);
    EXPECT_EQ(Real("date_days_in_year", {1e300}), 365);
}

TEST_F(DateBuiltins, LocalTimeFollowsTheZone)
{
    // EST5 is five hours behind UTC and names no daylight time, so the June date below is not
    // shifted by another hour.
    setenv("TZ", "EST5", 1);
    tzset();
    EXPECT_EQ(Real("date_set_timezone", {0}), 0); // a real 0 also to native code, which starts with no result
    EXPECT_EQ(Real("date_get_timezone"), 0);
    const double local = Make(2020, 6, 1, 12);
    EXPECT_EQ(Real("date_get_hour", {local}), 12);
    // The value itself is not changed by the switch, only the way it is read: 12:00 in the zone is
    // 17:00 in UTC.
    Call("date_set_timezone", {5}); // any nonzero zone is UTC
    EXPECT_EQ(Real("date_get_timezone"), 1);
    EXPECT_EQ(Real("date_get_hour", {local}), 17);
}

TEST_F(DateBuiltins, CreationBefore1970IsFatal)
{
    // The capture has to exist before the call whose report it is to hold.
    ErrorCapture errors;
    // 1969-12-31 23:59:59 UTC is Unix time -1, which the library also uses for failure.
    EXPECT_EQ(Call("date_create_datetime", {1969, 12, 31, 23, 59, 59}).Kind(), KIND_UNDEFINED);
    EXPECT_TRUE(errors.Contains("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect"));
}
