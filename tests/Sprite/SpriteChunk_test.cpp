// SPRT entries written by the data-file writer and read back by the sprite table.
#include "Sprite/SpriteFixture.h"

#include "Files/Sprite/SpriteNameMap.h"

#include <gtest/gtest.h>

namespace
{
SGDSprite MakeSprite(const std::string& name, int w, int h)
{
    SGDSprite s;
    s.name = name;
    s.width = w;
    s.height = h;
    return s;
}
} // namespace

TEST(SpriteChunk, PlainEntryRoundTrip)
{
    SGDSprite s = MakeSprite("spr_ship", 16, 12);
    s.bboxLeft = 1;
    s.bboxTop = 2;
    s.bboxRight = 14;
    s.bboxBottom = 10;
    s.transparent = false;
    s.smooth = true;
    s.preload = false;
    s.bboxMode = 2;
    s.collisionKind = 1;
    s.xOrigin = 8;
    s.yOrigin = 6;
    std::vector<uint8_t> mask(16 * 12, 0);
    mask[0] = mask[9] = mask[16 * 11 + 15] = 1;
    s.masks = {mask};
    auto img = BuildSpriteImage({std::nullopt, s}, false, 3);
    img.Load();

    ASSERT_EQ(Sprite_Count(), 2);
    EXPECT_FALSE(Sprite_Exists(0));
    EXPECT_STREQ(Sprite_GetName(0), "<undefined>");
    ASSERT_TRUE(Sprite_Exists(1));
    CSprite* sp = Sprite_Data(1);
    EXPECT_EQ(sp->m_width, 16);
    EXPECT_EQ(sp->m_height, 12);
    // Stored left, right, bottom, top; read back as left, top, right, bottom.
    EXPECT_EQ(sp->m_bbox.left, 1);
    EXPECT_EQ(sp->m_bbox.top, 2);
    EXPECT_EQ(sp->m_bbox.right, 14);
    EXPECT_EQ(sp->m_bbox.bottom, 10);
    EXPECT_FALSE(sp->m_bTransparent);
    EXPECT_TRUE(sp->m_bSmooth);
    EXPECT_FALSE(sp->m_bPreload);
    EXPECT_EQ(sp->m_bboxMode, 2);
    EXPECT_TRUE(sp->m_bPrecise);
    EXPECT_FALSE(sp->m_bRotatedRectCollision);
    EXPECT_EQ(sp->m_xOrigin, 8);
    EXPECT_EQ(sp->m_yOrigin, 6);
    EXPECT_EQ(sp->m_radius, 10);
    EXPECT_EQ(sp->m_numFrames, 3);
    ASSERT_NE(sp->GetPageEntry(0), nullptr);
    EXPECT_EQ(sp->GetPageEntry(-1)->x, 32); // -1 is the last frame
    EXPECT_EQ(sp->GetPageEntry(3)->x, 0);   // frame count wraps to 0
    EXPECT_EQ(sp->GetTexture(1), reinterpret_cast<intptr_t>(sp->GetPageEntry(1)));
    EXPECT_EQ(sp->m_packedMaskCount, 1);
    EXPECT_FALSE(sp->m_bMaskPerFrame); // one mask for three frames

    sp->UnpackMasks();
    ASSERT_TRUE(sp->m_bMasksBuilt);
    ASSERT_EQ(sp->m_masks.size(), 1u);
    EXPECT_EQ(sp->m_masks[0].data, mask);
    EXPECT_STREQ(Sprite_GetName(1), "spr_ship");
    // The sprite's own name is the table's copy, which outlives the file image.
    EXPECT_EQ(sp->m_pName, Sprite_GetName(1));
    EXPECT_EQ(Sprite_Find("spr_ship"), 1);
    EXPECT_EQ(Sprite_Find("spr_none"), -1);
}

