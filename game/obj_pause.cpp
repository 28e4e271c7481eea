// The pause object of every map room (object 10): pauses and resumes play on request, pauses by itself when the
// platform pauses or a keyboard, mouse or pad in use goes away, leaves the level from its menu, draws the pause menu
// and the on-screen pause button, and keeps the opponents' collision masks in step with the controls in use.
#include "game/MenuItem.h"
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"
#include "game/UnitHelpers.h"

namespace
{
// The instance variable paused drives this object. Step collects every reason to pause or resume
// and passes it on as a user event: event 0 (Other_10) pauses, event 1 (Other_11) flips the state.
// Pausing holds the sounds and deactivates the other instances, while this one stays awake to read
// input and draw; resuming undoes that. Two flags remember whether a lost device caused the pause
// and choose the message in Draw_73, until a resume clears them. Draw_64 works during play,
// showing the touch button and setting the collision masks.
constexpr int kOsWindows = 0, kOsAndroid = 4;
// GameMaker colours keep red in the lowest byte, so 255 is pure red, and 16777215 has all three
// channels full.
constexpr double kRed = 255, kWhite = 16777215;

// One sound as the pause and resume scripts take it, index and name together. The table below
// states its size of 20: removing a row without lowering that number leaves an entry with index 0
// and a null name, which HoldSounds would still pass on.
struct SSound
{
    double index;
    const char* name;
};
// The music and the gun and zombie sounds that a pause holds.
const SSound kHeldSounds[20] = {{Snd::snd_minigun_stop, "snd_minigun_stop"},
                                {Snd::snd_minigun_start, "snd_minigun_start"},
                                {Snd::snd_minigun, "snd_minigun"},
                                {Snd::snd_rocket_shot, "snd_rocket_shot"},
                                {Snd::snd_rocket_hit, "snd_rocket_hit"},
                                {Snd::snd_sniper, "snd_sniper"},
                                {Snd::snd_fire, "snd_fire"},
                                {Snd::snd_shotgun, "snd_shotgun"},
                                {Snd::snd_submichenegun, "snd_submichenegun"},
                                {Snd::snd_survival, "snd_survival"},
                                {Snd::snd_zombie, "snd_zombie"},
                                {Snd::snd_custom, "snd_custom"},
                                {Snd::snd_zm1, "snd_zm1"},
                                {Snd::snd_zm2, "snd_zm2"},
                                {Snd::snd_zm3, "snd_zm3"},
                                {Snd::snd_zm4, "snd_zm4"},
                                {Snd::snd_zm5, "snd_zm5"},
                                {Snd::snd_zm6, "snd_zm6"},
                                {Snd::snd_zm7, "snd_zm7"},
                                {Snd::snd_zm8, "snd_zm8"}};

// Toggle keys (M, Pause, P, Escape, Backspace) and the quit key Q, with the codes of the Android keyboard.
const double kToggleKeys[] = {77, 19, 80, 27, 8};
// Step uses either this list or the one above, never both, depending on os_type.
const double kToggleKeysAndroid[] = {8, 77, 41, 121, 44, 111, 67};
constexpr double kQuitKey = 81, kQuitKeyAndroid = 45;

bool Flag(const RValue& value)
{
    return Unit_True(value);
}

bool Supported(CInstance* self, CInstance* other)
{
    return Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other));
}

bool PadConnected(CInstance* self, CInstance* other, const RValue& slot)
{
    return Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_connected_2, self, other, slot));
}

// Keyboard and mouse both present.
bool KeyboardAndMouse()
{
    return Flag(Unit_Global(Slot::keyboard_is_connected)) && Flag(Unit_Global(Slot::mouse_is_connected));
}

// A pad button of the layout array (indexed by pad slot) checked on every pad slot, the highest slot first; the
// first slot whose button answers ends the scan.
bool AnyPad(CInstance* self, CInstance* other, RValue& (*check)(CInstance*, CInstance*, RValue&, int, RValue**),
            int layoutSlot)
{
    const int devices = Unit_Int(Unit_Global(Slot::gamepad_devices));
    for (int i = devices - 1; i >= 0; --i)
        if (Unit_True(Unit_CallScript(check, self, other, i, Menu_GlobalElement(layoutSlot, i)))) return true;
    return false;
}

