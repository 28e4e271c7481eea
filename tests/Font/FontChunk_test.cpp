// FONT chunks made by the writer (glyphs rendered with FreeType) read back by the font table.
#include "Font/FontFixture.h"

#include "Files/Font/Font.h"
#include "Files/Font/FontTable.h"
#include "Files/Font/TextCodec.h"
#include "Files/Sprite/SpriteTable.h"
#include "Sprite/SpriteFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace
{
std::vector<uint16_t> Wide(const char* text)
{
    auto chars = Text_DecodeUTF8(text);
    chars.push_back(0);
    return chars;
}
} // namespace

TEST(FontRender, GlyphsHaveTheirCoverageInsideTheirCells)
{
    SGDFontAtlas atlas;
    ASSERT_TRUE(GD_RenderFont(kDejaVuSans, 12, {'A', 'i', ' ', 0x25AF}, 64, atlas));
    EXPECT_FALSE(GD_RenderFont("/nonexistent.ttf", 12, {'A'}, 64, atlas));
    ASSERT_TRUE(GD_RenderFont(kDejaVuSans, 12, {'A', 'i', ' ', 0x25AF}, 64, atlas));
    ASSERT_EQ(atlas.glyphs.size(), 4u);
    EXPECT_GT(atlas.lineHeight, 12);
    const SGDGlyph& a = atlas.glyphs[0];
    EXPECT_EQ(a.ch, 'A');
    EXPECT_EQ(a.h, atlas.lineHeight);
    EXPECT_GT(a.shift, a.w / 2);
    // 'A' has opaque coverage somewhere inside its cell and none in the padding column left of it.
    int covered = 0;
    for (int y = a.y; y < a.y + a.h; ++y)
    {
        for (int x = a.x; x < a.x + a.w; ++x)
            covered += atlas.rgba[(y * atlas.width + x) * 4 + 3] > 128;
        EXPECT_EQ(atlas.rgba[(y * atlas.width + a.x - 1) * 4 + 3], 0);
    }
    EXPECT_GT(covered, 10);
    EXPECT_LT(atlas.glyphs[1].shift, a.shift); // 'i' is narrower
    EXPECT_EQ(atlas.glyphs[3].ch, 0x25AF);
}

// A line taller than the face's adds empty rows under each glyph: the glyphs keep their rows, so lines stand further
// apart with every glyph on its baseline; a shorter one changes nothing.
TEST(FontRender, ATallerLineAddsRowsBelowTheGlyphs)
{
    SGDFontAtlas face, taller, shorter;
    ASSERT_TRUE(GD_RenderFont(kDejaVuSans, 12, {'g', 'A'}, 64, face));
    ASSERT_TRUE(GD_RenderFont(kDejaVuSans, 12, {'g', 'A'}, 64, taller, face.lineHeight + 3));
    ASSERT_TRUE(GD_RenderFont(kDejaVuSans, 12, {'g', 'A'}, 64, shorter, face.lineHeight - 3));
    EXPECT_EQ(taller.lineHeight, face.lineHeight + 3);
    EXPECT_EQ(shorter.lineHeight, face.lineHeight);
    ASSERT_EQ(taller.glyphs.size(), 2u);
    for (size_t k = 0; k < 2; ++k)
    {
        const SGDGlyph &a = face.glyphs[k], &b = taller.glyphs[k];
        EXPECT_EQ(b.h, taller.lineHeight);
        EXPECT_EQ(b.shift, a.shift);
        auto alpha = [](const SGDFontAtlas& atlas, const SGDGlyph& g, int x, int y)
        { return atlas.rgba[((g.y + y) * atlas.width + g.x + x) * 4 + 3]; };
        for (int y = 0; y < b.h; ++y)
            for (int x = 0; x < b.w; ++x)
                ASSERT_EQ(alpha(taller, b, x, y), y < a.h ? alpha(face, a, x, y) : 0) << b.ch << " " << x << "," << y;
    }
}

