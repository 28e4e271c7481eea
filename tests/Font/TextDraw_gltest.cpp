// Text drawn with a writer-made font (FreeType glyphs on a PNG texture page) checked by read-back pixels.
#include "Font/FontFixture.h"
#include "gamedata/TexturePageWriter.h"

#include "Files/Code/Builtins.h"
#include "Files/Font/Text.h"
#include "Files/Font/TextBuiltins.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics/Timing.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/EmbeddedResources.h"
#include "Files/Runner/GameFile.h"
#include "Files/Runner/TextureChunk.h"
#include "MacCompat/MCOpenGLContext.h"

#include "support/BuiltinCall.h"
#include "support/GLTestDevice.h"

#include <GL/gl.h>
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

namespace
{
constexpr int kSize = 160;

class TextEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kSize)); }
    void TearDown() override
    {
        GR_Text_Free();
        Font_FreeAll();
        m_device.Close();
    }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new TextEnvironment);

// The game image: a page holding the glyph atlas at (8, 4), its entry, and the font of BuildFontImage's layout.
struct SGame
{
    std::vector<uint8_t> image;
    SGDFontAtlas atlas;
};

SGame& Game()
{
    static SGame game;
    if (!game.image.empty()) return game;
    std::vector<uint16_t> chars;
    for (uint16_t c = 32; c < 127; ++c)
        chars.push_back(c);
    GD_RenderFont(kDejaVuSans, 12, chars, 128, game.atlas);
    // The atlas sits inside a larger page, so page coordinates and entry-relative glyph coordinates differ.
    const int pw = 256, ph = 256;
    std::vector<uint8_t> page(pw * ph * 4, 0);
    for (int y = 0; y < game.atlas.height; ++y)
        std::memcpy(&page[((y + 4) * pw + 8) * 4], &game.atlas.rgba[y * game.atlas.width * 4], game.atlas.width * 4);
    CGameDataWriter writer;
    SGDPageEntry entry;
    entry.x = 8;
    entry.y = 4;
    entry.w = entry.cropW = entry.origW = static_cast<int16_t>(game.atlas.width);
    entry.h = entry.cropH = entry.origH = static_cast<int16_t>(game.atlas.height);
    const std::vector<SGDTarget> labels = GD_WriteTpag(writer, {entry});
    SGDTexturePage tex;
    tex.image = GD_EncodePNG(pw, ph, page);
    GD_WriteTxtr(writer, {tex}, false);
    SGDFont font;
    font.name = "fnt_hud";
    font.faceName = "DejaVu Sans";
    font.pageEntry = labels[0];
    font.glyphs = game.atlas.glyphs;
    GD_WriteFont(writer, {font}, {});
    game.image = writer.Build();
    uint8_t* base = game.image.data();
    g_GameFile.view = {base, game.image.size()};
    auto chunk = [&](const char* tag)
    {
        const uint32_t at = writer.ChunkDataOffset(tag);
        uint32_t size;
        std::memcpy(&size, base + at - 4, 4);
        return std::pair<uint8_t*, uint32_t>(base + at, size);
    };
    auto [tpag, tpagSize] = chunk("TPAG");
    auto [txtr, txtrSize] = chunk("TXTR");
    auto [fnt, fntSize] = chunk("FONT");
    TexturePage_RecordChunk(tpag, tpagSize, g_GameFile.view);
    Texture_LoadChunk(txtr, txtrSize, g_GameFile.view, false);
    Font_Init();
    Font_LoadChunk(fnt, fntSize, base, game.image.size());
    return game;
}

// Box of the dark pixels (red below 128) of the read-back frame, rows counted from the top.
struct SInk
{
    int left = kSize, top = kSize, right = -1, bottom = -1, count = 0;
    bool Empty() const { return count == 0; }
};

