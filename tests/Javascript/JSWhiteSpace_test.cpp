// The white space of number texts: the fixed code points, the general categories above U+00A0 found by the range
// search at each range's ends, code points past U+FFFF by their low 16 bits, and UTF-8 decoding of each length.
#include "Files/Javascript/JS_Conversions.h"
#include "Files/Javascript/JS_UnicodeTables.h"

#include <gtest/gtest.h>

#include <cstdint>

TEST(JSWhiteSpace, FixedCodePointsAndCategories)
{
    const struct
    {
        uint32_t code;
        bool space;
    } cases[] = {
        {8, false},      {9, true},      {13, true},     {14, false},     {31, false},     {32, true},
        {33, false},     {'a', false},   {0x85, false},  {159, false},    {160, true},     {161, false},
        {0x0300, false}, {0x0903, true}, {0x1680, true}, {0x2000, true},  {0x200A, true},  {0x200B, true},
        {0x2027, false}, {0x2028, true}, {0x2029, true}, {0x202F, true},  {0x3000, true},  {0x3001, false},
        {0xD800, true},  {0xE000, true}, {0xFEFF, true}, {0x13000, true}, {0x1000A, true}, {0x10041, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JS_IsNumberWhiteSpace(c.code), c.space) << std::hex << c.code;
}

// Each range of the table is found at its first and last code point, and the code points just outside a range are
// not, unless the next or previous range holds them.
TEST(JSWhiteSpace, RangeSearchFindsEveryRangeEnd)
{
    ASSERT_GT(g_JSWhiteSpaceCategoryRangeCount, 2);
    for (int i = 0; i < g_JSWhiteSpaceCategoryRangeCount; i++)
    {
        const SJSCodeRange& r = g_JSWhiteSpaceCategoryRanges[i];
        EXPECT_TRUE(JS_IsWhiteSpaceCategory(r.first)) << std::hex << r.first;
        EXPECT_TRUE(JS_IsWhiteSpaceCategory(r.last)) << std::hex << r.last;
        EXPECT_TRUE(JS_IsWhiteSpaceCategory((r.first + r.last) / 2)) << std::hex << r.first;
        const bool touchesPrevious = i > 0 && g_JSWhiteSpaceCategoryRanges[i - 1].last + 1 == r.first;
        const bool touchesNext =
            i + 1 < g_JSWhiteSpaceCategoryRangeCount && g_JSWhiteSpaceCategoryRanges[i + 1].first == r.last + 1;
        if (r.first > 0 && !touchesPrevious)
        {
            EXPECT_FALSE(JS_IsWhiteSpaceCategory(r.first - 1)) << std::hex << r.first - 1;
        }
        if (r.last < 0xFFFF && !touchesNext)
        {
            EXPECT_FALSE(JS_IsWhiteSpaceCategory(r.last + 1)) << std::hex << r.last + 1;
        }
        EXPECT_EQ(JS_IsWhiteSpaceCategory(0x10000 + r.first), true) << std::hex << r.first;
    }
}

TEST(JSWhiteSpace, Utf8DecodingOfEachLength)
{
    const struct
    {
        const char* text;
        uint32_t code;
        int length;
    } cases[] = {
        {"A", 0x41, 1},
        {"\xC2\xA0", 0xA0, 2},
        {"\xDF\xBF", 0x7FF, 2},
        {"\xE2\x80\xA8", 0x2028, 3},
        {"\xEF\xBF\xBF", 0xFFFF, 3},
        {"\xF0\x9F\x98\x80", 0x1F600, 4},
        {"\xC2", 0xC2, 1}, // a lead byte at the end stands alone
        {"\xE2\x80", 0xE2, 1},
    };
    for (const auto& c : cases)
    {
        const char* at = c.text;
        EXPECT_EQ(JS_DecodeUtf8(at), c.code) << c.text;
        EXPECT_EQ(at - c.text, c.length) << c.text;
    }
}
