// The global controller: the window fit of views, GUI and application surface, the back action through the Back
// item, the game's own cursor, the multiplayer notice, and the menu-room scripts.
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "tests/support/BuiltinCall.h"

#include <cmath>

using namespace menus;

namespace
{
class Controller : public CMenuTest
{
protected:
    double View(int builtinVar, int index = 0) const
    {
        return Unit_Real(Unit_Get(m_driver.First(Obj::obj_control), builtinVar, index));
    }
    CInstance* Control() const { return m_driver.First(Obj::obj_control); }
};
} // namespace

TEST_F(Controller, WindowFit)
{
    struct SCase
    {
        int width, height;
        double viewWidth, overScan, mapXView;
    };
    const SCase cases[] = {{1920, 1080, 1920.0 / 1080 * 480, 20, -480 * (1920.0 / 1080 - 1.33333333333333) / 2},
                           {1024, 768, 640, 0, 0},
                           {800, 600, 640, 0, 0},
                           {1000, 480, 1000, 20, -480 * (1000.0 / 480 - 1.33333333333333) / 2}};
    for (const SCase& c : cases)
    {
        Restart(c.width, c.height);
        ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
        EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
        // The fit runs at the room's first drawing; the surface takes its new size at the next frame's drawing.
        m_game.RunFrames(2);
        EXPECT_NEAR(View(BuiltinVar::view_wview), c.viewWidth, 1e-3) << c.width;
        EXPECT_DOUBLE_EQ(View(BuiltinVar::view_hview), 480);
        EXPECT_DOUBLE_EQ(View(BuiltinVar::view_xview), 0);
        EXPECT_DOUBLE_EQ(Real("over_scan_adjust"), c.overScan);
        // The GUI layer is the view's size, in whole pixels as the runner keeps it.
        EXPECT_EQ(Test_CallBuiltin("display_get_gui_width"), std::trunc(c.viewWidth)) << c.width;
        EXPECT_EQ(Test_CallBuiltin("display_get_gui_height"), 480) << c.width;
        // Every item and the Back item stand 74 pixels in from the edge, plus the margin of wide screens.
        for (int object : {Obj::obj_survival, Obj::obj_settings, Obj::obj_backmenu})
            EXPECT_DOUBLE_EQ(Unit_Real(m_driver.Variable(m_driver.First(object), "x")), 74 + c.overScan) << object;
        // The application surface takes the window's pixel size.
        const double surface = Unit_Real(Unit_Get(Control(), BuiltinVar::application_surface));
        EXPECT_EQ(Test_CallBuiltin("surface_get_width", {surface}), c.width);
        EXPECT_EQ(Test_CallBuiltin("surface_get_height", {surface}), c.height);

        // In a map room (one pause object) the world is centred in the wider view.
        GoTo(Room::rm_map_building);
        m_game.RunFrames(1);
        EXPECT_NEAR(View(BuiltinVar::view_xview), c.mapXView, 1e-3) << c.width;
        EXPECT_NEAR(View(BuiltinVar::view_wview), c.viewWidth, 1e-3);
    }
}

TEST_F(Controller, BackItemGoesOneRoomBackAndCancelsTheControllersBack)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    struct SCase
    {
        int room, mode, expected;
    };
    const SCase cases[] = {{Room::rm_main_menu, 0, Room::rm_save_file_select},  {Room::rm_save_file_delete, 0, Room::rm_save_file_select},  {Room::rm_credits, 0, Room::rm_save_file_select},  {Room::rm_settings, 0, Room::rm_main_menu}, {Room::rm_survival, 0, Room::rm_main_menu},
                           {Room::rm_mp_setup, 1, Room::rm_survival}, {Room::rm_mp_setup, 5, Room::rm_zombie}, {Room::rm_mp_setup, 3, Room::rm_custom_level}, {Room::rm_mp_setup, 0, Room::rm_mp_setup}, {Room::rm_mp_setup, 4, Room::rm_mp_setup}};
    for (const SCase& c : cases)
    {
        GoTo(c.room == Room::rm_main_menu ? Room::rm_save_file_select : Room::rm_main_menu);
        GoTo(c.room);
        SetGlobal("mode", c.mode);
        CInstance* back = m_driver.First(Obj::obj_backmenu);
        ASSERT_NE(back, nullptr) << c.room;
        // The controller's go-back is armed as by the back key; the Back item goes first and cancels it.
        Unit_Set(Control(), BuiltinVar::alarm, CUnitValue(2.0), 0);
        ovl_Object_obj_backmenu_Mouse_4(back, nullptr);
        m_game.RunFrames(1);
        EXPECT_EQ(Control()->m_alarm[0], -1) << c.room;
        m_game.RunFrames(2);
        EXPECT_EQ(m_driver.Room(), c.expected) << c.room << " mode " << c.mode;
    }
}

