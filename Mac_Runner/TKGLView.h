// The window's content view: owns the OpenGL context, the splash picture and the frame bracket.
#pragma once

#include "MacCompat/MCOpenGLContext.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/TKOpenGLUtility.h"

#include <memory>

class TKGLView
{
public:
    // Creates the view over the window's content area and prepares OpenGL (context, splash); bContextCreated tells
    // whether that worked.
    explicit TKGLView(MCWindow& window);
    ~TKGLView();
    TKGLView(const TKGLView&) = delete;
    TKGLView& operator=(const TKGLView&) = delete;

    void beginRender(bool drawSplash);
    // Ends a frame and presents it; reset restores the full viewport and clear state.
    void endRender(bool reset);
    void setSplashData(const unsigned char* bytes, size_t size);
    void setSplashFile(const char* path);
    void setRenderSize(MCSize size);
    MCSize renderSize() const { return m_renderSize; }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isHidden() const { return m_hidden; }
    void reshape() { bRequiresClear = true; }
    void updateEvents();
    MCOpenGLContext* getContext() const { return m_context.get(); }
    const TKTexture& splashTexture() const { return m_splash; }

    bool bContextCreated = false;
    bool bRequiresClear = true;
    int windowPixelWidth = 0;
    int windowPixelHeight = 0;

private:
    void initOpenGL();
    void prepareGL();
    void drawablePixelSize(int& width, int& height) const;
    void freeSplash();

    MCWindow& m_window;
    std::unique_ptr<MCOpenGLContext> m_context;
    MCSize m_renderSize;
    TKTexture m_splash;
    bool m_hidden = true;
};
