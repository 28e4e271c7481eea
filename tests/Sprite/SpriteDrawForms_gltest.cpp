// Every drawing form of a bitmap sprite, made from page entries or holding textures of its own without any: each
// takes the frame, the blend colour, the alpha and the place it is given (the origin only where the form uses it),
// checked by the window's pixels.
#include "Graphics/DrawFixture.h"
#include "support/DrawGame.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/Sprite.h"
#include "tests/support/ConsoleCapture.h"

#include <vector>

namespace
{
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kTintRed = 0x0000FF, kTintGreen = 0x00FF00;

// The red, green and blue of a window pixel each within 10 of the given ones.
::testing::AssertionResult PixelNear(int x, int y, int r, int g, int b)
{
    const uint32_t p = WindowPixel(x, y);
    const int got[3] = {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                        static_cast<int>((p >> 16) & 0xFF)};
    const int want[3] = {r, g, b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > 10)
            return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << p;
    return ::testing::AssertionSuccess();
}

int SolidTexture(uint32_t colour)
{
    const std::vector<uint32_t> pixels(64, colour);
    return GR_Texture_CreateFromPixels(8, 8, pixels.data(), 64 * 4);
}

// Frame 0 yellow, frame 1 red; 8 x 8 with the origin at (4, 4). With the parameter set, the frames are textures the
// sprite holds itself, with no page entries (and a third frame that has no texture).
class SpriteDrawForms : public DrawGL, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        if (GetParam())
        {
            m_own.m_pName = "spr_own";
            m_own.m_width = m_own.m_height = 8;
            m_own.m_xOrigin = m_own.m_yOrigin = 4;
            m_own.m_radius = 6;
            m_own.m_numFrames = 2;
            m_own.m_ownTextures = {SolidTexture(0xFF00FFFFu), SolidTexture(0xFF0000FFu)};
            ASSERT_GE(m_own.m_ownTextures[1], 0);
            m_sprite = &m_own;
            return;
        }
        m_index = m_game.AddSprite({3, 0}, 4, 4);
        ASSERT_TRUE(m_game.LoadResources());
        m_sprite = Sprite_Data(m_index);
        ASSERT_NE(m_sprite, nullptr);
        ASSERT_NE(m_sprite->m_ppTPE, nullptr);
    }
    CDrawGame m_game;
    CSprite m_own;
    int m_index = -1;
    const CSprite* m_sprite = nullptr;
};
} // namespace

INSTANTIATE_TEST_SUITE_P(PageEntriesOrOwnTextures, SpriteDrawForms, ::testing::Bool());

// The transformed form and the simple one draw about the origin; half alpha gives half the colour over black.
TEST_P(SpriteDrawForms, TransformedAndSimpleFormsDrawAboutTheOrigin)
{
    m_sprite->Draw(0, kTintRed, 20, 20, 1, 1, 0, 1);
    EXPECT_TRUE(PixelNear(16, 16, 255, 0, 0));
    EXPECT_TRUE(PixelNear(23, 23, 255, 0, 0));
    EXPECT_EQ(WindowPixel(24, 20), kBlack);
    EXPECT_EQ(WindowPixel(15, 20), kBlack);
    m_sprite->Draw(2, kTintGreen, 40, 20, 1, 1, 0, 0.5f); // frame 2 wraps to 0
    EXPECT_TRUE(PixelNear(36, 16, 0, 128, 0));
    EXPECT_TRUE(PixelNear(43, 23, 0, 128, 0));
    m_sprite->DrawSimple(1, 60, 20);
    EXPECT_TRUE(PixelNear(56, 16, 255, 0, 0));
    EXPECT_TRUE(PixelNear(63, 23, 255, 0, 0));
    EXPECT_EQ(WindowPixel(64, 20), kBlack);
    EXPECT_EQ(WindowPixel(60, 24), kBlack);
}

