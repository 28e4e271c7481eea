// The two-player set-up screen (room 7) in the game's own data with the game's own input manager: claims by a
// virtual pad's face buttons and by the D key, the Start item refusing until both players are ready, the panels'
// texts and glyphs, a claim released when its pad goes, and the two-player game the Start item begins.
#include "support/BuiltGameTest.h"
#include "support/BuiltinSpy.h"

#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/IO/PlatformTestSeams.h"
#include "Files/Instance/Instance.h"
#include "game/MenuItem.h"
#include "game/ResourceIds.h"
#include "game/Units.h"
#include "tests/support/GameDriver.h"
#include "tests/support/VirtualGamepad.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace
{
constexpr int kKeyD = 'D', kKeyEnter = 13;

class TwoPlayerTest : public CBuiltGameTest
{
protected:
    void SetUp() override
    {
        g_bErrorOccurred = false;
        ASSERT_TRUE(BootToLanguageRoom());
        for (const auto& [name, value] : std::initializer_list<std::pair<const char*, double>>{
                 {"mode", 1}, {"progressive", 0}, {"level", 1}, {"vol_sound", 0}, {"voice", 0}, {"is_spanish", 0}})
            m_driver.SetGlobal(name, CUnitValue(value));
        m_driver.SetGlobal("user", CUnitValue(""));
    }
    void TearDown() override
    {
        EXPECT_FALSE(g_bErrorOccurred);
        CBuiltGameTest::TearDown();
    }
    void EnterSetup()
    {
        Command_RoomGoto(Room::rm_mp_setup);
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_mp_setup; }, 3));
        m_driver.RunFrames(1);
    }
    double Global(const char* name) const { return Unit_Real(m_driver.Global(name)); }
    void Tap(CVirtualGamepad& pad, int button)
    {
        pad.SetButton(button, true);
        m_driver.RunFrames(1);
        pad.SetButton(button, false);
        m_driver.RunFrames(1);
    }
    void TapKey(int key)
    {
        m_driver.KeyTap(key);
        m_driver.RunFrames(1);
    }
    // The texts drawn by the Start item beside its button (its readiness text).
    std::string StartText(const CBuiltinSpy& rec) const
    {
        CInstance* start = m_driver.First(Obj::obj_mp_start);
        const double x = Unit_Real(m_driver.Variable(start, "x"));
        std::string last;
        for (const SSpiedCall& c : rec.Of("draw_text"))
            if (c.Real(0) > x + 80 && c.Real(0) < x + 100) last = c.Text(2);
        return last;
    }
};
} // namespace

