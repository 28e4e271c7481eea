// The image of a small game with the ECMAScript bit set: bytecode from assembly text, one object "obj_js" whose create
// event is code entry 0, the given scripts, and one room "rm_js" (speed 30) holding one instance of the object.
#pragma once

#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/ScriptWriter.h"

#include <optional>
#include <string>
#include <vector>

struct SECMAScriptGame
{
    std::string code;
    std::vector<std::optional<SGDScript>> scripts;
    int32_t instanceId = 100001;
    int32_t x = 0, y = 0;
};

// Empty, with the assembler's message in *error, when the code does not assemble.
inline std::vector<uint8_t> ECMAScriptGame_Build(const SECMAScriptGame& game, std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.roomOrder = {0};
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.flags |= 0x8000;
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    if (!GD_Assemble(writer, game.code, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);
    SGDObject object;
    object.name = "obj_js";
    object.events = {{0, 0, 0}};
    GD_WriteObjt(writer, {object}, header.version);
    if (!game.scripts.empty()) GD_WriteScripts(writer, game.scripts);
    SGDRoom room;
    room.name = "rm_js";
    room.width = 64;
    room.height = 48;
    room.speed = 30;
    SGDRoomInstance instance;
    instance.id = game.instanceId;
    instance.x = game.x;
    instance.y = game.y;
    room.instances = {instance};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
