// What the shadowed-text scripts, the slot name and the screen background ask of the drawing built-ins: the built-ins
// are swapped for recorders while each test runs, so every call is seen with its arguments, in order.
#include "Game/GroundFixture.h"

#include "support/BuiltinSpy.h"

#include <optional>
#include <vector>

using namespace ground;

namespace
{
// Runs drawing scripts and one Draw unit directly, without waiting for a frame, then compares the
// recorded calls with the expected ones. These names serve twice: they choose which built-ins are
// replaced and they identify the recorded calls.
constexpr char kSetColour[] = "draw_set_colour", kText[] = "draw_text", kTextExt[] = "draw_text_ext",
               kTextExtTransformed[] = "draw_text_ext_transformed", kBackground[] = "draw_background";

class CGroundDrawTest : public CGroundTest
{
protected:
    void SetUp() override
    {
        CGroundTest::SetUp();
        Boot();
        // Installed only after the boot, so drawing done while the game starts is not in the
        // record.
        m_draws.emplace(
            std::initializer_list<const char*>{kSetColour, kText, kTextExt, kTextExtTransformed, kBackground},
            CBuiltinSpy::EMode::StandIn);
    }
    void TearDown() override
    {
        // Undone in reverse order: the recorders go while the game is still up, before the base
        // class shuts it down.
        m_draws.reset();
        CGroundTest::TearDown();
    }
    const std::vector<SSpiedCall>& Calls() const { return m_draws->Calls(); }
    // The five draws and two colour changes of the shadow pattern around (x, y).
    void ExpectShadowPattern(const char* draw, double x, double y, double colour)
    {
        const std::vector<SSpiedCall>& calls = Calls();
        // Stops here on a wrong count, because the lines below index up to call 6.
        ASSERT_EQ(calls.size(), 7u);
        EXPECT_EQ(calls[0].name, kSetColour);
        EXPECT_EQ(calls[0].numbers, std::vector<double>{0});
        // The order is part of the check. For text at (100, 50) the copies land at (100.7, 50.7),
        // (99.3, 49.3), (99.3, 50.7) and (100.7, 49.3).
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

    // Optional so that its lifetime can start after Boot and end before the shutdown; Calls()
    // needs it filled.
    std::optional<CBuiltinSpy> m_draws;
};
} // namespace

TEST_F(CGroundDrawTest, ShadowedTextIsFourBlackCopiesThenTheColour)
{
    Script(&ovl_Script_draw_text_shadow, 100, 50, "Hello", 65535);
    ExpectShadowPattern(kText, 100, 50, 65535);
    EXPECT_EQ(Calls()[6].texts.at(0), "Hello");

    m_draws->Clear();
    Script(&ovl_Script_draw_text_ext_shadow, 10, 20, "Line#two", 18, 300, 255);
    ExpectShadowPattern(kTextExt, 10, 20, 255);
    // Numbers keep the argument positions, with the text taking slot 2, so 18 and 300 sit at 3 and
    // 4. Call 3 is the third shadow copy, which shows that the shadow wraps like the main text.
    EXPECT_EQ(Calls()[3].numbers[3], 18);
    EXPECT_EQ(Calls()[3].numbers[4], 300);

    m_draws->Clear();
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
    // Modes 4 and 5 expect colour 255 and mode 0 expects 33023; is_spanish changes only the label.
    const SCase cases[] = {
        {"", 0, 0, "Save File 1", 33023}, {"3", 4, 0, "Save File 3", 255}, {"2", 5, 1, "Archivo guardado 2", 255}};
    for (const SCase& c : cases)
    {
        // Without this the second case would see 14 calls instead of 7.
        m_draws->Clear();
        SetGlobal("user", CUnitValue(c.user));
        SetGlobal("mode", CUnitValue(c.mode));
        SetGlobal("is_spanish", CUnitValue(c.spanish));
        Script(&ovl_Script_scr_draw_save_name);
        // With the 800 by 600 view and an adjustment of 20, the text belongs at (770, 570): the
        // adjustment moves x but not y.
        ExpectShadowPattern(kTextExtTransformed, 800 - 10 - 20, 600 - 30, c.colour);
        EXPECT_EQ(Calls()[6].texts.at(0), c.label);
    }
}

TEST_F(CGroundDrawTest, BackgroundAtTheViewsRightEdge)
{
    Unit_Set(m_manager, BuiltinVar::view_wview, CUnitValue(740.0), 0);
    SetGlobal("mode", CUnitValue(0.0));
    // The manager stands in as the instance, since the test needs just one call per mode.
    ovl_Object_obj_background_Draw_0(m_manager, nullptr);
    SetGlobal("mode", CUnitValue(4.0));
    ovl_Object_obj_background_Draw_0(m_manager, nullptr);
    ASSERT_EQ(Calls().size(), 2u);
    // The left edge is the view width less 480 in mode 0, giving 260, and less 640 in mode 4,
    // giving 100.
    EXPECT_EQ(Calls()[0].numbers, (std::vector<double>{12, 740 - 480, 0}));
    EXPECT_EQ(Calls()[1].numbers, (std::vector<double>{13, 740 - 640, 0}));
}
