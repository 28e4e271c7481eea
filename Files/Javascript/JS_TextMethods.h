// The text algorithms of String.prototype and String.fromCharCode over UTF-8 texts, counting positions in UTF-16 code
// units. The String built-ins convert this and their arguments (ToString, ToNumber) and call these; results are new
// UTF-8 texts or numbers.
#pragma once

#include <cstdint>
#include <string>

// A position argument already converted with ToNumber: NaN gives 0, any other number sign × floor(|n|), clamped into
// the 32-bit range (infinities included) before each method's own clamping.
int32_t JS_Text_ToPosition(double number);

// The one-unit text at the position (a lone surrogate in its three-byte form); empty outside the text.
std::string JS_Text_CharAt(const char* text, double position);
// The code unit at the position; 0 outside the text.
double JS_Text_CharCodeAt(const char* text, double position);
// First index at or after the position (when given) where search occurs, or -1; an empty search gives the clamped
// position.
int32_t JS_Text_IndexOf(const char* text, const char* search, bool hasPosition, double position);
// Last index at or before the position (the text's length when not given) where search occurs, or -1.
int32_t JS_Text_LastIndexOf(const char* text, const char* search, bool hasPosition, double position);
// Units from start to end (the length when end is not given); negative positions count from the end.
std::string JS_Text_Slice(const char* text, double start, bool hasEnd, double end);
// Units between the two positions clamped to the text, in either order.
std::string JS_Text_Substring(const char* text, double start, bool hasEnd, double end);
// The text without leading and trailing white space (tab, line feed, form feed, carriage return, space, U+00A0,
// U+2028, U+2029; the vertical tab is kept).
std::string JS_Text_Trim(const char* text);
// The difference of the first differing bytes (as unsigned), 0 when the texts are equal.
int JS_Text_LocaleCompare(const char* a, const char* b);
// The text of the code units given as numbers: 0, NaN and the infinities give the unit 0 (which ends the text), other
// numbers are truncated toward zero and keep their low 16 bits.
std::string JS_Text_FromCharCodes(const double* codes, int count);
// Simple one-to-one case maps of every code point; mappings that would change the number of code points are not
// applied.
std::string JS_Text_ToLowerCase(const char* text);
std::string JS_Text_ToUpperCase(const char* text);

// Simple case map of one code point (itself when it has none); defined with the generated tables.
uint32_t JS_Text_LowerCodePoint(uint32_t codePoint);
uint32_t JS_Text_UpperCodePoint(uint32_t codePoint);

// The index a property name stands for on a String object: the name must be the decimal text of a non-negative
// 32-bit integer without leading zeros ("01", "-1", "1.5" and " 1" are not indices). -1 otherwise.
int32_t JS_Text_CharacterIndex(const char* name);
