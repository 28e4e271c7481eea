// Time values of the ECMAScript runtime: milliseconds since 1970-01-01T00:00:00 UTC as reals (or NaN), and the
// arithmetic of ECMAScript 5 on them. There is no local time: everything is UTC.
#pragma once

#include <string>

constexpr double JS_MS_PER_DAY = 86400000.0;

double JS_Date_Day(double t);
double JS_Date_TimeWithinDay(double t);
double JS_Date_DaysInYear(double year);
double JS_Date_DayFromYear(double year);
double JS_Date_TimeFromYear(double year);
double JS_Date_YearFromTime(double t);
bool JS_Date_InLeapYear(double t);
double JS_Date_DayWithinYear(double t);
double JS_Date_MonthFromTime(double t); // 0-based
double JS_Date_DateFromTime(double t);  // 1-based
double JS_Date_WeekDay(double t);
double JS_Date_HourFromTime(double t);
double JS_Date_MinFromTime(double t);
double JS_Date_SecFromTime(double t);
double JS_Date_MsFromTime(double t);
double JS_Date_MakeTime(double hours, double minutes, double seconds, double ms);
double JS_Date_MakeDay(double year, double month, double date);
double JS_Date_MakeDate(double day, double time);
double JS_Date_TimeClip(double t);

// The time value of the fields (year, month, date, hours, minutes, seconds, ms) as the constructor and UTC read them:
// fields beyond count take their defaults (year 0, month 0, date 1, the rest 0); a year in 0..99 means 1900 + year;
// the result is clipped.
double JS_Date_FromFields(const double* fields, int count);

// Date.parse's field grammar: four digits of year, then "-" month (01-12), "-" day, "T" hours, ":" minutes, ":"
// seconds, ":" or "." and three digits of milliseconds, then an offset "+" or "-" hours with optional ":" minutes. A
// field that is absent or malformed ends the reading; the fields read count and the rest take their defaults. Without
// the four year digits the result is 0. The offset is the local time's distance from UTC, so it is taken away.
double JS_Date_Parse(const char* text);

// The text YYYY-MM-DDTHH:MM:SS.mmmZ of a time value; false for NaN, the infinities and values beyond ±8.64e15 (a
// Date made from one number keeps it unclipped).
bool JS_Date_ToISOString(double t, std::string* text);

// The current time from the runner's clock, in whole seconds, as milliseconds.
double JS_Date_Now();
