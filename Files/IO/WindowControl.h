// The window back ends of the window built-ins (GR_Window_) and the window layer under them (Mac_), which works on
// the application's window, the screens and the pointer.
#pragma once

// Window back ends.
void GR_Window_SetCaption(const char* text);
const char* GR_Window_GetCaption();
void GR_Window_SetFullscreen(bool fullScreen);
bool GR_Window_GetFullscreen();
void GR_Window_SetMousePosition(int x, int y);
void GR_Window_Center();
void GR_Window_SetPosition(int x, int y);
void GR_Window_SetSize(int w, int h);
int GR_Window_GetX();
int GR_Window_GetY();
int GR_Window_GetCurrentWidth();
int GR_Window_GetCurrentHeight();
// Per screen eight doubles: the part of the rectangle on the screen (zeros when none), then the screen's rectangle.
// The caller frees *out with delete[]; returns the number of screens (no array for none).
int GR_Window_GetVisibleRects(double** out, int x1, int y1, int x2, int y2);
// cr_none (-1) and -5 hide the pointer, any other value shows it.
void GR_Window_SetCursor(int cursor);
int GR_Window_GetCursor();

// Window layer.
void Mac_HidePointer();
void Mac_ShowPointer();
void Mac_SetWindowSize(int w, int h);
void Mac_SetWindowPosition(int x, int y);
void Mac_CenterWindow();
int Mac_GetWindowX();
int Mac_GetWindowY();
void Mac_SetMousePosition(int x, int y);
int Mac_GetVisibleRects(double** out, int x1, int y1, int x2, int y2);
void Mac_SetGameName(const char* text);
void Mac_SetCopyright(const char* text);
// Brings full screen in line with the setting and applies the vertical-sync setting (graphics reset).
void GraphicsResetM();
void Mac_CreateWindow(int w, int h);
// The view owns the window for the whole process, so there is nothing to destroy for a window handle.
void Mac_DestroyWindow(void* window);

// The last copyright text given (shown in the about box).
const char* Mac_GetCopyright();
// Whether the window size changed while the window was in full screen.
extern bool g_bWindowNeedsResize;
