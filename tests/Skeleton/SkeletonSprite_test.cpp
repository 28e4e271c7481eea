// Skeleton sprites from writer-made sprite entries without a page image (no textures are made, so no device is
// needed): loading and reloading from one image, frame arithmetic of posing, copies, bones through ds_maps.
#include "SkeletonFixture.h"
#include "Sprite/SpriteFixture.h"

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Support/Support_DS.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Sprite/Sprite.h"
#include "Kits/Skeleton/SkAtlas.h"
#include "Kits/Skeleton/SkData.h"
#include "support/AllocationWatch.h"
#include "support/ConsoleCapture.h"
#include "support/TempSaveArea.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstdint>
#include <memory>
#include <string>

namespace
{
class SkeletonSprite : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_image = BuildSpriteImage({SkeletonSpriteEntry(false)}, false);
        m_image.Load();
    }
    void TearDown() override { Sprite_Free(); }

    const CSkeletonSprite* Skeleton() const { return Sprite_Data(0)->m_pSkeleton; }

    SSpriteImage m_image;
};

TEST_F(SkeletonSprite, EntryRoundTripsAndReloadsFromTheSameImage)
{
    const std::vector<uint8_t> before = m_image.image;
    for (int load = 0; load < 2; ++load)
    {
        const CSprite* sprite = Sprite_Data(0);
        ASSERT_NE(sprite, nullptr);
        EXPECT_EQ(sprite->m_kind, SPRITE_KIND_SKELETON);
        EXPECT_EQ(sprite->m_numFrames, 2147483647);
        ASSERT_NE(sprite->m_pSkeleton, nullptr);
        ASSERT_TRUE(sprite->m_pSkeleton->IsValid());
        const SkSkeletonData* data = sprite->m_pSkeleton->Data();
        EXPECT_EQ(data->bones[1]->name, "arm");
        EXPECT_EQ(data->slots.size(), 4u);
        EXPECT_EQ(data->animations.size(), 2u);
        // The texts are stored scrambled and restored into the sprite's own copies: the image is left as it was,
        // so a restart reads the same bytes again.
        const std::string text(m_image.image.begin(), m_image.image.end());
        EXPECT_EQ(text.find("\"bones\""), std::string::npos);
        EXPECT_EQ(text.find("size: 16, 16"), std::string::npos);
        EXPECT_EQ(m_image.image, before);
        m_image.Load();
    }
}

TEST_F(SkeletonSprite, BrokenOrOversizedBlocksLeaveNoSkeleton)
{
    SSpriteImage broken = BuildSpriteImage({SkeletonSpriteEntry(false, "{\"bones\": [")}, false);
    broken.Load();
    ASSERT_NE(Sprite_Data(0)->m_pSkeleton, nullptr);
    EXPECT_FALSE(Sprite_Data(0)->m_pSkeleton->IsValid());
    CSkeletonInstance none(Sprite_Data(0)->m_pSkeleton);
    EXPECT_EQ(none.m_pSkeleton, nullptr);
    none.Pose(3, nullptr, 1, 2, 1, 1, 0);
    EXPECT_EQ(none.GetFrameCount(0), 0);

    // A JSON length past the image: the block is refused.
    SSpriteImage oversized = BuildSpriteImage({SkeletonSpriteEntry(false)}, false);
    const std::string text(oversized.image.begin(), oversized.image.end());
    const uint32_t json = static_cast<uint32_t>(std::strlen(kSkeletonJson));
    uint8_t pattern[4];
    std::memcpy(pattern, &json, 4);
    auto at = std::search(oversized.image.begin(), oversized.image.end(), pattern, pattern + 4);
    ASSERT_NE(at, oversized.image.end());
    const uint32_t huge = 0x7ffffff0u;
    std::memcpy(&*at, &huge, 4);
    oversized.Load();
    EXPECT_EQ(Sprite_Data(0)->m_kind, SPRITE_KIND_SKELETON);
    EXPECT_EQ(Sprite_Data(0)->m_pSkeleton, nullptr);
}

