#include "Files/Pending/Pending_RunnerCore.h"

bool g_bCompiledCodeLinked = true;

void Runner_GameEndHook() {}
