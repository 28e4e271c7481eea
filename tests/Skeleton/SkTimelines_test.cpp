// Animations of the skeleton kit applied at a time: rotations the short way round between keys, scales relative to
// the set-up pose, slot attachments switched by key, and texture coordinates of regions turned on their page.
#include "support/TempSaveArea.h"

#include "Kits/Skeleton/SkAnimationState.h"
#include "Kits/Skeleton/SkAtlas.h"
#include "Kits/Skeleton/SkData.h"
#include "Kits/Skeleton/SkJson.h"
#include "Kits/Skeleton/SkSkeleton.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace
{
// The flat region fills the page's full height and a quarter of its width, so its coordinates run
// over u 0 .. 0.25 and v 0 .. 1.
const char* kTimelineAtlas = "a.png\nsize: 64, 32\nflat\n  xy: 0, 0\n  size: 16, 32\n"
                             "turned\n  xy: 16, 0\n  size: 8, 16\n  rotate: true\n";

// Attachments are looked up by their key ("main", "side", "skin") and their regions by path, so
// two of them can share the region "turned". The arm's set-up scale of 2 by 1 and rotation of 0
// are the base that the expected values below are worked out from.
const char* kTimelineJson = R"({
  "bones": [{"name": "root"}, {"name": "arm", "parent": "root", "scaleX": 2, "rotation": 0}],
  "slots": [{"name": "body", "bone": "root", "attachment": "main"}],
  "skins": {"default": {"body": {
    "main": {"path": "flat", "width": 16, "height": 32},
    "side": {"path": "turned", "width": 16, "height": 8},
    "skin": {"type": "mesh", "path": "turned", "uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2],
             "vertices": [0, 0, 1, 0, 1, 1, 0, 1]}}}},
  "animations": {"move": {
    "bones": {"arm": {
      "rotate": [{"time": 0, "angle": 170}, {"time": 1, "angle": -170}, {"time": 2, "angle": 170}],
      "scale": [{"time": 0, "x": 1, "y": 1}, {"time": 2, "x": 3, "y": 0.5}]}},
    "slots": {"body": {"attachment": [{"time": 0.25, "name": "side"}, {"time": 1, "name": null},
                                      {"time": 1.5, "name": "skin"}]}}}}
})";

// Builds the whole chain for one test: atlas, reader, skeleton data, skeleton. When the JSON is
// refused, data and skeleton stay null, but the reader lives on so that a test can still read its
// error. Tests must check data before they use the skeleton or call ApplyAt.
struct STimelineKit
{
    CTempSaveArea area;
    SkAtlas* atlas = nullptr;
    SkJsonReader* reader = nullptr;
    SkSkeletonData* data = nullptr;
    SkSkeleton* skeleton = nullptr;

    explicit STimelineKit(const char* json = kTimelineJson)
    {
        atlas = SkAtlas_Create(kTimelineAtlas, std::strlen(kTimelineAtlas), "");
        reader = SkJsonReader_Create(atlas);
        data = SkJsonReader_ReadSkeletonData(reader, json, std::strlen(json));
        if (data != nullptr) skeleton = SkSkeleton_Create(data);
    }
    ~STimelineKit()
    {
        // Released in the reverse of the order they were made, so nothing outlives what it was
        // built from. After refused JSON the first two are null, which these calls must accept.
        SkSkeleton_Dispose(skeleton);
        SkSkeletonData_Dispose(data);
        SkJsonReader_Dispose(reader);
        SkAtlas_Dispose(atlas);
    }

    // The animation applied at time to the set-up pose.
    void ApplyAt(float time, float alpha = 1)
    {
        // Without this reset a partial weight would blend from the pose left by the previous call.
        // Only bones are reset: slot attachments carry over from one call to the next.
        SkSkeleton_SetBonesToSetupPose(skeleton);
        // With false here the time is not wrapped: at 5 the arm holds the last key's 170, while
        // wrapping into the duration of 2 would land on time 1 and give -170.
        SkAnimation_Apply(data->FindAnimation("move"), skeleton, -1, time, false, nullptr, alpha);
    }
};

