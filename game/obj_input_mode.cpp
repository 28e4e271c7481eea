// The input-mode manager: device presence and the pad layout every frame, the scheme of the device used last
// (keyboard, gamepad, touchscreen or mouse) remembered in the temporary save, the pad in use and its glyph set, the
// on-screen touch controls, and the one-step menu navigation flags.
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "game/UnitHelpers.h"

namespace
{
constexpr const char* kTempSave = "Kestrova_Save_Temp";
constexpr int kOsWindows = 0, kOsMac = 1, kOsAndroid = 4;
constexpr int kMouseLeft = 1, kMouseRight = 2;

bool Supported(CInstance* self, CInstance* other)
{
    return Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other));
}

bool OsIs(CInstance* self, int code)
{
    return Unit_Equals(Unit_Get(self, BuiltinVar::os_type), code);
}

// The modes are 0 keyboard, 1 gamepad, 2 touchscreen and 3 mouse.
bool ModeIs(double mode)
{
    return Unit_Equals(Unit_Global(Slot::input_mode), mode);
}

// Stores the highest pad index plus one, which is the number of slots to look through and not of
// pads connected: a last index of 3 gives 4 even if some slots are empty.
void GamepadDevices(CInstance* self, CInstance* other)
{
    if (Supported(self, other))
        Unit_Global(Slot::gamepad_devices) =
            CUnitValue(Unit_Real(Unit_CallScript(&ovl_Script_device_gamepad_last, self, other)) + 1);
    else
        Unit_Global(Slot::gamepad_devices) = CUnitValue(0.0);
}

// The navigation flags live for one step. They are cleared at the start of the step, in Create and
// at the end of a room, so a press is not seen twice or carried into the next room.
void ClearFlags()
{
    for (int slot : {Slot::select_down, Slot::select_up, Slot::select_left, Slot::select_right, Slot::button_pressed})
        Unit_Global(slot) = CUnitValue(0.0);
}

// A presence flag counts as set when its whole-number part is at least 1.
bool Whole(int slot)
{
    // The cast cuts off the fraction, so 0.9 counts as not set and 1.5 as set.
    return static_cast<long long>(Unit_Real(Unit_Global(slot))) >= 1;
}
} // namespace

void ovl_Object_obj_input_mode_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Must come before the saved pad is read below, as that is checked against the number of
    // slots.
    GamepadDevices(self, other);
    frame.Line(2);
    if (OsIs(self, kOsMac)) Unit_Slot(self, Slot::old_gamepad_count) = CUnitValue(0.0);
    frame.Line(3);
    Unit_Global(Slot::keyboard_is_connected) = Unit_CallScript(&ovl_Script_device_keyboard, self, other);
    Unit_Global(Slot::mouse_is_connected) = Unit_CallScript(&ovl_Script_device_mouse, self, other);
    Unit_Global(Slot::touchscreen_is_connected) = Unit_CallScript(&ovl_Script_device_touch, self, other);
    frame.Line(4);
    Unit_Slot(self, Slot::touch_or_mouse_was_used) = CUnitValue(0.0);
    Unit_Global(Slot::prev_room) = Unit_Get(self, BuiltinVar::room);
    frame.Line(5);
    Unit_CallScript(&ovl_Script_open_savefile, self, other, kTempSave);
    if (Unit_True(Unit_Global(Slot::touchscreen_is_connected)))
    {
        frame.Line(6);
        Unit_Global(Slot::input_mode) = Call_ini_read_real(self, other, "options", "InputMode", 2);
        // A saved gamepad mode is of no use where pads are not supported, so it falls back to
        // touch here. Without a touchscreen, below, both that case and a saved touch mode fall
        // back to the keyboard.
        if (!Supported(self, other) && ModeIs(1)) Unit_Global(Slot::input_mode) = CUnitValue(2.0);
    }
    else
    {
        frame.Line(7);
        Unit_Global(Slot::input_mode) = Call_ini_read_real(self, other, "options", "InputMode", 3);
        if ((!Supported(self, other) && ModeIs(1)) || ModeIs(2)) Unit_Global(Slot::input_mode) = CUnitValue(0.0);
    }
    frame.Line(8);
    Unit_Global(Slot::spr_gp_buttons_current) = CUnitValue(Spr::spr_gp_neutral);
    frame.Line(9);
    if (Supported(self, other))
    {
        // -1 means that no pad is in use. The clamp and the rounding turn whatever number the save
        // holds into a whole one from -1 to 128.
        Unit_Global(Slot::gp_cur) = Call_round(
            self, other, Call_clamp(self, other, Call_ini_read_real(self, other, "options", "Gamepad", -1), -1, 128));
        // A saved slot beyond the present ones is dropped: with 4 slots the highest valid one is
        // 3, so a saved 6 becomes -1.
        if (Unit_Compare(Unit_Global(Slot::gp_cur), CUnitValue(Unit_Real(Unit_Global(Slot::gamepad_devices)) - 1)) > 0)
            Unit_Global(Slot::gp_cur) = CUnitValue(-1.0);
        Unit_Global(Slot::spr_gp_buttons_current) =
            Call_round(self, other, Call_ini_read_real(self, other, "options", "Gamepad_Type", Spr::spr_gp_neutral));
    }
    else
    {
        Unit_Global(Slot::gp_cur) = CUnitValue(-1.0);
    }
    frame.Line(10);
    // The file was only read, so it is closed with 0. The places that write to it pass 1.
    Unit_CallScript(&ovl_Script_close_savefile, self, other, 0);
    frame.Line(11);
    // The gates start closed, so a stick already held when the manager appears does not count as a
    // push until it has been let go.
    for (int slot : {Slot::gp_can_go_down, Slot::gp_can_go_up, Slot::gp_can_go_left, Slot::gp_can_go_right})
        Unit_Slot(self, slot) = CUnitValue(0.0);
    ClearFlags();
}

