// BGND entries written by the data-file writer and read back by the background table.
#include "gamedata/BackgroundWriter.h"

#include "Files/Background/BackgroundTable.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{
// A finished data file in memory, with the place and size of its BGND data. The offset counts from
// the start of the file.
struct SImage
{
    std::vector<uint8_t> image;
    uint32_t bgndOffset = 0, bgndSize = 0;
};

// Builds a data file holding the given backgrounds. Each one present gets a page entry of its own,
// unless it already has one or is named "nopage". The entries are made before GD_WriteBgnd runs,
// because the background records refer to them.
SImage Build(std::vector<std::optional<SGDBackground>> backgrounds, bool newFormat)
{
    CGameDataWriter writer;
    CGDChunk& tpag = writer.AddChunk("TPAG");
    for (auto& b : backgrounds)
        if (b && b->pageEntry.kind == SGDTarget::None && b->name != "nopage")
        {
            // The position is taken before the first field is written, so it marks the start of
            // the entry.
            b->pageEntry = tpag.Here();
            // A 40 x 30 frame stored at (2, 4) on page 0.
            for (int16_t v : {2, 4, 40, 30, 0, 0, 40, 30, 40, 30, 0})
                tpag.U16(static_cast<uint16_t>(v));
            // Eleven 16-bit values take 22 bytes; padding brings the entry to 24 and keeps the
            // next one aligned.
            tpag.Align(4);
        }
    GD_WriteBgnd(writer, backgrounds, newFormat);
    SImage out;
    out.image = writer.Build();
    out.bgndOffset = writer.ChunkDataOffset("BGND");
    // The chunk's size is the 32-bit word just before its data.
    std::memcpy(&out.bgndSize, out.image.data() + out.bgndOffset - 4, 4);
    return out;
}

// The chunk data begins with a 4-byte word, followed by one 4-byte offset per entry, so the offset
// of entry 1 is at byte 8. The value read counts from the start of the file, as LoadFromChunk
// expects.
uint32_t EntryOffset(const SImage& img, int index)
{
    uint32_t off;
    std::memcpy(&off, img.image.data() + img.bgndOffset + 4 + 4 * index, 4);
    return off;
}
} // namespace

TEST(BackgroundChunk, OldFormatRoundTripThroughTheTable)
{
    SGDBackground a;
    a.name = "bg_sky";
    a.transparent = true;
    a.preload = true;
    SGDBackground b;
    b.name = "nopage";
    SGDBackground c;
    c.name = "bg_sky"; // a duplicated name
    // The absent background still takes index 1, so b is at 2, c at 3 and the count is 4.
    auto img = Build({a, std::nullopt, b, c}, false);
    // The table is global, so anything left in it from another test would upset the indexes
    // checked below.
    Background_FreeAll();
    Background_LoadChunk(img.image.data() + img.bgndOffset, img.bgndSize, img.image.data(), img.image.size());

    ASSERT_EQ(Background_Count(), 4);
    CBackground* sky = Background_Data(0);
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->GetWidth(), 40);
    EXPECT_EQ(sky->GetHeight(), 30);
    EXPECT_TRUE(sky->GetTransparent());
    EXPECT_FALSE(sky->GetSmooth());
    EXPECT_TRUE(sky->GetPreload());
    EXPECT_EQ(sky->m_pTPE->x, 2);
    // The texture handle of a background on a page is the address of its page entry; without an
    // entry it is -1.
    EXPECT_EQ(sky->GetTexture(), reinterpret_cast<intptr_t>(sky->m_pTPE));
    EXPECT_EQ(sky->m_tileWidth, 0); // old format: no tile fields
    EXPECT_FALSE(Background_Exists(1));
    EXPECT_EQ(Background_Data(2)->GetWidth(), 0); // no page entry: 0 x 0
    EXPECT_EQ(Background_Data(2)->GetTexture(), -1);
    EXPECT_EQ(Background_Find("bg_sky"), 0); // lowest index of a duplicated name
    EXPECT_EQ(Background_Find("nothing"), -1);
    EXPECT_STREQ(Background_GetName(1), "<undefined>");

    // Deleting empties the slot but does not close the gap: the count stays 4, a second delete
    // fails, and a new background goes to the end at index 4, which also gives it its default
    // name.
    EXPECT_TRUE(Background_Delete(0));
    EXPECT_EQ(Background_Find("bg_sky"), 3); // deleted slots are skipped
    EXPECT_FALSE(Background_Delete(0));
    EXPECT_EQ(Background_Count(), 4);
    EXPECT_EQ(Background_AddEmpty(), 4);
    EXPECT_STREQ(Background_GetName(4), "__newbackground4");

    // Freeing the table forgets the names with the backgrounds: the next one added is the first, under its own name.
    Background_FreeAll();
    EXPECT_EQ(Background_Count(), 0);
    EXPECT_EQ(Background_AddEmpty(), 0);
    EXPECT_STREQ(Background_GetName(0), "__newbackground0");
    EXPECT_EQ(Background_Find("bg_sky"), -1);
    Background_FreeAll();
}