SInk ReadInk(int x0 = 0, int y0 = 0, int x1 = kSize, int y1 = kSize)
{
    GR_Batch_Flush();
    std::vector<uint8_t> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    SInk ink;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (px[((kSize - 1 - y) * kSize + x) * 4] < 128)
            {
                ink = {std::min(ink.left, x), std::min(ink.top, y), std::max(ink.right, x), std::max(ink.bottom, y),
                       ink.count + 1};
            }
    return ink;
}

class TextGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Game();
        ASSERT_TRUE(GR_D3D_IsInitialised());
        GR_D3D_InitStates();
        GR_D3D_ReapplyStates();
        GR_D3D_SetInterpolation(false);
        GR_D3D_SetViewport(0, 0, kSize, kSize);
        GR_D3D_SetView2D(0, 0, kSize, kSize, 0);
        ASSERT_TRUE(Start_Frame());
        GR_D3D_Clear(0xFFFFFFFF, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH,
                     1.0f); // white; text is drawn in the start colour, opaque black
        GR_Text_Reset();
        GR_Text_SetFont(0);
        ASSERT_EQ(GR_Text_GetFont(), 0);
    }
    void TearDown() override { End_Frame(false); }
    const CFontOV* Font() const { return Font_Data(0); }
};
} // namespace

TEST_F(TextGL, GlyphsLandInTheirCellsFromThePage)
{
    const SFontGlyph* glyph = Font()->GetGlyph('I');
    ASSERT_NE(glyph, nullptr);
    GR_Text_Draw("I", -1, -1, 20, 30);
    const SInk ink = ReadInk();
    ASSERT_FALSE(ink.Empty());
    // The stem of 'I' lies inside the glyph's cell at the pen plus its offset, below the line top.
    EXPECT_GE(ink.left, 20 + glyph->offset);
    EXPECT_LE(ink.right, 20 + glyph->offset + glyph->w - 1);
    EXPECT_GE(ink.top, 30);
    EXPECT_LE(ink.bottom, 30 + glyph->h - 1);
    EXPECT_GE(ink.bottom - ink.top, 6); // a tall stroke, not a stray texel of a neighbour
}

TEST_F(TextGL, HorizontalAlignmentPlacesTheLine)
{
    const int width = GR_Text_GetWidth("HIH", -1);
    ASSERT_GT(width, 10);
    GR_Text_SetHAlign(2);
    GR_Text_Draw("HIH", -1, -1, 120, 10);
    const SInk right = ReadInk(0, 0, kSize, 50);
    ASSERT_FALSE(right.Empty());
    EXPECT_LT(right.right, 120);
    EXPECT_GE(right.left, 120 - width);

    GR_Text_SetHAlign(1);
    GR_Text_Draw("HIH", -1, -1, 80, 80);
    const SInk centre = ReadInk(0, 60, kSize, kSize);
    ASSERT_FALSE(centre.Empty());
    // Centred: the ink spreads about evenly on both sides of x (within the glyphs' side bearings).
    EXPECT_LT(std::abs((80 - centre.left) - (centre.right + 1 - 80)), 4);
}

TEST_F(TextGL, WrappedTextBreaksIntoLinesAtTheSeparation)
{
    const int lh = Font()->GetLineHeight();
    const int oneWord = GR_Text_GetWidth("HH", -1);
    // Wide enough for one word only: three lines, 20 pixels apart, with the valign middle moving them up.
    GR_Text_SetVAlign(1);
    GR_Text_Draw("HH HH HH", 20, oneWord + 2, 10, 80);
    const int top = 80 - (20 * 3) / 2;
    for (int line = 0; line < 3; ++line)
    {
        const SInk ink = ReadInk(0, top + line * 20, kSize, top + line * 20 + std::min(lh, 20));
        EXPECT_FALSE(ink.Empty()) << "line " << line;
        EXPECT_LE(ink.right, 10 + oneWord + 1) << "line " << line;
    }
    EXPECT_TRUE(ReadInk(0, top + 3 * 20 + 2, kSize, kSize).Empty());
    EXPECT_TRUE(ReadInk(0, 0, kSize, top).Empty());
}