TEST(SkeletonTimelines, RotationsTurnTheShortWayBetweenKeys)
{
    STimelineKit kit;
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    // The duration is the time of the latest key; the bone keys end at 2 and the slot keys at 1.5.
    EXPECT_FLOAT_EQ(kit.data->FindAnimation("move")->duration, 2.0f);
    SkBone* arm = kit.skeleton->FindBone("arm");
    // The step from 170 to -170 is -340, which is taken as +20, so a quarter of the way is 170 + 5
    // = 175. Plain interpolation would give 170 - 85 = 85. The way back is -20, so time 1.25 gives
    // -175.
    const struct
    {
        float time, rotation;
    } cases[] = {
        {0.0f, 170.0f},  {0.25f, 175.0f},  // 170 to -170 goes up through 180
        {1.0f, -170.0f}, {1.25f, -175.0f}, // -170 to 170 goes down through -180
        {2.0f, 170.0f},  {5.0f, 170.0f},   // after the last key it holds
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        kit.ApplyAt(c.time);
        EXPECT_NEAR(arm->rotation, c.rotation, 1e-3f);
    }
    // Half the weight turns half the short way from the set-up pose (0): 175 is -185 away the long way round.
    kit.ApplyAt(0.25f, 0.5f);
    // Half of 175 is 87.5; blending the long way round would give -92.5.
    EXPECT_NEAR(arm->rotation, 87.5f, 1e-3f);
}

TEST(SkeletonTimelines, ScalesMultiplyTheSetupScale)
{
    STimelineKit kit;
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    SkBone* arm = kit.skeleton->FindBone("arm");
    kit.ApplyAt(1.0f);
    // Time 1 is halfway between the keys, so the factors are 2 and 0.75. They multiply the set-up
    // scale of 2 by 1, giving 4 and 0.75.
    EXPECT_NEAR(arm->scaleX, 2.0f * 2.0f, 1e-5f);
    EXPECT_NEAR(arm->scaleY, 0.75f, 1e-5f);
    kit.ApplyAt(2.0f, 0.5f);
    // At time 2 the full result would be 3 * 2 = 6 by 0.5. Half the weight goes halfway there from
    // the set-up scale, from 2 to 4 and from 1 to 0.75.
    EXPECT_NEAR(arm->scaleX, 2.0f + (6.0f - 2.0f) * 0.5f, 1e-5f);
    EXPECT_NEAR(arm->scaleY, 1.0f + (0.5f - 1.0f) * 0.5f, 1e-5f);
}

TEST(SkeletonTimelines, AttachmentKeysSwitchTheSlotsAttachment)
{
    STimelineKit kit;
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    // The skin is set first so that the slot's set-up attachment name, "main", can be found in it
    // when the slots are reset on the next line.
    SkSkeleton_SetSkin(kit.skeleton, kit.data->defaultSkin);
    SkSkeleton_SetSlotsToSetupPose(kit.skeleton);
    SkSlot* body = kit.skeleton->FindSlot("body");
    ASSERT_NE(body->attachment, nullptr);
    const struct
    {
        float time;
        const char* name; // null: no attachment
    } cases[] = {
        {0.1f, "main"},                                   // before the first key the slot keeps what it has
        {0.25f, "side"}, {0.9f, "side"}, {1.0f, nullptr}, // a key without a name clears the slot
        {1.7f, "skin"},  {9.0f, "skin"},
    };
    // The cases must stay in rising order of time. ApplyAt leaves slots alone, so the first case
    // still sees the set-up attachment; run after a later case, time 0.1 would find that case's
    // attachment instead.
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.time);
        kit.ApplyAt(c.time);
        if (c.name == nullptr)
            EXPECT_EQ(body->attachment, nullptr);
        else
        {
            // Stops the test here, since the next line reads through the pointer.
            ASSERT_NE(body->attachment, nullptr);
            EXPECT_EQ(body->attachment->name, c.name);
        }
    }
}