TEST_F(TwoPlayerTest, ClaimsRefusedStartAndATwoPlayerGame)
{
    CVirtualGamepad pad;
    m_driver.RunFrames(3);
    ASSERT_GE(Global("gamepad_devices"), 1);
    EnterSetup();
    // Without a touchscreen the touchscreen item is gone and Start sits 40 px lower.
    EXPECT_EQ(m_driver.Count(Obj::obj_mp_touch_controls), 0);
    EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(m_driver.First(Obj::obj_mp_start), "y")), 360 + 40);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -1);
    EXPECT_DOUBLE_EQ(Global("p2_device"), -1);

    CBuiltinSpy rec({"draw_text", "draw_sprite"});
    m_driver.RunFrames(1);
    EXPECT_EQ(StartText(rec), "Players aren't ready.");

    // The pad's fourth face button: player 2 plays with pad 0.
    Tap(pad, MC_VBUTTON_Y);
    EXPECT_DOUBLE_EQ(Global("p2_device"), 0);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -1);
    // Player 1's button on player 2's pad does nothing.
    Tap(pad, MC_VBUTTON_X);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -1);
    EXPECT_DOUBLE_EQ(Global("p2_device"), 0);
    // D claims keyboard and mouse for player 1, and D again gives them up.
    TapKey(kKeyD);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -2);
    TapKey(kKeyD);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -1);

    // Start refuses while player 1 is not ready, and says so; chosen by key it still hides the touch controls.
    rec.Clear();
    m_driver.RunFrames(1);
    EXPECT_EQ(StartText(rec), "Player 1 isn't ready.");
    // The panels: player 1's third-button glyph, player 2's fourth, and the pad's description in place of "%%".
    bool p1Glyph = false, p2Glyph = false;
    const double p2Sprite = Unit_Real(m_driver.Variable(m_driver.First(Obj::obj_mp_setup), "p2_sprite"));
    for (const SSpiedCall& c : rec.Of("draw_sprite"))
    {
        p1Glyph |= c.Real(1) == 2 && c.Real(3) == 134 && c.Real(0) >= 21 && c.Real(0) <= 23;
        p2Glyph |= c.Real(0) == p2Sprite && c.Real(1) == 3 && c.Real(3) == 251;
    }
    EXPECT_TRUE(p1Glyph);
    EXPECT_TRUE(p2Glyph);
    const std::string description = Unit_TextOf(Call_gamepad_get_description(nullptr, nullptr, 0));
    bool panel = false;
    for (const SSpiedCall& c : rec.Of("draw_text"))
        panel |= c.Text(2).find("Player 2: Ready#Playing with " + description + "#Press") != std::string::npos &&
                 c.Text(2).find("%%") == std::string::npos;
    EXPECT_TRUE(panel) << description;

    m_driver.SetGlobal("no_touch_gui", CUnitValue(0));
    ASSERT_TRUE(Unit_Equals(m_driver.Variable(m_driver.First(Obj::obj_mp_start), "selected"), 1));
    TapKey(kKeyEnter);
    EXPECT_EQ(m_driver.Room(), Room::rm_mp_setup);
    EXPECT_DOUBLE_EQ(Global("no_touch_gui"), 1);

    // Both ready: the Start item begins two-player survival in the first map room.
    TapKey(kKeyD);
    rec.Clear();
    m_driver.RunFrames(1);
    EXPECT_EQ(StartText(rec), "Ready!");
    TapKey(kKeyEnter);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_map_building; }, 3));
    EXPECT_DOUBLE_EQ(Global("mode"), 1);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -2);
    EXPECT_DOUBLE_EQ(Global("p2_device"), 0);
}

// With a touchscreen the touch item stays under Start, which keeps its place 40 px higher; the highlight passes
// between the two each way, and Enter on the touch item or either button on it starts the two-player game at once,
// with no claim made.
TEST_F(TwoPlayerTest, WithATouchscreenTheTouchItemStartsTheGameAtOnce)
{
    constexpr int kKeyDown = 40, kKeyUp = 38;
    m_driver.SetGlobal("touchscreen_is_connected", CUnitValue(1.0));
    auto lit = [&](int object) { return Unit_Equals(m_driver.Variable(m_driver.First(object), "selected"), 1); };
    using Event = void (*)(CInstance*, CInstance*);
    const struct
    {
        const char* name;
        Event click; // null: Enter with the touch item highlighted
    } starts[] = {{"enter", nullptr},
                  {"left", &ovl_Object_obj_mp_touch_controls_Mouse_4},
                  {"right", &ovl_Object_obj_mp_touch_controls_Mouse_5}};
    for (const auto& s : starts)
    {
        SCOPED_TRACE(s.name);
        // The input manager reads the platform's answer again each step: set afresh for each room start.
        m_driver.SetGlobal("touchscreen_is_connected", CUnitValue(1.0));
        EnterSetup();
        ASSERT_EQ(m_driver.Count(Obj::obj_mp_touch_controls), 1);
        EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(m_driver.First(Obj::obj_mp_start), "y")), 360);
        // In the keyboard's input mode (a first arrow key would only switch to it), with Start highlighted.
        m_driver.SetGlobal("input_mode", CUnitValue(0.0));
        Menu_Select(m_driver.First(Obj::obj_mp_start), 1);
        Menu_Select(m_driver.First(Obj::obj_mp_touch_controls), 0);
        // Each press moves the highlight at the next step.
        const std::pair<int, int> moves[] = {{kKeyDown, Obj::obj_mp_touch_controls},
                                             {kKeyDown, Obj::obj_mp_start},
                                             {kKeyUp, Obj::obj_mp_touch_controls},
                                             {kKeyUp, Obj::obj_mp_start},
                                             {kKeyDown, Obj::obj_mp_touch_controls}};
        for (const auto& [key, next] : moves)
        {
            TapKey(key);
            m_driver.RunFrames(1);
            EXPECT_TRUE(lit(next)) << key;
            EXPECT_FALSE(lit(next == Obj::obj_mp_start ? Obj::obj_mp_touch_controls : Obj::obj_mp_start)) << key;
        }
        ASSERT_TRUE(lit(Obj::obj_mp_touch_controls));
        if (s.click == nullptr)
            TapKey(kKeyEnter);
        else
            s.click(m_driver.First(Obj::obj_mp_touch_controls), nullptr);
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_map_building; }, 3));
        EXPECT_DOUBLE_EQ(Global("mode"), 1);
        EXPECT_DOUBLE_EQ(Global("p1_device"), -1);
        EXPECT_DOUBLE_EQ(Global("p2_device"), -1);
    }
}

