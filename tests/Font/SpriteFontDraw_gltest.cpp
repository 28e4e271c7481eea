// A font made from a sprite draws each character as its frame at the pen, moving by the character's shift, and
// leaves spaces undrawn.
#include "Files/Font/FontTable.h"
#include "Files/Font/Text.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <vector>

namespace
{
constexpr int kSpriteFontView = 160;
// The red channel is in the lowest byte, matching what glReadPixels stores for GL_RGBA bytes in a
// little-endian integer, so bitmaps and read-back pixels compare directly.
constexpr uint32_t kRed = 0xFF0000FFu, kGreen = 0xFF00FF00u, kBlue = 0xFFFF0000u, kWhite = 0xFFFFFFFFu;

// Reads one pixel with y counted from the top. Queued quads are flushed first, or they would be
// missing from the result. OpenGL counts rows from the bottom, so y 0 reads row 159.
uint32_t PixelAt(int x, int y)
{
    GR_Batch_Flush();
    uint32_t p = 0;
    glReadPixels(x, kSpriteFontView - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, &p);
    return p;
}

// Gives each test a white 160 x 160 view inside an open frame, with drawing set to opaque white so
// that sprite frames keep their own colours. TearDown closes the frame and puts back the colour
// and alpha that SetUp saved, since both are shared by the whole process.
class SpriteFontDraw : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GR_D3D_IsInitialised());
        GR_D3D_InitStates();
        GR_D3D_ReapplyStates();
        GR_D3D_SetInterpolation(false);
        GR_D3D_SetViewport(0, 0, kSpriteFontView, kSpriteFontView);
        GR_D3D_SetView2D(0, 0, kSpriteFontView, kSpriteFontView, 0);
        ASSERT_TRUE(Start_Frame());
        // The tests take a white pixel to mean that nothing was drawn there, so this clear has to
        // come before the drawing.
        GR_D3D_Clear(kWhite, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        GR_Text_Reset();
        // Only the 24 colour bits are kept here; the alpha is saved and restored on its own.
        m_colour = GR_Draw_GetColour() & 0xFFFFFFu;
        m_alpha = GR_Draw_GetAlpha();
        GR_Draw_SetColour(0xFFFFFF);
        GR_Draw_SetAlpha(1.0);
    }
    void TearDown() override
    {
        End_Frame(false);
        GR_Draw_SetColour(m_colour);
        GR_Draw_SetAlpha(m_alpha);
    }
    uint32_t m_colour = 0;
    float m_alpha = 1;
};
} // namespace

TEST_F(SpriteFontDraw, FramesAtThePenAndNoSpaces)
{
    // Three 4 x 6 frames: red, green, blue, for A, B and C.
    const int sprite = Sprite_AddEmpty();
    CSprite* s = Sprite_Data(sprite);
    ASSERT_NE(s, nullptr);
    const std::vector<uint32_t> red(24, kRed), green(24, kGreen), blue(24, kBlue);
    // This bitmap becomes frame 0 and the two added below become frames 1 and 2, the order in
    // which "ABC" maps characters to frames.
    s->CreateFromBitmap(red.data(), 4, 6, false, false, false, false, 0, 0, true);
    s->AddFrameFromBitmap(green.data(), 4, 6, false, false, true);
    s->AddFrameFromBitmap(blue.data(), 4, 6, false, false, true);
    const int font = Font_AddSpriteExt(sprite, "ABC", false, 2);
    ASSERT_GE(font, 0);
    GR_Text_SetFont(font);
    const int shift = Font_Data(font)->GetShift('A');
    ASSERT_EQ(shift, 6); // the frame width and the separation

    // With a shift of 6 the pen stands at 10 for A, 16 for C, 22 for the space and 28 for B. C
    // comes second in the text but must show frame 2, so the character picks the frame and not its
    // place in the text.
    GR_Text_Draw("AC B", -1, -1, 10, 20);
    EXPECT_EQ(PixelAt(10, 20), kRed);
    // The last pixel of the frame: 4 columns from 10 and 6 rows from 20 end at (13, 25).
    EXPECT_EQ(PixelAt(13, 25), kRed);
    EXPECT_EQ(PixelAt(14, 22), kWhite) << "the separation stays clear";
    EXPECT_EQ(PixelAt(10 + shift, 22), kBlue);
    EXPECT_EQ(PixelAt(10 + 2 * shift + 1, 22), kWhite) << "a space draws nothing";
    // The space is not in "ABC" and draws nothing, yet it still moves the pen by a full shift, so
    // B lands at 28.
    EXPECT_EQ(PixelAt(10 + 3 * shift, 22), kGreen);
    EXPECT_EQ(PixelAt(10 + 3 * shift + 3, 25), kGreen);
    EXPECT_EQ(PixelAt(10, 26), kWhite);

    // The four-colour form draws the same frames (white corners keep the frames' colours).
    GR_Text_DrawColour("AC B", -1, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 10, 60, 1.0f, 0xFFFFFF);
    EXPECT_EQ(PixelAt(11, 62), kRed);
    EXPECT_EQ(PixelAt(10 + shift + 1, 62), kBlue);
    EXPECT_EQ(PixelAt(10 + 2 * shift + 1, 62), kWhite) << "a space draws nothing";
    EXPECT_EQ(PixelAt(10 + 3 * shift + 1, 62), kGreen);
    // The font is deselected before it is deleted, so the text state does not go on naming a freed
    // slot, and the sprite goes last because the font draws from it.
    GR_Text_SetFont(-1);
    Font_Delete(font);
    Sprite_Delete(sprite);
}

