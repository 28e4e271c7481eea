// The UTF-8 routines and the string built-ins on multi-byte text, positions from 1 and their edge cases.
#include "Function/MathMiscFixture.h"

#include "Files/Font/TextCodec.h"
#include "Files/Function/Function_String.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/UTF8.h"

#include <cstring>

namespace
{
// Pins down text handling at two levels: the UTF-8 routines called directly, and the string
// built-ins called by name, with Real for numeric and Text for string answers. The built-ins take
// positions from 1, in characters except for the byte calls, while the routines work on byte
// pointers. Characters are kept to 16 bits, which decides what longer codes and four-byte
// sequences turn into. Multi-byte text is spelled in hex escapes, so the expected bytes do not
// hang on the encoding of the source.
class StringBuiltins : public MathMiscTest
{
};

// U+20AC in three bytes: 0x2 << 12, 0x02 << 6 and 0x2C add up to 0x20AC, or 8364.
const char* const kEuro = "\xE2\x82\xAC";
} // namespace

TEST(UTF8Routines, DecodeEncodeAndCompare)
{
    const char* text = "h\xC3\xA9\xE2\x82\xAC";
    const char* p = text;
    EXPECT_EQ(UTF8_DecodeChar(&p), 'h');
    // Two bytes make one code: (0xC3 & 0x1F) << 6 is 0xC0, and 0xA9 & 0x3F adds 0x29.
    EXPECT_EQ(UTF8_DecodeChar(&p), 0xE9);
    EXPECT_EQ(UTF8_DecodeChar(&p), 0x20AC);
    EXPECT_EQ(*p, 0);
    EXPECT_EQ(UTF8_Length(text), 3);
    EXPECT_EQ(UTF8_CharSize(0x7F), 1);
    EXPECT_EQ(UTF8_CharSize(0x7FF), 2);
    EXPECT_EQ(UTF8_CharSize(0x800), 3);
    // Zero-filled, so the three encoded bytes end in a NUL for the string comparison even if the
    // encoder writes none.
    char out[8] = {};
    char* w = out;
    UTF8_EncodeChar(&w, 0x120AC); // bits above 15 dropped
    EXPECT_EQ(w - out, 3);
    EXPECT_STREQ(out, kEuro);
    // A four-byte lead reads as a three-byte one.
    EXPECT_EQ(UTF8_DecodeAt("\xF0\x9F\x98\x80"), ((0xF0 & 0x0F) << 12) + ((0x9F & 0x3F) << 6) + (0x98 & 0x3F));

    EXPECT_EQ(UTF8_Compare("abc", "abd"), 'c' - 'd');
    // The shorter text ends first, so its NUL is compared with 'c': 0 - 'c'.
    EXPECT_EQ(UTF8_Compare("ab", "abc"), -'c');
    EXPECT_EQ(UTF8_CompareNoCase("HeLLo", "hello"), 0);
    EXPECT_EQ(UTF8_CompareN("abcx", "abcy", 3), 0);
    EXPECT_EQ(UTF8_CompareN("ab", "ab", 5), 0);
    EXPECT_EQ(UTF8_CompareN("a", "b", 0), 0);
    EXPECT_NE(UTF8_CompareN("ab", "abc", 3), 0);
    // An empty text to search gives null even for an empty needle; in a text with content the
    // empty needle is found at the start.
    EXPECT_EQ(UTF8_Find("", ""), nullptr);
    const char* hay = "x\xC3\xA9y";
    EXPECT_EQ(UTF8_Find(hay, ""), hay);
    // The offset is in bytes: y is the third character but follows one byte of x and two of the
    // accented letter.
    EXPECT_EQ(UTF8_Find(hay, "y"), hay + 3);
    EXPECT_EQ(UTF8_Find(hay, "z"), nullptr);
    const char* path = "a/b\\c/d";
    EXPECT_EQ(UTF8_FindLastOf2(path, '/', '\\'), path + 5);
    EXPECT_EQ(UTF8_FindLastOf2("abc", '/', '\\'), nullptr);
    // The literal is split because b is a hex digit and would otherwise be read as part of the
    // escape \xA9.
    char* ascii = UTF8_StripNonASCII("a\xC3\xA9"
                                     "b\xE2\x82\xAC");
    EXPECT_STREQ(ascii, "ab");
    // The stripped copy belongs to the caller and goes back through MemoryManager; an empty text
    // gives null, which leaves nothing to free.
    MemoryManager::Free(ascii);
    EXPECT_EQ(UTF8_StripNonASCII(""), nullptr);
}

