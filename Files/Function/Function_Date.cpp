/*
 * Date built-ins that convert between a script's real-number date values and Unix seconds, with
 * the C library doing the calendar work. A value is built by filling a tm, turning it into a
 * time_t and passing that to ValueOf; it is read by going back through UnixTimeOf and BreakDown.
 * The shared s_LocalTime flag picks local time or UTC for building and reading, while the date_inc
 * functions work in UTC whatever it says. Spans and comparisons use the real numbers directly and
 * need no calendar. A value does not record its zone, so changing the flag changes how existing
 * values read.
 */
#include "Files/Function/Function_Date.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Function/Function_Result.h"

#include <clocale>
#include <cmath>
#include <cstdint>
#include <locale.h>

namespace
{
// The date value of 1970-01-01 00:00, which is where Unix time starts.
constexpr double kUnixEpochDays = 25569.0;
// 1 / 86400, the length of a second in days.
constexpr double kDaysPerSecond = 1.1574074074074073e-05;
const int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// 1 = local time (the default), 0 = UTC.
uint8_t s_LocalTime = 1;

double ValueOf(int64_t t)
{
    // The half second puts the value in the middle of its second, so that rounding in the division
    // cannot tip it into the neighbouring one. For t = 0 the result is about 25569.0000058;
    // UnixTimeOf turns that back into 0.5 seconds and floors it to 0.
    return (static_cast<double>(t) + 0.5) * kDaysPerSecond + kUnixEpochDays;
}

// The second a value lies in: rounded down, so that a value made in the middle of a second before 1970 (a time of
// day alone lies on 1899-12-31) reads back as that second, as later ones do, rather than the one after it.
time_t UnixTimeOf(double v)
{
    return static_cast<time_t>(std::floor((v - kUnixEpochDays) * 86400.0));
}

bool BreakDown(double v, std::tm* out, bool local)
{
    const time_t t = UnixTimeOf(v);
    // Both calls fill the caller's tm and return null when the time cannot be represented. The
    // contents of out are then not to be used, so each caller picks its own fallback result.
    return (local ? localtime_r(&t, out) : gmtime_r(&t, out)) != nullptr;
}

bool BreakDown(double v, std::tm* out)
{
    return BreakDown(v, out, s_LocalTime != 0);
}

int DaysInMonth(int year, int month0)
{
    // month0 counts from 0 as tm_mon does and indexes the table unchecked, so callers must keep it
    // within 0 to 11. February is 29 in a leap year such as 2024 and otherwise comes from the
    // table.
    return month0 == 1 && Date_IsLeapYear(year) ? 29 : kMonthDays[month0];
}

// mktime or timegm by the setting; -1 is the fatal conversion error.
void CreateFrom(RValue& result, std::tm& tm)
{
    // A negative value makes mktime work out whether daylight saving applies on that date. The 0
    // left by the callers' tm{} would mean standard time and could shift summer dates by an hour.
    tm.tm_isdst = -1;
    const time_t t = s_LocalTime != 0 ? mktime(&tm) : timegm(&tm);
    if (t == static_cast<time_t>(-1))
    {
        // On this path result is not written.
        VM_Error("invalid date conversion - dates earlier than 1 Jan 1970 will be incorrect");
        return;
    }
    Result_SetReal(result, ValueOf(t));
}

TK_BUILTIN(F_DateCurrent)
{
    Result_SetReal(result, ValueOf(time(nullptr)));
}

TK_BUILTIN(F_DateCreateDatetime)
{
    std::tm tm{};
    const int year = TKGI32(args, 0);
    // tm_year counts from 1900 and tm_mon from 0, hence the offsets. A year below 1900 is taken as
    // 1900 here, while date_create_date passes its negative offset on. Other out-of-range fields
    // are normalised by the conversion: month 13 of 2023 becomes January 2024.
    tm.tm_year = year < 1900 ? 0 : year - 1900;
    tm.tm_mon = TKGI32(args, 1) - 1;
    tm.tm_mday = TKGI32(args, 2);
    tm.tm_hour = TKGI32(args, 3);
    tm.tm_min = TKGI32(args, 4);
    tm.tm_sec = TKGI32(args, 5);
    CreateFrom(result, tm);
}

TK_BUILTIN(F_DateCreateDate)
{
    std::tm tm{};
    tm.tm_year = TKGI32(args, 0) - 1900;
    tm.tm_mon = TKGI32(args, 1) - 1;
    tm.tm_mday = TKGI32(args, 2);
    CreateFrom(result, tm);
}

TK_BUILTIN(F_DateCreateTime)
{
    // The year, month and day stay 0, and day 0 of January 1900 normalises to 31 December 1899. In
    // UTC, 06:00:00 therefore gives a value of about 1.25.
    std::tm tm{};
    tm.tm_hour = TKGI32(args, 0);
    tm.tm_min = TKGI32(args, 1);
    tm.tm_sec = TKGI32(args, 2);
    CreateFrom(result, tm);
}

bool ValidTime(int hour, int minute, int second)
{
    // The casts turn negative numbers into very large ones, so one comparison rejects both ends of
    // the range. A leap second, 60, is refused.
    return static_cast<unsigned>(hour) <= 23 && static_cast<unsigned>(minute) < 60 &&
           static_cast<unsigned>(second) < 60;
}

TK_BUILTIN(F_DateValidDatetime)
{
    // Scripts pass year, month, day, but Date_IsValidDate takes day, month, year, hence the
    // reversed indexes.
    const bool valid = Date_IsValidDate(TKGI32(args, 2), TKGI32(args, 1), TKGI32(args, 0)) &&
                       ValidTime(TKGI32(args, 3), TKGI32(args, 4), TKGI32(args, 5));
    Result_SetReal(result, valid ? 1 : 0);
}

TK_BUILTIN(F_DateValidDate)
{
    Result_SetReal(result, Date_IsValidDate(TKGI32(args, 2), TKGI32(args, 1), TKGI32(args, 0)) ? 1 : 0);
}

TK_BUILTIN(F_DateValidTime)
{
    Result_SetReal(result, ValidTime(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 2)) ? 1 : 0);
}

