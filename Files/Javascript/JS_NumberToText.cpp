/*
 * Turns a double into ECMAScript number text in two steps: JS_NumberToText gets the significant
 * digits and the decimal exponent, and JS_FormatDigits lays them out in plain or exponent form.
 * The digits come from std::to_chars in scientific form, which is then taken apart. The Put
 * helpers advance one shared write position and return false when a piece does not fit; the layout
 * step then empties the buffer and returns null.
 */
#include "Files/Javascript/JS_NumberToText.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace
{
// Appends text within the buffer; false when it does not fit (room for the NUL kept).
bool Put(char*& at, char* end, const char* text, size_t length)
{
    // Equal is refused too, since the NUL needs a byte: with 4 bytes left, 3 characters fit and 4
    // do not.
    if (static_cast<size_t>(end - at) <= length) return false;
    std::memcpy(at, text, length);
    at += length;
    *at = '\0';
    return true;
}

bool PutChar(char*& at, char* end, char c)
{
    return Put(at, end, &c, 1);
}

bool PutRepeated(char*& at, char* end, char c, int count)
{
    for (int i = 0; i < count; i++)
        if (!PutChar(at, end, c)) return false;
    return true;
}
} // namespace

char* JS_FormatDigits(char* buffer, const char* digits, const char* digitsEnd, int n, bool negative, int size)
{
    const int k = static_cast<int>(digitsEnd - digits);
    if (k + 6 > size || size <= 0) return nullptr;
    char* at = buffer;
    char* end = buffer + size;
    *at = '\0';
    bool ok = true;
    if (negative) ok = PutChar(at, end, '-');
    // 1e21 has n = 22 and gives "1e+21", while 1e20 has n = 21 and is written out in full. At the
    // small end 0.000001 has n = -5 and stays plain; 1e-7 has n = -6 and exponent 1 + 6 = 7.
    if (n < -5 || n > 21)
    {
        ok = ok && PutChar(at, end, digits[0]);
        if (k > 1) ok = ok && PutChar(at, end, '.') && Put(at, end, digits + 1, static_cast<size_t>(k - 1));
        char exponent[16];
        const int value = n > 0 ? n - 1 : 1 - n;
        auto written = std::to_chars(exponent, exponent + sizeof exponent, value);
        ok = ok && PutChar(at, end, 'e') && PutChar(at, end, n > 0 ? '+' : '-') &&
             Put(at, end, exponent, static_cast<size_t>(written.ptr - exponent));
    }
    else if (n <= 0)
    {
        ok = ok && Put(at, end, "0.", 2) && PutRepeated(at, end, '0', -n) &&
             Put(at, end, digits, static_cast<size_t>(k));
    }
    else if (k > n)
    {
        ok = ok && Put(at, end, digits, static_cast<size_t>(n)) && PutChar(at, end, '.') &&
             Put(at, end, digits + n, static_cast<size_t>(k - n));
    }
    else
    {
        ok = ok && Put(at, end, digits, static_cast<size_t>(k)) && PutRepeated(at, end, '0', n - k);
    }
    if (!ok)
    {
        buffer[0] = '\0';
        return nullptr;
    }
    return at;
}

char* JS_NumberToText(char* buffer, const double* number, int digitCount, int size)
{
    // The 10 bytes also cover the special texts, which are copied without a further size check:
    // "-Infinity" takes 9 and its NUL.
    if (size < digitCount + 10 || size < 10) return nullptr;
    const double x = *number;
    const char* special = nullptr;
    if (std::isnan(x))
        special = "NaN";
    else if (std::isinf(x))
        special = x > 0 ? "Infinity" : "-Infinity";
    else if (x == 0.0)
        special = std::signbit(x) ? "-0" : "0";
    if (special != nullptr)
    {
        const size_t length = std::strlen(special);
        std::memcpy(buffer, special, length + 1);
        return buffer + length;
    }
    // The scientific form gives d1.d2...dk e(n-1): the shortest round-trip digits (or the asked number of them).
    char scientific[64];
    const double magnitude = std::fabs(x);
    // The precision of std::to_chars counts the digits after the point, hence one less than the
    // digits asked for.
    auto written = digitCount > 0 ? std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                                  std::chars_format::scientific, digitCount - 1)
                                  : std::to_chars(scientific, scientific + sizeof scientific, magnitude,
                                                  std::chars_format::scientific);
    *written.ptr = '\0';
    char digits[40];
    int k = 0;
    const char* c = scientific;
    for (; *c != 'e' && *c != '\0'; c++)
        if (*c != '.') digits[k++] = *c;
    // With digitCount 4, 1500 is "1.500e+03"; the digits shrink to "15", and n = 3 + 1 = 4 makes
    // the layout append two zeros.
    while (k > 1 && digits[k - 1] == '0')
        k--;
    const int n = std::atoi(c + 1) + 1;
    return JS_FormatDigits(buffer, digits, digits + k, n, x < 0, size);
}
