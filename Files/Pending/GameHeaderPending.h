// Placeholder for the game header until the data-file work lands: the header flags word and window size.
#pragma once

extern unsigned int g_HeaderFlags;
extern int g_HeaderWindowWidth;
extern int g_HeaderWindowHeight;

constexpr unsigned int HEADER_FLAG_START_FULL_SCREEN = 1u << 0;
constexpr unsigned int HEADER_FLAG_ALLOW_FULL_SCREEN_SWITCH = 1u << 7;
constexpr unsigned int HEADER_FLAG_EMBEDDED_SPLASH = 1u << 16;