// Chooses the field at compile time, giving one function per field. F_DateInc treats whatever it
// does not list as seconds and F_DateGet as the weekday, so a new value needs its own case in both
// switches.
enum EField
{
    kYear,
    kMonth,
    kWeek,
    kDay,
    kHour,
    kMinute,
    kSecond,
    kWeekday
};

// date_inc_*: the date broken down in UTC, one field moved, normalised by timegm.
template <EField field> TK_BUILTIN(F_DateInc)
{
    std::tm tm{};
    // The false forces UTC and pairs with timegm below; breaking down in local time would shift
    // the result by the zone's offset. Working in UTC also makes an added day exactly 24 hours,
    // with no daylight-saving step.
    if (!BreakDown(TKGR(args, 0), &tm, false))
    {
        Result_SetReal(result, -1);
        return;
    }
    const int amount = TKGI32(args, 1);
    switch (field)
    {
        case kYear:
            tm.tm_year += amount;
            break;
        case kMonth:
            tm.tm_mon += amount;
            break;
        case kWeek:
            tm.tm_mday += amount * 7;
            break;
        case kDay:
            tm.tm_mday += amount;
            break;
        case kHour:
            tm.tm_hour += amount;
            break;
        case kMinute:
            tm.tm_min += amount;
            break;
        default:
            tm.tm_sec += amount;
            break;
    }
    // timegm carries overflowing fields over: 31 January 2023 plus one month is 31 February, which
    // becomes 3 March. A negative amount borrows in the same way.
    Result_SetReal(result, ValueOf(timegm(&tm)));
}

template <EField field> TK_BUILTIN(F_DateGet)
{
    std::tm tm{};
    if (!BreakDown(TKGR(args, 0), &tm))
    {
        // -1 marks a value that could not be broken down.
        Result_SetReal(result, -1);
        return;
    }
    int value = 0;
    switch (field)
    {
        case kYear:
            value = tm.tm_year + 1900;
            break;
        case kMonth:
            value = tm.tm_mon + 1;
            break;
        case kDay:
            value = tm.tm_mday;
            break;
        case kHour:
            value = tm.tm_hour;
            break;
        case kMinute:
            value = tm.tm_min;
            break;
        case kSecond:
            value = tm.tm_sec;
            break;
        default:
            // tm_wday counts from 0 for Sunday to 6 for Saturday.
            value = tm.tm_wday;
            break;
    }
    Result_SetReal(result, value);
}

