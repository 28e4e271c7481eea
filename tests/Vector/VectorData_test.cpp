// Reading vector data from writer-made sprite entries: versions, styles, the timeline, masks and damaged blocks.
// Solid fills only (no textures are made, so no device is needed).
#include "Sprite/SpriteFixture.h"
#include "VectorFixture.h"
#include "support/TempSaveArea.h"

#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteAdd.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Sprite/SpriteVector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <limits>

namespace
{
class VectorData : public ::testing::Test
{
protected:
    void TearDown() override { Sprite_Free(); }

    const CSprite* Load(const SGDSprite& entry)
    {
        m_image = BuildSpriteImage({entry}, false);
        m_image.Load();
        return Sprite_Data(0);
    }

    SSpriteImage m_image;
};

const SWF_Subshape& FirstSubshape(const CSprite* sprite, size_t item = 0)
{
    return static_cast<const SWF_Shape*>(sprite->m_vectorDictionary[item])->groups[0].subshapes[0];
}

TEST_F(VectorData, EntryRoundTripsShapesTimelineAndColourTransform)
{
    SGDVectorData d = OneFrame({SquareShape(7, 10, 10, 30, 30, SolidFill(0xFF0000FF))}, 40.5f, 30.9f);
    d.items[0].groups[0].lineColours = {0xFF00FF00u};
    SGDVectorSubshape& s = d.items[0].groups[0].subshapes[0];
    s.lineStyle = 0;
    s.linePoints = {0, 0, 20, 0, 20, 20};
    s.lineTriangles = {0, 1, 2};
    SGDVectorItem other;
    other.type = 9;
    other.id = 3;
    d.items.push_back(other);
    d.frames[0][0].addTerms[0] = 10;
    d.frames[0][0].addTerms[1] = 20;
    d.frames[0][0].matrix[2] = 100; // m30
    d.bounds[0] = -15;
    d.bounds[2] = -25;
    const CSprite* sprite = Load(VectorSpriteEntry(d));
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->m_kind, SPRITE_KIND_VECTOR);
    ASSERT_TRUE(sprite->m_bVectorData);
    ASSERT_EQ(sprite->m_vectorDictionary.size(), 2u);
    EXPECT_EQ(sprite->m_vectorDictionary[0]->id, 7);
    EXPECT_EQ(sprite->m_vectorDictionary[1]->type, 9);
    const SWF_Subshape& sub = FirstSubshape(sprite);
    EXPECT_EQ(sub.fillPoints.size(), 4u);
    EXPECT_EQ(sub.fillPoints[2].x, 600);
    EXPECT_EQ(sub.fillTriangles.size(), 6u);
    EXPECT_EQ(sub.fillAAEdges.size(), 8u);
    EXPECT_EQ(sub.fillAAOffsets[0].x, -1);
    EXPECT_EQ(sub.lineTriangles.size(), 3u);
    EXPECT_EQ(sub.lineStyle, 0);
    const auto* fill = static_cast<const SWF_SolidFill*>(
        static_cast<const SWF_Shape*>(sprite->m_vectorDictionary[0])->groups[0].fills[0]);
    EXPECT_EQ(fill->colour, 0xFF0000FFu);

    const SWF_Object& o = sprite->m_pVectorTimeline->frames[0].objects[0];
    EXPECT_EQ(o.fringeAddTerms[0], 0); // red never takes the add term
    EXPECT_EQ(o.fringeAddTerms[1], 20);
    EXPECT_EQ(o.matrix[12], 100);
    EXPECT_EQ(o.matrix[0], 1);
    // Without masks the size and box come from the timeline bounds (pixels), truncated toward zero.
    EXPECT_EQ(sprite->m_numFrames, 1);
    EXPECT_EQ(sprite->m_width, 40);
    EXPECT_EQ(sprite->m_height, 30);
    // A sprite from a file takes its box from the bounds too: (trunc(-0.75), trunc(-1.25), 40, 30).
    CSprite file;
    ASSERT_TRUE(SWF_ReadData(&file, VectorSpriteEntry(d).vectorData.data(), VectorSpriteEntry(d).vectorData.size(), 5,
                             6, true));
    EXPECT_EQ(file.m_bbox.left, 0);
    EXPECT_EQ(file.m_bbox.top, -1);
    EXPECT_EQ(file.m_bbox.right, 40);
    EXPECT_EQ(file.m_xOrigin, 5);
    EXPECT_EQ(file.m_yOrigin, 6);
    EXPECT_FALSE(file.m_bPrecise);
}

