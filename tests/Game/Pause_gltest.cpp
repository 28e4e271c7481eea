// The pause object in the game's own map rooms: the toggles by key, pad and the on-screen button, the automatic
// pauses (focus loss, a lost pad, a lost keyboard or mouse), what a pause holds and what a resume gives back, leaving
// the level from the pause menu, and the menu as drawn.
#include "support/BuiltinSpy.h"
#include "Game/PauseFixture.h"
#include "game/ResourceIds.h"

#include "Files/Graphics/Surface.h"
#include "Files/IO/PauseEvent.h"
#include "tests/support/VirtualGamepad.h"

#include <map>
#include <set>
#include <string>

using namespace pause_test;

namespace
{
class PauseTest : public CMapTest
{
};
} // namespace

TEST_F(PauseTest, KeysToggleOnlyOnceTheBannerIsGone)
{
    const int keys[] = {kKeyP, kKeyM, kKeyPause, kKeyEscape, kKeyBackspace};
    Enter(Room::rm_map_building, 0, 1);
    for (int key : keys)
    {
        Tap(key);
        EXPECT_DOUBLE_EQ(Paused(), 0) << key;
    }
    PastBanner();
    for (int key : keys)
    {
        SCOPED_TRACE(key);
        Tap(key);
        EXPECT_DOUBLE_EQ(Paused(), 1);
        EXPECT_DOUBLE_EQ(Var(Pause(), "alarm"), 30);
        Tap(key);
        EXPECT_DOUBLE_EQ(Paused(), 0);
        EXPECT_EQ(m_driver.Room(), Room::rm_map_building);
    }
    // Q and the first face button do nothing while playing.
    Tap(kKeyQ);
    m_game.RunFrames(1);
    EXPECT_EQ(m_driver.Room(), Room::rm_map_building);
    EXPECT_DOUBLE_EQ(Paused(), 0);
}

// At its creation the pause object turns keyboard play into touch play where a touchscreen is and the keyboard or
// the mouse is missing, and notes whether keyboard play with both is on (what a lost keyboard or mouse pauses).
TEST_F(PauseTest, TheCreationPicksTouchPlayWhereKeyboardOrMouseIsMissing)
{
    Enter(Room::rm_map_building, 0, 1);
    struct SCase
    {
        double touchCons, touchscreen, keyboard, mouse;
        double picked, keyboardWas;
    };
    const SCase cases[] = {
        {0, 1, 0, 1, 1, 0},   {0, 1, 1, 0, 1, 0}, {0, 1, 1, 1, 0, 1}, {0, 0, 0, 1, 0, 0},
        {0, 0.5, 0, 1, 0, 0}, {1, 1, 1, 1, 1, 0}, {0, 0, 1, 1, 0, 1},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "touch_cons " << c.touchCons << " touchscreen " << c.touchscreen
                                        << " keyboard " << c.keyboard << " mouse " << c.mouse);
        SetGlobal("touch_cons", c.touchCons);
        SetGlobal("touchscreen_is_connected", c.touchscreen);
        SetGlobal("keyboard_is_connected", c.keyboard);
        SetGlobal("mouse_is_connected", c.mouse);
        ovl_Object_obj_pause_Create_0(Pause(), nullptr);
        EXPECT_DOUBLE_EQ(Real("touch_cons"), c.picked);
        EXPECT_DOUBLE_EQ(Var(Pause(), "keyboard_was_connected"), c.keyboardWas);
    }
}

TEST_F(PauseTest, PadStartTogglesAndTheFirstFaceButtonOnlyResumes)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    CVirtualGamepad pad;
    m_game.RunFrames(2);
    auto tap = [&](int button)
    {
        pad.SetButton(button, true);
        m_game.RunFrames(1);
        pad.SetButton(button, false);
        m_game.RunFrames(1);
    };
    tap(MC_VBUTTON_A);
    EXPECT_DOUBLE_EQ(Paused(), 0);
    tap(MC_VBUTTON_START);
    EXPECT_DOUBLE_EQ(Paused(), 1);
    tap(MC_VBUTTON_START);
    EXPECT_DOUBLE_EQ(Paused(), 0);
    tap(MC_VBUTTON_START);
    EXPECT_DOUBLE_EQ(Paused(), 1);
    tap(MC_VBUTTON_A);
    EXPECT_DOUBLE_EQ(Paused(), 0);
}

