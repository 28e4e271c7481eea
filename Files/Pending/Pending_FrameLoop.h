#pragma once
// Placeholder for the frame loop's game-speed timer until it is built.
void Run_SetGameSpeedTimer(double framesPerSecond);
double Pending_GameSpeedTimerRate();

extern bool g_bRunning;          // the run flag: cleared to end the run
extern bool g_bPaused;           // the pause flag
extern bool g_bSleepOnlyTiming;  // display_set_timing_method chose sleeping only (no display-link wait)
extern bool g_bFrameDrawn;       // cleared when a frame starts, set when it was drawn
extern float DisplayRefreshRate; // refresh rate of the current display in hertz, written by the display link

void Run_Frame();

// The room being played and its index; null and -1 before the first room starts.
class CRoom;
class CInstance;
extern CRoom* g_CurrentRoom;
extern int g_CurrentRoomIndex;
// Instances flagged for destruction since the last removal pass.
extern int MarkedInstanceCount;
// Takes an instance out of the frame loop's depth-change list, or out of all three pending lists (depth changes,
// object changes, activation changes); the lists are empty until the frame loop exists.
void Run_RemoveFromDepthList(CInstance* instance);
void Run_RemoveFromPendingLists(CInstance* instance);