TEST_F(VectorData, OlderVersionsCarryFewerCounts)
{
    for (int version : {4, 5, 6})
    {
        SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(0xFFFFFFFF))}, 10, 10, version);
        d.items[0].groups[0].subshapes[0].lineOffsets = {1, 1};
        d.items[0].groups[0].subshapes[0].lineEdges = {0, 0};
        d.items[0].groups[0].subshapes[0].linePoints = {0, 0};
        const CSprite* sprite = Load(VectorSpriteEntry(d));
        ASSERT_TRUE(sprite->m_bVectorData) << version;
        const SWF_Subshape& s = FirstSubshape(sprite);
        EXPECT_EQ(s.fillAAEdges.size(), version >= 5 ? 8u : 0u) << version;
        EXPECT_EQ(s.fillAAOffsets.size(), version >= 5 ? 4u : 0u) << version;
        EXPECT_EQ(s.lineAAOffsets.size(), version >= 6 ? 1u : 0u) << version;
        Sprite_Free();
    }
}

TEST_F(VectorData, EmptyFillStylesTakeOneWordAndKeepTheirPlace)
{
    SGDVectorItem item = SquareShape(1, 0, 0, 10, 10, SolidFill(0xFF0000FF));
    SGDVectorFill empty;
    empty.kind = 0;
    item.groups[0].fills = {empty, SolidFill(0xFF00FF00)};
    item.groups[0].subshapes[0].fillStyle = 1;
    const CSprite* sprite = Load(VectorSpriteEntry(OneFrame({item}, 10, 10)));
    ASSERT_TRUE(sprite->m_bVectorData);
    const SWF_StyleGroup& group = static_cast<const SWF_Shape*>(sprite->m_vectorDictionary[0])->groups[0];
    ASSERT_EQ(group.fills.size(), 2u);
    EXPECT_EQ(group.fills[0], nullptr);
    EXPECT_EQ(static_cast<const SWF_SolidFill*>(group.fills[1])->colour, 0xFF00FF00u);
}

// Each fill style keeps the kind it was read as, with its own settings; a bitmap fill naming no earlier bitmap has
// no dictionary index. (A gradient of kind 2 makes no texture, so no device is needed.)
TEST_F(VectorData, FillStylesKeepTheirKinds)
{
    SGDVectorItem item = SquareShape(1, 0, 0, 10, 10, SolidFill(0xFF0000FF));
    SGDVectorFill gradient;
    gradient.kind = 2;
    gradient.gradientKind = 2;
    gradient.stops = {{0, 0xFF00FF00u}};
    SGDVectorFill bitmap;
    bitmap.kind = 3;
    bitmap.bitmapKind = 1;
    bitmap.bitmapId = 99;
    item.groups[0].fills.push_back(gradient);
    item.groups[0].fills.push_back(bitmap);
    const CSprite* sprite = Load(VectorSpriteEntry(OneFrame({item}, 10, 10)));
    ASSERT_TRUE(sprite->m_bVectorData);
    const SWF_StyleGroup& group = static_cast<const SWF_Shape*>(sprite->m_vectorDictionary[0])->groups[0];
    ASSERT_EQ(group.fills.size(), 3u);
    EXPECT_EQ(group.fills[0]->kind, SWF_FILL_SOLID);
    EXPECT_EQ(group.fills[1]->kind, SWF_FILL_GRADIENT);
    EXPECT_EQ(static_cast<const SWF_GradientFill*>(group.fills[1])->gradientKind, 2);
    ASSERT_EQ(static_cast<const SWF_GradientFill*>(group.fills[1])->stops.size(), 1u);
    EXPECT_EQ(group.fills[2]->kind, SWF_FILL_BITMAP);
    const auto* b = static_cast<const SWF_BitmapFill*>(group.fills[2]);
    EXPECT_EQ(b->bitmapKind, 1);
    EXPECT_EQ(b->bitmapId, 99);
    EXPECT_EQ(b->dictionaryIndex, -1);
}

