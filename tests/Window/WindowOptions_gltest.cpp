// The application delegate's window options on a real window (on an X server of its own): header flags, full screen,
// cursor balance, the game's name and the debug window's buttons.
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/WindowControl.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCOpenGLContext.h"
#include "MacCompat/MCScreen.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"
#include "Mac_Runner/TKGLViewFunctions.h"
#include "Mac_Runner/WindowOptions.h"

#include "support/ConsoleCapture.h"
#include "support/XServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace
{

// Every test gets its own X server, window, view and delegate, while the options under test also
// live in globals shared by the whole process. SetUp and TearDown therefore both put those globals
// into a known state, so that one test's full screen or cursor state does not leak into the next.
class WindowOptionsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_bCommandLineParsed = true;
        // Sizes asked of the window are really given on an X server without a window manager.
        m_x = std::make_unique<CXVideoScope>(1024, 768);
        ASSERT_TRUE(m_x->Started());
        // Tests overwrite flags and window sizes in the global header, so the whole struct is
        // copied here and put back in TearDown.
        m_savedHeader = g_GameHeader;
        m_window = MCWindow::Create(200, 100, "window", true);
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        // The delegate is built on the window and the view, which must both exist first; TearDown
        // releases the three in the reverse order.
        m_delegate = std::make_unique<Mac_RunnerAppDelegate>(*m_window, *m_view);
        g_pAppDelegate = m_delegate.get();
        g_bFullScreen = false;
        g_bWindowOptionsApplied = false;
        Mac_ShowMouseCursor();
    }
    void TearDown() override
    {
        Mac_ShowMouseCursor();
        // A test may end in full screen. It is left while the window and its server still exist.
        if (MCWindow_IsFullScreen(*m_window)) MCWindow_SetFullScreen(*m_window, false);
        // The global is a plain pointer to an object m_delegate owns, so it is cleared before that
        // object is destroyed.
        g_pAppDelegate = nullptr;
        m_delegate.reset();
        m_view.reset();
        m_window.reset();
        // The server goes last, since the window lives on it.
        m_x.reset();
        g_GameHeader = m_savedHeader;
        g_bFullScreen = false;
        g_WindowRecord.fullScreen = 0;
        g_WindowSizeLimits = SWindowSizeLimits();
        g_bPaused = false;
    }
    SGameHeader m_savedHeader;
    // Members are destroyed in reverse order of declaration, so the server stands before the
    // window, the view and the delegate that depend on it.
    std::unique_ptr<CXVideoScope> m_x;
    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    std::unique_ptr<Mac_RunnerAppDelegate> m_delegate;
};

TEST_F(WindowOptionsTest, HeaderFlagsSetResizingCursorSyncAndInterpolation)
{
    struct SCase
    {
        uint32_t flags;
        bool resizable, cursorHidden, vsync, interpolate, autoHide;
    };
    // The cursor flag works the other way round from its column: flags 0 leaves every option off
    // but hides the cursor, because kHeaderFlagShowCursor is missing. The third row drops
    // kHeaderFlagSizeable again, so the window must also go back from resizable to fixed.
    const SCase cases[] = {
        {0, false, true, false, false, false},
        {kHeaderFlagSizeable | kHeaderFlagShowCursor, true, false, false, false, false},
        {kHeaderFlagSyncVertical | kHeaderFlagInterpolate | kHeaderFlagShowCursor | kHeaderFlagAutoHide, false, false,
         true, true, true},
    };
    for (const SCase& c : cases)
    {
        // The first row ends with the cursor hidden. Showing it here gives each row the same
        // start, whatever the row before it did.
        Mac_ShowMouseCursor();
        g_GameHeader.flags = c.flags;
        m_delegate->setWindowOptions();
        EXPECT_EQ(m_window->IsResizable(), c.resizable) << c.flags;
        EXPECT_EQ(g_bCursorHidden, c.cursorHidden) << c.flags;
        // The runner's own flag and the platform's cursor state are checked separately, as they
        // must agree.
        EXPECT_EQ(MCCursor_IsHidden(), c.cursorHidden) << c.flags;
        EXPECT_EQ(GR_D3D_GetVSync() != 0, c.vsync) << c.flags;
        EXPECT_EQ(GR_D3D_GetInterpolation(), c.interpolate) << c.flags;
        EXPECT_EQ(g_bAutoHide, c.autoHide) << c.flags;
        EXPECT_TRUE(g_bWindowOptionsApplied);
    }
    // Applied a second time, a window that is not sizeable stays fixed.
    g_GameHeader.flags = 0;
    m_delegate->setWindowOptions();
    m_delegate->setWindowOptions();
    EXPECT_FALSE(m_window->IsResizable());
}

