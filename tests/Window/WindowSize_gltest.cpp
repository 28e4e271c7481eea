// The size a window really gets, and the view and the delegate following it: on an X server without a window
// manager (full screen is made by the platform layer itself, another client resizes the window) and offscreen (a
// surface that keeps the size it was made with).
#include "Files/IO/WindowRecord.h"
#include "Files/Runner/CommandLine.h"
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCScreen.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"
#include "support/ConsoleCapture.h"
#include "support/XServer.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <utility>

// Last: Xlib's macros (None, Bool) would rename what the headers above declare.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace
{

class WindowSizeTest : public ::testing::Test
{
protected:
    void SetUp() override { g_bCommandLineParsed = true; }
    void TearDown() override
    {
        if (m_window) MCApplication::Shared().RemoveWindow(m_window.get());
        g_pAppDelegate = nullptr;
        m_delegate.reset();
        m_view.reset();
        m_window.reset();
        g_BackingScaleFactor = 1.0;
    }

    // A shown window with its view and delegate; the delegate hears of every resize the window posts.
    void Open(int width, int height)
    {
        m_window = MCWindow::Create(width, height, "size", false);
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        ASSERT_TRUE(m_view->bContextCreated);
        m_delegate = std::make_unique<Mac_RunnerAppDelegate>(*m_window, *m_view);
        g_pAppDelegate = m_delegate.get();
        MCApplication::Shared().AddWindow(m_window.get());
        m_window->AddObserver(MCWindowNotification::DidResize,
                              [this](MCWindow&)
                              {
                                  ++m_resizes;
                                  m_delegate->mainWindowResized();
                              });
    }

    // The window's events, then one frame bracket; the viewport the frame drew with is kept.
    void Frame()
    {
        MCApplication::Shared().DispatchPendingEvents();
        m_view->beginRender(false);
        glGetIntegerv(GL_VIEWPORT, m_viewport);
        m_view->endRender(true);
    }

    // Everything that follows the window's size: the window, the window pixel size the game reads, the frame's
    // viewport, the render size and the render target.
    void ExpectFollows(int width, int height)
    {
        EXPECT_EQ(m_window->ContentSize().width, width);
        EXPECT_EQ(m_window->ContentSize().height, height);
        EXPECT_EQ(g_WindowRecord.pixelWidth, width);
        EXPECT_EQ(g_WindowRecord.pixelHeight, height);
        EXPECT_EQ(m_viewport[2], width);
        EXPECT_EQ(m_viewport[3], height);
        EXPECT_EQ(m_view->renderSize().width, width);
        EXPECT_EQ(m_view->renderSize().height, height);
        ASSERT_NE(m_view->primaryRenderTarget(), nullptr);
        EXPECT_EQ(m_view->primaryRenderTarget()->width(), width);
        EXPECT_EQ(m_view->primaryRenderTarget()->height(), height);
    }

    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    std::unique_ptr<Mac_RunnerAppDelegate> m_delegate;
    int m_resizes = 0;
    GLint m_viewport[4] = {};
};

TEST_F(WindowSizeTest, WithoutAWindowManagerTheRunnerFollowsTheWindowItReallyHas)
{
    CXVideoScope x(1024, 768);
    ASSERT_TRUE(x.Started());
    Open(640, 480);
    CDebugConsoleCapture log;
    int left = 0, top = 0, w = 0, h = 0;
    ASSERT_TRUE(x.Server().TopWindowFrame(left, top, w, h));

    // Nobody honours full screen here: the window is placed over the screen by the platform layer itself (SDL already
    // believed it had the screen's size, so it reports no change), and put back where it was when it leaves.
    MCWindow_SetFullScreen(*m_window, true);
    Frame();
    Frame();
    int x0 = -1, y0 = -1;
    ASSERT_TRUE(x.Server().TopWindowFrame(x0, y0, w, h));
    EXPECT_EQ(std::make_tuple(x0, y0, w, h), std::make_tuple(0, 0, 1024, 768));
    EXPECT_TRUE(MCWindow_IsFullScreen(*m_window));
    ExpectFollows(1024, 768);
    EXPECT_EQ(m_resizes, 1);
    MCWindow_SetFullScreen(*m_window, false);
    Frame();
    Frame();
    ASSERT_TRUE(x.Server().TopWindowFrame(x0, y0, w, h));
    EXPECT_EQ(std::make_tuple(x0, y0, w, h), std::make_tuple(left, top, 640, 480));
    EXPECT_FALSE(MCWindow_IsFullScreen(*m_window));
    ExpectFollows(640, 480);
    EXPECT_EQ(m_resizes, 2);

    // Resized by another client: the runner follows, and a full-screen window that no longer covers the screen is
    // not in full screen any more.
    MCWindow_SetFullScreen(*m_window, true);
    Frame();
    ExpectFollows(1024, 768);
    for (auto [width, height] : {std::make_pair(800, 600), std::make_pair(1024, 768)})
    {
        SCOPED_TRACE(width);
        const int before = m_resizes;
        ASSERT_TRUE(x.Server().MoveResizeTopWindow(0, 0, width, height));
        Frame();
        Frame();
        ExpectFollows(width, height);
        EXPECT_EQ(m_resizes, before + 1);
        EXPECT_EQ(MCWindow_IsFullScreen(*m_window), width == 1024);
        EXPECT_TRUE(log.Contains("window width = " + std::to_string(width) +
                                 ".000000, window height = " + std::to_string(height) + ".000000\n"));
    }
}

TEST_F(WindowSizeTest, AnOffscreenSurfaceKeepsTheSizeItWasMadeWith)
{
    Open(320, 240);
    m_window->SetContentSize({200, 100});
    Frame();
    ExpectFollows(320, 240);
    EXPECT_EQ(m_resizes, 0);
}

// A request on a window that is gone (a program closed it while the test's window manager handled it) is passed
// over: the test process carries on and can stop its server.
TEST(PrivateXServer, ARequestOnAWindowThatIsGoneEndsNothing)
{
    CXServer server;
    ASSERT_TRUE(server.Start(320, 240));
    ASSERT_TRUE(server.HonourFullScreen());
    ::Display* client = XOpenDisplay(server.Display().c_str());
    ASSERT_NE(client, nullptr);
    const Window window = XCreateSimpleWindow(client, DefaultRootWindow(client), 0, 0, 10, 10, 0, 0, 0);
    XDestroyWindow(client, window);
    const long value = 1;
    XChangeProperty(client, window, XA_WM_NAME, XA_INTEGER, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    XSync(client, False);
    XCloseDisplay(client);
    server.Stop();
    SUCCEED() << "still running after the failed request";
}

} // namespace