TEST(SpriteChunk, FrameCountVariantsByFormat)
{
    struct Case
    {
        bool newFormat;
        bool extended;
        int frames;
        int expectFrames;
    };
    // An extended bitmap entry has frames only in the new format; a plain entry with 0 frames in the new format
    // reads its count from the next word.
    const Case cases[] = {
        {false, false, 2, 2}, {false, true, 2, 0}, {true, true, 2, 2}, {true, false, 0, 0}, {true, false, 2, 2}};
    for (const Case& c : cases)
    {
        SGDSprite s = MakeSprite("s", 8, 8);
        s.extended = c.extended;
        s.speed = 12.5f;
        s.speedType = 1;
        s.collisionKind = 2;
        s.masks = {std::vector<uint8_t>(64, 1), std::vector<uint8_t>(64, 0)};
        auto img = BuildSpriteImage({s}, c.newFormat, c.frames);
        CSprite sprite;
        sprite.LoadFromChunk({img.image.data(), img.image.size()},
                             *reinterpret_cast<const uint32_t*>(img.image.data() + img.sprtOffset + 4), c.newFormat);
        SCOPED_TRACE(testing::Message() << "new " << c.newFormat << " ext " << c.extended);
        EXPECT_EQ(sprite.m_numFrames, c.expectFrames);
        EXPECT_TRUE(sprite.m_bRotatedRectCollision);
        EXPECT_FALSE(sprite.m_bPrecise);
        // The masks follow the frame list in every variant.
        EXPECT_EQ(sprite.m_packedMaskCount, 2);
        EXPECT_EQ(sprite.m_bMaskPerFrame, c.expectFrames == 2);
        EXPECT_FLOAT_EQ(sprite.m_speed, c.extended && c.newFormat ? 12.5f : 30.0f);
        EXPECT_EQ(sprite.m_speedType, c.extended && c.newFormat ? 1 : 0);
    }
}

TEST(SpriteChunk, TruncatedOrBadOffsetsAreNotRead)
{
    SGDSprite s = MakeSprite("s", 8, 8);
    s.masks = {std::vector<uint8_t>(64, 1)};
    auto img = BuildSpriteImage({s}, false, 2);
    // Cut the image inside the frame list: the entry keeps its header and gets no frames.
    const uint32_t entry = *reinterpret_cast<const uint32_t*>(img.image.data() + img.sprtOffset + 4);
    CSprite sprite;
    sprite.LoadFromChunk({img.image.data(), entry + 62}, entry, false);
    EXPECT_EQ(sprite.m_width, 8);
    EXPECT_EQ(sprite.m_numFrames, 0);
    EXPECT_EQ(sprite.m_packedMaskCount, 0);
    // The 60 bytes of the header alone are enough for it.
    sprite.LoadFromChunk({img.image.data(), entry + 60}, entry, false);
    EXPECT_EQ(sprite.m_width, 8);
    EXPECT_EQ(sprite.m_numFrames, 0);
    // An entry offset past the end gives an empty sprite of 1 x 1.
    sprite.LoadFromChunk({img.image.data(), img.image.size()}, uint32_t(img.image.size() + 100), false);
    EXPECT_EQ(sprite.m_numFrames, 0);
    EXPECT_EQ(sprite.m_width, 1);
    EXPECT_EQ(sprite.m_height, 1);
}