bool MouseReleased(CInstance* self, CInstance* other)
{
    // Device 0 is the mouse or the first finger; 1 and 2 are the left and right buttons. Either
    // release counts.
    return Unit_True(Call_device_mouse_check_button_released(self, other, 0, 1)) ||
           Unit_True(Call_device_mouse_check_button_released(self, other, 0, 2));
}

// The GUI point lies over the on-screen pause button: 64 wide at the GUI's top centre, open bounds, no lower bound.
bool OverPauseButton(CInstance* self, CInstance* other, const RValue& x, const RValue& y)
{
    // Draw_64 draws the button at the same x, so the two must change together. For a GUI 960 wide,
    // c is 448 and x must lie strictly between 448 and 512, with y under 48.
    const double c = Unit_Real(Call_display_get_gui_width(self, other)) / 2 - 32;
    return Unit_Above(x, c) && Unit_Below(x, c + 64) && Unit_Below(y, 48);
}

CUnitValue MouseGuiX(CInstance* self, CInstance* other)
{
    return Unit_CallScript(&ovl_Script_device_mouse_x_to_gui_2, self, other, 0);
}

CUnitValue MouseGuiY(CInstance* self, CInstance* other)
{
    return Unit_CallScript(&ovl_Script_device_mouse_y_to_gui_2, self, other, 0);
}

// A release of a mouse button inside the menu button whose left edge is x1 (80 x 45, inclusive edges).
RValue& MenuButtonReleased(CInstance* self, CInstance* other, RValue& result, double leftOfCentre)
{
    const double w = Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0));
    const double h = Unit_Real(Unit_Get(self, BuiltinVar::view_hview, 0));
    // The box is 45 high and starts 47.5 below the middle, so its centre is 70 below, on the
    // middle line of the white band that Draw_73 draws. For a view 540 high it runs from 317.5 to
    // 362.5.
    const double x1 = w / 2 + leftOfCentre, y1 = h / 2 + 47.5;
    const CUnitValue mx = MouseGuiX(self, other), my = MouseGuiY(self, other);
    const bool inside =
        !Unit_Below(mx, x1) && !Unit_Above(mx, x1 + 80) && !Unit_Below(my, y1) && !Unit_Above(my, y1 + 45);
    // Only the place of the release matters; the press may have begun elsewhere.
    result = CUnitValue(inside && MouseReleased(self, other) ? 1.0 : 0.0);
    return result;
}

void HoldSounds(CInstance* self, CInstance* other, bool pause)
{
    // Pausing and resuming walk the same table, so a sound added there is both held and released.
    for (const SSound& sound : kHeldSounds)
        Unit_CallScript(pause ? &ovl_Script_audio_pause_sound_2 : &ovl_Script_audio_resume_sound_2, self, other,
                        sound.index, sound.name);
}

void SetMask(CInstance* self, CInstance* other, int object, double mask)
{
    for (CUnitWith w(self, other, object); w.Next();)
        Unit_Set(w.Self(), BuiltinVar::mask_index, CUnitValue(mask));
}

void Quit(CInstance* self, CInstance* other)
{
    Unit_CallScript(&ovl_Script_scr_quit_level, self, other);
}

