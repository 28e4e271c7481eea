// Skeleton sprites in a writer-made game on a real OpenGL device: attachments drawn from the atlas page, Other
// events 58 and 59 of the instance being drawn, instance collisions by the bounding polygon, and the skeleton
// built-ins with and without a skeleton.
#include "Graphics/DrawFixture.h"
#include "SkeletonFixture.h"
#include "Vector/VectorFixture.h"
#include "support/BuiltinCall.h"
#include "support/ConsoleCapture.h"
#include "support/DrawGame.h"
#include "support/GLTestDevice.h"
#include "support/RefusedArguments.h"
#include "support/TempSaveArea.h"

#include "Files/Animation/SkeletonAnimation_Class.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Support/Support_DS.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Function/Function_Resource.h"
#include "Files/IO/EventData.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Kits/Skeleton/SkAtlas.h"

#include <cstring>
#include <string>
#include <vector>

namespace
{
class SkeletonEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { ASSERT_TRUE(m_device.Open(kDrawSize)); }
    void TearDown() override { m_device.Close(); }
    CGLTestDevice m_device;
};

const auto* const s_Environment = ::testing::AddGlobalTestEnvironment(new SkeletonEnvironment);

using SkeletonGL = DrawGL;
using Arg = TTestArg;

// The built-in's result cell (the caller releases it), called with the instance as self and other.
RValue Call(const char* name, CInstance* self, std::vector<Arg> arguments = {})
{
    int id = -1;
    if (!Builtin_FindByName(name, &id)) GraphicsSkeleton_RegisterBuiltins();
    EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
    return Test_CallBuiltinValue(name, arguments, self, self);
}

double Real(const char* name, CInstance* self, std::vector<Arg> arguments = {})
{
    RValue r = Call(name, self, std::move(arguments));
    const double v = r.Kind() == KIND_REAL ? r.val : -999;
    RValue_Release(&r);
    return v;
}

std::string Text(const char* name, CInstance* self, std::vector<Arg> arguments = {})
{
    RValue r = Call(name, self, std::move(arguments));
    std::string out = r.Kind() == KIND_STRING && r.pString->m_pText != nullptr ? r.pString->m_pText : "<not text>";
    RValue_Release(&r);
    return out;
}

// An array result as text: reals and strings joined by blanks.
std::string Cells(const char* name, CInstance* self, std::vector<Arg> arguments = {})
{
    RValue r = Call(name, self, std::move(arguments));
    std::string out;
    if (r.Kind() == KIND_ARRAY)
        for (int i = 0; i < r.pArray->m_pRows[0].m_Length; ++i)
        {
            const RValue& c = r.pArray->m_pRows[0].m_pCells[i];
            out += (c.Kind() == KIND_STRING ? std::string(c.pString->m_pText ? c.pString->m_pText : "")
                                            : std::to_string(static_cast<int>(c.val))) +
                   " ";
        }
    RValue_Release(&r);
    return out;
}

// What the instance's Other events saw.
int g_UpdateEvents = 0;
std::vector<std::string> g_AnimationEvents;
int32_t g_SeenMap = -1;

std::string MapText(int32_t map, const char* key)
{
    const RValue* v = DS_MapFind(map, key);
    if (v == nullptr) return "?";
    if (v->Kind() == KIND_STRING) return v->pString->m_pText != nullptr ? v->pString->m_pText : "";
    return std::to_string(v->val).substr(0, 4);
}

void OnAnimationUpdate(CInstance*, CInstance*)
{
    ++g_UpdateEvents;
}

void OnAnimationEvent(CInstance*, CInstance*)
{
    g_SeenMap = EventDataMap;
    g_AnimationEvents.push_back(MapText(EventDataMap, "name") + " " + MapText(EventDataMap, "track") + " " +
                                MapText(EventDataMap, "integer") + " " + MapText(EventDataMap, "float") + " " +
                                MapText(EventDataMap, "string"));
}

// An animation event handler that gives its instance the plain sprite (and so drops its skeleton mid-draw).
void SwitchToPlainSprite(CInstance* self, CInstance*)
{
    self->SetSpriteIndex(1);
}

// A vector sprite of three frames naming only the red block as its page entry.
SGDSprite VectorSpriteOfThreeFrames(const CDrawGame& game)
{
    SGDVectorData d = OneFrame({SquareShape(1, 0, 0, 8, 8, SolidFill(~0u))}, 8, 8, 8);
    d.frames.resize(3, d.frames[0]);
    SGDSprite entry = VectorSpriteEntry(d);
    entry.vectorEntries = {game.m_blocks[0]};
    return entry;
}

