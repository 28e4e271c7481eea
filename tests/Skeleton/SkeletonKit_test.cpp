// The skeleton kit on its own: atlas text, skeleton JSON, world transforms, animation state and bounds.
#include "SkeletonFixture.h"
#include "support/TempSaveArea.h"

#include "Kits/Skeleton/SkAnimationState.h"
#include "Kits/Skeleton/SkAtlas.h"
#include "Kits/Skeleton/SkData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace
{
// The page hook looks for page images in a scratch save area (none is there: pages get no texture).
struct SKit
{
    // Declared first, so it is destroyed last: the destructor body has disposed the atlas before
    // the scratch area goes away.
    CTempSaveArea area;
    SkAtlas* atlas = nullptr;
    SkJsonReader* reader = nullptr;
    SkSkeletonData* data = nullptr;

    // Builds the chain in the order it depends on: the atlas, a reader that looks regions up in
    // that atlas, then the data. Nothing is checked here. A refused text leaves data null and the
    // reason in reader->error, so a test has to check data before using it.
    explicit SKit(const char* json = kSkeletonJson)
    {
        atlas = SkAtlas_Create(kSkeletonAtlas, std::strlen(kSkeletonAtlas), "");
        reader = SkJsonReader_Create(atlas);
        data = SkJsonReader_ReadSkeletonData(reader, json, std::strlen(json));
    }
    // Disposes in the reverse order of creation, because attachments in the data point at regions
    // the atlas holds. This also runs when a failed ASSERT leaves a test early, and with a null
    // data after a refused text.
    ~SKit()
    {
        SkSkeletonData_Dispose(data);
        SkJsonReader_Dispose(reader);
        SkAtlas_Dispose(atlas);
        // The y direction is set without naming a skeleton, so it would carry over into the next
        // test if it were not put back here.
        Sk_SetYDown(false);
    }
};

TEST(SkeletonKit, AtlasReadsPagesAndRegionsWithTextureCoordinates)
{
    CTempSaveArea area;
    // The blank line ends the first page, which makes b.png the name of a second page and not
    // another region. For left, the right edge is 16 of 64 pixels (0.25) and the bottom edge 32 of
    // 32 (1).
    const char* text = "a.png\nsize: 64, 32\nleft\n  xy: 0, 0\n  size: 16, 32\n  orig: 20, 40\n  offset: 2, 3\n"
                       "turned\n  xy: 16, 0\n  size: 8, 16\n  rotate: true\n\n"
                       "b.png\nsize: 8, 8\nsmall\n  xy: 4, 4\n  size: 4, 4\n";
    SkAtlas* atlas = SkAtlas_Create(text, std::strlen(text), "folder/");
    ASSERT_NE(atlas, nullptr);
    ASSERT_EQ(atlas->pages.size(), 2u);
    EXPECT_EQ(atlas->pages[1]->name, "b.png");
    const SkAtlasRegion* left = atlas->FindRegion("left");
    ASSERT_NE(left, nullptr);
    EXPECT_EQ(left->page, atlas->pages[0].get());
    EXPECT_FLOAT_EQ(left->u2, 0.25f);
    EXPECT_FLOAT_EQ(left->v2, 1.0f);
    EXPECT_EQ(left->originalWidth, 20);
    EXPECT_EQ(left->offsetY, 3);
    // A turned region covers its height across the page.
    const SkAtlasRegion* turned = atlas->FindRegion("turned");
    EXPECT_FLOAT_EQ(turned->u2, (16 + 16) / 64.0f);
    EXPECT_FLOAT_EQ(turned->v2, 8 / 32.0f);
    const SkAtlasRegion* small = atlas->FindRegion("small");
    // The region belongs to the page it is listed under, and its coordinates are measured against
    // that page: x 4 of 8 pixels is 0.5, where the first page's width of 64 would give 0.0625.
    EXPECT_EQ(small->page, atlas->pages[1].get());
    EXPECT_FLOAT_EQ(small->u, 0.5f);
    EXPECT_EQ(atlas->FindRegion("missing"), nullptr);
    SkAtlas_Dispose(atlas);
    // A text of length 0 gives no atlas at all, not an atlas without pages.
    EXPECT_EQ(SkAtlas_Create("", 0, ""), nullptr);
}

TEST(SkeletonKit, ReadsTheSkeletonInDataOrder)
{
    SKit kit;
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    ASSERT_EQ(kit.data->bones.size(), 2u);
    // Parents are compared by address: a child points at the very bone object the list owns, not
    // at a copy.
    EXPECT_EQ(kit.data->bones[1]->parent, kit.data->bones[0].get());
    ASSERT_EQ(kit.data->skins.size(), 2u);
    EXPECT_EQ(kit.data->defaultSkin->name, "default");
    EXPECT_EQ(kit.data->animations[0]->name, "walk");
    // The duration comes from the latest key: walk has events at 0.25 and 0.5, but its last rotate
    // key is at 1. For idle the last translate key is at 0.5.
    EXPECT_FLOAT_EQ(kit.data->animations[0]->duration, 1.0f);
    EXPECT_FLOAT_EQ(kit.data->FindAnimation("idle")->duration, 0.5f);
    // Attachments are looked up by slot index and name together. Index 2 is the slot patch, the
    // third in the JSON.
    const SkAttachment* mesh = kit.data->defaultSkin->GetAttachment(2, "square");
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->type, SK_ATTACHMENT_MESH);
    // Region texture coordinates land in the square's quarter of the page.
    EXPECT_FLOAT_EQ(mesh->meshUVs[4], 0.5f);
    // Elements 4 and 5 are the third u, v pair, (1, 1) in the JSON. The region square starts at
    // (0, 8) and is 8 x 8 on a 16 x 16 page, so that corner lands at (8/16, 16/16) = (0.5, 1).
    EXPECT_FLOAT_EQ(mesh->meshUVs[5], 1.0f);
}

