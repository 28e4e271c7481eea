/*
 * Provides empty high-score entry points, so calling them in any order changes nothing.
 */
#include "Files/Pending/Pending_HighScore.h"

void HighScore_Init() {}
void HighScore_Load() {}
void HighScore_CreateForm() {}
void HighScore_Free() {}
