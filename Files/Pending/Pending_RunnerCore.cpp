/*
 * Supplies an empty game-end hook, so calling it has no effect.
 */
#include "Files/Pending/Pending_RunnerCore.h"

void Runner_GameEndHook() {}