// Every field of a bone, a slot and a region attachment is read, each with its default when it is missing; a colour
// of fewer than four pairs keeps the channels it does not give at 1.
TEST(SkeletonKit, BonesSlotsAndRegionsReadEveryField)
{
    SKit kit(R"({
      "bones": [{"name": "root"},
                {"name": "arm", "parent": "root", "length": 5, "x": 1.5, "y": -2, "rotation": 30, "scaleX": 2,
                 "scaleY": 0.5}],
      "slots": [{"name": "full", "bone": "arm", "color": "ff804020", "attachment": "body"},
                {"name": "short", "bone": "root", "color": "4080"}, {"name": "plain", "bone": "root"}],
      "skins": {"default": {
        "full": {"body": {"x": 3, "y": 4, "rotation": 45, "scaleX": 1.5, "scaleY": 2.5, "width": 10, "height": 12}},
        "plain": {"hand": {}}}}
    })");
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    const SkBoneData* root = kit.data->bones[0].get();
    const SkBoneData* arm = kit.data->bones[1].get();
    EXPECT_EQ(root->parent, nullptr);
    EXPECT_EQ(arm->index, 1);
    // The fields are gathered into arrays so that one comparison covers them all. The order here
    // must match the expected lists below: length, x, y, rotation, then the two scales.
    const float armFields[] = {arm->length, arm->x, arm->y, arm->rotation, arm->scaleX, arm->scaleY};
    const float rootFields[] = {root->length, root->x, root->y, root->rotation, root->scaleX, root->scaleY};
    EXPECT_EQ(std::vector<float>(std::begin(armFields), std::end(armFields)),
              (std::vector<float>{5, 1.5f, -2, 30, 2, 0.5f}));
    EXPECT_EQ(std::vector<float>(std::begin(rootFields), std::end(rootFields)), (std::vector<float>{0, 0, 0, 0, 1, 1}));

    ASSERT_EQ(kit.data->slots.size(), 3u);
    // Expected values by slot index, used twice: for the slot data as read and for the live slots
    // after the setup pose. The colour ff804020 splits into the pairs 255, 128, 64 and 32, each
    // over 255; 4080 gives only red and green, so blue and alpha stay 1.
    const struct
    {
        const SkBoneData* bone;
        float r, g, b, a;
        const char* attachment;
    } slots[] = {{arm, 1, 128 / 255.0f, 64 / 255.0f, 32 / 255.0f, "body"},
                 {root, 64 / 255.0f, 128 / 255.0f, 1, 1, ""},
                 {root, 1, 1, 1, 1, ""}};
    for (int i = 0; i < 3; ++i)
    {
        const SkSlotData* slot = kit.data->slots[static_cast<size_t>(i)].get();
        EXPECT_EQ(slot->index, i);
        EXPECT_EQ(slot->bone, slots[i].bone) << i;
        EXPECT_FLOAT_EQ(slot->r, slots[i].r) << i;
        EXPECT_FLOAT_EQ(slot->g, slots[i].g) << i;
        EXPECT_FLOAT_EQ(slot->b, slots[i].b) << i;
        EXPECT_FLOAT_EQ(slot->a, slots[i].a) << i;
        EXPECT_EQ(slot->attachmentName, slots[i].attachment) << i;
    }

    const SkAttachment* full = kit.data->defaultSkin->GetAttachment(0, "body");
    ASSERT_NE(full, nullptr);
    const float fullFields[] = {full->x,      full->y,     full->rotation, full->scaleX,
                                full->scaleY, full->width, full->height};
    EXPECT_EQ(std::vector<float>(std::begin(fullFields), std::end(fullFields)),
              (std::vector<float>{3, 4, 45, 1.5f, 2.5f, 10, 12}));
    const SkAttachment* plain = kit.data->defaultSkin->GetAttachment(2, "hand");
    ASSERT_NE(plain, nullptr);
    // The entry for hand is an empty object, yet its region is found through the attachment's own
    // name. The default size is 32 x 32, although the region hand is 8 x 8 in the atlas, so it
    // does not come from the region.
    const float plainFields[] = {plain->x,      plain->y,     plain->rotation, plain->scaleX,
                                 plain->scaleY, plain->width, plain->height};
    EXPECT_EQ(std::vector<float>(std::begin(plainFields), std::end(plainFields)),
              (std::vector<float>{0, 0, 0, 1, 1, 32, 32}));

    // The setup pose gives each slot its data's colour and attachment, in data order.
    SkSkeleton* skeleton = SkSkeleton_Create(kit.data);
    ASSERT_NE(skeleton, nullptr);
    // Each slot is given values that differ from its setup pose, and the draw order is reversed
    // below, so the checks pass only if the reset really writes colour, attachment and order.
    for (SkSlot& slot : skeleton->slots)
    {
        slot.r = slot.g = slot.b = slot.a = 0;
        slot.attachment = full;
    }
    std::reverse(skeleton->drawOrder.begin(), skeleton->drawOrder.end());
    SkSkeleton_SetSlotsToSetupPose(skeleton);
    for (int i = 0; i < 3; ++i)
    {
        const SkSlot& slot = skeleton->slots[static_cast<size_t>(i)];
        EXPECT_FLOAT_EQ(slot.r, slots[i].r) << i;
        EXPECT_FLOAT_EQ(slot.g, slots[i].g) << i;
        EXPECT_FLOAT_EQ(slot.b, slots[i].b) << i;
        EXPECT_FLOAT_EQ(slot.a, slots[i].a) << i;
        // No skin was set on this skeleton, so body is found through the default skin. The slot
        // plain has an attachment in that skin, but its data names none, so it ends up empty like
        // short.
        EXPECT_EQ(slot.attachment, i == 0 ? full : nullptr) << i;
        // The draw order holds pointers into the slots vector, so that vector must not reallocate
        // while the skeleton lives.
        EXPECT_EQ(skeleton->drawOrder[static_cast<size_t>(i)], &slot) << i;
    }
    SkSkeleton_Dispose(skeleton);
}