// The begin step, which runs before the main step of the same frame. Number of slots, pad layout
// and device presence are therefore fresh when the main step uses them.
void ovl_Object_obj_input_mode_Step_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    GamepadDevices(self, other);
    frame.Line(2);
    Unit_CallScript(&ovl_Script_scr_remap_gamepads, self, other);
    frame.Line(3);
    Unit_Global(Slot::mouse_is_connected) = Unit_CallScript(&ovl_Script_device_mouse, self, other);
    Unit_Global(Slot::keyboard_is_connected) = Unit_CallScript(&ovl_Script_device_keyboard, self, other);
    Unit_Global(Slot::touchscreen_is_connected) = Unit_CallScript(&ovl_Script_device_touch, self, other);
}

void ovl_Object_obj_input_mode_Step_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (!Supported(self, other)) return;
    // While the game is paused on Windows the pad in use is kept, whatever its connection reads
    // as.
    if (OsIs(self, kOsWindows) && Unit_True(Call_os_is_paused(self, other))) return;
    // True for a slot of 0 or more; -1 has nothing to check. A lost pad is forgotten in memory
    // only, so its saved slot stays in the file.
    if (Unit_Real(Unit_Global(Slot::gp_cur)) + 1 > UNIT_EPSILON &&
        !Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_connected_2, self, other, Unit_Global(Slot::gp_cur))))
        Unit_Global(Slot::gp_cur) = CUnitValue(-1.0);
}

// The room end event. `room` is still the one being left, so the next room can read from
// `prev_room` where the player came from.
void ovl_Object_obj_input_mode_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_CallScript(&ovl_Script_scr_stop_all_gp_rumble, self, other);
    frame.Line(2);
    Unit_Global(Slot::prev_room) = Unit_Get(self, BuiltinVar::room);
    frame.Line(3);
    ClearFlags();
}

RValue& ovl_Script_scr_change_input_mode(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    const RValue& mode = Unit_Arg(args, 0);
    frame.Line(1);
    // Compared before the global is changed. The callers may ask for the same mode in step after
    // step while a button is held, and this keeps the file from being written each time.
    if (Unit_Compare(Unit_Global(Slot::input_mode), mode) != 0)
    {
        Unit_CallScript(&ovl_Script_open_savefile, self, other, kTempSave);
        Unit_CallScript(&ovl_Script_ini_write_real2, self, other, "options", "InputMode", mode);
        Unit_CallScript(&ovl_Script_close_savefile, self, other, 1);
    }
    frame.Line(2);
    Unit_Global(Slot::input_mode) = mode;
    return result;
}

