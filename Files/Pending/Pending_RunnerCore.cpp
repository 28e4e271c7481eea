#include "Files/Pending/Pending_RunnerCore.h"

int RoomChangeCode = -1;
bool g_bCompiledCodeLinked = true;

void Runner_GameEndHook() {}

#include "Files/Pending/Pending_FrameLoop.h"

namespace
{
struct SRunState
{
    const char* scoreCaption = nullptr;
    const char* livesCaption = nullptr;
    const char* healthCaption = nullptr;
    double score = 0.0;
    double health = 100.0;
};
SRunState s_runState;
} // namespace

void Run_ResetState()
{
    s_runState = {"Score: ", "Lives: ", "Health: ", 0.0, 100.0};
    g_bRunning = false;
    g_bPaused = false;
}

void Run_FreeState()
{
    s_runState = {};
}

const char* Run_ScoreCaption()
{
    return s_runState.scoreCaption;
}

namespace
{
bool s_gameEnd = false;
}

void F_GameEnd_Direct()
{
    s_gameEnd = true;
}

bool Runner_GameEndRequested()
{
    return s_gameEnd;
}