// The gamepad-loss checks of the Step (step 8).
void CheckPads(CInstance* self, CInstance* other, CUnitFrame& frame)
{
    // These are references to the globals, so each test below reads the current value.
    const RValue& p1 = Unit_Global(Slot::p1_device);
    const RValue& p2 = Unit_Global(Slot::p2_device);
    RValue& connected = Unit_Slot(self, Slot::gp_mp_connected);
    frame.Line(8);
    // A loss is looked for only during play, so a missing pad does not raise the pause again in
    // every step of the menu.
    if (!Unit_Equals(Unit_Slot(self, Slot::paused), 1))
    {
        const RValue& cur = Unit_Global(Slot::gp_cur);
        const bool onePlayerLost =
            Unit_Equals(Unit_Global(Slot::input_mode), 1) && Unit_Above(cur, -1) && !PadConnected(self, other, cur);
        bool twoPlayerLost = false;
        if (Play_IsTwoPlayer(Unit_Global(Slot::mode)))
        {
            // In two-player modes a loss counts only if the pad was connected at the last check.
            // When player 1's pad goes, entry 0 is still 1 and the game pauses; the entry then
            // becomes 0, so play can be resumed without that pad and does not stop again. When the
            // pad returns, the entry goes back to 1 and the next loss counts.
            twoPlayerLost =
                (Unit_Above(p1, -1) && !PadConnected(self, other, p1) && Flag(Unit_Element(connected, 0))) ||
                (Unit_Above(p2, -1) && !PadConnected(self, other, p2) && Flag(Unit_Element(connected, 1)));
        }
        if (onePlayerLost || twoPlayerLost)
        {
            // The pause event leaves this flag alone, so setting it first is enough for Draw_73 to
            // show the controller message.
            Unit_Slot(self, Slot::paused_from_controller_disconnected) = CUnitValue(1.0);
            Menu_UserEvent(self, other, 0);
        }
    }
    frame.Line(8);
    // This must come after the test above: refreshing the entries first would wipe out the change
    // from 1 to 0 that the test looks for. It also runs while paused, so a pad plugged in during
    // the menu is noted. A player without a pad slot keeps the old entry.
    if (Unit_Above(p1, -1)) Unit_SetElement(connected, 0, CUnitValue(PadConnected(self, other, p1) ? 1.0 : 0.0));
    if (Unit_Above(p2, -1)) Unit_SetElement(connected, 1, CUnitValue(PadConnected(self, other, p2) ? 1.0 : 0.0));
}
} // namespace

RValue& ovl_Script_scr_btn_unpause(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // The box reaches from 140 to 60 left of the centre, so its middle is at -100, where Draw_73
    // centres the resume word.
    return MenuButtonReleased(self, other, result, -140);
}

RValue& ovl_Script_scr_btn_back_to_menu(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // The mirror image of the resume box: 60 to 140 right of the centre, with the quit word at
    // +100.
    return MenuButtonReleased(self, other, result, 60);
}

RValue& ovl_Script_scr_is_over_pause_button(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // Arguments 0 and 1 are the x and y of a point in GUI coordinates.
    result = CUnitValue(OverPauseButton(self, other, Unit_Arg(args, 0), Unit_Arg(args, 1)) ? 1.0 : 0.0);
    return result;
}

