// The global controller: the window fit of views, GUI and application surface, the back action through the Back
// item, the game's own cursor, the multiplayer notice, and the menu-room scripts.
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "Files/Particle/ParticleSystem.h"
#include "game/Units.h"
#include "tests/support/BuiltinCall.h"
#include "tests/support/VirtualGamepad.h"

#include <cmath>
#include "support/BuiltinSpy.h"
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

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
    // A smoke emitter's region as the runner's particle system streams from it: x from, x to, y from, y to, shape,
    // distribution.
    std::vector<double> SmokeRegion(int systemSlot, int emitterSlot) const
    {
        const SParticleSystem* system =
            ParticleSystem_Get(static_cast<int>(Unit_Real(Unit_Slot(Control(), systemSlot))));
        const size_t emitter = static_cast<size_t>(Unit_Real(Unit_Slot(Control(), emitterSlot)));
        if (system == nullptr || emitter >= system->emitters.size()) return {};
        const SParticleEmitter& e = system->emitters[emitter];
        return {e.xmin, e.xmax, e.ymin, e.ymax, double(e.shape), double(e.distribution)};
    }
    static void ExpectRegion(const char* name, const std::vector<double>& region, const std::vector<double>& expected)
    {
        ASSERT_EQ(region.size(), expected.size()) << name;
        for (size_t i = 0; i < region.size(); ++i)
            EXPECT_NEAR(region[i], expected[i], 1e-3) << name << " value " << i;
    }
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
        // The menu smoke streams from lines 20 pixels beyond the view's sides: the top one 40 above the view, the
        // bottom one 40 below the room.
        const double roomHeight = Unit_Real(Unit_Get(Control(), BuiltinVar::room_height));
        ExpectRegion("top", SmokeRegion(Slot::smoke_s, Slot::smoke_e_top), {-20, c.viewWidth + 20, -40, -40, 3, 0});
        ExpectRegion("bottom", SmokeRegion(Slot::smoke_s_bottom, Slot::smoke_e_bottom),
                     {-20, c.viewWidth + 20, roomHeight + 40, roomHeight + 40, 3, 0});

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
    const SCase cases[] = {{Room::rm_main_menu, 0, Room::rm_save_file_select},
                           {Room::rm_save_file_delete, 0, Room::rm_save_file_select},
                           {Room::rm_credits, 0, Room::rm_save_file_select},
                           {Room::rm_settings, 0, Room::rm_main_menu},
                           {Room::rm_survival, 0, Room::rm_main_menu},
                           {Room::rm_mp_setup, 1, Room::rm_survival},
                           {Room::rm_mp_setup, 5, Room::rm_zombie},
                           {Room::rm_mp_setup, 3, Room::rm_custom_level},
                           {Room::rm_mp_setup, 0, Room::rm_mp_setup},
                           {Room::rm_mp_setup, 4, Room::rm_mp_setup}};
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

