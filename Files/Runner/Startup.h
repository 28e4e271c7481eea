#pragma once
// The runner's own start-up and shutdown: the entry the application shell calls when it loads, the two phases of
// game start-up, the registration of every built-in family, and the shutdown that frees everything and prepares a
// chained game or a restart.

// Set from launch until the game first starts, and again by a chained game or a restart request.
extern bool g_bRestartPending;
// Cleared when the game is restarted.
extern bool g_bNotRestarted;

// The chained-game flag: this run was started by another game or returns to one.
bool Runner_IsChainedGame();
void Runner_SetChainedGame(bool chained);
// The chain request of tkg_player_run: the next game's path and the path to return to (either may be null).
void Runner_RequestChain(const char* nextGame, const char* returnPath);

void Runner_Main();
bool Runner_InitSubsystems();
// One phase of the start-up per call: the first reads the header and registers the built-ins, the second loads
// and prepares the game and enters the main loop. After a run has ended, the next call starts the game again from
// its file (the first phase is repeated, since the shutdown freed what it made).
void Runner_InitGame();
void InitOVLFunctions();
bool Runner_LoadAndRun();
bool PrepareGame();
bool Runner_InitGraphics();
void Runner_DoFrame();

void Runner_EndGame();
void Runner_CloseDevices();
void Runner_FreeAll();
void Runner_ChainGame();

// Platform hooks, empty on this platform.
void Runner_OnGameEnd();
void Runner_ProcessMessages();