TEST_F(TextGL, TransformedTextRotatesAboutItsOrigin)
{
    // A quarter turn counter-clockwise: the line runs upwards from the origin.
    GR_Text_DrawTransformed("HHHH", -1, -1, 60, 140, 1, 1, 90);
    const SInk ink = ReadInk();
    ASSERT_FALSE(ink.Empty());
    const int width = GR_Text_GetWidth("HHHH", -1);
    EXPECT_GE(ink.top, 140 - width - 1);
    EXPECT_LE(ink.bottom, 140);
    EXPECT_GE(ink.left, 60);
    EXPECT_LE(ink.right, 60 + Font()->GetLineHeight());
    EXPECT_GT(ink.bottom - ink.top, width / 2);
}

TEST_F(TextGL, DefaultFontDrawsFromTheEmbeddedDebugImage)
{
    EmbeddedResources_Init(g_EmbeddedResourceTable);
    GR_Text_Free(); // the default font is made again, now with its image
    GR_Text_SetFont(-1);
    const CFontOV* font = GR_Text_PrepareFont();
    ASSERT_GE(font->m_texture, 0);
    GR_Text_Draw("AAA", -1, -1, 30, 40);
    const SInk ink = ReadInk();
    ASSERT_FALSE(ink.Empty());
    const int width = GR_Text_GetWidth("AAA", -1);
    // Quads grow by half a pixel on every side: the ink stays within a pixel of the line's box.
    EXPECT_GE(ink.left, 29);
    EXPECT_LE(ink.right, 30 + width);
    EXPECT_GE(ink.top, 39);
    EXPECT_LE(ink.bottom, 40 + font->GetLineHeight());
    EXPECT_GT(ink.right - ink.left, width / 2);
    GR_Text_Free();
}

// With the corner-id switch each glyph corner carries its id in the low bits of its colour (top-left 0, top-right 1,
// bottom-right 0x10000, bottom-left both), as every other quad does; without it all four carry the text colour.
TEST_F(TextGL, CornerIdsMarkEachCornerOfAGlyph)
{
    auto lastQuad = [](uint32_t colours[4])
    {
        const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store + (g_VertexBatch.count - 4) * 24);
        for (int i = 0; i < 4; ++i)
            colours[i] = v[i].colour;
    };
    uint32_t plain[4], marked[4];
    GR_Batch_Flush();
    GR_Text_Draw("I", -1, -1, 20, 30);
    ASSERT_GE(g_VertexBatch.count, 4);
    lastQuad(plain);
    GR_Batch_Flush();
    GR_Draw_SetCornerId(true);
    GR_Text_Draw("I", -1, -1, 20, 30);
    GR_Draw_SetCornerId(false);
    ASSERT_GE(g_VertexBatch.count, 4);
    lastQuad(marked);
    GR_Batch_Flush();
    const uint32_t c = plain[0];
    for (int i = 1; i < 4; ++i)
        EXPECT_EQ(plain[i], c) << i;
    const uint32_t expected[4] = {c & ~0x10001u, (c & ~0x10001u) + 1, (c & ~0x10001u) + 0x10000, c | 0x10001u};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(marked[i], expected[i]) << i;
}

