#pragma once
// Placeholder for the room table until it is built: the chunk is consumed; the room order and game speed handed
// over by the header are kept so that they can be inspected.
#include <cstdint>
#include <vector>

bool Room_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void Room_ResetTable();
// The room order: a 32-bit count followed by that many room indices (already checked against the image).
void Room_SetOrderFromHeader(const uint8_t* order);
void Room_SetGameSpeed(double speed);
const std::vector<int32_t>& Pending_RoomOrder();
double Pending_RoomGameSpeed();

// The current room's instance lists until rooms are built: one stand-in room whose lists start empty.
struct SInstanceList;
SInstanceList* Room_CurrentActiveList();
SInstanceList* Room_CurrentDeactivatedList();
// Room preparation has nothing to compile yet.
bool Room_Prepare();
// Frees the rooms (the stand-in room's lists are emptied; the instances belong to the id table).
void Room_FreeAll();

// No layer built-ins are registered until rooms are built.
void InitLayerFunctions();
// The current room's width and height; false while there is no current room (always, for now).
bool Pending_Rooms_CurrentSize(int* width, int* height);
// Camera id of view 0-7 of the current room; -1 without a current room.
int Pending_Rooms_ViewCamera(int view);
// True when view 0-7 of the current room is visible and draws to the screen (surface -1); false without a room.
bool Pending_Rooms_ViewDrawsToScreen(int view);
// Index of the room of that name; -1 until the room table exists.
int Room_Find(const char* name);