void ovl_Object_obj_pause_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const double cx = Unit_Real(Unit_Get(self, BuiltinVar::room_width)) / 2;
    const double cy = Unit_Real(Unit_Get(self, BuiltinVar::room_height)) / 2;
    frame.Line(1);
    // Positional sounds are heard from the middle of the room, not from a player.
    Call_audio_listener_position(self, other, cx, cy, 0);
    frame.Line(2);
    Call_audio_listener_orientation(self, other, cx, cy - 1, 0, 0, 0, 1);
    frame.Line(3);
    Unit_Slot(self, Slot::paused) = CUnitValue(0.0);
    // Starts at 1 so that the on-screen button stays hidden until Step has looked for the banner
    // itself.
    Unit_Slot(self, Slot::showing_intro) = CUnitValue(1.0);
    Unit_Slot(self, Slot::paused_from_controller_disconnected) = CUnitValue(0.0);
    Unit_Slot(self, Slot::paused_from_kb_or_mouse_disconnected) = CUnitValue(0.0);
    frame.Line(4);
    // Touch controls switch themselves on when a touchscreen is there and keyboard and mouse are
    // not both present. This has to come before the next step, which reads touch_cons.
    if (Unit_Equals(Unit_Global(Slot::touch_cons), 0) && Flag(Unit_Global(Slot::touchscreen_is_connected)) &&
        !KeyboardAndMouse())
        Unit_Global(Slot::touch_cons) = CUnitValue(1.0);
    frame.Line(5);
    // With touch controls on this stays 0 even if keyboard and mouse are present, so unplugging
    // them does not pause a touch game.
    Unit_Slot(self, Slot::keyboard_was_connected) =
        CUnitValue(Unit_Equals(Unit_Global(Slot::touch_cons), 0) && KeyboardAndMouse() ? 1.0 : 0.0);
    frame.Line(6);
    // Both entries start as connected and a claimed pad then gets its real state. A pad already
    // missing at level start is stored as 0 and does not pause the game at once. CheckPads uses
    // the array behind the same support test, so it is not read where it was not made.
    if (Supported(self, other))
    {
        RValue& connected = Unit_Slot(self, Slot::gp_mp_connected);
        Unit_SetElement(connected, 0, CUnitValue(1.0));
        Unit_SetElement(connected, 1, CUnitValue(1.0));
        const RValue& p1 = Unit_Global(Slot::p1_device);
        const RValue& p2 = Unit_Global(Slot::p2_device);
        if (Unit_Above(p1, -1)) Unit_SetElement(connected, 0, CUnitValue(PadConnected(self, other, p1) ? 1.0 : 0.0));
        if (Unit_Above(p2, -1)) Unit_SetElement(connected, 1, CUnitValue(PadConnected(self, other, p2) ? 1.0 : 0.0));
    }
    frame.Line(7);
    Unit_Slot(self, Slot::str_paused) = CUnitValue(Menu_Text("Pausa", "Paused"));
    Unit_Slot(self, Slot::str_resume) = CUnitValue(Menu_Text("Reanudar", "Resume"));
    Unit_Slot(self, Slot::str_quit) = CUnitValue(Menu_Text("Salir", "Quit"));
    Unit_Slot(self, Slot::str_keyboard_disconnected) =
        CUnitValue(Menu_Text("Se desconectó un teclado o un ratón.", "A keyboard or mouse was disconnected."));
    Unit_Slot(self, Slot::str_gamepad_disconnected) =
        CUnitValue(Menu_Text("Se desconectó un controlador.", "A game controller was disconnected."));
}

void ovl_Object_obj_pause_Alarm_1(CInstance*, CInstance*)
{
    CUnitFrame frame(__func__);
}

void ovl_Object_obj_pause_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The alarm sets itself again every 30 steps. The pause event starts it, and the resume event
    // ends it by setting -1.
    Menu_SetAlarm(self, 0, 30);
}