// A game with the skeleton sprite (0), a plain sprite (1), an object of each and one instance of each; on request
// a vector sprite (2) as well.
struct SSkeletonGame
{
    CDrawGame game;
    CInstance* skeleton = nullptr;
    CInstance* plain = nullptr;

    explicit SSkeletonGame(void (*onEvent)(CInstance*, CInstance*) = OnAnimationEvent, const char* json = kSkeletonJson,
                           bool withVector = false)
    {
        game.m_sprites.push_back(SkeletonSpriteEntry(true, json));
        game.AddSprite({0});
        if (withVector) game.m_sprites.push_back(VectorSpriteOfThreeFrames(game));
        const int update = game.AddUnit(OnAnimationUpdate), event = game.AddUnit(onEvent);
        const int skeletonObject = game.AddObject(0, 0, {{7, 58, update}, {7, 59, event}});
        const int plainObject = game.AddObject(1, 0);
        SGDRoom room;
        room.name = "rm_skeleton";
        room.width = room.height = 128;
        room.instances = {{64, 64, skeletonObject, 100001}, {10, 10, plainObject, 100002}};
        game.m_rooms = {room};
        if (game.Load() == nullptr) return;
        skeleton = Instance_Find(100001);
        plain = Instance_Find(100002);
        g_UpdateEvents = 0;
        g_AnimationEvents.clear();
    }
};

TEST_F(SkeletonGL, DrawsRegionsAndTheMeshFromThePage)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    F_DrawSelf_Direct(g.skeleton);
    EXPECT_EQ(WindowPixel(64, 64), kRed); // body, 16 x 16 around the root
    EXPECT_EQ(WindowPixel(57, 57), kRed);
    EXPECT_EQ(WindowPixel(54, 64), 0xFF000000u);
    EXPECT_EQ(WindowPixel(78, 64), kGreen); // hand, 14 along the arm
    EXPECT_EQ(WindowPixel(39, 64), kBlue);  // the mesh square, 20..30 left of the root
    EXPECT_EQ(WindowPixel(46, 64), 0xFF000000u);

    // Tinted by the draw colour and mirrored by a negative scale.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    g.skeleton->m_imageXScale = -1;
    g.skeleton->m_imageBlend = 0x0000FF; // red only
    F_DrawSelf_Direct(g.skeleton);
    EXPECT_EQ(WindowPixel(50, 64), 0xFF000000u); // the hand is mirrored to 46..54, and green is tinted away
    EXPECT_EQ(WindowPixel(64, 64), kRed);
    EXPECT_EQ(WindowPixel(89, 64), 0xFF000000u); // the blue mesh is tinted away too
}

// A mesh draws whole triangles, however many it has: the square's four corners, each in one triangle only, are all
// covered, whether the square is two triangles, three fanned from a corner (past a point half-way along an edge), or
// two with a stray index left over, which draws nothing.
TEST_F(SkeletonGL, MeshesDrawAllTheirWholeTriangles)
{
    const char* const square = R"("uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0],
                           "vertices": [-30, 5, -20, 5, -20, -5, -30, -5])";
    const struct
    {
        const char* what;
        const char* mesh;
    } cases[] = {
        {"two triangles", square},
        {"three triangles", R"("uvs": [0, 0, 1, 0, 1, 1, 0, 1, 0.5, 1], "triangles": [0, 1, 2, 0, 2, 4, 0, 4, 3],
                           "vertices": [-30, 5, -20, 5, -20, -5, -30, -5, -25, -5])"},
        {"a stray index", R"("uvs": [0, 0, 1, 0, 1, 1, 0, 1], "triangles": [0, 1, 2, 2, 3, 0, 1],
                           "vertices": [-30, 5, -20, 5, -20, -5, -30, -5])"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        std::string json = kSkeletonJson;
        const size_t at = json.find(square);
        ASSERT_NE(at, std::string::npos);
        json.replace(at, std::strlen(square), c.mesh);
        SSkeletonGame g(OnAnimationEvent, json.c_str());
        ASSERT_NE(g.skeleton, nullptr);
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        F_DrawSelf_Direct(g.skeleton);
        for (const int x : {36, 42})
            for (const int y : {61, 67})
                EXPECT_EQ(WindowPixel(x, y), kBlue) << x << ", " << y;
        EXPECT_EQ(WindowPixel(46, 64), 0xFF000000u);
        EXPECT_EQ(WindowPixel(39, 56), 0xFF000000u);
    }
}

