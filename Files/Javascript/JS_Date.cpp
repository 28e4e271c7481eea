/*
 * Does the calendar arithmetic of JavaScript dates on doubles that count milliseconds from the
 * start of 1970, with NaN for an invalid date. Fields become a time through JS_Date_MakeDay and
 * JS_Date_MakeTime, which JS_Date_MakeDate joins. The way back finds the year first, then the day
 * within it, then month and date. JS_Date_Parse uses the first path and JS_Date_ToISOString the
 * second. The functions keep no state between calls.
 */
#include "Files/Javascript/JS_Date.h"

#include "Files/Javascript/JS_UTF16String.h"
#include "Files/Support/Time.h"

#include <cmath>
#include <cstdio>

// The largest magnitude of a time value (TimeClip's bound).
static constexpr double kTimeRange = 8.64e15;

static const int kMonthStarts[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

double JS_Date_Day(double t)
{
    // floor rather than truncation puts -1 ms in day -1, the last day of 1969.
    return std::floor(t / JS_MS_PER_DAY);
}

double JS_Date_TimeWithinDay(double t)
{
    return std::fmod(t, JS_MS_PER_DAY);
}

// 1900 has 365 days and 2000 has 366. NaN compares unequal to 0 and so counts as 365.
double JS_Date_DaysInYear(double y)
{
    if (std::fmod(y, 4) != 0) return 365;
    if (std::fmod(y, 100) != 0) return 366;
    return std::fmod(y, 400) == 0 ? 366 : 365;
}

double JS_Date_DayFromYear(double y)
{
    // 365 days a year plus the leap days in between. For 2000 that is 365 * 30 + 7 - 0 + 0 =
    // 10957. Since floor rounds down, years before 1970 work too: 1969 gives -365.
    return 365 * (y - 1970) + std::floor((y - 1969) / 4) - std::floor((y - 1901) / 100) + std::floor((y - 1601) / 400);
}

double JS_Date_TimeFromYear(double y)
{
    return JS_MS_PER_DAY * JS_Date_DayFromYear(y);
}

double JS_Date_YearFromTime(double t)
{
    if (!std::isfinite(t)) return NAN;
    // An estimate from the mean year, then a step either way to the largest year starting at or before t. Far beyond
    // the range of time values years are no longer whole doubles apart, so the estimate stands.
    double y = std::floor(t / (JS_MS_PER_DAY * 365.2425)) + 1970;
    if (std::fabs(t) > kTimeRange * 1000) return y;
    while (JS_Date_TimeFromYear(y) > t)
        y--;
    // At exactly 365 days the estimate is still 1970, but 1971 starts at that moment, so this step
    // moves on to 1971.
    while (JS_Date_TimeFromYear(y + 1) <= t)
        y++;
    return y;
}

bool JS_Date_InLeapYear(double t)
{
    return JS_Date_DaysInYear(JS_Date_YearFromTime(t)) == 366;
}

double JS_Date_DayWithinYear(double t)
{
    return JS_Date_Day(t) - JS_Date_DayFromYear(JS_Date_YearFromTime(t));
}

// Day number within the year at which month m (0..11) begins.
static double MonthStart(int m, bool leap)
{
    // The leap day shifts only the months from March on, so March begins at day 59, or at 60 in a
    // leap year.
    return kMonthStarts[m] + ((leap && m >= 2) ? 1 : 0);
}

double JS_Date_MonthFromTime(double t)
{
    if (!std::isfinite(t)) return NAN;
    double day = JS_Date_DayWithinYear(t);
    bool leap = JS_Date_InLeapYear(t);
    // Searches back from December for the last month that starts on or before the day; January
    // starts at 0 and needs no test.
    int month = 11;
    while (month > 0 && day < MonthStart(month, leap))
        month--;
    return month;
}

double JS_Date_DateFromTime(double t)
{
    // Must come before the cast, as converting NaN to int is undefined. Day 59 of a leap year
    // falls in February, which starts at 31, so the date is 59 - 31 + 1 = 29.
    if (!std::isfinite(t)) return NAN;
    int month = static_cast<int>(JS_Date_MonthFromTime(t));
    return JS_Date_DayWithinYear(t) - MonthStart(month, JS_Date_InLeapYear(t)) + 1;
}

// The remainder with the divisor's sign, so times before 1970 have fields in range.
static double Modulo(double x, double y)
{
    double r = std::fmod(x, y);
    return r < 0 ? r + y : r;
}

double JS_Date_WeekDay(double t)
{
    // Day 0 was a Thursday, number 4 when Sunday is 0. Day -1 gives 3, a Wednesday.
    return Modulo(JS_Date_Day(t) + 4, 7);
}

double JS_Date_HourFromTime(double t)
{
    // At -1 ms the floor gives -1, which Modulo turns into hour 23.
    return Modulo(std::floor(t / 3600000), 24);
}

double JS_Date_MinFromTime(double t)
{
    return Modulo(std::floor(t / 60000), 60);
}

double JS_Date_SecFromTime(double t)
{
    return Modulo(std::floor(t / 1000), 60);
}

double JS_Date_MsFromTime(double t)
{
    return Modulo(t, 1000);
}

double JS_Date_MakeTime(double hours, double minutes, double seconds, double ms)
{
    if (!std::isfinite(hours) || !std::isfinite(minutes) || !std::isfinite(seconds) || !std::isfinite(ms)) return NAN;
    // Fields may exceed their usual range: 25 hours simply add 90000000 ms, which carries into the
    // next day.
    return std::floor(hours) * 3600000 + std::floor(minutes) * 60000 + std::floor(seconds) * 1000 + std::floor(ms);
}

double JS_Date_MakeDay(double year, double month, double date)
{
    if (!std::isfinite(year) || !std::isfinite(month) || !std::isfinite(date)) return NAN;
    double m = std::floor(month);
    // Months outside 0 to 11 carry into the year: month 14 of 2020 becomes month 2 of 2021, and
    // month -1 becomes December of the year before. The leap test has to use the carried year.
    double y = std::floor(year) + std::floor(m / 12);
    double mn = m - 12 * std::floor(m / 12);
    if (!std::isfinite(y)) return NAN;
    bool leap = JS_Date_DaysInYear(y) == 366;
    // date counts from 1, hence the -1; date 0 therefore names the last day of the month before.
    return JS_Date_DayFromYear(y) + MonthStart(static_cast<int>(mn), leap) + std::floor(date) - 1;
}

double JS_Date_MakeDate(double day, double time)
{
    // NaN from either part fails this test, so one invalid field makes the whole date invalid.
    if (!std::isfinite(day) || !std::isfinite(time)) return NAN;
    return day * JS_MS_PER_DAY + time;
}

double JS_Date_TimeClip(double t)
{
    if (!std::isfinite(t) || std::fabs(t) > kTimeRange) return NAN;
    return std::floor(t);
}

double JS_Date_FromFields(const double* fields, int count)
{
    // Day of the month is the only field that defaults to 1; the month counts from 0.
    static const double kDefaults[7] = {0, 0, 1, 0, 0, 0, 0};
    double f[7];
    for (int i = 0; i < 7; i++)
        f[i] = i < count ? fields[i] : kDefaults[i];
    double year = f[0];
    // Years 0 to 99 mean 1900 to 1999, while 100 stays the year 100.
    if (!std::isnan(year) && std::trunc(year) >= 0 && std::trunc(year) <= 99) year = 1900 + std::trunc(year);
    double day = JS_Date_MakeDay(year, f[1], f[2]);
    return JS_Date_TimeClip(JS_Date_MakeDate(day, JS_Date_MakeTime(f[3], f[4], f[5], f[6])));
}

namespace
{

// Reads Date.parse's fields from decoded code points.
struct SDateReader
{
    // Points into the caller's text and moves only past what was read successfully.
    const char* cursor;

    uint32_t Peek() const
    {
        const char* p = cursor;
        return JS_UTF8_Decode(&p);
    }
    bool Literal(uint32_t c)
    {
        const char* p = cursor;
        if (JS_UTF8_Decode(&p) != c) return false;
        cursor = p;
        return true;
    }
    // count decimal digits; on failure nothing is consumed.
    bool Digits(int count, double* value)
    {
        const char* p = cursor;
        double v = 0;
        for (int i = 0; i < count; i++)
        {
            uint32_t c = JS_UTF8_Decode(&p);
            if (c < '0' || c > '9') return false;
            v = v * 10 + (c - '0');
        }
        cursor = p;
        *value = v;
        return true;
    }
    // A separator followed by count digits; on failure nothing is consumed.
    bool Field(uint32_t separator, int count, double* value)
    {
        // Literal may already have passed the separator when Digits fails, so the old position is
        // put back.
        const char* start = cursor;
        if (Literal(separator) && Digits(count, value)) return true;
        cursor = start;
        return false;
    }
};

} // namespace

double JS_Date_Parse(const char* text)
{
    SDateReader reader{text};
    // Parts that are not reached keep these values, so "2020" alone means midnight on 1 January
    // 2020.
    double year = 1970, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, ms = 0;
    double offsetSign = 0, offsetHours = 0, offsetMinutes = 0;
    double value = 0;
    // Each step needs the ones before it; the first that fails ends the reading.
    if (reader.Digits(4, &year) && reader.Field('-', 2, &value) && value >= 1 && value <= 12)
    {
        month = value;
        // The day is not checked against the month: "2021-02-31" runs over to 3 March.
        if (reader.Field('-', 2, &day) && reader.Field('T', 2, &hours) && reader.Field(':', 2, &minutes) &&
            reader.Field(':', 2, &seconds) && (reader.Field(':', 3, &ms) || reader.Field('.', 3, &ms)))
        {
            // An offset is looked for only after the milliseconds. Without a sign offsetSign stays
            // 0 and the time counts as UTC.
            uint32_t sign = reader.Peek();
            if ((sign == '+' || sign == '-') && reader.Field(sign, 2, &offsetHours))
            {
                offsetSign = sign == '+' ? 1 : -1;
                reader.Field(':', 2, &offsetMinutes);
            }
        }
    }
    double time =
        JS_Date_MakeDate(JS_Date_MakeDay(year, month - 1, day), JS_Date_MakeTime(hours, minutes, seconds, ms));
    // A zone ahead of UTC reaches the same clock time earlier, so "+02:00" subtracts 7200000 ms.
    return time - offsetSign * (offsetHours * 3600000 + offsetMinutes * 60000);
}

bool JS_Date_ToISOString(double t, std::string* text)
{
    // A Date made from one number keeps it unclipped; beyond the range of time values there are no fields to show.
    if (!std::isfinite(t) || std::fabs(t) > kTimeRange) return false;
    char buffer[1024];
    // The range check above keeps each field, the year included, small enough for the casts to
    // int. Months count from 0 internally, hence the + 1.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ",
                  static_cast<int>(JS_Date_YearFromTime(t)), static_cast<int>(JS_Date_MonthFromTime(t)) + 1,
                  static_cast<int>(JS_Date_DateFromTime(t)), static_cast<int>(JS_Date_HourFromTime(t)),
                  static_cast<int>(JS_Date_MinFromTime(t)), static_cast<int>(JS_Date_SecFromTime(t)),
                  static_cast<int>(JS_Date_MsFromTime(t)));
    *text = buffer;
    return true;
}

double JS_Date_Now()
{
    int64_t microseconds = Time_GetBase() + Time_GetMicroseconds();
    // The integer division drops the part below a second, so the result is always a multiple of
    // 1000: 1500000 microseconds give 1000.
    return static_cast<double>(microseconds / 1000000) * 1000;
}
