// Placeholder for the runner's start-up and shutdown until that work lands: the entry points the application
// delegate calls, and the start-up flags it reads.
#pragma once

#include <cstddef>

extern bool g_bChainedGame;    // this run was started by another game or returns to one
extern bool g_bRestartPending; // set from launch until the game first starts, and by a chained game request
extern bool g_bNotRestarted;   // cleared when the game is restarted

void Runner_Main();
void Runner_InitGame();
void Runner_DoFrame();
void Runner_EndGame();
// The embedded splash image (null and 0 when there is none).
const unsigned char* Runner_GetSplashData(size_t* size);
