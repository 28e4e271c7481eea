// The game's start-up in room 0: obj_setup's Create picks the current slot, its Game Start sets every global, the
// window and render state and goes to the language room or the intro, and the room's creation code loads the volumes.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

#include <cmath>

namespace
{
constexpr int kOsWindows = 0, kOsMac = 1, kOsAndroid = 4, kOsLinux = 6, kOsWinPhone = 7, kOsWin8 = 9, kOsUwp = 18;

bool ScrOs(CInstance* self, CInstance* other, int os)
{
    return Unit_True(Unit_CallScript(ovl_Script_scr_os, self, other, os));
}

// The control scheme at start: keyboard and mouse, touchscreen, or -1 to ask the first-run question.
void ChooseControls(CInstance* self, CInstance* other)
{
    // This value stands if none of the branches below applies, for instance on Android with
    // touchscreen, keyboard and mouse all present.
    Unit_Global(Slot::touch_cons) = CUnitValue(0.0);
    if (!Menu_Flag(Slot::touchscreen_is_connected))
    {
        Unit_Global(Slot::touch_cons) = CUnitValue(0.0);
        return;
    }
    // With all three devices present outside Android the hardware does not settle the matter, so
    // screen size and earlier answers are used.
    if (Menu_OsType(self) != kOsAndroid && Menu_WholePositive(Slot::touchscreen_is_connected) &&
        Menu_WholePositive(Slot::keyboard_is_connected) && Menu_WholePositive(Slot::mouse_is_connected))
    {
        // A screen larger than 13.5 inches either way is taken for a desktop: keyboard and mouse.
        double guess = -1;
        // Pixels divided by dots per inch give inches: 1920 pixels at 96 dpi are 20 inches, which
        // makes the guess 0, while at 160 dpi they are 12 and the width leaves it at -1.
        const double inchesWide =
            Unit_Real(Call_display_get_width(self, other)) / Unit_Real(Call_display_get_dpi_x(self, other));
        const double inchesHigh =
            Unit_Real(Call_display_get_height(self, other)) / Unit_Real(Call_display_get_dpi_y(self, other));
        if (inchesWide - 13.5 > UNIT_EPSILON || inchesHigh - 13.5 > UNIT_EPSILON) guess = 0;
        // The stored choice is read if the screen is large or the question was shown before. Both
        // reads depend on the caller having SAVE_TEMP open.
        if (guess == 0 || !Unit_Equals(Call_ini_read_real(self, other, "Options", "ControlsChoiceWasShown", 0), 0))
        {
            // The guess is the default, so a large screen with nothing stored gives 0. The clamp
            // and the rounding allow just -1, 0 and 1: a stored 5 becomes 1.
            const CUnitValue stored = Call_ini_read_real(self, other, "Options", "Touch Cons", guess);
            Unit_Global(Slot::touch_cons) = Call_round(self, other, Call_clamp(self, other, stored, -1, 1));
        }
        else
        {
            Unit_Global(Slot::touch_cons) = CUnitValue(-1.0);
        }
        return;
    }
    // A touchscreen without the full pair of keyboard and mouse means touch controls.
    if (Menu_WholePositive(Slot::touchscreen_is_connected) &&
        !(Menu_Flag(Slot::keyboard_is_connected) && Menu_Flag(Slot::mouse_is_connected)))
        Unit_Global(Slot::touch_cons) = CUnitValue(1.0);
}

// The game draws its own cursor on desktop systems and on Windows 8 and UWP without a touchscreen.
bool WantsOwnCursor(CInstance* self, CInstance* other)
{
    if (ScrOs(self, other, kOsLinux) || Menu_OsType(self) == kOsMac || ScrOs(self, other, kOsWindows)) return true;
    return (ScrOs(self, other, kOsUwp) || ScrOs(self, other, kOsWin8)) &&
           !Unit_True(Call_win8_device_touchscreen_available(self, other));
}

void Windows8Charms(CInstance* self, CInstance* other)
{
    Call_win8_settingscharm_add_entry(self, other, "Privacy Policy Webpage", "https://kestrova.example/privacy");
    Call_win8_settingscharm_add_entry(self, other, "Developer Website", "https://kestrova.example/");
    Call_win8_share_screenshot(self, other, "Screenshot", "Share a screenshot of the game.", 0);
    Call_win8_share_url(self, other, "https://kestrova.example/game", "Game Webpage", "Share the game's webpage.", 0);
}
} // namespace

