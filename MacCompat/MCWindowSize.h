// The size a window really has, asked of the window system rather than taken from SDL's record.
#pragma once

struct SDL_Window;

// The window's drawable in pixels as the window system has it; false when it cannot tell (then SDL's size stands).
bool MCWindow_RealPixelSize(SDL_Window* window, int& width, int& height);
