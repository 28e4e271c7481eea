/*
 * Builds a complete game file in memory, so that a test can start the real program and end it with
 * one key press. The header, the assembled bytecode, the object and the room go through one
 * writer, and Build returns the bytes. The parts refer to each other by index, so their order in
 * each list matters.
 */
#include "support/QuitOnKeyGame.h"

#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

namespace
{
constexpr int kEventKeyPress = 9;

// obj_quitter: its key-press event for Q calls game_end.
constexpr const char* kGameCode = R"(
.code ovl_Object_obj_quitter_KeyPress_81
    call game_end 0
    popz.v
    exit
)";
} // namespace

std::vector<uint8_t> QuitOnKeyGame(int roomSpeed, std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.projectName = "EndToEnd";
    header.displayName = "EndToEnd";
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);

    SGDAssembly assembly;
    // An empty result is the caller's sign of failure; nothing after this step runs.
    if (!GD_Assemble(writer, kGameCode, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);

    SGDObject quitter;
    quitter.name = "obj_quitter";
    // The last number is the index of the code entry, 0 for the one assembled above; 'Q' is 81,
    // the number that ends the entry's name.
    quitter.events = {{kEventKeyPress, 'Q', 0}};
    GD_WriteObjt(writer, {quitter}, header.version);

    SGDRoom room;
    room.name = "rm_main";
    room.width = 64;
    room.height = 48;
    room.speed = roomSpeed;
    SGDRoomInstance instance;
    instance.id = 100001;
    // Index into the object list written above, where obj_quitter is the one entry.
    instance.objectIndex = 0;
    room.instances = {instance};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
