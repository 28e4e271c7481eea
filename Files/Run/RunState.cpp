/*
 * Defines the run state and its starting values: no room (null and index -1), no change requested,
 * drawing and frame limiting on.
 */
#include "Files/Run/RunState.h"

int RoomChangeCode = ROOM_CHANGE_NONE;

bool g_bRunning = false;
bool g_bPaused = false;
bool g_bSleepOnlyTiming = false;
bool g_bFrameDrawn = false;
bool g_bFrameLimiting = true;
bool g_bDrawEvents = true;
bool g_bGraphicsResetRequested = false;
int g_VSyncFlag = 1;
int SwapInterval = 1;
float DisplayRefreshRate = 60.0f;

int32_t g_Fps = 0;
int64_t g_DeltaTime = 0;
int32_t g_StepCounter = 0;

SFrameTimer g_GameSpeedTimer = {0, 0, 0, 0.0, 0};

void Run_SetGameSpeedTimer(double framesPerSecond)
{
    FrameTimer_SetFPS(&g_GameSpeedTimer, framesPerSecond);
}

CRoom* g_CurrentRoom = nullptr;
int g_CurrentRoomIndex = -1;
int MarkedInstanceCount = 0;

int64_t g_EventStamp = 0;

int64_t Event_TakePass()
{
    // Post-increment: with 7 stored it returns 7 and leaves 8.
    return g_EventStamp++;
}
