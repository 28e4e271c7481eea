#pragma once
// Reports a game file that cannot be used and ends the start-up (exit status 1, or the end of a chained game).
void GameFile_FailDamaged(const char* chunkTag);
// The same for a file that cannot be read as a game at all, with the reason for the log.
void GameFile_FailUnusable(const char* reason);
// Shows that the game cannot be loaded, after the reason was logged, and ends the start-up the same way.
void GameFile_FailRefused();