// The touch item's label, and its notes in orange, red in the zombie modes.
TEST_F(TwoPlayerTest, TheTouchItemsNotesAreRedInTheZombieModes)
{
    m_driver.SetGlobal("touchscreen_is_connected", CUnitValue(1.0));
    for (const double mode : {1.0, 5.0})
    {
        SCOPED_TRACE(mode);
        m_driver.SetGlobal("mode", CUnitValue(mode));
        m_driver.SetGlobal("touchscreen_is_connected", CUnitValue(1.0));
        Command_RoomGoto(Room::rm_main_menu);
        ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_main_menu; }, 3));
        m_driver.SetGlobal("touchscreen_is_connected", CUnitValue(1.0));
        EnterSetup();
        m_driver.RunFrames(2);
        CBuiltinSpy rec({"draw_set_colour", "draw_text_ext"});
        m_driver.RunFrames(1);
        std::set<int> colours;
        for (const SSpiedCall& c : rec.Of("draw_set_colour"))
            if (c.unit == "ovl_Object_obj_mp_touch_controls_Draw_0") colours.insert(static_cast<int>(c.Real(0)));
        EXPECT_EQ(colours.count(MENU_ORANGE), mode == 1 ? 1u : 0u);
        EXPECT_EQ(colours.count(MENU_RED), mode == 5 ? 1u : 0u);
        EXPECT_TRUE(rec.Drew("Play with#Touchscreen"));
    }
}

// A second press of a pad's claim button gives the claim up, for either player; the keyboard claim goes with the
// keyboard or the mouse.
TEST_F(TwoPlayerTest, AClaimButtonPressedAgainGivesTheClaimUp)
{
    CVirtualGamepad pad;
    m_driver.RunFrames(3);
    EnterSetup();
    const struct
    {
        int button;
        const char* claim;
    } claims[] = {{MC_VBUTTON_Y, "p2_device"}, {MC_VBUTTON_X, "p1_device"}};
    for (const auto& c : claims)
    {
        SCOPED_TRACE(c.claim);
        Tap(pad, c.button);
        EXPECT_DOUBLE_EQ(Global(c.claim), 0);
        Tap(pad, c.button);
        EXPECT_DOUBLE_EQ(Global(c.claim), -1);
    }
    // Player 1's keyboard claim goes when the keyboard or the mouse goes.
    CInstance* setup = m_driver.First(Obj::obj_mp_setup);
    for (const char* gone : {"keyboard_is_connected", "mouse_is_connected"})
    {
        SCOPED_TRACE(gone);
        m_driver.SetGlobal("p1_device", CUnitValue(-2.0));
        m_driver.SetGlobal("keyboard_is_connected", CUnitValue(1.0));
        m_driver.SetGlobal("mouse_is_connected", CUnitValue(1.0));
        Unit_Slot(setup, Slot::keyboard_was_connected) = CUnitValue(1.0);
        ovl_Object_obj_mp_setup_Step_0(setup, nullptr);
        EXPECT_DOUBLE_EQ(Global("p1_device"), -2);
        m_driver.SetGlobal(gone, CUnitValue(0.0));
        ovl_Object_obj_mp_setup_Step_0(setup, nullptr);
        EXPECT_DOUBLE_EQ(Global("p1_device"), -1);
    }
    m_driver.RunFrames(1);
}

TEST_F(TwoPlayerTest, AClaimedPadThatGoesReleasesItsClaim)
{
    auto pad = std::make_unique<CVirtualGamepad>();
    m_driver.RunFrames(3);
    EnterSetup();
    Tap(*pad, MC_VBUTTON_X);
    ASSERT_DOUBLE_EQ(Global("p1_device"), 0);
    // The second press of the same button gives the pad up, the third takes it again.
    Tap(*pad, MC_VBUTTON_X);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -1);
    Tap(*pad, MC_VBUTTON_X);
    EXPECT_DOUBLE_EQ(Global("p1_device"), 0);
    // Player 2 cannot take player 1's pad.
    Tap(*pad, MC_VBUTTON_Y);
    EXPECT_DOUBLE_EQ(Global("p2_device"), -1);
    pad.reset();
    m_driver.RunFrames(2);
    EXPECT_DOUBLE_EQ(Global("p1_device"), -1);
}