TEST(FontChunk, RoundTripThroughTheTable)
{
    auto img = BuildFontImage(14, 4, 8, 2.0f, 3.0f);
    img.Load();
    ASSERT_EQ(Font_Count(), 2);
    EXPECT_FALSE(Font_Exists(0));
    EXPECT_STREQ(Font_GetName(0), "<undefined>");
    CFontOV* f = Font_Data(1);
    ASSERT_NE(f, nullptr);
    EXPECT_STREQ(Font_GetName(1), "fnt_main");
    EXPECT_EQ(Font_Find("fnt_main"), 1);
    EXPECT_EQ(Font_Find("nope"), -1);
    EXPECT_STREQ(f->GetFaceName(), "DejaVu Sans");
    EXPECT_EQ(f->GetSize(), 14);
    EXPECT_TRUE(f->GetBold());
    EXPECT_FALSE(f->GetItalic());
    EXPECT_EQ(f->GetFirst(), 32);
    EXPECT_EQ(f->m_charset, 1);
    EXPECT_EQ(f->m_antialias, 3);
    EXPECT_EQ(f->GetLast(), 127);
    EXPECT_FLOAT_EQ(f->m_scaleX, 2.0f);
    EXPECT_FLOAT_EQ(f->m_scaleY, 3.0f);
    EXPECT_EQ(f->m_mapWidth, img.atlas.width);
    EXPECT_EQ(f->m_mapHeight, img.atlas.height);
    EXPECT_EQ(f->GetLineHeight(), img.atlas.lineHeight);
    EXPECT_EQ(f->GetTexture(), reinterpret_cast<intptr_t>(f->m_pTPE));
    ASSERT_EQ(f->m_glyphs.size(), img.atlas.glyphs.size());

    // Every glyph is found by the binary search with the fields it was written with.
    for (const SGDGlyph& g : img.atlas.glyphs)
    {
        const SFontGlyph* r = f->GetGlyph(g.ch);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->ch, g.ch);
        EXPECT_EQ(r->x, g.x);
        EXPECT_EQ(r->y, g.y);
        EXPECT_EQ(r->w, g.w);
        EXPECT_EQ(r->h, g.h);
        EXPECT_EQ(r->shift, g.shift);
        EXPECT_EQ(r->offset, g.offset);
    }
    // A character the font lacks falls back to U+25AF.
    EXPECT_EQ(f->GetGlyph(0x4e2d)->ch, 0x25AF);
    const auto text = Wide("Hi!");
    EXPECT_EQ(f->TextWidth(text.data()), f->GetShift('H') + f->GetShift('i') + f->GetShift('!'));
    EXPECT_EQ(f->TextWidth(nullptr), 0);
}

TEST(FontChunk, MissingGlyphWithoutFallbackHasNoWidth)
{
    SGDFontAtlas atlas;
    GD_RenderFont(kDejaVuSans, 10, {'a', 'b'}, 64, atlas);
    CGameDataWriter writer;
    SGDFont font;
    font.name = "f";
    font.glyphs = atlas.glyphs;
    GD_WriteFont(writer, {font}, {});
    auto image = writer.Build();
    const uint32_t off = writer.ChunkDataOffset("FONT");
    uint32_t size;
    std::memcpy(&size, image.data() + off - 4, 4);
    Font_Init();
    Font_LoadChunk(image.data() + off, size, image.data(), image.size());
    CFontOV* f = Font_Data(0);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->GetGlyph('z'), nullptr);
    EXPECT_EQ(f->GetShift('z'), 0);
    EXPECT_EQ(f->GetTexture(), -1); // no page entry and no texture
}

TEST(FontTable, AddDeleteAndCopies)
{
    // A 3-frame sprite with page entries for the sprite fonts.
    SGDSprite s;
    s.name = "spr_digits";
    s.width = 6;
    s.height = 9;
    auto sprites = BuildSpriteImage({s}, false, 3);
    sprites.Load();

    auto img = BuildFontImage(10);
    img.Load();
    ASSERT_EQ(Font_Count(), 2);
    // Fonts added at run time go to the end and are named by their index.
    const int a = Font_AddSpriteExt(0, "ABC", true, 1);
    EXPECT_EQ(a, 2);
    EXPECT_STREQ(Font_GetName(a), "__newfont2");
    CFontOV* sf = Font_Data(a);
    ASSERT_EQ(sf->m_glyphs.size(), 4u); // A, B, C and the appended space
    EXPECT_EQ(sf->GetGlyph('B')->w, 1); // frame number
    EXPECT_EQ(sf->GetGlyph('A')->shift, 6 + 1);
    EXPECT_EQ(sf->GetGlyph(' ')->shift, 7); // the widest of the others
    EXPECT_EQ(sf->GetLineHeight(), 9);
    EXPECT_EQ(sf->GetFirst(), ' ');

    // A sprite font with more characters than frames keeps one glyph per frame.
    const int mono = Font_AddSprite(0, 65, false, 2);
    CFontOV* mf = Font_Data(mono);
    ASSERT_EQ(mf->m_glyphs.size(), 4u);
    EXPECT_NE(mf->GetGlyph(0x100 + 65), nullptr); // from the chunk's character table
    EXPECT_EQ(mf->GetGlyph(0x100 + 66)->shift, 8);

    EXPECT_TRUE(Font_Delete(a));
    EXPECT_FALSE(Font_Exists(a));
    EXPECT_STREQ(Font_GetName(a), "<undefined>");
    EXPECT_FALSE(Font_Delete(a));
    EXPECT_EQ(Font_AddSpriteExt(0, "x", false, 0), 4); // still goes to the end
    EXPECT_TRUE(Font_ReplaceSpriteExt(1, 0, "xy", false, 0));
    EXPECT_STREQ(Font_GetName(1), "fnt_main"); // replacing keeps the name
    EXPECT_FALSE(Font_ReplaceSpriteExt(-1, 0, "xy", false, 0));
    EXPECT_FALSE(Font_ReplaceSpriteExt(Font_Count(), 0, "xy", false, 0));
    // Replaced by a sprite from a first character, the frames stand for that character and the ones after it, not
    // for the entries of the chunk's character table.
    EXPECT_TRUE(Font_ReplaceSprite(1, 0, 65, false, 2));
    EXPECT_STREQ(Font_GetName(1), "fnt_main");
    const CFontOV* rf = Font_Data(1);
    ASSERT_NE(rf, nullptr);
    ASSERT_NE(rf->GetGlyph('C'), nullptr);
    EXPECT_EQ(rf->GetGlyph('A')->w, 0);
    EXPECT_EQ(rf->GetGlyph('C')->w, 2);
    EXPECT_EQ(rf->GetGlyph('B')->shift, 8);
    EXPECT_EQ(rf->GetGlyph(0x100 + 65), nullptr);
    EXPECT_FALSE(Font_ReplaceSprite(-1, 0, 65, false, 2));
    EXPECT_FALSE(Font_ReplaceSprite(Font_Count(), 0, 65, false, 2));
    EXPECT_EQ(Font_Data(1), rf);

    // A copy owns its glyphs: it stays whole after the source is gone.
    CFontOV copy;
    {
        CFontOV source;
        source.LoadFromSprite(0, "QR", false, 3);
        copy.Assign(source);
    }
    ASSERT_NE(copy.GetGlyph('R'), nullptr);
    EXPECT_EQ(copy.GetGlyph('R')->shift, 9);
    EXPECT_EQ(copy.GetGlyph('R')->w, 1);
}