// The current pad's second face button arms the Back item for the next step; another button, or a pad that is not
// the current one, does not.
TEST_F(Controller, TheCurrentPadsSecondFaceButtonArmsTheBackItem)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EnterRoom(Room::rm_survival, Room::rm_main_menu, 1);
    CInstance* back = m_driver.First(Obj::obj_backmenu);
    ASSERT_NE(back, nullptr);
    CVirtualGamepad pad;
    // What the input manager does each step: one pad, and its layout.
    SetGlobal("gamepad_devices", 1.0);
    Unit_CallScript(&ovl_Script_scr_remap_gamepads, Control(), nullptr);
    const struct
    {
        const char* name;
        int button;
        double gpCur;
        bool arms;
    } cases[] = {{"b", MC_VBUTTON_B, 0, true}, {"x", MC_VBUTTON_X, 0, false}, {"not current", MC_VBUTTON_B, -1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        SetGlobal("gp_cur", c.gpCur);
        pad.SetButton(c.button, true);
        Unit_Set(Control(), BuiltinVar::alarm, CUnitValue(-1.0), 0);
        for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
            Menu_Select(w.Self(), 0);
        m_game.RunFrames(1);
        // Whatever the step itself armed is undone: the test runs the Back item's step on its own.
        Unit_Set(Control(), BuiltinVar::alarm, CUnitValue(-1.0), 0);
        Unit_Set(back, BuiltinVar::alarm, CUnitValue(-1.0), 0);
        ovl_Object_obj_backmenu_Step_0(back, nullptr);
        EXPECT_DOUBLE_EQ(Unit_Real(Unit_Get(back, BuiltinVar::alarm, 0)), c.arms ? 1 : -1);
        Unit_Set(back, BuiltinVar::alarm, CUnitValue(-1.0), 0);
        pad.SetButton(c.button, false);
        m_game.RunFrames(1);
        ASSERT_EQ(m_driver.Room(), Room::rm_survival);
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
    const SCase cases[] = {{Room::rm_credits, 0, Room::rm_save_file_select},
                           {Room::rm_main_menu, 0, Room::rm_save_file_select},
                           {Room::rm_save_file_delete, 0, Room::rm_save_file_select},
                           {Room::rm_mp_setup, 1, Room::rm_survival},
                           {Room::rm_mp_setup, 5, Room::rm_zombie},
                           {Room::rm_mp_setup, 3, Room::rm_custom_level},
                           {Room::rm_mp_setup, 2, Room::rm_mp_setup},
                           {Room::rm_settings, 0, Room::rm_main_menu},
                           {Room::rm_custom_level, 0, Room::rm_main_menu}};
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

// The controller's set-up: each smoke's system at (0, 0) and depth 2, its type's grey colour, speed, size, direction,
// fade and life, its emitter on a line 20 pixels beyond the view's sides at -40 (top) and the room's height + 40
// (bottom) streaming one particle a step; 110 pre-warm updates of each system, then automatic drawing and update off.
// A run-time error there names the step: the top system 2, its type 3, its emitter 4, the bottom smoke 5, the pre-warm
// 6, the switches 7 and the full-screen state 10.
TEST_F(Controller, SmokeSettingsAndTheLineOfEachSetUpStep)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    const char* const spied[] = {"part_system_create",
                                 "part_system_position",
                                 "part_system_depth",
                                 "part_type_create",
                                 "part_type_sprite",
                                 "part_type_colour1",
                                 "part_type_speed",
                                 "part_type_size",
                                 "part_type_direction",
                                 "part_type_alpha2",
                                 "part_type_life",
                                 "part_emitter_create",
                                 "part_emitter_region",
                                 "part_emitter_stream",
                                 "part_system_update",
                                 "part_system_automatic_draw",
                                 "part_system_automatic_update",
                                 "window_get_fullscreen"};
    CBuiltinSpy spy(std::vector<std::string>(std::begin(spied), std::end(spied)));
    ovl_Object_obj_control_Create_0(Control(), nullptr);
    const double top = Unit_Real(Unit_Slot(Control(), Slot::smoke_s));
    const double bottom = Unit_Real(Unit_Slot(Control(), Slot::smoke_s_bottom));
    const double topType = Unit_Real(Unit_Slot(Control(), Slot::smoke_top));
    const double bottomType = Unit_Real(Unit_Slot(Control(), Slot::smoke_bottom));
    const double width = View(BuiltinVar::view_wview);
    const double roomHeight = Unit_Real(Unit_Get(Control(), BuiltinVar::room_height));
    using SArgs = std::vector<std::vector<double>>;
    auto args = [&](const char* name)
    {
        SArgs out;
        for (const SSpiedCall& call : spy.Of(name))
            out.push_back(call.numbers);
        return out;
    };
    EXPECT_EQ(args("part_system_position"), (SArgs{{top, 0, 0}, {bottom, 0, 0}}));
    EXPECT_EQ(args("part_system_depth"), (SArgs{{top, 2}, {bottom, 2}}));
    EXPECT_EQ(args("part_type_sprite"),
              (SArgs{{topType, Spr::spr_menu_smoke, 1, 1, 0}, {bottomType, Spr::spr_menu_smoke, 1, 1, 0}}));
    EXPECT_EQ(args("part_type_colour1"), (SArgs{{topType, 12632256}, {bottomType, 12632256}}));
    EXPECT_EQ(args("part_type_speed"),
              (SArgs{{topType, 0.75, 0.85, 0.01, 0.05}, {bottomType, 0.75, 0.85, 0.01, 0.05}}));
    EXPECT_EQ(args("part_type_size"), (SArgs{{topType, 1.8, 2, 0.02, 0.01}, {bottomType, 1.8, 2, 0.02, 0.01}}));
    EXPECT_EQ(args("part_type_direction"), (SArgs{{topType, 260, 290, 0, 2}, {bottomType, 80, 100, 0, 2}}));
    // The fade ends, and the life is cut, where the smoke would be too faint to pass the alpha test.
    EXPECT_EQ(args("part_type_alpha2"), (SArgs{{topType, 0.047, 0.047 * 0.22}, {bottomType, 0.047, 0.047 * 0.22}}));
    EXPECT_EQ(args("part_type_life"), (SArgs{{topType, 47, 86}, {bottomType, 47, 86}}));
    const double topEmitter = Unit_Real(Unit_Slot(Control(), Slot::smoke_e_top));
    const double bottomEmitter = Unit_Real(Unit_Slot(Control(), Slot::smoke_e_bottom));
    EXPECT_EQ(args("part_emitter_region"),
              (SArgs{{top, topEmitter, -20, width + 20, -40, -40, 3, 0},
                     {bottom, bottomEmitter, -20, width + 20, roomHeight + 40, roomHeight + 40, 3, 0}}));
    EXPECT_EQ(args("part_emitter_stream"),
              (SArgs{{top, topEmitter, topType, 1}, {bottom, bottomEmitter, bottomType, 1}}));
    const SArgs updates = args("part_system_update");
    ASSERT_EQ(updates.size(), 220u);
    EXPECT_EQ(updates[0], (std::vector<double>{top}));
    EXPECT_EQ(updates[1], (std::vector<double>{bottom}));
    EXPECT_EQ(args("part_system_automatic_draw"), (SArgs{{top, 0}, {bottom, 0}}));
    EXPECT_EQ(args("part_system_automatic_update"), (SArgs{{top, 0}, {bottom, 0}}));
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Create_0"),
              (std::map<std::string, std::set<int>>{{"part_system_create", {2, 5}},
                                                    {"part_system_position", {2, 5}},
                                                    {"part_system_depth", {2, 5}},
                                                    {"part_type_create", {3, 5}},
                                                    {"part_type_sprite", {3, 5}},
                                                    {"part_type_colour1", {3, 5}},
                                                    {"part_type_speed", {3, 5}},
                                                    {"part_type_size", {3, 5}},
                                                    {"part_type_direction", {3, 5}},
                                                    {"part_type_alpha2", {3, 5}},
                                                    {"part_type_life", {3, 5}},
                                                    {"part_emitter_create", {4, 5}},
                                                    {"part_emitter_region", {4, 5}},
                                                    {"part_emitter_stream", {4, 5}},
                                                    {"part_system_update", {6}},
                                                    {"part_system_automatic_draw", {7}},
                                                    {"part_system_automatic_update", {7}},
                                                    {"window_get_fullscreen", {10}}}));
}

