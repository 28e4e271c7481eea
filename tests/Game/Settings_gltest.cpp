// The settings screen (room 8) in the game's own data: the items that remove themselves on this system and the list
// closing up, the highlight ring, the volume steps with their bars, samples and the menu music, the on/off items, and
// the options kept in the slot's file across a restart of the game.
#include "support/BuiltinSpy.h"
#include "Game/MenuGame.h"
#include "game/ResourceIds.h"

#include "Files/Code/ErrorReport.h"
#include "Files/IO/PlatformTestSeams.h"
#include "tests/support/BuiltinCall.h"

#include <cmath>

using namespace menus;

namespace
{
constexpr int kSound = 51, kVoice = 52, kMusic = 53, kRumble = 54, kFullscreen = 55, kTouch = 56, kTouchJoy = 57,
              kBlood = 58;
constexpr int kBarSprite = 20;

class SettingsTest : public CMenuTest
{
protected:
    void SetUp() override
    {
        g_bErrorOccurred = false;
        ASSERT_TRUE(BootToLanguageRoom());
        SetGlobal("user", "");
        EnterRoom(Room::rm_settings, Room::rm_main_menu, 0);
    }
    void TearDown() override
    {
        EXPECT_FALSE(g_bErrorOccurred);
        PlatformTest_ClearOsType();
        CMenuTest::TearDown();
    }

    // The first slot chosen on the save selection screen, which leads to the main menu.
    void ChooseSlotOne()
    {
        GoTo(Room::rm_save_file_select);
        for (CUnitWith w(nullptr, nullptr, Obj::obj_save_file); w.Next();)
            Menu_Select(w.Self(), w.Self() == SlotItem("") ? 1 : 0);
        Press("button_pressed");
        ASSERT_TRUE(ReachRoom(Room::rm_main_menu, 3));
    }
    CInstance* Item(int object) const { return m_driver.First(object); }
    double Y(int object) const { return Unit_Real(m_driver.Variable(Item(object), "y")); }
    // The highlight on one item only, as after passing it there.
    void Highlight(int object)
    {
        for (CUnitWith w(nullptr, nullptr, Obj::obj_menu_item); w.Next();)
            Menu_Select(w.Self(), w.Self()->m_objectIndex == object ? 1 : 0);
    }
    // A press of a menu flag, then the step in which the passed highlight arrives.
    void Move(const char* flag)
    {
        Press(flag);
        m_game.RunFrames(1);
    }
    // The frame of the last bar drawn beside the item.
    int BarFrame(const CBuiltinSpy& rec, int object) const
    {
        int frame = -1;
        for (const SSpiedCall& c : rec.Of("draw_sprite"))
            if (c.Real(0) == kBarSprite && std::fabs(c.Real(3) - (Y(object) - 16)) < 0.5) frame = (int)c.Real(1);
        return frame;
    }
    // The value texts drawn beside the item (the shadow copies included).
    std::vector<std::string> ValueTexts(const CBuiltinSpy& rec, int object) const
    {
        std::vector<std::string> out;
        const double x = Unit_Real(m_driver.Variable(Item(object), "x"));
        for (const SSpiedCall& c : rec.Of("draw_text"))
            if (c.Real(0) > x + 80 && std::fabs(c.Real(1) - (Y(object) - 1)) < 4) out.push_back(c.Text(2));
        return out;
    }
    // The "Options" keys written, with their texts.
    std::vector<std::pair<std::string, std::string>> Writes(const CBuiltinSpy& rec) const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const SSpiedCall& c : rec.Of("ini_write_string"))
            if (c.Text(0) == "Options") out.push_back({c.Text(1), c.Text(2)});
        return out;
    }
    bool Playing(int sound) const { return Test_CallBuiltin("audio_is_playing", {double(sound)}) > 0.5; }
    double Stored(const char* key)
    {
        CInstance* self = Item(Obj::obj_control);
        Menu_OpenSave(self, nullptr, "Kestrova_Save");
        const double value = Unit_Real(Call_ini_read_real(self, nullptr, "Options", key, -1));
        Menu_CloseSave(self, nullptr, 0);
        return value;
    }
};
} // namespace