TEST(SkeletonKit, RefusesBrokenSkeletonTexts)
{
    // Each text is valid up to the one fault it tests, so the reader gets as far as that check.
    // The mesh names an existing region and has a single vertex, which leaves 0 as the only valid
    // triangle index; the 3 is what gets refused.
    const struct
    {
        const char* json;
        const char* reason;
    } cases[] = {
        {"{\"bones\": [", "unexpected end"},
        {"{\"bones\": [{\"name\": \"a\", \"parent\": \"nobody\"}]}", "parent bone not found"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"b\"}]}", "slot bone not found"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}],"
         " \"skins\": {\"default\": {\"s\": {\"x\": {\"path\": \"nowhere\"}}}}}",
         "region not found"},
        {"{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}],"
         " \"skins\": {\"default\": {\"s\": {\"m\": {\"type\": \"mesh\", \"path\": \"body\", \"uvs\": [0, 0],"
         " \"vertices\": [0, 0], \"triangles\": [0, 0, 3]}}}}}",
         "triangle index out of range"},
        {"{\"animations\": {\"a\": {\"events\": [{\"name\": \"none\"}]}}}", "event not found"},
        {"[1, 2]", "not an object"},
    };
    for (const auto& c : cases)
    {
        SKit kit(c.json);
        EXPECT_EQ(kit.data, nullptr) << c.json;
        // The reason is searched for as a part of the message, so the reader may add details
        // around it.
        EXPECT_NE(kit.reader->error.find(c.reason), std::string::npos) << kit.reader->error;
    }
}