namespace
{
// Key codes of the navigation keys: Android's on os_type 4, the runner's virtual keys elsewhere (arrows the same).
struct SKeys
{
    int up = 38, down = 40, left = 37, right = 39;
    int num8, num2, num4, num6, w, s, a, d, z, x, tab, lshift, rshift, enter, numEnter, space;
    // The numeric Enter has its own code on Android. Elsewhere it is -1, and callers must test for
    // Android before using it. Off Android both shifts share code 16, so testing the two is the
    // same as testing one.
    explicit SKeys(bool android)
        : num8(android ? 152 : 104), num2(android ? 146 : 98), num4(android ? 148 : 100), num6(android ? 150 : 102),
          w(android ? 51 : 87), s(android ? 47 : 83), a(android ? 29 : 65), d(android ? 32 : 68), z(android ? 54 : 90),
          x(android ? 52 : 88), tab(android ? 61 : 9), lshift(android ? 59 : 16), rshift(android ? 60 : 16),
          enter(android ? 66 : 13), numEnter(android ? 160 : -1), space(android ? 62 : 32)
    {
    }
};

// Lives for one main step, so its held marks start out false each time. What must last longer is
// kept in the manager's slots and in globals.
class CManagerStep
{
public:
    CManagerStep(CInstance* self, CInstance* other)
        : m_self(self), m_other(other), m_android(OsIs(self, kOsAndroid)), m_keys(m_android)
    {
    }

    bool Pressed(int key)
    {
        return Unit_True(Unit_CallScript(&ovl_Script_keyboard_check_pressed_2, m_self, m_other, -1, key));
    }
    bool Held(int key) { return Unit_True(Unit_CallScript(&ovl_Script_keyboard_check_2, m_self, m_other, -1, key)); }
    // A layout global is an array with one entry per pad slot, so the same slot name can stand for
    // a different button or axis on each pad.
    CUnitValue Layout(int slot, int i) { return Unit_Element(Unit_Global(slot), i); }
    bool PadPressed(int i, int layoutSlot)
    {
        return Unit_True(
            Unit_CallScript(&ovl_Script_gamepad_button_check_pressed_2, m_self, m_other, i, Layout(layoutSlot, i)));
    }
    bool PadHeld(int i, int layoutSlot)
    {
        return Unit_True(
            Unit_CallScript(&ovl_Script_gamepad_button_check_2, m_self, m_other, i, Layout(layoutSlot, i)));
    }
    double Axis(int i, int layoutSlot)
    {
        return Unit_Real(Unit_CallScript(&ovl_Script_gamepad_axis_value_2, m_self, m_other, i, Layout(layoutSlot, i)));
    }
    void Flag(int slot) { Unit_Global(slot) = CUnitValue(1.0); }
    bool FlagSet(int slot) { return Unit_True(Unit_Global(slot)); }
    RValue& Own(int slot) { return Unit_Slot(m_self, slot); }

    // One direction of B.1: held marks the direction, an open gate counts the push once and closes.
    void Push(bool pushed, bool& held, int gateSlot, int flagSlot)
    {
        if (!pushed) return;
        // Marked even when the gate is closed. Otherwise the gate would open again at the end of
        // the step, and a stick held down would count as a new push again and again.
        held = true;
        if (Unit_True(Own(gateSlot)))
        {
            Own(gateSlot) = CUnitValue(0.0);
            Flag(flagSlot);
        }
    }

