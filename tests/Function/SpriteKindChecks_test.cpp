// The sprite built-ins that refuse vector and skeleton sprites name the built-in and the sprite at fault; those that
// pass their checks hand the sprites on (seen by the reports of sprites that have no frames of their own); a
// replacement of a missing sprite answers -1 in both data formats, and the cache sizes do nothing and answer 0.
#include "Code/ValueFixture.h"
#include "Collision/CollisionFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Resource.h"
#include "support/BuiltinCall.h"

#include <string>

namespace
{
// Runs sprite built-ins by name on a target and a source sprite whose kinds a test sets by hand,
// then reads the outcome from the captured error text, the return value or the frame count. SetUp
// registers the resource functions for format 800 and makes the sprites; Register can switch the
// format midway through a test. The captured text is shared by the calls of a test, so it is
// cleared between them to tie a report to the call just made. TearDown frees the built-ins and
// sets the format code back to 0 before the base fixture goes down.
class SpriteKindChecks : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        Register(800);
        MakeSprite(4, 4, 0, 0, 0); // sprite 0: the sprites under test are others
        m_target = MakeSprite(16, 8, 2, 3, 1);
        m_source = MakeSprite(4, 4, 0, 0, 0);
    }
    void TearDown() override
    {
        Builtin_Free();
        g_GameHeader.formatCode = 0;
        CollisionTest::TearDown();
    }
    // The format code has to be in place before InitResourceFunctions runs, because registration
    // depends on it: sprite_replace is called with seven arguments under 800 and with nine under
    // 700.
    static void Register(int formatCode)
    {
        Builtin_Free();
        g_GameHeader.formatCode = formatCode;
        InitResourceFunctions();
    }
    static double Call(const char* name, std::initializer_list<double> args) { return Test_CallBuiltin(name, args); }
    // Overwrites the kind field alone and puts no vector or skeleton data behind it, so it suits
    // calls that are decided by the kind.
    void Kinds(int target, int source)
    {
        Sprite_Data(m_target)->m_kind = target;
        Sprite_Data(m_source)->m_kind = source;
    }

    int m_target = -1, m_source = -1;
    ErrorCapture m_errors;
};
} // namespace

TEST_F(SpriteKindChecks, AssignAndMergeNameTheSpriteOfTheWrongKind)
{
    const struct
    {
        // The reason is the text after the built-in's name and a colon, so one table serves both
        // sprite_assign and sprite_merge.
        int target, source;
        const char* reason;
    } cases[] = {
        {SPRITE_KIND_VECTOR, SPRITE_KIND_BITMAP,
         "not supported for vector sprites - destination sprite is a vector sprite"},
        {SPRITE_KIND_BITMAP, SPRITE_KIND_VECTOR, "not supported for vector sprites - source sprite is a vector sprite"},
        {SPRITE_KIND_SKELETON, SPRITE_KIND_BITMAP,
         "not supported for skeleton based sprites - destination sprite is a skeleton sprite"},
        {SPRITE_KIND_BITMAP, SPRITE_KIND_SKELETON,
         "not supported for skeleton based sprites - source sprite is a skeleton sprite"},
        // The destination's kind is looked at first.
        {SPRITE_KIND_VECTOR, SPRITE_KIND_SKELETON,
         "not supported for vector sprites - destination sprite is a vector sprite"},
    };
    for (const char* op : {"sprite_assign", "sprite_merge"})
        for (const auto& c : cases)
        {
            Kinds(c.target, c.source);
            m_errors.Clear();
            Call(op, {double(m_target), double(m_source)});
            // The report about duplicated frames comes from the step after the kind checks, so its
            // absence shows that the call ended at the refusal.
            EXPECT_EQ(m_errors.Text().find("duplicated"), std::string::npos) << op << " " << c.reason;
            EXPECT_TRUE(m_errors.Contains(std::string(op) + ": " + c.reason)) << op << ": " << m_errors.Text();
        }

    // Sprites of the right kind are merged: these have no frames of their own, which the merge reports.
    Kinds(SPRITE_KIND_BITMAP, SPRITE_KIND_BITMAP);
    m_errors.Clear();
    Call("sprite_merge", {double(m_target), double(m_source)});
    EXPECT_TRUE(m_errors.Contains("sprite_merge() requires the destination sprite to have been duplicated"))
        << m_errors.Text();
    m_errors.Clear();
    // The source was made last, so nine past its index there is no sprite.
    Call("sprite_merge", {double(m_target), double(m_source + 9)});
    EXPECT_TRUE(m_errors.Contains("Cannot merge to or from non-existing sprite")) << m_errors.Text();
}

