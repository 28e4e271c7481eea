// The slot arrays of the containers: new arrays are zeroed reals, growing keeps the old slots, and freeing gives the
// block back and releases what the slots held.
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DSSlots.h"

#include <gtest/gtest.h>

namespace
{

TEST(DSSlots, NewGrowAndFreeKeepTheSlotsAndGiveTheBlockBack)
{
    MemoryManager::Init();
    const int blocksBefore = MemoryManager::HeapBlockCount();
    EXPECT_EQ(DSSlots_New(0), nullptr);
    // Arrays of more than 256 bytes are heap blocks of their own (smaller ones come from the pools), so the count of
    // heap blocks shows each array made and given back.
    RValue* slots = DSSlots_New(20);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore + 1);
    EXPECT_EQ(slots[19].Kind(), KIND_REAL);
    EXPECT_EQ(slots[19].val, 0.0);
    RValue_CreateString(&slots[0], "kept");
    CValueString* text = slots[0].pString;
    RValue held = slots[0];
    const int references = text->m_Refs;

    DSSlots_Grow(&slots, 20, 40);
    EXPECT_STREQ(slots[0].pString->m_pText, "kept");
    EXPECT_EQ(slots[39].Kind(), KIND_REAL);
    EXPECT_EQ(slots[39].val, 0.0);
    EXPECT_EQ(text->m_Refs, references) << "growing moves the slots, it does not copy their values";
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore + 1) << "the old array is given back";

    DSSlots_Free(&slots, 40);
    EXPECT_EQ(slots, nullptr);
    EXPECT_EQ(text->m_Refs, references - 1) << "freeing releases the values the slots held";
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);
    RValue_Release(&held);
}

} // namespace
