#include "Files/Pending/FrameLoopPending.h"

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
