// A chaser in a running game: every step it calls action_potential_step toward a player who keeps moving, with a
// wall of solid instances in between, and reaches the player by going round the wall.
#include "tests/support/GameHarness.h"

#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollisionQueries.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "support/SmallGame.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
enum : int32_t
{
    kObjWall = 0,
    kObjChaser = 1,
    kObjPlayer = 2
};

CInstance* g_Chaser = nullptr;
CInstance* g_Player = nullptr;
int g_Steps = 0;
bool g_Blocked = false;

void UnitStep(CInstance* self, CInstance*)
{
    if (g_CurrentEventType != EVENT_STEP) return;
    if (self->m_objectIndex == kObjPlayer)
    {
        // The player drifts up and down on its side of the wall.
        ++g_Steps;
        self->SetPosition(self->m_x, 160.0f + 40.0f * std::sin(static_cast<float>(g_Steps) * 0.05f));
        g_Player = self;
    }
    else if (self->m_objectIndex == kObjChaser && g_Player != nullptr)
    {
        g_Chaser = self;
        Test_CallBuiltinAs("action_potential_step", self, self, {g_Player->m_x, g_Player->m_y, 3, 0});
        // It never stands inside the wall.
        if (!Command_PlaceFree(self, self->m_x, self->m_y)) g_Blocked = true;
    }
}

std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    const SGDHeader header = Test_SmallHeader();
    GD_WriteHeader(writer, header);

    SGDSprite block;
    block.name = "spr_block";
    block.width = block.height = 16;
    block.bboxRight = block.bboxBottom = 15;
    block.xOrigin = block.yOrigin = 8;
    block.frames = {SGDTarget::Null()};
    block.masks = {std::vector<uint8_t>(16 * 16, 1)};
    GD_WriteSprt(writer, {block}, false);

    SGDObject wall, chaser, player;
    wall.name = "obj_wall";
    wall.sprite = 0;
    wall.solid = true;
    chaser.name = "obj_chaser";
    chaser.sprite = 0;
    chaser.events = {{3, 0, 0}};
    player.name = "obj_player";
    player.sprite = 0;
    player.events = {{3, 0, 0}};
    GD_WriteObjt(writer, {wall, chaser, player}, header.version);

    SGDRoom room;
    room.name = "rm_chase";
    room.width = 480;
    room.height = 320;
    int32_t id = 100001;
    // A wall of posts from y 72 to 248, between the chaser and the player.
    for (int32_t y = 72; y <= 248; y += 16)
        room.instances.push_back({200, y, kObjWall, id++});
    room.instances.push_back({100, 160, kObjChaser, id++});
    room.instances.push_back({320, 160, kObjPlayer, id++});
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
} // namespace

TEST(ZombieChase, ThePotentialStepGoesRoundTheWallToThePlayer)
{
    g_Chaser = g_Player = nullptr;
    g_Steps = 0;
    g_Blocked = false;
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {{"step", &UnitStep}}));
    bool reached = false;
    for (int frame = 0; frame < 1500 && !reached; ++frame)
    {
        ASSERT_EQ(game.RunFrames(1), 1);
        if (g_Chaser == nullptr || g_Player == nullptr) continue;
        reached = std::hypot(g_Chaser->m_x - g_Player->m_x, g_Chaser->m_y - g_Player->m_y) <= 3.0f;
    }
    ASSERT_NE(g_Chaser, nullptr);
    EXPECT_TRUE(reached) << "chaser at " << g_Chaser->m_x << "," << g_Chaser->m_y;
    EXPECT_GT(g_Chaser->m_x, 200.0f);
    EXPECT_FALSE(g_Blocked);
    EXPECT_FALSE(Command_PlaceFree(g_Chaser, 200, 160)); // the wall does block
    game.Shutdown();
}
