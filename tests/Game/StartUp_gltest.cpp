// The game's start: room 0 sets every global and goes to the language room or the intro; the first-run language
// choice; the intro's timing and its way out.
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "Files/Room/Room_Class.h"
#include "Files/Room/RoomTable.h"
#include "Files/IO/PlatformTestSeams.h"
#include "support/BuiltinSpy.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/VirtualGamepad.h"

#include <cmath>

using namespace menus;

namespace
{
class StartUp : public CMenuTest
{
protected:
    // The intro, entered from the language room with English chosen: its instance, or null when a room is not reached.
    CInstance* EnterIntro()
    {
        if (!ReachRoom(Room::rm_language, 3)) return nullptr;
        SetGlobal("is_spanish", 0.0);
        Call_room_goto(m_driver.First(Obj::obj_control), nullptr, Room::rm_intro);
        if (!ReachRoom(Room::rm_intro, 2)) return nullptr;
        return m_driver.First(Obj::obj_intro);
    }

    void TearDown() override
    {
        PlatformTest_ClearOsType();
        CMenuTest::TearDown();
    }
};
} // namespace

TEST_F(StartUp, FirstStartSetsTheDefaultsAndAsksTheLanguage)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    struct SCase
    {
        const char* global;
        double value;
    };
    const SCase numbers[] = {{"level", 1},
                             {"best_level", 0},
                             {"best_level_mp", 0},
                             {"over_scan_adjust", 0},
                             {"progressive", 0},
                             {"os_paused", 0},
                             {"mode", 0},
                             {"blood", 1},
                             {"location", 0},
                             {"weapon", 0},
                             {"players", 1},
                             {"enemy_count", 2},
                             {"best_level_z", 0},
                             {"best_level_mp_z", 0},
                             {"p1_device", -1},
                             {"p2_device", -1},
                             {"rumble", 1},
                             {"cur_lvl_sp", 1},
                             {"is_spanish", -1},
                             {"touch_cons", 0},
                             {"option_floating_joys", 85},
                             {"allow_blood", 1},
                             {"music", 1},
                             {"voice", 1},
                             {"vol_sound", 1}};
    for (const SCase& c : numbers)
        EXPECT_TRUE(Unit_Equals(Global(c.global), c.value)) << c.global << " " << Unit_Real(Global(c.global));
    EXPECT_TRUE(Unit_TextEquals(Global("zombies_custom"), "Off"));
    EXPECT_TRUE(Unit_TextEquals(Global("hp_custom"), "Normal"));
    EXPECT_TRUE(Unit_TextEquals(Global("speed_custom"), "Normal"));
    // The slot in use is the one the temporary save names (the same text in both).
    EXPECT_EQ(Unit_Compare(Global("user"), Global("prev_user")), 0);

    // The controller lives on into room 1 and draws the game's own cursor on this system.
    CInstance* control = m_driver.First(Obj::obj_control);
    ASSERT_NE(control, nullptr);
    EXPECT_TRUE(Unit_Equals(Unit_Slot(control, Slot::draw_cursor), 1));
    EXPECT_EQ(m_driver.Count(Obj::obj_setup), 0);
    // The intro room takes the window's size.
    CRoom* introRoom = Room_Data(Room::rm_intro);
    ASSERT_NE(introRoom, nullptr);
    EXPECT_EQ(introRoom->m_width, 640);
    EXPECT_EQ(introRoom->m_height, 480);
}

// Stored volumes are clamped and kept to fifths; the language is rounded and clamped to -1..1.
TEST_F(StartUp, VolumesAreStepsOfOneFifth)
{
    Boot();
    CInstance* control = m_driver.First(Obj::obj_control);
    struct SCase
    {
        double stored, volume;
    };
    const SCase cases[] = {{0.73, 0.8}, {7, 1}, {-2, 0}, {0.33, 0.4}, {0.5, 0.4}, {0.1, 0}, {1, 1}};
    for (const SCase& c : cases)
        EXPECT_NEAR(Unit_Real(Menu_VolumeStep(control, nullptr, CUnitValue(c.stored))), c.volume, 1e-12) << c.stored;
}