namespace
{
// Returns the whole view as pixels, bottom row first as OpenGL gives them. Frames are only
// compared with each other, so the rows need no turning over.
std::vector<uint32_t> SpriteFontFrame()
{
    GR_Batch_Flush();
    std::vector<uint32_t> px(kSpriteFontView * kSpriteFontView);
    glReadPixels(0, 0, kSpriteFontView, kSpriteFontView, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}
} // namespace

// The transformed forms draw a sprite font's frames scaled and turned about the pen; at scale 1 and no angle they
// draw what the plain forms do, spaces left out and the shift kept.
TEST_F(SpriteFontDraw, TransformedFormsScaleTheFramesAndMatchThePlainForms)
{
    const int sprite = Sprite_AddEmpty();
    CSprite* s = Sprite_Data(sprite);
    ASSERT_NE(s, nullptr);
    const std::vector<uint32_t> red(24, kRed), green(24, kGreen), blue(24, kBlue);
    s->CreateFromBitmap(red.data(), 4, 6, false, false, false, false, 0, 0, true);
    s->AddFrameFromBitmap(green.data(), 4, 6, false, false, true);
    s->AddFrameFromBitmap(blue.data(), 4, 6, false, false, true);
    const int font = Font_AddSpriteExt(sprite, "ABC", false, 2);
    ASSERT_GE(font, 0);
    GR_Text_SetFont(font);
    // The lambdas capture nothing, so they convert to plain function pointers. Each pair must use
    // the same text, position and colours, or the frames would differ for reasons other than the
    // transform.
    const struct
    {
        const char* name;
        void (*plain)();
        void (*transformed)();
    } cases[] = {
        {"one colour", [] { GR_Text_Draw("AC B", -1, -1, 10, 20); },
         [] { GR_Text_DrawTransformed("AC B", -1, -1, 10, 20, 1, 1, 0); }},
        {"four colours",
         [] { GR_Text_DrawColour("AC B", -1, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 10, 20, 1.0f, 0xFFFFFF); },
         [] {
             // Three corner colours come before the position and the fourth comes last, after the
             // alpha.
             GR_Text_DrawTransformedColour("AC B", -1, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 10, 20, 1, 1, 0, 1.0f,
                                           0xFFFFFF);
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        GR_D3D_Clear(kWhite, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        c.plain();
        const std::vector<uint32_t> want = SpriteFontFrame();
        // Makes sure the reference frame really holds text, as two blank frames would also compare
        // equal.
        EXPECT_EQ(PixelAt(11, 22), kRed);
        // Without this second clear the plain drawing would still be there, and a transformed form
        // that drew nothing would pass.
        GR_D3D_Clear(kWhite, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        c.transformed();
        EXPECT_TRUE(SpriteFontFrame() == want);
    }
    // Twice as wide and half as tall: each frame 8 x 3, the pen moving 12 a character.
    for (const bool fourColours : {false, true})
    {
        SCOPED_TRACE(fourColours);
        GR_D3D_Clear(kWhite, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        if (fourColours)
            GR_Text_DrawTransformedColour("AC B", -1, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 10, 20, 2, 0.5f, 0, 1.0f,
                                          0xFFFFFF);
        else
            GR_Text_DrawTransformed("AC B", -1, -1, 10, 20, 2, 0.5f, 0);
        // A now covers columns 10 to 17 and rows 20 to 22, so this is its last column, and row 23
        // below it must be clear.
        EXPECT_EQ(PixelAt(17, 21), kRed);
        EXPECT_EQ(PixelAt(17, 23), kWhite);
        EXPECT_EQ(PixelAt(18, 21), kWhite) << "the scaled separation";
        // The shift of 6 is doubled as well: C starts at 10 + 12 = 22, the space at 34 and B at
        // 46.
        EXPECT_EQ(PixelAt(22, 21), kBlue);
        EXPECT_EQ(PixelAt(35, 21), kWhite) << "a space draws nothing";
        EXPECT_EQ(PixelAt(46, 21), kGreen);
        // B's frame covers columns 46 to 53, so this is the first clear column after it.
        EXPECT_EQ(PixelAt(54, 21), kWhite);
    }
    GR_Text_SetFont(-1);
    Font_Delete(font);
    Sprite_Delete(sprite);
}

// The plain forms draw a sprite font's frames upright: the foot of a tall frame stays under its head.
TEST_F(SpriteFontDraw, PlainFormsDrawTheFramesUpright)
{
    // One 2 x 120 frame: a turn of a degree would move its foot two pixels across.
    const int sprite = Sprite_AddEmpty();
    CSprite* s = Sprite_Data(sprite);
    ASSERT_NE(s, nullptr);
    const std::vector<uint32_t> red(2 * 120, kRed);
    s->CreateFromBitmap(red.data(), 2, 120, false, false, false, false, 0, 0, true);
    const int font = Font_AddSpriteExt(sprite, "A", false, 0);
    ASSERT_GE(font, 0);
    GR_Text_SetFont(font);
    for (const bool fourColours : {false, true})
    {
        SCOPED_TRACE(fourColours);
        GR_D3D_Clear(kWhite, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        if (fourColours)
            GR_Text_DrawColour("A", -1, -1, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 10, 20, 1.0f, 0xFFFFFF);
        else
            GR_Text_Draw("A", -1, -1, 10, 20);
        // The frame covers rows 20 to 139, so these two rows lie next to its head and its foot.
        // Both must show red in columns 10 and 11 alone; a lean would shift the foot out of them.
        for (const int y : {21, 138})
        {
            EXPECT_EQ(PixelAt(9, y), kWhite) << y;
            EXPECT_EQ(PixelAt(10, y), kRed) << y;
            EXPECT_EQ(PixelAt(11, y), kRed) << y;
            EXPECT_EQ(PixelAt(12, y), kWhite) << y;
        }
    }
    GR_Text_SetFont(-1);
    Font_Delete(font);
    Sprite_Delete(sprite);
}
