#pragma once
// The frame loop's run state: the run, pause and pacing flags, the frame clock's results, the room-change code, the
// room being played, the event stamp and the game speed timer. Everything here belongs to the main thread (the
// display link only writes DisplayRefreshRate).
#include "Files/Support/FrameTimer.h"

#include <cstdint>

class CRoom;

// What the loop does after the current step: -1 nothing, 0 or more go to that room, -100 end the game, -200 restart
// it, -400 quit.
constexpr int ROOM_CHANGE_NONE = -1;
constexpr int ROOM_CHANGE_END_GAME = -100;
constexpr int ROOM_CHANGE_RESTART = -200;
constexpr int ROOM_CHANGE_QUIT = -400;
extern int RoomChangeCode;

extern bool g_bRunning;                // the run flag: the shell ends the run when it finds it clear after a frame
extern bool g_bPaused;                 // the pause flag: frames are paced and counted but no step runs
extern bool g_bSleepOnlyTiming;        // display_set_timing_method(0): pace by sleeping only
extern bool g_bFrameDrawn;             // cleared when a frame starts, set when it was drawn
extern bool g_bFrameLimiting;          // pace frames at all (the debugger link may switch it off)
extern bool g_bDrawEvents;             // draw the room and present frames (draw_enable_drawevent)
extern bool g_bGraphicsResetRequested; // display_reset and full-screen switches: reset the device next frame
extern int g_VSyncFlag;                // 0 or 1
extern int SwapInterval;               // read by the view when it presents
extern float DisplayRefreshRate;       // refresh rate of the current display in hertz, written by the display link

extern int32_t g_Fps;         // frames counted in the last completed one-second window (fps)
extern int64_t g_DeltaTime;   // microseconds between the starts of the last two steps (delta_time)
extern int32_t g_StepCounter; // steps completed since the game started

// The game speed timer: it governs the frame rate in new-format data.
extern SFrameTimer g_GameSpeedTimer;
void Run_SetGameSpeedTimer(double framesPerSecond);

// The room being played (a play copy) and its index (room); null and -1 outside a room.
extern CRoom* g_CurrentRoom;
extern int g_CurrentRoomIndex;
// Instances marked for removal since the room's last removal pass.
extern int MarkedInstanceCount;

// The event stamp: every event stage takes the current value and advances it; an instance records the value current
// at its creation, so a stage skips instances created after it began.
extern int64_t g_EventStamp;
int64_t Event_TakePass();