// Numbers beyond the float and int ranges are held at their ends.
TEST(SkeletonKit, OutOfRangeNumbersAreHeld)
{
    // The numbers are finite as doubles but too large for the fields. Converting such a value
    // directly to float or int is undefined in C++, so it has to be clamped first: 1e300 to
    // FLT_MAX, 1e20 to 2147483647.
    SKit kit("{\"bones\": [{\"name\": \"a\", \"x\": 1e300, \"y\": -1e300}],"
             " \"events\": {\"e\": {\"int\": 1e20, \"float\": 1e50}}}");
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    EXPECT_EQ(kit.data->bones[0]->x, FLT_MAX);
    EXPECT_EQ(kit.data->bones[0]->y, -FLT_MAX);
    EXPECT_EQ(kit.data->events[0]->intValue, 2147483647);
    EXPECT_EQ(kit.data->events[0]->floatValue, FLT_MAX);
}

// An element of a number list that is not a number reads as 0.
TEST(SkeletonKit, ListElementsThatAreNoNumbersReadAsZero)
{
    SKit kit("{\"bones\": [{\"name\": \"a\"}], \"slots\": [{\"name\": \"s\", \"bone\": \"a\"}],"
             " \"skins\": {\"default\": {\"s\": {\"box\": {\"type\": \"boundingbox\","
             " \"vertices\": [1.5, null, \"7\", true, [3], {}, -2]}}}}}");
    ASSERT_NE(kit.data, nullptr) << kit.reader->error;
    const SkAttachment* box = kit.data->defaultSkin->GetAttachment(0, "box");
    ASSERT_NE(box, nullptr);
    // Every element keeps its place, so later coordinates do not shift. The string "7" is not
    // parsed and true does not become 1. The list also keeps its odd length of seven.
    EXPECT_EQ(box->vertices, (std::vector<float>{1.5f, 0, 0, 0, 0, 0, -2}));
}

TEST(SkeletonKit, WorldTransformFollowsRotationFlipsAndYDown)
{
    SKit kit;
    SkSkeleton* skeleton = SkSkeleton_Create(kit.data);
    ASSERT_NE(skeleton, nullptr);
    skeleton->x = 100;
    skeleton->y = 50;
    SkBone* arm = skeleton->FindBone("arm");
    // World values change only when this is called, so each change of position, rotation or flip
    // below is followed by another update before the checks. Here the arm sits at 100 + 10 = 110.
    SkSkeleton_UpdateWorldTransform(skeleton);
    EXPECT_FLOAT_EQ(arm->worldX, 110);
    EXPECT_FLOAT_EQ(arm->worldY, 50);

    // Root turned by 90 degrees: y-up puts the arm above, y-down (screen) puts it at a smaller y.
    skeleton->RootBone()->rotation = 90;
    SkSkeleton_UpdateWorldTransform(skeleton);
    EXPECT_NEAR(arm->worldY, 60, 1e-4);
    // The arm is 10 units from the root at y 50: with y up it was at 60, now it is at 40, and its
    // world rotation changes sign to -90. The setting stays on for the rest of the test.
    Sk_SetYDown(true);
    SkSkeleton_UpdateWorldTransform(skeleton);
    EXPECT_NEAR(arm->worldX, 100, 1e-4);
    EXPECT_NEAR(arm->worldY, 40, 1e-4);
    EXPECT_NEAR(arm->WorldRotationX(), -90, 1e-3);

    skeleton->RootBone()->rotation = 0;
    skeleton->flipX = true;
    SkSkeleton_UpdateWorldTransform(skeleton);
    // Mirrored along x, the arm's offset of 10 is subtracted: 100 - 10 = 90.
    EXPECT_NEAR(arm->worldX, 90, 1e-4);
    EXPECT_EQ(arm->worldSignX, -1);
    SkSkeleton_Dispose(skeleton);
}

