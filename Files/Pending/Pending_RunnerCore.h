// Placeholders for the runner core not built yet: the frame loop's room-change code, the game-end hook of start-up, the
// object and time-line names and whether compiled code is linked. The work that builds
// each part deletes its entries here.
#pragma once

// What the frame loop does after the current step: -1 nothing, 0 or more a room, -100 end, -200 restart, -400 quit.
extern int RoomChangeCode;

// True when the game's code is the linked compiled code (not bytecode).
extern bool g_bCompiledCodeLinked;

// The runner's game-end hook, empty on this platform.
void Runner_GameEndHook();

// Names of resources for error headers; "<undefined>" for a missing entry, which every entry is until the tables exist.
const char* Object_GetName(int index);
const char* TimeLine_GetName(int index);

// The spatial index of instances; it is never in use until it is built.
class CInstance;
bool SpatialIndex_InUse();
void SpatialIndex_Drop();
void SpatialIndex_Rebuild();
void SpatialIndex_AddInstance(CInstance* instance);