TEST_F(PauseTest, AFocusLossPausesInTheNextFrame)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    PauseEvent_WindowKeyChanged(true);
    EXPECT_DOUBLE_EQ(Paused(), 0);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Paused(), 1);
    EXPECT_DOUBLE_EQ(Real("os_paused"), 1);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Real("os_paused"), 0);
    // A platform pause names no device.
    EXPECT_DOUBLE_EQ(Var(Pause(), "paused_from_controller_disconnected"), 0);
    EXPECT_DOUBLE_EQ(Var(Pause(), "paused_from_kb_or_mouse_disconnected"), 0);
    PauseEvent_Reset();
}

TEST_F(PauseTest, TheOnScreenButtonPausesInTouchPlay)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    struct SCase
    {
        int x, y;
        bool pauses;
    };
    // The button is 64 x 48 at the top centre of the 640-pixel GUI: x from 288 to 352 (open), y below 48.
    const SCase cases[] = {{320, 60, false}, {280, 20, false}, {355, 20, false}, {320, 20, true}, {290, 47, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        SetGlobal("touch_cons", 1);
        m_driver.MouseClick(c.x, c.y);
        m_game.RunFrames(1);
        EXPECT_DOUBLE_EQ(Paused(), c.pauses ? 1 : 0);
        if (c.pauses)
        {
            Tap(kKeyP);
            ASSERT_DOUBLE_EQ(Paused(), 0);
        }
    }
    // Without the touch controls a click there does nothing.
    SetGlobal("touch_cons", 0);
    m_driver.MouseClick(320, 20);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Paused(), 0);
}

TEST_F(PauseTest, APauseHoldsEverythingButTheControllersAndTheSounds)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    // Every sound of the pause's table.
    const double held[] = {17, 18, 19, 22, 23, 24, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39};
    for (double sound : held)
        Test_CallBuiltin("audio_play_sound", {sound, 1, 1});
    Test_CallBuiltin("audio_play_sound", {Snd::snd_pistol, 1, 1}); // the pistol is not held
    m_game.RunFrames(1);
    const double position = Test_CallBuiltin("audio_sound_get_track_position", {Snd::snd_survival});

    Tap(kKeyP);
    ASSERT_DOUBLE_EQ(Paused(), 1);
    EXPECT_EQ(ActiveObjects(), (std::multiset<int>{Obj::obj_pause, Obj::obj_control, Obj::obj_input_mode}));
    EXPECT_EQ(Deactivated(Obj::obj_player), 1);
    for (double sound : held)
        EXPECT_TRUE(SoundPaused(sound)) << sound;
    EXPECT_FALSE(SoundPaused(Snd::snd_pistol));
    m_game.RunFrames(40);
    // The alarm repeats every 30 steps while paused.
    EXPECT_GT(Var(Pause(), "alarm"), 0);
    EXPECT_NEAR(Test_CallBuiltin("audio_sound_get_track_position", {Snd::snd_survival}), position, 0.05);

    Tap(kKeyP);
    ASSERT_DOUBLE_EQ(Paused(), 0);
    EXPECT_EQ(Deactivated(Obj::obj_player), 0);
    EXPECT_LT(Var(Pause(), "alarm"), 0);
    for (double sound : held)
    {
        EXPECT_FALSE(SoundPaused(sound)) << sound;
        EXPECT_TRUE(Playing(sound)) << sound;
    }
    Test_CallBuiltin("audio_stop_all");
}