TEST_F(SpriteKindChecks, AlphaFromSpriteMaskAndSurfaceFramesRefuseVectorSprites)
{
    // Held as doubles because an int variable in a braced list of doubles is a narrowing
    // conversion and does not compile; literals such as 15 are constants and may stand there.
    const double target = m_target, source = m_source;
    Kinds(SPRITE_KIND_VECTOR, SPRITE_KIND_BITMAP);
    Call("sprite_set_alpha_from_sprite", {target, source});
    EXPECT_EQ(m_errors.Text().find("duplicated"), std::string::npos);
    EXPECT_TRUE(m_errors.Contains("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to change "
                                  "is a vector sprite"))
        << m_errors.Text();
    m_errors.Clear();
    // The corners 0, 0 and 15, 7 are inclusive and span the whole 16 by 8 target, so the rectangle
    // gives no reason to refuse and the kind is what is reported.
    Call("sprite_collision_mask", {target, 0, 0, 0, 0, 15, 7, 0, 0});
    EXPECT_TRUE(m_errors.Contains("sprite_collision_mask: not supported for vector sprites")) << m_errors.Text();
    m_errors.Clear();
    Call("sprite_add_from_surface", {target, 0, 0, 0, 4, 4, 0, 0});
    EXPECT_TRUE(m_errors.Contains("sprite_add_from_surface: not supported with vector sprites")) << m_errors.Text();
    // Still the one frame from SetUp: the refused call appended nothing.
    EXPECT_EQ(Sprite_Data(m_target)->m_numFrames, 1);

    m_errors.Clear();
    // With the kinds swapped the target passes its check, and the call gets as far as the check of
    // the source.
    Kinds(SPRITE_KIND_BITMAP, SPRITE_KIND_VECTOR);
    Call("sprite_set_alpha_from_sprite", {target, source});
    EXPECT_EQ(m_errors.Text().find("duplicated"), std::string::npos);
    EXPECT_TRUE(m_errors.Contains("sprite_set_alpha_from_sprite: not supported with vector sprites - sprite to derive "
                                  "transparency from is a vector sprite"))
        << m_errors.Text();

    // Two bitmap sprites go on to the sprite, which wants frames of its own.
    m_errors.Clear();
    Kinds(SPRITE_KIND_BITMAP, SPRITE_KIND_BITMAP);
    Call("sprite_set_alpha_from_sprite", {target, source});
    EXPECT_TRUE(m_errors.Contains("sprite_set_alpha_from_sprite() requires the destination sprite to have been "
                                  "duplicated"))
        << m_errors.Text();
    m_errors.Clear();
    // A missing source ends this call without any report, not even the one about duplicated
    // frames, whereas sprite_merge reports a missing sprite.
    Call("sprite_set_alpha_from_sprite", {target, source + 9});
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(SpriteKindChecks, ReplacingAMissingSpriteAnswersMinusOneInBothFormats)
{
    EXPECT_EQ(Call("sprite_replace", {double(m_source + 9), 0, 1, 0, 0, 0, 0}), -1);
    // Registers the built-ins anew for the older format, whose sprite_replace takes two more
    // arguments; the index of the missing sprite stays the same.
    Register(700);
    EXPECT_EQ(Call("sprite_replace", {double(m_source + 9), 0, 1, 0, 0, 0, 0, 0, 0}), -1);
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(SpriteKindChecks, CacheSizesDoNothingAndAnswerZero)
{
    for (const char* name :
         {"sprite_set_cache_size", "sprite_set_cache_size_ext", "font_set_cache_size", "sprite_get_tpe"})
    {
        // Starts at 5 so that the 0 expected below must have been written by the built-in and
        // cannot be a leftover.
        RValue result = MakeReal(5);
        RValue args[3] = {MakeReal(m_target), MakeReal(4), MakeReal(2)};
        ASSERT_TRUE(Test_InvokeBuiltin(name, result, args, 3)) << name;
        EXPECT_EQ(result.Kind(), KIND_REAL) << name;
        EXPECT_EQ(result.val, 0) << name;
    }
    EXPECT_EQ(Sprite_Data(m_target)->m_numFrames, 1);
}
