#pragma once
// A game file made by the writer in a temporary folder.
#include "Files/Support/Console.h"
#include "support/ConsoleCapture.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

class CTempGameDir
{
public:
    CTempGameDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tkstartupXXXXXX").string();
        m_path = mkdtemp(pattern.data());
    }
    ~CTempGameDir() { std::filesystem::remove_all(m_path); }
    std::string File(const char* name) const { return (std::filesystem::path(m_path) / name).string(); }

private:
    std::string m_path;
};

// The header of the start-up games: a 64 x 48 window and a room order naming one room.
constexpr int kStartupVersion = 14;

inline void WriteStartupHeader(CGameDataWriter& writer)
{
    SGDHeader header;
    header.version = kStartupVersion;
    header.projectName = "Startup";
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);
}

// Two objects, the second a child of the first, and the one room the room order names.
inline std::vector<uint8_t> ParentChildGame()
{
    CGameDataWriter writer;
    WriteStartupHeader(writer);
    SGDObject parent;
    parent.name = "obj_parent";
    parent.events = {{3, 0, 0}};
    SGDObject child;
    child.name = "obj_child";
    child.parent = 0;
    GD_WriteObjt(writer, {parent, child}, kStartupVersion);
    SGDRoom room;
    room.name = "rm_start";
    room.width = 64;
    room.height = 48;
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
