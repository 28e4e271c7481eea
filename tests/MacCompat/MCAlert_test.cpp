// Message boxes where there is no screen to show them on.
#include "MacCompat/MCAlert.h"
#include "MacCompat/MCVideo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <pthread.h>

namespace
{
std::atomic<int> g_forks{0};

void CountFork()
{
    ++g_forks;
}

// Under the offscreen driver no box is tried: the answer is "no box" and the process is never forked for one (a
// forked child of a threaded process can hang on a lock held by another thread, and outlive its parent).
TEST(MCAlert, WithoutAScreenNoBoxIsShownAndNothingForks)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_TRUE(MCVideo_Init());
    pthread_atfork(CountFork, nullptr, nullptr);
    EXPECT_EQ(MCAlert_Run("Game", "Unable to load game!!", {"OK"}), -1);
    EXPECT_EQ(g_forks.load(), 0);
    MCVideo_Quit();
}
} // namespace