TEST_F(SkeletonGL, DrawingFiresUpdateEventsAndAnimationEventsWithTheirMaps)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    for (int frame = 0; frame <= 16; ++frame)
    {
        g.skeleton->m_imageIndex = static_cast<float>(frame);
        F_DrawSelf_Direct(g.skeleton);
    }
    EXPECT_EQ(g_UpdateEvents, 17);
    ASSERT_EQ(g_AnimationEvents.size(), 2u);
    EXPECT_EQ(g_AnimationEvents[0], "step 0.00 0.00 0.00 "); // no string anywhere: empty
    EXPECT_EQ(g_AnimationEvents[1], "hit 0.00 7.00 2.50 boom");
    EXPECT_EQ(EventDataMap, -1);
    EXPECT_FALSE(DS_MapExists(g_SeenMap)); // the map lives only for its event

    // Unchanged poses still fire 58; temporary skeletons never do.
    F_DrawSelf_Direct(g.skeleton);
    EXPECT_EQ(g_UpdateEvents, 18);
    Call("draw_skeleton_time", g.plain,
         {0.0, std::string("walk"), std::string(""), 0.5, 20.0, 20.0, 1.0, 1.0, 0.0, 16777215.0, 1.0});
    EXPECT_EQ(g_UpdateEvents, 18);
    EXPECT_EQ(g_AnimationEvents.size(), 2u);
}

// An animation event without its own string gives the event data's default string.
TEST_F(SkeletonGL, EventsWithoutAStringFallBackToTheDefault)
{
    std::string json = kSkeletonJson;
    const size_t own = json.find("\"string\": \"boom\"");
    ASSERT_NE(own, std::string::npos);
    const size_t comma = json.rfind(',', own);
    json.erase(comma, own + std::strlen("\"string\": \"boom\"") - comma);
    SSkeletonGame g(OnAnimationEvent, json.c_str());
    ASSERT_NE(g.skeleton, nullptr);
    for (int frame = 0; frame <= 16; ++frame)
    {
        g.skeleton->m_imageIndex = static_cast<float>(frame);
        F_DrawSelf_Direct(g.skeleton);
    }
    ASSERT_EQ(g_AnimationEvents.size(), 2u);
    EXPECT_EQ(g_AnimationEvents[1], "hit 0.00 7.00 2.50 default");
}

// The skeleton being drawn outlives an event that replaces it: it is freed when the draw ends.
TEST_F(SkeletonGL, AnEventMayDropTheSkeletonBeingDrawn)
{
    SSkeletonGame g(SwitchToPlainSprite);
    ASSERT_NE(g.skeleton, nullptr);
    const CSkeletonInstance* before = g.skeleton->GetSkeletonInstance();
    ASSERT_NE(before, nullptr);
    for (int frame = 0; frame <= 16 && g.skeleton->m_spriteIndex == 0; ++frame)
    {
        g.skeleton->m_imageIndex = static_cast<float>(frame);
        F_DrawSelf_Direct(g.skeleton);
    }
    EXPECT_EQ(g.skeleton->m_spriteIndex, 1);
    EXPECT_EQ(g.skeleton->GetSkeletonInstance(), nullptr);
}

TEST_F(SkeletonGL, InstancesCollideByTheirBoundingPolygon)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    g.skeleton->ComputeBoundingBox(false);
    EXPECT_EQ(g.skeleton->m_bbox.left, 54);
    EXPECT_EQ(g.skeleton->m_bbox.bottom, 74);
    EXPECT_TRUE(g.skeleton->CollisionPoint(true, 60, 70));
    EXPECT_FALSE(g.skeleton->CollisionPoint(true, 76, 64));
    EXPECT_TRUE(g.skeleton->CollisionRectangle(true, 70, 60, 90, 68));
    EXPECT_FALSE(g.skeleton->CollisionRectangle(true, 58, 58, 70, 70)); // wholly inside
    EXPECT_TRUE(g.skeleton->CollisionLine(true, 40, 64, 60, 64));

    // A plain 8 x 8 sprite instance overlapping the polygon's corner, then moved away.
    g.plain->SetPosition(70, 70);
    g.plain->ComputeBoundingBox(false);
    EXPECT_TRUE(g.skeleton->CollisionInstance(g.plain, true));
    g.plain->SetPosition(75, 75);
    g.plain->ComputeBoundingBox(false);
    EXPECT_FALSE(g.skeleton->CollisionInstance(g.plain, true));
}