TEST_F(SkeletonSprite, PosingStepsForwardAcrossTheLoopOnly)
{
    g_CurrentRoom = nullptr; // 30 frames a second without a room
    CSkeletonInstance s(Skeleton());
    ASSERT_NE(s.m_pSkeleton, nullptr);
    EXPECT_EQ(s.GetFrameCount(0), 30);
    EXPECT_EQ(s.GetAnimationFrames("idle"), 15);
    EXPECT_EQ(s.GetAnimationFrames("none"), 0);
    const SkTrackEntry* entry = s.m_pState->GetCurrent(0);
    const float step = 1.0f / 30;
    const struct
    {
        int frame;
        float time; // track time after posing at the frame, from the previous pose
    } cases[] = {
        {0, 0},          {1, step}, {29, 29 * step}, {0, 30 * step}, // 29 -> 0 is one step forward
        {35, 35 * step},                                             // 0 -> 35 wraps to 5: five steps
        {31, 31 * step},                                             // 5 -> 1: back four
        {0, 30 * step},                                              // 1 -> 0: back one
    };
    for (const auto& c : cases)
    {
        s.Pose(c.frame, nullptr, 10, 20, 1, 1, 0);
        EXPECT_NEAR(entry->time, c.time, 1e-4) << "frame " << c.frame;
    }
    // An unchanged pose does not advance; a dirty one applies again.
    s.Pose(0, nullptr, 10, 20, 1, 1, 0);
    EXPECT_NEAR(entry->time, 1.0f, 1e-4);
    s.SetFrame(0, 45);
    EXPECT_TRUE(s.m_dirty);
    EXPECT_NEAR(entry->time, 0.5f, 1e-4);
    EXPECT_EQ(s.GetFrame(0), 15);
    s.Pose(0, nullptr, 10, 20, 1, 1, 0);
    EXPECT_FALSE(s.m_dirty);
    // Scale and mirroring go to the root bone and the flips.
    s.Pose(0, nullptr, 10, 20, -2, 3, 45);
    EXPECT_TRUE(s.m_pSkeleton->flipX);
    EXPECT_FALSE(s.m_pSkeleton->flipY);
    EXPECT_FLOAT_EQ(s.m_pSkeleton->RootBone()->scaleX, 2);
    EXPECT_FLOAT_EQ(s.m_pSkeleton->RootBone()->rotation, 45);
}

// An animation one frame long: every changed pose advances by its whole duration, whatever the frame.
TEST_F(SkeletonSprite, OneFrameAnimationsAdvanceByTheirDurationPerChangedPose)
{
    std::string json = kSkeletonJson;
    const std::string idleEnd = "{\"time\": 0.5, \"x\": 0, \"y\": 10}";
    ASSERT_NE(json.find(idleEnd), std::string::npos);
    json.replace(json.find(idleEnd), idleEnd.size(), "{\"time\": 0.03333, \"x\": 0, \"y\": 10}");
    m_image = BuildSpriteImage({SkeletonSpriteEntry(false, json.c_str())}, false);
    m_image.Load();
    g_CurrentRoom = nullptr;
    CSkeletonInstance s(Skeleton());
    s.SetAnimation("idle");
    ASSERT_EQ(s.GetFrameCount(0), 1);
    const SkTrackEntry* entry = s.m_pState->GetCurrent(0);
    const float d = 0.03333f;
    const struct
    {
        int frame;
        float x;
        float time;
    } cases[] = {{0, 1, d}, {0, 2, 2 * d}, {0, 2, 2 * d}, {3, 2, 3 * d}, {1, 2, 4 * d}};
    for (const auto& c : cases)
    {
        s.Pose(c.frame, nullptr, c.x, 0, 1, 1, 0);
        EXPECT_NEAR(entry->time, c.time, 1e-4) << c.frame << " at " << c.x;
    }
}