    // Turns pad or keyboard input into the one-step select flags. The pad part must be complete
    // before the gates are opened, and the gates are handled in every mode, so that they are ready
    // when a pad comes into use.
    void MenuNavigation(CUnitFrame& frame)
    {
        frame.Line(2);
        if (Supported(m_self, m_other) && ModeIs(1))
        {
            // Runs from the last slot down to 0; the small tolerance keeps slot 0 in the loop. All
            // pads are looked at, so any of them can steer the menu.
            for (double slot = Unit_Real(Unit_Global(Slot::gamepad_devices)) - 1; !(slot < -UNIT_EPSILON); slot -= 1)
            {
                const int i = static_cast<int>(slot);
                const double lv = Axis(i, Slot::gp_axislv_2), rv = Axis(i, Slot::gp_axisrv_2);
                const double lh = Axis(i, Slot::gp_axislh_2), rh = Axis(i, Slot::gp_axisrh_2);
                auto below = [](double v, double bound) { return v - bound < -UNIT_EPSILON; };
                auto above = [](double v, double bound) { return v - bound > UNIT_EPSILON; };
                // Up and left are the negative ends of the axes. The vertical bound is 0.35 and
                // the sideways one 0.5, so a slightly slanted push up or down does not also move
                // sideways.
                Push(below(lv, -0.35) || below(rv, -0.35) || PadPressed(i, Slot::gp_padu_2), m_upHeld,
                     Slot::gp_can_go_up, Slot::select_up);
                Push(above(lv, 0.35) || above(rv, 0.35) || PadPressed(i, Slot::gp_padd_2), m_downHeld,
                     Slot::gp_can_go_down, Slot::select_down);
                Push(below(lh, -0.5) || below(rh, -0.5) || PadPressed(i, Slot::gp_padl_2), m_leftHeld,
                     Slot::gp_can_go_left, Slot::select_left);
                Push(above(lh, 0.5) || above(rh, 0.5) || PadPressed(i, Slot::gp_padr_2), m_rightHeld,
                     Slot::gp_can_go_right, Slot::select_right);
                if (PadPressed(i, Slot::gp_face1_2)) Flag(Slot::button_pressed);
            }
        }
        frame.Line(3);
        // A gate opens when no pad pushed its direction in this step. A stick held down for 30
        // steps thus moves the selection once and must come back inside the bound before it counts
        // again.
        if (!m_upHeld) Own(Slot::gp_can_go_up) = CUnitValue(1.0);
        if (!m_downHeld) Own(Slot::gp_can_go_down) = CUnitValue(1.0);
        if (!m_leftHeld) Own(Slot::gp_can_go_left) = CUnitValue(1.0);
        if (!m_rightHeld) Own(Slot::gp_can_go_right) = CUnitValue(1.0);
        frame.Line(4);
        if (!ModeIs(0)) return;
        const SKeys& k = m_keys;
        // Tab works like down and, with a shift held, like up.
        if (!FlagSet(Slot::select_up) && (Pressed(k.up) || Pressed(k.num8) || Pressed(k.w) ||
                                          (Pressed(k.tab) && (Held(k.lshift) || Held(k.rshift)))))
            Flag(Slot::select_up);
        if (!FlagSet(Slot::select_down) && (Pressed(k.down) || Pressed(k.num2) || Pressed(k.s) ||
                                            (Pressed(k.tab) && !Held(k.lshift) && !Held(k.rshift))))
            Flag(Slot::select_down);
        if (!FlagSet(Slot::select_left) && (Pressed(k.left) || Pressed(k.num4) || Pressed(k.a)))
            Flag(Slot::select_left);
        if (!FlagSet(Slot::select_right) && (Pressed(k.right) || Pressed(k.num6) || Pressed(k.d)))
            Flag(Slot::select_right);
        if (!FlagSet(Slot::button_pressed) &&
            (Pressed(k.enter) || (m_android && Pressed(k.numEnter)) || Pressed(k.space) || Pressed(k.z)))
            Flag(Slot::button_pressed);
    }