TEST_F(SettingsTest, WithoutTouchscreenOrRumbleFiveItemsCloseUpAndTheHighlightRunsRound)
{
    // Rumble, the control scheme and the sticks remove themselves; every item above one that goes moves down 40.
    const struct
    {
        int object;
        double y;
    } kept[] = {{kSound, 120 + 120}, {kVoice, 160 + 120}, {kMusic, 200 + 120}, {kFullscreen, 280 + 80}, {kBlood, 400}};
    for (const auto& k : kept)
    {
        ASSERT_EQ(m_driver.Count(k.object), 1) << k.object;
        EXPECT_DOUBLE_EQ(Y(k.object), k.y) << k.object;
    }
    for (int gone : {kRumble, kTouch, kTouchJoy})
        EXPECT_EQ(m_driver.Count(gone), 0) << gone;

    // Keys: the first item holds the highlight; down runs 51 52 53 55 58 and back, up the other way.
    EXPECT_EQ(HighlightedObject(), kSound);
    for (int next : {kVoice, kMusic, kFullscreen, kBlood, kSound})
    {
        Move("select_down");
        EXPECT_EQ(HighlightedObject(), next);
    }
    for (int next : {kBlood, kFullscreen, kMusic, kVoice, kSound})
    {
        Move("select_up");
        EXPECT_EQ(HighlightedObject(), next);
    }
}

TEST_F(SettingsTest, ArrivingFromTheCreditsNothingIsHighlighted)
{
    EnterRoom(Room::rm_credits, Room::rm_save_file_select, 0);
    GoTo(Room::rm_settings);
    EXPECT_TRUE(Highlighted().empty());
}

TEST_F(SettingsTest, VolumesStepInFifthsWithTheirBarsSamplesMusicAndOneWriteEach)
{
    struct SStep
    {
        int object;
        const char* input; // a menu flag, or "mouse" for a right click on the item
        double start;      // the volume set before the step; NAN keeps the last one
        double value;      // after the step
        int frame;         // of its bar
        int sample;        // the sound started, -1 none
        int music;         // the menu music playing after the step: 1, 0, or -1 not asked
    };
    const SStep steps[] = {
        // Sound: up from 0.8 to 1 and round to 0; down from 0 wraps to 1, then down to 0 again by fifths.
        {kSound, "select_right", 0.8, 1, 5, 27, -1},
        {kSound, "button_pressed", NAN, 0, 0, -1, -1},
        {kSound, "select_left", NAN, 1, 5, 27, -1},
        {kSound, "select_left", NAN, 0.8, 4, 27, -1},
        {kSound, "select_left", NAN, 0.6, 3, 27, -1},
        {kSound, "select_left", NAN, 0.4, 2, 27, -1},
        {kSound, "select_left", NAN, 0.2, 1, 27, -1},
        {kSound, "select_left", NAN, 0, 0, -1, -1}, // a hair above 0 counts as silence
        {kSound, "mouse", NAN, 0.2, 1, 27, -1},     // a right click raises
        // From an exact 0.6 (as stored values load) the sums land a hair below 0.4 and 0.2: still two and one.
        {kSound, "select_left", 0.6, 0.4, 2, 27, -1},
        {kSound, "select_left", NAN, 0.2, 1, 27, -1},
        // Voice: the announcer's sample.
        {kVoice, "select_right", 0.4, 0.6, 3, 10, -1},
        {kVoice, "select_left", 0, 1, 5, 10, -1},
        {kVoice, "select_right", NAN, 0, 0, -1, -1},
        // Music: started before it rises from 0, stopped at 0, started again when lowering wraps to 1.
        {kMusic, "select_right", 0, 0.2, 1, -1, 1},
        {kMusic, "select_left", NAN, 0, 0, -1, 0},
        {kMusic, "select_left", NAN, 1, 5, -1, 1},
        {kMusic, "select_right", NAN, 0, 0, -1, 0},
        {kMusic, "mouse", NAN, 0.2, 1, -1, 1},
    };
    const char* keys[] = {"", "Sound", "Voice", "Music"};
    const int globals[] = {0, Slot::vol_sound, Slot::voice, Slot::music};
    CBuiltinSpy rec({"draw_sprite", "ini_write_string", "audio_play_sound"});
    int n = 0;
    for (const SStep& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        const int item = s.object - kSound + 1;
        if (!std::isnan(s.start)) Unit_Global(globals[item]) = CUnitValue(s.start);
        if (s.object == kMusic && s.start == 0) Test_CallBuiltin("audio_stop_sound", {Snd::snd_music});
        Highlight(s.object);
        rec.Clear();
        if (std::string(s.input) == "mouse")
            m_driver.MouseClick(74, static_cast<int>(Y(s.object)), 1);
        else
            Press(s.input);
        const double value = Unit_Real(Unit_Global(globals[item]));
        EXPECT_NEAR(value, s.value, 1e-9);
        EXPECT_EQ(BarFrame(rec, s.object), s.frame);
        std::vector<int> started;
        for (const SSpiedCall& c : rec.Of("audio_play_sound"))
            if (c.Real(0) != 28) started.push_back((int)c.Real(0));
        EXPECT_EQ(started, s.sample < 0 ? std::vector<int>{} : std::vector<int>{s.sample});
        if (s.music >= 0)
        {
            EXPECT_EQ(Playing(Snd::snd_music), s.music == 1);
        }
        // Written once, as the number form of the value.
        const auto writes = Writes(rec);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].first, keys[item]);
        EXPECT_NEAR(Stored(keys[item]), s.value, 0.006);
    }
}

