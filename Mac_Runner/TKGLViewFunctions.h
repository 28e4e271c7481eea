// The view's services for the built-ins: injected keys, vertical sync, the window and the GL context.
#pragma once

#include <cstddef>

class MCWindow;
class MCOpenGLContext;

// keyboard_key_press and keyboard_key_release: the key is pressed or released in the raw state (seen next frame).
void Mac_FakeKeyDown(int key);
void Mac_FakeKeyUp(int key);
void Mac_SetWaitForVBlank(bool wait);
// The application delegate's window and the view's context; null before launch.
MCWindow* Mac_GetWindow();
MCOpenGLContext* Mac_GetGLContext();
// Uploads a texture page stored as a legacy PVR file ("PVR!" at byte 44) to the bound 2D texture as RGBA level 0;
// other data, or a file too short for its header or pixels, is ignored.
void Mac_UploadPVRTexture(const unsigned char* image, size_t size);