    void KeyboardUse(CUnitFrame& frame)
    {
        frame.Line(5);
        // With the keyboard already in use and no touch controls shown there is nothing to change,
        // so the keys are not polled.
        if (!(Unit_Equals(Unit_Global(Slot::touch_cons), 1) || !ModeIs(0))) return;
        const SKeys& k = m_keys;
        bool used = Held(k.space) || Held(k.enter) || (m_android && Held(k.numEnter));
        for (int key : {k.a, k.left, k.s, k.down, k.d, k.right, k.w, k.up, k.z, k.tab, k.num8, k.num2, k.x})
            used = used || Held(key);
        if (!used) return;
        // The pointer modes leave no menu item selected, so the keyboard needs a first one to
        // start from. Coming from the gamepad, the present selection is kept. The old mode has to
        // be tested before the script replaces it.
        if (ModeIs(2) || ModeIs(3))
        {
            Unit_CallScript(&ovl_Script_scr_change_input_mode, m_self, m_other, 0);
            Unit_CallScript(&ovl_Script_scr_select_first_menu_item, m_self, m_other);
        }
        else
        {
            Unit_CallScript(&ovl_Script_scr_change_input_mode, m_self, m_other, 0);
        }
        // The touch controls go away only when both a keyboard and a mouse are present.
        if (Unit_Equals(Unit_Global(Slot::touch_cons), 1) && Whole(Slot::keyboard_is_connected) &&
            Whole(Slot::mouse_is_connected))
            Unit_Global(Slot::touch_cons) = CUnitValue(0.0);
    }

    bool PadUsed(int i)
    {
        for (int button : {Slot::gp_face1_2, Slot::gp_face2_2, Slot::gp_face3_2, Slot::gp_face4_2, Slot::gp_padl_2,
                           Slot::gp_padd_2, Slot::gp_padr_2, Slot::gp_padu_2, Slot::gp_select_2, Slot::gp_start_2})
            if (PadHeld(i, button)) return true;
        // The size of the value counts, so either end of an axis will do. A resting stick that
        // reads 0.1 does not take over the input mode.
        for (int axis : {Slot::gp_axislh_2, Slot::gp_axislv_2, Slot::gp_axisrh_2, Slot::gp_axisrv_2})
            if (Unit_Above(Call_abs(m_self, m_other, Axis(i, axis)), 0.35)) return true;
        return false;
    }

    // The first pad found in use, from the highest slot down, becomes the current one and ends the
    // search: with pads 0 and 2 both in use, 2 wins.
    void GamepadUse(CUnitFrame& frame)
    {
        frame.Line(6);
        if (!Supported(m_self, m_other)) return;
        for (double slot = Unit_Real(Unit_Global(Slot::gamepad_devices)) - 1; !(slot < -UNIT_EPSILON); slot -= 1)
        {
            const int i = static_cast<int>(slot);
            if (!PadUsed(i)) continue;
            const CUnitValue sprite = Unit_CallScript(&ovl_Script_scr_get_gp_sprite, m_self, m_other, i);
            // The file is written when the pad, its glyphs or the mode differ, and not in each
            // step a button is held.
            if (Unit_Compare(sprite, Unit_Global(Slot::spr_gp_buttons_current)) != 0 ||
                !Unit_Equals(Unit_Global(Slot::gp_cur), i) || !ModeIs(1))
            {
                Unit_CallScript(&ovl_Script_open_savefile, m_self, m_other, kTempSave);
                Unit_CallScript(&ovl_Script_ini_write_real2, m_self, m_other, "options", "Gamepad", i);
                Unit_CallScript(&ovl_Script_ini_write_real2, m_self, m_other, "options", "Gamepad_Type", sprite);
                Unit_CallScript(&ovl_Script_close_savefile, m_self, m_other, 1);
                Unit_Global(Slot::gp_cur) = CUnitValue(static_cast<double>(i));
                Unit_Global(Slot::spr_gp_buttons_current) = sprite;
            }
            // Noted before the mode changes, because the choice of a first menu item below depends
            // on the old mode.
            const bool pointerMode = ModeIs(2) || ModeIs(3);
            if (pointerMode || !ModeIs(1))
            {
                // Closing these gates keeps the push that brought the pad into use from also
                // moving the selection in the next step; the stick has to be let go first.
                Own(Slot::gp_can_go_up) = CUnitValue(0.0);
                Own(Slot::gp_can_go_down) = CUnitValue(0.0);
                Unit_CallScript(&ovl_Script_scr_change_input_mode, m_self, m_other, 1);
                if (pointerMode) Unit_CallScript(&ovl_Script_scr_select_first_menu_item, m_self, m_other);
            }
            return;
        }
    }

    bool PointerDown(int device, int button)
    {
        return Unit_True(Call_device_mouse_check_button(m_self, m_other, device, button));
    }

