// A font made from a description in memory: its image becomes a texture with a page entry over all of it, and its
// glyphs are copied with their kerning pairs.
#include "Font/FontFixture.h"
#include "gamedata/TexturePageWriter.h"

#include "Files/Font/Font.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Platform/TFont.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(FontDescription, ImageBecomesAPageAndGlyphsAreCopied)
{
    const std::vector<uint8_t> image = GD_EncodePNG(8, 4, std::vector<uint8_t>(8 * 4 * 4, 255));
    const int16_t kerning[4] = {'B', -1, 'C', -2};
    SFontGlyphDescription glyphs[2];
    glyphs[0].glyph = {'B', 4, 0, 4, 3, 5, 0, 0};
    glyphs[1].glyph = {'A', 0, 0, 4, 4, 5, 1, 2};
    glyphs[1].kerning = kerning;
    SFontDescription d;
    d.faceName = "Described";
    d.size = 9;
    d.italic = 1;
    d.range = 65;
    d.last = 66;
    d.scaleX = 2.0f;
    d.glyphCount = 2;
    d.glyphs = glyphs;
    d.kerningTotal = 2;
    d.imageLength = static_cast<int32_t>(image.size());
    d.image = image.data();

    CFontOV font;
    ASSERT_TRUE(font.LoadFromDescription(d));
    EXPECT_STREQ(font.GetFaceName(), "Described");
    EXPECT_TRUE(font.GetItalic());
    EXPECT_EQ(font.GetFirst(), 65);
    EXPECT_EQ(font.m_scaleX, 2.0f);
    ASSERT_GE(font.m_texture, 0);
    ASSERT_NE(font.m_pTPE, nullptr);
    EXPECT_TRUE(font.m_bOwnsPageEntry);
    EXPECT_EQ(font.m_pTPE->w, 8);
    EXPECT_EQ(font.m_pTPE->origH, 4);
    EXPECT_EQ(font.m_pTPE->tex, font.m_texture);
    EXPECT_EQ(font.GetTexture(), reinterpret_cast<intptr_t>(font.m_pTPE));
    EXPECT_EQ(font.GetLineHeight(), 4);

    const SFontGlyph* a = font.GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->offset, 1);
    ASSERT_EQ(a->kerningCount, 2);
    int16_t pairs[4];
    std::memcpy(pairs, a + 1, sizeof pairs);
    EXPECT_EQ(pairs[3], -2);
    EXPECT_EQ(font.GetShift('B'), 5);
    EXPECT_EQ(font.GetGlyph('Z'), nullptr);

    // The font describes itself with a platform font of its own: renaming the copy leaves the font as it was.
    const std::unique_ptr<TFont> described(font.CreateTFont());
    EXPECT_STREQ(described->GetName(), "Described");
    EXPECT_EQ(described->GetSize(), 9);
    EXPECT_EQ(described->GetStyle(), 2);
    described->SetName("Other");
    EXPECT_STREQ(font.GetFaceName(), "Described");
    d.bold = 1;
    d.italic = 0;
    ASSERT_TRUE(font.LoadFromDescription(d));
    EXPECT_EQ(std::unique_ptr<TFont>(font.CreateTFont())->GetStyle(), 1);
}

// A description left as it is makes an empty font: no face, size 0, plain, characters from 0 to 0, scales 1, no
// texture and no glyphs; the charset and anti-aliasing of the font stay as they were.
TEST(FontDescription, ADefaultDescriptionMakesAnEmptyPlainFont)
{
    CFontOV font;
    font.m_charset = 3;
    font.m_antialias = 2;
    ASSERT_TRUE(font.LoadFromDescription(SFontDescription{}));
    EXPECT_STREQ(font.GetFaceName(), "");
    EXPECT_EQ(font.GetSize(), 0);
    EXPECT_FALSE(font.GetBold());
    EXPECT_FALSE(font.GetItalic());
    EXPECT_EQ(font.GetFirst(), 0);
    EXPECT_EQ(font.GetLast(), 0);
    EXPECT_EQ(font.m_charset, 3);
    EXPECT_EQ(font.m_antialias, 2);
    EXPECT_EQ(font.m_scaleX, 1.0f);
    EXPECT_EQ(font.m_scaleY, 1.0f);
    EXPECT_EQ(font.m_texture, -1);
    EXPECT_EQ(font.m_pTPE, nullptr);
    EXPECT_EQ(font.GetGlyph('A'), nullptr);
    EXPECT_EQ(font.GetLineHeight(), 0);
}

// A copy of a stream font takes its coverage map and makes a texture of its own from it, the map's bytes as the
// texels' alpha.
TEST(FontDescription, ACopyOfAStreamFontMakesItsOwnTextureFromTheMap)
{
    CFontOV source;
    ASSERT_TRUE(source.LoadFromStream(StreamFont(800).get()));
    CFontOV copy;
    copy.Assign(source);
    EXPECT_EQ(copy.m_mapWidth, 4);
    EXPECT_EQ(copy.m_mapHeight, 2);
    EXPECT_EQ(copy.m_alphaMap, source.m_alphaMap);
    const int texture = static_cast<int>(copy.GetTexture());
    ASSERT_GE(texture, 0);
    EXPECT_NE(texture, static_cast<int>(source.GetTexture()));
    SGLTexture* t = GR_Texture_GetGLTexture(texture);
    ASSERT_NE(t, nullptr);
    bool mustFree = false;
    const uint32_t* texels = GetTexturePixels(t, &mustFree);
    ASSERT_NE(texels, nullptr);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(texels[static_cast<size_t>(y) * t->width + x] >> 24, source.m_alphaMap[y * 4 + x])
                << x << "," << y;
}
