// Screens, the mouse pointer and window placement: the pieces of the window layer that work on the desktop rather
// than on one window's content.
#pragma once

#include "MacCompat/MCWindow.h"

// Screens, measured from the top-left corner of the desktop downward. Index 0 is the main screen.
int MCScreen_Count();
MCRect MCScreen_Frame(int index);
// The part of the main screen that windows may use (without panels and docks); empty without a screen.
MCRect MCScreen_MainVisibleFrame();
// Size of the main screen in points; 0 by 0 without one.
MCSize MCScreen_MainFrameSize();
// Dots per inch of the main screen across and down (96 by 96, the desktop convention, when the display does not
// report them).
MCSize MCScreen_MainDPI();
// Index of the screen the window is on; -1 when unknown.
int MCScreen_IndexOfWindow(const MCWindow& window);

// The mouse pointer.
void MCCursor_Hide();
void MCCursor_Show();
bool MCCursor_IsHidden();
// Moves the pointer to a point of the window's content (points, top-left origin) or of the desktop.
void MCCursor_WarpInWindow(MCWindow& window, double x, double y);
void MCCursor_WarpGlobal(double x, double y);

// Window placement, top-left screen coordinates in points.
void MCWindow_GetPosition(const MCWindow& window, int& x, int& y);
void MCWindow_SetPosition(MCWindow& window, int x, int y);
// Desktop full screen: the window covers its screen without a change of display mode. The state is the window's
// real one: full screen was asked for and the window really covers its screen (a window manager may refuse). Where
// no window manager runs, the window is placed over its screen here, and back where it was when it leaves; with one,
// the switch waits a moment for the window manager, so that the state read right after it is the outcome.
bool MCWindow_IsFullScreen(const MCWindow& window);
void MCWindow_SetFullScreen(MCWindow& window, bool fullScreen);
// Whether the window has the keyboard focus (is the key window).
bool MCWindow_IsKeyWindow(const MCWindow& window);