// The page is 64 x 32; "turned" lies at (16, 0), 8 wide and 16 tall in the atlas, turned a quarter on the page, so
// it covers u 0.25 .. 0.5 and v 0 .. 0.25 with its corners taken in turned order.
TEST(SkeletonTimelines, TurnedRegionsMapTheirCornersTurned)
{
    STimelineKit kit;
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    // Slot 0 is body, the only slot in the JSON.
    const SkAttachment* flat = kit.data->defaultSkin->GetAttachment(0, "main");
    const SkAttachment* side = kit.data->defaultSkin->GetAttachment(0, "side");
    const SkAttachment* mesh = kit.data->defaultSkin->GetAttachment(0, "skin");
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(side, nullptr);
    ASSERT_NE(mesh, nullptr);
    // Four corners as u, v pairs. The flat region starts at low u, high v and goes on to low u,
    // low v. The turned one visits its corners in the same direction but starts one corner
    // earlier, at high u, high v (0.5, 0.25).
    const float flatUVs[8] = {0, 1, 0, 0, 0.25f, 0, 0.25f, 1};
    const float sideUVs[8] = {0.5f, 0.25f, 0.25f, 0.25f, 0.25f, 0, 0.5f, 0};
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FLOAT_EQ(flat->uvs[i], flatUVs[i]) << i;
        EXPECT_FLOAT_EQ(side->uvs[i], sideUVs[i]) << i;
    }
    // Mesh coordinates (u, v) become (u0 + v w, v0 + h - u h).
    ASSERT_EQ(mesh->meshUVs.size(), 8u);
    // Here u0 is 0.25, v0 is 0, and w and h are both 0.25. The second vertex (1, 0) becomes (0.25
    // + 0, 0 + 0.25 - 0.25) = (0.25, 0), and the fourth (0, 1) becomes (0.5, 0.25).
    const float meshUVs[8] = {0.25f, 0.25f, 0.25f, 0, 0.5f, 0, 0.5f, 0.25f};
    for (int i = 0; i < 8; ++i)
        EXPECT_FLOAT_EQ(mesh->meshUVs[i], meshUVs[i]) << i;
}

TEST(SkeletonTimelines, BrokenAttachmentsAndSlotTimelinesAreRefused)
{
    // Each text is sound but for one thing: an attachment type the reader does not know, a mesh
    // whose path names no region of the atlas, and a timeline for a slot that was not declared.
    const struct
    {
        const char* json;
        const char* reason;
    } cases[] = {
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"p": {"type": "path", "vertices": [0, 0]}}}}})",
         "unknown attachment type: path"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "skins": {"default": {"s": {"m": {"type": "mesh", "path": "nowhere", "uvs": [0, 0],
                                               "vertices": [0, 0], "triangles": []}}}}})",
         "region not found in atlas: nowhere"},
        {R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
             "animations": {"x": {"slots": {"t": {"attachment": [{"time": 0, "name": "m"}]}}}}})",
         "animated slot not found: t"},
    };
    for (const auto& c : cases)
    {
        STimelineKit kit(c.json);
        EXPECT_EQ(kit.data, nullptr) << c.json;
        // Searches for the reason instead of comparing the whole message, so the reader may put
        // other text around it.
        EXPECT_NE(kit.reader->error.find(c.reason), std::string::npos) << kit.reader->error;
    }
    // A slot timeline without keys adds nothing.
    STimelineKit empty(R"({"bones": [{"name": "a"}], "slots": [{"name": "s", "bone": "a"}],
                  "animations": {"x": {"slots": {"s": {"attachment": []}}}}})");
    ASSERT_NE(empty.data, nullptr) << empty.reader->error;
    // The animation itself must still exist, with an empty list of timelines.
    EXPECT_TRUE(empty.data->FindAnimation("x")->timelines.empty());
}

TEST(SkeletonTimelines, ASecondMixForAPairReplacesTheFirst)
{
    STimelineKit kit;
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    SkAnimationStateData* mixes = SkAnimationStateData_Create(kit.data);
    const SkAnimation* move = kit.data->FindAnimation("move");
    // A mix belongs to an ordered pair, and null is accepted as the second animation. The third
    // call names the same pair as the first and overwrites 0.5 with 0.2, so two entries remain,
    // not three.
    mixes->SetMix(move, move, 0.5f);
    mixes->SetMix(move, nullptr, 0.75f);
    mixes->SetMix(move, move, 0.2f);
    EXPECT_EQ(mixes->mixes.size(), 2u);
    EXPECT_FLOAT_EQ(mixes->GetMix(move, move), 0.2f);
    EXPECT_FLOAT_EQ(mixes->GetMix(move, nullptr), 0.75f);
    // Disposed of before the kit goes out of scope, while the skeleton data it was made from is
    // still alive.
    SkAnimationStateData_Dispose(mixes);
}
} // namespace

