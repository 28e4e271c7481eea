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