TEST_F(PauseTest, AKeyboardLostDuringTheBannerPausesAndAResumeKeepsTheHold)
{
    Enter(Room::rm_map_building, 0, 1);
    // This system reports no keyboard and no mouse.
    PlatformTest_SetOsType(7);
    m_game.RunFrames(1);
    EXPECT_DOUBLE_EQ(Paused(), 1);
    EXPECT_DOUBLE_EQ(Var(Pause(), "paused_from_kb_or_mouse_disconnected"), 1);
    {
        CBuiltinSpy recorder({"draw_text"});
        m_game.RunFrames(1);
        EXPECT_TRUE(recorder.Drew("A keyboard or mouse was disconnected."));
        EXPECT_FALSE(recorder.Drew("Paused"));
    }
    // It pauses once: the keyboard is still gone, and nothing pauses again after a resume.
    PlatformTest_ClearOsType();
    m_game.RunFrames(1);
    Tap(kKeyP);
    EXPECT_DOUBLE_EQ(Paused(), 0);
    EXPECT_DOUBLE_EQ(Var(Pause(), "paused_from_kb_or_mouse_disconnected"), 0);
    // The banner is still up: the player stays held until it ends.
    ASSERT_EQ(m_driver.Count(Obj::obj_level_start), 1);
    EXPECT_EQ(m_driver.Count(Obj::obj_player), 0);
    EXPECT_TRUE(m_driver.RunUntil([&] { return m_driver.Count(Obj::obj_level_start) == 0; }, 80));
    m_game.RunFrames(1);
    EXPECT_EQ(m_driver.Count(Obj::obj_player), 1);
}

TEST_F(PauseTest, ALostPadPausesWithItsMessage)
{
    struct SCase
    {
        double mode, inputMode, p1, p2;
        int lostPad; // which of the two pads is unplugged
    };
    // One-player pad game (the pad in use is slot 0); two-player games losing player 2's or player 1's pad.
    const SCase cases[] = {{0, 1, -1, -1, 0}, {1, 0, -2, 0, 0}, {1, 0, 1, 0, 1}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " pad " << c.lostPad);
        CVirtualGamepad pads[2];
        m_game.RunFrames(2);
        SetGlobal("p1_device", c.p1);
        SetGlobal("p2_device", c.p2);
        Enter(Room::rm_map_building, c.mode, 2);
        PastBanner();
        SetGlobal("input_mode", c.inputMode);
        SetGlobal("gp_cur", c.inputMode == 1 ? 0 : -1);
        m_game.RunFrames(1);
        ASSERT_DOUBLE_EQ(Paused(), 0);
        pads[c.lostPad].Unplug();
        m_game.RunFrames(1);
        EXPECT_DOUBLE_EQ(Paused(), 1);
        EXPECT_DOUBLE_EQ(Var(Pause(), "paused_from_controller_disconnected"), 1);
        CBuiltinSpy recorder({"draw_text"});
        m_game.RunFrames(1);
        EXPECT_TRUE(recorder.Drew("A game controller was disconnected."));
        SetGlobal("input_mode", 0);
    }
}

TEST_F(PauseTest, QuittingReturnsToTheModeScreenWithItsMusic)
{
    struct SCase
    {
        double mode;
        int how; // 0 Q released, 1 a click on Quit, 2 the pad's fourth face button
        int screen;
        double music;
    };
    const SCase cases[] = {{0, 0, 12, 29}, {4, 1, 11, 30}, {2, 2, 10, 31}, {5, 0, 11, 30}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " way " << c.how);
        CVirtualGamepad pad;
        Test_CallBuiltin("audio_stop_all");
        Test_CallBuiltin("audio_play_sound", {c.music, 1, 1});
        Enter(Room::rm_map_building, c.mode, 3);
        PastBanner();
        Tap(kKeyP);
        ASSERT_DOUBLE_EQ(Paused(), 1);
        ASSERT_TRUE(SoundPaused(c.music));
        if (c.how == 0)
        {
            Tap(kKeyQ);
            m_game.RunFrames(1);
        }
        else if (c.how == 1)
        {
            // Quit's box: 80 x 45 from (380, 287.5).
            m_driver.MouseClick(420, 300);
            m_game.RunFrames(1);
        }
        else
        {
            pad.SetButton(MC_VBUTTON_Y, true);
            m_game.RunFrames(1);
            pad.SetButton(MC_VBUTTON_Y, false);
            m_game.RunFrames(1);
        }
        m_game.RunFrames(1);
        EXPECT_EQ(m_driver.Room(), c.screen);
        EXPECT_FALSE(SoundPaused(c.music));
        EXPECT_TRUE(Playing(c.music));
    }
    Test_CallBuiltin("audio_stop_all");
}

