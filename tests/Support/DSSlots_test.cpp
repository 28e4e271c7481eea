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
    RValue* slots = DSSlots_New(2);
    ASSERT_NE(slots, nullptr);
    EXPECT_EQ(slots[1].Kind(), KIND_REAL);
    EXPECT_EQ(slots[1].val, 0.0);
    RValue_CreateString(&slots[0], "kept");
    CValueString* text = slots[0].pString;
    const int references = text->m_Refs;

    DSSlots_Grow(&slots, 2, 5);
    EXPECT_STREQ(slots[0].pString->m_pText, "kept");
    EXPECT_EQ(slots[4].Kind(), KIND_REAL);
    EXPECT_EQ(slots[4].val, 0.0);
    EXPECT_EQ(text->m_Refs, references) << "growing moves the slots, it does not copy their values";

    DSSlots_Free(&slots, 5);
    EXPECT_EQ(slots, nullptr);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocksBefore);
}

} // namespace
