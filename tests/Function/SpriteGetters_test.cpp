// The sprite getters field by field: a sprite whose fields all differ answers each getter with its own field, its
// two names give its name, and a missing sprite answers -1 to every getter.
#include "Code/ValueFixture.h"
#include "Collision/CollisionFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Resource.h"
#include "support/BuiltinCall.h"

#include <string>

namespace
{
class SpriteGetters : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        Builtin_Free();
        g_GameHeader.formatCode = 800;
        InitResourceFunctions();
        MakeSprite(4, 4, 0, 0, 0); // sprite 0: the sprite under test is another
        m_sprite = MakeSprite(16, 8, 2, 3, 1, {std::vector<uint8_t>(16 * 8, 1)}, 4);
        CSprite* s = Sprite_Data(m_sprite);
        s->m_bbox.left = 5;
        s->m_bbox.top = 6;
        s->m_bbox.right = 11;
        s->m_bbox.bottom = 7;
        s->m_bboxMode = 2;
        s->m_bTransparent = false;
        s->m_bSmooth = true;
        s->m_bPreload = false;
    }
    void TearDown() override
    {
        Builtin_Free();
        g_GameHeader.formatCode = 0;
        CollisionTest::TearDown();
    }
    static double Call(const char* name, std::initializer_list<double> args) { return Test_CallBuiltin(name, args); }

    int m_sprite = -1;
    ErrorCapture m_errors;
};

const struct
{
    const char* name;
    double answer;
} kGetters[] = {
    {"sprite_get_number", 4},      {"sprite_get_width", 16},      {"sprite_get_height", 8},
    {"sprite_get_transparent", 0}, {"sprite_get_smooth", 1},      {"sprite_get_preload", 0},
    {"sprite_get_precise", 1},     {"sprite_get_xoffset", 2},     {"sprite_get_yoffset", 3},
    {"sprite_get_bbox_mode", 2},   {"sprite_get_bbox_left", 5},   {"sprite_get_bbox_right", 11},
    {"sprite_get_bbox_top", 6},    {"sprite_get_bbox_bottom", 7},
};
} // namespace

TEST_F(SpriteGetters, EachGetterAnswersItsOwnField)
{
    for (const auto& g : kGetters)
        EXPECT_EQ(Call(g.name, {double(m_sprite)}), g.answer) << g.name;
    // The flags the other way round.
    CSprite* s = Sprite_Data(m_sprite);
    s->m_bTransparent = true;
    s->m_bSmooth = false;
    s->m_bPreload = true;
    s->m_bPrecise = false;
    EXPECT_EQ(Call("sprite_get_transparent", {double(m_sprite)}), 1);
    EXPECT_EQ(Call("sprite_get_smooth", {double(m_sprite)}), 0);
    EXPECT_EQ(Call("sprite_get_preload", {double(m_sprite)}), 1);
    EXPECT_EQ(Call("sprite_get_precise", {double(m_sprite)}), 0);
    EXPECT_EQ(m_errors.Text(), "");
}

TEST_F(SpriteGetters, NamesAndMissingSprites)
{
    for (const char* getter : {"sprite_get_name", "sprite_name"})
    {
        RValue name = Test_CallBuiltinValue(getter, {double(m_sprite)});
        ASSERT_EQ(name.Kind(), KIND_STRING) << getter;
        EXPECT_EQ(std::string(name.pString->m_pText), Sprite_GetName(m_sprite)) << getter;
        RValue_Release(&name);
    }
    for (const auto& g : kGetters)
        EXPECT_EQ(Call(g.name, {double(m_sprite + 7)}), -1) << g.name;
    EXPECT_EQ(Call("sprite_exists", {double(m_sprite + 7)}), 0);
}

// sprite_save and sprite_save_strip read the sprite from their first argument: a vector sprite that is not the first
// of the table is refused by name.
TEST_F(SpriteGetters, SavingReadsTheSpriteOfTheFirstArgument)
{
    ASSERT_GT(m_sprite, 0) << "the sprite under test must not be sprite 0";
    Sprite_Data(m_sprite)->m_kind = SPRITE_KIND_VECTOR;
    RValue saved = Test_CallBuiltinValue("sprite_save_strip", {double(m_sprite), std::string("strip.png")});
    RValue_Release(&saved);
    EXPECT_TRUE(m_errors.Contains("sprite_save_strip: not supported for vector sprites")) << m_errors.Text();
    m_errors.Clear();
    saved = Test_CallBuiltinValue("sprite_save", {double(m_sprite), 0.0, std::string("frame.png")});
    RValue_Release(&saved);
    EXPECT_TRUE(m_errors.Contains("sprite_save: not supported for vector sprites")) << m_errors.Text();
    Sprite_Data(m_sprite)->m_kind = SPRITE_KIND_BITMAP;
}
