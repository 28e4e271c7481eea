// Font-file fonts: glyph records from a real font file, cells rendered on first use, and a cache too small for one
// frame's text drawing the same pixels as a large one.
#include "Graphics/DrawFixture.h"
#include "Runner/StartupFixture.h"
#include "support/TempSaveArea.h"

#include "Files/Font/FontFile.h"
#include "Files/Font/FontTable.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const char* const kSystemSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* const kSansBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

std::vector<uint16_t> Wide(const char* text)
{
    std::vector<uint16_t> out(text, text + std::char_traits<char>::length(text));
    out.push_back(0);
    return out;
}

// The window's pixels of the top-left w x h block.
std::vector<uint32_t> Block(int w, int h)
{
    std::vector<uint32_t> out;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            out.push_back(WindowPixel(x, y));
    return out;
}

class FontFile : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        // Font files are read through the save area: the font is copied into a scratch one.
        m_area = std::make_unique<CTempSaveArea>();
        std::filesystem::create_directories(m_area->SaveFolder());
        m_sans = m_area->SaveFolder() + "DejaVuSans.ttf";
        std::filesystem::copy_file(kSystemSans, m_sans);
        kSans = m_sans.c_str();
        Font_Init();
        GR_D3D_SetBlendMode(0);
    }
    void TearDown() override
    {
        Font_SetDynamicTextureSize(1024);
        m_area.reset();
        DrawGL::TearDown();
    }
    std::unique_ptr<CTempSaveArea> m_area;
    std::string m_sans;
    const char* kSans = nullptr;
};
} // namespace

TEST_F(FontFile, GlyphRecordsAndCacheSize)
{
    CFontOV font;
    ASSERT_TRUE(font.LoadFromFile(kSans, 12, false, false, 10, 300));
    EXPECT_EQ(font.GetFirst(), 10);
    EXPECT_EQ(font.GetLast(), 255);
    EXPECT_GT(font.m_glyphs.size(), 200u);
    EXPECT_GT(font.GetLineHeight(), 12);
    const SFontGlyph* a = font.GetGlyph('A');
    ASSERT_NE(a, nullptr);
    EXPECT_GT(a->shift, 0);
    EXPECT_GE(a->x, 2); // cached on its first look-up
    EXPECT_TRUE(std::is_sorted(font.m_glyphs.begin(), font.m_glyphs.end(),
                               [](const SFontGlyph* p, const SFontGlyph* q) { return p->ch < q->ch; }));
    // The cache is a square power of two below the dynamic texture size for a 224-character range.
    const STexturePage* page = GR_Texture_GetPage(font.m_texture);
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->width, page->height);
    EXPECT_EQ(page->width & (page->width - 1), 0);
    EXPECT_LT(page->width, 1024);
    EXPECT_GT(font.GlyphCacheSlotCount(), 200);
    EXPECT_LE(font.GlyphCacheSlotCount(), 256);

    // A missing file leaves a font without glyphs and says so on the debug console.
    CConsoleText capture;
    tagIConsole* saved = DebugConsole;
    DebugConsole = &capture;
    CFontOV missing;
    EXPECT_FALSE(missing.LoadFromFile("/nonexistent/font.ttf", 12, false, false, 32, 127));
    DebugConsole = saved;
    EXPECT_NE(capture.m_Text.find("FreeType :: unable to find font file /nonexistent/font.ttf"), std::string::npos);
    EXPECT_TRUE(missing.m_glyphs.empty());
    // So does a file that is no font, with FreeType's error.
    const std::string junk = m_area->SaveFolder() + "junk.ttf";
    std::ofstream(junk, std::ios::binary) << "not a font file at all";
    capture.Clear();
    DebugConsole = &capture;
    CFontOV unreadable;
    EXPECT_FALSE(unreadable.LoadFromFile(junk.c_str(), 12, false, false, 32, 127));
    DebugConsole = saved;
    EXPECT_EQ(capture.m_Text.rfind("FreeType :: error = ", 0), 0u) << capture.m_Text;
    EXPECT_NE(capture.m_Text.find(") :: Unable to open font file " + junk + "\n"), std::string::npos) << capture.m_Text;
    EXPECT_TRUE(unreadable.m_glyphs.empty());

    std::ifstream in(kSansBold, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(Font_FindFaceIndex(bytes.data(), bytes.size(), 2), 0);
    EXPECT_EQ(Font_FindFaceIndex(bytes.data(), bytes.size(), 1), -1);
}

TEST_F(FontFile, TinyCacheDrawsTheSamePixelsAsALargeOne)
{
    const std::vector<uint16_t> text = Wide("Quick brown fox jumps: 0123456789");
    CFontOV large;
    ASSERT_TRUE(large.LoadFromFile(kSans, 10, false, false, 32, 127));
    Font_SetDynamicTextureSize(64);
    CFontOV tiny;
    ASSERT_TRUE(tiny.LoadFromFile(kSans, 10, false, false, 32, 127));
    ASSERT_LT(tiny.GlyphCacheSlotCount(), 20); // fewer cells than the line's different characters

    large.Draw(text.data(), 0xFFFFFF, 0, 0, 1.0f);
    const std::vector<uint32_t> expected = Block(128, 16);
    size_t lit = 0;
    for (uint32_t p : expected)
        lit += (p & 0xFF) > 128;
    EXPECT_GT(lit, 100u);

    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    tiny.Draw(text.data(), 0xFFFFFF, 0, 0, 1.0f);
    EXPECT_EQ(Block(128, 16), expected);
    // The gradient form draws from the cache texture too.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    tiny.DrawColour(text.data(), 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 1.0f);
    EXPECT_EQ(Block(128, 16), expected);
    // So does the transformed gradient form, unscaled and unturned.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    tiny.DrawTransformedColour(text.data(), 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0, 0, 1, 1, 0, 1.0f);
    EXPECT_EQ(Block(128, 16), expected);
    // And again, now that every cell has been reused at least once.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    tiny.Draw(text.data(), 0xFFFFFF, 0, 0, 1.0f);
    EXPECT_EQ(Block(128, 16), expected);
}