// A game speed beyond the int range (a damaged file) counts frames to the range's end instead of overflowing them.
TEST_F(SkeletonSprite, FrameCountsHoldAGameSpeedBeyondTheIntRange)
{
    const bool newFormat = g_bNewFormatData;
    const SFrameTimer timer = g_GameSpeedTimer;
    g_bNewFormatData = true;
    Run_SetGameSpeedTimer(2.5e11);
    CSkeletonInstance s(Skeleton());
    ASSERT_NE(s.m_pSkeleton, nullptr);
    EXPECT_EQ(Skeleton_FrameRate(), INT32_MAX);
    EXPECT_EQ(s.GetFrameCount(0), INT32_MAX);            // one second
    EXPECT_GT(s.GetAnimationFrames("idle"), 1000000000); // half a second
    s.SetFrame(0, 45);
    EXPECT_GE(s.GetFrame(0), 0);
    g_GameSpeedTimer = timer;
    g_bNewFormatData = newFormat;
}

TEST_F(SkeletonSprite, TracksSkinsAndAttachmentsByName)
{
    CSkeletonInstance s(Skeleton());
    EXPECT_STREQ(s.GetAnimationName(0), "walk");
    s.SetAnimation("none");
    EXPECT_STREQ(s.GetAnimationName(0), "walk");
    s.SetAnimationOnTrack("idle", 2);
    EXPECT_STREQ(s.GetAnimationName(2), "idle");
    EXPECT_STREQ(s.GetAnimationName(1), "");
    EXPECT_EQ(s.TrackCount(), 3);
    s.ClearTrack(2);
    EXPECT_STREQ(s.GetAnimationName(2), "");
    EXPECT_FLOAT_EQ(s.GetAnimationDuration("idle"), 0.5f);
    {
        // An animation the skeleton does not have lasts nothing, with a warning naming it.
        CDebugConsoleCapture console;
        EXPECT_FLOAT_EQ(s.GetAnimationDuration("none"), 0.0f);
        EXPECT_EQ(console.m_Text, "WARNING: Could not find animation \"none\"\n");
    }

    EXPECT_STREQ(s.GetSkinName(), "default");
    s.SetSkin("other");
    EXPECT_STREQ(s.GetSkinName(), "other");
    s.SetSkin("none");
    EXPECT_STREQ(s.GetSkinName(), "other");

    EXPECT_STREQ(s.GetAttachment("hand"), "hand");
    s.SetAttachment("hand", nullptr, false);
    EXPECT_STREQ(s.GetAttachment("hand"), "");
    s.SetAttachment("hand", "hand", false);
    EXPECT_STREQ(s.GetAttachment("hand"), "hand");
    EXPECT_STREQ(s.GetAttachment("nowhere"), "");
    // A skin that is not found changes nothing; setting one puts every slot back to its setup attachment.
    s.SetAttachment("hand", nullptr, false);
    s.SetSkin("none");
    EXPECT_STREQ(s.GetAttachment("hand"), "");
    s.SetSkin("other");
    EXPECT_STREQ(s.GetAttachment("hand"), "hand");
    EXPECT_STREQ(s.FindAttachment("patch", "square"), "square");
    EXPECT_EQ(s.FindAttachment("patch", "body"), nullptr);
    // A custom attachment is found by name for any slot, after the skins.
    s.CreateAttachment("decal", "page", 3, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    EXPECT_STREQ(s.FindAttachment("body", "decal"), "decal");
    s.SetAttachment("body", "decal", true);
    EXPECT_STREQ(s.GetAttachment("body"), "decal");
}

TEST_F(SkeletonSprite, CopiesKeepAnimationSkinAttachmentsAndPose)
{
    CSkeletonInstance source(Skeleton());
    source.SetAnimation("idle");
    source.SetSkin("other");
    source.SetMix("idle", "walk", 0.2f);
    source.CreateAttachment("decal", "page", 3, 4, 4, 0, 0, 1, 1, 0, 0, 1, 1, 0);
    source.SetAttachment("body", "decal", false);
    source.m_drawCollision = true;
    source.Pose(7, nullptr, 30, 40, 2, 2, 10);

    CSkeletonInstance copy(nullptr);
    copy.CopyFrom(&source);
    EXPECT_STREQ(copy.GetAnimationName(0), "idle");
    EXPECT_STREQ(copy.GetSkinName(), "other");
    EXPECT_STREQ(copy.GetAttachment("body"), "decal");
    EXPECT_EQ(copy.m_customCount, 1);
    EXPECT_NE(copy.m_customAttachments[0], source.m_customAttachments[0]);
    EXPECT_TRUE(copy.m_drawCollision);
    EXPECT_EQ(copy.m_lastFrame, 7);
    EXPECT_FLOAT_EQ(copy.m_pSkeleton->x, 30);
    EXPECT_FLOAT_EQ(copy.m_pSkeleton->RootBone()->rotation, 10);
    EXPECT_FLOAT_EQ(
        copy.m_pStateData->GetMix(Skeleton()->Data()->FindAnimation("idle"), Skeleton()->Data()->FindAnimation("walk")),
        0.2f);
    // A source at the origin, never moved: the copy is still posed.
    CSkeletonInstance still(Skeleton()), stillCopy(nullptr);
    stillCopy.CopyFrom(&still);
    EXPECT_FLOAT_EQ(stillCopy.m_pSkeleton->FindBone("arm")->worldX, 10);
}

TEST_F(SkeletonSprite, BonesThroughMaps)
{
    CSkeletonInstance a(Skeleton()), b(Skeleton());
    const int32_t map = DS_MapCreate();
    EXPECT_TRUE(a.GetBoneData("arm", map));
    EXPECT_EQ(DS_MapFind(map, "x")->val, 10);
    EXPECT_EQ(DS_MapFind(map, "length")->val, 20);
    ASSERT_NE(DS_MapFind(map, "parent"), nullptr);
    EXPECT_TRUE(a.GetBoneData("root", map));
    EXPECT_EQ(DS_MapFind(map, "parent"), nullptr);
    EXPECT_FALSE(a.GetBoneData("none", map));
    EXPECT_FALSE(a.GetBoneData("arm", map + 1000));

    // Setup data is shared by every instance of the sprite.
    DS_MapClear(map);
    DS_MapAddRealLocked(map, "x", 12);
    EXPECT_TRUE(a.SetBoneData("arm", map));
    b.m_dirty = true;
    b.Pose(0, nullptr, 0, 0, 1, 1, 0);
    SkSkeleton_SetBonesToSetupPose(b.m_pSkeleton);
    EXPECT_FLOAT_EQ(b.m_pSkeleton->FindBone("arm")->x, 12);

    // State belongs to one skeleton.
    DS_MapClear(map);
    DS_MapAddRealLocked(map, "y", 5);
    EXPECT_TRUE(a.SetBoneState("arm", map));
    EXPECT_FLOAT_EQ(a.m_pSkeleton->FindBone("arm")->y, 5);
    EXPECT_FLOAT_EQ(b.m_pSkeleton->FindBone("arm")->y, 0);
    a.Pose(1, nullptr, 100, 0, 1, 1, 0);
    EXPECT_TRUE(a.GetBoneState("arm", map));
    EXPECT_FLOAT_EQ(DS_MapFind(map, "worldX")->val, 110); // the state keeps x 10 until the next setup pose
    EXPECT_FLOAT_EQ(DS_MapFind(map, "worldY")->val, -5);  // y-up data posed in room coordinates
    EXPECT_EQ(DS_MapFind(map, "worldScaleX")->val, 1);
    EXPECT_NE(DS_MapFind(map, "appliedAngle"), nullptr);
    DS_MapDestroy(map);
}

TEST_F(SkeletonSprite, BoundsAndCollisionsFollowTheBoundingPolygon)
{
    CSkeletonInstance s(Skeleton());
    int32_t box[4];
    ASSERT_TRUE(s.GetBoundingBox(box, 0, 50, 50, 1, 1, 0));
    EXPECT_EQ(box[0], 40);
    EXPECT_EQ(box[3], 60);
    float minmax[4];
    ASSERT_TRUE(s.GetMinMax(minmax));
    EXPECT_FLOAT_EQ(minmax[2], 60);
    // Each of the four is the box's own side.
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(minmax[i], box[i], 0.5f) << i;
    EXPECT_EQ(s.GetNumBounds(), 1);
    const char* name = nullptr;
    int count = 0;
    std::vector<float> vertices;
    ASSERT_TRUE(s.GetBounds(0, &name, &count, &vertices));
    EXPECT_STREQ(name, "hitbox");
    EXPECT_EQ(count, 4);
    EXPECT_FALSE(s.GetBounds(1, &name, &count, nullptr));

    EXPECT_TRUE(s.CollidePoint(0, 50, 50, 1, 1, 0, 55, 45));
    EXPECT_FALSE(s.CollidePoint(0, 50, 50, 1, 1, 0, 65, 45));
    EXPECT_TRUE(s.CollidePoint(0, 50, 50, 2, 2, 0, 65, 45)); // scaled by 2
    EXPECT_TRUE(s.CollideLine(0, 50, 50, 1, 1, 0, 30, 50, 45, 50));
    const struct
    {
        float x1, y1, x2, y2;
        bool hit;
    } rectangles[] = {
        {45, 45, 55, 55, false},  // wholly inside: no edge crossed
        {35, 0, 100, 100, false}, // the polygon wholly inside, off the diagonal
        {55, 55, 70, 70, true},
        {70, 70, 80, 80, false},
    };
    for (const auto& r : rectangles)
        EXPECT_EQ(s.CollideRectangle(0, 50, 50, 1, 1, 0, r.x1, r.y1, r.x2, r.y2), r.hit) << r.x1 << "," << r.y1;
    EXPECT_TRUE(s.CollideEllipse(0, 50, 50, 1, 1, 0, 55, 45, 75, 55));
    EXPECT_FALSE(s.CollideEllipse(0, 50, 50, 1, 1, 0, 62, 45, 80, 55));

    CSkeletonInstance other(Skeleton());
    EXPECT_TRUE(s.CollideSkeleton(0, 50, 50, 1, 1, 0, &other, 0, 65, 50, 1, 1, 0));
    EXPECT_FALSE(s.CollideSkeleton(0, 50, 50, 1, 1, 0, &other, 0, 75, 50, 1, 1, 0));

    // Without a bounding box attachment there are no bounds.
    s.SetAttachment("hit", nullptr, false);
    EXPECT_FALSE(s.GetMinMax(minmax));
    EXPECT_FALSE(s.GetBoundingBox(box, 0, 50, 50, 1, 1, 0));
    EXPECT_FALSE(s.CollidePoint(0, 50, 50, 1, 1, 0, 50, 50));
}

// A skeleton meets a sprite's instance where the hit box and the sprite's box share a pixel; a sprite that is missing,
// or an instance scaled to nothing along either axis, meets nothing.
TEST_F(SkeletonSprite, ASkeletonMeetsASpritesInstanceOnlyWhereItsBoxIs)
{
    SGDSprite box;
    box.name = "spr_box";
    box.width = box.height = 10;
    m_image = BuildSpriteImage({SkeletonSpriteEntry(false), box}, false, 1);
    m_image.Load();
    ASSERT_EQ(Sprite_Data(1)->m_numFrames, 1);
    CSkeletonInstance s(Skeleton());
    const struct
    {
        const char* name;
        int sprite;
        float x, y, xscale, yscale;
        bool hit;
    } cases[] = {
        {"over the hit box", 1, 55, 55, 1, 1, true}, {"beside it", 1, 75, 55, 1, 1, false},
        {"no such sprite", 7, 55, 55, 1, 1, false},  {"no width", 1, 55, 55, 0, 1, false},
        {"no height", 1, 55, 55, 1, 0, false},
    };
    for (const auto& c : cases)
    {
        const int32_t bbox[4] = {static_cast<int32_t>(c.x), static_cast<int32_t>(c.y),
                                 static_cast<int32_t>(c.x + 9 * c.xscale), static_cast<int32_t>(c.y + 9 * c.yscale)};
        EXPECT_EQ(s.CollideSprite(0, 50, 50, 1, 1, 0, c.sprite, bbox, 0, c.x, c.y, c.xscale, c.yscale, 0), c.hit)
            << c.name;
    }
}
} // namespace

