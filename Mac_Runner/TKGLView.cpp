/*
 * Runs the window's OpenGL drawing from context creation to the presented frame. Construction
 * creates the context, loads the splash and makes the primary render target. Each frame then goes
 * through beginRender, which binds that target and sets the starting state, and endRender, which
 * returns to the window's framebuffer, waits for the display and swaps. A single flag,
 * bRequiresClear, carries the need for a full clear from a resize to the next frame. Without a
 * context the drawing methods return at once, so a failed start leaves an inert view.
 */
#include "Mac_Runner/TKGLView.h"

#include "Files/Graphics/Views.h"
#include "Files/Run/RunState.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Support/Console.h"
#include "Mac_Runner/DisplayLinkSync.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/ProgramInfo.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "MacCompat/MCBundle.h"
#include "MacCompat/MCScreen.h"

#include <GL/gl.h>

TKGLView::TKGLView(MCWindow& window) : m_window(window)
{
    MCSize size = window.ContentSize();
    // No context exists yet, so this call only logs and returns; initOpenGL repeats it once the
    // context has been created.
    setRenderSize(size);
    g_WindowRecord.requestedWidth = static_cast<int>(size.width);
    g_WindowRecord.requestedHeight = static_cast<int>(size.height);
    Window_SetPixelSize(static_cast<int>(size.width), static_cast<int>(size.height));
    bRequiresClear = true;
    window.SetEventHandler([this](const MCEvent& event) { handleEvent(event); });
    initOpenGL();
}

TKGLView::~TKGLView()
{
    if (m_context)
    {
        // OpenGL objects are deleted in the current context, so this must come before the render
        // target, splash and program are released.
        m_context->MakeCurrent();
        m_primaryRenderTarget.reset();
        freeSplash();
        TKOpenGLUtility_FreeProgram();
    }
}

void TKGLView::initOpenGL()
{
    prepareGL();
    // Returning here leaves bContextCreated false, which is how the creator learns that OpenGL is
    // unavailable.
    if (!m_context) return;
    m_window.SetBackgroundColor({0, 0, 0, 1});
    MCSize size = m_window.ContentSize();
    setRenderSize(size);
    bContextCreated = true;
    g_WindowRecord.requestedWidth = static_cast<int>(size.width);
    g_WindowRecord.requestedHeight = static_cast<int>(size.height);
    Window_SetPixelSize(static_cast<int>(size.width), static_cast<int>(size.height));
    m_window.OrderFront();
    // The splash stretched over the whole view.
    int width = 0, height = 0;
    drawablePixelSize(width, height);
    glViewport(0, 0, width, height);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    // Puts the origin at the top left with y growing downwards, in window points. The viewport is
    // in pixels, so the quad fills the view at any backing scale.
    glOrtho(0, size.width, size.height, 0, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, m_splash.tid);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0), glVertex2d(0, 0);
    glTexCoord2f(1, 0), glVertex2d(size.width, 0);
    glTexCoord2f(1, 1), glVertex2d(size.width, size.height);
    glTexCoord2f(0, 1), glVertex2d(0, size.height);
    glEnd();
    glDisable(GL_TEXTURE_2D);
    glPopMatrix();
    // Each matrix stack was pushed once, so both are popped to restore the earlier transforms;
    // modelview is left selected.
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glFinish();
}

void TKGLView::prepareGL()
{
    // Uses the globals that ProgramInfo_Init fills, so that must have run first. The flag avoids
    // parsing the arguments twice.
    if (!g_bCommandLineParsed) Runner_ParseLaunchArguments(g_Argc, g_Argv, true);
    if (std::optional<std::string> steamId = MCBundle::Main().InfoValue("TKMacSteamId"))
        MacAppSteamInit(steamId->c_str());
    m_context = MCOpenGLContext::Create(m_window);
    if (!m_context) return;
    m_context->MakeCurrent();
    TKOpenGLUtility_LoadTextureFile("splash.png", m_splash);
    bRequiresClear = true;
}

void TKGLView::drawablePixelSize(int& width, int& height) const
{
    MCSize pixels = m_window.DrawableSize();
    width = static_cast<int>(pixels.width);
    height = static_cast<int>(pixels.height);
}

void TKGLView::setRenderSize(MCSize size)
{
    if (!m_context)
    {
        DebugConsole->Output("Nil context detected \n");
        return;
    }
    // The same size keeps the existing target, so repeated calls do not rebuild it.
    if (size.width == m_renderSize.width && size.height == m_renderSize.height) return;
    bRequiresClear = true;
    m_context->MakeCurrent();
    // The old target goes before the new one is made, so the two are not held together. This needs
    // the context made current just above.
    m_primaryRenderTarget.reset();
    m_renderSize = size;
    // Points become target pixels: 1024 by 768 at a factor of 2 makes a 2048 by 1536 target.
    const CGSize scaled = {size.width * g_BackingScaleFactor, size.height * g_BackingScaleFactor};
    int width = 0, height = 0;
    drawablePixelSize(width, height);
    Window_SetPixelSize(width, height);
    MCSize display = MCScreen_MainFrameSize();
    GR_D3D_SetDisplaySize(static_cast<int>(display.width), static_cast<int>(display.height));
    DebugConsole->Output("!!!!########  rendersize=(%f,%f) - displayWidthHeight(%d,%d)\n", scaled.width, scaled.height,
                         width, height);
    m_primaryRenderTarget.reset(GLRenderTarget::initWithCGSize(scaled));
}

