// Entry of every test program: the shell's services are installed into the runtime, the platform layer runs with no
// display and no sound device, and tests find the source and build folders, unless the caller's environment already
// says otherwise. SIGTERM and SIGINT end the
// program at once, whatever the test under way does: a test that hangs can always be stopped.
#include "Mac_Runner/ShellInstall.h"
#include "Files/Runner/CoreHooksInstall.h"
#include "cmake/TestLeakSuppressions.h"
#include "cmake/TestMallocFill.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

namespace
{
extern "C" void TestMain_OnTermination(int signal)
{
    const char message[] = "\nTest program ended by a termination signal\n";
    ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    _exit(128 + signal);
}

// The windowing library adds its own handlers for these signals only where none is set; with this one in place a
// signal can no longer turn into a quit event that a hanging test never reads.
void TestMain_InstallTerminationHandlers()
{
    struct sigaction action = {};
    action.sa_handler = TestMain_OnTermination;
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}
} // namespace

// New blocks are filled with a byte that makes any read of memory nobody wrote show (cmake/TestMallocFill.h); test
// programs that create an OpenGL context give their own options (cmake/TestNoLeakCheck.cpp), which win over these.
extern "C" __attribute__((weak)) const char* __asan_default_options()
{
    return TK_TEST_MALLOC_FILL;
}

// Test programs that create an OpenGL context give a longer list (cmake/TestNoLeakCheck.cpp), which wins over this.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions()
{
    return TK_TEST_LEAK_SUPPRESSIONS;
}

// Test programs that create an OpenGL context keep the GL driver loaded for the whole run (cmake/TestNoLeakCheck.cpp).
extern "C" __attribute__((weak)) void TestMain_KeepLibrariesLoaded() {}

int main(int argc, char** argv)
{
    TestMain_KeepLibrariesLoaded();
    TestMain_InstallTerminationHandlers();
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("TK_SOURCE_DIR", TK_TEST_SOURCE_DIR, 0);
    setenv("TK_BUILD_DIR", TK_TEST_BUILD_DIR, 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
