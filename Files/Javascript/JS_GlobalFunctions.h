// The number parsers behind the global functions parseInt and parseFloat, over the texts the built-ins get from
// ToString.
#pragma once

#include <cstdint>

// parseInt's reading of text in the radix (already converted with ToInt32; 0 means none given): leading tab, line
// feed, form feed, carriage return and space are skipped, then a sign; radix 0 reads decimal and, like radix 16,
// accepts a 0x or 0X prefix (which makes it hexadecimal). A radix outside 2..36 and a text without a first digit give
// NaN. The digits are summed in reals, so long texts grow without wrapping.
double JS_Global_ParseInt(const char* text, int32_t radix);

// parseFloat's reading of text: the same leading white space is skipped, then the longest prefix the C library's
// decimal reader accepts (with the C locale's decimal point). No number gives NaN, and so does a decimal value that
// overflows a double; an underflowing value is what the reader gives.
double JS_Global_ParseFloat(const char* text);
