// scr_cons_gamepad: a gamepad walks (left stick or d-pad), aims and fires (right stick past its dead zone) one player.
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "game/UnitHelpers.h"

#include <cmath>

namespace
{
// Turns the state of one pad into movement, aim and trigger for the player instance. The script
// first settles the pad slot in `gpnum` and leaves early without one; CPad then reads axes and
// buttons for that slot through global layout arrays. The left stick is applied before the d-pad,
// and the right stick sets `direction2` and holds the trigger. This limit is tested on each axis
// separately.
constexpr double kDeadZone = 0.35;

// An axis acts past the dead zone (by more than the math epsilon).
bool Beyond(double axis)
{
    // The sign is ignored, so 0.36 and -0.36 both act while exactly 0.35 does not.
    return std::abs(axis) - kDeadZone > UNIT_EPSILON;
}

// Ties the script's instances to one pad slot for the length of a call. The instance pointers are
// borrowed, not owned.
class CPad
{
public:
    CPad(CInstance* self, CInstance* other, const RValue& slot) : m_self(self), m_other(other), m_slot(slot) {}
    // `layout` names a global array, not an axis: the element at the pad's slot holds the axis
    // number to read.
    double Axis(int layout)
    {
        const CUnitValue axis = Unit_Element(Unit_Global(layout), Unit_Int(m_slot));
        return Unit_Real(Unit_CallScript(&ovl_Script_gamepad_axis_value_2, m_self, m_other, m_slot, axis));
    }
    // Returns 1 or 0 so that the caller can subtract opposite directions.
    int Button(int layout)
    {
        const CUnitValue button = Unit_Element(Unit_Global(layout), Unit_Int(m_slot));
        return Unit_True(Unit_CallScript(&ovl_Script_gamepad_button_check_2, m_self, m_other, m_slot, button)) ? 1 : 0;
    }

private:
    CInstance* m_self;
    CInstance* m_other;
    CUnitValue m_slot;
};

void Walked(CInstance* self, CInstance* other)
{
    Unit_SetGlobalNumber(Slot::touch_off, 1);
    Unit_SetGlobalNumber(Slot::no_touch_gui, 1);
    Call_instance_destroy(self, other, Obj::obj_tutorial);
}
} // namespace

RValue& ovl_Script_scr_cons_gamepad(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (!Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other)) ||
        !Unit_Above(Unit_Global(Slot::gamepad_devices), 0))
        return Unit_ScriptResult(result);
    frame.Line(2);
    // Cleared first so that a slot from an earlier call is not used again when none of the cases
    // below assigns one.
    Unit_SetOwn(self, Slot::gpnum, -1);
    if (Game_OnePlayerMode())
        Unit_Own(self, Slot::gpnum) = Unit_Global(Slot::gp_cur);
    else
    {
        if (Unit_Equals(Unit_Own(self, Slot::player), 1) && Unit_Above(Unit_Global(Slot::p1_device), -1))
            Unit_Own(self, Slot::gpnum) = Unit_Global(Slot::p1_device);
        if (Unit_Equals(Unit_Own(self, Slot::player), 2) && Unit_Above(Unit_Global(Slot::p2_device), -1))
            Unit_Own(self, Slot::gpnum) = Unit_Global(Slot::p2_device);
    }
    frame.Line(3);
    // Must come before CPad is used, since the slot is the index into the layout arrays.
    if (Unit_Below(Unit_Own(self, Slot::gpnum), 0)) return Unit_ScriptResult(result);
    CPad pad(self, other, Unit_Own(self, Slot::gpnum));
    frame.Line(4);
    double rh = 0, rv = 0;
    // With only 2 axes the single stick is used for aiming, so such a pad can walk only with the
    // d-pad.
    if (Unit_Equals(Unit_CallScript(&ovl_Script_gamepad_axis_count_2, self, other, Unit_Own(self, Slot::gpnum)), 2))
    {
        rh = pad.Axis(Slot::gp_axislh_2);
        rv = pad.Axis(Slot::gp_axislv_2);
    }
    else
    {
        const double lv = pad.Axis(Slot::gp_axislv_2);
        const double lh = pad.Axis(Slot::gp_axislh_2);
        if (Beyond(lh) || Beyond(lv))
        {
            // Full tilt gives 5 on each axis, and a diagonal of 5 and 5 would be a speed of about
            // 7.07. The clamp on `speed` brings it back to 5 and keeps the direction.
            Unit_SetNumber(self, BuiltinVar::vspeed, lv * 5);
            Unit_SetNumber(self, BuiltinVar::hspeed, lh * 5);
            Unit_Set(self, BuiltinVar::speed, Call_clamp(self, other, Unit_Get(self, BuiltinVar::speed), -5, 5));
            Walked(self, other);
        }
        rh = pad.Axis(Slot::gp_axisrh_2);
        rv = pad.Axis(Slot::gp_axisrv_2);
    }
    frame.Line(5);
    const int d = pad.Button(Slot::gp_padd_2), u = pad.Button(Slot::gp_padu_2), r = pad.Button(Slot::gp_padr_2),
              l = pad.Button(Slot::gp_padl_2);
    if (d || u || l || r)
    {
        // Opposite buttons cancel out: left with right gives 0. Down is positive because y grows
        // downward.
        Player_WalkToward(self, other, r - l, d - u);
        Walked(self, other);
    }
    frame.Line(6);
    if (Beyond(rh) || Beyond(rv))
    {
        // The stick position is taken as a point seen from the origin: (1, 0) gives 0 degrees and
        // (0, -1), stick up, gives 90.
        Unit_Own(self, Slot::direction2) = Call_point_direction(self, other, 0, 0, rh, rv);
        Unit_SetGlobalNumber(Slot::touch_off, 1);
        Unit_SetOwn(self, Slot::should_rumble, 1);
        Call_instance_destroy(self, other, Obj::obj_tutorial);
        Player_TriggerHeld(self, other);
    }
    else if (Unit_Equals(Unit_Own(self, Slot::player), 2) ||
             (Unit_Equals(Call_device_mouse_check_button(self, other, 0, 1), 0) &&
              Unit_Equals(Call_device_mouse_check_button(self, other, 0, 2), 0)))
    {
        // For a player other than 2, an idle stick releases the trigger only when neither mouse
        // button is held; otherwise the pad would cut off mouse firing.
        frame.Line(7);
        Player_TriggerReleased(self, other);
    }
    frame.Line(8);
    return Unit_ScriptResult(result);
}