TEST(SpriteGeometry, RadiusAndBoundingBoxModes)
{
    EXPECT_EQ(Sprite_ComputeRadius(16, 12, 8, 6), 10);
    // Origin outside the frame: the farthest corner still counts.
    EXPECT_EQ(Sprite_ComputeRadius(10, 10, -10, 0), 23); // ceil(sqrt(400 + 100)) = 23
    // Sizes and origins from a damaged file: the differences do not overflow and the radius stays an int.
    EXPECT_EQ(Sprite_ComputeRadius(2147483647, 5, -2147483647 - 1, 0), 2147483647);

    CSprite s;
    s.m_width = 20;
    s.m_height = 10;
    s.m_bbox = {3, 3, 5, 5};
    s.SetBoundingBox({0, 0, 1, 1}); // ignored outside mode 2
    EXPECT_EQ(s.m_bbox.right, 5);
    s.SetBoundingBoxMode(1);
    EXPECT_EQ(s.m_bbox.right, 19);
    EXPECT_EQ(s.m_bbox.bottom, 9);
    s.SetBoundingBoxMode(2);
    s.SetBoundingBox({-4, 1, 40, 2});
    EXPECT_EQ(s.m_bbox.left, -4);
    EXPECT_EQ(s.m_bbox.right, 40);
    s.SetBoundingBoxMode(7); // ignored
    EXPECT_EQ(s.m_bboxMode, 2);
}

TEST(SpriteNames, NamesAreComparedAndNewSpritesNumbered)
{
    Sprite_Init();
    EXPECT_EQ(Sprite_AddEmpty(), 0);
    EXPECT_EQ(Sprite_AddEmpty(), 1);
    EXPECT_EQ(Sprite_AddEmpty(), 2);
    const int three = Sprite_AddEmpty();
    EXPECT_EQ(three, 3);
    EXPECT_EQ(Sprite_Find("__newsprite3"), 3);
    EXPECT_TRUE(Sprite_Delete(3));
    EXPECT_FALSE(Sprite_Exists(3));
    EXPECT_STREQ(Sprite_GetName(3), "<undefined>");
    EXPECT_EQ(Sprite_Count(), 4);
    EXPECT_EQ(Sprite_Find("__newsprite3"), -1);
    EXPECT_FALSE(Sprite_Delete(3));
}

TEST(SpriteNames, EqualHashesDoNotConfuseNames)
{
    // Find two different names whose 31-bit hashes are equal, then check each resolves to its own index.
    std::map<uint32_t, std::string> seen;
    std::string a, b;
    for (int i = 0; a.empty(); ++i)
    {
        std::string name = "n" + std::to_string(i);
        auto [it, fresh] = seen.emplace(Hash_StringKey(name.c_str()), name);
        if (!fresh)
        {
            a = it->second;
            b = name;
        }
    }
    CSpriteNameMap map;
    map.Insert(a.c_str(), 10);
    EXPECT_EQ(map.Find(b.c_str()), -1);
    map.Insert(b.c_str(), 20);
    EXPECT_EQ(map.Find(a.c_str()), 10);
    EXPECT_EQ(map.Find(b.c_str()), 20);
    map.Remove(a.c_str());
    EXPECT_EQ(map.Find(a.c_str()), -1);
    EXPECT_EQ(map.Find(b.c_str()), 20);
}

TEST(SpriteNames, MapGrowsAndRemovesKeepProbeRuns)
{
    CSpriteNameMap map;
    for (int i = 0; i < 1000; ++i)
        map.Insert(("spr" + std::to_string(i)).c_str(), i);
    EXPECT_EQ(map.Count(), 1000);
    for (int i = 0; i < 1000; i += 2)
        map.Remove(("spr" + std::to_string(i)).c_str());
    for (int i = 0; i < 1000; ++i)
        EXPECT_EQ(map.Find(("spr" + std::to_string(i)).c_str()), i % 2 ? i : -1);
    // Known MurmurHash3 x86_32 values.
    EXPECT_EQ(Hash_Murmur3("", 0, 0), 0u);
    EXPECT_EQ(Hash_Murmur3("hello", 5, 0), 0x248bfa47u);
    EXPECT_EQ(Hash_Murmur3("The quick brown fox jumps over the lazy dog", 43, 0), 0x2e4ff723u);
}

