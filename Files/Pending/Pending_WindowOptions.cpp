/*
 * Every window call does nothing, and the full-screen flag starts false.
 */
#include "Files/Pending/Pending_WindowOptions.h"

bool g_bFullScreen = false;

void Window_SetWindowOptions() {}

void Window_ToggleFullScreen() {}

void Window_PropagateGameName(const char*) {}

void Window_PropagateCopyright(const char*) {}