TEST_F(WindowOptionsTest, CursorHideAndShowStayBalanced)
{
    m_delegate->hideMouseCursor();
    // The second hide must not add up. If hides were counted, two hides and one show would leave
    // one outstanding and the cursor would stay hidden.
    m_delegate->hideMouseCursor();
    EXPECT_TRUE(MCCursor_IsHidden());
    m_delegate->showMouseCursor();
    EXPECT_FALSE(MCCursor_IsHidden());
    EXPECT_FALSE(g_bCursorHidden);

    // Entering the window applies the cursor rule: no cursor hides it; leaving shows it.
    g_WindowRecord.cursor = -1;
    m_delegate->mouseEntered();
    EXPECT_TRUE(MCCursor_IsHidden());
    m_delegate->mouseExited();
    EXPECT_FALSE(MCCursor_IsHidden());
    // TearDown restores only the fullScreen field of the record, so the cursor is put back by
    // hand.
    g_WindowRecord.cursor = 0;
}

TEST_F(WindowOptionsTest, FullScreenToggleFollowsTheSwitchAndOnlyWhenAllowed)
{
    g_GameHeader.flags = 0;
    m_delegate->safeToggleFullScreen();
    EXPECT_FALSE(g_bFullScreen) << "switching is not allowed without flags bit 7";

    g_GameHeader.flags = kHeaderFlagScreenKey;
    {
        CDebugConsoleCapture console;
        m_delegate->safeToggleFullScreen();
        EXPECT_TRUE(console.Contains("windowDidEnterFullScreen\n"));
    }
    EXPECT_TRUE(g_bFullScreen);
    EXPECT_TRUE(MCWindow_IsFullScreen(*m_window));
    EXPECT_EQ(g_WindowRecord.fullScreen, 1);
    // The transition flag must be down again once the switch is done: while it is up,
    // windowStateChanged ignores changes, as the end of this test shows.
    EXPECT_FALSE(g_bFullScreenTransition);
    m_delegate->toggleFullScreen();
    EXPECT_FALSE(g_bFullScreen);
    EXPECT_FALSE(MCWindow_IsFullScreen(*m_window));
    EXPECT_EQ(g_WindowRecord.fullScreen, 0);
    EXPECT_FALSE(g_bFullScreenTransition);

    // Once no switch is under way, a change the window makes on its own is followed; during one it is not.
    MCWindow_SetFullScreen(*m_window, true);
    // The window is already full screen but g_bFullScreen is still false. With the flag up the
    // first call leaves it so; the same call with the flag down picks the change up.
    g_bFullScreenTransition = true;
    m_delegate->windowStateChanged();
    EXPECT_FALSE(g_bFullScreen);
    g_bFullScreenTransition = false;
    m_delegate->windowStateChanged();
    EXPECT_TRUE(g_bFullScreen);
    EXPECT_EQ(g_WindowRecord.fullScreen, 1);
}