TEST(SpriteNames, DuplicateAndAssignShareGameDataFrames)
{
    SGDSprite s = MakeSprite("spr_a", 8, 4);
    s.xOrigin = 3;
    s.yOrigin = 1;
    s.bboxLeft = 1;
    s.bboxTop = 1;
    s.bboxRight = 6;
    s.bboxBottom = 2;
    s.transparent = false;
    s.smooth = true;
    s.preload = false;
    s.bboxMode = 2;
    s.collisionKind = 1;
    s.masks = {std::vector<uint8_t>(32, 1)};
    auto img = BuildSpriteImage({s, std::nullopt}, false, 2);
    img.Load();
    const int copy = Sprite_Duplicate(0);
    EXPECT_EQ(copy, 2);
    EXPECT_EQ(Sprite_Find("__newsprite2"), 2);
    CSprite* c = Sprite_Data(copy);
    EXPECT_EQ(c->m_numFrames, 2);
    EXPECT_EQ(c->m_xOrigin, 3);
    EXPECT_EQ(c->GetPageEntry(1), Sprite_Data(0)->GetPageEntry(1)); // shared, not owned
    EXPECT_FALSE(c->m_bOwnsPageEntries);
    // Every setting of the source's comes along.
    const CSprite* source = Sprite_Data(0);
    EXPECT_EQ(c->m_width, source->m_width);
    EXPECT_EQ(c->m_height, source->m_height);
    EXPECT_EQ(c->m_yOrigin, 1);
    EXPECT_EQ(c->m_bbox.left, source->m_bbox.left);
    EXPECT_EQ(c->m_bbox.top, source->m_bbox.top);
    EXPECT_EQ(c->m_bbox.right, source->m_bbox.right);
    EXPECT_EQ(c->m_bbox.bottom, source->m_bbox.bottom);
    EXPECT_EQ(c->m_bbox.right, 6);
    EXPECT_EQ(c->m_bbox.bottom, 2);
    EXPECT_FALSE(c->m_bTransparent);
    EXPECT_TRUE(c->m_bSmooth);
    EXPECT_FALSE(c->m_bPreload);
    EXPECT_EQ(c->m_bboxMode, 2);
    EXPECT_TRUE(c->m_bPrecise);
    EXPECT_EQ(c->m_radius, source->m_radius);
    Sprite_Data(0)->SetPrecise(false);
    const int imprecise = Sprite_Duplicate(0);
    ASSERT_GE(imprecise, 0);
    EXPECT_FALSE(Sprite_Data(imprecise)->m_bPrecise);
    EXPECT_EQ(Sprite_Duplicate(1), -1);

    EXPECT_TRUE(Sprite_Assign(1, 0)); // an empty slot gets a sprite
    EXPECT_EQ(Sprite_Data(1)->m_width, 8);
    EXPECT_STREQ(Sprite_GetName(1), "<undefined>"); // an empty slot has no name to keep
    EXPECT_FALSE(Sprite_Assign(5, 0));
    // Deleting the source leaves the copy's frames in place (they belong to the file image).
    EXPECT_TRUE(Sprite_Delete(0));
    EXPECT_EQ(c->GetPageEntry(0)->w, 8);
}

TEST(SpriteChunk, MasksFromFramePixelsSurviveTheRoundTrip)
{
    // A 10 x 3 frame whose alpha rises along x: tolerance 100 keeps the pixels with alpha above 100.
    std::vector<uint8_t> rgba(10 * 3 * 4, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            rgba[(y * 10 + x) * 4 + 3] = static_cast<uint8_t>(x * 25);
    SGDSprite s = MakeSprite("spr_fade", 10, 3);
    s.collisionKind = 1;
    s.masks = {GD_MaskFromRGBA(rgba, 10, 3, 100)};
    auto img = BuildSpriteImage({s}, false, 1);
    img.Load();
    CSprite* sp = Sprite_Data(0);
    const tagTKRECT box{0, 0, 9, 2};
    for (int x = 0; x < 10; ++x)
        EXPECT_EQ(sp->CollisionPoint(0, box, 0, 0, x, 1, 1, 1, 0), x * 25 > 100) << x;
}
