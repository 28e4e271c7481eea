/*
 * Creates, switches and destroys OpenGL contexts through SDL while recording the serial number of
 * the current one. Create and MakeCurrent set that record and the destructor clears it, so a
 * module can compare serials to notice that its GL objects belong to another context. A direct
 * SDL_GL_MakeCurrent elsewhere would bypass the record. A context keeps a reference to its window
 * and still uses it in its destructor, so the window must outlive it.
 */
#include "MacCompat/MCOpenGLContext.h"

#include <SDL.h>

#include <cstdio>

namespace
{
// Incremented before use, so the first context gets 1 and 0 stays free to mean that none is
// current.
uint64_t s_lastSerial = 0;
uint64_t s_currentSerial = 0;
} // namespace

uint64_t MCOpenGL_CurrentContextSerial()
{
    return s_currentSerial;
}

void MCOpenGL_SetPixelFormatAttributes()
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

std::unique_ptr<MCOpenGLContext> MCOpenGLContext::Create(MCWindow& window)
{
    MCOpenGL_SetPixelFormatAttributes();
    SDL_GLContext context = SDL_GL_CreateContext(window.Handle());
    if (context == nullptr)
    {
        std::fprintf(stderr, "OpenGL context creation failed: %s\n", SDL_GetError());
        return nullptr;
    }
    auto result = std::unique_ptr<MCOpenGLContext>(new MCOpenGLContext(window, context));
    // SDL_GL_CreateContext has already made the context current, so the interval read here is its
    // own, and the serial can be recorded below without a MakeCurrent call.
    result->m_swapInterval = SDL_GL_GetSwapInterval();
    result->m_serial = ++s_lastSerial;
    s_currentSerial = result->m_serial;
    return result;
}

MCOpenGLContext::~MCOpenGLContext()
{
    // Unbinds the context before deleting it. When another context is current, its binding and its
    // serial are left alone.
    if (SDL_GL_GetCurrentContext() == m_context) SDL_GL_MakeCurrent(m_window.Handle(), nullptr);
    if (s_currentSerial == m_serial) s_currentSerial = 0;
    SDL_GL_DeleteContext(m_context);
}

bool MCOpenGLContext::MakeCurrent()
{
    if (SDL_GL_MakeCurrent(m_window.Handle(), m_context) != 0) return false;
    s_currentSerial = m_serial;
    return true;
}

void MCOpenGLContext::FlushBuffer()
{
    SDL_GL_SwapWindow(m_window.Handle());
}

bool MCOpenGLContext::SetSwapInterval(int interval)
{
    MakeCurrent();
    if (SDL_GL_SetSwapInterval(interval) != 0) return false;
    m_swapInterval = interval;
    return true;
}

bool MCOpenGL_CreateHiddenSurface(int width, int height, MCHiddenGLSurface& out)
{
    // A reused surface must lose its old context before its window is replaced, because the
    // context's destructor still uses that window.
    out.context.reset();
    out.window = MCWindow::Create(width, height, "", true);
    if (!out.window) return false;
    out.context = MCOpenGLContext::Create(*out.window);
    if (!out.context)
    {
        out.window.reset();
        return false;
    }
    return true;
}