TEST(SkeletonKit, SkinsAndAttachmentsByName)
{
    SKit kit;
    SkSkeleton* skeleton = SkSkeleton_Create(kit.data);
    SkSkeleton_SetSkin(skeleton, kit.data->defaultSkin);
    // Setting the first skin is followed by a setup pose so that the slots hold their attachments
    // before they are read.
    SkSkeleton_SetSlotsToSetupPose(skeleton);
    const SkAttachment* defaultHand = skeleton->FindSlot("hand")->attachment;
    ASSERT_NE(defaultHand, nullptr);
    EXPECT_TRUE(SkSkeleton_SetSkinByName(skeleton, "other"));
    // Changing the skin swaps the attachment at once, without a setup pose in between. The new one
    // is also called hand, but its path makes it draw the region body.
    EXPECT_NE(skeleton->FindSlot("hand")->attachment, defaultHand);
    EXPECT_EQ(skeleton->FindSlot("hand")->attachment->region->name, "body");
    EXPECT_FALSE(SkSkeleton_SetSkinByName(skeleton, "none"));
    // The current skin first, then the default skin.
    EXPECT_TRUE(SkSkeleton_SetAttachment(skeleton, "body", "body"));
    // Names are looked up per slot: hand exists in the skins, but not under the slot body. A null
    // name, further down, empties the slot and counts as success.
    EXPECT_FALSE(SkSkeleton_SetAttachment(skeleton, "body", "hand"));
    EXPECT_FALSE(SkSkeleton_SetAttachment(skeleton, "nowhere", "body"));
    EXPECT_TRUE(SkSkeleton_SetAttachment(skeleton, "body", nullptr));
    EXPECT_EQ(skeleton->FindSlot("body")->attachment, nullptr);
    SkSkeleton_Dispose(skeleton);
}

struct SHeard
{
    std::vector<std::pair<int, std::string>> events; // kind, user event name
};
// The listener is a plain function without a user pointer, so it finds its list through this
// variable. It must point at a live SHeard whenever a state using Listen can raise an event, as
// Listen does not check it.
SHeard* s_Heard = nullptr;

void Listen(SkAnimationState*, int, SkEventType type, const SkEvent* event, int)
{
    // Start and end notices may come without an event, and are then stored with an empty name.
    s_Heard->events.push_back({type, event != nullptr ? event->data->name : ""});
}