// On a system whose pads rumble the rumble item stays between the music and full screen, the highlight passes
// through it both ways, and its strength steps in fifths (raised from 1 round to 0, lowered from 0 round to 1) with
// its bar and one write each.
TEST_F(SettingsTest, WhereThePadsRumbleTheRumbleItemStaysAndStepsInFifths)
{
    PlatformTest_SetOsType(0);
    Call_room_restart(nullptr, nullptr);
    m_game.RunFrames(1);
    ASSERT_EQ(m_driver.Count(kRumble), 1);
    const struct
    {
        int object;
        double y;
    } placed[] = {{kSound, 200}, {kVoice, 240}, {kMusic, 280}, {kRumble, 320}, {kFullscreen, 360}};
    for (const auto& p : placed)
        EXPECT_DOUBLE_EQ(Y(p.object), p.y) << p.object;
    {
        CBuiltinSpy rec({"draw_text_ext"});
        m_game.RunFrames(1);
        EXPECT_TRUE(rec.Drew("Gamepad#Rumble"));
    }
    Highlight(kMusic);
    for (const int next : {kRumble, kFullscreen})
    {
        Move("select_down");
        EXPECT_EQ(HighlightedObject(), next);
    }
    for (const int next : {kRumble, kMusic})
    {
        Move("select_up");
        EXPECT_EQ(HighlightedObject(), next);
    }

    const struct
    {
        const char* input; // a menu flag, or "left"/"right" for a click on the item
        double start;      // set before the step; NAN keeps the last one
        double value;
        int frame;
    } steps[] = {
        {"select_right", 0.8, 1, 5},   {"button_pressed", NAN, 0, 0}, {"select_left", NAN, 1, 5},
        {"select_left", NAN, 0.8, 4},  {"right", NAN, 1, 5},          {"left", NAN, 0, 0},
        {"select_right", NAN, 0.2, 1},
    };
    CBuiltinSpy rec({"draw_sprite", "ini_write_string"});
    int n = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE(testing::Message() << "step " << n++);
        if (!std::isnan(s.start)) SetGlobal("rumble", s.start);
        Highlight(kRumble);
        rec.Clear();
        if (std::string(s.input) == "left" || std::string(s.input) == "right")
            m_driver.MouseClick(74, static_cast<int>(Y(kRumble)), std::string(s.input) == "right" ? 1 : 0);
        else
            Press(s.input);
        EXPECT_NEAR(Real("rumble"), s.value, 1e-9);
        EXPECT_EQ(BarFrame(rec, kRumble), s.frame);
        const auto writes = Writes(rec);
        ASSERT_EQ(writes.size(), 1u);
        EXPECT_EQ(writes[0].first, "Rumble");
        EXPECT_NEAR(Stored("Rumble"), s.value, 0.006);
    }
    // The main menu loads the stored strength where the pads rumble.
    SetGlobal("rumble", 1);
    GoTo(Room::rm_main_menu);
    EXPECT_NEAR(Real("rumble"), 0.2, 1e-9);
}

