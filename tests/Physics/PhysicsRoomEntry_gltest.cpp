// Instances placed in a physics room: entering the room gives the physics objects among them bodies in the room's
// world (a new world for each play copy), and the world moves them.
#include "Files/Instance/Instance.h"
#include "Files/Physics/PhysicsObject_Class.h"
#include "Files/Physics/PhysicsWorld_Class.h"
#include "Files/Room/Room_Class.h"
#include "Files/Room/RoomTable.h"
#include "Files/Run/RunState.h"
#include "gamedata/SpriteWriter.h"
#include "support/BuiltinCall.h"
#include "support/GameHarness.h"
#include "support/SmallGame.h"

#include <box2d/box2d.h>
#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> PhysicsRoomGame(float gravityX = 0, float gravityY = 10)
{
    CGameDataWriter writer;
    const SGDHeader header = Test_SmallHeader();
    GD_WriteHeader(writer, header);
    SGDSprite block;
    block.name = "spr_block";
    block.width = block.height = 8;
    block.bboxRight = block.bboxBottom = 7;
    block.frames = {SGDTarget::Null()};
    GD_WriteSprt(writer, {block}, false);
    SGDObject ball = Test_Object("obj_ball");
    ball.sprite = 0;
    ball.usesPhysics = true;
    ball.shape = 0;
    ball.points = {{4, 4}, {4, 0}};
    ball.density = 1.0f;
    SGDObject flat = Test_Object("obj_flat"); // a sprite, no physics
    flat.sprite = 0;
    SGDObject bare = Test_Object("obj_bare"); // physics, no sprite
    bare.usesPhysics = true;
    GD_WriteObjt(writer, {ball, flat, bare}, header.version);
    SGDRoom room;
    room.name = "rm_fall";
    room.speed = 60;
    room.physics = true;
    room.gravityX = gravityX;
    room.gravityY = gravityY;
    room.pixToMeters = 0.1f;
    room.instances = {Test_InstanceAt(100001, 0, 10, 10), Test_InstanceAt(100002, 1, 20, 10),
                      Test_InstanceAt(100003, 2, 30, 10), Test_InstanceAt(100004, 0, 40, 10)};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}
} // namespace

TEST(PhysicsRoomEntry, PlacedPhysicsInstancesGetBodiesInTheRoomsOwnWorld)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(PhysicsRoomGame(), {}));
    CRoom* play = g_CurrentRoom;
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->m_pPhysicsWorld, nullptr);
    CRoom* resource = Room_Data(0);
    ASSERT_NE(resource->m_pPhysicsWorld, nullptr);
    EXPECT_NE(play->m_pPhysicsWorld, resource->m_pPhysicsWorld);
    struct SCase
    {
        int id;
        bool body;
    };
    for (const SCase& c : {SCase{100001, true}, SCase{100002, false}, SCase{100003, false}, SCase{100004, true}})
    {
        SCOPED_TRACE(c.id);
        CInstance* instance = Instance_Find(c.id);
        ASSERT_NE(instance, nullptr);
        EXPECT_EQ(instance->m_pPhysicsBody != nullptr, c.body);
    }
    // The world of the play copy moves the bodies: both balls fall, the others stay.
    game.RunFrames(5);
    EXPECT_GT(Instance_Find(100001)->m_y, 10.0f);
    EXPECT_EQ(Instance_Find(100001)->m_y, Instance_Find(100004)->m_y);
    EXPECT_EQ(Instance_Find(100002)->m_y, 10.0f);
    EXPECT_EQ(Instance_Find(100003)->m_y, 10.0f);

    // The room restarted: a new play copy with a new world, and the balls have bodies there again.
    Test_CallBuiltin("room_restart");
    game.RunFrames(1);
    ASSERT_NE(g_CurrentRoom->m_pPhysicsWorld, nullptr);
    EXPECT_NE(Instance_Find(100001)->m_pPhysicsBody, nullptr);
    EXPECT_NE(Instance_Find(100004)->m_pPhysicsBody, nullptr);
    game.Shutdown();
}

// The room's world pulls with the room's gravity (not the world's default straight down), in the room's resource and
// in its play copy alike.
TEST(PhysicsRoomEntry, TheWorldPullsWithTheRoomsGravity)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(PhysicsRoomGame(-6, -12), {}));
    for (const CRoom* room : {g_CurrentRoom, Room_Data(0)})
    {
        ASSERT_NE(room->m_pPhysicsWorld, nullptr);
        const b2Vec2 gravity = room->m_pPhysicsWorld->m_pWorld->GetGravity();
        EXPECT_FLOAT_EQ(gravity.x, -6.0f);
        EXPECT_FLOAT_EQ(gravity.y, -12.0f);
    }
    game.RunFrames(5);
    const CInstance* ball = Instance_Find(100001);
    EXPECT_LT(ball->m_x, 10.0f);
    EXPECT_LT(ball->m_y, 10.0f);
    EXPECT_NEAR((10.0f - ball->m_y) / (10.0f - ball->m_x), 2.0f, 0.01f);
    game.Shutdown();
}

// Instances made while the room plays get bodies as placed ones do: a physics object's instance has one in the
// room's world, others none; at a depth of its own too.
TEST(PhysicsRoomEntry, InstancesMadeWhileThePlayRunsGetBodies)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(PhysicsRoomGame(), {}));
    CRoom* play = g_CurrentRoom;
    ASSERT_NE(play, nullptr);
    ASSERT_NE(play->m_pPhysicsWorld, nullptr);
    CInstance* ball = play->AddInstance(0, 50, 10);
    CInstance* deep = play->AddInstanceAtDepth(7, 0, 60, 10);
    CInstance* flat = play->AddInstance(1, 70, 10);
    for (CInstance* made : {ball, deep})
    {
        ASSERT_NE(made->m_pPhysicsBody, nullptr);
        EXPECT_EQ(made->m_pPhysicsBody->m_pWorld, play->m_pPhysicsWorld);
    }
    EXPECT_EQ(flat->m_pPhysicsBody, nullptr);
    game.RunFrames(3);
    EXPECT_GT(ball->m_y, 10.0f);
    EXPECT_EQ(ball->m_y, deep->m_y);
    game.Shutdown();
}