TEST(SkeletonKit, AnimationStateFiresUserEventsOncePerPassAndMixes)
{
    SKit kit;
    SkSkeleton* skeleton = SkSkeleton_Create(kit.data);
    SkAnimationStateData* stateData = SkAnimationStateData_Create(kit.data);
    SkAnimationState* state = SkAnimationState_Create(stateData);
    SHeard heard;
    s_Heard = &heard;
    // Set before the first animation, because the start event is raised inside the call that sets
    // it, before any update or apply.
    state->listener = Listen;
    SkAnimationState_SetAnimationByName(state, 0, "walk", true);
    EXPECT_EQ(heard.events.back().first, SK_EVENT_START);

    // Returns the user events heard since the last call and clears the list, so each check sees
    // only what its own apply raised.
    auto userEvents = [&]
    {
        std::string names;
        for (const auto& e : heard.events)
            if (e.first == SK_EVENT_USER) names += e.second + " ";
        heard.events.clear();
        return names;
    };
    SkAnimationState_Apply(state, skeleton);
    EXPECT_EQ(userEvents(), "");
    SkAnimationState_Update(state, 0.3f);
    SkAnimationState_Apply(state, skeleton);
    EXPECT_EQ(userEvents(), "step ");
    // At 0.3 s of the one-second turn from 0 to 90 the arm is at 0.3 * 90 = 27 degrees. The event
    // step at 0.25 lies between the last applied time, 0, and this one.
    EXPECT_NEAR(skeleton->FindBone("arm")->rotation, 27, 1e-3);
    SkAnimationState_Update(state, 0.3f);
    SkAnimationState_Apply(state, skeleton);
    EXPECT_EQ(userEvents(), "hit ");
    // Past the loop's end: the rest of the loop, then its start.
    SkAnimationState_Update(state, 0.7f);
    // The track goes from 0.6 to 1.3. That covers 0.6 to 1, which has no event, and 0 to 0.3 of
    // the next pass, which has step again.
    SkAnimationState_Apply(state, skeleton);
    EXPECT_EQ(userEvents(), "step ");
    // No time passes, so the same pose is applied again without repeating its events.
    SkAnimationState_Update(state, 0.0f);
    SkAnimationState_Apply(state, skeleton);
    EXPECT_EQ(userEvents(), "");

    // A mix of 0.5 s from walk to idle: half way the arm is between walk's pose and idle's.
    ASSERT_TRUE(stateData->SetMixByName("walk", "idle", 0.5f));
    EXPECT_FALSE(stateData->SetMixByName("walk", "none", 0.5f));
    SkAnimationState_SetAnimationByName(state, 0, "idle", true);
    // The outgoing animation is kept as previous while the mix lasts, and is dropped once the mix
    // time has passed: 0.25 + 0.3 is more than 0.5.
    ASSERT_NE(state->GetCurrent(0)->previous, nullptr);
    SkAnimationState_Update(state, 0.25f);
    SkAnimationState_Apply(state, skeleton);
    // After 0.25 s idle has moved the arm half way to 10, so 5, and the mix is at 0.25 / 0.5 =
    // 0.5. Walk leaves y at 0, which gives 2.5.
    EXPECT_NEAR(skeleton->FindBone("arm")->y, 2.5f, 1e-3);
    SkAnimationState_Update(state, 0.3f);
    SkAnimationState_Apply(state, skeleton);
    EXPECT_EQ(state->GetCurrent(0)->previous, nullptr);

    SkAnimationState_ClearTrack(state, 0);
    EXPECT_EQ(state->GetCurrent(0), nullptr);
    EXPECT_EQ(heard.events.back().first, SK_EVENT_END);

    // Track numbers past the limit are refused without growing the track list.
    const SkAnimation* walk = kit.data->FindAnimation("walk");
    // The highest allowed track is used first, which grows the list to its full size; the refused
    // numbers after it must leave that size as it is.
    EXPECT_NE(SkAnimationState_SetAnimation(state, SK_MAX_TRACKS - 1, walk, true), nullptr);
    for (int track : {SK_MAX_TRACKS, 1 << 30, -1})
        EXPECT_EQ(SkAnimationState_SetAnimation(state, track, walk, true), nullptr) << track;
    EXPECT_EQ(state->tracks.size(), static_cast<size_t>(SK_MAX_TRACKS));
    s_Heard = nullptr;
    SkAnimationState_Dispose(state);
    SkAnimationStateData_Dispose(stateData);
    SkSkeleton_Dispose(skeleton);
}

TEST(SkeletonKit, BoundsTestPointsAndSegmentsAgainstPolygons)
{
    SKit kit;
    SkSkeleton* skeleton = SkSkeleton_Create(kit.data);
    // The hit box reaches the bounds only through its slot, so the skin, the setup pose and the
    // world transform all have to be done before the bounds are updated.
    SkSkeleton_SetSkin(skeleton, kit.data->defaultSkin);
    SkSkeleton_SetSlotsToSetupPose(skeleton);
    skeleton->x = 50;
    skeleton->y = 50;
    SkSkeleton_UpdateWorldTransform(skeleton);
    SkBounds* bounds = SkBounds_Create();
    SkBounds_Update(bounds, skeleton, true);
    // Of the four slots only hit holds a bounding box; regions and meshes add no polygon. Its
    // corners at -10 and 10 around (50, 50) give 40 and 60.
    ASSERT_EQ(bounds->polygons.size(), 1u);
    EXPECT_FLOAT_EQ(bounds->minX, 40);
    EXPECT_FLOAT_EQ(bounds->minY, 40);
    EXPECT_FLOAT_EQ(bounds->maxX, 60);
    EXPECT_FLOAT_EQ(bounds->maxY, 60);
    EXPECT_NE(SkBounds_ContainsPoint(bounds, 50, 50), nullptr);
    EXPECT_EQ(SkBounds_ContainsPoint(bounds, 61, 50), nullptr);
    // The segment starts outside and crosses the left edge at x 40.
    EXPECT_NE(SkBounds_IntersectsSegment(bounds, 30, 50, 45, 50), nullptr);
    // A segment wholly inside crosses no edge.
    EXPECT_EQ(SkBounds_IntersectsSegment(bounds, 45, 50, 55, 50), nullptr);
    // The polygon holds whole points only: a box with a dangling x keeps its four world corners and nothing more.
    const std::vector<float> corners = bounds->polygons[0].vertices;
    ASSERT_EQ(corners.size(), 8u);
    // A local copy is changed so that the kit's data keeps its own vertices. The slot points at
    // this copy until it is emptied further down, so the copy must outlive those updates.
    SkAttachment odd = *skeleton->FindSlot("hit")->attachment;
    odd.vertices.push_back(99);
    skeleton->FindSlot("hit")->attachment = &odd;
    SkBounds_Update(bounds, skeleton, true);
    ASSERT_EQ(bounds->polygons.size(), 1u);
    EXPECT_EQ(bounds->polygons[0].vertices, corners);
    EXPECT_FLOAT_EQ(bounds->maxX, 60);
    EXPECT_EQ(SkBounds_ContainsPoint(bounds, 50, 50), &odd); // the box of this update, not of the last
    skeleton->FindSlot("hit")->attachment = nullptr;
    SkBounds_Update(bounds, skeleton, true);
    EXPECT_TRUE(bounds->polygons.empty());
    // Without polygons the box goes back to zeros and does not keep the sides of the last update.
    EXPECT_EQ(bounds->minX, 0);
    EXPECT_EQ(bounds->minY, 0);
    EXPECT_EQ(bounds->maxX, 0);
    EXPECT_EQ(bounds->maxY, 0);
    SkBounds_Dispose(bounds);
    SkSkeleton_Dispose(skeleton);
}
} // namespace

