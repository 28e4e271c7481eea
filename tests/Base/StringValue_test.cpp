/*
 * Checks the text side of value cells: copying, joining and measuring C strings, and storing text
 * in cells as reference-counted records. The fixture compares the heap block count from before and
 * after each test, so what a test obtains has to be given back before it ends: plain texts through
 * Take or MemoryManager::Free, cells through RValue_Release.
 */
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"

#include "Base/ValueTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
using StringValueTest = ValueTest;

// Takes ownership of text and frees it, so the copy has to be made first. Null becomes "<null>",
// which keeps it distinct from an empty result.
std::string Take(char* text)
{
    std::string result = text == nullptr ? "<null>" : text;
    MemoryManager::Free(text);
    return result;
}
} // namespace

TEST_F(StringValueTest, DupAndConcat)
{
    EXPECT_EQ(String_Dup(nullptr), nullptr);
    EXPECT_EQ(Take(String_Dup("")), "");
    std::string longText(1000, 'k');
    EXPECT_EQ(Take(String_Dup(longText.c_str())), longText);

    struct Case
    {
        const char* a;
        const char* b;
        const char* joined;
    };
    const Case cases[] = {
        {"ab", "cd", "abcd"}, {nullptr, "b", "b"}, {"a", nullptr, "a"}, {nullptr, nullptr, "<null>"}, {"", "", ""}};
    for (const Case& c : cases)
        EXPECT_EQ(Take(String_Concat(c.a, c.b)), c.joined);

    const char* b = "b";
    char* copy = String_Concat(nullptr, b);
    // With a null left side the result must still be a new block; if b itself came back, the Free
    // below would be given a string literal.
    EXPECT_NE(copy, b);
    MemoryManager::Free(copy);
}

TEST_F(StringValueTest, LengthWithin)
{
    const char bytes[] = {'a', 'b', 0, 'c'};
    EXPECT_EQ(String_LengthWithin(bytes, 4), 2);
    // No terminator lies within the first two bytes, so the limit itself is the result.
    EXPECT_EQ(String_LengthWithin(bytes, 2), 2);
    EXPECT_EQ(String_LengthWithin(bytes, 0), 0);
}

TEST_F(StringValueTest, CreateKeepsFlagsAndCopiesText)
{
    char text[] = "owl";
    RValue cell;
    cell.flags = RVALUE_FLAGS_ALL;
    RValue_CreateString(&cell, text);
    text[0] = 'c';
    EXPECT_EQ(cell.kind, KIND_STRING);
    EXPECT_EQ(cell.flags, RVALUE_FLAGS_ALL);
    EXPECT_STREQ(cell.pString->m_pText, "owl");
    EXPECT_EQ(cell.pString->m_Length, 3);
    EXPECT_EQ(cell.pString->m_Refs, 1);
    RValue_Release(&cell);
}

TEST_F(StringValueTest, SetStringReleasesWhatTheCellHeld)
{
    RValue cell;
    // Index 600 makes a row of 601 cells, which shows in the heap block count when the string
    // replaces it.
    SetElement(&cell, 0, 600, Real(1));
    int withArray = MemoryManager::HeapBlockCount();
    RValue_SetString(&cell, "swift");
    EXPECT_EQ(MemoryManager::HeapBlockCount(), withArray - 1);
    EXPECT_EQ(cell.flags, 0u);
    EXPECT_STREQ(cell.pString->m_pText, "swift");
    RValue_Release(&cell);
}

TEST_F(StringValueTest, RecordIsSharedByEveryReader)
{
    // A caption text kept in a record and read twice: two cells share it.
    auto* caption = new CValueString("Kestrova");
    RValue first;
    RValue second;
    RValue_SetStringRecord(&first, caption);
    RValue_SetStringRecord(&second, caption);
    EXPECT_EQ(first.pString, caption);
    // One reference from creation plus one for each cell.
    EXPECT_EQ(caption->m_Refs, 3);

    // Giving a cell the record it already holds keeps the record alive.
    RValue_Release(&second);
    caption->Release();
    ASSERT_EQ(caption->m_Refs, 1);
    // The cell holds the last reference here, so releasing the old record before taking the new
    // one would destroy it.
    RValue_SetStringRecord(&first, caption);
    EXPECT_EQ(caption->m_Refs, 1);
    EXPECT_STREQ(first.pString->m_pText, "Kestrova");
    RValue_Release(&first);
}