TEST_F(StartUp, LanguageRoomByKeyboard)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    // With the mouse as input no item holds the highlight; the first key gives it to "English".
    SetGlobal("input_mode", 3);
    EXPECT_EQ(HighlightedObject(), -1);
    SetGlobal("input_mode", 0);
    Unit_CallScript(ovl_Script_scr_select_first_menu_item, m_driver.First(Obj::obj_control), nullptr);
    std::vector<CInstance*> lit = Highlighted(Obj::obj_a_language);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(lit[0], Slot::str_label), "English"));

    // Down moves to "Español" one step after the press; up moves back.
    Press("select_down");
    m_game.RunFrames(1);
    lit = Highlighted(Obj::obj_a_language);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(lit[0], Slot::str_label), "Español"));
    Press("select_up");
    m_game.RunFrames(1);
    lit = Highlighted(Obj::obj_a_language);
    ASSERT_EQ(lit.size(), 1u);
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(lit[0], Slot::str_label), "English"));
    Press("select_down");
    m_game.RunFrames(1);

    // Confirming chooses Spanish and goes to the intro.
    Press("button_pressed");
    EXPECT_EQ(m_driver.Room(), Room::rm_language);
    ASSERT_TRUE(ReachRoom(Room::rm_intro, 3));
    EXPECT_TRUE(Unit_Equals(Global("is_spanish"), 1));
}

TEST_F(StartUp, LanguageByMouseAndWhatTheItemsShow)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    CInstance* english = Instance_FindById(Id(1, 1));
    CInstance* spanish = Instance_FindById(Id(1, 2));
    ASSERT_NE(english, nullptr);
    ASSERT_NE(spanish, nullptr);
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(spanish, Slot::str_label), "Español"));
    CInstance* heading = m_driver.First(Obj::obj_controls);
    ASSERT_NE(heading, nullptr);
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(heading, Slot::str_info),
                                "Text Language / Idioma de texto (El audio es solo en inglés.)"));
    // A right press on an item that does not hold the highlight chooses it one step later.
    ovl_Object_obj_a_language_Mouse_5(english, nullptr);
    m_game.RunFrames(1);
    ASSERT_TRUE(ReachRoom(Room::rm_intro, 2));
    EXPECT_TRUE(Unit_Equals(Global("is_spanish"), 0));
}

TEST_F(StartUp, IntroLeavesAfterNinetyStepsOrOneStepAfterInput)
{
    struct SCase
    {
        int keyAt; // -1 no input
        int steps; // steps spent in room 2
    };
    for (const SCase c : {SCase{-1, 90}, SCase{10, 11}, SCase{0, 1}})
    {
        Restart();
        CInstance* intro = EnterIntro();
        ASSERT_NE(intro, nullptr);
        EXPECT_FALSE(Unit_True(Unit_Get(intro, BuiltinVar::visible)));
        int steps = 0;
        while (m_driver.Room() == Room::rm_intro && steps < 200)
        {
            if (steps == c.keyAt) Unit_Set(intro, BuiltinVar::alarm, CUnitValue(1.0), 0);
            m_game.RunFrames(1);
            ++steps;
            if (steps == 2 && c.keyAt < 0)
            {
                EXPECT_TRUE(Unit_True(Unit_Get(intro, BuiltinVar::visible)));
            }
            if (steps == 89)
            {
                EXPECT_LT(Unit_Real(Unit_Get(intro, BuiltinVar::image_alpha)), 0.2);
            }
        }
        EXPECT_EQ(steps, c.steps) << c.keyAt;
        EXPECT_EQ(m_driver.Room(), Room::rm_save_file_select);
    }
}

// With the control scheme still open the intro records that the question was shown and opens it.
TEST_F(StartUp, IntroOpensTheControlQuestionOnce)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    SetGlobal("touch_cons", -1.0);
    SetGlobal("input_mode", 0.0);
    Call_room_goto(m_driver.First(Obj::obj_control), nullptr, Room::rm_intro);
    ASSERT_TRUE(ReachRoom(Room::rm_intro, 2));
    Unit_Set(m_driver.First(Obj::obj_intro), BuiltinVar::alarm, CUnitValue(1.0), 0);
    ASSERT_TRUE(ReachRoom(Room::rm_controls, 3));
    EXPECT_TRUE(Unit_Equals(Global("touch_cons"), 0));
    CInstance* question = m_driver.First(Obj::obj_controls);
    ASSERT_NE(question, nullptr);
    EXPECT_NE(std::string(Unit_TextOf(Unit_Slot(question, Slot::str_info))).find("keyboard+mouse"), std::string::npos);
    // Continue goes on to the save slots.
    CInstance* next = m_driver.First(Obj::obj_continue);
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(Unit_TextEquals(Unit_Slot(next, Slot::str_label), "Continue"));
    ovl_Object_obj_continue_Mouse_4(next, nullptr);
    ASSERT_TRUE(ReachRoom(Room::rm_save_file_select, 3));
}