// The stretched, part and four-corner forms place the frame's top left on the point, without the origin.
TEST_P(SpriteDrawForms, StretchedPartAndGeneralFormsStartAtThePoint)
{
    m_sprite->DrawStretched(0, kTintGreen, 10, 10, 16, 8, 0.5f);
    EXPECT_TRUE(PixelNear(10, 10, 0, 128, 0));
    EXPECT_TRUE(PixelNear(25, 17, 0, 128, 0));
    EXPECT_EQ(WindowPixel(26, 12), kBlack);
    EXPECT_EQ(WindowPixel(12, 18), kBlack);
    EXPECT_EQ(WindowPixel(9, 12), kBlack);

    // The 4 x 3 part from (2, 2), twice as large: 8 x 6 pixels.
    m_sprite->DrawPart(0, kTintRed, 2, 2, 4, 3, 40, 40, 2, 2, 0.5f);
    EXPECT_TRUE(PixelNear(40, 40, 128, 0, 0));
    EXPECT_TRUE(PixelNear(47, 45, 128, 0, 0));
    EXPECT_EQ(WindowPixel(48, 42), kBlack);
    EXPECT_EQ(WindowPixel(42, 46), kBlack);
    EXPECT_EQ(WindowPixel(39, 42), kBlack);

    // Corners top left, top right, bottom right, bottom left: red on top, green below.
    m_sprite->DrawGeneral(1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 8, 8, 60, 40, 1, 1, 0, 1);
    EXPECT_TRUE(PixelNear(60, 40, 255, 0, 0));
    EXPECT_TRUE(PixelNear(67, 47, 255, 0, 0));
    EXPECT_EQ(WindowPixel(68, 44), kBlack);
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR, 1.0f);
    m_sprite->DrawGeneral(0, kTintRed, kTintRed, kTintGreen, kTintGreen, 0, 0, 8, 8, 60, 40, 2, 2, 0, 1);
    const uint32_t top = WindowPixel(61, 40), bottom = WindowPixel(61, 55), right = WindowPixel(75, 41);
    EXPECT_GT(top & 0xFF, 200u);
    EXPECT_LT((top >> 8) & 0xFF, 40u);
    EXPECT_LT(bottom & 0xFF, 40u);
    EXPECT_GT((bottom >> 8) & 0xFF, 200u);
    EXPECT_GT(right & 0xFF, 200u);
    EXPECT_EQ(WindowPixel(76, 41), kBlack);
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR, 1.0f);
    m_sprite->DrawGeneral(0, kTintGreen, kTintGreen, kTintGreen, kTintGreen, 0, 0, 8, 8, 60, 40, 1, 1, 0, 0.5f);
    EXPECT_TRUE(PixelNear(63, 43, 0, 128, 0));
}

