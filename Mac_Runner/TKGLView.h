// The window's content view: owns the OpenGL context, the splash picture and the frame bracket.
#pragma once

#include "Files/Graphics_API/CommonOpenGL/GLRenderTarget.h"
#include "MacCompat/MCOpenGLContext.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/TKOpenGLUtility.h"
#include "Platform/Mutex.h"

#include <cstdint>
#include <memory>

constexpr int TK_KEY_TABLE_SIZE = 256;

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
    // A new render size: the window pixel size and display size are read again and a new primary render target is
    // made for the size times the render scale.
    void setRenderSize(MCSize size);
    MCSize renderSize() const { return m_renderSize; }
    const GLRenderTarget* primaryRenderTarget() const { return m_primaryRenderTarget.get(); }
    void setHidden(bool hidden) { m_hidden = hidden; }
    bool isHidden() const { return m_hidden; }
    void reshape() { bRequiresClear = true; }
    // Called by the application delegate before each frame: fills device touch record 0 from the mouse.
    void updateEvents();
    // Forgets held keys (after the in-game message window closes).
    void clearKeys();
    void setWaitForVBlank(bool wait);

    // The window's event entry: each Mac-style event goes to the method of its kind.
    void handleEvent(const MCEvent& event);
    void keyDown(const MCEvent& event);
    void keyUp(const MCEvent& event);
    void flagsChanged(const MCEvent& event);
    void mouseDown(const MCEvent& event);
    void mouseUp(const MCEvent& event);
    void rightMouseDown(const MCEvent& event);
    void rightMouseUp(const MCEvent& event);
    void mouseMoved(const MCEvent& event) { setMousePos(event); }
    void mouseDragged(const MCEvent& event);
    void rightMouseDragged(const MCEvent& event);
    void scrollWheel(const MCEvent& event);
    void setMousePos(const MCEvent& event) { updateMousePos(event.locationInWindow); }
    // A window point (bottom-left origin, points) becomes the raw mouse position in window pixels.
    void updateMousePos(MCPoint point);
    // keyboard_key_press and keyboard_key_release: a key code given directly, with no character.
    void fakeKeyDown(int key);
    void fakeKeyUp(int key);

    // The Mac key code to key code table.
    static void createSimpleKeyLookUps(int32_t* table);
    static void createVKeyLookUps(int32_t* table);
    static int getVirtualKeyEquivalent(int code);
    MCOpenGLContext* getContext() const { return m_context.get(); }
    const TKTexture& splashTexture() const { return m_splash; }

    bool bContextCreated = false;
    bool bRequiresClear = true;
    bool bNewMouseDown = false;
    bool bTrackWindowSize = false;

private:
    void initOpenGL();
    void prepareGL();
    void drawablePixelSize(int& width, int& height) const;
    void freeSplash();

    MCWindow& m_window;
    std::unique_ptr<MCOpenGLContext> m_context;
    MCSize m_renderSize;
    std::unique_ptr<GLRenderTarget> m_primaryRenderTarget;
    TKTexture m_splash;
    bool m_hidden = true;
    // Serialises the key methods with the per-frame event update.
    Mutex m_lock{"TKGLView"};
};