TEST(BackgroundChunk, NewFormatTileFieldsFromVersionTwo)
{
    SGDBackground tiles;
    tiles.name = "tiles";
    tiles.tileWidth = 16;
    tiles.tileHeight = 8;
    tiles.tileBorderX = 2;
    tiles.tileBorderY = 1;
    tiles.tileColumns = 4;
    tiles.framesPerTile = 2;
    tiles.tileCount = 3;
    tiles.frameTime = 66666;
    // One id per frame of each tile: 2 frames for 3 tiles make 6.
    tiles.tileIds = {70, 71, 72, 73, 74, 75};
    // The two entries differ only in version, so any difference in what is read back comes from
    // the version check.
    SGDBackground v1 = tiles;
    v1.version = 1;
    auto img = Build({tiles, v1}, true);
    const SResourceImage view{img.image.data(), img.image.size()};

    // One object is loaded three times, so the later loads also show that tile fields from an
    // earlier entry are cleared.
    CBackground bg;
    bg.LoadFromChunk(view, EntryOffset(img, 0), true);
    EXPECT_EQ(bg.m_tileWidth, 16);
    EXPECT_EQ(bg.m_tileHeight, 8);
    EXPECT_EQ(bg.m_tileBorderX, 2);
    EXPECT_EQ(bg.m_tileBorderY, 1);
    EXPECT_EQ(bg.m_tileColumns, 4);
    EXPECT_EQ(bg.m_framesPerTile, 2);
    EXPECT_EQ(bg.m_tileCount, 3);
    EXPECT_EQ(bg.m_frameTime, 66666);
    ASSERT_NE(bg.m_pTileIds, nullptr);
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(bg.m_pTileIds[i], 70 + i) << i;

    bg.LoadFromChunk(view, EntryOffset(img, 1), true); // version 1: no tile fields
    EXPECT_EQ(bg.m_tileWidth, 0);
    EXPECT_EQ(bg.m_pTileIds, nullptr);
    EXPECT_EQ(bg.GetWidth(), 40);

    // An old-format reader of the same entry stops after the page entry.
    bg.LoadFromChunk(view, EntryOffset(img, 0), false);
    // The entry does hold a tile count of 3; the last argument alone decides that it is not read.
    EXPECT_EQ(bg.m_tileCount, 0);
}

TEST(BackgroundChunk, ReloadingFromAnEntryThatIsNotThereResetsEveryField)
{
    // Every field gets a value other than its empty one, so that the checks at the end can tell a
    // reset field from one that was never filled.
    SGDBackground full;
    full.name = "bg_full";
    full.transparent = true;
    full.smooth = true;
    full.preload = true;
    full.tileWidth = 16;
    full.tileHeight = 8;
    full.tileBorderX = 2;
    full.tileBorderY = 1;
    full.tileColumns = 4;
    full.framesPerTile = 1;
    full.tileCount = 2;
    full.frameTime = 1000;
    full.tileIds = {5, 6};
    auto img = Build({full}, true);
    const SResourceImage view{img.image.data(), img.image.size()};
    CBackground bg;
    // These are ASSERTs because the reset checks prove nothing unless the first load really filled
    // the object.
    ASSERT_TRUE(bg.LoadFromChunk(view, EntryOffset(img, 0), true));
    ASSERT_EQ(bg.GetWidth(), 40);
    ASSERT_TRUE(bg.GetSmooth());
    ASSERT_NE(bg.m_pTileIds, nullptr);

    // An entry beyond the image reads as an empty background: nothing of the earlier one is left.
    EXPECT_TRUE(bg.LoadFromChunk(view, static_cast<uint32_t>(img.image.size()), true));
    // The offset used equals the file size, the first position outside it. The load still returns
    // true, so a caller has to look at the size or the page entry to notice an empty background.
    EXPECT_EQ(bg.GetWidth(), 0);
    EXPECT_EQ(bg.GetHeight(), 0);
    EXPECT_FALSE(bg.GetTransparent());
    EXPECT_FALSE(bg.GetSmooth());
    EXPECT_FALSE(bg.GetPreload());
    EXPECT_EQ(bg.m_pTPE, nullptr);
    // The handle follows the page entry: once that is null it must be -1, not the address of the
    // earlier entry.
    EXPECT_EQ(bg.GetTexture(), -1);
    EXPECT_EQ(bg.m_tileWidth, 0);
    EXPECT_EQ(bg.m_tileHeight, 0);
    EXPECT_EQ(bg.m_tileBorderX, 0);
    EXPECT_EQ(bg.m_tileBorderY, 0);
    EXPECT_EQ(bg.m_tileColumns, 0);
    EXPECT_EQ(bg.m_framesPerTile, 0);
    EXPECT_EQ(bg.m_tileCount, 0);
    EXPECT_EQ(bg.m_frameTime, 0);
    EXPECT_EQ(bg.m_pTileIds, nullptr);
}