// The default font's half-pixel edge grows each glyph quad on every side: straight quads outwards on both axes,
// rotated ones by (e, e) at the top corners' start and at the bottom corners' end of the glyph's axes.
TEST_F(TextGL, DefaultFontEdgeGrowsEachCornerOfStraightAndRotatedQuads)
{
    EmbeddedResources_Init(g_EmbeddedResourceTable);
    GR_Text_Free();
    GR_Text_SetFont(-1);
    const CFontOV* font = GR_Text_PrepareFont();
    ASSERT_NE(font, nullptr);
    const float e = font->m_edge;
    ASSERT_EQ(e, 0.5f);
    const SFontGlyph* g = font->GetGlyph('A');
    ASSERT_NE(g, nullptr);
    const uint16_t text[] = {'A', 0};
    auto corners = [](float out[4][2])
    {
        ASSERT_EQ(g_VertexBatch.count, 4);
        const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
        for (int i = 0; i < 4; ++i)
        {
            out[i][0] = v[i].x;
            out[i][1] = v[i].y;
        }
    };
    struct Case
    {
        const char* name;
        float xscale, yscale, angle;
    };
    for (const Case& c : {Case{"straight", 2, 3, 0}, Case{"rotated", 2, 3, 30}, Case{"turned back", 1, 2, -120}})
    {
        GR_Batch_Flush();
        font->DrawTransformed(text, 0xFFFFFF, 40, 50, c.xscale, c.yscale, c.angle, 1);
        float got[4][2];
        corners(got);
        const float r = c.angle * 0.017453292f;
        const float Xx = std::cos(r) * c.xscale, Xy = -std::sin(r) * c.xscale;
        const float Yx = std::sin(r) * c.yscale, Yy = std::cos(r) * c.yscale;
        const float ox = 40 + g->offset * Xx, oy = 50 + g->offset * Xy;
        float want[4][2];
        if (c.angle == 0)
        {
            const float l = ox - e, t = oy - e, rr = ox + g->w * Xx + e, b = oy + g->h * Yy + e;
            const float w[4][2] = {{l, t}, {rr, t}, {rr, b}, {l, b}};
            std::memcpy(want, w, sizeof want);
        }
        else
        {
            const float w[4][2] = {{ox - e, oy - e},
                                   {ox + g->w * Xx - e, oy + g->w * Xy - e},
                                   {ox + g->w * Xx + g->h * Yx + e, oy + g->w * Xy + g->h * Yy + e},
                                   {ox + g->h * Yx + e, oy + g->h * Yy + e}};
            std::memcpy(want, w, sizeof want);
        }
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_NEAR(got[i][0], want[i][0], 1e-3) << c.name << " corner " << i;
            EXPECT_NEAR(got[i][1], want[i][1], 1e-3) << c.name << " corner " << i;
        }
    }
    // Drawn plainly the font's own scales (1) apply, with the same growth.
    GR_Batch_Flush();
    font->Draw(text, 0xFFFFFF, 10, 20, 1);
    float got[4][2];
    corners(got);
    const float l = 10 + g->offset - e, rr = 10 + g->offset + g->w + e, t = 20 - e, b = 20 + g->h + e;
    const float want[4][2] = {{l, t}, {rr, t}, {rr, b}, {l, b}};
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(got[i][0], want[i][0], 1e-3) << "plain corner " << i;
        EXPECT_NEAR(got[i][1], want[i][1], 1e-3) << "plain corner " << i;
    }
    GR_Batch_Flush();
    GR_Text_Free();
}

// A glyph quad's colour is the text colour with the alpha (clamped to 0..1, truncated to 0..255) in its top byte.
TEST_F(TextGL, GlyphQuadsCarryTheColourAndTheClampedAlpha)
{
    const uint16_t text[] = {'I', 0};
    const struct
    {
        float alpha;
        uint32_t top;
    } cases[] = {{1, 0xFF}, {0.5f, 0x7F}, {0.25f, 0x3F}, {0, 0}, {2, 0xFF}, {-1, 0}};
    for (const auto& c : cases)
    {
        GR_Batch_Flush();
        Font()->Draw(text, 0x123456, 20, 30, c.alpha);
        ASSERT_EQ(g_VertexBatch.count, 4) << c.alpha;
        const auto* v = reinterpret_cast<const SVertexPCT*>(g_VertexBatch.store);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(v[i].colour, 0x123456u | c.top << 24) << c.alpha << " corner " << i;
    }
    GR_Batch_Flush();
}

