#pragma once
// Placeholder for the runner start-up module until it is built: the chained-game flag, the game-end entry, the
// registration of the built-in families and the executable path.
bool Runner_IsChainedGame();
void Runner_SetChainedGame(bool chained);
void F_GameEnd_Direct();
bool Runner_GameEndRequested();
void InitOVLFunctions();
const char* GetExecutablePath();