// Tiled copies cover the window along the row or the column of the point, a frame apart; without tiling the one copy
// lies about the origin. The four-point form fills its quad.
TEST_P(SpriteDrawForms, TiledAndFourPointForms)
{
    if (GetParam()) GTEST_SKIP() << "the four-point form draws page entries only";
    m_sprite->DrawTiled(0, true, false, kTintRed, 4, 100, 1, 1, 0, 0, 128, 128, 0.5f);
    for (const int x : {0, 7, 64, 127})
    {
        EXPECT_TRUE(PixelNear(x, 100, 128, 0, 0)) << x;
        EXPECT_TRUE(PixelNear(x, 107, 128, 0, 0)) << x;
    }
    EXPECT_EQ(WindowPixel(10, 99), kBlack);
    EXPECT_EQ(WindowPixel(10, 108), kBlack);
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR, 1.0f);
    m_sprite->DrawTiled(1, false, true, 0xFFFFFF, 20, 4, 1, 1, 0, 0, 128, 128, 1);
    for (const int y : {0, 7, 64, 127})
    {
        EXPECT_TRUE(PixelNear(20, y, 255, 0, 0)) << y;
        EXPECT_TRUE(PixelNear(27, y, 255, 0, 0)) << y;
    }
    EXPECT_EQ(WindowPixel(19, 10), kBlack);
    EXPECT_EQ(WindowPixel(28, 10), kBlack);
    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR, 1.0f);
    m_sprite->DrawTiled(0, false, false, kTintGreen, 50, 50, 1, 1, 0, 0, 128, 128, 1);
    EXPECT_TRUE(PixelNear(46, 46, 0, 255, 0));
    EXPECT_TRUE(PixelNear(53, 53, 0, 255, 0));
    EXPECT_EQ(WindowPixel(54, 50), kBlack);
    EXPECT_EQ(WindowPixel(50, 54), kBlack);

    GR_D3D_Clear(kBlack, 0, GR_CLEAR_COLOUR, 1.0f);
    m_sprite->DrawPos(0, kTintGreen, 80, 10, 96, 10, 96, 26, 80, 26, 0.5f);
    EXPECT_TRUE(PixelNear(81, 11, 0, 128, 0));
    EXPECT_TRUE(PixelNear(94, 24, 0, 128, 0));
    EXPECT_EQ(WindowPixel(97, 12), kBlack);
    EXPECT_EQ(WindowPixel(82, 27), kBlack);
}

// Either kind of sprite tiles along the tiled axis across the window, and draws one copy about the origin untiled.
TEST_P(SpriteDrawForms, TiledCopiesCoverTheirAxis)
{
    m_sprite->DrawTiled(1, true, false, 0xFFFFFF, 4, 100, 1, 1, 0, 0, 128, 128, 1);
    for (const int x : {0, 7, 64, 127})
        EXPECT_TRUE(PixelNear(x, 102, 255, 0, 0)) << x;
    EXPECT_EQ(WindowPixel(10, 90), kBlack);
    EXPECT_EQ(WindowPixel(10, 110), kBlack);
    m_sprite->DrawTiled(0, false, false, kTintGreen, 50, 50, 1, 1, 0, 0, 128, 128, 0.5f);
    EXPECT_TRUE(PixelNear(46, 46, 0, 128, 0));
    EXPECT_TRUE(PixelNear(53, 53, 0, 128, 0));
    EXPECT_EQ(WindowPixel(54, 50), kBlack);
    EXPECT_EQ(WindowPixel(50, 54), kBlack);
    EXPECT_EQ(WindowPixel(45, 50), kBlack);
}

// A frame past the textures a sprite holds of its own draws nothing by any form and says so on the debug console,
// each time; the frame before it still draws.
TEST_P(SpriteDrawForms, AFrameWithoutATextureIsReported)
{
    if (!GetParam()) GTEST_SKIP() << "page-entry frames always have their entry";
    m_own.m_numFrames = 3;
    CDebugConsoleCapture console;
    m_sprite->Draw(2, 0xFFFFFF, 20, 20, 1, 1, 0, 1);
    m_sprite->DrawSimple(2, 20, 20);
    m_sprite->DrawStretched(2, 0xFFFFFF, 16, 16, 8, 8, 1);
    m_sprite->DrawPart(2, 0xFFFFFF, 0, 0, 8, 8, 16, 16, 1, 1, 1);
    m_sprite->DrawGeneral(2, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 8, 8, 16, 16, 1, 1, 0, 1);
    m_sprite->DrawTiled(2, false, false, 0xFFFFFF, 20, 20, 1, 1, 0, 0, 128, 128, 1);
    EXPECT_EQ(WindowPixel(20, 20), kBlack);
    const std::string report = "Error attempting to draw sprite spr_own\n";
    std::string all;
    for (int i = 0; i < 6; ++i)
        all += report;
    EXPECT_EQ(console.m_Text, all);
    m_sprite->DrawSimple(1, 60, 20);
    EXPECT_TRUE(PixelNear(60, 20, 255, 0, 0));
    EXPECT_EQ(console.m_Text, all);
}