TEST_F(PauseTest, TheResumeButtonAndItsBox)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    struct SCase
    {
        int x, y;
        bool resumes;
    };
    // Resume's box: 80 x 45 from (180, 287.5), inclusive edges.
    const SCase cases[] = {{179, 300, false}, {261, 300, false}, {220, 286, false}, {260, 300, true}, {220, 300, true}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Tap(kKeyP);
        ASSERT_DOUBLE_EQ(Paused(), 1);
        m_driver.MouseClick(c.x, c.y);
        m_game.RunFrames(1);
        EXPECT_DOUBLE_EQ(Paused(), c.resumes ? 0 : 1);
        if (!c.resumes) Tap(kKeyP);
        ASSERT_DOUBLE_EQ(Paused(), 0);
    }
}

TEST_F(PauseTest, ThePauseMenuAsDrawn)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    Tap(kKeyP);
    ASSERT_DOUBLE_EQ(Paused(), 1);
    // A frame drawn with the menu up: the white title band across the middle, its black edge, the button band.
    const double surface = GR_AppSurface_GetId();
    auto pixel = [&](double x, double y) { return Test_CallBuiltin("surface_getpixel", {surface, x, y}); };
    EXPECT_DOUBLE_EQ(pixel(10, 225), 16777215);
    EXPECT_DOUBLE_EQ(pixel(10, 200), 0);
    EXPECT_DOUBLE_EQ(pixel(10, 310), 16777215);
    EXPECT_DOUBLE_EQ(pixel(10, 330), 0);
    // The title's red letters.
    bool red = false;
    for (double x = 280; x <= 360 && !red; x += 1)
        for (double y = 232; y <= 248 && !red; y += 1)
            red = pixel(x, y) == 255;
    EXPECT_TRUE(red);
    m_game.RunFrames(1); // P up: the Step below sees no key

    struct SCase
    {
        double spanish, inputMode;
        const char *title, *resume, *quit;
    };
    const SCase cases[] = {{0, 0, "Paused", "Resume", "Quit"}, {1, 1, "Pausa", "Reanudar", "Salir"}};
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.title);
        SetGlobal("is_spanish", c.spanish);
        SetGlobal("input_mode", c.inputMode);
        ovl_Object_obj_pause_Create_0(Pause(), nullptr);
        Unit_Slot(Pause(), Slot::paused) = CUnitValue(1.0);
        ovl_Object_obj_pause_Step_0(Pause(), nullptr);
        CBuiltinSpy recorder({"draw_text", "draw_set_font", "draw_sprite", "draw_line_width_colour"});
        ovl_Object_obj_pause_Draw_73(Pause(), nullptr);
        const std::vector<SSpiedCall> texts = recorder.Of("draw_text");
        ASSERT_EQ(texts.size(), 15u);
        EXPECT_EQ(texts[4].texts.at(0), c.title);
        EXPECT_EQ(texts[4].numbers[0], 320);
        EXPECT_EQ(texts[9].texts.at(0), c.resume);
        EXPECT_EQ(texts[9].numbers[0], 220);
        EXPECT_EQ(texts[14].texts.at(0), c.quit);
        EXPECT_EQ(texts[14].numbers[0], 420);
        EXPECT_EQ(recorder.Of("draw_line_width_colour").size(), 6u);
        // The title in font 1, font 0 again afterwards.
        EXPECT_EQ(recorder.Of("draw_set_font").front().numbers, std::vector<double>{1});
        EXPECT_EQ(recorder.Of("draw_set_font").back().numbers, std::vector<double>{0});
        // The glyphs just before Resume and Quit in gamepad mode, the one before the longer Spanish "Reanudar"
        // further left.
        const std::vector<SSpiedCall> glyphs = recorder.Of("draw_sprite");
        if (c.inputMode == 1)
        {
            ASSERT_EQ(glyphs.size(), 2u);
            EXPECT_EQ(glyphs[0].numbers[1], 0);
            EXPECT_EQ(glyphs[0].numbers[2], 320 - 145 - 7);
            EXPECT_EQ(glyphs[1].numbers[1], 3);
            EXPECT_EQ(glyphs[1].numbers[2], 320 + 70);
        }
        else
            EXPECT_TRUE(glyphs.empty());
    }
}