TEST(UTF8Routines, CutSequencesStopAtTheTerminator)
{
    // A two- and a three-byte lead with their continuation bytes missing: nothing is read past the NUL.
    const char cut2[] = {'a', static_cast<char>(0xC3), 0, 'X'};
    const char cut3[] = {static_cast<char>(0xE2), static_cast<char>(0x82), 0, 'X'};
    const char* p = cut2;
    UTF8_DecodeChar(&p);
    // The missing continuation byte counts as 0, which leaves 3 << 6 = 0xC0, and the pointer stops
    // on the NUL.
    EXPECT_EQ(UTF8_DecodeChar(&p), (0xC3 & 0x1F) << 6);
    EXPECT_EQ(p, cut2 + 2);
    // A cut lead byte still counts as one character, after the a.
    EXPECT_EQ(UTF8_Length(cut2), 2);
    p = cut3;
    UTF8_DecodeChar(&p);
    EXPECT_EQ(p, cut3 + 2);
    EXPECT_EQ(Text_DecodeUTF8(cut3).size(), 1u);
}

TEST_F(StringBuiltins, LengthsAndCharacterCodes)
{
    EXPECT_EQ(Real("string_length", {"h\xC3\xA9llo"}), 5);
    EXPECT_EQ(Real("string_byte_length", {"h\xC3\xA9llo"}), 6);
    EXPECT_EQ(Text("chr", {65}), "A");
    EXPECT_EQ(Text("chr", {233}), "\xC3\xA9");
    EXPECT_EQ(Text("chr", {0x20AC}), kEuro);
    EXPECT_EQ(Text("chr", {0}), "");
    // The low 16 bits are 0x41, which alone would fit one byte; spread over three they become
    // 0xE0, 0x81 and 0x81.
    EXPECT_EQ(Text("chr", {0x10041}), "\xE0\x81\x81") << "three bytes of the low 16 bits";
    // -191 ends in the bits 0x41, the code of A.
    EXPECT_EQ(Text("chr", {-191}), "A") << "negative values keep their low 7 bits";
    EXPECT_EQ(Real("ord", {kEuro}), 8364);
    EXPECT_EQ(Real("ord", {""}), 0);
    EXPECT_EQ(Text("ansi_char", {0x141}), "A");
    EXPECT_EQ(Text("ansi_char", {0}), "");
    EXPECT_EQ(F_Ord_Direct(nullptr), 0);
    EXPECT_EQ(F_Ord_Direct("\xC3\xA9"), 0xE9);
}

TEST_F(StringBuiltins, CopyCharAndByteAccess)
{
    // string_copy reads a start of 0 as 1, cuts a count that runs past the end, and gives an empty
    // text for a start beyond the end or a negative count. Its numbers are characters: two from
    // position 2 of the multi-byte case are three bytes. string_set_byte_at stores the low byte of
    // its value, so 0x158 becomes 0x58, an X.
    struct
    {
        const char* name;
        std::vector<MathMiscArg> args;
        const char* expected;
    } texts[] = {
        {"string_copy", {"hello", 0, 2}, "he"},
        {"string_copy", {"hello", 1, 2}, "he"},
        {"string_copy", {"hello", 4, 10}, "lo"},
        {"string_copy", {"hello", 9, 2}, ""},
        {"string_copy", {"hello", 2, -1}, ""},
        {"string_copy",
         {"a\xC3\xA9"
          "b",
          2, 2},
         "\xC3\xA9"
         "b"},
        {"string_char_at", {"abc", 0}, "a"},
        {"string_char_at", {"abc", 4}, ""},
        {"string_char_at", {"x\xE2\x82\xAC", 2}, kEuro},
        {"string_char_at", {"", 1}, ""},
        {"string_set_byte_at", {"abc", 2, 0x158}, "aXc"},
    };
    for (auto& t : texts)
        EXPECT_EQ(Text(t.name, t.args), t.expected) << t.name;

    EXPECT_EQ(Real("string_ord_at", {"abc", 4}), -1);
    EXPECT_EQ(Real("string_ord_at", {"a\xC3\xA9", 2}), 0xE9);
    // Byte positions are clamped to the text: 10 reads the last byte, c, and -5 the first, a. An
    // empty text has no byte to clamp to and gives 0.
    EXPECT_EQ(Real("string_byte_at", {"abc", 10}), 99);
    EXPECT_EQ(Real("string_byte_at", {"abc", -5}), 97);
    EXPECT_EQ(Real("string_byte_at", {"", 1}), 0);
    EXPECT_EQ(F_StringByteAt_Direct("abc", 2), 98);
    EXPECT_EQ(F_StringByteAt_Direct("", 2), 0);
}

TEST_F(StringBuiltins, SetByteAtBeyondTheEndReportsAndKeepsTheText)
{
    ErrorCapture errors;
    // Position 4 is the first one past a text of three bytes.
    EXPECT_EQ(Text("string_set_byte_at", {"abc", 4, 65}), "abc");
    EXPECT_TRUE(errors.Contains("string_set_byte_at : index beyond end of string"));
}

