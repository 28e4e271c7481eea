/*
 * Checks the table that hands out byte-buffer ids: a new buffer takes the lowest free slot, more
 * than 32 can live at once, and a refused kind takes no slot. The expected ids are absolute
 * numbers, so each test depends on an empty table at its start, which TearDown leaves behind.
 */
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/MemoryManager.h"

#include "Code/ValueFixture.h"

#include <gtest/gtest.h>

namespace
{
class BufferTableTest : public testing::Test
{
protected:
    void SetUp() override { MemoryManager::Init(); }
    void TearDown() override { Buffer_FreeAll(); }
};

TEST_F(BufferTableTest, IdsAreTheLowestFreeSlots)
{
    const int a = Buffer_Create(8, BUFFER_FIXED, 1);
    const int b = Buffer_Create(8, BUFFER_GROW, 1);
    const int c = Buffer_Create(8, BUFFER_FAST, 1);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(c, 2);
    // BUFFER_FAST has a class of its own, while BUFFER_GROW is a Buffer_Standard told apart by
    // m_Type.
    EXPECT_NE(dynamic_cast<Buffer_Fast*>(Buffer_Get(c)), nullptr);
    EXPECT_NE(dynamic_cast<Buffer_Standard*>(Buffer_Get(b)), nullptr);
    EXPECT_EQ(Buffer_Get(b)->m_Type, BUFFER_GROW);
    Buffer_Free(a);
    EXPECT_EQ(Buffer_Get(a), nullptr);
    // Slot 0 is taken again although 1 and 2 are still live.
    EXPECT_EQ(Buffer_Create(4, BUFFER_WRAP, 1), 0);
    EXPECT_EQ(Buffer_Get(-1), nullptr);
    EXPECT_EQ(Buffer_Get(1000), nullptr);
}

TEST_F(BufferTableTest, TheTableGrowsPastThirtyTwoBuffers)
{
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(Buffer_Create(1, BUFFER_FIXED, 1), i);
    EXPECT_NE(Buffer_Get(32), nullptr);
    Buffer_FreeAll();
    for (int i = 0; i < 33; ++i)
        EXPECT_EQ(Buffer_Get(i), nullptr);
}

TEST_F(BufferTableTest, AnUnknownKindIsRefusedAndKeepsNoSlot)
{
    ErrorCapture errors;
    EXPECT_EQ(Buffer_Create(8, BUFFER_NETWORK, 1), -1);
    EXPECT_TRUE(errors.Contains("Unknown buffer type, should be one of buffer_fixed, buffer_grow, buffer_wrap, "
                                "buffer_fast, buffer_vbuffer"));
    // Getting id 0 shows that the refused call left the first slot free.
    EXPECT_EQ(Buffer_Create(8, BUFFER_FIXED, 1), 0);
}
} // namespace
