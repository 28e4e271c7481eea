// The simple case maps, {code point, mapped code point} sorted by code point. The source is generated at build time
// by cmake/make_unicode_tables.py from UnicodeData.txt.
#pragma once

#include <cstdint>

extern const uint32_t g_JSLowerCaseMap[][2];
extern const int g_JSLowerCaseMapCount;
extern const uint32_t g_JSUpperCaseMap[][2];
extern const int g_JSUpperCaseMapCount;