// Day of the year from 1 (January 1) and the seconds since the year began; false when the date cannot be broken
// down or its year is before 0.
bool YearPosition(double v, int32_t* day, int32_t* seconds)
{
    std::tm tm{};
    if (!BreakDown(v, &tm) || tm.tm_year + 1900 < 0) return false;
    const int year = tm.tm_year + 1900;
    // tm_mday counts from 1, so 1 March 2024 is day 1 + 31 + 29 = 61. The seconds use d - 1,
    // because no whole day has passed on the first. Even a leap year has only 31,622,400 seconds,
    // which fits in 32 bits.
    int32_t d = tm.tm_mday;
    for (int m = 0; m < tm.tm_mon; ++m)
        d += DaysInMonth(year, m);
    *day = d;
    *seconds = (d - 1) * 86400 + tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec;
    return true;
}

TK_BUILTIN(F_DateGetWeek)
{
    int32_t day = 0, seconds = 0;
    // Failure gives -1 here, whereas F_DateOfYear gives 0.
    Result_SetReal(result, YearPosition(TKGR(args, 0), &day, &seconds) ? day / 7 : -1);
}

// date_get_day_of_year (divisor 0 picks the day), and the hour, minute and second of the year.
template <int divisor> TK_BUILTIN(F_DateOfYear)
{
    int32_t day = 0, seconds = 0;
    if (!YearPosition(TKGR(args, 0), &day, &seconds))
    {
        Result_SetReal(result, 0);
        return;
    }
    // The test keeps the divisor 0 instance from dividing. Otherwise whole units are counted: 2
    // January 03:30 is 99000 seconds, and dividing by 3600 gives hour 27.
    Result_SetReal(result, divisor == 0 ? day : seconds / divisor);
}

// Spans: the absolute difference in days times the unit's factor.
double YearFactor()
{
    // 1 / 365.25, an average year, so a span of 365 days comes out just under 1, at about 0.9993.
    return 0.0027378507871321013;
}
double MonthFactor()
{
    // 12 / 365.25, so a month is 30.4375 days and a span of 31 days gives about 1.0185.
    return 0.03285420944558522;
}
double WeekFactor()
{
    return 1.0 / 7.0;
}
double DayFactor()
{
    return 1.0;
}
double HourFactor()
{
    return 24.0;
}
double MinuteFactor()
{
    return 1440.0;
}
double SecondFactor()
{
    return 86400.0;
}

// The factor is passed as a function because a double could not be a template argument before
// C++20. Weeks are divided by 7 directly, which rounds once instead of also carrying the rounding
// of 1.0 / 7.0.
template <double (*factor)()> TK_BUILTIN(F_DateSpan)
{
    const double a = std::fabs(TKGR(args, 0) - TKGR(args, 1));
    Result_SetReal(result, factor == WeekFactor ? a / 7.0 : a * factor());
}

int Compare(double a, double b)
{
    // The comparison is exact, with no tolerance, so values less than a second apart still count
    // as different.
    return a == b ? 0 : a > b ? 1 : -1;
}

double FracOf(double v)
{
    double whole;
    // modf cuts towards zero and the fraction keeps the sign: 1.25 gives 0.25 and -1.25 gives
    // -0.25.
    return std::modf(v, &whole);
}

TK_BUILTIN(F_DateCompareDatetime)
{
    Result_SetReal(result, Compare(TKGR(args, 0), TKGR(args, 1)));
}

TK_BUILTIN(F_DateCompareDate)
{
    // Both values are read as integers, so two moments that convert to the same whole number
    // compare as equal.
    Result_SetReal(result, Compare(TKGI32(args, 0), TKGI32(args, 1)));
}

TK_BUILTIN(F_DateCompareTime)
{
    Result_SetReal(result, Compare(FracOf(TKGR(args, 0)), FracOf(TKGR(args, 1))));
}

TK_BUILTIN(F_DateDateOf)
{
    Result_SetReal(result, TKGI32(args, 0));
}