TEST_F(SkeletonGL, InstanceBuiltinsWithoutASkeletonGiveTheirFixedValues)
{
    SSkeletonGame g;
    ASSERT_NE(g.plain, nullptr);
    const struct
    {
        const char* name;
        std::vector<Arg> args;
        double result;
    } reals[] = {
        {"skeleton_animation_set", {std::string("walk")}, 0},
        {"skeleton_animation_set_ext", {std::string("walk"), 0.0}, -1},
        {"skeleton_animation_mix", {std::string("walk"), std::string("idle"), 1.0}, -1},
        {"skeleton_animation_clear", {0.0}, 0},
        {"skeleton_animation_get_duration", {std::string("walk")}, 0},
        {"skeleton_animation_get_frames", {std::string("walk")}, 0},
        {"skeleton_animation_get_frame", {0.0}, -1},
        {"skeleton_animation_set_frame", {0.0, 3.0}, 0},
        {"skeleton_skin_set", {std::string("other"), 0.0}, -1},
        {"skeleton_attachment_set", {std::string("hand"), std::string("hand")}, -1},
        {"skeleton_attachment_create", {std::string("a"), 1.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0}, -1},
        {"skeleton_collision_draw_set", {1.0}, -1},
        {"skeleton_bone_data_get", {std::string("arm"), 0.0}, -1},
        {"skeleton_bone_data_set", {std::string("arm"), 0.0}, -1},
        {"skeleton_bone_state_get", {std::string("arm"), 0.0}, -1},
        {"skeleton_bone_state_set", {std::string("arm"), 0.0}, -1},
        {"skeleton_get_num_bounds", {}, 0},
    };
    for (const auto& c : reals)
        EXPECT_EQ(Real(c.name, g.plain, c.args), c.result) << c.name;
    for (const char* name : {"skeleton_animation_get", "skeleton_skin_get"})
        EXPECT_EQ(Text(name, g.plain), "") << name;
    EXPECT_EQ(Text("skeleton_animation_get_ext", g.plain, {0.0}), "");
    EXPECT_EQ(Text("skeleton_attachment_get", g.plain, {std::string("hand"), 0.0}), "");
    EXPECT_EQ(Cells("skeleton_get_minmax", g.plain), "0 0 0 0 ");
    EXPECT_EQ(Cells("skeleton_get_bounds", g.plain, {0.0}), "0  ");
}

TEST_F(SkeletonGL, InstanceBuiltinsDriveTheSkeleton)
{
    SSkeletonGame g;
    CInstance* s = g.skeleton;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GetImageNumber(), 30);
    s->m_imageIndex = 5;
    EXPECT_EQ(Real("skeleton_animation_set", s, {std::string("none")}), 1);
    EXPECT_EQ(s->m_imageIndex, 0);
    EXPECT_EQ(Text("skeleton_animation_get", s), "walk");
    EXPECT_EQ(Real("skeleton_animation_set_ext", s, {std::string("idle"), 0.0}), 1);
    EXPECT_EQ(Text("skeleton_animation_get_ext", s, {0.0}), "idle");
    EXPECT_EQ(s->GetImageNumber(), 15);
    EXPECT_EQ(Real("skeleton_animation_get_frames", s, {std::string("walk")}), 30);
    EXPECT_EQ(Real("skeleton_animation_get_duration", s, {std::string("idle")}), 0.5);
    EXPECT_EQ(Real("skeleton_animation_set_frame", s, {0.0, 20.0}), 0);
    EXPECT_EQ(Real("skeleton_animation_get_frame", s, {0.0}), 5);
    EXPECT_EQ(Real("skeleton_animation_get_frame", s, {3.0}), 0);
    EXPECT_EQ(Real("skeleton_skin_set", s, {std::string("other"), 0.0}), 1);
    EXPECT_EQ(Text("skeleton_skin_get", s), "other");
    EXPECT_EQ(Text("skeleton_attachment_get", s, {std::string("hand"), 0.0}), "hand");
    for (const bool on : {true, false})
    {
        EXPECT_EQ(Real("skeleton_collision_draw_set", s, {on ? 1.0 : 0.0}), 1);
        EXPECT_EQ(s->GetSkeletonInstance()->m_drawCollision, on);
    }

    // A sprite as attachment: made once, under the sprite's name.
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(Real("skeleton_attachment_set", s, {std::string("body"), 1.0}), 1);
    EXPECT_EQ(Text("skeleton_attachment_get", s, {std::string("body"), 0.0}), "spr_1");
    EXPECT_EQ(s->GetSkeletonInstance()->m_customCount, 1);
    EXPECT_EQ(Real("skeleton_attachment_create", s, {std::string("x"), 1.0, -1.0, 0.0, 0.0, 1.0, 1.0, 0.0}), -1);
    EXPECT_EQ(Real("skeleton_attachment_set", s, {std::string("body"), -5.0}), 1);
    EXPECT_EQ(Text("skeleton_attachment_get", s, {std::string("body"), 0.0}), "");

    EXPECT_EQ(Real("skeleton_get_num_bounds", s), 1);
    EXPECT_EQ(Cells("skeleton_get_bounds", s, {0.0}).substr(0, 9), "4 hitbox ");
    EXPECT_EQ(Cells("skeleton_get_bounds", s, {1.0}), "0  ");
    const int32_t list = DS_ListCreate();
    Call("skeleton_animation_list", nullptr, {0.0, static_cast<double>(list)});
    Call("skeleton_skin_list", nullptr, {0.0, static_cast<double>(list)});
    EXPECT_EQ(DS_ListSize(list), 4);
    EXPECT_STREQ(DS_ListGet(list, 1)->pString->m_pText, "idle");
    EXPECT_STREQ(DS_ListGet(list, 3)->pString->m_pText, "other");
}