// Slot 0 of the texture table is a texture like any other: a font whose page is there draws. The device's white
// texture takes that slot, so every glyph comes out as a solid box in the text colour.
TEST_F(TextGL, AFontWhosePageIsTextureSlotZeroDraws)
{
    ASSERT_TRUE(GR_Texture_Exists(0));
    ASSERT_EQ(GR_Texture_GetPage(0)->width, 1);
    const uint8_t table[4] = {0, 0, 6, 8};
    CFontOV font;
    font.LoadDebugFont(table, 'A', 'A', 0);
    const uint16_t text[] = {'A', 0};
    font.Draw(text, 0x000000, 40, 50, 1.0f);
    const SInk ink = ReadInk();
    ASSERT_FALSE(ink.Empty());
    // The glyph's 6 x 8 box, grown by the default font's half-pixel edge.
    EXPECT_NEAR(ink.left, 40, 1);
    EXPECT_NEAR(ink.right, 45, 1);
    EXPECT_NEAR(ink.top, 50, 1);
    EXPECT_NEAR(ink.bottom, 57, 1);
}

// Setting no font (or a font that does not exist) makes the default font and its texture there and then, once.
TEST_F(TextGL, SettingAMissingFontMakesTheDefaultFontsTextureOnce)
{
    EmbeddedResources_Init(g_EmbeddedResourceTable);
    for (int missing : {-1, 99})
    {
        SCOPED_TRACE(missing);
        GR_Text_Free();
        const int next = GR_Texture_AllocSlot();
        ASSERT_FALSE(GR_Texture_Exists(next));
        GR_Text_SetFont(missing);
        EXPECT_EQ(GR_Text_GetFont(), -1);
        ASSERT_TRUE(GR_Texture_Exists(next));
        EXPECT_EQ(GR_Texture_GetPage(next)->width, 256);
        EXPECT_EQ(GR_Texture_GetPage(next)->height, 128);
        const int spare = GR_Texture_AllocSlot();
        GR_Text_SetFont(missing);
        EXPECT_FALSE(GR_Texture_Exists(spare));
        EXPECT_EQ(GR_Text_PrepareFont()->m_texture, next);
    }
    GR_Text_Free();
}

