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
    EXPECT_EQ(DS_QueueCreate(), 0);
    DS_FreeAll();
}