void ovl_Object_obj_pause_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const bool android = Unit_Equals(Unit_Get(self, BuiltinVar::os_type), kOsAndroid);
    frame.Line(1);
    Unit_Global(Slot::os_paused) = CUnitValue(Unit_True(Call_os_is_paused(self, other)) ? 1.0 : 0.0);
    frame.Line(2);
    // Draw_73 shows the pad glyphs beside the menu words when this is 1, that is, in input mode 1.
    Unit_Slot(self, Slot::selected) = CUnitValue(Unit_Equals(Unit_Global(Slot::input_mode), 1) ? 1.0 : 0.0);

    frame.Line(3);
    // Quitting is checked before anything else and ends the step, so no pause or resume event
    // follows once the level is being left.
    if (Unit_Equals(Unit_Slot(self, Slot::paused), 1))
    {
        if (Supported(self, other) &&
            AnyPad(self, other, &ovl_Script_gamepad_button_check_released_2, Slot::gp_face4_2))
            return Quit(self, other);
        const double q = android ? kQuitKeyAndroid : kQuitKey;
        if (Unit_True(Unit_CallScript(&ovl_Script_keyboard_check_released_2, self, other, -1, q)) ||
            Unit_True(Unit_CallScript(&ovl_Script_scr_btn_back_to_menu, self, other)))
            return Quit(self, other);
    }

    frame.Line(4);
    // Both the opening banner and the game over screen count as the intro. While it is 1, keys,
    // pads and the on-screen button cannot toggle the pause, but lost devices and a platform pause
    // still can cause one.
    const bool intro = Menu_Exists(self, other, Obj::obj_level_start) || Menu_Exists(self, other, Obj::obj_game_over);
    Unit_Slot(self, Slot::showing_intro) = CUnitValue(intro ? 1.0 : 0.0);

    frame.Line(5);
    if (Unit_Equals(Unit_Slot(self, Slot::showing_intro), 0))
    {
        if (Supported(self, other))
        {
            const int devices = Unit_Int(Unit_Global(Slot::gamepad_devices));
            for (int i = devices - 1; i >= 0; --i)
            {
                auto pressed = [&](int layoutSlot)
                {
                    return Unit_True(Unit_CallScript(&ovl_Script_gamepad_button_check_pressed_2, self, other, i,
                                                     Menu_GlobalElement(layoutSlot, i)));
                };
                // Start and select toggle at any time. The first face button resumes but never
                // pauses, because it is read only while paused.
                if (pressed(Slot::gp_start_2) || pressed(Slot::gp_select_2) ||
                    (Flag(Unit_Slot(self, Slot::paused)) && pressed(Slot::gp_face1_2)))
                {
                    Menu_UserEvent(self, other, 1);
                    // One toggle per step is enough for the pads: if two of them pressed start
                    // together, a second event would undo the first.
                    break;
                }
            }
        }
        bool key = false;
        if (android)
            for (double code : kToggleKeysAndroid)
                key = key || Unit_True(Unit_CallScript(&ovl_Script_keyboard_check_pressed_2, self, other, -1, code));
        else
            for (double code : kToggleKeys)
                key = key || Unit_True(Unit_CallScript(&ovl_Script_keyboard_check_pressed_2, self, other, -1, code));
        if (key || (Flag(Unit_Slot(self, Slot::paused)) &&
                    Unit_True(Unit_CallScript(&ovl_Script_scr_btn_unpause, self, other))))
            Menu_UserEvent(self, other, 1);
    }

    frame.Line(6);
    if (!KeyboardAndMouse())
    {
        // The stored flag makes this happen once per loss. When the mouse is unplugged the flag is
        // 1, the game pauses and the flag drops to 0, so the player can resume without the mouse.
        // It returns to 1 only when both devices are present and touch controls are off.
        if (Flag(Unit_Slot(self, Slot::keyboard_was_connected)))
        {
            Unit_Slot(self, Slot::paused_from_kb_or_mouse_disconnected) = CUnitValue(1.0);
            Menu_UserEvent(self, other, 0);
            Unit_Slot(self, Slot::keyboard_was_connected) = CUnitValue(0.0);
        }
    }
    else if (Unit_Equals(Unit_Global(Slot::touch_cons), 0))
        Unit_Slot(self, Slot::keyboard_was_connected) = CUnitValue(1.0);

    frame.Line(7);
    // The step ends here after a platform pause, so the pad checks below cannot add a controller
    // message to it in the same step.
    if (!Unit_Equals(Unit_Slot(self, Slot::paused), 1) && Unit_Equals(Unit_Global(Slot::os_paused), 1))
        return Menu_UserEvent(self, other, 0);

    frame.Line(8);
    const bool windowsPaused =
        Unit_Equals(Unit_Get(self, BuiltinVar::os_type), kOsWindows) && Flag(Unit_Global(Slot::os_paused));
    // While Windows reports the game as paused the pads are not checked at all, and
    // gp_mp_connected keeps its last values.
    if (Supported(self, other) && !windowsPaused) CheckPads(self, other, frame);

    frame.Line(9);
    if (Flag(Unit_Slot(self, Slot::showing_intro))) return;

    frame.Line(10);
    // Despite its name this is true when the button may be used: no_touch_gui blocks it on Android
    // only.
    const bool androidHidden = Unit_Equals(Unit_Global(Slot::no_touch_gui), 0) || !android;
    if (Flag(Unit_Global(Slot::touch_cons)) &&
        OverPauseButton(self, other, MouseGuiX(self, other), MouseGuiY(self, other)) &&
        Unit_Equals(Unit_Slot(self, Slot::paused), 0) && androidHidden && MouseReleased(self, other))
        Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_pause_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const bool was = Flag(Unit_Slot(self, Slot::paused));
    Unit_Slot(self, Slot::paused) = CUnitValue(was ? 0.0 : 1.0);
    frame.Line(2);
    // Coming from play, the work is left to user event 0, which sets paused to 1 itself because
    // Step also calls it directly. Everything below is the resume path.
    if (!was) return Menu_UserEvent(self, other, 0);

    frame.Line(3);
    if (Unit_Equals(Unit_Get(self, BuiltinVar::os_type), kOsAndroid)) Call_extension_stubfunc_real(self, other, 3);
    // Cleared on resume so that the next ordinary pause shows the plain title and not an old
    // disconnect message.
    Unit_Slot(self, Slot::paused_from_controller_disconnected) = CUnitValue(0.0);
    Unit_Slot(self, Slot::paused_from_kb_or_mouse_disconnected) = CUnitValue(0.0);
    HoldSounds(self, other, false);
    // Everything has to be activated before the banner case below switches players and opponents
    // off again; in the other order this call would wake them.
    Call_instance_activate_all(self, other);
    if (Menu_Exists(self, other, Obj::obj_level_start))
    {
        // The banner is still up: players and opponents stay held until it ends.
        Call_instance_deactivate_object(self, other, Obj::obj_player);
        Call_instance_deactivate_object(self, other, Obj::obj_enemy);
        Call_instance_deactivate_object(self, other, Obj::obj_zombie);
    }
    Unit_CallScript(&ovl_Script_scr_check_restricted_profile, self, other);
    Menu_SetAlarm(self, 0, -1);
}