// The kit reads files through the runner's hook: every byte of a regular file, nothing for a missing file or a
// folder; the atlas and the skeleton JSON read from files come out as from their texts.
TEST(SkeletonFiles, TheKitReadsWholeFilesThroughTheHook)
{
    CTempSaveArea area;
    const std::string bytes("a\0b\xff", 4);
    CTempSaveArea::Write(area.InSave("bytes.bin"), bytes);
    int length = -1;
    char* block = Skeleton_ReadFile(area.InSave("bytes.bin").c_str(), &length);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(block, static_cast<size_t>(length)), bytes);
    std::free(block);
    EXPECT_EQ(Skeleton_ReadFile(area.InSave("none.bin").c_str(), &length), nullptr);
    EXPECT_EQ(Skeleton_ReadFile(area.SaveFolder().c_str(), &length), nullptr);

    CTempSaveArea::Write(area.InGame("hero.atlas"), kSkeletonAtlas);
    CTempSaveArea::Write(area.InGame("hero.json"), kSkeletonJson);
    SkAtlas* atlas = SkAtlas_CreateFromFile(area.InGame("hero.atlas").c_str(), "");
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->pages.at(0)->name, "page.png");
    EXPECT_EQ(SkAtlas_CreateFromFile(area.InGame("none.atlas").c_str(), ""), nullptr);
    SkJsonReader* reader = SkJsonReader_Create(atlas);
    EXPECT_EQ(SkJsonReader_ReadSkeletonDataFile(reader, area.InGame("none.json").c_str()), nullptr);
    EXPECT_NE(reader->error, "");
    SkSkeletonData* data = SkJsonReader_ReadSkeletonDataFile(reader, area.InGame("hero.json").c_str());
    ASSERT_NE(data, nullptr) << reader->error;
    EXPECT_FALSE(data->bones.empty());
    SkSkeletonData_Dispose(data);
    SkJsonReader_Dispose(reader);
    SkAtlas_Dispose(atlas);

    // A skeleton sprite loads from the game folder when the save area lacks its files.
    CSkeletonSprite sprite;
    EXPECT_TRUE(sprite.LoadFromFile("hero.json"));
    EXPECT_TRUE(sprite.IsValid());
}