// The control scheme the start picks: keyboard and mouse without a touchscreen; with one, on a system other than
// Android that also has both, the stored choice once the question was shown or on a screen over 13.5 inches (the
// question, -1, otherwise); with a touchscreen but not both, the touchscreen.
TEST_F(StartUp, TheStartPicksTheControlSchemeByDevicesScreenAndStoredChoice)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    CInstance* control = m_driver.First(Obj::obj_control);
    const double inches = Unit_Real(Call_display_get_width(control, nullptr)) /
                          Unit_Real(Call_display_get_dpi_x(control, nullptr)),
                 inchesHigh = Unit_Real(Call_display_get_height(control, nullptr)) /
                              Unit_Real(Call_display_get_dpi_y(control, nullptr));
    ASSERT_LT(inches, 13.5);
    ASSERT_LT(inchesHigh, 13.5);
    struct SCase
    {
        double os, touch, keyboard, mouse;
        bool large;           // the dots per inch read as 0: an endless screen
        double shown, stored; // "ControlsChoiceWasShown" and "Touch Cons" in the temporary save; NAN: none
        double picked;
    };
    const SCase cases[] = {
        {1, 0, 1, 1, false, 1, 1, 0},     {1, 1, 1, 1, false, NAN, NAN, -1}, {1, 1, 1, 1, false, 0, 1, -1},
        {1, 1, 1, 1, false, 1, 1, 1},     {1, 1, 1, 1, false, 1, NAN, -1},   {1, 1, 1, 1, false, 1, 5, 1},
        {1, 1, 1, 1, false, 1, -0.4, 0},  {1, 1, 1, 1, true, NAN, NAN, 0},   {1, 1, 1, 1, true, NAN, 1, 1},
        {1, 0.5, 1, 1, false, 1, 1, 0},   {1, 1, 0.5, 1, false, 1, 1, 1},    {1, 1, 1, 0.5, false, 1, 1, 1},
        {1, 1, 0, 1, false, NAN, NAN, 1}, {1, 1, 1, 0, false, NAN, NAN, 1},  {4, 1, 1, 1, false, 1, 1, 0},
        {4, 1, 0, 1, false, NAN, NAN, 1}, {4, 2, 1, 0, false, NAN, NAN, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " touch " << c.touch << " keyboard " << c.keyboard
                                        << " mouse " << c.mouse << (c.large ? " large" : "") << " shown " << c.shown
                                        << " stored " << c.stored);
        Menu_OpenSave(control, nullptr, SAVE_TEMP);
        RValue gone = Test_CallBuiltinValue("ini_section_delete", {std::string("Options")}, control);
        RValue_Release(&gone);
        if (!std::isnan(c.shown))
            Menu_WriteReal(control, nullptr, "Options", "ControlsChoiceWasShown", CUnitValue(c.shown));
        if (!std::isnan(c.stored)) Menu_WriteReal(control, nullptr, "Options", "Touch Cons", CUnitValue(c.stored));
        Menu_CloseSave(control, nullptr, 1);
        PlatformTest_SetOsType(c.os);
        SetGlobal("touchscreen_is_connected", c.touch);
        SetGlobal("keyboard_is_connected", c.keyboard);
        SetGlobal("mouse_is_connected", c.mouse);
        {
            std::vector<std::string> standIns;
            if (c.large) standIns = {"display_get_dpi_x", "display_get_dpi_y"};
            CBuiltinSpy dpi(standIns, CBuiltinSpy::EMode::StandIn);
            ovl_Object_obj_setup_Other_2(control, nullptr);
        }
        EXPECT_DOUBLE_EQ(Real("touch_cons"), c.picked);
    }
}

// On Windows 8 the start adds the settings charm's two entries and the two share offers; elsewhere none.
TEST_F(StartUp, OnWindowsEightTheStartAddsTheCharmsAndShares)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    CInstance* control = m_driver.First(Obj::obj_control);
    for (const double os : {9.0, 1.0})
    {
        SCOPED_TRACE(os);
        PlatformTest_SetOsType(os);
        CBuiltinSpy rec({"win8_settingscharm_add_entry", "win8_share_screenshot", "win8_share_url"},
                        CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_setup_Other_2(control, nullptr);
        if (os != 9)
        {
            EXPECT_TRUE(rec.Calls().empty());
            continue;
        }
        const std::vector<SSpiedCall> entries = rec.Of("win8_settingscharm_add_entry");
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(entries[0].Text(0), "Privacy Policy Webpage");
        EXPECT_EQ(entries[0].Text(1), "https://kestrova.example/privacy");
        EXPECT_EQ(entries[1].Text(0), "Developer Website");
        EXPECT_EQ(entries[1].Text(1), "https://kestrova.example/");
        const std::vector<SSpiedCall> shot = rec.Of("win8_share_screenshot"), url = rec.Of("win8_share_url");
        ASSERT_EQ(shot.size(), 1u);
        EXPECT_EQ(shot[0].Text(0), "Screenshot");
        EXPECT_EQ(shot[0].Text(1), "Share a screenshot of the game.");
        ASSERT_EQ(url.size(), 1u);
        EXPECT_EQ(url[0].Text(0), "https://kestrova.example/game");
        EXPECT_EQ(url[0].Text(1), "Game Webpage");
        EXPECT_EQ(url[0].Text(2), "Share the game's webpage.");
    }
}