    // Looks at pointer 0 and, with a touchscreen, at pointer 1; the first one pressed sets the
    // mode and ends the search.
    void PointerUse(CUnitFrame& frame)
    {
        frame.Line(7);
        for (int i = 0; i <= 1; ++i)
        {
            if (PointerDown(i, kMouseLeft) || PointerDown(i, kMouseRight))
            {
                // `touch_or_mouse_was_used` becomes 1 for the second pointer and 0 for the first
                // one off Android. On Android the extension answers for the first one.
                if (i == 1)
                    Own(Slot::touch_or_mouse_was_used) = CUnitValue(1.0);
                else if (m_android)
                    Own(Slot::touch_or_mouse_was_used) = Call_extension_stubfunc_real(m_self, m_other);
                else
                    Own(Slot::touch_or_mouse_was_used) = CUnitValue(0.0);
                // A value of 2 stands for a mouse, even with a touchscreen present. So with a
                // touchscreen 0 and 1 lead to mode 2, while 2, or no touchscreen at all, leads to
                // mode 3.
                if (Whole(Slot::touchscreen_is_connected) && !Unit_Equals(Own(Slot::touch_or_mouse_was_used), 2))
                    Unit_CallScript(&ovl_Script_scr_change_input_mode, m_self, m_other, 2);
                else
                    Unit_CallScript(&ovl_Script_scr_change_input_mode, m_self, m_other, 3);
                // Pointer modes work without a selected item, so the mark left by keyboard or pad
                // is taken away.
                for (CUnitWith w(m_self, m_other, Obj::obj_menu_item); w.Next();)
                    Unit_Slot(w.Self(), Slot::selected) = CUnitValue(0.0);
                return;
            }
            if (!Unit_True(Unit_Global(Slot::touchscreen_is_connected))) return;
        }
    }

    void TouchControls(CUnitFrame& frame)
    {
        frame.Line(8);
        const RValue& used = Own(Slot::touch_or_mouse_was_used);
        // The slot keeps its value between steps, so the test for mode 0 is needed: without it an
        // earlier touch would bring the controls back while the keyboard is in use. Two pointers
        // held down together also show them.
        if ((Unit_Equals(used, 1) && !ModeIs(0)) ||
            (Whole(Slot::touchscreen_is_connected) && Unit_Equals(Unit_Global(Slot::touch_cons), 0) &&
             PointerDown(1, kMouseLeft) && PointerDown(0, kMouseLeft)))
            Unit_Global(Slot::touch_cons) = CUnitValue(1.0);
        else if (Unit_Equals(used, 2))
            Unit_Global(Slot::touch_cons) = CUnitValue(0.0);
    }

    // Comes after the mode is settled and replaces any pad glyphs while the keyboard is in use.
    // This change is not saved, so the pad's glyph set in the file survives.
    void KeyboardGlyphs(CUnitFrame& frame)
    {
        frame.Line(9);
        if (ModeIs(0))
            Unit_Global(Slot::spr_gp_buttons_current) =
                CUnitValue(OsIs(m_self, kOsMac) ? Spr::spr_keys_return : Spr::spr_keys);
    }

private:
    CInstance* m_self;
    CInstance* m_other;
    // Must be declared before `m_keys`: members are initialised in the order of their declaration,
    // and the key codes are chosen from this value.
    bool m_android;
    SKeys m_keys;
    bool m_upHeld = false, m_downHeld = false, m_leftHeld = false, m_rightHeld = false;
};
} // namespace

// Navigation runs before the mode can change. A key pressed in mouse mode therefore switches to
// the keyboard and selects the first item, but does not move the selection as well. If several
// devices are used in one step, the pointer overrides the pad and the pad the keyboard; touch
// controls and glyphs then follow the final mode.
void ovl_Object_obj_input_mode_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    CManagerStep step(self, other);
    frame.Line(1);
    ClearFlags();
    if (Unit_True(Call_instance_exists(self, other, Obj::obj_menu_item))) step.MenuNavigation(frame);
    step.KeyboardUse(frame);
    step.GamepadUse(frame);
    step.PointerUse(frame);
    step.TouchControls(frame);
    step.KeyboardGlyphs(frame);
}
