// The game's real data built from the manifest: start-up, the language room, the intro, the save slots and the main
// menu, walked by keyboard as a first-time player would, with the input manager's flags driven by the test.
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "Files/Code/ErrorReport.h"

using namespace menus;

namespace
{
class RealStart : public CMenuTest
{
};
} // namespace

TEST_F(RealStart, FirstStartReachesTheMainMenuAndASurvivalGame)
{
    g_bErrorOccurred = false; // a report of an earlier test in this program
    ASSERT_TRUE(BootToLanguageRoom(1280, 720));
    // Keys take over: "English" takes the highlight and is chosen.
    SetGlobal("input_mode", 0);
    Unit_CallScript(ovl_Script_scr_select_first_menu_item, m_driver.First(Obj::obj_control), nullptr);
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_intro, 3));
    EXPECT_TRUE(Unit_Equals(Global("is_spanish"), 0));
    // The intro leaves by itself for the save slots, where slot 1 holds the highlight.
    ASSERT_TRUE(ReachRoom(Room::rm_save_file_select, 92));
    EXPECT_EQ(HighlightedSlot(), "");
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_main_menu, 3));
    EXPECT_TRUE(Unit_TextEquals(Global("user"), ""));
    EXPECT_EQ(HighlightedObject(), Obj::obj_survival);
    // The wide window widens the view and moves the items in from the edge.
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("over_scan_adjust"), 20);
    EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(m_driver.First(Obj::obj_survival), "x")), 94);
    Press("button_pressed");
    ASSERT_TRUE(ReachRoom(Room::rm_survival, 3));
    // The survival screen has announced its title.
    EXPECT_TRUE(Unit_Equals(Global("play_title"), 0));
    EXPECT_FALSE(g_bErrorOccurred);
}
