/*
 * Checks that the mutex can be taken repeatedly by the thread holding it, and that it keeps other
 * threads out until each Lock has had its Unlock. Worker threads receive a SharedCounter through
 * their user data and count under its lock.
 */
#include "Platform/Mutex.h"
#include "Platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{

struct SharedCounter
{
    Mutex* lock;
    int value;
    // Atomic because the test reads it while the worker may still be running; value is read only
    // after the join.
    std::atomic<bool> tookLock;
};

void* CountUnderLock(CThread* thread)
{
    auto* shared = static_cast<SharedCounter*>(thread->m_pUserData);
    shared->lock->Lock();
    shared->tookLock = true;
    ++shared->value;
    shared->lock->Unlock();
    return nullptr;
}

} // namespace

TEST(Mutex, LockedTwiceByOneThreadIsFreeAfterTwoUnlocks)
{
    Mutex lock(MUTEX_NAME_DS);
    ASSERT_TRUE(lock.Lock());
    ASSERT_TRUE(lock.Lock());
    lock.Unlock();

    // Still held once: another thread must wait.
    SharedCounter shared{&lock, 0, false};
    CThread thread;
    ASSERT_TRUE(Thread_Start(&thread, CountUnderLock, &shared, 0));
    // Gives the worker time to reach Lock, where it has to wait because one of the two holds
    // remains.
    Thread_SleepMilliseconds(20);
    EXPECT_FALSE(shared.tookLock);

    lock.Unlock();
    Thread_Join(&thread);
    EXPECT_TRUE(shared.tookLock);
    EXPECT_EQ(shared.value, 1);

    // Free again: this thread takes it without blocking.
    ASSERT_TRUE(lock.Lock());
    lock.Unlock();
}

TEST(Mutex, GuardsConcurrentIncrements)
{
    Mutex lock;
    SharedCounter shared{&lock, 0, false};
    auto addMany = [](CThread* thread) -> void*
    {
        auto* s = static_cast<SharedCounter*>(thread->m_pUserData);
        for (int i = 0; i < 10000; ++i)
        {
            // Taken twice on purpose, so that nested holds are tested under contention too.
            s->lock->Lock();
            s->lock->Lock();
            ++s->value;
            s->lock->Unlock();
            s->lock->Unlock();
        }
        return nullptr;
    };
    CThread threads[4];
    for (CThread& t : threads)
        ASSERT_TRUE(Thread_Start(&t, addMany, &shared, 0));
    for (CThread& t : threads)
        Thread_Join(&t);
    // 4 threads times 10000 increments; an update lost between threads would leave less.
    EXPECT_EQ(shared.value, 40000);
}
