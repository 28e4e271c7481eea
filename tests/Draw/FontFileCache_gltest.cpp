// Font-file fonts in detail: the load settings a font keeps, the glyph metrics taken from the face, the cells of the
// glyph cache laid out left to right and top to bottom with a gap, cells cleared to transparent white and filled
// with the glyph's coverage (two levels without anti-aliasing), and the oldest cell reused first.
#include "Graphics/DrawFixture.h"
#include "support/TempSaveArea.h"

#include "Files/Font/FontFile.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
const char* const kCacheSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The face's own metrics at a size, for comparing the glyph records with.
struct SFaceMetrics
{
    int w, h, shift, offset;
};

int Up64(long v)
{
    return static_cast<int>((v + 63) / 64);
}

class FontFileCache : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        m_area = std::make_unique<CTempSaveArea>();
        std::filesystem::create_directories(m_area->SaveFolder());
        m_path = m_area->SaveFolder() + "CacheSans.ttf";
        std::filesystem::copy_file(kCacheSans, m_path);
        Font_Init();
        FT_Init_FreeType(&m_library);
        FT_New_Face(m_library, kCacheSans, 0, &m_face);
    }
    void TearDown() override
    {
        FT_Done_Face(m_face);
        FT_Done_FreeType(m_library);
        Font_SetDynamicTextureSize(1024);
        Font_SetAddAntialias(true);
        m_area.reset();
        DrawGL::TearDown();
    }

    SFaceMetrics Metrics(int size, uint16_t ch)
    {
        FT_Set_Char_Size(m_face, 0, size * 64, 96, 96);
        FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, ch), FT_LOAD_DEFAULT);
        const FT_Glyph_Metrics& m = m_face->glyph->metrics;
        const long ascender = m_face->size->metrics.ascender;
        // Height from the top of the line down to the bottom of the glyph's image.
        return {Up64(m.width), Up64(m.height + ascender - m.horiBearingY), Up64(m.horiAdvance), Up64(m.horiBearingX)};
    }
    int CellWidth(int size)
    {
        FT_Set_Char_Size(m_face, 0, size * 64, 96, 96);
        return Up64(m_face->size->metrics.max_advance);
    }
    int CellHeight(int size)
    {
        FT_Set_Char_Size(m_face, 0, size * 64, 96, 96);
        return Up64(m_face->size->metrics.height);
    }

    std::unique_ptr<CTempSaveArea> m_area;
    std::string m_path;
    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
};

const SGLTexture* CacheTexture(const CFontOV& font)
{
    return GR_Texture_GetGLTexture(static_cast<int>(font.m_texture));
}

uint32_t CachePixel(const SGLTexture* t, int x, int y)
{
    return t->pixels[static_cast<size_t>(y) * t->width + x];
}
} // namespace

TEST_F(FontFileCache, KeepsItsLoadSettingsAndClampsTheRange)
{
    CFontOV font;
    ASSERT_TRUE(font.LoadFromFile(m_path.c_str(), 14, true, true, -5, 90));
    EXPECT_EQ(std::string(font.GetFaceName()), m_path);
    EXPECT_EQ(font.GetSize(), 14);
    EXPECT_TRUE(font.GetBold());
    EXPECT_TRUE(font.GetItalic());
    EXPECT_EQ(font.GetFirst(), 0);
    EXPECT_EQ(font.GetLast(), 90);
    EXPECT_EQ(font.GetLineHeight(), CellHeight(14));

    CFontOV plain;
    ASSERT_TRUE(plain.LoadFromFile(m_path.c_str(), 9, false, false, 40, 1000));
    EXPECT_EQ(plain.GetSize(), 9);
    EXPECT_FALSE(plain.GetBold());
    EXPECT_FALSE(plain.GetItalic());
    EXPECT_EQ(plain.GetFirst(), 40);
    EXPECT_EQ(plain.GetLast(), 255);
}

TEST_F(FontFileCache, GlyphRecordsTakeTheFaceMetrics)
{
    CFontOV font;
    ASSERT_TRUE(font.LoadFromFile(m_path.c_str(), 20, false, false, 32, 127));
    for (uint16_t ch : {u'A', u'g', u'j', u'W', u'.', u'1'})
    {
        const SFontGlyph* g = font.GetGlyph(ch);
        ASSERT_NE(g, nullptr) << ch;
        EXPECT_EQ(g->ch, ch);
        const SFaceMetrics m = Metrics(20, ch);
        EXPECT_EQ(g->w, m.w) << static_cast<char>(ch);
        EXPECT_EQ(g->h, m.h) << static_cast<char>(ch);
        EXPECT_EQ(g->shift, m.shift) << static_cast<char>(ch);
        EXPECT_EQ(g->offset, m.offset) << static_cast<char>(ch);
    }
    // The descender of 'g' reaches below the baseline, so its image is taller than that of 'a'.
    EXPECT_GT(font.GetGlyph('g')->h, font.GetGlyph('a')->h);
    // The space record has no image and the face's advance.
    const SFontGlyph* space = font.GetGlyph(' ');
    ASSERT_NE(space, nullptr);
    EXPECT_EQ(space->w, 0);
    EXPECT_EQ(space->shift, Metrics(20, ' ').shift);
}