// The paused screen's bands run across view 0 from its left edge to its width, whatever the other views hold: the
// title band, 80 white between black edges 5 wide 40 above and below the middle of the view's height, then the
// button band, 40 white 70 below the middle between black edges 5 wide 20 above and below it.
TEST_F(PauseTest, TheBandsSpanViewZero)
{
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    CInstance* pause = Pause();
    Unit_Set(pause, BuiltinVar::view_xview, CUnitValue(12.0), 0);
    Unit_Set(pause, BuiltinVar::view_wview, CUnitValue(600.0), 0);
    Unit_Set(pause, BuiltinVar::view_hview, CUnitValue(400.0), 0);
    Unit_Set(pause, BuiltinVar::view_xview, CUnitValue(77.0), 1);
    Unit_Set(pause, BuiltinVar::view_wview, CUnitValue(123.0), 1);
    Unit_Set(pause, BuiltinVar::view_hview, CUnitValue(90.0), 1);
    Unit_Slot(pause, Slot::paused) = CUnitValue(1.0);
    CBuiltinSpy recorder({"draw_line_width_colour"}, CBuiltinSpy::EMode::StandIn);
    ovl_Object_obj_pause_Draw_73(pause, nullptr);
    const double white = 16777215;
    const std::vector<std::vector<double>> expected = {
        {12, 200, 600, 200, 80, white, white}, {12, 160, 600, 160, 5, 0, 0}, {12, 240, 600, 240, 5, 0, 0},
        {12, 270, 600, 270, 40, white, white}, {12, 250, 600, 250, 5, 0, 0}, {12, 290, 600, 290, 5, 0, 0},
    };
    std::vector<std::vector<double>> drawn;
    for (const SSpiedCall& call : recorder.Of("draw_line_width_colour"))
        drawn.push_back(call.numbers);
    EXPECT_EQ(drawn, expected);
}

TEST_F(PauseTest, MasksFollowTheControlsEveryGuiFrame)
{
    Enter(Room::rm_map_building, 0, 2);
    ASSERT_TRUE(m_driver.RunUntil([&] { return m_driver.Count(Obj::obj_level_start) == 0; }, 80));
    m_game.RunFrames(2);
    CInstance* soldier = m_driver.First(Obj::obj_enemy);
    ASSERT_NE(soldier, nullptr);
    struct SCase
    {
        double touchCons, noTouchGui, touchOff, mask;
    };
    const SCase cases[] = {{1, 0, 0, 17}, {0, 0, 0, 2}, {1, 1, 0, 2}, {1, 0, 1, 2}};
    for (const SCase& c : cases)
    {
        SetGlobal("touch_cons", c.touchCons);
        SetGlobal("no_touch_gui", c.noTouchGui);
        SetGlobal("touch_off", c.touchOff);
        ovl_Object_obj_pause_Draw_64(Pause(), nullptr);
        EXPECT_DOUBLE_EQ(Var(soldier, "mask_index"), c.mask) << c.touchCons << c.noTouchGui << c.touchOff;
    }
    // The button over which a touch is no stick: open bounds, no lower bound on y.
    struct SPoint
    {
        double x, y, over;
    };
    const SPoint points[] = {{320, 0, 1}, {288, 10, 0}, {352, 10, 0}, {289, -50, 1}, {320, 48, 0}};
    for (const SPoint& p : points)
        EXPECT_DOUBLE_EQ(Unit_Real(Unit_CallScript(&ovl_Script_scr_is_over_pause_button, Pause(), nullptr, p.x, p.y)),
                         p.over)
            << p.x << "," << p.y;
}

