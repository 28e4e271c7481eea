// The display link of a display: stopped when made, calling back on its own thread while it runs, with the period
// of its display's refresh; it follows a change of display and stops when asked.
#include "MacCompat/MCDisplayLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace
{

TEST(MCDisplayLink, OnlyADisplayThatExistsGetsALink)
{
    int error = 0;
    EXPECT_EQ(MCDisplayLink::CreateWithDisplay(0, &error), nullptr);
    EXPECT_EQ(error, MC_DISPLAY_LINK_INVALID_DISPLAY);
    const uint32_t main = MCDisplay_MainDisplayID();
    ASSERT_NE(main, 0u);
    error = 1;
    EXPECT_EQ(MCDisplayLink::CreateWithDisplay(main + 100, &error), nullptr);
    EXPECT_EQ(error, MC_DISPLAY_LINK_INVALID_DISPLAY);
    std::unique_ptr<MCDisplayLink> link = MCDisplayLink::CreateWithDisplay(main, &error);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(link->CurrentDisplay(), main);
    EXPECT_FALSE(link->IsRunning());
    EXPECT_DOUBLE_EQ(link->ActualOutputVideoRefreshPeriod(), 1.0 / MCDisplay_RefreshRate(main));

    // Another display: the link follows its number and refresh period (60 Hz for one that reports none).
    link->SetCurrentDisplay(main + 100);
    EXPECT_EQ(link->CurrentDisplay(), main + 100);
    EXPECT_DOUBLE_EQ(link->ActualOutputVideoRefreshPeriod(), 1.0 / 60);
    EXPECT_EQ(MCDisplay_RefreshRate(0), 60.0);
}

TEST(MCDisplayLink, CallsBackOnItsOwnThreadUntilStopped)
{
    std::unique_ptr<MCDisplayLink> link = MCDisplayLink::CreateWithDisplay(MCDisplay_MainDisplayID(), nullptr);
    ASSERT_NE(link, nullptr);
    std::atomic<int> calls{0};
    std::atomic<bool> elsewhere{true};
    const std::thread::id self = std::this_thread::get_id();
    link->SetOutputCallback(
        [&](MCDisplayLink& from)
        {
            if (std::this_thread::get_id() == self || &from != link.get()) elsewhere = false;
            ++calls;
        });
    ASSERT_TRUE(link->Start());
    EXPECT_TRUE(link->IsRunning());
    EXPECT_TRUE(link->Start()) << "a running link stays as it is";
    for (int i = 0; i < 500 && calls < 3; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    link->Stop();
    EXPECT_FALSE(link->IsRunning());
    EXPECT_GE(calls.load(), 3);
    EXPECT_TRUE(elsewhere.load());
    const int stopped = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls.load(), stopped) << "no call once stopped";

    // It starts again after a stop.
    ASSERT_TRUE(link->Start());
    for (int i = 0; i < 500 && calls == stopped; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_GT(calls.load(), stopped);
}

} // namespace
