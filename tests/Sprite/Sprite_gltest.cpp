// Sprite frames drawn on a real OpenGL device from a writer-made sprite, checked by the window's pixels.
#include "Graphics/DrawFixture.h"
#include "support/DrawGame.h"
#include "support/GLTestDevice.h"

#include "Files/Sprite/Sprite.h"

namespace
{
class SpriteEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new SpriteEnvironment);

using SpriteGL = DrawGL;

// A two-frame sprite (red, green) with its origin at its centre: each frame number, wrapped into the frame count,
// picks its page image; the simple form draws at the origin offset; scaling stretches about the origin.
TEST_F(SpriteGL, AnimatedSpriteDrawsTheRequestedFrame)
{
    CDrawGame game;
    const int index = game.AddSprite({0, 1}, 4, 4);
    ASSERT_TRUE(game.LoadResources());
    const CSprite* sprite = Sprite_Data(index);
    ASSERT_NE(sprite, nullptr);
    ASSERT_EQ(sprite->m_numFrames, 2);

    struct
    {
        int frame;
        float x;
        uint32_t colour;
    } const cases[] = {{0, 14, kRed}, {1, 34, kGreen}, {3, 54, kGreen}, {-2, 74, kRed}, {-1, 94, kGreen}};
    for (const auto& c : cases)
    {
        sprite->Draw(c.frame, 0xFFFFFF, c.x, 14, 1, 1, 0, 1);
        // The frame covers x - 4 .. x + 3 around the origin.
        EXPECT_EQ(WindowPixel(static_cast<int>(c.x) - 4, 10), c.colour) << "frame " << c.frame;
        EXPECT_EQ(WindowPixel(static_cast<int>(c.x) + 3, 17), c.colour) << "frame " << c.frame;
        EXPECT_EQ(WindowPixel(static_cast<int>(c.x) + 5, 14), 0xFF000000u) << "frame " << c.frame;
    }

    sprite->DrawSimple(1, 14, 44);
    EXPECT_EQ(WindowPixel(10, 40), kGreen);
    EXPECT_EQ(WindowPixel(18, 40), 0xFF000000u);

    sprite->Draw(0, 0xFFFFFF, 64, 84, 2, 2, 0, 1);
    EXPECT_EQ(WindowPixel(56, 76), kRed);
    EXPECT_EQ(WindowPixel(71, 91), kRed);
    EXPECT_EQ(WindowPixel(73, 84), 0xFF000000u);
}

// A turned part is culled by where it lies once turned, not by where it is drawn from: each case draws an 8 x 8 red
// part from just outside one edge of the window, turned so that it reaches back into view, and that corner shows.
TEST_F(SpriteGL, TurnedPartsReachingIntoViewAreNotCulled)
{
    CDrawGame game;
    const int index = game.AddSprite({0});
    ASSERT_TRUE(game.LoadResources());
    const CSprite* sprite = Sprite_Data(index);
    ASSERT_NE(sprite, nullptr);
    const uint32_t white = 0xFFFFFF;
    struct
    {
        const char* name;
        float x, y, angle;
        int px, py; // a window pixel the turned part covers
    } const cases[] = {
        {"a quarter turn from below the bottom edge lies above", 100, 131, 90, 104, 125},
        {"a quarter turn from left of the left edge lies to the right", -3, 50, 90, 2, 46},
        {"three quarters from beyond the right edge lie to the left", 131, 100, 270, 125, 104},
        {"three quarters from above the top edge lie below", 50, -3, 270, 46, 2},
        {"a half turn from beyond the bottom right corner lies above and left", 131, 131, 180, 125, 125},
    };
    for (const auto& c : cases)
    {
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        sprite->DrawGeneral(0, white, white, white, white, 0, 0, 8, 8, c.x, c.y, 1, 1, c.angle, 1);
        EXPECT_EQ(WindowPixel(c.px, c.py), kRed) << c.name;
    }
}
} // namespace
