/*
 * Carries out the text algorithms by expanding UTF-8 into UTF-16 units wherever positions matter,
 * working on the units and encoding the outcome as UTF-8 again. Positions pass through
 * JS_Text_ToPosition first and are then limited to the text by the method's own rule. Trimming,
 * comparison and case mapping need no positions and walk the UTF-8 text directly. Texts must be
 * non-null and end in a zero byte.
 */
#include "Files/Javascript/JS_TextMethods.h"

#include "Files/Javascript/JS_UTF16String.h"

#include <cmath>
#include <vector>

int32_t JS_Text_ToPosition(double number)
{
    // NaN has to be caught first, because it fails both range tests below and converting it to an
    // integer is undefined. The range tests protect the cast in the same way; 2.9 gives 2 and -1.5
    // gives -1.
    if (std::isnan(number)) return 0;
    double whole = std::trunc(number);
    if (whole >= 2147483647.0) return INT32_MAX;
    if (whole <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(whole);
}

static std::string UnitsToText(const uint16_t* units, int count)
{
    std::string out;
    // A UTF-16 unit takes at most three bytes in UTF-8, as a surrogate pair needs four for its two
    // units.
    out.reserve(static_cast<size_t>(count) * 3);
    JS_UTF16_AppendAsUTF8(out, units, count);
    return out;
}

std::string JS_Text_CharAt(const char* text, double position)
{
    C_UTF16String units(text);
    uint16_t unit = units.UnitAt(JS_Text_ToPosition(position));
    return UnitsToText(&unit, 1);
}

double JS_Text_CharCodeAt(const char* text, double position)
{
    C_UTF16String units(text);
    return units.UnitAt(JS_Text_ToPosition(position));
}

// Does no bounds check: the caller must ensure that start is not negative and that start plus the
// search length stays within the text. An empty search matches anywhere.
static bool UnitsMatchAt(const C_UTF16String& text, const C_UTF16String& search, int64_t start)
{
    for (int32_t j = 0; j < search.unitCount; j++)
    {
        if (text.units[start + j] != search.units[j]) return false;
    }
    return true;
}

int32_t JS_Text_IndexOf(const char* text, const char* search, bool hasPosition, double position)
{
    C_UTF16String u(text);
    C_UTF16String w(search);
    int64_t k = hasPosition ? JS_Text_ToPosition(position) : 0;
    if (k < 0) k = 0;
    // Limits the start to the text's length, so an empty search in "abc" from position 9 gives 3.
    int64_t m = k < u.unitCount ? k : u.unitCount;
    if (w.unitCount == 0) return static_cast<int32_t>(m);
    // The sum is 64-bit and cannot overflow. A search longer than the text fails the test at once
    // and gives -1.
    for (int64_t i = m; i + w.unitCount <= u.unitCount; i++)
    {
        if (UnitsMatchAt(u, w, i)) return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t JS_Text_LastIndexOf(const char* text, const char* search, bool hasPosition, double position)
{
    C_UTF16String u(text);
    C_UTF16String w(search);
    int64_t k = hasPosition ? JS_Text_ToPosition(position) : u.unitCount;
    // The last place where the search still fits. For "ab" in "abab" this is 4 - 2 = 2, which
    // matches; with position 1 the scan starts at 1 instead and finds 0.
    int64_t start = static_cast<int64_t>(u.unitCount) - w.unitCount;
    if (k < start) start = k;
    if (start < 0) return -1;
    for (int64_t i = start; i >= 0; i--)
    {
        if (UnitsMatchAt(u, w, i)) return static_cast<int32_t>(i);
    }
    return -1;
}

// Negative positions count back from the end; the result lies in 0 .. count.
static int64_t ClampFromEnd(int32_t position, int32_t count)
{
    if (position < 0)
    {
        int64_t fromEnd = static_cast<int64_t>(count) + position;
        return fromEnd > 0 ? fromEnd : 0;
    }
    return position < count ? position : count;
}

static int64_t ClampInto(int32_t position, int32_t count)
{
    if (position < 0) return 0;
    return position < count ? position : count;
}

std::string JS_Text_Slice(const char* text, double start, bool hasEnd, double end)
{
    C_UTF16String u(text);
    int64_t s = ClampFromEnd(JS_Text_ToPosition(start), u.unitCount);
    int64_t e = hasEnd ? ClampFromEnd(JS_Text_ToPosition(end), u.unitCount) : u.unitCount;
    // Crossed positions give an empty text here and are not swapped as in substring. On "abcdef",
    // -3 and -1 become 3 and 5 and give "de", while 4 and 1 give nothing.
    if (e <= s) return std::string();
    return UnitsToText(u.units + s, static_cast<int>(e - s));
}

std::string JS_Text_Substring(const char* text, double start, bool hasEnd, double end)
{
    C_UTF16String u(text);
    int64_t s = ClampInto(JS_Text_ToPosition(start), u.unitCount);
    int64_t e = hasEnd ? ClampInto(JS_Text_ToPosition(end), u.unitCount) : u.unitCount;
    // The swap makes the order of the arguments irrelevant: 4 and 1 on "abcdef" become 1 and 4 and
    // give "bcd".
    if (e < s) std::swap(s, e);
    if (e == s) return std::string();
    return UnitsToText(u.units + s, static_cast<int>(e - s));
}

static bool IsTrimSpace(uint32_t c)
{
    return c == 9 || c == 10 || c == 12 || c == 13 || c == 32 || c == 160 || c == 8232 || c == 8233;
}

std::string JS_Text_Trim(const char* text)
{
    const char* cursor = text;
    const char* first = nullptr; // start of the first character that is not white space
    const char* last = text;     // end of the last such character
    while (*cursor != 0)
    {
        const char* here = cursor;
        uint32_t c = JS_UTF8_Decode(&cursor);
        if (IsTrimSpace(c)) continue;
        if (first == nullptr) first = here;
        // Moves only past characters that are kept, so inner white space survives: in " a b "
        // first is offset 1 and last is offset 4, which leaves "a b".
        last = cursor;
    }
    if (first == nullptr) return std::string();
    return std::string(first, static_cast<size_t>(last - first));
}

int JS_Text_LocaleCompare(const char* a, const char* b)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(a);
    const unsigned char* q = reinterpret_cast<const unsigned char*>(b);
    // Testing only p for the end is enough, since a shorter b stops the loop by differing. "ab"
    // against "abc" gives 0 - 99 = -99.
    while (*p != 0 && *p == *q)
    {
        p++;
        q++;
    }
    return static_cast<int>(*p) - static_cast<int>(*q);
}

std::string JS_Text_FromCharCodes(const double* codes, int count)
{
    std::vector<uint16_t> units;
    units.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; i++)
    {
        double n = codes[i];
        uint16_t unit = 0;
        if (std::isfinite(n))
        {
            double low = std::fmod(std::trunc(n), 65536.0);
            // fmod keeps the sign of its input, so negative remainders are moved into 0 .. 65535
            // before the cast: -1 becomes 65535, and 65601 becomes 65.
            if (low < 0) low += 65536.0;
            unit = static_cast<uint16_t>(low);
        }
        units.push_back(unit);
    }
    std::string out;
    out.reserve(static_cast<size_t>(count) * 6);
    JS_UTF16_AppendAsUTF8(out, units.data(), count);
    return out;
}

template <typename TMap> static std::string MapCodePoints(const char* text, TMap map)
{
    std::string out;
    const char* cursor = text;
    size_t length = 0;
    while (text[length] != 0)
        length++;
    out.reserve(length * 4);
    // Decodes until the terminating 0. Values above 0x10FFFF are no Unicode code points and bypass
    // the map.
    for (uint32_t c = JS_UTF8_Decode(&cursor); c != 0; c = JS_UTF8_Decode(&cursor))
        JS_UTF8_AppendCodePoint(out, c > 0x10FFFF ? c : map(c));
    return out;
}

std::string JS_Text_ToLowerCase(const char* text)
{
    return MapCodePoints(text, JS_Text_LowerCodePoint);
}

std::string JS_Text_ToUpperCase(const char* text)
{
    return MapCodePoints(text, JS_Text_UpperCodePoint);
}

int32_t JS_Text_CharacterIndex(const char* name)
{
    if (name == nullptr || name[0] < '0' || name[0] > '9') return -1;
    // Refusing leading zeros leaves exactly one name per index: "0" passes, "01" does not.
    if (name[0] == '0' && name[1] != 0) return -1;
    int64_t value = 0;
    for (const char* p = name; *p != 0; p++)
    {
        if (*p < '0' || *p > '9') return -1;
        value = value * 10 + (*p - '0');
        // Checked after each digit so that value cannot overflow however long the name is;
        // "2147483647" is accepted and "2147483648" gives -1.
        if (value > INT32_MAX) return -1;
    }
    return static_cast<int32_t>(value);
}
