// The game's start: room 0 sets every global and goes to the language room or the intro; the first-run language
// choice; the intro's timing and its way out.
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "Files/Room/Room_Class.h"
#include "Files/Room/RoomTable.h"

using namespace menus;

namespace
{
class StartUp : public CMenuTest
{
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
        ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
        SetGlobal("is_spanish", 0.0);
        Call_room_goto(m_driver.First(Obj::obj_control), nullptr, Room::rm_intro);
        ASSERT_TRUE(ReachRoom(Room::rm_intro, 2));
        CInstance* intro = m_driver.First(Obj::obj_intro);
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
