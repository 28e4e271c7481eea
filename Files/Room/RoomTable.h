#pragma once
// The room resources: the table of rooms read from the ROOM chunk, their names, the room order from the header, and
// the rooms made at run time (room_add, room_duplicate, room_assign).
#include "Files/Runner/GameImage.h"

#include <cstdint>

class CRoom;
class CInstance;

// The last instance id and the last legacy tile id handed out; ids of new instances and tiles follow them.
extern int32_t g_LastInstanceId;
extern int32_t g_LastTileId;

// Empties the room table, the name table and the room order, and puts the port scale and the GUI settings back to
// their defaults.
void Room_ResetTables();
// The ROOM chunk: {count; count entry offsets}, 0 for an empty slot. False when an entry does not fit the image.
bool Room_LoadChunk(uint8_t* data, uint32_t size, const SGameImage& image);
bool Room_Prepare();
// The room order: a 32-bit count followed by that many room indices (already checked against the image).
void Room_SetOrderFromHeader(const uint8_t* order);
void Room_SetLastInstanceId(int32_t id);
void Room_SetLastTileId(int32_t id);
void Room_SetGameSpeed(double speed);
double Room_GameSpeed();

int Room_Count();
bool Room_Exists(int index);
CRoom* Room_Data(int index);
const char* Room_GetName(int index);
int Room_Find(const char* name);
int Room_OrderCount();
int Room_OrderAt(int position);
int Room_First();
int Room_Last();
int Room_Previous(int room);
int Room_Next(int room);
int Room_Add();
int Room_Duplicate(int index);
bool Room_Assign(int index, int source);

void Room_FreeAll();
void Room_Shutdown();

// What the views and cameras read of the current room: its size (false without a current room), the camera id of
// view 0-7 (-1 without a room), and whether view 0-7 is visible and draws to the screen (surface -1).
bool Room_CurrentSize(int* width, int* height);
int Room_ViewCamera(int view);
bool Room_ViewDrawsToScreen(int view);

// The current room's instance lists (null without a current room), a walk over its active instances (the next link
// is taken before each visit; a false answer ends the walk) and whether it is persistent.
struct SInstanceList;
SInstanceList* Room_CurrentActiveList();
SInstanceList* Room_CurrentDeactivatedList();
using TRoomInstanceVisitor = bool (*)(CInstance* instance, void* context);
void Room_ForEachActiveInstance(TRoomInstanceVisitor visit, void* context);
bool Room_IsCurrentPersistent();
