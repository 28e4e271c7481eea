#include "Platform/Thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <dlfcn.h>

// Thread creation failure cannot be provoked reliably (the tests run as root, so process limits do not apply), so this
// program puts its own pthread_create in front of the C library's and makes it refuse on request.
static std::atomic<int> g_RefuseThreadCreation{0};

extern "C" int pthread_create(pthread_t* handle, const pthread_attr_t* attr, void* (*body)(void*), void* arg)
{
    if (g_RefuseThreadCreation.load() != 0) return g_RefuseThreadCreation.load();
    using CreateFn = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static CreateFn real = reinterpret_cast<CreateFn>(dlsym(RTLD_NEXT, "pthread_create"));
    return real(handle, attr, body, arg);
}

namespace
{

void* LoopUntilStopped(CThread* thread)
{
    auto* rounds = static_cast<std::atomic<int>*>(thread->m_pUserData);
    while (!thread->StopRequested())
    {
        ++*rounds;
        Thread_SleepMilliseconds(1);
    }
    return nullptr;
}

void* ReturnAtOnce(CThread*)
{
    return nullptr;
}

double MillisecondsTaken(int sleep)
{
    auto start = std::chrono::steady_clock::now();
    Thread_SleepMilliseconds(sleep);
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

} // namespace

TEST(Thread, RunsEntryWithUserDataAndStopsOnRequest)
{
    std::atomic<int> rounds{0};
    auto* thread = new CThread;
    ASSERT_TRUE(Thread_Start(thread, LoopUntilStopped, &rounds, 0));
    EXPECT_EQ(thread->m_CreateError, 0);
    while (rounds.load() < 3)
        Thread_SleepMilliseconds(1);
    EXPECT_TRUE(thread->m_Running);

    thread->RequestStop();
    Thread_Join(thread);
    EXPECT_FALSE(thread->m_Running);
    delete thread;
}

TEST(Thread, RunningIsClearedWhenEntryReturns)
{
    CThread thread;
    ASSERT_TRUE(Thread_Start(&thread, ReturnAtOnce, nullptr, 0));
    Thread_Join(&thread);
    EXPECT_FALSE(thread.m_Running);
    EXPECT_EQ(thread.m_pEntry, &ReturnAtOnce);
}

TEST(Thread, FailedCreationReturnsFalseAndClearsRunning)
{
    CThread thread;
    g_RefuseThreadCreation = EAGAIN;
    bool started = Thread_Start(&thread, ReturnAtOnce, nullptr, 0);
    g_RefuseThreadCreation = 0;

    EXPECT_FALSE(started);
    EXPECT_FALSE(thread.m_Running);
    EXPECT_EQ(thread.m_CreateError, EAGAIN);
    Thread_Join(&thread); // nothing to wait for; must not touch the invalid handle
}

TEST(Thread, SleepOfZeroOrLessReturnsAtOnceAndLongSleepsAreSplit)
{
    EXPECT_LT(MillisecondsTaken(0), 250.0);
    EXPECT_LT(MillisecondsTaken(-20), 250.0);
    EXPECT_GE(MillisecondsTaken(16), 16.0);
    // 1000 ms and more: the whole seconds go into their own field instead of an invalid nanosecond count.
    EXPECT_GE(MillisecondsTaken(1005), 1005.0);
}