void TKGLView::beginRender(bool drawSplash)
{
    if (!m_context) return;
    m_context->MakeCurrent();
    // A size the window got without telling (or told wrongly) is noticed here, before the frame is laid out.
    m_window.SyncSize();
    int windowPixelWidth = 0, windowPixelHeight = 0;
    drawablePixelSize(windowPixelWidth, windowPixelHeight);
    Window_SetPixelSize(windowPixelWidth, windowPixelHeight);
    MCSize content = m_window.ContentSize();
    GR_View_SetWindowMetrics(static_cast<int>(content.width), static_cast<int>(content.height), windowPixelWidth,
                             windowPixelHeight);

    // Paired with PopRenderTarget in endRender. Both methods return early on the same missing
    // context, so the stack stays balanced as long as every beginRender is followed by one
    // endRender.
    PushRenderTarget();
    if (m_primaryRenderTarget) m_primaryRenderTarget->bindRenderTarget();
    glViewport(0, 0, windowPixelWidth, windowPixelHeight);
    glScissor(0, 0, windowPixelWidth, windowPixelHeight);
    glDepthMask(GL_TRUE);
    // glClear obeys the scissor box, the colour mask and the depth mask, so all three are opened
    // before clearing. The colour mask is saved and put back below.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    GLboolean mask[4];
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    // Runs once after a resize or reshape. Other frames start with whatever the target already
    // holds, unless the splash is drawn.
    if (bRequiresClear)
    {
        bRequiresClear = false;
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    if (drawSplash)
    {
        // The splash is scaled in proportion and may leave bars at the edges, which this clear
        // blackens.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        TKOpenGLUtility_RenderFullScreenProportional(m_splash, windowPixelWidth, windowPixelHeight);
    }
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glEnable(GL_SCISSOR_TEST);
    glEnable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
}

void TKGLView::endRender(bool reset)
{
    if (!m_context) return;
    PopRenderTarget();
    SetFramebufferTarget(0, -1, -1);
    // GL_BACK is valid only for the window's own framebuffer, so the switch above has to come
    // first.
    glDrawBuffer(GL_BACK);
    // m_hidden starts as true, so frames show the background colour until setHidden(false) is
    // called.
    if (reset || m_hidden)
    {
        int width = 0, height = 0;
        drawablePixelSize(width, height);
        GLboolean mask[4];
        glGetBooleanv(GL_COLOR_WRITEMASK, mask);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glViewport(0, 0, width, height);
        glScissor(0, 0, width, height);
        glDisable(GL_SCISSOR_TEST);
        glClearColor(0, 0, 0, 1);
        glClearDepth(1.0);
        // A hidden view shows the window's background instead of the frame.
        if (m_hidden)
        {
            MCColor background = m_window.BackgroundColor();
            glClearColor(background.r, background.g, background.b, background.a);
            glClear(GL_COLOR_BUFFER_BIT);
            // Restores black as the clear colour, so later clears do not pick up the window's
            // background.
            glClearColor(0, 0, 0, 1);
        }
        glColorMask(mask[0], mask[1], mask[2], mask[3]);
    }
    // The frame loop chooses how many display refreshes a frame lasts; the wait honours it. The swap hands the
    // frame's drawing to the driver; waiting here for it to finish would only hold the main thread.
    if (!g_bSleepOnlyTiming) Mac_SyncToDisplayLink(SwapInterval);
    // Presents the frame. The context is not made current here; that relies on beginRender having
    // done it on the same thread.
    m_context->FlushBuffer();
}

// Needs the context current, which each caller ensures. The record is reset so that the deleted
// texture name is not used again.
void TKGLView::freeSplash()
{
    glBindTexture(GL_TEXTURE_2D, 0);
    if (m_splash.tid != 0) glDeleteTextures(1, &m_splash.tid);
    m_splash = TKTexture{};
}

void TKGLView::setSplashData(const unsigned char* bytes, size_t size)
{
    if (!m_context) return;
    m_context->MakeCurrent();
    // The old picture is released before the new one is loaded, so a failed load does not bring it
    // back.
    freeSplash();
    TKOpenGLUtility_LoadTextureBytes(bytes, size, m_splash);
}

void TKGLView::setSplashFile(const char* path)
{
    if (!m_context) return;
    m_context->MakeCurrent();
    freeSplash();
    TKOpenGLUtility_LoadTextureFile(path, m_splash);
}

void TKGLView::setWaitForVBlank(bool wait)
{
    // An interval of 1 ties the swap to a display refresh and 0 swaps without waiting. With no
    // context the request is dropped, not remembered.
    if (m_context) m_context->SetSwapInterval(wait ? 1 : 0);
}
