// A background tiled over the view on a real OpenGL device, checked by the window's pixels.
#include "Graphics/DrawFixture.h"
#include "support/DrawGame.h"
#include "support/GLTestDevice.h"

#include "Files/Background/Background.h"

namespace
{
class BackgroundEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new BackgroundEnvironment);

using BackgroundGL = DrawGL;

// The 16 x 8 image red | green repeated from (4, 2) in both directions over the whole view, also to the left of and
// above its position.
TEST_F(BackgroundGL, TiledInBothDirections)
{
    CDrawGame game;
    const int index = game.AddBackground(4);
    ASSERT_TRUE(game.LoadResources());
    const CBackground* background = Background_Data(index);
    ASSERT_NE(background, nullptr);
    background->DrawTiled(true, true, 0xFFFFFF, 4, 2, 1, 1, 0, 0, kDrawSize, kDrawSize, 1);
    for (int y : {0, 1, 2, 9, 60, 127})
        for (int x : {0, 3, 4, 11, 12, 19, 20, 100, 127})
        {
            const int u = ((x - 4) % 16 + 16) % 16;
            EXPECT_EQ(WindowPixel(x, y), u < 8 ? kRed : kGreen) << x << "," << y;
        }
}

// Tiled across only: one row of images at its y, nothing above or below.
TEST_F(BackgroundGL, TiledHorizontallyOnly)
{
    CDrawGame game;
    const int index = game.AddBackground(4);
    ASSERT_TRUE(game.LoadResources());
    Background_Data(index)->DrawTiled(true, false, 0xFFFFFF, 0, 40, 1, 1, 0, 0, kDrawSize, kDrawSize, 1);
    EXPECT_EQ(WindowPixel(2, 44), kRed);
    EXPECT_EQ(WindowPixel(10, 44), kGreen);
    EXPECT_EQ(WindowPixel(122, 47), kGreen);
    EXPECT_EQ(WindowPixel(2, 39), 0xFF000000u);
    EXPECT_EQ(WindowPixel(2, 48), 0xFF000000u);
}
} // namespace
