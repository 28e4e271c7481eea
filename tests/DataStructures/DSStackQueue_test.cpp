// Pools, ds_exists, stacks and queues.
#include "DataStructures/DSFixture.h"

#include "Files/Support/Support_DSStackQueue.h"

namespace
{

class DSStackQueue : public DSTest
{
};

TEST_F(DSStackQueue, IdsAreLowestFreePerType)
{
    EXPECT_EQ(Real("ds_stack_create"), 0);
    EXPECT_EQ(Real("ds_stack_create"), 1);
    EXPECT_EQ(Real("ds_stack_create"), 2);
    // Freeing id 1 leaves a gap between 0 and 2; the next create fills that gap instead of handing
    // out 3.
    Call("ds_stack_destroy", {1});
    EXPECT_EQ(Real("ds_stack_create"), 1);
    EXPECT_EQ(Real("ds_queue_create"), 0);
    EXPECT_EQ(Real("ds_exists", {0, 3}), 1);
    // Asking about a type 7, a negative id or an id that was not handed out answers 0, and the
    // last check shows that asking reports no error.
    EXPECT_EQ(Real("ds_exists", {0, 7}), 0);
    EXPECT_EQ(Real("ds_exists", {-1, 1}), 0);
    EXPECT_EQ(Real("ds_exists", {5, 3}), 0);
    EXPECT_FALSE(Reported());
}

TEST_F(DSStackQueue, PoolsGrowBySixteen)
{
    // The first 16 stacks fill one step of capacity; the seventeenth forces the second step, so
    // capacity reads 32 while count reads 17. The numbers need a pool that starts empty.
    for (int i = 0; i < 17; ++i)
        Call("ds_stack_create");
    EXPECT_EQ(DS_StackPool().capacity, 32);
    EXPECT_EQ(DS_StackPool().count, 17);
}

TEST_F(DSStackQueue, StackPushesInArgumentOrder)
{
    double s = Real("ds_stack_create");
    Call("ds_stack_push", {s, 1, 2, 3});
    EXPECT_EQ(Real("ds_stack_size", {s}), 3);
    EXPECT_EQ(Real("ds_stack_top", {s}), 3);
    EXPECT_EQ(Real("ds_stack_pop", {s}), 3);
    EXPECT_EQ(Real("ds_stack_pop", {s}), 2);
    EXPECT_EQ(Real("ds_stack_pop", {s}), 1);
    // Reading an empty stack is an ordinary answer, undefined, and not an error; a push without a
    // value, further down, is one.
    EXPECT_TRUE(Call("ds_stack_pop", {s}).IsUndefined());
    EXPECT_TRUE(Call("ds_stack_top", {s}).IsUndefined());
    EXPECT_EQ(Real("ds_stack_empty", {s}), 1);
    EXPECT_FALSE(Reported());
    Call("ds_stack_push", {s});
    EXPECT_TRUE(Reported());
}

TEST_F(DSStackQueue, BadIdsAreReported)
{
    double s = Real("ds_stack_create");
    Call("ds_stack_destroy", {s});
    Call("ds_stack_destroy", {s});
    EXPECT_TRUE(Reported());
    // Without the clear, the error from the second destroy would satisfy the last check even if
    // ds_queue_size reported nothing.
    ClearErrors();
    Value untouched = Call("ds_queue_size", {3});
    EXPECT_TRUE(untouched.IsUndefined());
    EXPECT_TRUE(Reported());
}

TEST_F(DSStackQueue, StackCopyAndClearKeepStringsCounted)
{
    double a = Real("ds_stack_create");
    double b = Real("ds_stack_create");
    Call("ds_stack_push", {a, "x", "y"});
    Call("ds_stack_push", {b, "old"});
    Call("ds_stack_copy", {b, a});
    // Copying a stack onto itself must keep its strings, and clearing it afterwards must not take
    // them from b, which holds the same texts.
    Call("ds_stack_copy", {a, a});
    Call("ds_stack_clear", {a});
    EXPECT_EQ(Real("ds_stack_size", {a}), 0);
    EXPECT_EQ(Text("ds_stack_pop", {b}), "y");
    EXPECT_EQ(Text("ds_stack_pop", {b}), "x");
}

TEST_F(DSStackQueue, QueueCompactsAtTheTwentyFirstDequeueOfForty)
{
    double q = Real("ds_queue_create");
    for (int i = 0; i < 40; ++i)
        Call("ds_queue_enqueue", {q, i});
    CDS_Queue* queue = DS_QueuePool().Get(static_cast<int>(q));
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(Real("ds_queue_dequeue", {q}), i);
    // Twenty consumed slots are exactly half of the 40, and nothing has moved. The next dequeue
    // returns 20 and shifts the 19 values left, 21 to 39, to the front, so head is 0 and tail 19.
    EXPECT_EQ(queue->m_head, 20);
    EXPECT_EQ(Real("ds_queue_dequeue", {q}), 20);
    EXPECT_EQ(queue->m_head, 0);
    EXPECT_EQ(queue->m_tail, 19);
    EXPECT_EQ(Real("ds_queue_head", {q}), 21);
    EXPECT_EQ(Real("ds_queue_tail", {q}), 39);
    for (int i = 21; i < 40; ++i)
        EXPECT_EQ(Real("ds_queue_dequeue", {q}), i);
    EXPECT_TRUE(Call("ds_queue_dequeue", {q}).IsUndefined());
    EXPECT_TRUE(Call("ds_queue_head", {q}).IsUndefined());
}

TEST_F(DSStackQueue, QueueOfThirtyCompactsAtTheSeventeenth)
{
    double q = Real("ds_queue_create");
    for (int i = 0; i < 30; ++i)
        Call("ds_queue_enqueue", {q, std::to_string(i).c_str()});
    CDS_Queue* queue = DS_QueuePool().Get(static_cast<int>(q));
    for (int i = 0; i < 16; ++i)
        Call("ds_queue_dequeue", {q});
    // Here 16 consumed slots are already more than half of 30 and still nothing moves, so passing
    // half is not enough by itself.
    EXPECT_EQ(queue->m_head, 16);
    EXPECT_EQ(Text("ds_queue_dequeue", {q}), "16");
    EXPECT_EQ(queue->m_head, 0);
    EXPECT_EQ(Text("ds_queue_head", {q}), "17");
}

TEST_F(DSStackQueue, QueueCopyAndClear)
{
    double a = Real("ds_queue_create");
    double b = Real("ds_queue_create");
    Call("ds_queue_enqueue", {a, "p", "q"});
    Call("ds_queue_dequeue", {a});
    Call("ds_queue_copy", {b, a});
    EXPECT_EQ(Real("ds_queue_size", {b}), 1);
    EXPECT_EQ(Text("ds_queue_head", {b}), "q");
    Call("ds_queue_clear", {a});
    EXPECT_EQ(Real("ds_queue_empty", {a}), 1);
    // An enqueue without a value is accepted silently, unlike ds_stack_push.
    Call("ds_queue_enqueue", {a});
    EXPECT_FALSE(Reported());
}

} // namespace
