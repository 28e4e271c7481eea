// The game the debugger and profiler tests boot: obj_mover, whose step event is code 0, alone in room_only as instance
// 100001.
#pragma once

#include "support/SmallGame.h"

#include <cstdint>
#include <vector>

// Its header in a format version, with the port a debugger listens on (0: none).
inline SGDHeader Test_MoverHeader(uint8_t version, int debuggerPort)
{
    SGDHeader header = Test_SmallHeader();
    header.version = version;
    header.debuggerPort = static_cast<uint32_t>(debuggerPort);
    return header;
}

inline SGDObject Test_Mover()
{
    return Test_Object("obj_mover", {{3, 0, 0}});
}

// Writes obj_mover, then room_only with its instance; the room and the instance may have creation code.
inline void Test_WriteMoverRoom(CGameDataWriter& writer, uint8_t version, int32_t roomCode = -1,
                                int32_t instanceCode = -1)
{
    GD_WriteObjt(writer, {Test_Mover()}, version);
    SGDRoom room = Test_LoneInstanceRoom("room_only");
    room.creationCode = roomCode;
    room.instances[0].creationCode = instanceCode;
    GD_WriteRoom(writer, {room});
}

// The game with its step event a compiled unit, in the writer's default format.
inline std::vector<uint8_t> Test_MoverGame(int debuggerPort = 0)
{
    return Test_LoneObjectGame(Test_MoverHeader(SGDHeader().version, debuggerPort), Test_Mover(), "room_only");
}