// Sets prev_user and user before the game start event, which uses prev_user to pick the file for
// the window state. "_Temp" is the answer when no slot has been recorded yet.
void ovl_Object_obj_setup_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_OpenSave(self, other, SAVE_TEMP);
    frame.Line(2);
    Unit_Global(Slot::prev_user) = Call_ini_read_string(self, other, "Temp", "LastUsedSave", "_Temp");
    frame.Line(3);
    Menu_CloseSave(self, other, 0);
    frame.Line(4);
    Unit_Global(Slot::user) = Unit_Global(Slot::prev_user);
}

void ovl_Object_obj_setup_Other_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // A row with a text uses the text and ignores its number, so hp_custom starts as "Normal" and
    // not as 0.
    struct SDefault
    {
        int slot;
        double number;
        const char* text;
    };
    static const SDefault kDefaults[] = {
        {Slot::level, 1, nullptr},         {Slot::best_level, 0, nullptr},
        {Slot::best_level_mp, 0, nullptr}, {Slot::over_scan_adjust, 0, nullptr},
        {Slot::progressive, 0, nullptr},   {Slot::os_paused, 0, nullptr},
        {Slot::mode, 0, nullptr},          {Slot::blood, 1, nullptr},
        {Slot::vol_sound, 1, nullptr},     {Slot::music, 1, nullptr},
        {Slot::location, 0, nullptr},      {Slot::weapon, 0, nullptr},
        {Slot::players, 1, nullptr},       {Slot::enemy_count, 2, nullptr},
        {Slot::best_level_z, 0, nullptr},  {Slot::best_level_mp_z, 0, nullptr},
        {Slot::zombies_custom, 0, "Off"},  {Slot::hp_custom, 0, "Normal"},
        {Slot::speed_custom, 0, "Normal"}, {Slot::p1_device, -1, nullptr},
        {Slot::p2_device, -1, nullptr},    {Slot::rumble, 1, nullptr},
        {Slot::cur_lvl_sp, 1, nullptr},
    };
    // Runs before the rest of the event, so that values read from files further down are not
    // overwritten by these defaults.
    for (const SDefault& d : kDefaults)
        Unit_Global(d.slot) = d.text != nullptr ? CUnitValue(d.text) : CUnitValue(d.number);

    frame.Line(2);
    // The intro room takes the window's size now because GameMaker's room size functions apply to
    // a room that is not the current one.
    Call_room_set_width(self, other, Room::rm_intro, Call_window_get_width(self, other));
    Call_room_set_height(self, other, Room::rm_intro, Call_window_get_height(self, other));

    frame.Line(3);
    if (Menu_OsType(self) != kOsLinux && Unit_True(Unit_CallScript(ovl_Script_device_windowed, self, other)))
    {
        // Without a recorded slot there is no slot file to ask, so the window setting comes from
        // the temporary file.
        if (Unit_TextEquals(Unit_Global(Slot::prev_user), "_Temp"))
            Menu_OpenSave(self, other, SAVE_TEMP);
        else
            Menu_OpenSave(self, other, Menu_SlotFile());
        // With nothing stored the game goes to full screen.
        const CUnitValue wanted = Call_ini_read_real(self, other, "Options", "Fullscreen", 1);
        // The window is touched only if its state differs from the stored one, which avoids a
        // needless mode switch at start.
        if (Unit_Compare(Call_window_get_fullscreen(self, other), wanted) != 0)
        {
            Call_window_set_fullscreen(self, other, wanted);
            Unit_Global(Slot::is_fullscreen) = wanted;
        }
        Menu_CloseSave(self, other, 1);
    }

    frame.Line(4);
    // Stays open across ChooseControls and the language read below; both take their values from
    // this file.
    Menu_OpenSave(self, other, SAVE_TEMP);
    frame.Line(5);
    ChooseControls(self, other);
    frame.Line(6);
    Unit_Global(Slot::option_floating_joys) = CUnitValue(85.0);
    frame.Line(7);
    const CUnitValue lang = Call_ini_read_real(self, other, "Options", "Lang", -1);
    // Rounded and clamped to -1, 0 or 1. A missing key gives -1, which sends the player to the
    // language room further down.
    Unit_Global(Slot::is_spanish) = Call_clamp(self, other, Call_round(self, other, lang), -1, 1);
    frame.Line(8);
    if (Menu_OsType(self) == kOsAndroid) Call_extension_stubfunc_real(self, other, Unit_Global(Slot::is_spanish));
    frame.Line(9);
    Menu_CloseSave(self, other, 1);
    frame.Line(10);
    if (Menu_OsType(self) == kOsWin8) Windows8Charms(self, other);

    frame.Line(11);
    Unit_SetSlotByTarget(Obj::obj_control, Slot::draw_cursor, CUnitValue(WantsOwnCursor(self, other) ? 1.0 : 0.0));

    frame.Line(12);
    Call_device_mouse_dbclick_enable(self, other, 0);
    Call_ovl_release_mode(self, other, 1);
    Call_draw_set_alpha_test(self, other, 1);
    // The reference is on the 0 to 255 alpha scale, so pixels that are all but transparent are
    // dropped.
    Call_draw_set_alpha_test_ref_value(self, other, 2);
    Call_d3d_set_culling(self, other, 1);
    frame.Line(13);
    Unit_Global(Slot::allow_blood) = CUnitValue(1.0);
    frame.Line(14);
    // Up to 32 sounds can play at once.
    Call_audio_channel_num(self, other, 32);

    frame.Line(15);
    // GameMaker changes the room only after the running event has ended, so the render set-up
    // below is still carried out.
    Menu_Goto(self, other, Unit_Equals(Unit_Global(Slot::is_spanish), -1) ? Room::rm_language : Room::rm_intro);

    frame.Line(16);
    const int os = Menu_OsType(self);
    // The shader is set only if it compiled on this device, since using one that did not is an
    // error. The three Windows store and phone systems are left out before that is asked.
    if (os != kOsUwp && os != kOsWin8 && os != kOsWinPhone &&
        Unit_True(Call_shader_is_compiled(self, other, Shader::sh_default)))
        Call_shader_set(self, other, Shader::sh_default);
    frame.Line(17);
    // Without a new seed GameMaker repeats the same random sequence at each start.
    Call_randomize(self, other);

    frame.Line(18);
    Call_d3d_set_shading(self, other, 0);
    Call_d3d_set_lighting(self, other, 0);
    // With depth, hidden surface removal and z writing off, the drawing order alone decides what
    // appears on top.
    Call_d3d_set_depth(self, other, 0);
    Call_d3d_set_hidden(self, other, 0);
    Call_d3d_set_perspective(self, other, 0);
    Call_d3d_set_zwriteenable(self, other, 0);
    Call_texture_set_repeat(self, other, 0);
    Call_draw_set_circle_precision(self, other, 32);
}

// Loads the three volumes of the current slot and then applies them. The game start event also
// sets music and vol_sound to 1, so the stored values hold only if this code runs after it.
void ovl_Room_rm_setup_Create(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_OpenSave(self, other, Menu_SlotFile());
    frame.Line(2);
    const struct
    {
        int slot;
        const char* key;
    } kVolumes[] = {{Slot::music, "Music"}, {Slot::voice, "Voice"}, {Slot::vol_sound, "Sound"}};
    for (const auto& v : kVolumes)
        Unit_Global(v.slot) = Menu_VolumeStep(self, other, Call_ini_read_real(self, other, "Options", v.key, 1));
    frame.Line(3);
    Menu_CloseSave(self, other, 0);
    frame.Line(4);
    // Must follow the loop, so that the script finds all three volume globals already loaded.
    Unit_CallScript(ovl_Script_scr_volume, self, other);
    frame.Line(5);
    Call_audio_falloff_set_model(self, other, 3);
}