// Track numbers beyond the limit are refused like a call without a skeleton.
TEST_F(SkeletonGL, AnimationTracksAreBounded)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    EXPECT_EQ(Real("skeleton_animation_set_ext", g.skeleton, {std::string("idle"), 1023.0}), 1);
    EXPECT_EQ(Text("skeleton_animation_get_ext", g.skeleton, {1023.0}), "idle");
    for (double track : {1024.0, 2e9, -1.0})
        EXPECT_EQ(Real("skeleton_animation_set_ext", g.skeleton, {std::string("idle"), track}), -1) << track;
    EXPECT_EQ(g.skeleton->GetSkeletonInstance()->TrackCount(), 1024);
}

// A skin name the data lacks changes no skin, but draw_skeleton still puts the slots back to setup pose.
TEST_F(SkeletonGL, DrawSkeletonWithAnUnknownSkinResetsTheSlots)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    Call("skeleton_attachment_set", g.skeleton, {std::string("hand"), -1.0});
    ASSERT_EQ(Text("skeleton_attachment_get", g.skeleton, {std::string("hand"), 0.0}), "");
    Call("draw_skeleton", g.skeleton,
         {0.0, std::string("walk"), std::string("nosuch"), 0.0, 20.0, 20.0, 1.0, 1.0, 0.0, 16777215.0, 1.0});
    EXPECT_EQ(Text("skeleton_skin_get", g.skeleton), "default");
    EXPECT_EQ(Text("skeleton_attachment_get", g.skeleton, {std::string("hand"), 0.0}), "hand");
}

// Frames of a vector sprite past its page entries have none: no attachment is made of them, and nothing reads
// past the entry list.
TEST_F(SkeletonGL, VectorFramesWithoutPageEntriesMakeNoAttachment)
{
    SSkeletonGame g(OnAnimationEvent, kSkeletonJson, true);
    ASSERT_NE(g.skeleton, nullptr);
    ASSERT_EQ(Sprite_Data(2)->m_numFrames, 3);
    int id = -1;
    if (!Builtin_FindByName("sprite_prefetch", &id)) Resource_RegisterSpriteFunctions();
    EXPECT_EQ(Test_CallBuiltin("sprite_prefetch", {2}), -1);
    EXPECT_EQ(Test_CallBuiltin("sprite_flush", {2}), -1);
    CDebugConsoleCapture errors(ErrorConsole);
    for (double frame : {2.0, 1.0})
        EXPECT_EQ(
            Real("skeleton_attachment_create", g.skeleton, {std::string("v"), 2.0, frame, 0.0, 0.0, 1.0, 1.0, 0.0}), 1);
    EXPECT_EQ(g.skeleton->GetSkeletonInstance()->m_customCount, 0);
    EXPECT_NE(errors.m_Text.find("not valid for use as an attachment"), std::string::npos);
    Call("skeleton_attachment_create", g.skeleton, {std::string("v"), 2.0, 0.0, 0.0, 0.0, 1.0, 1.0, 0.0});
    EXPECT_EQ(g.skeleton->GetSkeletonInstance()->m_customCount, 1);
}

// draw_skeleton by an instance of a skeleton sprite uses and changes that instance's own skeleton.
TEST_F(SkeletonGL, DrawSkeletonChangesTheCallersOwnSkeleton)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    Call("draw_skeleton", g.skeleton,
         {0.0, std::string("idle"), std::string("other"), 3.0, 20.0, 20.0, 1.0, 1.0, 0.0, 16777215.0, 1.0});
    EXPECT_EQ(Text("skeleton_animation_get", g.skeleton), "idle");
    EXPECT_EQ(Text("skeleton_skin_get", g.skeleton), "other");
    EXPECT_EQ(g_UpdateEvents, 0);
    // Another instance draws with a temporary skeleton: its own state is untouched.
    Call("draw_skeleton", g.plain,
         {0.0, std::string("walk"), std::string(""), 3.0, 20.0, 20.0, 1.0, 1.0, 0.0, 16777215.0, 1.0});
    EXPECT_EQ(Text("skeleton_animation_get", g.skeleton), "idle");
}

