#pragma once
// Placeholder for the runner start-up module until it is built: the chained-game flag, the game-end entry, the
// registration of the built-in families, the restart flags and the entry points the application delegate calls.
#include <cstddef>

bool Runner_IsChainedGame();
void Runner_SetChainedGame(bool chained);
void F_GameEnd_Direct();
bool Runner_GameEndRequested();
void InitOVLFunctions();

extern bool g_bRestartPending; // set from launch until the game first starts, and by a chained game request
extern bool g_bNotRestarted;   // cleared when the game is restarted

// The runner entry points the application delegate calls. Runner_Main builds and parses the command line;
// Runner_InitGame leaves the run flag clear (no game can be loaded yet), so the application ends the run.
void Runner_Main();
void Runner_InitGame();
void Runner_DoFrame();
void Runner_EndGame();
// The embedded splash image (null and 0 when there is none).
const unsigned char* Runner_GetSplashData(size_t* size);
