// The view's primary render target: made for each new render size, at that size times the render scale; the target
// it replaces gives its GL objects back.
#include "Files/Graphics_API/CommonOpenGL/GLRenderTarget.h"
#include "Files/Runner/CommandLine.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"
#include "support/ConsoleCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>

namespace
{

TEST(ViewRenderTarget, EachRenderSizeGetsATargetOfThatSizeTimesTheScale)
{
    g_bCommandLineParsed = true;
    std::unique_ptr<MCWindow> window = MCWindow::Create(320, 240, "target", true);
    ASSERT_TRUE(window);
    std::unique_ptr<TKGLView> view;
    {
        CDebugConsoleCapture log;
        view = std::make_unique<TKGLView>(*window);
        // The first render size comes before the context, and only logs.
        EXPECT_TRUE(log.Contains("Nil context detected \n"));
    }
    ASSERT_TRUE(view->bContextCreated);
    const GLRenderTarget* first = view->primaryRenderTarget();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isOk());
    EXPECT_EQ(first->width(), 320);
    EXPECT_EQ(first->height(), 240);
    EXPECT_FLOAT_EQ(first->aspectWbyH(), 320.0f / 240.0f);
    EXPECT_TRUE(glIsFramebuffer(first->renderBuffer()));

    view->setRenderSize({320, 240});
    EXPECT_EQ(view->primaryRenderTarget(), first) << "the same size keeps its target";

    const GLuint oldFramebuffer = first->renderBuffer(), oldTexture = first->textureName(),
                 oldDepth = first->depthTextureName();
    CDebugConsoleCapture log;
    g_BackingScaleFactor = 2.0;
    view->setRenderSize({100, 50});
    g_BackingScaleFactor = 1.0;
    const GLRenderTarget* scaled = view->primaryRenderTarget();
    ASSERT_NE(scaled, nullptr);
    // The old target's names are free: gone, or taken again by the new target.
    EXPECT_TRUE(scaled->renderBuffer() == oldFramebuffer || !glIsFramebuffer(oldFramebuffer));
    EXPECT_TRUE(scaled->textureName() == oldTexture || !glIsTexture(oldTexture));
    EXPECT_TRUE(scaled->depthTextureName() == oldDepth || !glIsRenderbuffer(oldDepth));
    EXPECT_TRUE(scaled->isOk());
    EXPECT_EQ(scaled->width(), 200);
    EXPECT_EQ(scaled->height(), 100);
    EXPECT_EQ(view->renderSize().width, 100);
    EXPECT_TRUE(log.Contains("!!!!########  rendersize=(200.000000,100.000000) - displayWidthHeight(320,240)\n"))
        << log.m_Text;
}

} // namespace
