#pragma once
// A hidden window with a current OpenGL context and an initialised graphics device, for test programs that draw.
#include "MacCompat/MCOpenGLContext.h"

class CGLTestDevice
{
public:
    // Opens a square window of the given size and initialises the device on it; false when either fails.
    bool Open(int size);
    // Shuts the device down, frees every texture and closes the window.
    void Close();

private:
    MCHiddenGLSurface m_surface;
};
