#include "Files/Pending/Pending_FrameLoop.h"

namespace
{
double s_rate = 0.0;
}

void Run_SetGameSpeedTimer(double framesPerSecond)
{
    s_rate = framesPerSecond;
}
double Pending_GameSpeedTimerRate()
{
    return s_rate;
}

bool g_bRunning = false;
bool g_bPaused = false;
bool g_bSleepOnlyTiming = false;
bool g_bFrameDrawn = false;
float DisplayRefreshRate = 60.0f;

// No game runs yet: a frame ends the run.
void Run_Frame()
{
    g_bRunning = false;
}

CRoom* g_CurrentRoom = nullptr;
int g_CurrentRoomIndex = -1;
int MarkedInstanceCount = 0;
void Run_RemoveFromDepthList(CInstance*) {}
void Run_RemoveFromPendingLists(CInstance*) {}
