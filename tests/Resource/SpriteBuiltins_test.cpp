// The sprite built-ins on sprites of the table: getters, setters that mark the instances drawing the sprite, and the
// checks of vector and skeleton sprites.
#include "Code/ValueFixture.h"
#include "Collision/CollisionFixture.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Resource.h"
#include "support/BuiltinCall.h"
#include "support/RefusedArguments.h"

namespace
{
// The fixture puts two sprites in the table and then fills an emptied registry with the resource
// family, so a test calls a built-in by name and reads its effect back from the sprite or the
// instances. m_errors gathers error text over the whole test, so a test that expects one message
// after another clears it in between.
class SpriteBuiltins : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        // The version is set between emptying the registry and registering, because the family is
        // registered for the game-file version found in the header.
        Builtin_Free();
        g_GameHeader.formatCode = 800;
        InitResourceFunctions();
        // The mask holds one byte for each pixel, 16 * 8 = 128, all of them set.
        m_sprite = MakeSprite(16, 8, 2, 3, 1, {std::vector<uint8_t>(16 * 8, 1)});
        m_other = MakeSprite(4, 4, 0, 0, 0);
    }
    void TearDown() override
    {
        // The registry and the header are globals, so both are put back before the base fixture
        // takes its own state down.
        Builtin_Free();
        g_GameHeader.formatCode = 0;
        CollisionTest::TearDown();
    }
    static double Call(const char* name, std::initializer_list<double> args) { return Test_CallBuiltin(name, args); }

    int m_sprite = -1, m_other = -1;
    ErrorCapture m_errors;
};
} // namespace

TEST_F(SpriteBuiltins, GettersOfASprite)
{
    const double s = m_sprite;
    EXPECT_EQ(Call("sprite_exists", {s}), 1);
    EXPECT_EQ(Call("sprite_get_width", {s}), 16);
    EXPECT_EQ(Call("sprite_get_height", {s}), 8);
    EXPECT_EQ(Call("sprite_get_xoffset", {s}), 2);
    EXPECT_EQ(Call("sprite_get_yoffset", {s}), 3);
    EXPECT_EQ(Call("sprite_get_number", {s}), 1);
    EXPECT_EQ(Call("sprite_get_precise", {s}), 1);
    // The right edge is inclusive: a sprite 16 wide covers columns 0 to 15.
    EXPECT_EQ(Call("sprite_get_bbox_right", {s}), 15);
}

// The setters mark every instance drawing the sprite, active or not, and no other.
TEST_F(SpriteBuiltins, SettersMarkTheInstancesOfTheSprite)
{
    CInstance* user = Add(MakeObject(m_sprite), 10, 10);
    CInstance* sleeper = Add(MakeObject(m_sprite), 50, 10);
    CInstance* stranger = Add(MakeObject(m_other), 90, 10);
    // One of the two users is put to sleep and the room's lists are refreshed before any setter
    // runs, so a setter that walked only the active instances would leave this one unmarked.
    sleeper->SetDeactivated(true);
    g_CurrentRoom->UpdateActiveLists();
    struct SCase
    {
        const char* name;
        std::initializer_list<double> args;
    };
    const double s = m_sprite;
    // The cases run in order on one sprite and build on each other. The first gives a right edge
    // of 15 and sprite_set_bbox later makes it 4, which is the value checked after the loop.
    for (const SCase& c : {SCase{"sprite_collision_mask", {s, 0, 0, 0, 0, 15, 7, 0, 0}},
                           SCase{"sprite_set_offset", {s, 5, 6}}, SCase{"sprite_set_bbox_mode", {s, 2}},
                           SCase{"sprite_set_bbox", {s, 1, 1, 4, 4}}, SCase{"sprite_set_precise", {s, 0}}})
    {
        // Cleared in every round, or a mark left by the setter before would pass for one made by
        // this setter.
        user->m_bboxDirty = sleeper->m_bboxDirty = stranger->m_bboxDirty = false;
        Call(c.name, c.args);
        EXPECT_TRUE(user->m_bboxDirty) << c.name;
        EXPECT_TRUE(sleeper->m_bboxDirty) << c.name;
        EXPECT_FALSE(stranger->m_bboxDirty) << c.name;
    }
    const CSprite* sprite = Sprite_Data(m_sprite);
    EXPECT_EQ(sprite->m_xOrigin, 5);
    EXPECT_EQ(sprite->m_bboxMode, 2);
    EXPECT_EQ(sprite->m_bbox.right, 4);
    EXPECT_FALSE(sprite->m_bPrecise);
    EXPECT_EQ(m_errors.Text(), "");

    // A vector sprite that has collision masks may be made precise, and its instances are marked.
    CSprite* vector = Sprite_Data(m_sprite);
    // The loop ended with precise off, so finding it on below proves that this call was accepted.
    // The mask given here is what sets this sprite apart from the refused one in
    // VectorAndSkeletonSprites.
    vector->m_kind = SPRITE_KIND_VECTOR;
    vector->m_masks.assign(1, CMask{16 * 8, std::vector<uint8_t>(16 * 8, 1)});
    user->m_bboxDirty = sleeper->m_bboxDirty = false;
    Call("sprite_set_precise", {s, 1});
    EXPECT_TRUE(vector->m_bPrecise);
    EXPECT_TRUE(user->m_bboxDirty);
    EXPECT_TRUE(sleeper->m_bboxDirty);
    EXPECT_EQ(m_errors.Text(), "");
    // The kind is put back so that tear-down meets the sprite as it was made.
    vector->m_kind = SPRITE_KIND_BITMAP;
}