TEST_F(WindowOptionsTest, TheHeaderDecidesWhetherTheGameStartsFullScreen)
{
    struct SCase
    {
        uint32_t flags;
        bool fullScreen, switchAllowed;
    };
    // The third row is the telling one: a game that starts in full screen may switch even without
    // kHeaderFlagScreenKey.
    const SCase cases[] = {
        {0, false, false},
        {kHeaderFlagScreenKey, false, true},
        {kHeaderFlagFullScreen, true, true},
        {kHeaderFlagFullScreen | kHeaderFlagScreenKey, true, true},
    };
    // Empty entry points let the delegate step through its states without running a game.
    m_delegate->entry = {[] {}, [] {}, [] {}, [] {}};
    for (const SCase& c : cases)
    {
        // Cleared so that the full screen bit checked below comes from this row's step and not
        // from an earlier row.
        m_window->SetCollectionBehavior(0);
        g_GameHeader.flags = c.flags;
        m_delegate->enterState(ES_LOAD);
        // A single step from ES_LOAD applies the header's full screen choice and moves on to
        // ES_SPLASH_START.
        m_delegate->performGameStep();
        EXPECT_EQ(m_delegate->engineState, ES_SPLASH_START) << c.flags;
        EXPECT_EQ(MCWindow_IsFullScreen(*m_window), c.fullScreen) << c.flags;
        EXPECT_EQ(g_bFullScreen, c.fullScreen) << c.flags;
        EXPECT_EQ(g_WindowRecord.fullScreen, c.fullScreen ? 1 : 0) << c.flags;
        EXPECT_EQ(m_window->CollectionBehavior(), c.switchAllowed ? MC_WINDOW_FULL_SCREEN_PRIMARY : 0u) << c.flags;
        // The next row must start windowed; the toggle also resets g_bFullScreen and the record.
        if (MCWindow_IsFullScreen(*m_window)) m_delegate->toggleFullScreen();
    }
}

// A size the game sets while in full screen is noted; leaving full screen sizes the window and the render size to
// the size recorded then.
TEST_F(WindowOptionsTest, LeavingFullScreenAppliesASizeSetMeanwhile)
{
    g_GameHeader.windowWidth = 320;
    g_GameHeader.windowHeight = 240;
    m_delegate->toggleFullScreen();
    ASSERT_TRUE(MCWindow_IsFullScreen(*m_window));
    // Taken in full screen, so the check after leaving can tell that the render size really
    // changed.
    const MCSize before = m_view->renderSize();
    g_bWindowNeedsResize = false;
    CDebugConsoleCapture console;
    GR_Window_SetSize(300, 200);
    EXPECT_TRUE(g_bWindowNeedsResize);
    EXPECT_TRUE(console.Contains("Setting needs resize flag in setwindowsize\n"));
    m_delegate->toggleFullScreen();
    EXPECT_FALSE(g_bWindowNeedsResize);
    EXPECT_TRUE(console.Contains("Call to updateRoomSize as we exited full screen\n"));
    EXPECT_NE(m_view->renderSize().width, before.width);
    EXPECT_EQ(m_view->renderSize().width, g_WindowRecord.requestedWidth);
    EXPECT_EQ(m_view->renderSize().height, g_WindowRecord.requestedHeight);

    // Without a size set in full screen, leaving it does not resize.
    m_delegate->toggleFullScreen();
    // The first exit logged a line containing "updateRoomSize"; without the clear, the check below
    // would find that old text.
    console.Clear();
    m_delegate->toggleFullScreen();
    EXPECT_FALSE(console.Contains("updateRoomSize"));
}

// The wait for the vertical blank is the swap interval of the view's context; without a view nothing is changed.
TEST_F(WindowOptionsTest, WaitingForTheVerticalBlankSetsTheViewsSwapInterval)
{
    MCOpenGLContext* context = Mac_GetGLContext();
    ASSERT_NE(context, nullptr);
    // Some servers (the test's own, without a display to wait for) refuse a swap interval: then only the rest holds.
    if (context->SetSwapInterval(1) && context->SetSwapInterval(0))
        for (bool wait : {true, false, true})
        {
            // The condition above ends with the interval at 0, so the first true is a real change,
            // and the sequence covers both directions.
            Mac_SetWaitForVBlank(wait);
            EXPECT_EQ(context->SwapInterval(), wait ? 1 : 0) << wait;
        }
    const int before = context->SwapInterval();
    g_pAppDelegate = nullptr;
    // Asks for the opposite of the current state, so a call that still reached the context would
    // show: from 0 it would give 1, from 1 it would give 0.
    Mac_SetWaitForVBlank(before == 0);
    EXPECT_EQ(context->SwapInterval(), before);
    g_pAppDelegate = m_delegate.get();
}