TEST_F(VectorData, MasksOfPreciseSpritesDecodeTheirRuns)
{
    SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(0xFFFFFFFF))}, 10, 10);
    d.maskWidth = 200; // long runs split at 128
    d.maskHeight = 2;
    std::vector<uint8_t> mask(400, 0);
    for (int i = 50; i < 350; ++i)
        mask[i] = 1;
    d.masks = {mask};
    const CSprite* sprite = Load(VectorSpriteEntry(d, true));
    ASSERT_TRUE(sprite->m_bVectorData);
    EXPECT_EQ(sprite->m_width, 200);
    EXPECT_EQ(sprite->m_height, 2);
    ASSERT_EQ(sprite->m_masks.size(), 1u);
    EXPECT_EQ(sprite->m_masks[0].data, mask);
    EXPECT_TRUE(sprite->m_bMaskPerFrame);
    // Read from a file, data with masks makes the sprite precise; read for the game it keeps its own setting.
    const SGDSprite entry = VectorSpriteEntry(d);
    CSprite file;
    file.m_bPrecise = false;
    ASSERT_TRUE(SWF_ReadData(&file, entry.vectorData.data(), entry.vectorData.size(), 0, 0, true));
    EXPECT_TRUE(file.m_bPrecise);
    EXPECT_EQ(file.m_width, 200);
    CSprite inGame;
    inGame.m_bPrecise = false;
    ASSERT_TRUE(SWF_ReadData(&inGame, entry.vectorData.data(), entry.vectorData.size(), 0, 0, false));
    EXPECT_FALSE(inGame.m_bPrecise);
}

// A precise entry without masks builds none: its collisions fall back to the box.
TEST_F(VectorData, PreciseEntriesWithoutMasksCollideByTheirBox)
{
    CSprite* sprite = const_cast<CSprite*>(
        Load(VectorSpriteEntry(OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(~0u))}, 10, 10), true)));
    ASSERT_TRUE(sprite->m_bVectorData);
    EXPECT_TRUE(sprite->m_bPrecise);
    EXPECT_FALSE(sprite->m_bMasksBuilt);
    EXPECT_TRUE(sprite->m_masks.empty());
    EXPECT_TRUE(sprite->CollisionPoint(0, sprite->m_bbox, 0, 0, 5, 5, 1, 1, 0));
}

// Version 8 entries: fewer page entries than frames, one of them written as offset 0 (none).
TEST_F(VectorData, PageEntriesFewerThanFrames)
{
    CGameDataWriter writer;
    CGDChunk& tpag = writer.AddChunk("TPAG");
    const SGDTarget block = WriteTestPageEntry(writer, tpag, 0, 0, 8, 6, 0);
    SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(~0u))}, 10, 10, 8);
    d.frames.resize(3, d.frames[0]);
    SGDSprite entry = VectorSpriteEntry(d);
    entry.vectorEntries = {block, SGDTarget::Null()};
    GD_WriteSprt(writer, {entry}, false);
    m_image.image = writer.Build();
    m_image.sprtOffset = writer.ChunkDataOffset("SPRT");
    std::memcpy(&m_image.sprtSize, m_image.image.data() + m_image.sprtOffset - 4, 4);
    m_image.Load();

    const CSprite* sprite = Sprite_Data(0);
    ASSERT_TRUE(sprite->m_bVectorData);
    EXPECT_EQ(sprite->m_numFrames, 3);
    EXPECT_EQ(sprite->m_vectorEntryCount, 2);
    ASSERT_NE(sprite->GetPageEntry(0), nullptr);
    EXPECT_EQ(sprite->GetPageEntry(0)->h, 6);
    const struct
    {
        int frame;
        bool entry;
    } cases[] = {{1, false}, {2, false}, {-1, false}, {3, true}, {-3, true}};
    for (const auto& c : cases)
        EXPECT_EQ(sprite->GetPageEntry(c.frame) != nullptr, c.entry) << c.frame;
}

// Bounds of any size give sizes and boxes within the integer range.
TEST_F(VectorData, HugeBoundsAreHeld)
{
    SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(0xFFFFFFFF))}, 10, 10);
    d.bounds[0] = -3e38f;
    d.bounds[1] = 3e38f;
    d.bounds[3] = std::numeric_limits<float>::quiet_NaN();
    const std::vector<uint8_t> bytes = GD_EncodeVectorData(d);
    CSprite sprite;
    ASSERT_TRUE(SWF_ReadData(&sprite, bytes.data(), bytes.size(), 0, 0, true));
    EXPECT_EQ(sprite.m_width, 1000000000);
    EXPECT_EQ(sprite.m_height, 0);
    EXPECT_EQ(sprite.m_bbox.left, -1000000000);
    EXPECT_GT(sprite.m_radius, 0);
}

