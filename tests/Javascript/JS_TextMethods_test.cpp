// The String methods' text algorithms, positions counted in UTF-16 code units.
#include "Files/Javascript/JS_TextMethods.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
// Four UTF-8 bytes but two UTF-16 units: 0x1F600 - 0x10000 = 0xF600, whose top ten bits give
// 0xD83D and low ten bits 0xDE00. Positions 0 and 1 thus each name half a character.
const char* const kGrin = "\xF0\x9F\x98\x80"; // U+1F600, two code units
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(TextMethods, PositionsTruncateAndClampIntoThe32BitRange)
{
    EXPECT_EQ(JS_Text_ToPosition(NAN), 0);
    EXPECT_EQ(JS_Text_ToPosition(2.9), 2);
    EXPECT_EQ(JS_Text_ToPosition(-2.9), -2);
    EXPECT_EQ(JS_Text_ToPosition(kInf), INT32_MAX);
    EXPECT_EQ(JS_Text_ToPosition(-kInf), INT32_MIN);
    // A finite value beyond the range must be clamped before it is converted, since a plain C++
    // cast of it to int32_t is undefined.
    EXPECT_EQ(JS_Text_ToPosition(1e12), INT32_MAX);
}

TEST(TextMethods, CharAtAndCharCodeAt)
{
    EXPECT_EQ(JS_Text_CharAt("abc", 1), "b");
    EXPECT_EQ(JS_Text_CharAt("abc", 5), "");
    EXPECT_EQ(JS_Text_CharAt("abc", -1), "");
    EXPECT_EQ(JS_Text_CharAt(kGrin, 0), "\xED\xA0\xBD"); // the high surrogate alone, three bytes
    // The first character fills two bytes but one unit, so counting bytes would land inside it.
    EXPECT_EQ(JS_Text_CharAt("\xC3\xA9x", 1), "x");
    EXPECT_EQ(JS_Text_CharCodeAt(kGrin, 0), 0xD83D);
    EXPECT_EQ(JS_Text_CharCodeAt(kGrin, 1), 0xDE00);
    EXPECT_EQ(JS_Text_CharCodeAt("abc", 5), 0); // this runtime's answer outside the text (ES5: NaN)
    EXPECT_EQ(JS_Text_CharCodeAt("abc", kInf), 0);
}

TEST(TextMethods, IndexOfAndLastIndexOf)
{
    // Both searches get the same arguments; position means nothing while hasPosition is false.
    struct SCase
    {
        const char* text;
        const char* search;
        bool hasPosition;
        double position;
        int32_t first;
        int32_t last;
    };
    // The position is the lowest start allowed going forward and the highest going back. In
    // "abcbc" with "bc" and 2, the forward search finds 3 and the backward one 1.
    const SCase cases[] = {
        {"abc", "", false, 0, 0, 3},
        {"abc", "", true, 10, 3, 3},
        {"abcbc", "bc", true, 2, 3, 1},
        {"abc", "cd", false, 0, -1, -1}, // the search never reads past the end
        {"abcb", "b", false, 0, 1, 3},
        {"abcb", "b", true, 2, 3, 1},
        {"abcbd", "bc", false, 0, 1, 1}, // the whole search text must match
        {"abc", "b", true, -kInf, 1, -1},
        {"abc", "b", true, kInf, -1, 1},
        {"x\xF0\x9F\x98\x80y", "y", false, 0, 3, 3},
    };
    for (const SCase& c : cases)
    {
        EXPECT_EQ(JS_Text_IndexOf(c.text, c.search, c.hasPosition, c.position), c.first) << c.text << " " << c.search;
        EXPECT_EQ(JS_Text_LastIndexOf(c.text, c.search, c.hasPosition, c.position), c.last)
            << c.text << " " << c.search;
    }
}

TEST(TextMethods, SliceAndSubstring)
{
    // A negative position counts from the end: 5 - 2 = 3, leaving "lo".
    EXPECT_EQ(JS_Text_Slice("hello", -2, false, 0), "lo");
    // An end before the start gives an empty text; Slice does not swap the two as Substring does.
    EXPECT_EQ(JS_Text_Slice("hello", 2, true, 1), "");
    EXPECT_EQ(JS_Text_Slice("hello", 1, true, -1), "ell");
    EXPECT_EQ(JS_Text_Slice("hello", -kInf, true, kInf), "hello");
    EXPECT_EQ(JS_Text_Slice(kGrin, 0, true, 2), kGrin);
    EXPECT_EQ(JS_Text_Slice(kGrin, 1, false, 0), "\xED\xB8\x80");
    // The positions 3 and 1 are swapped, so units 1 and 2 are taken.
    EXPECT_EQ(JS_Text_Substring("hello", 3, true, 1), "el");
    // Substring raises a negative position to 0 instead of counting from the end.
    EXPECT_EQ(JS_Text_Substring("hello", -5, true, 2), "he");
    EXPECT_EQ(JS_Text_Substring("hello", NAN, true, kInf), "hello");
    EXPECT_EQ(JS_Text_Substring("hello", 2, false, 0), "llo");
}

