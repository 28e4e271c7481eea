/*
 * Checks the text helpers that rewrite a string in place, replace an owned string, or return a
 * copy that the caller frees through MemoryManager.
 */
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Font/TextHashes.h"
#include "Files/Support/TextUtil.h"

#include <cstdlib>
#include <string>
#include <gtest/gtest.h>

namespace
{

TEST(ConvertHashes, HashesBecomeLineBreaks)
{
    // The count is in characters of the result, not bytes: the last non-empty case gives 3 for six
    // bytes. A backslash before # keeps the # and disappears.
    struct
    {
        const char* in;
        const char* out;
        int32_t count;
    } cases[] = {
        {"a#b", "a\rb", 3},  {"a\\#b", "a#b", 3}, {"a\\##b", "a#\rb", 4},
        {"\\\\#", "\\#", 2}, {"##", "\r\r", 2},   {"\xC3\xA9#\xE2\x82\xAC", "\xC3\xA9\r\xE2\x82\xAC", 3},
        {"", "", 0},
    };
    for (const auto& c : cases)
    {
        // The conversion writes into its argument, so it works on a copy of the literal.
        std::string text = c.in;
        EXPECT_EQ(String_ConvertHashes(text.data()), c.count) << c.in;
        EXPECT_STREQ(text.c_str(), c.out) << c.in;
    }
    EXPECT_EQ(String_ConvertHashes(nullptr), 0);
}

TEST(SetTrimmed, DropsOuterControlCharactersAndBlanks)
{
    char* slot = nullptr;
    String_SetTrimmed(&slot, "  inner text \t");
    EXPECT_STREQ(slot, "inner text");
    String_SetTrimmed(&slot, " \t ");
    EXPECT_STREQ(slot, "");
    // Blank text leaves an empty string in the slot, whereas null leaves null.
    String_SetTrimmed(&slot, nullptr);
    EXPECT_EQ(slot, nullptr);
}

TEST(Environment, CopiesTheValueOrGivesNull)
{
    setenv("TK_TEXTUTIL_TEST", "value", 1);
    char* value = String_GetEnvironment("TK_TEXTUTIL_TEST");
    ASSERT_NE(value, nullptr);
    EXPECT_STREQ(value, "value");
    MemoryManager::Free(value);
    unsetenv("TK_TEXTUTIL_TEST");
    EXPECT_EQ(String_GetEnvironment("TK_TEXTUTIL_TEST"), nullptr);
    EXPECT_FALSE(Support_NeedsByteSwap());
}

} // namespace
