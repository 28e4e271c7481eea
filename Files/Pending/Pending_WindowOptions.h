// Placeholder for the window options, full screen and menus until that work lands.
#pragma once

extern bool g_bFullScreen;

void Window_SetWindowOptions();
void Window_ToggleFullScreen();
void Window_PropagateGameName(const char* name);
// The About box's copyright line (a copy is kept; null for none).
void Window_PropagateCopyright(const char* copyright);
