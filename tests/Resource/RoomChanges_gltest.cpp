// Room definitions and effects across room changes in a running game (the in-process harness): a room's new size
// applies when the room is next entered, and the effects of one room are cleared when the next starts.
#include "tests/support/GameHarness.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Particle/Effects.h"
#include "Files/Particle/ParticleSystem.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/RoomWriter.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0, 1};
    header.windowWidth = 64;
    header.windowHeight = 48;
    GD_WriteHeader(writer, header);
    SGDRoom first, second;
    first.name = "room_first";
    second.name = "room_second";
    second.width = 200;
    second.height = 100;
    GD_WriteRoom(writer, {first, second});
    return writer.Build();
}
} // namespace

TEST(RoomChanges, SizeAppliesOnEntryAndEffectsAreCleared)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {}));
    ASSERT_EQ(g_CurrentRoomIndex, 0);

    Test_CallBuiltin("room_set_width", {1, 320});
    Test_CallBuiltin("room_set_height", {1, 240});
    Test_CallBuiltin("effect_create_above", {3, 10, 10, 2, 0xFF});
    const int above = Effect_AboveSystem();
    ASSERT_TRUE(ParticleSystem_Exists(above));
    EXPECT_EQ(ParticleSystem_ParticleCount(above), 250);
    EXPECT_EQ(game.RunFrames(1), 1);
    EXPECT_EQ(ParticleSystem_ParticleCount(above), 250); // updated, still alive

    Test_CallBuiltin("room_goto_next");
    EXPECT_EQ(game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    EXPECT_EQ(g_CurrentRoom->m_width, 320);
    EXPECT_EQ(g_CurrentRoom->m_height, 240);
    EXPECT_TRUE(ParticleSystem_Exists(above));
    EXPECT_EQ(ParticleSystem_ParticleCount(above), 0);
    game.Shutdown();
}

// With no screen recorded by a view the header's window is the display: rooms larger than it are capped to it.
TEST(RoomChanges, BackBufferIsCappedAtTheHeaderWindow)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {}));
    Test_CallBuiltin("room_set_width", {1, 40});
    int w = 0, h = 0;
    GR_D3D_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 64); // the first room is 640 x 480
    EXPECT_EQ(h, 48);

    // The second room, 40 x 100: its width fits, its height does not.
    Test_CallBuiltin("room_goto_next");
    EXPECT_EQ(game.RunFrames(1), 1);
    ASSERT_EQ(g_CurrentRoomIndex, 1);
    GR_D3D_GetScreenSize(&w, &h);
    EXPECT_EQ(w, 40);
    EXPECT_EQ(h, 48);
    game.Shutdown();
}
