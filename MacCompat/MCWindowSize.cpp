// The size a window really has, asked of the window system. SDL keeps a size of its own that is not always the
// window's: a full-screen request that the window manager refuses (or that no window manager sees) leaves SDL with
// the screen's size while the window keeps its own, and an offscreen surface keeps the size it was made with.
#include "MacCompat/MCWindowSize.h"

#include <EGL/egl.h>
#include <SDL.h>
#include <SDL_syswm.h>

bool MCWindow_RealPixelSize(SDL_Window* window, int& width, int& height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
    {
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) == 0) return false;
        width = attributes.width;
        height = attributes.height;
        return true;
    }
    // The other drivers draw through EGL: the surface of the window's current context knows its size.
    if (SDL_GL_GetCurrentWindow() != window || eglGetCurrentContext() == EGL_NO_CONTEXT) return false;
    EGLDisplay display = eglGetCurrentDisplay();
    EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    EGLint w = 0, h = 0;
    if (surface == EGL_NO_SURFACE || eglQuerySurface(display, surface, EGL_WIDTH, &w) != EGL_TRUE ||
        eglQuerySurface(display, surface, EGL_HEIGHT, &h) != EGL_TRUE)
        return false;
    width = w;
    height = h;
    return true;
}
