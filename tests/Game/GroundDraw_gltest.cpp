// What the shadowed-text scripts, the slot name and the screen background ask of the drawing built-ins: the built-ins
// are swapped for recorders while each test runs, so every call is seen with its arguments, in order.
#include "Game/GroundFixture.h"

#include "Files/Code/Builtins.h"

#include <cmath>
#include <vector>

using namespace ground;

namespace
{
struct SCall
{
    std::string name;
    std::vector<double> numbers; // the real arguments, NaN for others
    std::string text;            // the first string argument
};

std::vector<SCall>& Calls()
{
    static std::vector<SCall> calls;
    return calls;
}

template <const char* Name> void Record(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    SCall call{Name, {}, {}};
    for (int i = 0; i < argc; ++i)
    {
        if (args[i].Kind() == KIND_STRING)
        {
            if (call.text.empty()) call.text = Unit_TextOf(args[i]);
            call.numbers.push_back(std::nan(""));
        }
        else
        {
            call.numbers.push_back(Unit_Real(args[i]));
        }
    }
    Calls().push_back(call);
    RValue_Release(&result);
    result.val = 0;
    result.kind = KIND_REAL;
}

constexpr char kSetColour[] = "draw_set_colour", kText[] = "draw_text", kTextExt[] = "draw_text_ext",
               kTextExtTransformed[] = "draw_text_ext_transformed", kBackground[] = "draw_background";

class CGroundDrawTest : public CGroundTest
{
protected:
    void SetUp() override
    {
        CGroundTest::SetUp();
        Boot();
        Swap(kSetColour, &Record<kSetColour>);
        Swap(kText, &Record<kText>);
        Swap(kTextExt, &Record<kTextExt>);
        Swap(kTextExtTransformed, &Record<kTextExtTransformed>);
        Swap(kBackground, &Record<kBackground>);
        Calls().clear();
    }
    void TearDown() override
    {
        for (const auto& [name, original] : m_originals)
            Builtin_SetFunction(name, original);
        CGroundTest::TearDown();
    }
    void Swap(const char* name, BuiltinFunc recorder)
    {
        int id = -1;
        ASSERT_TRUE(Builtin_FindByName(name, &id)) << name;
        BuiltinFunc original = nullptr;
        Builtin_GetByIndex(id, nullptr, &original, nullptr, nullptr);
        m_originals.emplace_back(name, original);
        Builtin_SetFunction(name, recorder);
    }
    // The five draws and two colour changes of the shadow pattern around (x, y).
    void ExpectShadowPattern(const char* draw, double x, double y, double colour)
    {
        const std::vector<SCall>& calls = Calls();
        ASSERT_EQ(calls.size(), 7u);
        EXPECT_EQ(calls[0].name, kSetColour);
        EXPECT_EQ(calls[0].numbers, std::vector<double>{0});
        const double offsets[4][2] = {{0.7, 0.7}, {-0.7, -0.7}, {-0.7, 0.7}, {0.7, -0.7}};
        for (int k = 0; k < 4; ++k)
        {
            EXPECT_EQ(calls[1 + k].name, draw);
            EXPECT_DOUBLE_EQ(calls[1 + k].numbers[0], x + offsets[k][0]);
            EXPECT_DOUBLE_EQ(calls[1 + k].numbers[1], y + offsets[k][1]);
        }
        EXPECT_EQ(calls[5].name, kSetColour);
        EXPECT_EQ(calls[5].numbers, std::vector<double>{colour});
        EXPECT_EQ(calls[6].name, draw);
        EXPECT_DOUBLE_EQ(calls[6].numbers[0], x);
        EXPECT_DOUBLE_EQ(calls[6].numbers[1], y);
    }

    std::vector<std::pair<const char*, BuiltinFunc>> m_originals;
};
} // namespace

TEST_F(CGroundDrawTest, ShadowedTextIsFourBlackCopiesThenTheColour)
{
    Script(&ovl_Script_draw_text_shadow, 100, 50, "Hello", 65535);
    ExpectShadowPattern(kText, 100, 50, 65535);
    EXPECT_EQ(Calls()[6].text, "Hello");

    Calls().clear();
    Script(&ovl_Script_draw_text_ext_shadow, 10, 20, "Line#two", 18, 300, 255);
    ExpectShadowPattern(kTextExt, 10, 20, 255);
    EXPECT_EQ(Calls()[3].numbers[3], 18);
    EXPECT_EQ(Calls()[3].numbers[4], 300);

    Calls().clear();
    Script(&ovl_Script_draw_text_ext_scale_shadow, 10, 20, "Big", 0, 1000, 2, 33023);
    ExpectShadowPattern(kTextExtTransformed, 10, 20, 33023);
    // The same scale both ways, no rotation; the offset stays 0.7 at scale 2.
    const std::vector<double>& last = Calls()[6].numbers;
    ASSERT_EQ(last.size(), 8u);
    EXPECT_EQ(last[5], 2);
    EXPECT_EQ(last[6], 2);
    EXPECT_EQ(last[7], 0);
}

TEST_F(CGroundDrawTest, SlotNameBottomRightRedInZombieModes)
{
    Unit_Set(m_manager, BuiltinVar::view_wview, CUnitValue(800.0), 0);
    Unit_Set(m_manager, BuiltinVar::view_hview, CUnitValue(600.0), 0);
    SetGlobal("over_scan_adjust", CUnitValue(20.0));
    struct SCase
    {
        const char* user;
        int mode;
        double spanish;
        const char* label;
        double colour;
    };
    const SCase cases[] = {
        {"", 0, 0, "Save File 1", 33023}, {"3", 4, 0, "Save File 3", 255}, {"2", 5, 1, "Archivo guardado 2", 255}};
    for (const SCase& c : cases)
    {
        Calls().clear();
        SetGlobal("user", CUnitValue(c.user));
        SetGlobal("mode", CUnitValue(c.mode));
        SetGlobal("is_spanish", CUnitValue(c.spanish));
        Script(&ovl_Script_scr_draw_save_name);
        ExpectShadowPattern(kTextExtTransformed, 800 - 10 - 20, 600 - 30, c.colour);
        EXPECT_EQ(Calls()[6].text, c.label);
    }
}

TEST_F(CGroundDrawTest, BackgroundAtTheViewsRightEdge)
{
    Unit_Set(m_manager, BuiltinVar::view_wview, CUnitValue(740.0), 0);
    SetGlobal("mode", CUnitValue(0.0));
    ovl_Object_obj_background_Draw_0(m_manager, nullptr);
    SetGlobal("mode", CUnitValue(4.0));
    ovl_Object_obj_background_Draw_0(m_manager, nullptr);
    ASSERT_EQ(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].numbers, (std::vector<double>{12, 740 - 480, 0}));
    EXPECT_EQ(Calls()[1].numbers, (std::vector<double>{13, 740 - 640, 0}));
}