TEST_F(SettingsTest, OnOffItemsShowTheirValueAndStoreEachChange)
{
    CBuiltinSpy rec({"draw_text", "ini_write_string"});
    // Blood 2 (an odd stored value) shows no value; one activation sets 1.
    SetGlobal("blood", 2);
    m_game.RunFrames(1);
    EXPECT_TRUE(ValueTexts(rec, kBlood).empty());
    Highlight(kBlood);
    rec.Clear();
    Press("button_pressed");
    EXPECT_DOUBLE_EQ(Real("blood"), 1);
    EXPECT_EQ(ValueTexts(rec, kBlood).back(), "On");
    EXPECT_EQ(Writes(rec), (std::vector<std::pair<std::string, std::string>>{{"Blood", "1"}}));
    // A right click acts as a left one, whatever the highlight.
    Highlight(kSound);
    m_driver.MouseClick(74, static_cast<int>(Y(kBlood)), 1);
    EXPECT_DOUBLE_EQ(Real("blood"), 0);
    EXPECT_DOUBLE_EQ(Stored("Blood"), 0);
    m_driver.MouseClick(74, static_cast<int>(Y(kBlood)), 0);
    EXPECT_DOUBLE_EQ(Real("blood"), 1);

    // Full screen while the window is full screen: 0 stored, the window leaves full screen.
    Call_window_set_fullscreen(nullptr, nullptr, 1);
    m_game.RunFrames(1);
    ASSERT_TRUE(Unit_True(Call_window_get_fullscreen(nullptr, nullptr)));
    Highlight(kFullscreen);
    rec.Clear();
    Press("select_left");
    EXPECT_DOUBLE_EQ(Real("is_fullscreen"), 0);
    EXPECT_FALSE(Unit_True(Call_window_get_fullscreen(nullptr, nullptr)));
    EXPECT_EQ(Writes(rec), (std::vector<std::pair<std::string, std::string>>{{"Fullscreen", "0"}}));
    m_game.RunFrames(1);
    EXPECT_EQ(ValueTexts(rec, kFullscreen).back(), "Off");
}

