// The window back ends on a real window (on an X server of its own) owned by the application delegate.
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/IO/WindowControl.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Runner/CommandLine.h"
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCScreen.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"

#include "support/BuiltinCall.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <thread>
#include <functional>
#include <chrono>

namespace
{

// Each test gets its own X server, window, view and delegate. The delegate is made from references
// to the window and the view, and the view from one to the window, so TearDown takes them down in
// the reverse order, the server last because the window lives on it.
class WindowControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bCommandLineParsed = true;
        // Sizes asked of the window are really given on an X server without a window manager.
        m_x = std::make_unique<CXVideoScope>(1024, 768);
        ASSERT_TRUE(m_x->Started());
        m_window = MCWindow::Create(200, 100, "window", true);
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        m_delegate = std::make_unique<Mac_RunnerAppDelegate>(*m_window, *m_view);
        g_pAppDelegate = m_delegate.get();
        g_WindowRecord.fullScreen = 0;
    }
    void TearDown() override
    {
        // The global is a plain pointer to the delegate, so it is cleared before the delegate
        // goes.
        g_pAppDelegate = nullptr;
        m_delegate.reset();
        m_view.reset();
        m_window.reset();
        m_x.reset();
        // The record is global and outlives the window, so full screen left on by one test must
        // not reach the next.
        g_WindowRecord.fullScreen = 0;
    }
    std::unique_ptr<CXVideoScope> m_x;
    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    std::unique_ptr<Mac_RunnerAppDelegate> m_delegate;
};

TEST_F(WindowControlTest, SizeChangesOnlyForPositiveNewSizes)
{
    EXPECT_EQ(g_WindowRecord.requestedWidth, 200);
    GR_Window_SetSize(0, 300);
    // The whole call is refused: the height stays 100 although 300 is positive.
    EXPECT_EQ(g_WindowRecord.requestedHeight, 100);
    GR_Window_SetSize(160, 120);
    EXPECT_EQ(g_WindowRecord.requestedWidth, 160);
    EXPECT_EQ(g_WindowRecord.requestedHeight, 120);
    EXPECT_EQ(m_window->ContentSize().width, 160);
    // The same size again does not touch the window.
    m_window->SetContentSize({90, 90});
    GR_Window_SetSize(160, 120);
    EXPECT_EQ(m_window->ContentSize().width, 90);
}

TEST_F(WindowControlTest, CursorNoneHidesThePointerAndDefaultShowsIt)
{
    GR_Window_SetCursor(-1);
    EXPECT_TRUE(MCCursor_IsHidden());
    EXPECT_EQ(GR_Window_GetCursor(), -1);
    GR_Window_SetCursor(0);
    EXPECT_FALSE(MCCursor_IsHidden());
    GR_Window_SetCursor(-5);
    EXPECT_TRUE(MCCursor_IsHidden());
    GR_Window_SetCursor(0);
}

TEST_F(WindowControlTest, PositionIsLeftAloneInFullScreen)
{
    GR_Window_SetPosition(30, 40);
    int x = GR_Window_GetX(), y = GR_Window_GetY();
    GR_Window_SetFullscreen(true);
    EXPECT_TRUE(GR_Window_GetFullscreen());
    EXPECT_EQ(g_WindowRecord.modeChangePending, 1);
    GR_Window_SetPosition(70, 80);
    GR_Window_Center();
    EXPECT_EQ(GR_Window_GetX(), x);
    EXPECT_EQ(GR_Window_GetY(), y);
}

// window_center puts the 200 by 100 window in the middle of the 1024 by 768 screen.
TEST_F(WindowControlTest, WindowCenterPutsTheWindowInTheMiddleOfTheScreen)
{
    int id = -1;
    // Another test in the same process may have registered the built-ins already, so this is done
    // only when the name is not found.
    if (!Builtin_FindByName("window_center", &id)) GraphicsWindow_RegisterBuiltins();
    GR_Window_SetPosition(10, 20);
    ASSERT_EQ(GR_Window_GetX(), 10);
    Test_CallBuiltin("window_center");
    EXPECT_EQ(GR_Window_GetX(), (1024 - 200) / 2);
    EXPECT_EQ(GR_Window_GetY(), (768 - 100) / 2);
}