// A run-time error in the pause object names the step it arose in: the focus test 1, the quit keys 3, the toggle
// keys 5 and the pause on a focus loss 7 of its Step; the state flip's user event 2 and the give-back 3 of the toggle;
// the held sounds 3, the hold 4 and the controllers kept 5 of the pause; the listener 1 and 2 of the set-up; and each
// part of the drawn menu.
TEST_F(PauseTest, ThePauseReportsTheLineOfEachStep)
{
    using SLines = std::map<std::string, std::set<int>>;
    Enter(Room::rm_map_building, 0, 1);
    PastBanner();
    {
        CBuiltinSpy spy({"os_is_paused", "keyboard_check_pressed", "event_user", "audio_pause_sound",
                         "instance_deactivate_all", "instance_activate_object"});
        Tap(kKeyP);
        ASSERT_DOUBLE_EQ(Paused(), 1);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Step_0")["os_is_paused"], (std::set<int>{1}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Step_0")["keyboard_check_pressed"], (std::set<int>{5}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Step_0")["event_user"], (std::set<int>{5}));
        // The toggle pauses through its user event, so what the pause calls reports the toggle's step 2 too.
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Other_11"), (SLines{{"event_user", {2}},
                                                                        {"audio_pause_sound", {2}},
                                                                        {"instance_deactivate_all", {2}},
                                                                        {"instance_activate_object", {2}}}));
        EXPECT_EQ(
            spy.LinesIn("ovl_Object_obj_pause_Other_10"),
            (SLines{{"audio_pause_sound", {3}}, {"instance_deactivate_all", {4}}, {"instance_activate_object", {5}}}));
    }
    {
        CBuiltinSpy spy({"keyboard_check_released", "audio_resume_sound", "instance_activate_all"});
        Tap(kKeyP);
        ASSERT_DOUBLE_EQ(Paused(), 0);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Step_0")["keyboard_check_released"], (std::set<int>{3}));
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Other_11"),
                  (SLines{{"audio_resume_sound", {3}}, {"instance_activate_all", {3}}}));
    }
    {
        CBuiltinSpy spy({"audio_listener_position", "audio_listener_orientation"});
        ovl_Object_obj_pause_Create_0(Pause(), nullptr);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Create_0"),
                  (SLines{{"audio_listener_position", {1}}, {"audio_listener_orientation", {2}}}));
    }
    {
        SetGlobal("input_mode", 1);
        Unit_Slot(Pause(), Slot::paused) = CUnitValue(1.0);
        Unit_Slot(Pause(), Slot::selected) = CUnitValue(1.0);
        CBuiltinSpy spy({"texture_set_interpolation", "draw_set_halign", "d3d_set_culling", "draw_line_width_colour",
                         "draw_set_font", "draw_text", "draw_sprite"},
                        CBuiltinSpy::EMode::StandIn);
        ovl_Object_obj_pause_Draw_73(Pause(), nullptr);
        Unit_Slot(Pause(), Slot::paused) = CUnitValue(0.0);
        EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Draw_73"), (SLines{{"texture_set_interpolation", {1, 8}},
                                                                       {"draw_set_halign", {1, 6}},
                                                                       {"d3d_set_culling", {1, 6}},
                                                                       {"draw_line_width_colour", {2, 3}},
                                                                       {"draw_set_font", {4}},
                                                                       {"draw_text", {4, 5}},
                                                                       {"draw_sprite", {7}}}));
    }
    SetGlobal("touch_cons", 1);
    Unit_Slot(Pause(), Slot::showing_intro) = CUnitValue(0.0);
    CBuiltinSpy spy({"texture_set_interpolation", "draw_background", "display_get_gui_width"},
                    CBuiltinSpy::EMode::StandIn);
    ovl_Object_obj_pause_Draw_64(Pause(), nullptr);
    EXPECT_EQ(spy.LinesIn("ovl_Object_obj_pause_Draw_64"),
              (SLines{{"texture_set_interpolation", {2}}, {"draw_background", {2}}, {"display_get_gui_width", {2}}}));
    // A focus loss pauses from the Step's platform test 7.
    SetGlobal("touch_cons", 0);
    CBuiltinSpy focus({"event_user"});
    PauseEvent_WindowKeyChanged(true);
    m_game.RunFrames(1);
    PauseEvent_Reset();
    ASSERT_DOUBLE_EQ(Paused(), 1);
    EXPECT_EQ(focus.LinesIn("ovl_Object_obj_pause_Step_0")["event_user"], (std::set<int>{7}));
}
