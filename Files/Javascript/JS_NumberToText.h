// Number-to-text conversion of ECMAScript's ToString for numbers: the shortest digits that read back as the same
// double, laid out in plain or exponent form (ECMAScript 5, 9.8.1).
#pragma once

// Writes the text of *number into buffer (size bytes); returns the terminating NUL, or null when the buffer is too
// small. A digit count of 0 or less gives the shortest round-trip digits, a positive count that many significant
// digits. NaN, the infinities and the zeros give "NaN", "Infinity", "-Infinity", "0" and "-0".
char* JS_NumberToText(char* buffer, const double* number, int digitCount, int size);
// The layout step: digits [digits, digitsEnd) with the decimal point after position pointPosition (0.d1d2... x 10^n),
// negative when sign is set. Returns the terminating NUL, or null when the buffer is too small.
char* JS_FormatDigits(char* buffer, const char* digits, const char* digitsEnd, int pointPosition, bool negative,
                      int size);
