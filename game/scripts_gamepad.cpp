// Pad families and button glyphs: a pad is PlayStation-style or Xbox-style by its description (and, for one family,
// its button and axis counts); the glyph sprite follows, and PlayStation-style pads get a lower button threshold.
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
// Sorts a pad into a family by searching its description text, then turns the family into a glyph
// sprite. The two family scripts share the Qualifies guard and write 1 or 0 only for a pad that
// passes it. scr_get_gp_sprite calls them as scripts, the PlayStation one first, so a pad matching
// both families counts as PlayStation. That branch also changes the pad's button threshold to this
// constant.
constexpr double kPlayStationThreshold = 0.13;

// The common guard: pads supported, a slot other than -1, and connected, tested in this order.
bool Qualifies(CInstance* self, CInstance* other, const RValue& pad)
{
    // The chain stops at the first failure, so the connection query is never made for slot -1 or
    // without pad support.
    return Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other)) && !Unit_Equals(pad, -1) &&
           Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_connected_2, self, other, pad));
}

// The text to look for goes first and the description second. The search is case-sensitive, so
// callers convert the description first and pass texts in the same case.
bool Contains(CInstance* self, CInstance* other, const RValue& desc, const char* text)
{
    return Unit_True(Call_string_count(self, other, text, desc));
}

// The count script is a parameter so that button and axis counts share one comparison.
bool Count(CInstance* self, CInstance* other, RValue& (*script)(CInstance*, CInstance*, RValue&, int, RValue**),
           const RValue& pad, double n)
{
    return Unit_Equals(Unit_CallScript(script, self, other, pad), n);
}

// The description is upper-cased once, so the texts compared with it below must be in capitals.
bool IsPlayStation(CInstance* self, CInstance* other, const RValue& pad)
{
    const CUnitValue desc =
        Call_string_upper(self, other, Unit_CallScript(&ovl_Script_gamepad_get_description_2, self, other, pad));
    if (Contains(self, other, desc, "PLAYSTATION")) return true;
    // The trailing space means something must follow the name: "PS4 PAD" matches, a description
    // ending in "PS4" does not. The " PS3" test below also accepts that name as the last word.
    for (const char* text : {"PS1 ", "PS2 ", "PS3 ", "PS4 ", "PS5 "})
        if (Contains(self, other, desc, text)) return true;
    if (Contains(self, other, desc, " PS3")) return true;
    if (Contains(self, other, desc, "DUALSHOCK")) return true;
    // "WIRELESS CONTROLLER" alone is too general, so it needs the maker's name beside it here, or
    // matching counts below.
    if (Contains(self, other, desc, "SONY") && Contains(self, other, desc, "WIRELESS CONTROLLER")) return true;
    const CUnitValue osType = Unit_Get(self, BuiltinVar::os_type);
    if (Unit_Equals(osType, 0) && Count(self, other, &ovl_Script_gamepad_button_count_2, pad, 19) &&
        Count(self, other, &ovl_Script_gamepad_axis_count_2, pad, 6) && Unit_TextEquals(desc, "WIRELESS CONTROLLER"))
        return true;
    // The axis and button counts are accepted only as pairs, 64 with 14 or 62 with 16; 64 axes
    // with 16 buttons is refused.
    if (Unit_Equals(osType, 1) && Unit_TextEquals(desc, "WIRELESS CONTROLLER"))
    {
        if (Count(self, other, &ovl_Script_gamepad_axis_count_2, pad, 64) &&
            Count(self, other, &ovl_Script_gamepad_button_count_2, pad, 14))
            return true;
        if (Count(self, other, &ovl_Script_gamepad_axis_count_2, pad, 62) &&
            Count(self, other, &ovl_Script_gamepad_button_count_2, pad, 16))
            return true;
    }
    return false;
}

// Works on a lower-cased description, unlike IsPlayStation, so new texts in this list must be in
// small letters.
bool IsXbox(CInstance* self, CInstance* other, const RValue& pad)
{
    const CUnitValue desc =
        Call_string_lower(self, other, Unit_CallScript(&ovl_Script_gamepad_get_description_2, self, other, pad));
    for (const char* text : {"x-box", "xbox", "x360", "nvidia controller"})
        if (Contains(self, other, desc, text)) return true;
    return false;
}
} // namespace

RValue& ovl_Script_scr_using_ps_controller(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    const RValue& pad = Unit_Arg(args, 0);
    // A pad that fails the guard leaves the result as Unit_ScriptResult prepared it; the
    // description is not read.
    if (!Qualifies(self, other, pad)) return result;
    frame.Line(3);
    result = CUnitValue(IsPlayStation(self, other, pad) ? 1.0 : 0.0);
    return result;
}

RValue& ovl_Script_scr_using_xb_controller(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    const RValue& pad = Unit_Arg(args, 0);
    if (!Qualifies(self, other, pad)) return result;
    frame.Line(3);
    result = CUnitValue(IsXbox(self, other, pad) ? 1.0 : 0.0);
    return result;
}

// The neutral sprite stays when pads are unsupported or neither family script answers true.
RValue& ovl_Script_scr_get_gp_sprite(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    const RValue& pad = Unit_Arg(args, 0);
    double sprite = Spr::spr_gp_neutral;
    frame.Line(1);
    if (Unit_True(Unit_CallScript(&ovl_Script_gamepad_is_supported_2, self, other)))
    {
        frame.Line(2);
        if (Unit_True(Unit_CallScript(&ovl_Script_scr_using_ps_controller, self, other, pad)))
        {
            // A side effect of asking for the sprite: the threshold is set again on each call for
            // such a pad.
            Unit_CallScript(&ovl_Script_gamepad_set_button_threshold_2, self, other, pad, kPlayStationThreshold);
            sprite = Spr::spr_gp_shapes;
        }
        else
        {
            frame.Line(3);
            if (Unit_True(Unit_CallScript(&ovl_Script_scr_using_xb_controller, self, other, pad)))
                sprite = Spr::spr_gp_letters;
        }
    }
    result = CUnitValue(sprite);
    return result;
}
