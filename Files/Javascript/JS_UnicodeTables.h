// Unicode tables of the ECMAScript runtime, generated at build time from the Unicode character database.
#pragma once

#include <cstdint>

struct SJSCodeRange
{
    uint32_t first;
    uint32_t last; // inclusive
};

// Code points below 0x10000 whose general category is Mc, Zs, Zl, Zp, Cc, Cf, Cs or Co, as sorted ranges.
extern const SJSCodeRange g_JSWhiteSpaceCategoryRanges[];
extern const int g_JSWhiteSpaceCategoryRangeCount;

// True when the code point (a code point above 0xFFFF by its low 16 bits) falls in one of those categories.
bool JS_IsWhiteSpaceCategory(uint32_t codePoint);