// The old way of switching puts the window over the screen, and back at the size it had before.
TEST_F(WindowOptionsTest, TheOldSwitchCoversTheScreenAndComesBackAtItsSize)
{
    const MCSize before = m_window->ContentSize();
    m_delegate->oldSchoolToggleFullScreen();
    EXPECT_TRUE(MCWindow_IsFullScreen(*m_window));
    EXPECT_EQ(g_WindowRecord.fullScreen, 1);
    m_delegate->oldSchoolToggleFullScreen();
    EXPECT_FALSE(MCWindow_IsFullScreen(*m_window));
    EXPECT_EQ(g_WindowRecord.fullScreen, 0);
    // The old size may arrive only with later window events, so they are pumped for up to 100
    // rounds of 10 ms, about a second. If the width never returns, the loop simply ends and the
    // checks below fail.
    for (int i = 0; i < 100 && m_window->ContentSize().width != before.width; ++i)
    {
        MCApplication::Shared().DispatchPendingEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(m_window->ContentSize().width, before.width);
    EXPECT_EQ(m_window->ContentSize().height, before.height);
}

TEST_F(WindowOptionsTest, RoomSizeUpdateSizesTheWindowAndTheRenderSize)
{
    g_GameHeader.windowWidth = 320;
    g_GameHeader.windowHeight = 240;
    CDebugConsoleCapture console;
    // The window was created at 200 by 100; the new size is taken from the header fields set
    // above.
    m_delegate->updateRoomSize();
    EXPECT_TRUE(console.Contains("Not updating glView as not fullscreen (1)\n"));
    EXPECT_EQ(m_view->renderSize().width, 320);
    EXPECT_EQ(m_view->renderSize().height, 240);
    EXPECT_EQ(m_window->ContentSize().width, 320);
    EXPECT_EQ(m_window->ContentSize().height, 240);
}

TEST_F(WindowOptionsTest, GameNameGoesIntoTheTitleAndLimitsIntoTheWindow)
{
    m_delegate->propagateGameName("Kestrova Test");
    EXPECT_EQ(m_window->Title(), "Kestrova Test");
    EXPECT_EQ(Window_DisplayName(), "Kestrova Test");
    m_delegate->propagateCopyright(nullptr);
    EXPECT_EQ(Window_AboutCopyright(), "Made with TKG");
    m_delegate->propagateCopyright("(c) Someone");
    EXPECT_EQ(Window_AboutCopyright(), "(c) Someone");

    // The arguments are least width, greatest width, least height and greatest height, with -1 for
    // no limit. So 100 by 50 is raised to 150 by 80, while 1000 by 500 is cut to 300 wide and
    // keeps its height of 500.
    Mac_ApplyWindowSizeLimits(150, 300, 80, -1);
    EXPECT_EQ(g_WindowSizeLimits.maxWidth, 300);
    m_window->SetContentSize({100, 50});
    EXPECT_EQ(m_window->ContentSize().width, 150);
    EXPECT_EQ(m_window->ContentSize().height, 80);
    m_window->SetContentSize({1000, 500});
    EXPECT_EQ(m_window->ContentSize().width, 300);
    EXPECT_EQ(m_window->ContentSize().height, 500);
}

TEST_F(WindowOptionsTest, DebugButtonsDoNothingWhileTheOverlayIsUp)
{
    m_delegate->windowMessage.bIsInMessageMode = true;
    g_bPaused = false;
    // Both calls must be ignored here; the same single step after the overlay is gone sets the
    // pause and the step request together.
    m_delegate->debugWindowPause();
    m_delegate->debugWindowSingleStep();
    EXPECT_FALSE(g_bPaused);
    EXPECT_FALSE(m_delegate->singleStep);
    m_delegate->windowMessage.bIsInMessageMode = false;
    m_delegate->debugWindowSingleStep();
    EXPECT_TRUE(g_bPaused);
    EXPECT_TRUE(m_delegate->singleStep);
    m_delegate->debugWindowRun();
    EXPECT_FALSE(g_bPaused);
    m_delegate->debugWindowSingleStop();
    EXPECT_EQ(m_delegate->engineState, ES_TERMINATED);
}

} // namespace