// At the game's end the controller frees both smoke types, the emitters of both systems and both systems, in that
// order; a run-time error there names step 1.
TEST_F(Controller, TheGameEndFreesBothSmokes)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    const double top = Unit_Real(Unit_Slot(Control(), Slot::smoke_s));
    const double bottom = Unit_Real(Unit_Slot(Control(), Slot::smoke_s_bottom));
    const double topType = Unit_Real(Unit_Slot(Control(), Slot::smoke_top));
    const double bottomType = Unit_Real(Unit_Slot(Control(), Slot::smoke_bottom));
    const double topEmitter = Unit_Real(Unit_Slot(Control(), Slot::smoke_e_top));
    ASSERT_NE(topType, bottomType);
    CBuiltinSpy spy({"part_type_destroy", "part_emitter_destroy_all", "part_system_destroy"});
    ovl_Object_obj_control_Other_3(Control(), nullptr);
    std::vector<std::pair<std::string, double>> calls;
    for (const SSpiedCall& c : spy.Calls())
        calls.push_back({c.name, c.Real(0)});
    EXPECT_EQ(calls, (std::vector<std::pair<std::string, double>>{{"part_type_destroy", topType},
                                                                  {"part_type_destroy", bottomType},
                                                                  {"part_emitter_destroy_all", top},
                                                                  {"part_emitter_destroy_all", bottom},
                                                                  {"part_system_destroy", top},
                                                                  {"part_system_destroy", bottom}}));
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Other_3"),
              (std::map<std::string, std::set<int>>{
                  {"part_type_destroy", {1}}, {"part_emitter_destroy_all", {1}}, {"part_system_destroy", {1}}}));
    for (double type : {topType, bottomType})
        EXPECT_EQ(Test_CallBuiltin("part_type_exists", {type}), 0) << type;
    for (double system : {top, bottom})
        EXPECT_EQ(Test_CallBuiltin("part_system_exists", {system}), 0) << system;
    EXPECT_EQ(Test_CallBuiltin("part_emitter_exists", {top, topEmitter}), 0);
}