TEST_F(FontFileCache, CellsAreLaidOutWithAGapAndFilledWithCoverage)
{
    CFontOV font;
    ASSERT_TRUE(font.LoadFromFile(m_path.c_str(), 12, false, false, 32, 127));
    const int cw = CellWidth(12), ch = CellHeight(12);
    const SGLTexture* t = CacheTexture(font);
    ASSERT_NE(t, nullptr);
    ASSERT_NE(t->pixels, nullptr);
    // Nothing cached yet: the whole texture is transparent white.
    for (int y = 0; y < t->height; y += 7)
        for (int x = 0; x < t->width; x += 5)
            ASSERT_EQ(CachePixel(t, x, y), 0x00FFFFFFu) << x << "," << y;

    // The cells go left to right from the gap, a new row starting when the next cell would pass the right edge; the
    // cache fills them from the last one back.
    const int slots = font.GlyphCacheSlotCount();
    std::vector<std::pair<int, int>> layout;
    for (int i = 0, x = 2, y = 2; i < slots; ++i)
    {
        layout.emplace_back(x, y);
        x += cw + 2;
        if (t->width - cw < x)
        {
            x = 2;
            y += ch + 2;
        }
    }
    ASSERT_GT(layout.back().second, 2) << "the cells take more than one row";
    EXPECT_LE(layout.back().first + cw, t->width);
    EXPECT_LE(layout.back().second + ch, t->height);
    std::vector<const SFontGlyph*> cached;
    for (const char* c = "ABCDEFGHIJKLMNOPQRSTUVWXYZ"; *c != 0; ++c)
        cached.push_back(font.GetGlyph(static_cast<uint16_t>(*c)));
    for (size_t i = 0; i < cached.size(); ++i)
    {
        EXPECT_EQ(cached[i]->x, layout[static_cast<size_t>(slots) - 1 - i].first) << "glyph " << i;
        EXPECT_EQ(cached[i]->y, layout[static_cast<size_t>(slots) - 1 - i].second) << "glyph " << i;
    }

    // A filled cell holds white pixels whose alpha is the glyph's coverage, with levels between none and full.
    const SFontGlyph* a = cached[0];
    std::set<uint32_t> alphas;
    for (int yy = a->y; yy < a->y + ch; ++yy)
        for (int xx = a->x; xx < a->x + cw; ++xx)
        {
            const uint32_t p = CachePixel(t, xx, yy);
            EXPECT_EQ(p & 0xFFFFFFu, 0xFFFFFFu);
            alphas.insert(p >> 24);
        }
    EXPECT_TRUE(alphas.count(0));
    EXPECT_TRUE(alphas.count(255));
    EXPECT_GT(alphas.size(), 3u);
    // The gap left of the first cell stays clear.
    for (int yy = 0; yy < ch + 4; ++yy)
        EXPECT_EQ(CachePixel(t, 0, yy), 0x00FFFFFFu);
}

TEST_F(FontFileCache, WithoutAntiAliasingCellsHoldTwoLevels)
{
    Font_SetAddAntialias(false);
    EXPECT_FALSE(Font_GetAddAntialias());
    CFontOV font;
    ASSERT_TRUE(font.LoadFromFile(m_path.c_str(), 16, false, false, 32, 127));
    const SGLTexture* t = CacheTexture(font);
    ASSERT_NE(t, nullptr);
    const SFontGlyph* o = font.GetGlyph('O');
    ASSERT_NE(o, nullptr);
    std::set<uint32_t> alphas;
    int lit = 0;
    for (int y = o->y; y < o->y + CellHeight(16); ++y)
        for (int x = o->x; x < o->x + CellWidth(16); ++x)
        {
            alphas.insert(CachePixel(t, x, y) >> 24);
            lit += (CachePixel(t, x, y) >> 24) == 255;
        }
    EXPECT_EQ(alphas, (std::set<uint32_t>{0u, 255u}));
    EXPECT_GT(lit, 20);
}