TEST_F(SettingsTest, WithATouchscreenTheControlSchemeAndSticksStay)
{
    SetGlobal("touchscreen_is_connected", 1);
    SetGlobal("touch_cons", -1);
    Call_room_restart(nullptr, nullptr);
    m_game.RunFrames(1);
    ASSERT_EQ(m_driver.Count(kTouch), 1);
    ASSERT_EQ(m_driver.Count(kTouchJoy), 1);
    EXPECT_DOUBLE_EQ(Y(kFullscreen), 280);
    EXPECT_DOUBLE_EQ(Y(kSound), 160);
    // touch_cons -1 shows no value text; one activation sets it to 1.
    CBuiltinSpy rec({"draw_text", "ini_write_string"});
    m_game.RunFrames(1);
    EXPECT_TRUE(ValueTexts(rec, kTouch).empty());
    Highlight(kTouch);
    Press("select_right");
    EXPECT_DOUBLE_EQ(Real("touch_cons"), 1);
    EXPECT_EQ(ValueTexts(rec, kTouch).back(), "Touchscreen or Gamepads");
    EXPECT_EQ(Writes(rec), (std::vector<std::pair<std::string, std::string>>{{"Touch Cons", "1"}}));
    // Down from the control scheme reaches the sticks, then blood.
    Move("select_down");
    EXPECT_EQ(HighlightedObject(), kTouchJoy);
    Move("select_down");
    EXPECT_EQ(HighlightedObject(), kBlood);
    // The touchscreen going away restarts the room once, without the two items.
    SetGlobal("touchscreen_is_connected", 0);
    m_game.RunFrames(2);
    EXPECT_EQ(m_driver.Count(kTouch), 0);
    EXPECT_EQ(m_driver.Count(kTouchJoy), 0);
    EXPECT_DOUBLE_EQ(Y(kFullscreen), 360);
}

// With a touchscreen the sticks item flips between floating and fixed sticks on every kind of activation, showing
// the choice and storing it each time; the highlight goes up from it to the control scheme and on to full screen.
TEST_F(SettingsTest, WithATouchscreenTheSticksItemFlipsFloatingAndFixed)
{
    SetGlobal("touchscreen_is_connected", 1);
    SetGlobal("touch_cons", 1);
    SetGlobal("option_floating_joys", 1);
    Call_room_restart(nullptr, nullptr);
    m_game.RunFrames(1);
    ASSERT_EQ(m_driver.Count(kTouchJoy), 1);
    Highlight(kTouchJoy);
    for (const int next : {kTouch, kFullscreen})
    {
        Move("select_up");
        EXPECT_EQ(HighlightedObject(), next);
    }
    const struct
    {
        const char* input; // a menu flag, or "left"/"right" for a click on the item
        double value;
        const char* text;
    } steps[] = {{"select_right", 0, "Fixed Position"},
                 {"select_left", 1, "Floating"},
                 {"button_pressed", 0, "Fixed Position"},
                 {"left", 1, "Floating"},
                 {"right", 0, "Fixed Position"}};
    CBuiltinSpy rec({"draw_text", "ini_write_string"});
    for (const auto& s : steps)
    {
        SCOPED_TRACE(s.input);
        Highlight(kTouchJoy);
        rec.Clear();
        if (std::string(s.input) == "left" || std::string(s.input) == "right")
            m_driver.MouseClick(74, static_cast<int>(Y(kTouchJoy)), std::string(s.input) == "right" ? 1 : 0);
        else
            Press(s.input);
        EXPECT_DOUBLE_EQ(Real("option_floating_joys"), s.value);
        EXPECT_NEAR(Stored("TouchJoys"), s.value, 1e-9);
        ASSERT_EQ(Writes(rec).size(), 1u);
        EXPECT_EQ(Writes(rec)[0].first, "TouchJoys");
        m_game.RunFrames(1);
        ASSERT_FALSE(ValueTexts(rec, kTouchJoy).empty());
        EXPECT_EQ(ValueTexts(rec, kTouchJoy).back(), s.text);
    }
}

