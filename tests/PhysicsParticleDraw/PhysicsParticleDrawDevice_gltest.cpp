// Particles drawn with a sprite frame on the graphics device: one particle's quad drawn into a surface and read
// back. A program of its own, so the game is booted once.
#include "support/BuiltinCall.h"
#include "support/SmallGame.h"
#include "tests/Physics/ParticleSprite.h"
#include "tests/Physics/PhysicsDeviceFixture.h"
#include "tests/support/GameHarness.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(PhysicsParticleDrawDevice, AParticleDrawsItsSpriteFrameInItsColour)
{
    CGameHarness game;
    // No instances: instance ids are left where the writer's header puts them.
    ASSERT_TRUE(game.Boot(Test_PhysicsRoomGame(Test_SmallHeader(SGDHeader().lastInstanceId), "room_particles"), {}));
    // A white 4 x 4 frame with its origin at (2, 2).
    const int sprite = Test_ParticleSprite({0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, 2, 2);
    // A red particle at (32, 32): its quad covers 30 .. 34 both ways.
    Test_CallBuiltin("physics_particle_create", {0, 32, 32, 0, 0, 0x0000FF, 1, 0});

    std::vector<TPixel> pixels;
    ASSERT_NO_FATAL_FAILURE(Test_DrawIntoSurface(
        [sprite] {
            Test_CallBuiltin("physics_particle_draw", {0, 0, double(sprite), 0});
        },
        {{31, 31}, {10, 10}}, &pixels));
    const TPixel& inside = pixels[0];
    const TPixel& outside = pixels[1];
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
    game.Shutdown();
}
} // namespace