// With the keyboard, the window takes the mouse where the game puts it: in window pixels, turned into the window's
// points, or on the screen itself when the window covers the screen.
TEST_F(WindowControlTest, TheMouseIsPutInTheWindowOrOnTheScreenWhileTheWindowHasTheKeyboard)
{
    CXServer& server = m_x->Server();
    // Asks the X server itself, so the check does not depend on the window code under test.
    auto pointer = [&]
    {
        int x = -1, y = -1;
        EXPECT_TRUE(server.PointerPosition(x, y));
        return std::make_pair(x, y);
    };
    // Focus and full screen take effect some time after the request. This dispatches events until
    // the condition holds, sleeping for about 2 seconds at most (200 rounds of 10 ms), and asks
    // once more at the end so that the last round counts.
    auto settle = [&](const std::function<bool()>& done)
    {
        for (int i = 0; i < 200 && !done(); ++i)
        {
            MCApplication::Shared().DispatchPendingEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return done();
    };
    GR_Window_SetPosition(100, 60);
    ASSERT_TRUE(server.FocusTopWindow());
    ASSERT_TRUE(settle([&] { return MCWindow_IsKeyWindow(*m_window); }));
    int left = 0, top = 0;
    MCWindow_GetPosition(*m_window, left, top);
    // Twice as many pixels as points: the point is halved.
    g_WindowRecord.pixelWidth = 400;
    g_WindowRecord.pixelHeight = 200;
    GR_Window_SetMousePosition(100, 60);
    EXPECT_EQ(pointer(), std::make_pair(left + 50, top + 30));

    MCWindow_SetFullScreen(*m_window, true);
    ASSERT_TRUE(settle([&] { return MCWindow_IsFullScreen(*m_window); }));
    GR_Window_SetMousePosition(300, 200);
    EXPECT_EQ(pointer(), std::make_pair(300, 200)) << "on the screen, as given";
}

TEST_F(WindowControlTest, VisibleRectsClipTheRectangleToEachScreen)
{
    double* rects = nullptr;
    int n = GR_Window_GetVisibleRects(&rects, -5000, -5000, -4000, -4000);
    ASSERT_GE(n, 1);
    MCRect screen = MCScreen_Frame(0);
    // The rectangle lies outside the screen, so the clipped part, the first four numbers, is all
    // 0. Index 6 still holds the screen's right edge.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(rects[i], 0);
    EXPECT_EQ(rects[6], screen.x + screen.width);
    // The caller owns the array. It is freed here because the next call stores a new one in the
    // same pointer.
    delete[] rects;
    n = GR_Window_GetVisibleRects(&rects, 10, 20, 100000, 30);
    ASSERT_GE(n, 1);
    EXPECT_EQ(rects[0], std::max(10.0, screen.x));
    EXPECT_EQ(rects[1], std::max(20.0, screen.y));
    // The right side is cut from 100000 to the screen's edge, while the bottom at 30 is inside and
    // stays.
    EXPECT_EQ(rects[2], screen.x + screen.width);
    EXPECT_EQ(rects[3], 30);
    delete[] rects;
}

TEST_F(WindowControlTest, QuotedNamesLoseTheirQuotes)
{
    GR_Window_SetCaption("\"Kestrova\"");
    EXPECT_STREQ(GR_Window_GetCaption(), "\"Kestrova\"");
    // The caption reads back as it was given; the quotes are dropped for the title.
    EXPECT_EQ(m_window->Title(), "Kestrova");
    // A lone quote is both the first and the last character, and must leave an empty title.
    Mac_SetGameName("\"");
    EXPECT_EQ(m_window->Title(), "");
    Mac_SetCopyright("\"(c) 2026\"");
    EXPECT_STREQ(Mac_GetCopyright(), "(c) 2026");
    GR_Window_SetCaption(nullptr);
    EXPECT_STREQ(GR_Window_GetCaption(), "");
}

} // namespace
