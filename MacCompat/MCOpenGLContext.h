// An OpenGL 2.1 compatibility context for a window: double-buffered RGBA8, depth 24, stencil 8.
//
// Tests and tools that need a current context without a visible window use MCOpenGL_CreateHiddenSurface (with
// SDL_VIDEODRIVER=offscreen no display is needed):
//     MCHiddenGLSurface surface;
//     ASSERT_TRUE(MCOpenGL_CreateHiddenSurface(64, 64, surface));   // the context is now current
//     ... draw into the default framebuffer, glReadPixels ...
// The surface releases its context and window when it goes out of scope.
#pragma once

#include "MacCompat/MCWindow.h"

#include <cstdint>
#include <memory>

// Requests the pixel format of every window (called before a window is created).
void MCOpenGL_SetPixelFormatAttributes();

class MCOpenGLContext
{
public:
    // Creates the context for a window and makes it current; null on failure (the reason goes to standard error).
    static std::unique_ptr<MCOpenGLContext> Create(MCWindow& window);
    ~MCOpenGLContext();
    MCOpenGLContext(const MCOpenGLContext&) = delete;
    MCOpenGLContext& operator=(const MCOpenGLContext&) = delete;

    bool MakeCurrent();
    // Presents the back buffer.
    void FlushBuffer();
    // 1 waits for the vertical blank on present, 0 does not; returns false when the driver refuses.
    bool SetSwapInterval(int interval);
    int SwapInterval() const { return m_swapInterval; }
    MCWindow& Window() const { return m_window; }

private:
    MCOpenGLContext(MCWindow& window, void* context) : m_window(window), m_context(context) {}

    MCWindow& m_window;
    void* m_context;
    int m_swapInterval = 0;
    uint64_t m_serial = 0;
};

// A number naming the current context, never reused by a later context in the process; 0 when none is current. GL
// objects a module keeps across frames belong to the context they were made in.
uint64_t MCOpenGL_CurrentContextSerial();

struct MCHiddenGLSurface
{
    std::unique_ptr<MCWindow> window;
    std::unique_ptr<MCOpenGLContext> context;
};

// Makes a hidden window of the given size with a current context.
bool MCOpenGL_CreateHiddenSurface(int width, int height, MCHiddenGLSurface& out);
