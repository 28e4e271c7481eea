// Message boxes on a screen: a private X server stands in for the user's display. Its video start leaves blocks of
// the desktop bus library behind, so this runs among the programs that do not check for leaks at exit.
#include "MacCompat/MCAlert.h"
#include "MacCompat/MCVideo.h"
#include "support/XServer.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <pthread.h>
#include <thread>

namespace
{
bool g_BoxForked = false;

void NoteBoxForked()
{
    __atomic_store_n(&g_BoxForked, true, __ATOMIC_SEQ_CST);
}

// The buttons are handed to the box in order, the first one the button Return chooses: Return typed on the box gives
// back that button's index. Where no box can be made (no dialog program, no fonts on the server) the answer is -1,
// no button.
TEST(MCAlertScreen, ReturnChoosesTheFirstButton)
{
    CXVideoScope x(640, 480);
    ASSERT_TRUE(x.Started());
    ASSERT_TRUE(MCVideo_Init());
    pthread_atfork(nullptr, NoteBoxForked, nullptr);
    std::atomic<bool> done{false}, shown{false};
    std::thread typist(
        [&]
        {
            // The box is shown by a forked process: nothing here allocates until one has been forked off, so that
            // the child cannot inherit a lock this thread held.
            for (int i = 0; i < 200 && !__atomic_load_n(&g_BoxForked, __ATOMIC_SEQ_CST) && !done; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            for (int i = 0; i < 300 && !done; ++i)
            {
                if (x.Server().PressKeyOnTopWindow(XK_Return)) shown = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            if (!done) x.Server().KillTopWindowClient(); // the box never answered: end it rather than wait for ever
        });
    const int chosen = MCAlert_Run("Game", "Carry on?", {"Yes", "No", "Later"});
    done = true;
    typist.join();
    EXPECT_EQ(chosen, shown ? 0 : -1);
    MCVideo_Quit();
}
} // namespace
