/*
 * Stores a new width or height in a room's definition, through one template instantiated per CRoom
 * field, and registers both setters.
 */
#include "Files/Function/Function_RoomDefinitions.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Function/Function_Game.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"

namespace
{
// room_set_width(room, width) and room_set_height(room, height): nothing for a missing room.
template <int32_t CRoom::*field> void F_RoomSetSize(RValue&, CInstance*, CInstance*, int, RValue* args)
{
    // The second argument is read only once the room is found.
    if (CRoom* room = Room_Data(TKGI32(args, 0))) room->*field = TKGI32(args, 1);
}

const SGameBuiltin kRoomSizeBuiltins[] = {
    {"room_set_width", F_RoomSetSize<&CRoom::m_width>, 2, false},
    {"room_set_height", F_RoomSetSize<&CRoom::m_height>, 2, false},
};
} // namespace

void Resource_RegisterRoomSizeFunctions()
{
    Game_RegisterTable(kRoomSizeBuiltins);
}
