// The input wrapper scripts: keyboard queries with a device argument in front of the key (the device is not read),
// fixed answers for the keyboard identity, gamepad and mouse-to-GUI queries forwarded unchanged, the mouse x from the
// left edge of view 0, the game end request and switching vibration off on every pad slot.
#include "game/UnitBuiltins.h"
#include "game/UnitHelpers.h"

#include <cmath>

// Gives keyboard, pad and mouse built-ins a common script signature, so that other scripts can
// reach them through Unit_CallScript. The plain forwarders pass `result` straight to Unit_Forward,
// while scripts that compute a value or return none of their own prepare it with Unit_ScriptResult
// first. Arguments are read by position and their number is not checked, so a caller must supply
// each one the script uses. This first script only returns the prepared result.
RValue& ovl_Script_keyboard_connected_2(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    return Unit_ScriptResult(result);
}

// The arguments are ignored, so the same text is returned whichever device is asked about.
RValue& ovl_Script_keyboard_get_description_2(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    result = CUnitValue("");
    return result;
}

RValue& ovl_Script_keyboard_get_id_2(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    result = CUnitValue(-1.0);
    return result;
}

// One keyboard is reported whether or not one is attached; no query is made.
RValue& ovl_Script_keyboard_get_count_2(CInstance*, CInstance*, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    result = CUnitValue(1.0);
    return result;
}

// The key is the second argument; callers must still pass a device in front of it to keep the
// position right.
RValue& ovl_Script_keyboard_check_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // The fraction is cut off toward zero before the query, so 65.9 asks for key 65. The two
    // scripts below pass the key on without this step.
    const double key = std::trunc(Unit_Real(Unit_Arg(args, 1)));
    result = CUnitValue(Unit_True(Call_keyboard_check(self, other, key)) ? 1.0 : 0.0);
    return result;
}

// Only args[1] is forwarded, so the built-in sees the key as its sole argument, in the form the
// caller gave it.
RValue& ovl_Script_keyboard_check_released_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_keyboard_check_released, self, other, result, {args[1]});
}

// Same argument shift as the released query: the device in args[0] is dropped and the key is
// passed unrounded.
RValue& ovl_Script_keyboard_check_pressed_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_keyboard_check_pressed, self, other, result, {args[1]});
}

// The pad slot comes first and the axis number second. CPad::Axis looks the axis number up in a
// layout array before calling this.
RValue& ovl_Script_gamepad_axis_value_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_axis_value, self, other, result, {args[0], args[1]});
}

// Callers use the number to tell pads apart: IsPlayStation compares it with known counts, and
// scr_cons_gamepad treats a pad with 2 axes as having one stick.
RValue& ovl_Script_gamepad_axis_count_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_axis_count, self, other, result, {args[0]});
}

// Takes pad slot, then button number. CPad::Button relies on this one for the d-pad, so it must
// report the held state and not just the moment of pressing.
RValue& ovl_Script_gamepad_button_check_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_button_check, self, other, result, {args[0], args[1]});
}

// Same argument order as the held query: pad slot, then button.
RValue& ovl_Script_gamepad_button_check_pressed_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_button_check_pressed, self, other, result, {args[0], args[1]});
}

RValue& ovl_Script_gamepad_button_check_released_2(CInstance* self, CInstance* other, RValue& result, int,
                                                   RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_button_check_released, self, other, result, {args[0], args[1]});
}

// Used with the axis count to recognise pads whose description is too general.
RValue& ovl_Script_gamepad_button_count_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_button_count, self, other, result, {args[0]});
}

// The text is passed on in whatever case the built-in gives; the family tests convert it
// themselves.
RValue& ovl_Script_gamepad_get_description_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_get_description, self, other, result, {args[0]});
}

// Takes no arguments. device_gamepad_last uses this count to decide how many connected pads to
// look for.
RValue& ovl_Script_gamepad_get_device_count_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_get_device_count, self, other, result, {});
}

// Other scripts ask this before they touch a pad, so its answer switches the pad code on or off as
// a whole.
RValue& ovl_Script_gamepad_is_supported_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_is_supported, self, other, result, {});
}

// The slot is forwarded without a range check; device_gamepad_last calls it with slots up to 32.
RValue& ovl_Script_gamepad_is_connected_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_gamepad_is_connected, self, other, result, {args[0]});
}

RValue& ovl_Script_gamepad_set_button_threshold_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // The built-in is called for its effect only: its return value is dropped and the caller gets
    // the prepared result.
    Unit_CallBuiltin(g_Fn_gamepad_set_button_threshold, self, other, {args[0], args[1]});
    return result;
}

RValue& ovl_Script_device_mouse_x_to_gui_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_device_mouse_x_to_gui, self, other, result, {args[0]});
}

RValue& ovl_Script_device_mouse_y_to_gui_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_device_mouse_y_to_gui, self, other, result, {args[0]});
}

// args[0] selects the mouse device only. The view is always view 0, so the answer is relative to
// that view even when another one is in use.
RValue& ovl_Script_device_mouse_x_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(2);
    const CUnitValue view = Unit_Get(self, BuiltinVar::view_xview, 0);
    const CUnitValue mouse = Unit_CallBuiltin(g_Fn_device_mouse_x, self, other, {args[0]});
    // A mouse at room x 740 with the view's left edge at 500 gives 240; left of the edge the
    // result is negative.
    result = CUnitValue(Unit_Real(mouse) - Unit_Real(view));
    return result;
}

RValue& ovl_Script_game_end2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(3);
    Call_game_end(self, other);
    return result;
}

RValue& ovl_Script_scr_stop_all_gp_rumble(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // Without pad support the script ends before it asks for a count or sets a vibration.
    if (!Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other))) return result;
    frame.Line(2);
    const CUnitValue count = Call_gamepad_get_device_count(self, other);
    frame.Line(3);
    // Runs from the last slot down to 0, both included: a count of 4 visits 3, 2, 1 and 0, and a
    // count of 0 starts at -1 and does nothing. Slots are not tested for a connection.
    for (double i = Unit_Real(count) - 1; !(i < -UNIT_EPSILON); i -= 1)
        Call_gamepad_set_vibration(self, other, i, 0.0, 0.0);
    return result;
}
