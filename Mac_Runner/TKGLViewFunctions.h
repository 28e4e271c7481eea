// The view's services for the built-ins: injected keys, vertical sync, the window and the GL context.
#pragma once

class MCWindow;
class MCOpenGLContext;

// keyboard_key_press and keyboard_key_release: the key is pressed or released in the raw state (seen next frame).
void Mac_FakeKeyDown(int key);
void Mac_FakeKeyUp(int key);
void Mac_SetWaitForVBlank(bool wait);
// The application delegate's window and the view's context; null before launch.
MCWindow* Mac_GetWindow();
MCOpenGLContext* Mac_GetGLContext();