TEST_F(FontFileCache, TheOldestCellIsReusedFirst)
{
    Font_SetDynamicTextureSize(64);
    EXPECT_EQ(Font_GetDynamicTextureSize(), 64);
    CFontOV font;
    ASSERT_TRUE(font.LoadFromFile(m_path.c_str(), 10, false, false, 32, 127));
    const int slots = font.GlyphCacheSlotCount();
    ASSERT_GT(slots, 2);
    ASSERT_LT(slots, 40);
    std::vector<uint16_t> chars;
    for (int i = 0; i < slots; ++i)
        chars.push_back(static_cast<uint16_t>('A' + i));
    std::vector<std::pair<int, int>> cells;
    for (uint16_t c : chars)
    {
        const SFontGlyph* g = font.GetGlyph(c);
        cells.emplace_back(g->x, g->y);
    }
    // Every slot is in use and no two glyphs share one.
    const std::set<std::pair<int, int>> distinct(cells.begin(), cells.end());
    EXPECT_EQ(distinct.size(), static_cast<size_t>(slots));
    // Looking up a cached glyph again keeps its cell.
    EXPECT_EQ(font.GetGlyph(chars[1])->x, cells[1].first);

    // One more glyph takes the cell of the first one filled, which loses its place; then the second goes.
    const SFontGlyph* extra = font.GetGlyph('0');
    EXPECT_EQ(extra->x, cells[0].first);
    EXPECT_EQ(extra->y, cells[0].second);
    const SFontGlyph* first = nullptr;
    for (const SFontGlyph* g : font.m_glyphs)
        if (g->ch == chars[0]) first = g;
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->x, -1);
    EXPECT_EQ(first->y, -1);
    const SFontGlyph* another = font.GetGlyph('1');
    EXPECT_EQ(another->x, cells[1].first);
    EXPECT_EQ(another->y, cells[1].second);
    // The first glyph comes back into the cell next in turn.
    const SFontGlyph* again = font.GetGlyph(chars[0]);
    EXPECT_EQ(again->x, cells[2].first);
    EXPECT_EQ(again->y, cells[2].second);
}

// A glyph whose image is taller than a cell (U+0489 at 12 runs three rows past the line height) is cut at the cell's
// foot: the gap and the cells below keep their clear pixels.
TEST_F(FontFileCache, AGlyphTallerThanItsCellIsCutAtTheCellsFoot)
{
    constexpr uint16_t kTall = 0x0489;
    FT_Set_Char_Size(m_face, 0, 12 * 64, 96, 96);
    ASSERT_EQ(FT_Load_Glyph(m_face, FT_Get_Char_Index(m_face, kTall), FT_LOAD_RENDER), 0);
    const int ch = CellHeight(12), cw = CellWidth(12);
    ASSERT_GT(static_cast<int>(m_face->glyph->bitmap.rows), ch) << "the fixture's glyph must be taller than a cell";

    CFontOV font;
    ASSERT_TRUE(font.LoadFromFile(m_path.c_str(), 12, false, false, 32, 127));
    const SFontGlyph* g = font.GetGlyph(kTall);
    ASSERT_NE(g, nullptr);
    ASSERT_EQ(g->ch, kTall);
    const SGLTexture* t = CacheTexture(font);
    ASSERT_NE(t, nullptr);
    int lastRowCoverage = 0;
    for (int x = g->x; x < g->x + cw; ++x)
        lastRowCoverage += static_cast<int>(CachePixel(t, x, g->y + ch - 1) >> 24);
    EXPECT_GT(lastRowCoverage, 0) << "the glyph fills its cell down to the last row";
    for (int y = g->y + ch; y < std::min(g->y + ch + 4, t->height); ++y)
        for (int x = g->x; x < g->x + cw; ++x)
            ASSERT_EQ(CachePixel(t, x, y), 0x00FFFFFFu) << x << "," << y;
}

// However small the cache texture, each of its cells lies wholly inside it: filling every slot puts each glyph's cell
// within the texture's edges.
TEST_F(FontFileCache, EveryCellLiesInsideTheCacheTexture)
{
    for (int textureSize : {64, 128})
        for (int size : {8, 10, 12, 16, 20})
        {
            SCOPED_TRACE(testing::Message() << "texture " << textureSize << ", font " << size);
            Font_SetDynamicTextureSize(textureSize);
            CFontOV font;
            ASSERT_TRUE(font.LoadFromFile(m_path.c_str(), size, false, false, 32, 127));
            const SGLTexture* t = CacheTexture(font);
            ASSERT_NE(t, nullptr);
            const int slots = font.GlyphCacheSlotCount();
            ASSERT_GT(slots, 0);
            ASSERT_LE(slots, 94);
            for (int i = 0; i < slots; ++i)
            {
                const SFontGlyph* g = font.GetGlyph(static_cast<uint16_t>('!' + i));
                ASSERT_NE(g, nullptr);
                EXPECT_GE(g->x, 2);
                EXPECT_GE(g->y, 2);
                EXPECT_LE(g->x + CellWidth(size), t->width) << static_cast<char>('!' + i);
                EXPECT_LE(g->y + CellHeight(size), t->height) << static_cast<char>('!' + i);
            }
        }
}
