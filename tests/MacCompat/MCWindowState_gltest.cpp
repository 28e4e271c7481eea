// A window's own state as the window system and the run loop change it: shown and hidden, miniaturised and restored,
// the close button asking the delegate, the keyboard focus, and its outer size.
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCWindow.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

// Writes down each call in order, so a test can compare the whole sequence and notice extra calls
// as well as missing ones. It refuses to close until m_allowClose is set.
class CRecordingDelegate : public MCWindowDelegate
{
public:
    bool WindowShouldClose(MCWindow&) override
    {
        m_calls.push_back("should close");
        return m_allowClose;
    }
    void WindowWillClose(MCWindow&) override { m_calls.push_back("will close"); }
    void WindowDidBecomeKey(MCWindow&) override { m_calls.push_back("key"); }
    void WindowDidResignKey(MCWindow&) override { m_calls.push_back("resign key"); }

    bool m_allowClose = false;
    std::vector<std::string> m_calls;
};

TEST(MCWindowState, ShownAndHiddenFollowOrderFrontAndOrderOut)
{
    // The last argument true makes a window that starts hidden. The tests that pass false get one
    // that is visible without a call to OrderFront.
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "state", true);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsVisible());
    window->OrderFront();
    EXPECT_TRUE(window->IsVisible());
    window->OrderOut();
    EXPECT_FALSE(window->IsVisible());

    // Without decorations the outer size is the content's.
    const MCSize content = window->ContentSize();
    const MCSize frame = window->FrameSize();
    EXPECT_GE(frame.width, content.width);
    EXPECT_GE(frame.height, content.height);
    EXPECT_EQ(frame.width - content.width == 0, frame.height - content.height == 0 || window->TitleBarHeight() > 0);
    EXPECT_EQ(content.width, 64);
    EXPECT_EQ(content.height, 48);
}

TEST(MCWindowState, WindowEventsSetTheMiniaturisedState)
{
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "state", false);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->IsMiniaturized());
    // The SDL event code is handed straight to the window, so the state must change within the
    // call, with no pass of the run loop.
    window->HandleWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    EXPECT_TRUE(window->IsMiniaturized());
    window->HandleWindowEvent(SDL_WINDOWEVENT_RESTORED);
    EXPECT_FALSE(window->IsMiniaturized());
    window->HandleWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
    // Maximizing also ends the miniaturised state, even when no restored event comes in between.
    window->HandleWindowEvent(SDL_WINDOWEVENT_MAXIMIZED);
    EXPECT_FALSE(window->IsMiniaturized());
    // The window's own calls must update the state at once too, without waiting for the window
    // system's event.
    window->Miniaturize();
    EXPECT_TRUE(window->IsMiniaturized());
    window->Deminiaturize();
    EXPECT_FALSE(window->IsMiniaturized());
}

TEST(MCWindowState, TheCloseButtonAsksTheDelegateAndClosesOnce)
{
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "state", false);
    ASSERT_TRUE(window);
    CRecordingDelegate delegate;
    window->SetDelegate(&delegate);
    int willClose = 0;
    // Observers are told apart from the delegate. The count shows that a refused close posts
    // nothing and that a completed one posts just once.
    window->AddObserver(MCWindowNotification::WillClose, [&willClose](MCWindow&) { ++willClose; });

    window->HandleWindowEvent(SDL_WINDOWEVENT_CLOSE); // the delegate refuses
    EXPECT_FALSE(window->IsClosed());
    EXPECT_TRUE(window->IsVisible());
    EXPECT_EQ(willClose, 0);

    delegate.m_allowClose = true;
    window->HandleWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(willClose, 1);
    window->HandleWindowEvent(SDL_WINDOWEVENT_CLOSE); // already closed: nobody is asked again
    window->Close();
    EXPECT_EQ(willClose, 1);
    // The refused close gives one "should close", the allowed one gives "should close" and then
    // "will close". The third event and the direct Close add nothing.
    EXPECT_EQ(delegate.m_calls, (std::vector<std::string>{"should close", "should close", "will close"}));
    // The delegate is declared after the window and so is destroyed before it; the window must let
    // go of it first.
    window->SetDelegate(nullptr);
}

TEST(MCWindowState, CloseWithoutADelegateStillPostsAndHides)
{
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "state", false);
    ASSERT_TRUE(window);
    int willClose = 0;
    window->AddObserver(MCWindowNotification::WillClose, [&willClose](MCWindow&) { ++willClose; });
    // With no delegate to ask, the close goes ahead as if it had been allowed.
    window->HandleWindowEvent(SDL_WINDOWEVENT_CLOSE);
    EXPECT_TRUE(window->IsClosed());
    EXPECT_FALSE(window->IsVisible());
    EXPECT_EQ(willClose, 1);
}

TEST(MCWindowState, FocusChangesReachTheDelegate)
{
    std::unique_ptr<MCWindow> window = MCWindow::Create(64, 48, "state", true);
    ASSERT_TRUE(window);
    // This gain is not kept for later: the delegate set afterwards hears of one gain only, the
    // next one.
    window->HandleWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); // no delegate yet: nothing to tell
    CRecordingDelegate delegate;
    window->SetDelegate(&delegate);
    window->HandleWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    window->HandleWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(delegate.m_calls, (std::vector<std::string>{"key", "resign key"}));
    window->SetDelegate(nullptr);
    // Once the delegate is taken away, focus changes no longer reach it, so the record stays at
    // two calls.
    window->HandleWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    EXPECT_EQ(delegate.m_calls.size(), 2u);
}

} // namespace
