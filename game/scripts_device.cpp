// The device queries: which operating system, which input devices to expect, the highest connected pad slot, and
// whether the game may quit itself or runs in a window. Every platform's branch is kept; this one reports os_type 1.
#include "game/UnitBuiltins.h"

namespace
{
// os_version of 10.6.8, packed as major * 16777216 + minor * 4096 + patch level.
constexpr double kVersion10_6_8 = 167796744;
// The scan in device_gamepad_last stops after it has tested this slot, so slots 0 to 32 can be
// looked at, 33 in all.
constexpr int kLastScannedSlot = 32;

// Asks through the scr_os script, while OsTypeIs below compares os_type directly; both test the
// same built-in variable against a code.
bool IsOs(CInstance* self, CInstance* other, int code)
{
    return Unit_True(Unit_CallScript(&ovl_Script_scr_os, self, other, code));
}

bool OsTypeIs(CInstance* self, int code)
{
    return Unit_Equals(Unit_Get(self, BuiltinVar::os_type), code);
}

bool Extension(CInstance* self, CInstance* other)
{
    return Unit_True(Call_extension_stubfunc_real(self, other));
}

// Stores the answer as a real 1 or 0 and hands back the same reference, so a script can end with a
// single return statement.
RValue& Answer(RValue& result, bool yes)
{
    result = CUnitValue(yes ? 1.0 : 0.0);
    return result;
}
} // namespace

// Two conditions must hold: os_type compares equal to the argument, and the argument equals its
// own numeric reading.
RValue& ovl_Script_scr_os(CInstance* self, CInstance*, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    const CUnitValue osType = Unit_Get(self, BuiltinVar::os_type);
    const RValue& code = Unit_Arg(args, 0);
    // A code that is no number never matches.
    return Answer(result, Unit_Compare(osType, code) == 0 && Unit_Equals(code, Unit_Real(code)));
}

// Systems 7, 3 and 8 answer yes without a query. Systems 9 and 18 ask for a touchscreen; a no
// there falls through to the final false, because os_type 4 cannot match as well.
RValue& ovl_Script_device_touch(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    if (IsOs(self, other, 7) || IsOs(self, other, 3) || IsOs(self, other, 8)) return Answer(result, true);
    frame.Line(2);
    if (IsOs(self, other, 9) || IsOs(self, other, 18))
        if (Unit_True(Call_win8_device_touchscreen_available(self, other))) return Answer(result, true);
    frame.Line(3);
    if (OsTypeIs(self, 4)) return Answer(result, Extension(self, other));
    frame.Line(4);
    return Answer(result, false);
}

// The default is the reverse of device_touch: a system not named here is expected to have a
// keyboard.
RValue& ovl_Script_device_keyboard(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(3);
    if (IsOs(self, other, 7)) return Answer(result, false);
    if (OsTypeIs(self, 4)) return Answer(result, Extension(self, other));
    return Answer(result, true);
}

// The count is asked only when pads are supported, since && stops at the first failure; a count of
// 0 then gives false.
RValue& ovl_Script_device_gamepad(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(4);
    return Answer(result, Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other)) &&
                              !Unit_Equals(Unit_CallScript(&ovl_Script_gamepad_get_device_count_2, self, other), 0));
}

// Systems 6, 1, 0, 18 and 9 answer yes at once, os_type 4 leaves it to the extension, and the rest
// get no.
RValue& ovl_Script_device_mouse(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(5);
    if (IsOs(self, other, 6) || OsTypeIs(self, 1)) return Answer(result, true);
    if (IsOs(self, other, 0) || IsOs(self, other, 18) || IsOs(self, other, 9)) return Answer(result, true);
    if (OsTypeIs(self, 4)) return Answer(result, Extension(self, other));
    return Answer(result, false);
}

RValue& ovl_Script_device_gp_rumble(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(6);
    if (IsOs(self, other, 0)) return Answer(result, true);
    return Answer(result, IsOs(self, other, 18));
}

RValue& ovl_Script_device_has_SAF(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(7);
    if (OsTypeIs(self, 4)) return Answer(result, Extension(self, other));
    return Answer(result, false);
}

// Gives a slot number, not a count, and -1 when pads are unsupported or none is counted.
RValue& ovl_Script_device_gamepad_last(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    if (!Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other)))
    {
        result = CUnitValue(-1.0);
        return result;
    }
    frame.Line(2);
    const double count = Unit_Real(Unit_CallScript(&ovl_Script_gamepad_get_device_count_2, self, other));
    if (!(count > UNIT_EPSILON))
    {
        result = CUnitValue(-1.0);
        return result;
    }
    frame.Line(3);
    // Connected slots may have gaps, so each empty slot moves the limit up by one and the loop
    // runs until `count` connected pads are found. With one pad in slot 2, slots 0 and 1 raise the
    // limit from 1 to 3, slot 2 sets last to 2, and i = 3 ends the loop.
    double last = -1, skipped = 0, i = 0;
    frame.Line(4);
    while (i - (count + skipped) < -UNIT_EPSILON)
    {
        if (Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_connected_2, self, other, i)))
            last = i;
        else
            skipped += 1;
        // Empty slots raise the limit as fast as i grows, so a count larger than the number of
        // pads found would loop forever without this stop.
        if (!(i - kLastScannedSlot < -UNIT_EPSILON)) break;
        i += 1;
    }
    frame.Line(5);
    // On system 0 the answer is at least 4: a last of 1 becomes 4, a last of 7 stays 7. The -1
    // returns above are not affected.
    if (IsOs(self, other, 0)) last = Unit_Real(Call_max(self, other, 4, last));
    frame.Line(6);
    result = CUnitValue(last);
    return result;
}

// Quitting is refused on systems 9, 18 and 3 and allowed on the others.
RValue& ovl_Script_device_can_quit_game(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(9);
    if (IsOs(self, other, 9) || IsOs(self, other, 18)) return Answer(result, false);
    return Answer(result, !IsOs(self, other, 3));
}

RValue& ovl_Script_device_windowed(CInstance* self, CInstance*, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(10);
    if (OsTypeIs(self, 0) || OsTypeIs(self, 6)) return Answer(result, true);
    // The packed form keeps versions in order: 10.7.0 is 167772160 + 28672 = 167800832, which is
    // above the constant.
    if (OsTypeIs(self, 1)) return Answer(result, Unit_Above(Unit_Get(self, BuiltinVar::os_version), kVersion10_6_8));
    return Answer(result, false);
}
