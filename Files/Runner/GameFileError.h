#pragma once
// Reports a game file that cannot be used and ends the start-up (exit status 1, or the end of a chained game).
void GameFile_FailDamaged(const char* chunkTag);
