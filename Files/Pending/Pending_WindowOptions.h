// Placeholder for the window options, full screen and menus until that work lands.
#pragma once

extern bool g_bFullScreen;

void Window_SetWindowOptions();
void Window_ToggleFullScreen();
void Window_PropagateGameName(const char* name);