void ovl_Object_obj_pause_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_Equals(Unit_Get(self, BuiltinVar::os_type), kOsAndroid)) Call_extension_stubfunc_real(self, other, 2);
    frame.Line(2);
    Unit_Slot(self, Slot::paused) = CUnitValue(1.0);
    frame.Line(3);
    HoldSounds(self, other, true);
    frame.Line(4);
    // The argument 1 spares the calling instance. Without it the pause object would be frozen too,
    // and no Step would be left to resume the game.
    Call_instance_deactivate_all(self, other, 1);
    frame.Line(5);
    // These two are woken again at once, so they keep running during the pause.
    Call_instance_activate_object(self, other, Obj::obj_control);
    Call_instance_activate_object(self, other, Obj::obj_input_mode);
    frame.Line(6);
    Menu_SetAlarm(self, 0, 30);
    frame.Line(7);
    Unit_CallScript(&ovl_Script_scr_stop_all_gp_rumble, self, other);
}

void ovl_Object_obj_pause_Draw_73(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    if (!Flag(Unit_Slot(self, Slot::paused))) return;
    const CUnitValue xv = Unit_Get(self, BuiltinVar::view_xview, 0), wv = Unit_Get(self, BuiltinVar::view_wview, 0);
    const double hv = Unit_Real(Unit_Get(self, BuiltinVar::view_hview, 0));
    const double cx = Unit_Real(Unit_Get(self, BuiltinVar::room_width)) / 2;
    const double cy = Unit_Real(Unit_Get(self, BuiltinVar::room_height)) / 2;
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    Call_draw_set_halign(self, other, 1);
    Call_draw_set_valign(self, other, 1);
    Call_d3d_set_culling(self, other, 0);
    frame.Line(2);
    Play_DrawBand(self, other);
    frame.Line(3);
    // The white line is 40 thick around hv / 2 + 70, so it covers +50 to +90. The black lines are
    // drawn afterwards and lie on those two edges. For a view 540 high the band runs from 320 to
    // 360 with its middle at 340.
    Call_draw_line_width_colour(self, other, xv, hv / 2 + 70, wv, hv / 2 + 70, 40, kWhite, kWhite);
    Call_draw_line_width_colour(self, other, xv, hv / 2 + 50, wv, hv / 2 + 50, 5, 0, 0);
    Call_draw_line_width_colour(self, other, xv, hv / 2 + 90, wv, hv / 2 + 90, 5, 0, 0);
    frame.Line(4);
    // If both devices were lost, the controller message wins. The messages are whole sentences and
    // use the main font; only the plain title uses the large one.
    if (Flag(Unit_Slot(self, Slot::paused_from_controller_disconnected)))
    {
        Call_draw_set_font(self, other, Font::fnt_main);
        Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx, cy,
                        Unit_Slot(self, Slot::str_gamepad_disconnected), kRed);
    }
    else if (Flag(Unit_Slot(self, Slot::paused_from_kb_or_mouse_disconnected)))
    {
        Call_draw_set_font(self, other, Font::fnt_main);
        Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx, cy,
                        Unit_Slot(self, Slot::str_keyboard_disconnected), kRed);
    }
    else
    {
        Call_draw_set_font(self, other, Font::fnt_large);
        Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx, cy, Unit_Slot(self, Slot::str_paused), kRed);
        // The resume and quit words need the main font, which the two branches above have already
        // set.
        Call_draw_set_font(self, other, Font::fnt_main);
    }
    frame.Line(5);
    Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx - 100, cy + 70, Unit_Slot(self, Slot::str_resume),
                    kRed);
    Unit_CallScript(&ovl_Script_draw_text_shadow, self, other, cx + 100, cy + 70, Unit_Slot(self, Slot::str_quit),
                    kRed);
    frame.Line(6);
    Call_draw_set_colour(self, other, kWhite);
    // Culling was switched off for this drawing and is turned on again for whatever is drawn next.
    Call_d3d_set_culling(self, other, 1);
    Call_draw_set_halign(self, other, 0);
    frame.Line(7);
    if (Unit_Equals(Unit_Slot(self, Slot::selected), 1))
    {
        // Each glyph stands just before its word: the cap, which ends 5 px right of the glyph's origin, leaves 6 px
        // (a space and a little) to the word's first letter. "Reanudar" starts 7 px further left than "Resume";
        // "Quit" and "Salir" start at the same place.
        const RValue& glyphs = Unit_Global(Slot::spr_gp_buttons_current);
        const double spanish = Unit_Real(Unit_Global(Slot::is_spanish));
        // Sub-image 0 stands for the first face button, which resumes, and sub-image 3 for the
        // fourth, which quits. With cx at 480 the first glyph is at 335 in English and 328 in
        // Spanish.
        Call_draw_sprite(self, other, glyphs, 0, cx - 145 - 7 * spanish, cy + 70);
        Call_draw_sprite(self, other, glyphs, 3, cx + 70, cy + 70);
    }
    frame.Line(8);
    Call_texture_set_interpolation(self, other, 0);
}