// A font count larger than the chunk's offsets is cut to the offsets it holds; an offset of 0 is no font.
TEST(FontTable, ACountPastTheChunkIsCutToItsOffsets)
{
    std::vector<uint8_t> chunk(12, 0);
    const uint32_t count = 1000;
    std::memcpy(chunk.data(), &count, 4);
    Font_Init();
    ASSERT_TRUE(Font_LoadChunk(chunk.data(), static_cast<uint32_t>(chunk.size()), chunk.data(), chunk.size()));
    EXPECT_EQ(Font_Count(), 2);
    EXPECT_FALSE(Font_Exists(0));
    EXPECT_FALSE(Font_Exists(1));
    Font_Init();
}

// Loading the debug font's table into a font that held another replaces what it held: the face, size and styles,
// the scales, the glyphs and their line height.
TEST(FontDebugTable, LoadingReplacesWhatTheFontHeld)
{
    SFontGlyphDescription glyphs[1];
    glyphs[0].glyph = {'Z', 0, 0, 9, 30, 10, 0, 0};
    SFontDescription d;
    d.faceName = "Before";
    d.size = 20;
    d.bold = 1;
    d.italic = 1;
    d.scaleX = 3.0f;
    d.scaleY = 2.0f;
    d.range = 'Z';
    d.last = 'Z';
    d.glyphCount = 1;
    d.glyphs = glyphs;
    CFontOV font;
    ASSERT_TRUE(font.LoadFromDescription(d));
    ASSERT_NE(font.GetGlyph('Z'), nullptr);

    const uint8_t table[8] = {0, 0, 6, 8, 6, 0, 5, 9}; // x, y, width, height of 'A' and 'B'
    font.LoadDebugFont(table, 'A', 'B', 7);
    EXPECT_STREQ(font.GetFaceName(), "debug");
    EXPECT_FALSE(font.GetBold());
    EXPECT_FALSE(font.GetItalic());
    EXPECT_EQ(font.m_scaleX, 1.0f);
    EXPECT_EQ(font.m_scaleY, 1.0f);
    EXPECT_EQ(font.GetFirst(), 'A');
    EXPECT_EQ(font.GetGlyph('Z'), nullptr);
    ASSERT_NE(font.GetGlyph('B'), nullptr);
    EXPECT_EQ(font.GetGlyph('B')->w, 5);
    EXPECT_EQ(font.GetGlyph('B')->shift, 5);
    EXPECT_EQ(font.GetLineHeight(), 9);
    ASSERT_NE(font.m_pTPE, nullptr);
    EXPECT_EQ(font.m_pTPE->tex, 7);
    EXPECT_EQ(font.m_pTPE->w, 256);
}

// The page size fonts are asked to keep their glyphs on starts unset.
TEST(FontTable, TheFontTexturePageSizeStartsUnset)
{
    EXPECT_EQ(FontTexturePageSize, 0);
}