TEST_F(VectorData, DamagedBlocksFailTheLoad)
{
    const SGDVectorData good = OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(0xFFFFFFFF))}, 10, 10);
    const struct
    {
        const char* what;
        void (*damage)(SGDVectorData&);
    } cases[] = {
        {"triangle index past the points",
         [](SGDVectorData& d) { d.items[0].groups[0].subshapes[0].fillTriangles[4] = 4; }},
        {"edge index past the points", [](SGDVectorData& d) { d.items[0].groups[0].subshapes[0].fillEdges[1] = 9; }},
        {"object naming no item", [](SGDVectorData& d) { d.frames[0][0].dictionaryIndex = 1; }},
        {"shared block past the end", [](SGDVectorData& d) { d.shared.assign(8, 0); }},
    };
    for (const auto& c : cases)
    {
        SGDVectorData d = good;
        c.damage(d);
        SGDSprite entry = VectorSpriteEntry(d);
        if (std::string(c.what) == "shared block past the end") entry.vectorData[0] = 0xF0; // length far past
        const CSprite* sprite = Load(entry);
        EXPECT_FALSE(sprite->m_bVectorData) << c.what;
        EXPECT_TRUE(sprite->m_vectorDictionary.empty()) << c.what;
        EXPECT_EQ(sprite->m_pVectorTimeline, nullptr) << c.what;
        Sprite_Free();
    }
    // Counts larger than the block: every truncation of a good block is refused without reading past it.
    const std::vector<uint8_t> bytes = GD_EncodeVectorData(good);
    for (size_t cut = 0; cut < bytes.size(); cut += 4)
    {
        CSprite sprite;
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(cut));
        EXPECT_FALSE(SWF_ReadData(&sprite, part.data(), part.size(), 0, 0, true)) << cut;
    }
}
// A subshape's nine counts are checked against the block before any of its lists is read: lists that fill the block
// up to the timeline are taken whole, and counts past the block refuse the data even when a good timeline follows.
TEST_F(VectorData, SubshapeListsMustFitTheBlock)
{
    constexpr uint32_t kPoints = 200; // each list longer than the timeline after it, so any miscount shows
    SGDVectorSubshape big;
    for (uint32_t k = 0; k < kPoints; ++k)
    {
        for (std::vector<float>* points : {&big.fillPoints, &big.linePoints, &big.fillOffsets, &big.lineOffsets})
            points->insert(points->end(), {20.0f * k, 40.0f * k});
        for (std::vector<uint32_t>* triangles : {&big.fillTriangles, &big.lineTriangles})
            triangles->insert(triangles->end(), {k, (k + 1) % kPoints, (k + 2) % kPoints});
        for (std::vector<uint32_t>* edges : {&big.fillEdges, &big.lineEdges})
            edges->insert(edges->end(), {k, (k + 1) % kPoints});
    }
    SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 10, 10, SolidFill(~0u))}, 10, 10, 7);
    d.items[0].groups[0].subshapes = {big};
    std::vector<uint8_t> bytes = GD_EncodeVectorData(d);
    CSprite whole;
    ASSERT_TRUE(SWF_ReadData(&whole, bytes.data(), bytes.size(), 0, 0, false));
    const SWF_Subshape& s = FirstSubshape(&whole);
    EXPECT_EQ(s.fillPoints.size(), kPoints);
    EXPECT_EQ(s.fillTriangles.size(), 3 * kPoints);
    EXPECT_EQ(s.linePoints.size(), kPoints);
    EXPECT_EQ(s.lineTriangles.size(), 3 * kPoints);
    EXPECT_EQ(s.fillAAEdges.size(), 2 * kPoints);
    EXPECT_EQ(s.fillAAOffsets.size(), kPoints);
    EXPECT_EQ(s.lineAAEdges.size(), 2 * kPoints);
    ASSERT_EQ(s.lineAAOffsets.size(), kPoints);
    EXPECT_EQ(s.lineAAOffsets[kPoints - 1].y, 40.0f * (kPoints - 1)); // offsets stay as stored
    EXPECT_EQ(whole.m_numFrames, 1);

    // An empty subshape whose point count is then raised past the block: the lists it names are not there, and
    // reading on from its counts would find a good timeline.
    SGDVectorSubshape empty;
    empty.fillStyle = 0x5A5A1234;
    empty.lineStyle = 0x2468ACE0;
    d.items[0].groups[0].subshapes = {empty};
    bytes = GD_EncodeVectorData(d);
    const uint32_t styles[2] = {0x5A5A1234u, 0x2468ACE0u};
    const auto at = std::search(bytes.begin(), bytes.end(), reinterpret_cast<const uint8_t*>(styles),
                                reinterpret_cast<const uint8_t*>(styles) + 8);
    ASSERT_NE(at, bytes.end());
    CSprite plain;
    ASSERT_TRUE(SWF_ReadData(&plain, bytes.data(), bytes.size(), 0, 0, false));
    EXPECT_TRUE(FirstSubshape(&plain).fillPoints.empty());
    for (size_t count = 0; count < 9; ++count)
    {
        std::vector<uint8_t> damaged = bytes;
        const uint32_t past = 1000;
        std::memcpy(&*(damaged.begin() + (at - bytes.begin())) + 8 + 4 * count, &past, 4);
        CSprite sprite;
        EXPECT_FALSE(SWF_ReadData(&sprite, damaged.data(), damaged.size(), 0, 0, false)) << count;
        EXPECT_FALSE(sprite.m_bVectorData) << count;
        EXPECT_TRUE(sprite.m_vectorDictionary.empty()) << count;
    }
}