// World positions of bones placed off their parent's axis: the root's turn, flips and scale carry a child's offset
// both ways, and the child's own turn carries its children.
TEST(SkeletonTimelines, ChildOffsetsFollowTheParentsTurnFlipsAndScale)
{
    STimelineKit kit(R"({"bones": [{"name": "root"}, {"name": "up", "parent": "root", "x": 3, "y": 10, "rotation": 90},
                                   {"name": "tip", "parent": "up", "x": 5}]})");
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    SkSkeleton* skeleton = kit.skeleton;
    skeleton->x = 100;
    skeleton->y = 50;
    // In the second case the root's quarter turn takes up's offset (3, 10) to (-10, 3). The tip's
    // (5, 0) is turned by 90 + 90 degrees to (-5, 0), which gives (-15, 3). In the last case the
    // tip's offset points along the root's y axis, so it is scaled by 3: 30 + 15 = 45.
    const struct
    {
        float rotation;
        bool flipX, flipY;
        float scaleX, scaleY;
        float upX, upY, tipX, tipY;
    } cases[] = {
        {0, false, false, 1, 1, 3, 10, 3, 15}, {90, false, false, 1, 1, -10, 3, -15, 3},
        {90, true, false, 1, 1, 10, 3, 15, 3}, {90, false, true, 1, 1, -10, -3, -15, -3},
        {0, false, false, 2, 3, 6, 30, 6, 45},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rotation << " " << c.flipX << c.flipY << " " << c.scaleX);
        SkBone* root = skeleton->RootBone();
        // Nothing resets the skeleton between cases, so every value that varies is written each
        // time.
        root->rotation = c.rotation;
        root->scaleX = c.scaleX;
        root->scaleY = c.scaleY;
        skeleton->flipX = c.flipX;
        skeleton->flipY = c.flipY;
        // World positions are worked out only here, so this must follow the changes above and come
        // before worldX and worldY are read.
        SkSkeleton_UpdateWorldTransform(skeleton);
        const SkBone* up = skeleton->FindBone("up");
        const SkBone* tip = skeleton->FindBone("tip");
        // The flips mirror the bones about the skeleton's own position: 100 and 50 are added
        // unflipped.
        EXPECT_NEAR(up->worldX, 100 + c.upX, 1e-4f);
        EXPECT_NEAR(up->worldY, 50 + c.upY, 1e-4f);
        EXPECT_NEAR(tip->worldX, 100 + c.tipX, 1e-4f);
        EXPECT_NEAR(tip->worldY, 50 + c.tipY, 1e-4f);
    }
}

// A bounding box that is not square to the axes holds exactly the points inside its slanted sides.
TEST(SkeletonTimelines, SlantedBoundingBoxesHoldOnlyTheirInside)
{
    STimelineKit kit(R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "d"}],
                         "skins": {"default": {"s": {"d": {"type": "boundingbox",
                                                           "vertices": [0, -10, 10, 0, 0, 10, -10, 0]}}}}})");
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    SkSkeleton_SetSkin(kit.skeleton, kit.data->defaultSkin);
    SkSkeleton_SetSlotsToSetupPose(kit.skeleton);
    // The bounds are built from the slots' attachments and the bones' world transforms, so the
    // skin, the slots and this update must all come before SkBounds_Update.
    SkSkeleton_UpdateWorldTransform(kit.skeleton);
    SkBounds* bounds = SkBounds_Create();
    SkBounds_Update(bounds, kit.skeleton, true);
    // The box is a diamond that holds the points with |x| + |y| below 10. (6, 3) sums to 9 and is
    // inside; (6, 6), (-6, 5) and (9, -2) lie within the surrounding square but sum to 12, 11 and
    // 11, so a test against that square alone would wrongly accept them. No point lies on an edge.
    const struct
    {
        float x, y;
    } points[] = {{6, 0}, {6, 3}, {-6, -3}, {3, 6}, {6, 6}, {-6, 5}, {0, 11}, {9, -2}};
    const bool inside[] = {true, true, true, true, false, false, false, false};
    for (size_t k = 0; k < std::size(points); ++k)
    {
        SCOPED_TRACE(testing::Message() << points[k].x << "," << points[k].y);
        EXPECT_EQ(SkBounds_ContainsPoint(bounds, points[k].x, points[k].y) != nullptr, inside[k]);
    }
    SkBounds_Dispose(bounds);
}