// The intro is skipped (its alarm 0 set to the next step) by a press of one of its keys (Android's own key codes
// there), a click, or a button of the current pad; another key, or a pad with none current, leaves it running.
TEST_F(StartUp, TheIntroIsSkippedByItsKeysAClickOrThePadsButtons)
{
    Boot();
    CInstance* intro = EnterIntro();
    ASSERT_NE(intro, nullptr);
    CVirtualGamepad pad;
    // What the input manager does each step: one pad, and its layout.
    SetGlobal("gamepad_devices", 1.0);
    Unit_CallScript(&ovl_Script_scr_remap_gamepads, m_driver.First(Obj::obj_control), nullptr);
    m_game.RunFrames(1);
    struct SCase
    {
        const char* name;
        double os;
        int key; // -1: none
        bool click;
        double gpCur;
        bool button; // the pad's first face button pressed
        bool skips;
    };
    const SCase cases[] = {
        {"enter", 1, 13, false, -1, false, true},
        {"x", 1, 88, false, -1, false, true},
        {"b", 1, 66, false, -1, false, false},
        {"android b", 4, 66, false, -1, false, true},
        {"android enter", 4, 13, false, -1, false, false},
        {"click", 1, -1, true, -1, false, true},
        {"pad", 1, -1, false, 0, true, true},
        {"pad not current", 1, -1, false, -1, true, false},
        {"nothing", 1, -1, false, 0, false, false},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetGlobal("gp_cur", c.gpCur);
        pad.SetButton(MC_VBUTTON_A, c.button);
        m_game.RunFrames(1);
        PlatformTest_SetOsType(c.os);
        if (c.key >= 0) m_driver.KeyTap(c.key);
        if (c.click) m_driver.MouseClick(10, 10);
        Unit_Set(intro, BuiltinVar::alarm, CUnitValue(-1.0), 0);
        ovl_Object_obj_intro_Step_2(intro, nullptr);
        EXPECT_DOUBLE_EQ(Unit_Real(Unit_Get(intro, BuiltinVar::alarm, 0)), c.skips ? 1 : -1);
        PlatformTest_ClearOsType();
        pad.SetButton(MC_VBUTTON_A, false);
        Unit_Set(intro, BuiltinVar::alarm, CUnitValue(-1.0), 0);
        m_game.RunFrames(1);
        ASSERT_EQ(m_driver.Room(), Room::rm_intro);
    }
}

// The language room's notice is set left and top aligned in the main font.
TEST_F(StartUp, TheLanguageNoticeIsSetInTheMainFont)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    CInstance* notice = m_driver.First(Obj::obj_controls);
    ASSERT_NE(notice, nullptr);
    CBuiltinSpy rec({"draw_set_font", "draw_set_halign", "draw_set_valign"}, CBuiltinSpy::EMode::StandIn);
    ovl_Object_obj_controls_Draw_0(notice, nullptr);
    const struct
    {
        const char* name;
        double value;
    } settings[] = {{"draw_set_font", Font::fnt_main}, {"draw_set_halign", 0}, {"draw_set_valign", 0}};
    for (const auto& s : settings)
    {
        const std::vector<SSpiedCall> calls = rec.Of(s.name);
        ASSERT_EQ(calls.size(), 1u) << s.name;
        EXPECT_DOUBLE_EQ(calls[0].Real(0), s.value) << s.name;
    }
}

