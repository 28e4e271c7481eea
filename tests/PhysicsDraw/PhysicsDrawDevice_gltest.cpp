// The physics world drawn on the graphics device: a booted game whose room has a physics world, one static box
// drawn by physics_world_draw_debug into a surface and read back. A program of its own, so the game is booted once.
#include "support/BuiltinCall.h"
#include "support/SmallGame.h"
#include "tests/Physics/PhysicsDeviceFixture.h"
#include "tests/support/GameHarness.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <gtest/gtest.h>

namespace
{
TEST(PhysicsDrawDevice, WorldDebugDrawingFillsTheShapes)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(Test_PhysicsRoomGame(Test_SmallHeader(), "room_physics", {Test_Object("obj_box")}), {}));
    CInstance* box = g_CurrentRoom->AddInstance(0, 32, 32);
    const double fixture = Test_CallBuiltin("physics_fixture_create");
    Test_CallBuiltin("physics_fixture_set_box_shape", {fixture, 6, 6});
    ASSERT_GE(Test_CallBuiltin("physics_fixture_bind", {fixture, double(box->m_id)}), 0);

    // The box is symmetric about the surface centre, so the order of the rows does not matter.
    std::vector<TPixel> pixels;
    ASSERT_NO_FATAL_FAILURE(Test_DrawIntoSurface(
        []
        {
            GR_Draw_SetAlpha(1.0);
            Test_CallBuiltin("physics_world_draw_debug", {1});
        },
        {{32, 32}, {5, 5}}, &pixels));
    const TPixel& inside = pixels[0];
    const TPixel& outside = pixels[1];
    // The static body's colour (0.5, 0.9, 0.5).
    EXPECT_EQ(inside[0], 128);
    EXPECT_EQ(inside[1], 230);
    EXPECT_EQ(inside[2], 128);
    EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
    game.Shutdown();
}
} // namespace