// draw_skeleton_instance draws a copy of an instance's skeleton in the animation and skin it names, with the
// instance's own attachments, and leaves the instance's skeleton as it was.
TEST_F(SkeletonGL, DrawSkeletonInstanceDrawsACopyInTheNamedSkin)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    const double id = static_cast<double>(g.skeleton->m_id);
    Call("draw_skeleton_instance", g.plain,
         {id, std::string("walk"), std::string("other"), 0.0, 20.0, 100.0, 1.0, 1.0, 0.0, 16777215.0, 1.0});
    EXPECT_EQ(WindowPixel(20, 100), kRed); // the body at the position
    EXPECT_EQ(WindowPixel(34, 100), kRed); // the hand, in the other skin's body image
    EXPECT_EQ(Text("skeleton_skin_get", g.skeleton), "default");

    // With the instance's hand taken off, the copy has none either.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    Call("skeleton_attachment_set", g.skeleton, {std::string("hand"), -1.0});
    Call("draw_skeleton_instance", g.plain,
         {id, std::string("walk"), std::string("default"), 0.0, 20.0, 100.0, 1.0, 1.0, 0.0, 16777215.0, 1.0});
    EXPECT_EQ(WindowPixel(20, 100), kRed);
    EXPECT_EQ(WindowPixel(34, 100), 0xFF000000u);

    // The instance's own attachment made of a sprite frame, in place of the body, shows on the copy too: the red
    // block at twice its size, centred 4 above right of the root.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    EXPECT_EQ(Real("skeleton_attachment_create", g.skeleton, {std::string("own"), 1.0, 0.0, 4.0, 4.0, 2.0, 2.0, 0.0}),
              1);
    Call("skeleton_attachment_set", g.skeleton, {std::string("body"), std::string("own")});
    Call("skeleton_attachment_set", g.skeleton, {std::string("patch"), -1.0});
    Call("draw_skeleton_instance", g.plain,
         {id, std::string("walk"), std::string("default"), 0.0, 20.0, 100.0, 1.0, 1.0, 0.0, 16777215.0, 1.0});
    EXPECT_EQ(WindowPixel(17, 89), kRed);
    EXPECT_EQ(WindowPixel(31, 103), kRed);
    EXPECT_EQ(WindowPixel(14, 96), 0xFF000000u);
    EXPECT_EQ(WindowPixel(24, 106), 0xFF000000u);
}

// The page texture belongs to the skeleton sprite; the page of a custom attachment to its own sprite.
TEST_F(SkeletonGL, PageTexturesAreFreedWithTheirOwnersOnly)
{
    int skeletonPage = -1, attachmentPage = -1;
    {
        SSkeletonGame g;
        ASSERT_NE(g.skeleton, nullptr);
        const SkSkeletonData* data = Sprite_Data(0)->m_pSkeleton->Data();
        skeletonPage = data->defaultSkin->GetAttachment(0, "body")->region->page->rendererObject;
        EXPECT_TRUE(GR_Texture_Exists(skeletonPage));
        Call("skeleton_attachment_set", g.skeleton, {std::string("body"), 1.0});
        attachmentPage = Sprite_Data(1)->GetPageEntry(0)->tex;
        Instance_DeleteAll(); // frees the custom attachment and its private atlas
        EXPECT_TRUE(GR_Texture_Exists(attachmentPage));
        EXPECT_TRUE(GR_Texture_Exists(skeletonPage));
        Sprite_Free();
        EXPECT_FALSE(GR_Texture_Exists(skeletonPage));
    }
}