// A region attachment's corners (bottom left, top left, top right, bottom right) from its size, scale, turn and place,
// and from its region: a trimmed region's offset and size within its original, a region without an original size
// taken as the attachment's own, a one-pixel original as a size like any other.
TEST(SkRegionOffsets, CornersFromTheAttachmentAndItsRegion)
{
    // The attachment is 20 x 10 in every case. For the trimmed region the original 40 x 20 is
    // drawn at 20/40 = 0.5, so the left side is -10 + 4 * 0.5 = -8 and the right side -8 + 30 *
    // 0.5 = 7.
    const struct
    {
        const char* what;
        bool hasRegion;
        // A region size of 0 is replaced by the attachment's 20 x 10 and then scaled like any
        // other: with an original of 40 x 20 the right side is -10 + 20 * 0.5 = 0.
        int width, height, offsetX, offsetY, originalWidth, originalHeight;
        // Scale is applied first, then the turn, then the place. With scale 2 the bottom left is
        // (-20, -5); turned by 90 degrees it is (5, -20), and moved by (3, 4) it is (8, -16).
        float scaleX, rotation, x, y;
        float corners[8];
    } cases[] = {
        {"no region", false, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, {-10, -5, -10, 5, 10, 5, 10, -5}},
        {"trimmed", true, 30, 12, 4, 2, 40, 20, 1, 0, 0, 0, {-8, -4, -8, 2, 7, 2, 7, -4}},
        {"one-pixel original", true, 1, 1, 0, 0, 1, 1, 1, 0, 0, 0, {-10, -5, -10, 5, 10, 5, 10, -5}},
        {"no original size", true, 30, 12, 0, 0, 0, 0, 1, 0, 0, 0, {-10, -5, -10, 7, 20, 7, 20, -5}},
        {"no region size", true, 0, 0, 0, 0, 40, 20, 1, 0, 0, 0, {-10, -5, -10, 0, 0, 0, 0, -5}},
        {"scaled, turned and placed", false, 0, 0, 0, 0, 0, 0, 2, 90, 3, 4, {8, -16, -2, -16, -2, 24, 8, 24}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        SkAtlasRegion region;
        region.width = c.width;
        region.height = c.height;
        region.offsetX = c.offsetX;
        region.offsetY = c.offsetY;
        region.originalWidth = c.originalWidth;
        region.originalHeight = c.originalHeight;
        SkAttachment a;
        a.region = c.hasRegion ? &region : nullptr;
        a.width = 20;
        a.height = 10;
        a.scaleX = c.scaleX;
        a.rotation = c.rotation;
        a.x = c.x;
        a.y = c.y;
        // The corners are computed from the fields as they are at this call, so the region, size,
        // scale, rotation and place are all set before it.
        SkRegionAttachment_UpdateOffset(&a);
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(a.offset[i], c.corners[i], 1e-4f) << i;
    }
}
