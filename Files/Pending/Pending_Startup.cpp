#include "Files/Pending/Pending_Startup.h"

namespace
{
bool s_chained = false;
bool s_gameEnd = false;
} // namespace

bool Runner_IsChainedGame()
{
    return s_chained;
}
void Runner_SetChainedGame(bool chained)
{
    s_chained = chained;
}
void F_GameEnd_Direct()
{
    s_gameEnd = true;
}
bool Runner_GameEndRequested()
{
    return s_gameEnd;
}
void InitOVLFunctions() {}
const char* GetExecutablePath()
{
    return "/proc/self/exe";
}