// sprite_add of a ".tks" file: the file holds the vector data alone; the sprite becomes a vector sprite with an
// automatic box from the timeline bounds.
TEST_F(VectorData, LoadsVectorFiles)
{
    CTempSaveArea area;
    SGDVectorData d = OneFrame({SquareShape(1, 10, 10, 30, 30, SolidFill(0xFFFFFFFF))}, 40, 30);
    d.frames.push_back(d.frames[0]);
    const std::vector<uint8_t> bytes = GD_EncodeVectorData(d);
    CTempSaveArea::Write(area.InSave("art/shape.tks"), std::string(bytes.begin(), bytes.end()));
    CSprite sprite;
    ASSERT_TRUE(sprite.LoadVectorFile("art/shape.tks", 20, 15));
    EXPECT_EQ(sprite.m_kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(sprite.m_numFrames, 2);
    EXPECT_EQ(sprite.m_xOrigin, 20);
    EXPECT_EQ(sprite.m_bbox.right, 40);
    EXPECT_EQ(sprite.m_bbox.bottom, 30);
    EXPECT_EQ(sprite.m_radius, 25); // to the corners 20 and 15 away
    EXPECT_EQ(sprite.GetTexture(0), -1);
    EXPECT_EQ(sprite.GetFrameBox(1).right, 0); // the frames carry no bounds of their own here

    CTempSaveArea::Write(area.InSave("art/broken.tks"), std::string(bytes.begin(), bytes.begin() + 40));
    CSprite broken;
    EXPECT_FALSE(broken.LoadVectorFile("art/broken.tks", 0, 0));
    EXPECT_FALSE(broken.LoadVectorFile("art/missing.tks", 0, 0));
    EXPECT_EQ(broken.m_kind, SPRITE_KIND_BITMAP);
}

// sprite_add's back end takes a ".tks" name to the vector reader; a damaged one adds nothing.
TEST_F(VectorData, SpriteAddOfAVectorFile)
{
    CTempSaveArea area;
    Sprite_Init();
    const std::vector<uint8_t> bytes =
        GD_EncodeVectorData(OneFrame({SquareShape(1, 10, 10, 30, 30, SolidFill(0xFFFFFFFF))}, 40, 30));
    CTempSaveArea::Write(area.InSave("shape.tks"), std::string(bytes.begin(), bytes.end()));
    CTempSaveArea::Write(area.InSave("broken.tks"), std::string(bytes.begin(), bytes.begin() + 40));
    const int index = Sprite_Add("shape.tks", 1, false, false, false, false, 5, 6);
    ASSERT_GE(index, 0);
    ASSERT_NE(Sprite_Data(index), nullptr);
    EXPECT_EQ(Sprite_Data(index)->m_kind, SPRITE_KIND_VECTOR);
    EXPECT_EQ(Sprite_Data(index)->m_xOrigin, 5);
    EXPECT_EQ(Sprite_Add("broken.tks", 1, false, false, false, false, 0, 0), -1);
}
} // namespace
