// The main window's options from the game header (full screen, cursor, resizing, vertical sync), its size fitting
// and limits, the game's name in the title, and the entry points the window built-ins and the options use. The
// application delegate's window methods (AppDelegateWindow.cpp) work on these values.
#pragma once

#include "MacCompat/MCWindow.h"

#include <string>

extern bool g_bFullScreen;           // the window is in full screen (follows completed switches)
extern bool g_bFullScreenTransition; // a switch into or out of full screen is under way
extern bool g_bAutoHide;             // header flags bit 8
extern bool g_bCursorHidden;         // keeps hiding and showing the pointer balanced
extern bool g_bWindowOptionsApplied; // set at the end of the first setWindowOptions

// Content size limits set by the window built-ins; a minimum or maximum below 1 means none.
struct SWindowSizeLimits
{
    int minWidth = -1, maxWidth = -1, minHeight = -1, maxHeight = -1;
};
extern SWindowSizeLimits g_WindowSizeLimits;

// Pure rules of the window, for the delegate and for tests.
// Whether full screen uses the old switching (a content view taking the screen): when the version query failed, or
// on systems before 10.7.
bool Window_UseOldSchoolFullScreenSwitching(bool queryOK, int major, int minor);
// The game's size w x h fitted into the visible frame (its height less the window's minimum height), keeping the
// aspect ratio; the ratios are taken in single precision.
MCSize Window_FitContentSize(double w, double h, double visibleWidth, double visibleHeight, double minimumHeight);
// The frame size a drag to proposed ends at: while the options are not applied or the window is sizeable, each
// direction is raised to the minimum plus the decorations and lowered to the maximum plus the decorations (a
// maximum below 1 means none); otherwise the frame keeps its current size.
MCSize Window_ConstrainResize(MCSize proposed, MCSize frame, MCSize content, const SWindowSizeLimits& limits,
                              bool optionsApplied, bool sizeable);

// The full-screen state the runner keeps (g_bFullScreen and the window record's, which the game reads) becomes the
// window's real one.
void Window_FollowFullScreen(const MCWindow& window);

// Entry points of the window built-ins and the options (they reach the delegate when there is one).
void Window_SetWindowOptions();
void Window_ToggleFullScreen();
void Window_UpdateRoomSize();
// The game's name (null: the bundle's display name or name) in the title; the About box's copyright (null: none).
void Window_PropagateGameName(const char* name);
void Window_PropagateCopyright(const char* copyright);
const std::string& Window_DisplayName();
// The copyright line the About box shows: the one given, or the default line.
std::string Window_AboutCopyright();
// The window built-ins' size limits: kept, and given to the window as its content size limits.
void Mac_ApplyWindowSizeLimits(int minWidth, int maxWidth, int minHeight, int maxHeight);
// Hides or shows the pointer, keeping the calls balanced.
void Mac_HideMouseCursor();
void Mac_ShowMouseCursor();
