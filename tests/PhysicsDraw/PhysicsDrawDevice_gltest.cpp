// The physics world drawn on the graphics device: a booted game whose room has a physics world, one static box
// drawn by physics_world_draw_debug into a surface and read back. A program of its own, so the game is booted once.
#include "support/BuiltinCall.h"
#include "tests/support/GameHarness.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

namespace
{
std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0};
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.lastInstanceId = 100100;
    GD_WriteHeader(writer, header);
    std::vector<SGDObject> objects(1);
    objects[0].name = "obj_box";
    GD_WriteObjt(writer, {objects.begin(), objects.end()}, header.version);
    SGDRoom room;
    room.name = "room_physics";
    room.speed = 60;
    room.physics = true;
    room.pixToMeters = 0.1f;
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

TEST(PhysicsDrawDevice, WorldDebugDrawingFillsTheShapes)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {}));
    CInstance* box = g_CurrentRoom->AddInstance(0, 32, 32);
    const double fixture = Test_CallBuiltin("physics_fixture_create");
    Test_CallBuiltin("physics_fixture_set_box_shape", {fixture, 6, 6});
    ASSERT_GE(Test_CallBuiltin("physics_fixture_bind", {fixture, double(box->m_id)}), 0);

    constexpr int kSize = 64;
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
    ASSERT_TRUE(Start_Frame());
    const int surface = GR_Surface_Create(kSize, kSize, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_D3D_Clear(0xFF000000, 0, 3, 1.0f);
    GR_Draw_SetAlpha(1.0);
    Test_CallBuiltin("physics_world_draw_debug", {1});
    GR_Batch_Flush();
    // The box is symmetric about the surface centre, so the order of the rows does not matter.
    uint8_t inside[4], outside[4];
    glReadPixels(32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(5, 5, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    GR_Surface_ResetTarget();
    GR_Surface_Free(surface, true);
    End_Frame(false);
    // The static body's colour (0.5, 0.9, 0.5).
    EXPECT_EQ(inside[0], 128);
    EXPECT_EQ(inside[1], 230);
    EXPECT_EQ(inside[2], 128);
    EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
    game.Shutdown();
}
} // namespace
