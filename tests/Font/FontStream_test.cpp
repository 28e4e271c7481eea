// Fonts read from the stream form (both versions, and a refused one) and fonts replaced in the table.
#include "Font/FontFixture.h"

#include "Files/Base/Stream.h"
#include "Files/Font/Font.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/TextureTable.h"
#include "gamedata/TexturePageWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

// Checks how CFontOV fills itself from a stream or a description and how the font table hands out,
// refills and keeps its slots. The stream tests take their input from StreamFont and spoil its
// version number to reach the failure path. The table tests work on state shared by the whole
// process, so each one fills the table, tests it and ends with Font_FreeAll. The last test empties
// the texture table first, because it depends on which slot the font's image gets.
TEST(FontStream, BothVersionsReadTheSameFont)
{
    // The two versions differ only in how the coverage map is stored, nested for 800 and
    // compressed for 540, so one set of expected values serves both.
    for (int version : {800, 540})
    {
        CFontOV font;
        ASSERT_TRUE(font.LoadFromStream(StreamFont(version).get())) << version;
        EXPECT_STREQ(font.GetFaceName(), "Mono");
        EXPECT_EQ(font.GetSize(), 14);
        EXPECT_TRUE(font.GetBold());
        EXPECT_FALSE(font.GetItalic());
        EXPECT_EQ(font.GetFirst(), 32);
        // The stream packs this into the top byte of the first character's integer: 32 | (3 << 24)
        // gives first 32, and the stored 3 reads back as 2.
        EXPECT_EQ(font.m_antialias, 2);
        EXPECT_EQ(font.GetLast(), 127);
        const SFontGlyph* a = font.GetGlyph('A');
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->ch, 'A');
        EXPECT_EQ(a->x, 1);
        EXPECT_EQ(a->h, 9);
        EXPECT_EQ(a->offset, -1);
        EXPECT_EQ(font.GetShift('A'), 4);
        // Only 'A' has a glyph image, so the line height is its height, 9.
        EXPECT_EQ(font.GetLineHeight(), 9);
        EXPECT_EQ(font.m_alphaMap, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60, 70, 80})) << version;
    }
}

TEST(FontStream, AnotherVersionLeavesTheFontEmpty)
{
    CFontOV font;
    // A good load comes first, so that the refused one has a face, glyphs and a map to clear.
    ASSERT_TRUE(font.LoadFromStream(StreamFont(800).get()));
    auto stream = StreamFont(800);
    stream->WriteInteger(801); // overwrite the version
    // Without the rewind the load would start after the version and take the next field for it.
    stream->SetPosition(0);
    EXPECT_FALSE(font.LoadFromStream(stream.get()));
    EXPECT_STREQ(font.GetFaceName(), "");
    EXPECT_EQ(font.GetGlyph('A'), nullptr);
    EXPECT_TRUE(font.m_alphaMap.empty());
}

// A load that fails after the font was emptied leaves every field at the value a new font has.
TEST(FontStream, AFailedLoadLeavesEveryFieldAtItsDefault)
{
    CFontOV font;
    // Every value set here differs from the default, so a field that the failed load forgets to
    // reset shows up below.
    font.m_faceName = "Held";
    font.m_size = 40;
    font.m_bBold = font.m_bItalic = true;
    font.m_first = 65;
    font.m_last = 90;
    font.m_scaleX = 2;
    font.m_scaleY = 3;
    font.m_edge = 0.5f;
    font.m_sprite = 3;
    font.m_lineHeight = 20;
    font.m_mapWidth = font.m_mapHeight = 4;
    font.m_alphaMap = {1, 2, 3};
    auto stream = StreamFont(800);
    stream->WriteInteger(801); // another version
    stream->SetPosition(0);
    EXPECT_FALSE(font.LoadFromStream(stream.get()));
    // Several defaults are checked both against a new font and as numbers: the first catches a
    // reset that differs from the constructor, the second a change made to both.
    const CFontOV fresh;
    EXPECT_EQ(font.m_faceName, fresh.m_faceName);
    EXPECT_EQ(font.m_size, 12);
    EXPECT_EQ(font.m_size, fresh.m_size);
    EXPECT_FALSE(font.m_bBold);
    EXPECT_FALSE(font.m_bItalic);
    EXPECT_EQ(font.m_first, 32);
    EXPECT_EQ(font.m_last, 128);
    EXPECT_EQ(font.m_first, fresh.m_first);
    EXPECT_EQ(font.m_last, fresh.m_last);
    EXPECT_EQ(font.m_scaleX, 1.0f);
    EXPECT_EQ(font.m_scaleY, 1.0f);
    EXPECT_EQ(font.m_edge, 0.0f);
    EXPECT_EQ(font.m_sprite, -1);
    EXPECT_EQ(font.m_lineHeight, 0);
    EXPECT_EQ(font.m_mapWidth, 0);
    EXPECT_EQ(font.m_mapHeight, 0);
    EXPECT_TRUE(font.m_alphaMap.empty());
    EXPECT_EQ(font.m_texture, -1);
    EXPECT_EQ(font.m_pTPE, nullptr);
}

