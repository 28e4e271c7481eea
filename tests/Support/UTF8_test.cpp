// The runner's text routines over one-, two- and three-byte characters, and texts cut short inside a character.
#include "Files/Support/MemoryManager.h"
#include "Files/Support/UTF8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
// "aé€" then "b": one, two and three bytes.
const char* const kMixed = "a\xC3\xA9\xE2\x82\xAC"
                           "b";

// The codes lie on both sides of each size change: 0x7F is the last one-byte code, 0x7FF the last
// two-byte code, and 0xFFFF the largest three-byte one.
TEST(UTF8, CharactersOfEachSizeDecodeAndEncode)
{
    const struct
    {
        uint32_t code;
        const char* bytes;
    } cases[] = {{0x41, "A"},         {0x7F, "\x7F"},          {0x80, "\xC2\x80"},       {0xE9, "\xC3\xA9"},
                 {0x7FF, "\xDF\xBF"}, {0x800, "\xE0\xA0\x80"}, {0x20AC, "\xE2\x82\xAC"}, {0xFFFF, "\xEF\xBF\xBF"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The buffer starts zeroed and holds three bytes plus a terminator, so the comparison
        // works without the encoder ending the text.
        char out[4] = {};
        char* cursor = out;
        UTF8_EncodeChar(&cursor, c.code);
        EXPECT_STREQ(out, c.bytes);
        EXPECT_EQ(cursor - out, UTF8_CharSize(c.code));
        EXPECT_EQ(static_cast<size_t>(UTF8_CharSize(c.code)), std::strlen(c.bytes));
        const char* read = c.bytes;
        EXPECT_EQ(UTF8_DecodeChar(&read), c.code);
        EXPECT_EQ(read, c.bytes + std::strlen(c.bytes));
        EXPECT_EQ(UTF8_DecodeAt(c.bytes), c.code);
    }
    // Bits above 16 are dropped.
    char out[4] = {};
    char* cursor = out;
    // 0x10041 cut to 16 bits is 0x41, the letter A.
    UTF8_EncodeChar(&cursor, 0x10041);
    EXPECT_STREQ(out, "A");
}

TEST(UTF8, ACharacterCutShortEndsAtTheTerminator)
{
    const char* cut = "\xE2\x82";
    // The missing last byte adds nothing: 0xE2 gives 2 and 0x82 gives 2, which makes 0x2080.
    EXPECT_EQ(UTF8_DecodeAt(cut), (0x2 << 12) + (0x2 << 6));
    const char* cursor = cut;
    UTF8_DecodeChar(&cursor);
    EXPECT_EQ(cursor, cut + 2);
    // Decoding at the terminator gives 0 and stays there, so a loop that reads until 0 ends even
    // on cut text.
    EXPECT_EQ(UTF8_DecodeChar(&cursor), 0);
    EXPECT_EQ(cursor, cut + 2) << "the terminator is never stepped past";
    EXPECT_EQ(UTF8_Length(cut), 1);
    EXPECT_EQ(UTF8_Length("\xC3"), 1);
    EXPECT_EQ(UTF8_DecodeAt("\xC3"), 0x3 << 6);
}

TEST(UTF8, LengthSkipAndCopy)
{
    EXPECT_EQ(UTF8_Length(kMixed), 4);
    EXPECT_EQ(UTF8_Length(""), 0);
    EXPECT_EQ(UTF8_Length(nullptr), 0);
    EXPECT_EQ(UTF8_Skip(kMixed, 0), kMixed);
    EXPECT_EQ(UTF8_Skip(kMixed, 1), kMixed + 1);
    EXPECT_EQ(UTF8_Skip(kMixed, 2), kMixed + 3);
    EXPECT_EQ(UTF8_Skip(kMixed, 3), kMixed + 6);
    // The text has seven bytes, so skipping more than its four characters stops at the terminator;
    // a negative count does not move.
    EXPECT_EQ(UTF8_Skip(kMixed, 9), kMixed + 7);
    EXPECT_EQ(UTF8_Skip(kMixed, -1), kMixed);

    char copy[16];
    // The known filler shows where writing ends: seven bytes and the terminator take up 0 to 7, so
    // byte 8 must stay.
    std::memset(copy, 'x', sizeof copy);
    UTF8_Copy(copy, kMixed);
    EXPECT_STREQ(copy, kMixed);
    EXPECT_EQ(copy[8], 'x') << "nothing past the terminator is written";
    UTF8_Copy(copy, "");
    EXPECT_EQ(copy[0], '\0');
    // Copying an empty text writes one byte and leaves the rest of the old text behind it.
    EXPECT_EQ(copy[1], '\xC3');
}

TEST(UTF8, ComparesByCodePoint)
{
    EXPECT_EQ(UTF8_Compare(kMixed, kMixed), 0);
    // The result is the difference between the first two characters that differ, not just a sign.
    // An ended text counts as 0 there, so "ab" against "a" gives 'b'.
    EXPECT_EQ(UTF8_Compare("a\xC3\xA9", "a\xE2\x82\xAC"), 0xE9 - 0x20AC);
    EXPECT_EQ(UTF8_Compare("ab", "a"), 'b');
    EXPECT_EQ(UTF8_Compare("a", "ab"), -'b');
    EXPECT_EQ(UTF8_CompareNoCase("ABC", "abc"), 0);
    // Case is ignored when matching, but the difference is taken from the characters as written:
    // 'd' - 'C' is 33, not 1.
    EXPECT_EQ(UTF8_CompareNoCase("abd", "ABC"), 'd' - 'C');
    EXPECT_EQ(UTF8_CompareN("abcX", "abcY", 3), 0);
    EXPECT_EQ(UTF8_CompareN("abcX", "abcY", 4), 'X' - 'Y');
    EXPECT_EQ(UTF8_CompareN("ab", "ab", 5), 0) << "both ending together before n";
    EXPECT_EQ(UTF8_CompareN("ab", "abc", 5), -'c');
    EXPECT_EQ(UTF8_CompareN("x", "y", 0), 0);
}

TEST(UTF8, FindsPatternsAndLastCharacters)
{
    // The literal is split because b is a hexadecimal digit and would otherwise become part of the
    // escape before it.
    EXPECT_EQ(UTF8_Find(kMixed, "\xE2\x82\xAC"
                                "b"),
              kMixed + 3);
    EXPECT_EQ(UTF8_Find(kMixed, "a"), kMixed);
    EXPECT_EQ(UTF8_Find(kMixed, ""), kMixed);
    EXPECT_EQ(UTF8_Find(kMixed, "bc"), nullptr);
    // An empty pattern is found at the start of a text, but an empty text gives null even for
    // that.
    EXPECT_EQ(UTF8_Find("", ""), nullptr);
    EXPECT_EQ(UTF8_Find(nullptr, "a"), nullptr);
    EXPECT_EQ(UTF8_Find(kMixed, nullptr), nullptr);

    const char* path = "a/b\\c/d";
    // The last match of either character wins: the slash at index 5 lies after the backslash at 3.
    EXPECT_EQ(UTF8_FindLastOf2(path, '/', '\\'), path + 5);
    EXPECT_EQ(UTF8_FindLastOf2(path, '\\', 'x'), path + 3);
    EXPECT_EQ(UTF8_FindLastOf2(path, 'x', 'y'), nullptr);
    EXPECT_EQ(UTF8_FindLastOf2(nullptr, '/', '\\'), nullptr);
}

TEST(UTF8, StrippingKeepsTheAsciiCharactersInOrder)
{
    char* stripped = UTF8_StripNonASCII(kMixed);
    ASSERT_NE(stripped, nullptr);
    EXPECT_STREQ(stripped, "ab");
    MemoryManager::Free(stripped);
    stripped = UTF8_StripNonASCII("\xE2\x82\xAC");
    ASSERT_NE(stripped, nullptr);
    // Text without any ASCII characters still gives an allocated empty string to free, while empty
    // or null input gives null.
    EXPECT_STREQ(stripped, "");
    MemoryManager::Free(stripped);
    EXPECT_EQ(UTF8_StripNonASCII(""), nullptr);
    EXPECT_EQ(UTF8_StripNonASCII(nullptr), nullptr);
}
} // namespace