// The sprite of a custom attachment draws its frame from the sprite's texture page.
TEST_F(SkeletonGL, SpriteFramesBecomeAttachments)
{
    SSkeletonGame g;
    CInstance* s = g.skeleton;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Real("skeleton_attachment_create", s, {std::string("patch"), 1.0, 0.0, 4.0, 4.0, 2.0, 2.0, 0.0}), 1);
    Call("skeleton_attachment_set", s, {std::string("body"), std::string("patch")});
    Call("skeleton_attachment_set", s, {std::string("patch"), -1.0});
    Call("skeleton_attachment_set", s, {std::string("hand"), -1.0});
    F_DrawSelf_Direct(s);
    // The 8 x 8 red block of sprite 1 at twice its size, centred on the placement (4, 4) above right of the root.
    EXPECT_EQ(WindowPixel(61, 53), kRed);
    EXPECT_EQ(WindowPixel(75, 67), kRed);
    EXPECT_EQ(WindowPixel(58, 60), 0xFF000000u);
    EXPECT_EQ(WindowPixel(68, 70), 0xFF000000u);
}
// sprite_add of a ".json" file: its atlas beside it, the page image by the atlas's page name.
TEST_F(SkeletonGL, LoadsFromJsonAndAtlasFiles)
{
    CTempSaveArea area;
    CTempSaveArea::Write(area.InSave("skel/hero.json"), kSkeletonJson);
    CTempSaveArea::Write(area.InSave("skel/hero.atlas"), kSkeletonAtlas);
    const std::vector<uint8_t> png = SkeletonPagePNG();
    CTempSaveArea::Write(area.InSave("page.png"), std::string(png.begin(), png.end()));
    {
        CSprite sprite;
        ASSERT_TRUE(sprite.LoadFromFile("skel/hero.json", 1, false, false, false, 0, 0, true));
        EXPECT_EQ(sprite.m_kind, SPRITE_KIND_SKELETON);
        EXPECT_EQ(sprite.m_numFrames, 2147483647);
        sprite.DrawSimple(0, 64, 64);
        EXPECT_EQ(WindowPixel(64, 64), kRed);
        EXPECT_EQ(WindowPixel(78, 64), kGreen);
    }
    // Without its atlas, or without the JSON, the file is tried as an image, which it is not.
    std::filesystem::remove(area.InSave("skel/hero.atlas"));
    CSprite missing;
    EXPECT_FALSE(missing.LoadFromFile("skel/hero.json", 1, false, false, false, 0, 0, true));
    EXPECT_FALSE(missing.LoadFromFile("skel/none.json", 1, false, false, false, 0, 0, true));
    EXPECT_EQ(missing.m_pSkeleton, nullptr);
}
} // namespace

// An ellipse meets the skeleton where a whole position inside the ellipse lies in the bounding polygon (the square
// -10..10 about the root at 64, 64): the skeleton's scales and angle pose the polygon first.
TEST_F(SkeletonGL, EllipsesCollideWithThePosedBoundingPolygon)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    CSkeletonInstance* skeleton = g.skeleton->GetSkeletonInstance();
    ASSERT_NE(skeleton, nullptr);
    const struct
    {
        float xscale, angle;
        float box[4];
        bool hit;
    } cases[] = {
        {1, 0, {66, 66, 86, 86}, true},
        {1, 0, {72, 72, 92, 92}, false}, // only the ellipse's box reaches the square's corner
        {1, 0, {100, 100, 120, 120}, false},
        {1, 0, {60, 60, 61, 70}, false}, // no width: no ellipse
        {1, 0, {60, 60, 70, 61}, false}, // no height
        {2, 0, {78, 60, 86, 68}, true},  // the square stretched to 44..84
        {1, 0, {78, 60, 86, 68}, false},
        {1, 45, {60, 46, 68, 56}, true},  // over the top corner of the turned square
        {1, 45, {70, 44, 80, 54}, false}, // inside the turned square's box, off the square
    };
    for (const auto& c : cases)
        EXPECT_EQ(skeleton->CollideEllipse(0, 64, 64, c.xscale, 1, c.angle, c.box[0], c.box[1], c.box[2], c.box[3]),
                  c.hit)
            << c.xscale << " " << c.angle << " " << c.box[0] << "," << c.box[1];
    // Through the instance, which poses it where it stands.
    EXPECT_TRUE(g.skeleton->CollisionEllipse(true, 66, 66, 86, 86));
    g.skeleton->SetPosition(40, 40);
    g.skeleton->ComputeBoundingBox(false);
    EXPECT_FALSE(g.skeleton->CollisionEllipse(true, 66, 66, 86, 86));
}