namespace
{
std::vector<uint8_t> ReadFrame()
{
    GR_Batch_Flush();
    std::vector<uint8_t> px(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    return px;
}

void ClearFrame()
{
    GR_Batch_Flush();
    GR_D3D_Clear(0xFFFFFFFF, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
}
} // namespace

// Each text built-in and the typed entry compiled code calls draw what the text call does with the arguments in
// their places: the position, the separation and width of the ext forms (-1 for the others), the scales and angle,
// the four corner colours and the alpha.
TEST_F(TextGL, BuiltinsAndTheirDirectEntriesDrawWithTheirArgumentsInPlace)
{
    int id = -1;
    if (!Builtin_FindByName("draw_text", &id)) Text_RegisterBuiltins();
    const std::string text = "HI HI HI\nIH";
    const uint32_t c1 = 0x0000FF, c2 = 0x00FF00, c3 = 0xFF0000, c4 = 0x00FFFF;
    const double d1 = c1, d2 = c2, d3 = c3, d4 = c4;
    const char* s = text.c_str();
    struct SCase
    {
        const char* name;
        std::vector<TTestArg> args;
        std::function<void()> reference, direct;
    };
    const SCase cases[] = {
        {"draw_text",
         {20.0, 30.0, text},
         [&] { GR_Text_Draw(s, -1, -1, 20, 30); },
         [&] { F_DrawText_Direct(s, 20, 30); }},
        {"draw_text_ext", {20.0, 30.0, text, 17.0, 40.0}, [&] { GR_Text_Draw(s, 17, 40, 20, 30); }, nullptr},
        {"draw_text_transformed",
         {20.0, 30.0, text, 1.5, 2.0, 10.0},
         [&] { GR_Text_DrawTransformed(s, -1, -1, 20, 30, 1.5f, 2, 10); },
         [&] { F_DrawTextTransformed_Direct(s, 20, 30, 1.5f, 2, 10); }},
        {"draw_text_ext_transformed",
         {20.0, 30.0, text, 17.0, 40.0, 1.5, 2.0, 10.0},
         [&] { GR_Text_DrawTransformed(s, 17, 40, 20, 30, 1.5f, 2, 10); },
         nullptr},
        {"draw_text_colour",
         {20.0, 30.0, text, d1, d2, d3, d4, 0.75},
         [&] { GR_Text_DrawColour(s, -1, -1, c1, c2, c3, 20, 30, 0.75f, c4); },
         [&] { F_DrawTextColour_Direct(s, c1, c2, c3, c4, 20, 30, 0.75f); }},
        {"draw_text_transformed_colour",
         {20.0, 30.0, text, 1.5, 2.0, 10.0, d1, d2, d3, d4, 0.75},
         [&] { GR_Text_DrawTransformedColour(s, -1, -1, c1, c2, c3, 20, 30, 1.5f, 2, 10, 0.75f, c4); },
         [&] { F_DrawTextTransformedColour_Direct(s, c1, c2, c3, c4, 20, 30, 1.5f, 2, 10, 0.75f); }},
        {"draw_text_ext_colour",
         {20.0, 30.0, text, 17.0, 40.0, d1, d2, d3, d4, 0.75},
         [&] { GR_Text_DrawColour(s, 17, 40, c1, c2, c3, 20, 30, 0.75f, c4); },
         [&] { F_DrawTextExtColour_Direct(s, 17, 40, c1, c2, c3, 20, 30, 0.75f, c4); }},
        {"draw_text_ext_transformed_colour",
         {20.0, 30.0, text, 17.0, 40.0, 1.5, 2.0, 10.0, d1, d2, d3, d4, 0.75},
         [&] { GR_Text_DrawTransformedColour(s, 17, 40, c1, c2, c3, 20, 30, 1.5f, 2, 10, 0.75f, c4); },
         [&] { F_DrawTextExtTransformedColour_Direct(s, 17, 40, c1, c2, c3, 20, 30, 1.5f, 2, 10, 0.75f, c4); }},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ClearFrame();
        c.reference();
        const std::vector<uint8_t> want = ReadFrame();
        ASSERT_FALSE(ReadInk().Empty());
        ClearFrame();
        RValue result = Test_CallBuiltinValue(c.name, c.args);
        RValue_Release(&result);
        EXPECT_TRUE(ReadFrame() == want) << "the built-in";
        if (c.direct)
        {
            ClearFrame();
            c.direct();
            EXPECT_TRUE(ReadFrame() == want) << "the direct entry";
        }
    }
    // No text draws nothing.
    ClearFrame();
    F_DrawText_Direct(nullptr, 20, 30);
    F_DrawTextColour_Direct(nullptr, c1, c2, c3, c4, 20, 30, 1);
    EXPECT_TRUE(ReadInk().Empty());
}

// The alignments set through the built-ins and the direct entries, and the font.
TEST_F(TextGL, AlignmentAndFontSettersOfTheBuiltinsAndDirectEntries)
{
    int id = -1;
    if (!Builtin_FindByName("draw_text", &id)) Text_RegisterBuiltins();
    const struct
    {
        const char* name;
        void (*direct)(int);
        int (*get)();
        int value;
    } cases[] = {
        {"draw_set_halign", F_DrawSetHalign_Direct, GR_Text_GetHAlign, 2},
        {"draw_set_valign", F_DrawSetValign_Direct, GR_Text_GetVAlign, 1},
        {"draw_set_font", F_DrawSetFont_Direct, GR_Text_GetFont, 0},
    };
    for (const auto& c : cases)
    {
        GR_Text_Reset();
        Test_CallBuiltin(c.name, {static_cast<double>(c.value)});
        EXPECT_EQ(c.get(), c.value) << c.name;
        GR_Text_Reset();
        c.direct(c.value);
        EXPECT_EQ(c.get(), c.value) << c.name << " direct";
    }
    GR_Text_Reset();
    GR_Text_SetFont(0);
}

// At scale 1 and no angle the transformed forms place every line as the plain forms do, for each horizontal and
// vertical alignment (centred lines within the half pixel that the plain forms round away); and each alignment
// places the lines differently.
TEST_F(TextGL, TransformedTextAlignsItsLinesAsPlainText)
{
    const char* text = "HI HI HI\nIH";
    std::vector<std::vector<uint8_t>> frames;
    for (int h = 0; h < 3; ++h)
        for (int v = 0; v < 3; ++v)
        {
            SCOPED_TRACE(testing::Message() << "halign " << h << " valign " << v);
            GR_Text_SetHAlign(h);
            GR_Text_SetVAlign(v);
            const std::function<void()> draws[2][2] = {
                {[&] { GR_Text_Draw(text, 18, 50, 80, 80); },
                 [&] { GR_Text_DrawTransformed(text, 18, 50, 80, 80, 1, 1, 0); }},
                {[&] { GR_Text_DrawColour(text, 18, 50, 0x0000FF, 0x00FF00, 0xFF0000, 80, 80, 1, 0x00FFFF); },
                 [&] {
                     GR_Text_DrawTransformedColour(text, 18, 50, 0x0000FF, 0x00FF00, 0xFF0000, 80, 80, 1, 1, 0, 1,
                                                   0x00FFFF);
                 }},
            };
            for (const auto& pair : draws)
            {
                ClearFrame();
                pair[0]();
                const std::vector<uint8_t> want = ReadFrame();
                const SInk plain = ReadInk();
                ASSERT_FALSE(plain.Empty());
                ClearFrame();
                pair[1]();
                if (h != 1)
                {
                    EXPECT_TRUE(ReadFrame() == want);
                }
                else
                {
                    const SInk transformed = ReadInk();
                    EXPECT_NEAR(transformed.left, plain.left, 1);
                    EXPECT_NEAR(transformed.right, plain.right, 1);
                    EXPECT_EQ(transformed.top, plain.top);
                    EXPECT_EQ(transformed.bottom, plain.bottom);
                }
                if (&pair == &draws[0]) frames.push_back(want);
            }
        }
    for (size_t i = 0; i < frames.size(); ++i)
        for (size_t j = i + 1; j < frames.size(); ++j)
            EXPECT_FALSE(frames[i] == frames[j]) << i << " and " << j;
    // Turned a quarter, two lines step across the window 18 apart: the vertical alignments move them back by half
    // and all of their height.
    int lefts[3] = {};
    for (int v = 0; v < 3; ++v)
    {
        GR_Text_SetHAlign(0);
        GR_Text_SetVAlign(v);
        ClearFrame();
        GR_Text_DrawTransformed("HI\nIH", 18, -1, 60, 120, 1, 1, 90);
        const SInk ink = ReadInk();
        ASSERT_FALSE(ink.Empty());
        lefts[v] = ink.left;
    }
    EXPECT_EQ(lefts[0] - lefts[1], 18);
    EXPECT_EQ(lefts[0] - lefts[2], 36);
    GR_Text_Reset();
    GR_Text_SetFont(0);
}

// Plain and transformed text each time their drawing as a sample of its own, named "Text" in the text colour.
TEST_F(TextGL, TextDrawsAreTimedAsSamplesOfTheirOwn)
{
    const std::function<void()> draws[] = {[] { GR_Text_Draw("AB", -1, -1, 10, 10); },
                                           [] { GR_Text_DrawTransformed("AB", -1, -1, 10, 10, 2, 2, 30); }};
    for (const auto& draw : draws)
    {
        Timing_Begin(0xFF123456, "marker");
        Timing_End();
        const int marker = Timing_SampleCount() - 1;
        ASSERT_GE(marker, 0);
        draw();
        ASSERT_EQ(Timing_SampleCount(), marker + 2);
        const STimingSample& text = Timing_Samples()[marker + 1];
        EXPECT_EQ(text.colour, TIMING_TEXT);
        EXPECT_STREQ(text.label, "Text");
        EXPECT_GE(text.end, text.start);
        EXPECT_STREQ(Timing_Samples()[marker].label, "marker");
    }
}
