// Placeholders for the runner core not built yet: the frame loop's room-change code, the game-end hook of start-up, the
// object names and whether compiled code is linked. The work that builds
// each part deletes its entries here.
#pragma once

// What the frame loop does after the current step: -1 nothing, 0 or more a room, -100 end, -200 restart, -400 quit.
extern int RoomChangeCode;

// True when the game's code is the linked compiled code (not bytecode).
extern bool g_bCompiledCodeLinked;

// The runner's game-end hook, empty on this platform.
void Runner_GameEndHook();

// Name of a time line for error headers; "<undefined>" for a missing entry, which every entry is until the table
// exists.

// The run state until the game commands are built: the caption texts and values of score, lives and health. Reset
// sets "Score: ", "Lives: ", "Health: ", score 0, health 100 and clears the run and pause flags; Free drops the texts.
void Run_ResetState();
void Run_FreeState();
const char* Run_ScoreCaption();

// The typed entry of game_end until the game commands are built: records that the game must end.
void F_GameEnd_Direct();
bool Runner_GameEndRequested();
// Name of an object for error headers; "<undefined>" for a missing entry, which every entry is until the table exists.
const char* Object_GetName(int index);
