#pragma once
// The debugger link over time: start-up, the per-frame service, holding the game at a break, and the poll thread
// that keeps the link serviced while a modal message box blocks the main thread.
#include "Files/Debug/Debug_State.h"

// Start-up: makes the debugger server when the command line asks for one.
void Debug_InitRemoteInterface();
// Opens the debugger server on the debugger port or one of the four after it; true on success.
bool DbgServer();
// Once per frame: services the server with the breakpoints lifted, records the frame rate, and deletes the server
// once the debugger has quit and gone.
void Debug_Tick();
// Start-up with the wait flag: services the server until the debugger has sent its breakpoints (or the server is
// gone), before the game's scripts are prepared.
void Debug_WaitForDebugger();
// True when the first room must wait for the debugger to let the game run: the game is then paused and Debug_Tick
// starts the room once it is resumed.
bool Debug_DeferFirstRoom();
// Holds the game and services the server until the debugger resumes (0) or steps (1).
int Debug_Break();
// Holds the game at a run-time error: the debugger sees the error text until it is sent once; the break words are
// planted again when the debugger lets the game go on.
void Debug_BreakAtError(const char* text);
// Keep the link serviced from a thread while the main thread is blocked in a modal message box.
void Debug_StartPollThread();
void Debug_StopPollThread();
// Deletes the server (shutdown).
void Debug_Shutdown();