TK_BUILTIN(F_DateTimeOf)
{
    Result_SetReal(result, FracOf(TKGR(args, 0)));
}

// The date as text in the user's locale, switched for this thread only.
template <char conversion> TK_BUILTIN(F_DateString)
{
    std::tm tm{};
    if (!BreakDown(TKGR(args, 0), &tm))
    {
        Result_SetString(result, "invalid time");
        return;
    }
    const char format[3] = {'%', conversion, 0};
    char text[1024];
    // The empty name selects the locale set in the user's environment. If it cannot be made,
    // newlocale returns 0 and the text is formatted in the thread's current locale.
    locale_t user = newlocale(LC_ALL_MASK, "", static_cast<locale_t>(0));
    locale_t previous = user != static_cast<locale_t>(0) ? uselocale(user) : static_cast<locale_t>(0);
    // strftime returns 0 when the text does not fit and leaves the buffer's contents unspecified,
    // so it is made an empty string.
    if (strftime(text, sizeof text, format, &tm) == 0) text[0] = 0;
    if (user != static_cast<locale_t>(0))
    {
        // The previous locale must be back in place before the free, since a locale still in use
        // by a thread must not be freed.
        uselocale(previous);
        freelocale(user);
    }
    Result_SetString(result, text);
}

TK_BUILTIN(F_DateDaysInMonth)
{
    std::tm tm{};
    Result_SetReal(result, BreakDown(TKGR(args, 0), &tm) ? DaysInMonth(tm.tm_year + 1900, tm.tm_mon) : 0);
}

TK_BUILTIN(F_DateDaysInYear)
{
    std::tm tm{};
    const bool ok = BreakDown(TKGR(args, 0), &tm);
    // A value that cannot be broken down counts as a common year and gives 365.
    Result_SetReal(result, ok && Date_IsLeapYear(tm.tm_year + 1900) ? 366 : 365);
}

TK_BUILTIN(F_DateLeapYear)
{
    std::tm tm{};
    const bool ok = BreakDown(TKGR(args, 0), &tm);
    Result_SetReal(result, ok && Date_IsLeapYear(tm.tm_year + 1900) ? 1 : 0);
}

TK_BUILTIN(F_DateIsToday)
{
    std::tm tm{};
    const std::tm now = Date_GetCurrentTm();
    // Both sides are broken down with the same setting, so this compares calendar days in one
    // zone. A value from 23:59 yesterday is not today, even just after midnight.
    const bool today = BreakDown(TKGR(args, 0), &tm) && tm.tm_year == now.tm_year && tm.tm_mon == now.tm_mon &&
                       tm.tm_mday == now.tm_mday;
    Result_SetReal(result, today ? 1 : 0);
}

TK_BUILTIN(F_DateSetTimezone)
{
    // The script's number is the reverse of the flag: 0 selects local time and anything else UTC.
    // date_get_timezone turns it back the same way.
    s_LocalTime = TKGI32(args, 0) == 0 ? 1 : 0;
    Result_SetReal(result, 0);
}

TK_BUILTIN(F_DateGetTimezone)
{
    Result_SetReal(result, s_LocalTime != 0 ? 0 : 1);
}

