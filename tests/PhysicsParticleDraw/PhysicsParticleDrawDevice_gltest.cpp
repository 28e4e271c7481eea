// Particles drawn with a sprite frame on the graphics device: one particle's quad drawn into a surface and read
// back. A program of its own, so the game is booted once.
#include "support/BuiltinCall.h"
#include "tests/Physics/ParticleSprite.h"
#include "tests/support/GameHarness.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/RoomWriter.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
std::vector<uint8_t> MakeGame()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.roomOrder = {0};
    header.windowWidth = 64;
    header.windowHeight = 48;
    GD_WriteHeader(writer, header);
    SGDRoom room;
    room.name = "room_particles";
    room.speed = 60;
    room.physics = true;
    room.pixToMeters = 0.1f;
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

TEST(PhysicsParticleDrawDevice, AParticleDrawsItsSpriteFrameInItsColour)
{
    CGameHarness game;
    ASSERT_TRUE(game.Boot(MakeGame(), {}));
    // A white 4 x 4 frame with its origin at (2, 2).
    const int sprite = Test_ParticleSprite({0, 0, 4, 4, 0, 0, 4, 4, 4, 4, 0}, 2, 2);
    // A red particle at (32, 32): its quad covers 30 .. 34 both ways.
    Test_CallBuiltin("physics_particle_create", {0, 32, 32, 0, 0, 0x0000FF, 1, 0});

    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
    ASSERT_TRUE(Start_Frame());
    const int surface = GR_Surface_Create(64, 64, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, surface));
    GR_D3D_Clear(0xFF000000, 0, 3, 1.0f);
    Test_CallBuiltin("physics_particle_draw", {0, 0, double(sprite), 0});
    GR_Batch_Flush();
    uint8_t inside[4], outside[4];
    glReadPixels(31, 31, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, inside);
    glReadPixels(10, 10, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, outside);
    GR_Surface_ResetTarget();
    GR_Surface_Free(surface, true);
    End_Frame(false);
    EXPECT_EQ(inside[0], 255);
    EXPECT_EQ(inside[1], 0);
    EXPECT_EQ(inside[2], 0);
    EXPECT_EQ(outside[0] | outside[1] | outside[2], 0);
    game.Shutdown();
}
} // namespace
