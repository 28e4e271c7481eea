// The date built-ins of the Misc group. A date value is a real counting days since 1899-12-30, the fraction giving
// the time of day: value = (t + 0.5) / 86400 + 25569 for a Unix time t. One runner-wide setting decides whether
// dates are built and taken apart in local time or in UTC.
#pragma once

#include <cstdint>
#include <ctime>

void InitDateFunctions();

// The current time broken down by the time-zone setting (current_year and its siblings read it).
std::tm Date_GetCurrentTm();
bool Date_IsLeapYear(int year);
// The date_valid_date test.
bool Date_IsValidDate(int day, int month, int year);
// Seconds since 1970 of a UTC broken-down time from 1970 on.
int64_t Date_TmToUnixTime(const std::tm& tm);
// Seconds from the start of the year to the moment; 0 for a negative year.
int64_t Date_SecondsOfYear(int year, int month, int day, int hour, int minute, int second);