// The intro's alarm 3 takes the slot's stored full-screen state (on when none is stored) where it differs from the
// window's, also into `is_fullscreen`, and closes the slot's file without writing it.
TEST_F(StartUp, TheIntroTakesTheSlotsStoredFullScreenState)
{
    Boot();
    CInstance* intro = EnterIntro();
    ASSERT_NE(intro, nullptr);
    struct SCase
    {
        double stored; // NAN: no key
        double set;    // the state given to the window (its own is off); NAN: none
    };
    for (const SCase c : {SCase{NAN, 1}, SCase{1, 1}, SCase{0, NAN}})
    {
        SCOPED_TRACE(c.stored);
        Menu_OpenSave(intro, nullptr, Menu_SlotFile());
        RValue gone = Test_CallBuiltinValue("ini_section_delete", {std::string("Options")}, intro);
        RValue_Release(&gone);
        if (!std::isnan(c.stored)) Menu_WriteReal(intro, nullptr, "Options", "Fullscreen", CUnitValue(c.stored));
        Menu_CloseSave(intro, nullptr, 1);
        SetGlobal("is_fullscreen", -3.0);
        CBuiltinSpy window({"window_get_fullscreen", "window_set_fullscreen"}, CBuiltinSpy::EMode::StandIn);
        CBuiltinSpy file({"ini_close", "file_text_open_write"});
        ovl_Object_obj_intro_Alarm_3(intro, nullptr);
        const std::vector<SSpiedCall> set = window.Of("window_set_fullscreen");
        if (std::isnan(c.set))
        {
            EXPECT_TRUE(set.empty());
            EXPECT_DOUBLE_EQ(Real("is_fullscreen"), -3);
        }
        else
        {
            ASSERT_EQ(set.size(), 1u);
            EXPECT_DOUBLE_EQ(set[0].Real(0), c.set);
            EXPECT_DOUBLE_EQ(Real("is_fullscreen"), c.set);
        }
        EXPECT_EQ(file.Of("ini_close").size(), 1u);
        EXPECT_TRUE(file.Of("file_text_open_write").empty());
    }
}

// Where the game runs in a window (not on Linux), the start takes the full-screen state stored in the file of the
// slot last used (the temporary save for "_Temp"), on when none is stored, where it differs from the window's, also
// into `is_fullscreen`.
TEST_F(StartUp, TheStartTakesTheStoredFullScreenStateWhereTheGameRunsInAWindow)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    CInstance* control = m_driver.First(Obj::obj_control);
    struct SCase
    {
        double os;
        const char* lastUser;
        double inTemp, inSlot; // "Fullscreen" in the temporary save and in slot 2's file; NAN: none
        double set;            // the state given to the window (its own is off); NAN: none
    };
    const SCase cases[] = {{0, "_Temp", 1, 0, 1}, {0, "_Temp", NAN, 0, 1}, {0, "_Temp", 0, 1, NAN},
                           {0, "2", 0, 1, 1},     {0, "2", 1, 0, NAN},     {6, "_Temp", 1, 1, NAN}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "os " << c.os << " last " << c.lastUser << " temp " << c.inTemp << " slot "
                                        << c.inSlot);
        for (const auto& [file, value] : {std::pair<const char*, double>{SAVE_TEMP, c.inTemp},
                                          std::pair<const char*, double>{"Kestrova_Save2", c.inSlot}})
        {
            Menu_OpenSave(control, nullptr, file);
            RValue gone = Test_CallBuiltinValue("ini_section_delete", {std::string("Options")}, control);
            RValue_Release(&gone);
            if (!std::isnan(value)) Menu_WriteReal(control, nullptr, "Options", "Fullscreen", CUnitValue(value));
            Menu_CloseSave(control, nullptr, 1);
        }
        Menu_OpenSave(control, nullptr, SAVE_TEMP);
        Call_ini_write_string(control, nullptr, "Temp", "LastUsedSave", c.lastUser);
        Menu_CloseSave(control, nullptr, 1);
        ovl_Object_obj_setup_Create_0(control, nullptr);
        PlatformTest_SetOsType(c.os);
        SetGlobal("is_fullscreen", -3.0);
        std::vector<SSpiedCall> set;
        {
            CBuiltinSpy window({"window_get_fullscreen", "window_set_fullscreen"}, CBuiltinSpy::EMode::StandIn);
            ovl_Object_obj_setup_Other_2(control, nullptr);
            set = window.Of("window_set_fullscreen");
        }
        PlatformTest_ClearOsType();
        if (std::isnan(c.set))
        {
            EXPECT_TRUE(set.empty());
            EXPECT_DOUBLE_EQ(Real("is_fullscreen"), -3);
            continue;
        }
        ASSERT_EQ(set.size(), 1u);
        EXPECT_DOUBLE_EQ(set[0].Real(0), c.set);
        EXPECT_DOUBLE_EQ(Real("is_fullscreen"), c.set);
    }
}
