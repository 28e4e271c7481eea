// Starting and stopping the video subsystem the window and the message boxes need.
#include "MacCompat/MCVideo.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

namespace
{
// A driver that does not exist makes the start-up fail: the caller is told, and the reason goes to the error
// output. With a driver that exists the start-up succeeds, and a second start-up finds the subsystem running.
TEST(MCVideo, FailedStartUpSaysWhyAndALaterOneSucceeds)
{
    const char* saved = std::getenv("SDL_VIDEODRIVER");
    const std::string savedDriver = saved != nullptr ? saved : "offscreen";
    MCVideo_Quit(); // nothing of an earlier test left running
    setenv("SDL_VIDEODRIVER", "no-such-video-driver", 1);
    testing::internal::CaptureStderr();
    const bool started = MCVideo_Init();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(started);
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    const std::string prefix = "Video start-up failed: ";
    ASSERT_EQ(said.rfind(prefix, 0), 0u) << said;
    EXPECT_GT(said.size(), prefix.size() + 1) << "the reason is given";
    EXPECT_EQ(said.back(), '\n');

    setenv("SDL_VIDEODRIVER", savedDriver.c_str(), 1);
    ASSERT_TRUE(MCVideo_Init());
    EXPECT_NE(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    EXPECT_TRUE(MCVideo_Init());
    MCVideo_Quit();
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
}
} // namespace
