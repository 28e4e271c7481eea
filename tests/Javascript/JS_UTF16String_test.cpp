// UTF-16 copies of UTF-8 texts and the way back, with surrogate pairs and texts that end inside a sequence.
#include "Files/Javascript/JS_UTF16String.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
std::vector<uint16_t> Units(const char* text)
{
    C_UTF16String s(text);
    return std::vector<uint16_t>(s.units, s.units + s.unitCount);
}

std::string ToUTF8(std::vector<uint16_t> units)
{
    std::string out;
    JS_UTF16_AppendAsUTF8(out, units.data(), static_cast<int>(units.size()));
    return out;
}
} // namespace

TEST(UTF16String, CountsOneUnitBelowTheSupplementaryPlanesAndTwoAbove)
{
    EXPECT_EQ(Units("abc"), (std::vector<uint16_t>{'a', 'b', 'c'}));
    EXPECT_EQ(Units("\xF0\x9F\x98\x80"), (std::vector<uint16_t>{0xD83D, 0xDE00}));
    EXPECT_EQ(Units("\xC3\xA9\xE2\x82\xAC"), (std::vector<uint16_t>{0xE9, 0x20AC}));
}

TEST(UTF16String, ASCIIRunsGiveTheUnitsTheDecoderGives)
{
    // The copy reads ASCII bytes in place and leaves the rest to the decoder: texts mixing both, sequences cut short
    // by the terminator, unchecked continuation bytes and a sequence that decodes to 0 (the copy ends there) give the
    // units of decoding every code point.
    const char* const texts[] = {"plain ascii, 1,2,3\x7F",
                                 "a\xC3\xA9"
                                 "b\xE2\x82\xAC"
                                 "c\xF0\x9F\x98\x80"
                                 "d",
                                 "\xC3\xA9\xC3\xA9",
                                 "ab\xE2\x82",
                                 "x\xF0\x9F",
                                 "\xC3"
                                 "A\x80z",
                                 "\x01\x7F\x80\xFF",
                                 "ab\xC0\x80"
                                 "cd"};
    for (const char* text : texts)
    {
        std::vector<uint16_t> decoded;
        const char* cursor = text;
        for (uint32_t c = JS_UTF8_Decode(&cursor); c != 0; c = JS_UTF8_Decode(&cursor))
        {
            if (c < 0x10000)
            {
                decoded.push_back(static_cast<uint16_t>(c));
                continue;
            }
            decoded.push_back(static_cast<uint16_t>(0xD800 | (((c - 0x10000) >> 10) & 0x3FF)));
            decoded.push_back(static_cast<uint16_t>(0xDC00 | (c & 0x3FF)));
        }
        EXPECT_EQ(Units(text), decoded) << text;
    }
}

TEST(UTF16String, EmptyTextHasNoUnitsAndNoBlock)
{
    C_UTF16String empty("");
    EXPECT_EQ(empty.unitCount, 0);
    EXPECT_EQ(empty.units, nullptr);
    EXPECT_EQ(empty.UnitAt(0), 0);
}

TEST(UTF16String, UnitOutsideTheTextIsZero)
{
    C_UTF16String s("ab");
    EXPECT_EQ(s.UnitAt(1), 'b');
    EXPECT_EQ(s.UnitAt(2), 0);
    EXPECT_EQ(s.UnitAt(-1), 0);
}

TEST(UTF16String, TextEndingInsideASequenceStopsAtItsTerminator)
{
    // Each text is an exact-size heap block, so a read past its terminator is caught by the address sanitizer.
    for (const char* bytes : {"a\xC3", "\xE2\x82", "\xF0\x9F\x98", "\xF0"})
    {
        size_t size = std::strlen(bytes) + 1;
        char* text = static_cast<char*>(std::malloc(size));
        std::memcpy(text, bytes, size);
        C_UTF16String s(text);
        EXPECT_LE(s.unitCount, 2) << bytes;
        const char* cursor = text;
        while (JS_UTF8_Decode(&cursor) != 0)
        {
        }
        EXPECT_EQ(cursor, text + size - 1) << "the decoder rests on the terminator";
        std::free(text);
    }
}

TEST(UTF16String, UnitsBackToUTF8FollowTheSurrogateRules)
{
    struct SCase
    {
        std::vector<uint16_t> units;
        std::string text;
    };
    const SCase cases[] = {
        {{'H', 'i'}, "Hi"},
        {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"}, // a pair forms one four-byte character
        {{0xD83D}, "\xED\xA0\xBD"},             // a high surrogate at the end is written alone
        {{0xD83D, 'A'}, "A"},                   // a high surrogate before anything else is dropped
        {{0xDE00, 'A'},
         "\xED\xB8\x80"
         "A"},                // a lone low surrogate is written alone
        {{'A', 0, 'B'}, "A"}, // a zero unit ends the text
        {{0x7F, 0x80, 0x7FF, 0x800, 0xE000}, "\x7F\xC2\x80\xDF\xBF\xE0\xA0\x80\xEE\x80\x80"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(ToUTF8(c.units), c.text);
}

// No text at all: no units, and nothing read outside.
TEST(UTF16String, NoTextHasNoUnits)
{
    C_UTF16String none(nullptr);
    EXPECT_EQ(none.unitCount, 0);
    EXPECT_EQ(none.units, nullptr);
    EXPECT_EQ(none.UnitAt(0), 0);
}