// A skeleton instance released while none is in use is freed at once; one released during a use (nested or not) is
// kept until the outermost use ends.
TEST_F(SkeletonSprite, ReleasedInstancesAreFreedOnceNoUseHoldsThem)
{
    if (!AllocationWatch_Available()) GTEST_SKIP() << "no allocation hook in this build";
    delete new CSkeletonInstance(Skeleton()); // anything made once for all instances is made now
    const size_t before = AllocationWatch_InUse();
    SkeletonInstance_Release(new CSkeletonInstance(Skeleton()));
    EXPECT_LE(AllocationWatch_InUse(), before);

    auto* held = new CSkeletonInstance(Skeleton());
    const size_t made = AllocationWatch_InUse();
    ASSERT_GT(made, before + sizeof(CSkeletonInstance));
    {
        CSkeletonUse outer;
        {
            CSkeletonUse inner;
            SkeletonInstance_Release(held);
        }
        EXPECT_GE(AllocationWatch_InUse(), made) << "the outer use still holds it";
    }
    EXPECT_LE(AllocationWatch_InUse(), before);
    SkeletonInstance_Release(nullptr);
}

// A page texture that lands in the first texture slot of all is freed with its sprite all the same.
TEST(SkeletonPageTexture, APageInTheFirstTextureSlotIsFreedWithItsSprite)
{
    GR_Texture_FreeAll();
    SSpriteImage image = BuildSpriteImage({SkeletonSpriteEntry(true)}, false);
    image.Load();
    ASSERT_TRUE(GR_Texture_Exists(0)) << "the page is the first texture made";
    EXPECT_EQ(GR_Texture_GetPage(0)->width, 16);
    Sprite_Free();
    EXPECT_FALSE(GR_Texture_Exists(0));
}