TEST(TextMethods, TrimKeepsTheVerticalTab)
{
    // The last three sequences are the no-break space and the line and paragraph separators; the
    // space between "ab" and "c" stays.
    EXPECT_EQ(JS_Text_Trim(" \t\n\r\f ab c \xC2\xA0\xE2\x80\xA8\xE2\x80\xA9"), "ab c");
    EXPECT_EQ(JS_Text_Trim("\vab\v"), "\vab\v");
    EXPECT_EQ(JS_Text_Trim("   "), "");
    EXPECT_EQ(JS_Text_Trim(""), "");
}

TEST(TextMethods, CaseMapsAreSimpleOneToOneMaps)
{
    // The literals are split because a hex escape takes in every hex digit after it, and "B" would
    // be one.
    EXPECT_EQ(JS_Text_ToLowerCase("\xC3\x80"
                                  "B"),
              "\xC3\xA0"
              "b"); // ÀB -> àb
    EXPECT_EQ(JS_Text_ToUpperCase("stra\xC3\x9F"
                                  "e"),
              "STRA\xC3\x9F"
              "E");                                                         // ß stays
    EXPECT_EQ(JS_Text_ToUpperCase("\xCF\x89x1"), "\xCE\xA9X1");             // ω -> Ω
    // The full Unicode mapping would add a combining dot after the "i".
    EXPECT_EQ(JS_Text_ToLowerCase("\xC4\xB0"), "i");                        // İ -> i (simple map)
    EXPECT_EQ(JS_Text_ToUpperCase("\xF0\x90\x90\xA8"), "\xF0\x90\x90\x80"); // Deseret, above the BMP
    EXPECT_EQ(JS_Text_ToUpperCase("\xE1\xBE\xB3"), "\xE1\xBE\xBC");         // ᾳ -> ᾼ, not the two-letter form
}

TEST(TextMethods, LocaleCompareAnswersTheByteDifference)
{
    EXPECT_EQ(JS_Text_LocaleCompare("abc", "abc"), 0);
    EXPECT_EQ(JS_Text_LocaleCompare("a", "c"), -2);
    // The longer text's next byte is compared with the terminator: 98 - 0.
    EXPECT_EQ(JS_Text_LocaleCompare("ab", "a"), 'b');
    // Bytes count as unsigned: 195 - 101 = 94, where a signed char would give a negative answer.
    EXPECT_EQ(JS_Text_LocaleCompare("\xC3\xA9", "e"), 0xC3 - 'e');
}

TEST(TextMethods, FromCharCodes)
{
    struct SCase
    {
        std::vector<double> codes;
        std::string text;
    };
    // A code that comes to 0 ends the text, and NaN and infinity become 0. -65536 + 66 keeps 66 in
    // its low 16 bits, hence "B".
    const SCase cases[] = {
        {{72, 105}, "Hi"},  {{0xD83D, 0xDE00}, "\xF0\x9F\x98\x80"},
        {{65, 0, 66}, "A"}, {{0xE000}, "\xEE\x80\x80"},
        {{127}, "\x7F"},    {{65.9, -65536 + 66, 65536 + 67}, "ABC"}, // truncated, low 16 bits
        {{NAN, 65}, ""},    {{kInf}, ""},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(JS_Text_FromCharCodes(c.codes.data(), static_cast<int>(c.codes.size())), c.text);
}

TEST(TextMethods, CharacterIndicesAreCanonicalDecimalTexts)
{
    EXPECT_EQ(JS_Text_CharacterIndex("0"), 0);
    EXPECT_EQ(JS_Text_CharacterIndex("17"), 17);
    EXPECT_EQ(JS_Text_CharacterIndex("2147483647"), INT32_MAX);
    // Only the exact spelling of a number from 0 to INT32_MAX is an index; 2147483648 is one too
    // many.
    for (const char* name : {"01", "-1", "1.5", " 1", "1e0", "", "length", "2147483648", "0x1"})
        EXPECT_EQ(JS_Text_CharacterIndex(name), -1) << name;
}