// The three date_current names share one function, so each returns the date and the time of day
// together.
const SBuiltinEntry kDateBuiltins[] = {
    {"date_current_datetime", F_DateCurrent, 0, false},
    {"date_current_date", F_DateCurrent, 0, false},
    {"date_current_time", F_DateCurrent, 0, false},
    {"date_create_datetime", F_DateCreateDatetime, 6, false},
    {"date_create_date", F_DateCreateDate, 3, false},
    {"date_create_time", F_DateCreateTime, 3, false},
    {"date_valid_datetime", F_DateValidDatetime, 6, false},
    {"date_valid_date", F_DateValidDate, 3, false},
    {"date_valid_time", F_DateValidTime, 3, false},
    {"date_inc_year", F_DateInc<kYear>, 2, false},
    {"date_inc_month", F_DateInc<kMonth>, 2, false},
    {"date_inc_week", F_DateInc<kWeek>, 2, false},
    {"date_inc_day", F_DateInc<kDay>, 2, false},
    {"date_inc_hour", F_DateInc<kHour>, 2, false},
    {"date_inc_minute", F_DateInc<kMinute>, 2, false},
    {"date_inc_second", F_DateInc<kSecond>, 2, false},
    {"date_get_year", F_DateGet<kYear>, 1, false},
    {"date_get_month", F_DateGet<kMonth>, 1, false},
    {"date_get_week", F_DateGetWeek, 1, false},
    {"date_get_day", F_DateGet<kDay>, 1, false},
    {"date_get_hour", F_DateGet<kHour>, 1, false},
    {"date_get_minute", F_DateGet<kMinute>, 1, false},
    {"date_get_second", F_DateGet<kSecond>, 1, false},
    {"date_get_weekday", F_DateGet<kWeekday>, 1, false},
    {"date_get_day_of_year", F_DateOfYear<0>, 1, false},
    {"date_get_hour_of_year", F_DateOfYear<3600>, 1, false},
    {"date_get_minute_of_year", F_DateOfYear<60>, 1, false},
    {"date_get_second_of_year", F_DateOfYear<1>, 1, false},
    {"date_year_span", F_DateSpan<YearFactor>, 2, false},
    {"date_month_span", F_DateSpan<MonthFactor>, 2, false},
    {"date_week_span", F_DateSpan<WeekFactor>, 2, false},
    {"date_day_span", F_DateSpan<DayFactor>, 2, false},
    {"date_hour_span", F_DateSpan<HourFactor>, 2, false},
    {"date_minute_span", F_DateSpan<MinuteFactor>, 2, false},
    {"date_second_span", F_DateSpan<SecondFactor>, 2, false},
    {"date_compare_datetime", F_DateCompareDatetime, 2, false},
    {"date_compare_date", F_DateCompareDate, 2, false},
    {"date_compare_time", F_DateCompareTime, 2, false},
    {"date_date_of", F_DateDateOf, 1, false},
    {"date_time_of", F_DateTimeOf, 1, false},
    {"date_datetime_string", F_DateString<'c'>, 1, false},
    {"date_date_string", F_DateString<'x'>, 1, false},
    {"date_time_string", F_DateString<'X'>, 1, false},
    {"date_days_in_month", F_DateDaysInMonth, 1, false},
    {"date_days_in_year", F_DateDaysInYear, 1, false},
    {"date_leap_year", F_DateLeapYear, 1, false},
    {"date_is_today", F_DateIsToday, 1, false},
    {"date_set_timezone", F_DateSetTimezone, 1, false},
    {"date_get_timezone", F_DateGetTimezone, 0, false},
};
} // namespace

std::tm Date_GetCurrentTm()
{
    const time_t now = time(nullptr);
    std::tm tm{};
    if (s_LocalTime != 0)
        localtime_r(&now, &tm);
    else
        gmtime_r(&now, &tm);
    return tm;
}

bool Date_IsLeapYear(int year)
{
    // A century year is a leap year only when it divides by 400: 2000 is one, 1900 is not.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

bool Date_IsValidDate(int day, int month, int year)
{
    // The month is checked before DaysInMonth runs, because that call indexes a table with it.
    // Years before 1970 are refused.
    return year >= 1970 && month >= 1 && month <= 12 && day >= 1 && day <= DaysInMonth(year, month - 1);
}

int64_t Date_TmToUnixTime(const std::tm& tm)
{
    // timegm normalises the structure it is given, so it works on a copy and the caller's stays
    // unchanged.
    std::tm copy = tm;
    return static_cast<int64_t>(timegm(&copy));
}

int64_t Date_SecondsOfYear(int year, int month, int day, int hour, int minute, int second)
{
    if (year < 0) return 0;
    int64_t days = day - 1;
    // The second bound keeps the index inside the table, so a month above 13 adds no more than the
    // twelve real ones. For 1 March 2023 at midnight the days are 0 + 31 + 28 = 59, giving
    // 5,097,600 seconds.
    for (int m = 0; m < month - 1 && m < 12; ++m)
        days += DaysInMonth(year, m);
    return second + minute * 60 + hour * 3600 + days * 86400;
}

void InitDateFunctions()
{
    Builtin_RegisterTable(kDateBuiltins);
}