TEST(FontTable, ReplaceKeepsTheNameAndRefusesIndicesOutside)
{
    SFontImage image = BuildFontImage(12);
    image.Load();
    const int main = Font_Find("fnt_main");
    ASSERT_GE(main, 0);
    const int count = Font_Count();
    const int added = Font_AddFile(kDejaVuSans, 20, false, false, 32, 127);
    // A new font goes at the end, so its index is the old count, and that index also ends its
    // name.
    EXPECT_EQ(added, count);
    EXPECT_EQ(Font_GetName(added), "__newfont" + std::to_string(count));
    EXPECT_EQ(Font_Data(added)->GetSize(), 20);

    ASSERT_TRUE(Font_Replace(main, kDejaVuSans, 30, true, false, 32, 127));
    EXPECT_STREQ(Font_GetName(main), "fnt_main");
    EXPECT_EQ(Font_Data(main)->GetSize(), 30);
    EXPECT_TRUE(Font_Data(main)->GetBold());

    EXPECT_FALSE(Font_Replace(-1, kDejaVuSans, 30, true, false, 32, 127));
    // Font_Count() is one past the last valid index, the nearest one that must be refused.
    EXPECT_FALSE(Font_Replace(Font_Count(), kDejaVuSans, 30, true, false, 32, 127));
    // Only Font_AddFile made the table longer; neither the replacement nor the refused calls did.
    EXPECT_EQ(Font_Count(), count + 1);
    Font_FreeAll();
}

// A font file that cannot be read still takes its slot (an empty font); a deleted slot can be filled again.
TEST(FontTable, FailedFileFontsTakeTheirSlotAndDeletedSlotsTakeReplacements)
{
    Font_Init();
    const int failed = Font_AddFile("no_such_font.ttf", 14, false, false, 32, 127);
    EXPECT_EQ(failed, 0);
    ASSERT_TRUE(Font_Exists(failed));
    EXPECT_TRUE(Font_Data(failed)->m_fontFile.empty());
    EXPECT_EQ(Font_GetName(failed), std::string("__newfont0"));
    EXPECT_EQ(Font_AddFile("no_such_font.ttf", 14, false, false, 32, 127), 1);

    ASSERT_TRUE(Font_Delete(failed));
    EXPECT_FALSE(Font_Exists(failed));
    // Font_Replace succeeds even though the file cannot be read; the size and style come from the
    // arguments, not from the file.
    ASSERT_TRUE(Font_Replace(failed, "no_such_font.ttf", 22, false, true, 32, 127));
    ASSERT_TRUE(Font_Exists(failed));
    EXPECT_EQ(Font_Data(failed)->GetSize(), 22);
    EXPECT_TRUE(Font_Data(failed)->GetItalic());
    // The deleted font's name went with it: the replacement has none, and the old name finds nothing.
    EXPECT_STREQ(Font_GetName(failed), "<undefined>");
    EXPECT_EQ(Font_Find("__newfont0"), -1);
    EXPECT_EQ(Font_Find("__newfont1"), 1);
    // Still two: the replacement went into the emptied slot 0 and was not appended.
    EXPECT_EQ(Font_Count(), 2);
    Font_FreeAll();
}

// A described font's image may take the first texture slot of all: it still gets a page entry over the whole image.
TEST(FontDescription, AnImageInTheFirstTextureSlotGetsItsPage)
{
    // With the table emptied, the font's image takes slot 0, which the assertion on m_texture
    // confirms. Slot 0 is valid, since a font without a texture holds -1.
    GR_Texture_FreeAll();
    const std::vector<uint8_t> image = GD_EncodePNG(6, 3, std::vector<uint8_t>(6 * 3 * 4, 255));
    SFontDescription d;
    d.imageLength = static_cast<int32_t>(image.size());
    d.image = image.data();
    {
        // The inner block destroys the font before the last check, which looks for the texture its
        // destructor must free.
        CFontOV font;
        ASSERT_TRUE(font.LoadFromDescription(d));
        ASSERT_EQ(font.m_texture, 0);
        ASSERT_NE(font.m_pTPE, nullptr);
        EXPECT_EQ(font.m_pTPE->tex, 0);
        EXPECT_EQ(font.m_pTPE->w, 6);
        EXPECT_EQ(font.m_pTPE->h, 3);
        // GetTexture gives the address of the page entry here, not the texture slot.
        EXPECT_EQ(font.GetTexture(), reinterpret_cast<intptr_t>(font.m_pTPE));
    }
    EXPECT_FALSE(GR_Texture_Exists(0)) << "the font frees its texture";
}
