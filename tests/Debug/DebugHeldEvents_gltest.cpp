// While the debugger holds the game, the window keeps receiving its events: a key pressed during the hold reaches the
// view without any frame running.
#include "Files/IO/InputState.h"
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCEventInjection.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/TKGLView.h"

#include "Debug/DebugLinkFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace
{
constexpr int SC_A = 4; // USB-HID scancode of A
} // namespace

TEST(DebugHeldEvents, WindowEventsAreDeliveredWhileTheGameIsHeld)
{
    std::memset(&g_IORaw, 0, sizeof g_IORaw);
    std::memset(&g_IOFrame, 0, sizeof g_IOFrame);
    IO_Init();
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "held", true);
    ASSERT_TRUE(window);
    auto view = std::make_unique<TKGLView>(*window);
    MCApplication::Shared().AddWindow(window.get());

    CFakeLink link;
    DebugServer = &link;
    Debug_SetConnected(true);
    MCInject_Key(window->WindowID(), SC_A, true, false);
    int rounds = 0;
    link.m_onIdle = [&rounds]
    {
        if (++rounds == 2) Debug_SetPaused(false);
    };
    EXPECT_EQ(Debug_Break(), 0);
    EXPECT_EQ(rounds, 2);

    // Nothing but the hold delivered the key: the view's state is read as the next frame would.
    view->updateEvents();
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('A'));

    Debug_SetConnected(false);
    DebugServer = nullptr;
    g_DebugRun = SDebugRunState();
    MCApplication::Shared().RemoveWindow(window.get());
    view.reset();
    window.reset();
    IO_Quit();
}