TEST_F(TwoPlayerTest, PlayerTwoWalksAndFiresWithThePadsSticks)
{
    CVirtualGamepad pad;
    m_driver.RunFrames(3);
    EnterSetup();
    Tap(pad, MC_VBUTTON_Y);
    TapKey(kKeyD);
    ASSERT_DOUBLE_EQ(Global("p2_device"), 0);
    ASSERT_DOUBLE_EQ(Global("p1_device"), -2);
    TapKey(kKeyEnter);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_map_building; }, 3));
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Count(Obj::obj_level_start) == 0; }, 200));
    ASSERT_EQ(m_driver.Count(Obj::obj_player), 2);
    CInstance* second = nullptr;
    for (CUnitWith w(nullptr, nullptr, Obj::obj_player); w.Next();)
        if (Unit_Equals(m_driver.Variable(w.Self(), "player"), 2)) second = w.Self();
    ASSERT_NE(second, nullptr);
    const double x = Unit_Real(m_driver.Variable(second, "x")), y = Unit_Real(m_driver.Variable(second, "y"));
    pad.SetStick(MC_VAXIS_LEFTX, -1);
    pad.SetStick(MC_VAXIS_RIGHTY, -0.9);
    m_driver.RunFrames(4);
    EXPECT_LT(Unit_Real(m_driver.Variable(second, "hspeed")), 0);
    EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(second, "fire")), 1);
    EXPECT_NE(Unit_Real(m_driver.Variable(second, "x")) * 1000 + Unit_Real(m_driver.Variable(second, "y")),
              x * 1000 + y);
}

// A pad drives only the player who claimed it: with player 2 on the second pad and player 1 on the keyboard, the
// second pad's stick walks player 2 and leaves player 1 standing.
TEST_F(TwoPlayerTest, APadDrivesOnlyThePlayerWhoClaimedIt)
{
    CVirtualGamepad first, second;
    m_driver.RunFrames(3);
    EnterSetup();
    Tap(second, MC_VBUTTON_Y);
    TapKey(kKeyD);
    ASSERT_DOUBLE_EQ(Global("p2_device"), 1);
    ASSERT_DOUBLE_EQ(Global("p1_device"), -2);
    TapKey(kKeyEnter);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Room() == Room::rm_map_building; }, 3));
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Count(Obj::obj_level_start) == 0; }, 200));
    CInstance* players[3] = {};
    for (CUnitWith w(nullptr, nullptr, Obj::obj_player); w.Next();)
        players[static_cast<int>(Unit_Real(m_driver.Variable(w.Self(), "player")))] = w.Self();
    ASSERT_NE(players[1], nullptr);
    ASSERT_NE(players[2], nullptr);
    second.SetStick(MC_VAXIS_LEFTX, -1);
    m_driver.RunFrames(3);
    EXPECT_LT(Unit_Real(m_driver.Variable(players[2], "hspeed")), 0);
    EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(players[1], "hspeed")), 0);
    EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(players[1], "gpnum")), -1);
    second.SetStick(MC_VAXIS_LEFTX, 0);
}

