// Pieces of the small one-room games that harness tests boot, made by the data-file writer.
#pragma once

#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/ShaderWriter.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The header of a one-room game: room 0 first, a 64 x 48 window and instance ids up to lastInstanceId.
inline SGDHeader Test_SmallHeader(int32_t lastInstanceId = 100100)
{
    SGDHeader header;
    header.roomOrder = {0};
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.lastInstanceId = lastInstanceId;
    return header;
}

// An object with no sprite and its events {type, sub-type, code index}.
inline SGDObject Test_Object(std::string name, std::vector<SGDObjectEvent> events = {})
{
    SGDObject object;
    object.name = std::move(name);
    object.events = std::move(events);
    return object;
}

// An instance of a room, with its id and object, at (x, y).
inline SGDRoomInstance Test_InstanceAt(int32_t id, int32_t object, int32_t x, int32_t y)
{
    SGDRoomInstance instance;
    instance.id = id;
    instance.objectIndex = object;
    instance.x = x;
    instance.y = y;
    return instance;
}

// A room holding one instance (id 100001) of object 0 at (0, 0).
inline SGDRoom Test_LoneInstanceRoom(std::string name)
{
    SGDRoom room;
    room.name = std::move(name);
    SGDRoomInstance instance;
    instance.objectIndex = 0;
    instance.id = 100001;
    room.instances = {instance};
    return room;
}

// A game of its header, one object and a room of the given name holding one instance of it.
inline std::vector<uint8_t> Test_LoneObjectGame(const SGDHeader& header, const SGDObject& object, std::string roomName)
{
    CGameDataWriter writer;
    GD_WriteHeader(writer, header);
    GD_WriteObjt(writer, {object}, header.version);
    GD_WriteRoom(writer, {Test_LoneInstanceRoom(std::move(roomName))});
    return writer.Build();
}

// A shader that compiles: its vertex source passes the position on, its fragment source paints white.
inline SGDShader Test_WhiteShader(std::string name)
{
    SGDShader shader;
    shader.name = std::move(name);
    shader.sources[2] = "attribute vec3 in_Position; void main() { gl_Position = vec4(in_Position, 1.0); }";
    shader.sources[3] = "void main() { gl_FragColor = vec4(1.0); }";
    shader.attributes = {"in_Position"};
    return shader;
}

// A game of its header, the bytecode assembled from code (the object's events name its entries by their order), one
// object and one room; empty, with the assembler's message in *error, when the code does not assemble.
inline std::vector<uint8_t> Test_LoneObjectCodeGame(const SGDHeader& header, std::string_view code,
                                                    const SGDObject& object, const SGDRoom& room, std::string* error)
{
    CGameDataWriter writer;
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    if (!GD_Assemble(writer, code, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);
    GD_WriteObjt(writer, {object}, header.version);
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

// A call of a built-in with integer arguments, for Test_ShowLineCode.
struct STestCall
{
    std::string builtin;
    std::vector<int> args;
};

// Assembly that shows one debug line: the tag, then the result of each call as text, each after a space.
inline std::string Test_ShowLineCode(const std::string& tag, const std::vector<STestCall>& calls)
{
    std::string code = "    push.s \"" + tag + "\"\n    conv.s.v\n";
    for (const STestCall& call : calls)
    {
        code += "    push.s \" \"\n    conv.s.v\n    add.v.v\n";
        for (auto arg = call.args.rbegin(); arg != call.args.rend(); ++arg)
            code += "    push.i " + std::to_string(*arg) + "\n    conv.i.v\n";
        code +=
            "    call " + call.builtin + " " + std::to_string(call.args.size()) + "\n    call string 1\n    add.v.v\n";
    }
    return code + "    call show_debug_message 1\n    popz.v\n";
}