// The controller's back action (armed by the back key) runs the Back item's go-back: one room back one step after.
TEST_F(Controller, BackActionThroughTheBackItem)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 0);
    Unit_Set(Control(), BuiltinVar::alarm, CUnitValue(1.0), 0);
    m_game.RunFrames(1);
    ASSERT_TRUE(ReachRoom(Room::rm_save_file_select, 2));
    // In a room without a Back item nothing happens where the game cannot quit.
    EXPECT_EQ(m_driver.Count(Obj::obj_backmenu), 0);
}

TEST_F(Controller, GoBackScript)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    struct SCase
    {
        int room, mode, expected;
    };
    const SCase cases[] = {{Room::rm_credits, 0, Room::rm_save_file_select},  {Room::rm_main_menu, 0, Room::rm_save_file_select}, {Room::rm_save_file_delete, 0, Room::rm_save_file_select}, {Room::rm_mp_setup, 1, Room::rm_survival}, {Room::rm_mp_setup, 5, Room::rm_zombie},
                           {Room::rm_mp_setup, 3, Room::rm_custom_level}, {Room::rm_mp_setup, 2, Room::rm_mp_setup}, {Room::rm_settings, 0, Room::rm_main_menu}, {Room::rm_custom_level, 0, Room::rm_main_menu}};
    for (const SCase& c : cases)
    {
        GoTo(c.room == Room::rm_main_menu ? Room::rm_save_file_select : Room::rm_main_menu);
        GoTo(c.room);
        SetGlobal("mode", c.mode);
        Unit_CallScript(ovl_Script_scr_go_back_menu, Control(), nullptr);
        m_game.RunFrames(1);
        EXPECT_EQ(m_driver.Room(), c.expected) << c.room << " mode " << c.mode;
    }
}

TEST_F(Controller, CursorOfTheGame)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EnterRoom(Room::rm_main_menu, Room::rm_save_file_select, 3);
    m_game.RunFrames(1);
    // In the menus with mouse input the system cursor is hidden and the game draws its own.
    EXPECT_TRUE(Unit_Equals(Unit_Slot(Control(), Slot::is_drawing_cursor), 1));
    // In gamepad mode with one player the system cursor comes back.
    SetGlobal("input_mode", 1);
    m_game.RunFrames(1);
    EXPECT_TRUE(Unit_Equals(Unit_Slot(Control(), Slot::is_drawing_cursor), 0));
    // A two-player mode with player 1 on keyboard and mouse keeps the game's cursor.
    SetGlobal("mode", 1);
    SetGlobal("p1_device", -2);
    m_game.RunFrames(1);
    EXPECT_TRUE(Unit_Equals(Unit_Slot(Control(), Slot::is_drawing_cursor), 1));
    // Touch controls never show it.
    SetGlobal("touch_cons", 1);
    m_game.RunFrames(1);
    EXPECT_TRUE(Unit_Equals(Unit_Slot(Control(), Slot::is_drawing_cursor), 0));
}

TEST_F(Controller, MultiplayerNoticeCountsDownAndRoomEndClearsIt)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    Unit_Slot(Control(), Slot::gprequired) = CUnitValue(60.0);
    m_game.RunFrames(10);
    EXPECT_TRUE(Unit_Equals(Unit_Slot(Control(), Slot::gprequired), 50));
    m_game.RunFrames(60);
    EXPECT_TRUE(Unit_Equals(Unit_Slot(Control(), Slot::gprequired), -1));
    Unit_Slot(Control(), Slot::gprequired) = CUnitValue(30.0);
    GoTo(Room::rm_save_file_select);
    EXPECT_TRUE(Unit_Below(Unit_Slot(Control(), Slot::gprequired), 1));
}

// The menu smoke: two systems, each with its type and emitter, pre-warmed at creation so that smoke already drifts.
TEST_F(Controller, MenuSmoke)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    const double top = Unit_Real(Unit_Slot(Control(), Slot::smoke_s));
    const double bottom = Unit_Real(Unit_Slot(Control(), Slot::smoke_s_bottom));
    ASSERT_NE(top, bottom);
    for (double system : {top, bottom})
    {
        EXPECT_EQ(Test_CallBuiltin("part_system_exists", {system}), 1);
        EXPECT_GT(Test_CallBuiltin("part_particles_count", {system}), 0);
    }
    EXPECT_EQ(Test_CallBuiltin("part_type_exists", {Unit_Real(Unit_Slot(Control(), Slot::smoke_top))}), 1);
    EXPECT_EQ(Test_CallBuiltin("part_emitter_exists", {top, Unit_Real(Unit_Slot(Control(), Slot::smoke_e_top))}), 1);
}