// Player 1's panel while unclaimed offers keyboard and mouse only when both are there; Android names what is missing,
// other systems leave a blank line. The key glyphs are drawn only with the offer. A run-time error in the drawing
// names its step, also when it arises in a script the step runs: alignment 1, colour and font 2, the title 3, font 4,
// player 1's images 5, player 2's 6, colour 7, the panels 8, the save name 9.
TEST_F(TwoPlayerTest, UnclaimedPanelOffersKeyboardAndMouseOnlyWhenBothAreThere)
{
    m_driver.RunFrames(3);
    EnterSetup();
    CInstance* setup = m_driver.First(Obj::obj_mp_setup);
    ASSERT_NE(setup, nullptr);
    struct SCase
    {
        double os, keyboard, mouse;
        const char* offer; // the line under the pad's offer
        bool keys;
    };
    const SCase cases[] = {
        {1, 1, 1, "Press      or      to play with keyboard+mouse#", true},
        {1, 1, 0, "#", false},
        {1, 0, 1, "#", false},
        {1, 0, 0, "#", false},
        {4, 1, 1, "Press      or      to play with keyboard+mouse#", true},
        {4, 0, 0, "No keyboard or mouse connected#", false},
        {4, 1, 0, "No mouse connected. Keyboard is connected.#", false},
        {4, 0, 1, "No keyboard connected. Mouse is connected.#", false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " keyboard " << c.keyboard << " mouse " << c.mouse);
        PlatformTest_SetOsType(c.os);
        m_driver.SetGlobal("p1_device", CUnitValue(-1.0));
        m_driver.SetGlobal("p2_device", CUnitValue(-1.0));
        m_driver.SetGlobal("keyboard_is_connected", CUnitValue(c.keyboard));
        m_driver.SetGlobal("mouse_is_connected", CUnitValue(c.mouse));
        CBuiltinSpy rec({"draw_sprite", "draw_text", "draw_text_ext_transformed", "draw_set_halign", "draw_set_colour",
                         "draw_set_font"},
                        CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_mp_setup_Draw_0(setup, nullptr);
        PlatformTest_ClearOsType();
        std::string panel;
        for (const SSpiedCall& call : rec.Of("draw_text"))
            if (call.Text(2).rfind("Player 1: ", 0) == 0) panel = call.Text(2);
        EXPECT_EQ(panel, std::string("Player 1: Not Ready#Press      to play with gamepad#") + c.offer +
                             "#Player 2: Not Ready#Press      to play with gamepad");
        int keys = 0;
        for (const SSpiedCall& call : rec.Of("draw_sprite"))
            if (call.Real(0) == Spr::spr_keys) ++keys;
        EXPECT_EQ(keys, c.keys ? 2 : 0);

        std::map<std::string, std::set<int>> lines;
        for (const SSpiedCall& call : rec.Calls())
        {
            if (call.unit == "ovl_Object_obj_mp_setup_Draw_0")
                lines[call.name].insert(call.line);
            else if (!call.callers.empty() && call.callers[0].first == "ovl_Object_obj_mp_setup_Draw_0")
                lines[call.name].insert(call.callers[0].second);
        }
        EXPECT_EQ(lines, (std::map<std::string, std::set<int>>{{"draw_set_halign", {1, 9}},
                                                               {"draw_set_colour", {2, 3, 7, 8}},
                                                               {"draw_set_font", {2, 4, 9}},
                                                               {"draw_text_ext_transformed", {3}},
                                                               {"draw_sprite", {5, 6}},
                                                               {"draw_text", {8}}}));
    }
}

// A run-time error in the set-up screen's events names the step: the first pad's glyph 2 and player 2's 4 of its
// set-up, the smoothing 1 of its room start; a claimed pad's check 1, the claim keys 3, the pads' buttons 4 and the
// smoothing 5 of its step; the smoothing 1 of its room end.
TEST_F(TwoPlayerTest, TheSetUpScreenReportsTheLineOfEachStep)
{
    CVirtualGamepad pad;
    m_driver.RunFrames(3);
    using SLines = std::map<std::string, std::set<int>>;
    {
        CBuiltinSpy spy({"gamepad_is_connected", "texture_set_interpolation"});
        EnterSetup();
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_mp_setup_Create_0"), (SLines{{"gamepad_is_connected", {2, 4}}}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_mp_setup_Other_4"), (SLines{{"texture_set_interpolation", {1}}}));
    }
    Tap(pad, MC_VBUTTON_X);
    ASSERT_DOUBLE_EQ(Global("p1_device"), 0);
    {
        CBuiltinSpy spy({"gamepad_is_connected", "keyboard_check_pressed", "gamepad_button_check_pressed",
                         "texture_set_interpolation"});
        m_driver.RunFrames(1);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_mp_setup_Step_0"), (SLines{{"gamepad_is_connected", {1, 4}},
                                                                         {"keyboard_check_pressed", {3}},
                                                                         {"gamepad_button_check_pressed", {4}},
                                                                         {"texture_set_interpolation", {5}}}));
    }
    CInstance* setup = m_driver.First(Obj::obj_mp_setup);
    CBuiltinSpy spy({"texture_set_interpolation"});
    ovl_Object_obj_mp_setup_Other_5(setup, nullptr);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_mp_setup_Other_5"), (SLines{{"texture_set_interpolation", {1}}}));
}
