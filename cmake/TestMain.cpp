// Entry of every test program: the platform layer runs with no display and no sound device, and tests find the
// source and build folders, unless the caller's environment already says otherwise.
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TK_SOURCE_DIR", TK_TEST_SOURCE_DIR, 0);
    setenv("TK_BUILD_DIR", TK_TEST_BUILD_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