// A run-time error in the controller's events names the step: the window read 1, the surface 4, the GUI size 5 and
// the emitters 6 of the window fit; the back keys 2 of the step; the gun sounds and effects of the room's end; the
// smoke switches 2 of its start; the cursor 1 and the notice 2 of the GUI drawing; the quit 1 of the back alarm and
// the music 1 of the first alarm. The room's end stops sounds 15, 19, 25, 22 and 23.
TEST_F(Controller, TheControllersEventsReportTheLineOfEachStep)
{
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    using SLines = std::map<std::string, std::set<int>>;
    CInstance* control = Control();
    {
        Unit_Slot(control, Slot::old_window_width) = CUnitValue(-1.0);
        CBuiltinSpy spy(
            {"window_get_width", "window_get_height", "surface_exists", "display_set_gui_size", "part_emitter_region"});
        ovl_Object_obj_control_Draw_76(control, nullptr);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Draw_76"), (SLines{{"window_get_width", {1}},
                                                                         {"window_get_height", {1}},
                                                                         {"surface_exists", {4}},

                                                                         {"display_set_gui_size", {5}},
                                                                         {"part_emitter_region", {6}}}));
    }
    {
        CBuiltinSpy spy({"keyboard_check_pressed"});
        ovl_Object_obj_control_Step_0(control, nullptr);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Step_0"), (SLines{{"keyboard_check_pressed", {2}}}));
    }
    {
        CBuiltinSpy spy({"audio_stop_sound", "effect_clear"}, CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_control_Other_5(control, nullptr);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Other_5"),
                  (SLines{{"audio_stop_sound", {1}}, {"effect_clear", {1}}}));
        std::vector<double> stopped;
        for (const SSpiedCall& call : spy.Of("audio_stop_sound"))
            stopped.push_back(call.Real(0));
        EXPECT_EQ(stopped, (std::vector<double>{15, 19, 25, 22, 23}));
    }
    {
        CBuiltinSpy spy({"part_system_automatic_update", "part_system_automatic_draw"});
        ovl_Object_obj_control_Other_4(control, nullptr);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Other_4"),
                  (SLines{{"part_system_automatic_update", {2}}, {"part_system_automatic_draw", {2}}}));
    }
    {
        SetGlobal("input_mode", 0);
        SetGlobal("touch_cons", 0);
        Unit_Slot(control, Slot::draw_cursor) = CUnitValue(1.0);
        Unit_Slot(control, Slot::is_drawing_cursor) = CUnitValue(0.0);
        Unit_Slot(control, Slot::gprequired) = CUnitValue(30.0);
        CBuiltinSpy spy({"window_set_cursor", "draw_sprite_stretched", "draw_set_halign", "draw_text_colour"},
                        CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_control_Draw_64(control, nullptr);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Draw_64"), (SLines{{"window_set_cursor", {1}},
                                                                         {"draw_sprite_stretched", {1}},
                                                                         {"draw_set_halign", {2}},
                                                                         {"draw_text_colour", {2}}}));
        Unit_Slot(control, Slot::gprequired) = CUnitValue(0.0);
    }
    {
        CBuiltinSpy spy({"game_end"}, CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_control_Alarm_0(control, nullptr);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Alarm_0"), (SLines{{"game_end", {1}}}));
    }
    SetGlobal("music", 1);
    CBuiltinSpy spy({"audio_play_sound"}, CBuiltinSpy::EMode::StandIn);
    ovl_Object_obj_control_Alarm_1(control, nullptr);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_control_Alarm_1"), (SLines{{"audio_play_sound", {1}}}));
    ASSERT_EQ(spy.Calls().size(), 1u);
    EXPECT_EQ(spy.Calls()[0].numbers, (std::vector<double>{Snd::snd_music, 1, 1}));
}

// The notice's count-down is the control step's last part, 3: a counter that holds no value is a run-time error that
// names it.
TEST_F(Controller, ANoticeCounterWithoutAValueNamesItsStep)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Boot();
    ASSERT_TRUE(ReachRoom(Room::rm_language, 3));
    EXPECT_EXIT(
        {
            // The runner's console writes to standard output; the death test reads standard error.
            dup2(STDERR_FILENO, STDOUT_FILENO);
            Unit_Slot(Control(), Slot::gprequired) = RValue();
            ovl_Object_obj_control_Step_0(Control(), nullptr);
        },
        testing::ExitedWithCode(1), "REAL argument is unset(.|\n)*ovl_Object_obj_control_Step_0 \\(line 3\\)");
}