TEST_F(SettingsTest, OptionsLastAcrossARestartOfTheGame)
{
    // Slot 1 made by choosing it, then music 0.6 lowered once, blood off, full screen left.
    ChooseSlotOne();
    GoTo(Room::rm_settings);
    SetGlobal("music", 0.6);
    Highlight(kMusic);
    Press("select_left");
    SetGlobal("blood", 1);
    Highlight(kBlood);
    Press("button_pressed");
    Call_window_set_fullscreen(nullptr, nullptr, 1);
    Highlight(kFullscreen);
    Press("button_pressed");
    ASSERT_DOUBLE_EQ(Real("blood"), 0);
    ASSERT_DOUBLE_EQ(Real("is_fullscreen"), 0);

    // The same save area, a new game: the first slot chosen again loads them.
    m_game.Shutdown();
    ASSERT_TRUE(BootToLanguageRoom());
    ChooseSlotOne();
    EXPECT_NEAR(Real("music"), 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(Real("blood"), 0);
    EXPECT_DOUBLE_EQ(Real("is_fullscreen"), 0);
    EXPECT_FALSE(Unit_True(Call_window_get_fullscreen(nullptr, nullptr)));
    {
        CBuiltinSpy rec({"draw_sprite", "draw_text"});
        GoTo(Room::rm_settings);
        m_game.RunFrames(1);
        EXPECT_EQ(BarFrame(rec, kMusic), 2);
        EXPECT_EQ(ValueTexts(rec, kBlood).back(), "Off");
    }
    // In a level, a blood splat goes at once.
    SetGlobal("mode", 0);
    SetGlobal("level", 1);
    GoTo(Room::rm_map_building);
    Call_instance_create(nullptr, nullptr, 100, 100, Obj::obj_blood);
    EXPECT_EQ(m_driver.Count(Obj::obj_blood), 0);
}

TEST_F(SettingsTest, InTheFirstRunRoomTheControlSchemeStaysAndLeadsToContinue)
{
    SetGlobal("touch_cons", 0);
    EnterRoom(Room::rm_controls, Room::rm_intro, 0);
    // Kept without a touchscreen; the sticks item goes and moves it down; keys give it the highlight.
    ASSERT_EQ(m_driver.Count(kTouch), 1);
    EXPECT_EQ(m_driver.Count(kTouchJoy), 0);
    EXPECT_DOUBLE_EQ(Y(kTouch), 320 + 40);
    EXPECT_EQ(HighlightedObject(), kTouch);
    Press("button_pressed");
    EXPECT_DOUBLE_EQ(Real("touch_cons"), 1);
    EXPECT_DOUBLE_EQ(Stored("Touch Cons"), 1);
    Move("select_up");
    EXPECT_EQ(HighlightedObject(), Obj::obj_continue);
    Move("select_down");
    EXPECT_EQ(HighlightedObject(), kTouch);
}

TEST_F(SettingsTest, DeviceAndBloodPermissionChangesRestartTheRoomOnce)
{
    // A mark on the first item: a restart of the room makes the item anew.
    auto mark = [&] { Unit_Slot(Item(kSound), Slot::str_label) = CUnitValue("mark"); };
    auto restarted = [&] { return !Unit_TextEquals(Unit_Slot(Item(kSound), Slot::str_label), "mark"); };
    // The mouse goes: one restart, then the new state holds.
    mark();
    SetGlobal("mouse_is_connected", 0);
    m_game.RunFrames(1);
    EXPECT_TRUE(restarted());
    mark();
    m_game.RunFrames(3);
    EXPECT_FALSE(restarted());
    // It comes back: one restart again.
    SetGlobal("mouse_is_connected", 1);
    m_game.RunFrames(1);
    EXPECT_TRUE(restarted());
    mark();
    m_game.RunFrames(3);
    EXPECT_FALSE(restarted());
    // On the phone system the devices come and go without a restart.
    PlatformTest_SetOsType(4);
    SetGlobal("mouse_is_connected", 0);
    m_game.RunFrames(2);
    EXPECT_FALSE(restarted());
    SetGlobal("mouse_is_connected", 1);
    PlatformTest_ClearOsType();

    // Blood forbidden while the platform's pause signal holds: nothing until it clears, then the blood item goes
    // three steps later.
    SetGlobal("allow_blood", 0);
    SetGlobal("os_paused", 1);
    m_game.RunFrames(6);
    EXPECT_EQ(m_driver.Count(kBlood), 1);
    SetGlobal("os_paused", 0);
    m_game.RunFrames(4);
    EXPECT_EQ(m_driver.Count(kBlood), 0);
    EXPECT_DOUBLE_EQ(Y(kFullscreen), 360 + 40);
    SetGlobal("allow_blood", 1);
}
