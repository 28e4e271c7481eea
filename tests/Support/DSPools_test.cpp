#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Support_DSGrid.h"
#include "Files/Support/Support_DSPriority.h"
#include "Files/Support/Support_DSStackQueue.h"

#include <gtest/gtest.h>

// Freeing every container at the end of a game empties each slot of the stack, queue, grid and priority pools, so
// nothing keeps answering for a freed container and the next one made takes the first slot.
TEST(DSPools, FreeingAllEmptiesEverySlot)
{
    DS_FreeAll();
    const int32_t stack = DS_StackPool().Alloc();
    DS_StackPool().items[stack] = new CDS_Stack();
    const int32_t priority = DS_PriorityPool().Alloc();
    DS_PriorityPool().items[priority] = new CDS_Priority();
    const int32_t grid = DS_GridCreate(2, 3);
    const int32_t queue = DS_QueueCreate();
    ASSERT_NE(DS_StackPool().Get(stack), nullptr);
    ASSERT_NE(DS_PriorityPool().Get(priority), nullptr);
    ASSERT_NE(DS_GridPool().Get(grid), nullptr);
    ASSERT_NE(DS_QueuePool().Get(queue), nullptr);
    DS_FreeAll();
    EXPECT_EQ(DS_StackPool().Get(stack), nullptr);
    EXPECT_EQ(DS_PriorityPool().Get(priority), nullptr);
    EXPECT_EQ(DS_GridPool().Get(grid), nullptr);
    EXPECT_EQ(DS_QueuePool().Get(queue), nullptr);
    EXPECT_EQ(DS_GridCreate(1, 1), 0);
    // Queue 0 is a queue like any other.
    const int32_t first = DS_QueueCreate();
    ASSERT_EQ(first, 0);
    DS_QueueEnqueueRealOrString(first, 2, 1.5, static_cast<const char*>(nullptr), 0.0, "two");
    EXPECT_EQ(DS_QueueSize(first), 2);
    RValue value;
    DS_QueueDequeue(first, &value);
    EXPECT_EQ(value.Kind(), KIND_REAL);
    EXPECT_EQ(value.val, 1.5);
    DS_QueueDequeue(first, &value);
    ASSERT_EQ(value.Kind(), KIND_STRING);
    EXPECT_STREQ(value.pString->m_pText, "two");
    RValue_Release(&value);
    EXPECT_EQ(DS_QueueSize(first), 0);
    // A freed or never-made queue, and a negative id, have no size.
    EXPECT_EQ(DS_QueueSize(queue + 1), 0);
    EXPECT_EQ(DS_QueueSize(-1), 0);
    DS_FreeAll();
    EXPECT_EQ(DS_QueueSize(first), 0);
}
