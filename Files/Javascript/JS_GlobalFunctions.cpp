/*
 * Reads numbers from the start of a text and ignores whatever follows them, so "12px" gives 12.
 * Integers are built digit by digit in any radix from 2 to 36, and decimals go to the C library
 * under a fixed locale.
 */
#include "Files/Javascript/JS_GlobalFunctions.h"

#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>

static const char* SkipSpace(const char* p)
{
    while (*p == 9 || *p == 10 || *p == 12 || *p == 13 || *p == 32)
        p++;
    return p;
}

// The value of c as a digit of the radix, or -1.
static int DigitValue(char c, int radix)
{
    static const char kLower[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    static const char kUpper[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    // The radix must not exceed 36, the number of digits in the tables. The text's terminator
    // matches no digit, which is what ends the loop in JS_Global_ParseInt.
    for (int i = 0; i < radix; i++)
    {
        if (c == kLower[i] || c == kUpper[i]) return i;
    }
    return -1;
}

double JS_Global_ParseInt(const char* text, int32_t radix)
{
    const char* p = SkipSpace(text);
    double sign = 1;
    if (*p == '-')
    {
        sign = -1;
        p++;
    }
    else if (*p == '+')
    {
        p++;
    }
    bool prefixAllowed = false;
    if (radix == 0)
    {
        radix = 10;
        prefixAllowed = true;
    }
    else
    {
        if (radix < 2 || radix > 36) return NAN;
        prefixAllowed = (radix == 16);
    }
    if (prefixAllowed && p[0] == '0' && (p[1] == 'x' || p[1] == 'X'))
    {
        p += 2;
        radix = 16;
    }
    // Tested after the prefix is skipped, so "0x" alone gives NaN.
    if (DigitValue(*p, radix) < 0) return NAN;
    double value = 0;
    // "-0x1F" runs 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31, and the sign makes it -31.
    for (int digit = DigitValue(*p, radix); digit >= 0; digit = DigitValue(*++p, radix))
        value = value * radix + digit;
    return sign * value;
}

double JS_Global_ParseFloat(const char* text)
{
    // Script texts use "." whatever locale the process runs in.
    static locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    const char* start = SkipSpace(text);
    char* end = nullptr;
    errno = 0;
    double value = cLocale != nullptr ? strtod_l(start, &end, cLocale) : std::strtod(start, &end);
    if (end == start) return NAN;
    // The range error is also set on underflow, so infinity is tested too. A text that spells out
    // infinity sets no error and keeps its value.
    if (errno == ERANGE && std::isinf(value)) return NAN;
    return value;
}
