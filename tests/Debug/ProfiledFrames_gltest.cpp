// -profiledump over the real frame loop: the frame's stages and the step's events land in the dump written at exit.
#include "tests/support/GameHarness.h"

#include "Files/Debug/Profiler.h"
#include "Files/Runner/CommandLine.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace
{
void StepUnit(CInstance*, CInstance*) {}

std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0};
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.lastInstanceId = 100100;
    GD_WriteHeader(writer, header);
    SGDObject mover;
    mover.name = "obj_mover";
    mover.events = {{3, 0, 0}};
    GD_WriteObjt(writer, {mover}, header.version);
    SGDRoom room;
    room.name = "room_only";
    SGDRoomInstance instance;
    instance.objectIndex = 0;
    instance.id = 100001;
    room.instances = {instance};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
} // namespace

TEST(ProfiledFrames, StagesOfRealFramesAreDumpedAtExit)
{
    CTempSaveArea area;
    const std::string path = area.Root() + "/frames-profile.txt";
    Runner_SetStringOption(&g_pszProfileDumpFile, path.c_str());
    g_ProfileDumpFrames = 0;
    {
        CGameHarness game;
        ASSERT_TRUE(game.Boot(MakeGame(), {{"step", &StepUnit}}));
        EXPECT_EQ(game.RunFrames(3), 3);
        game.Shutdown();
    }
    Runner_SetStringOption(&g_pszProfileDumpFile, nullptr);
    std::ifstream file(path);
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("Frame Count:                   3\n"), std::string::npos) << text;
    for (const char* stage : {"[DoAStep]", "[HandleStep]", "[Start_Frame]", "[End_Frame]", "[DrawRoom]",
                              "[UpdateActiveLists]", "[SoundTick]"})
        EXPECT_NE(text.find(std::string("\n") + stage + " "), std::string::npos) << stage << "\n" << text;
    EXPECT_FALSE(g_bProfile);
}
