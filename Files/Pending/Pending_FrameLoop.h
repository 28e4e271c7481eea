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

// The frame loop's instance bookkeeping until the frame loop is built: the event stamp and the three pending
// lists (activation, object change, depth), kept as plain ordered lists without duplicates.
#include <cstdint>
class CInstance;
extern int64_t g_EventStamp;
void Run_AddToObjectChangeList(CInstance* instance);
int Run_ObjectChangeCount();
CInstance* Run_ObjectChangeAt(int index);
void Run_AddToActivationList(CInstance* instance);
int Run_ActivationCount();
CInstance* Run_ActivationAt(int index);
void Run_AddToDepthList(CInstance* instance);
int Run_DepthListCount();
// Removes the instance from the pending lists and from the current room's lists.
void Run_RemoveInstanceFromLists(CInstance* instance);
// Empties the object-change and depth lists.
void Run_ClearPendingLists();
// No instances are carried between rooms yet.
void Run_FreeCarriedInstances();
// Entered once loading is complete: the run flag is set so that the shell runs frames.
void Run_EnterMainLoop();
// The end of a run: room end and game end events are not performed yet; the room's instances are deleted.
void Run_EndGame();
// The event pass counter shared by all event dispatch: returns the current value and advances it.
int64_t Event_TakePass();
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
// Microseconds between the starts of the last two steps (built-in delta_time).
extern int64_t delta_time;