TEST_F(SpriteBuiltins, VectorAndSkeletonSprites)
{
    // One table entry plays all three kinds in this test: its m_kind is switched in place, and the
    // built-ins choose their message by it.
    CSprite* vector = Sprite_Data(m_other);
    vector->m_kind = SPRITE_KIND_VECTOR;
    Call("sprite_set_precise", {double(m_other), 1});
    EXPECT_TRUE(m_errors.Contains("sprite_set_precise: can't set precise collision on vector sprite"));
    EXPECT_EQ(Call("sprite_duplicate", {double(m_other)}), -999); // result untouched
    EXPECT_TRUE(m_errors.Contains("sprite_duplicate: not supported for vector sprites"));
    EXPECT_EQ(Call("sprite_prefetch", {double(m_other)}), -1);
    m_errors.Clear();
    // The vector sprite is the source here, while in the merge below the skeleton sprite is the
    // destination. Each message names the side that was refused.
    Call("sprite_assign", {double(m_sprite), double(m_other)});
    EXPECT_TRUE(
        m_errors.Contains("sprite_assign: not supported for vector sprites - source sprite is a vector sprite"));
    m_errors.Clear();
    vector->m_kind = SPRITE_KIND_SKELETON;
    Call("sprite_merge", {double(m_other), double(m_sprite)});
    EXPECT_TRUE(m_errors.Contains(
        "sprite_merge: not supported for skeleton based sprites - destination sprite is a skeleton sprite"));
    m_errors.Clear();
    EXPECT_EQ(Call("sprite_duplicate", {double(m_other)}), -999);
    EXPECT_TRUE(m_errors.Contains("sprite_duplicate: not supported for skeleton based sprites")) << m_errors.Text();
    m_errors.Clear();
    // The destination exists and 99 does not, so the message comes from the check of the source.
    Call("sprite_assign", {double(m_sprite), 99});
    EXPECT_TRUE(m_errors.Contains("Cannot assign to or from non-existing sprite"));

    // A bitmap sprite is duplicated and assigned.
    vector->m_kind = SPRITE_KIND_BITMAP;
    // The copy gets an index of its own above m_other, the last sprite made, and takes the
    // source's width of 16.
    const double copy = Call("sprite_duplicate", {double(m_sprite)});
    EXPECT_GT(copy, m_other);
    EXPECT_EQ(Call("sprite_get_width", {copy}), 16);
    m_errors.Clear();
    // The destination was 4 wide, so reading 16 afterwards shows that its content was replaced.
    Call("sprite_assign", {double(m_other), double(m_sprite)});
    EXPECT_EQ(m_errors.Text(), "");
    EXPECT_EQ(Call("sprite_get_width", {double(m_other)}), 16);
    EXPECT_EQ(Call("sprite_delete", {copy}), 1);
    EXPECT_EQ(Call("sprite_exists", {copy}), 0);
}

// The sprite getters and setters read each argument from their own place: sprite 0 in every place.
TEST_F(SpriteBuiltins, EachArgumentIsReadFromItsPlace)
{
    // The calls below pass 0 in every place, which names a real sprite only if the first one made
    // has index 0.
    ASSERT_EQ(m_sprite, 0);
    // Each name is paired with the number of arguments to pass: sprite_set_bbox, for example, is
    // called with five zeros.
    const std::pair<const char*, int> builtins[] = {
        {"sprite_exists", 1},          {"sprite_get_name", 1},       {"sprite_get_number", 1},
        {"sprite_get_width", 1},       {"sprite_get_height", 1},     {"sprite_get_transparent", 1},
        {"sprite_get_smooth", 1},      {"sprite_get_preload", 1},    {"sprite_get_precise", 1},
        {"sprite_get_xoffset", 1},     {"sprite_get_yoffset", 1},    {"sprite_get_bbox_mode", 1},
        {"sprite_get_bbox_left", 1},   {"sprite_get_bbox_right", 1}, {"sprite_get_bbox_top", 1},
        {"sprite_get_bbox_bottom", 1}, {"sprite_set_offset", 3},     {"sprite_set_bbox_mode", 2},
        {"sprite_set_bbox", 5},        {"sprite_set_precise", 2},    {"sprite_collision_mask", 9},

        {"sprite_prefetch", 1},        {"sprite_flush", 1},
    };
    for (const auto& [name, count] : builtins)
        EXPECT_EQ(Test_RefusedArguments(name, std::vector<TTestArg>(static_cast<size_t>(count), 0.0)),
                  Test_EachInItsPlace(count))
            << name;
    // The speed built-ins of new-format games.
    Builtin_Free();
    // The flag has to be set before registering, since the speed built-ins belong to new-format
    // games.
    g_bNewFormatData = true;
    InitResourceFunctions();
    for (const auto& [name, count] :
         {std::pair<const char*, int>{"sprite_set_speed", 3}, {"sprite_get_speed_type", 1}, {"sprite_get_speed", 1}})
        EXPECT_EQ(Test_RefusedArguments(name, std::vector<TTestArg>(static_cast<size_t>(count), 0.0)),
                  Test_EachInItsPlace(count))
            << name;
    // TearDown does not reset this flag, so the test does, or it would carry over into the next
    // one.
    g_bNewFormatData = false;
}