// Two skeletons collide when an edge of the other's posed polygon crosses this one's polygon; one wholly inside the
// other does not.
TEST_F(SkeletonGL, SkeletonsCollideWhereAnEdgeOfTheOthersPolygonCrossesThisOne)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    CSkeletonInstance* skeleton = g.skeleton->GetSkeletonInstance();
    ASSERT_NE(skeleton, nullptr);
    CSkeletonInstance other(Sprite_Data(g.skeleton->m_spriteIndex)->m_pSkeleton);
    const struct
    {
        float x, otherX, otherScale;
        bool hit;
    } cases[] = {
        {64, 80, 1, true},  {64, 90, 1, false}, {64, 64, 0.5f, false}, // inside
        {64, 100, 4, true},                                            // the other grown over this one's edge
        {40, 64, 1, false}, {40, 56, 1, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(
            skeleton->CollideSkeleton(0, c.x, 64, 1, 1, 0, &other, 0, c.otherX, 64, c.otherScale, c.otherScale, 0),
            c.hit)
            << c.x << " " << c.otherX << " " << c.otherScale;
    EXPECT_FALSE(skeleton->CollideSkeleton(0, 64, 64, 1, 1, 0, nullptr, 0, 64, 64, 1, 1, 0));
    CSkeletonInstance empty(nullptr);
    EXPECT_FALSE(skeleton->CollideSkeleton(0, 64, 64, 1, 1, 0, &empty, 0, 64, 64, 1, 1, 0));
    EXPECT_FALSE(empty.CollideSkeleton(0, 64, 64, 1, 1, 0, &other, 0, 64, 64, 1, 1, 0));
}

// The slot list: a map a slot, in the data's order, with its name, its bone and its setup attachment; and the
// collision drawing outlines the bounding polygon posed where it is asked for.
TEST_F(SkeletonGL, SlotDataAndTheCollisionOutline)
{
    SSkeletonGame g;
    ASSERT_NE(g.skeleton, nullptr);
    const int32_t list = DS_ListCreate();
    Call("skeleton_slot_data", nullptr, {0.0, static_cast<double>(list)});
    const char* const expected[4][3] = {
        {"body", "root", "body"}, {"hand", "arm", "hand"}, {"patch", "root", "square"}, {"hit", "root", "hitbox"}};
    ASSERT_EQ(DS_ListSize(list), 4);
    for (int i = 0; i < 4; ++i)
    {
        const int32_t map = static_cast<int32_t>(DS_ListGet(list, i)->val);
        EXPECT_EQ(MapText(map, "name"), expected[i][0]) << i;
        EXPECT_EQ(MapText(map, "bone"), expected[i][1]) << i;
        EXPECT_EQ(MapText(map, "attachment"), expected[i][2]) << i;
    }

    // The square -10..10 about (40, 40), twice as wide: its outline runs through x 20 and 60, y 30 and 50.
    GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
    GR_Draw_SetColour(0xFFFFFF);
    EXPECT_EQ(Real("draw_skeleton_collision", nullptr,
                   {0.0, std::string("walk"), 0.0, 40.0, 40.0, 2.0, 1.0, 0.0, 16777215.0}),
              -1);
    GR_Batch_Flush();
    // Lit within a pixel of the point.
    auto near = [](int x, int y)
    {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (WindowPixel(x + dx, y + dy) != 0xFF000000u) return true;
        return false;
    };
    EXPECT_TRUE(near(40, 30));
    EXPECT_TRUE(near(40, 50));
    EXPECT_TRUE(near(20, 40));
    EXPECT_TRUE(near(60, 40));
    EXPECT_FALSE(near(40, 40));
    EXPECT_FALSE(near(30, 40));
    EXPECT_FALSE(near(40, 25));
    // Each argument is read from its own place, the colour too though the draw colour is used.
    EXPECT_EQ(Test_RefusedArguments("draw_skeleton_collision",
                                    {0.0, std::string("walk"), 0.0, 40.0, 40.0, 2.0, 1.0, 0.0, 16777215.0}),
              Test_EachInItsPlace(9));
}

// An instance colliding with a skeleton by a mask sprite collides by that sprite's image and origin, the first sprite
// of all included; without a mask its own sprite counts.
TEST_F(SkeletonGL, AnInstancesMaskSpriteCountsAgainstTheSkeletonEvenTheFirstSprite)
{
    CDrawGame game;
    const int plainSprite = game.AddSprite({0}); // sprite 0, origin at its corner
    game.m_sprites.push_back(SkeletonSpriteEntry(true));
    const int skeletonSprite = static_cast<int>(game.m_sprites.size()) - 1;
    const int farSprite = game.AddSprite({0}, 50, 50); // its image lies far up and left of its instance
    ASSERT_EQ(plainSprite, 0);
    const int skeletonObject = game.AddObject(skeletonSprite, 0), otherObject = game.AddObject(farSprite, 0);
    SGDRoom room;
    room.name = "rm_masks";
    room.width = room.height = 128;
    room.instances = {{64, 64, skeletonObject, 100001}, {70, 70, otherObject, 100002}};
    game.m_rooms = {room};
    ASSERT_NE(game.Load(), nullptr);
    CInstance* skeleton = Instance_Find(100001);
    CInstance* other = Instance_Find(100002);
    ASSERT_NE(skeleton, nullptr);
    ASSERT_NE(other, nullptr);
    skeleton->ComputeBoundingBox(false);

    other->m_maskIndex = plainSprite;
    other->ComputeBoundingBox(false);
    EXPECT_TRUE(skeleton->CollisionInstance(other, true)) << "by the mask: 70..77 overlaps the polygon's corner";
    other->m_maskIndex = -1;
    other->ComputeBoundingBox(false);
    EXPECT_FALSE(skeleton->CollisionInstance(other, true)) << "by its own sprite: 20..27, clear of the polygon";
}