void ovl_Object_obj_pause_Draw_64(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Flag(Unit_Slot(self, Slot::showing_intro))) return;
    frame.Line(2);
    if (Flag(Unit_Global(Slot::touch_cons)) && Unit_Equals(Unit_Global(Slot::no_touch_gui), 0) &&
        Unit_Equals(Unit_Slot(self, Slot::paused), 0))
    {
        Call_texture_set_interpolation(self, other, 1);
        Call_draw_background(self, other, Bg::bg_pause_button,
                             Unit_Real(Call_display_get_gui_width(self, other)) / 2 - 32, 0);
        Call_texture_set_interpolation(self, other, 0);
        // The touch mask goes to every instance under the common parent and is set again on each
        // draw, so opponents that appear later get it too. It needs touch controls on, the button
        // visible and touch_off at 0.
        if (Unit_Equals(Unit_Global(Slot::touch_off), 0))
            SetMask(self, other, Obj::obj_enemy_parent, Spr::spr_touch_mask);
    }
    else
    {
        // Reached while paused as well as when touch controls are off. The two kinds of opponent
        // have different masks of their own, so each gets its own call.
        frame.Line(3);
        SetMask(self, other, Obj::obj_enemy, Spr::spr_enemy_mask);
        SetMask(self, other, Obj::obj_zombie, Spr::spr_zombie);
    }
    frame.Line(4);
    // touch_off at 1 brings the normal masks back even while the touch button is on screen. After
    // the branch above it sets the same values a second time.
    if (Unit_Equals(Unit_Global(Slot::touch_off), 1))
    {
        SetMask(self, other, Obj::obj_enemy, Spr::spr_enemy_mask);
        SetMask(self, other, Obj::obj_zombie, Spr::spr_zombie);
    }
}
