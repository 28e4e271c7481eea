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
} // namespace