TEST_F(StringBuiltins, EditsSearchesAndReplacements)
{
    // string_delete leaves the text alone when the start is 0 or past the end, while string_insert
    // clamps its position to either end. string_replace_all goes on after the text it has put in,
    // so replacing X by XX comes to an end, and matches do not overlap: aaaa holds aa twice. A #
    // after a backslash stays, backslash included, and a number is turned into text first.
    struct
    {
        const char* name;
        std::vector<MathMiscArg> args;
        const char* expected;
    } texts[] = {
        {"string_delete", {"abcdef", 3, 100}, "ab"},
        {"string_delete", {"abc", 0, 1}, "abc"},
        {"string_delete", {"abc", 4, 1}, "abc"},
        {"string_delete",
         {"a\xC3\xA9"
          "bc",
          2, 2},
         "ac"},
        {"string_insert", {"X", "abc", 0}, "Xabc"},
        {"string_insert", {"X", "abc", 10}, "abcX"},
        {"string_insert",
         {"\xC3\xA9",
          "a\xE2\x82\xAC"
          "b",
          3},
         "a\xE2\x82\xAC\xC3\xA9"
         "b"},
        {"string_replace_all", {"aaaa", "aa", "b"}, "bb"},
        {"string_replace_all", {"abc", "", "x"}, "abc"},
        {"string_replace_all", {"", "a", "x"}, ""},
        {"string_replace_all", {"h\xC3\xA9h\xC3\xA9", "\xC3\xA9", "e"}, "hehe"},
        {"string_replace_all", {"aXbX", "X", "XX"}, "aXXbXX"},
        {"string_replace", {"abab", "b", ""}, "aab"},
        {"string_replace", {"abc", "z", "y"}, "abc"},
        {"string_repeat", {"ab", 0}, ""},
        {"string_repeat", {"ab", 3}, "ababab"},
        {"string_letters", {"a1-B2\xC3\xA9"}, "aB"},
        {"string_digits", {"a1-B2\xC3\xA9"}, "12"},
        {"string_lettersdigits", {"a1-B2\xC3\xA9"}, "a1B2"},
        {"string_hash_to_newline", {"a#b"}, "a\r\nb"},
        {"string_hash_to_newline", {"a\\#b"}, "a\\#b"},
        {"string_hash_to_newline", {""}, ""},
        {"string_hash_to_newline", {12}, "12"},
    };
    for (auto& t : texts)
        EXPECT_EQ(Text(t.name, t.args), t.expected) << t.name;

    EXPECT_EQ(Real("string_pos", {"", "abc"}), 0);
    EXPECT_EQ(Real("string_pos", {"a", ""}), 0);
    EXPECT_EQ(Real("string_pos", {"c", "abc"}), 3);
    // The b is character 3, although five bytes stand before it.
    EXPECT_EQ(Real("string_pos", {"b", "\xC3\xA9\xE2\x82\xAC"
                                       "b"}),
              3);
    // The direct form counts from 0 and gives -1 for no match, one less than string_pos in both
    // cases.
    EXPECT_EQ(F_StringPos_Direct("c", "abc"), 2);
    EXPECT_EQ(F_StringPos_Direct(nullptr, "abc"), -1);
    EXPECT_EQ(F_StringPos_Direct("z", "abc"), -1);
    // Matches may overlap here, unlike in string_replace_all: aa starts at positions 1 and 2 of
    // aaa.
    EXPECT_EQ(Real("string_count", {"aa", "aaa"}), 2);
    // An empty text to look for is counted once for each of the three characters.
    EXPECT_EQ(Real("string_count", {"", "abc"}), 3);
    EXPECT_EQ(Real("string_count", {"a", ""}), 0);
    EXPECT_EQ(Real("string_count", {"\xC3\xA9", "\xC3\xA9x\xC3\xA9"}), 2);
}

TEST_F(StringBuiltins, CaseMappingUsesTheUserLocale)
{
    EXPECT_EQ(Text("string_upper", {"abc \xC3\xA9z1"}), "ABC \xC3\x89Z1");
    EXPECT_EQ(Text("string_lower", {"ABC \xC3\x89Z1"}), "abc \xC3\xA9z1");
    // The process locale is left as it was.
    EXPECT_STREQ(setlocale(LC_CTYPE, nullptr), "C");
}

TEST(TextCodecOnSharedRoutines, KeyboardAndFontTextsRoundTrip)
{
    const std::vector<uint16_t> chars = Text_DecodeUTF8("a\xC3\xA9\xE2\x82\xAC");
    // Stops the test on a wrong count, since chars[2] is read next.
    ASSERT_EQ(chars.size(), 3u);
    EXPECT_EQ(chars[2], 0x20AC);
    EXPECT_EQ(Text_EncodeUTF8(chars), "a\xC3\xA9\xE2\x82\xAC");
}
