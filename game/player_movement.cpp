// The player's End Step (keyboard walking, mouse aim and trigger for player 1, and the gamepad passes) and its
// collision with the wall object (back to the previous place, then a slide along the wall).
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

namespace
{
constexpr int kOsAndroid = 4;
constexpr int kMouseLeft = 1, kMouseRight = 2;

// On Android the letter and numpad keys are tested by their own codes, while the arrow code is the
// same on both platforms. For kLeft that means 29, 148 and 37 on Android, and 65, 100 and 37
// elsewhere.
struct SKeys
{
    int letter, letterAndroid, numpad, numpadAndroid, arrow;
};
constexpr SKeys kLeft = {65, 29, 100, 148, 37}, kRight = {68, 32, 102, 150, 39}, kUp = {87, 51, 104, 152, 38},
                kDown = {83, 47, 98, 146, 40};

// Whether a key of the group is held: letter, then numpad, then arrow.
bool GroupHeld(CInstance* self, CInstance* other, const SKeys& keys)
{
    const bool android = Unit_Equals(Unit_Get(self, BuiltinVar::os_type), kOsAndroid);
    for (int key : {android ? keys.letterAndroid : keys.letter, android ? keys.numpadAndroid : keys.numpad, keys.arrow})
        if (Unit_True(Unit_CallScript(&ovl_Script_keyboard_check_2, self, other, -1, key))) return true;
    return false;
}

// A presence flag counts when its whole-number part is above 0.
bool Present(int slot)
{
    // The cast cuts the fraction off, so 0.5 counts as absent and 1.0 as present.
    return static_cast<long long>(Unit_Real(Unit_Global(slot))) > 0;
}

bool MouseHeld(CInstance* self, CInstance* other)
{
    return Unit_True(Call_device_mouse_check_button(self, other, 0, kMouseLeft)) ||
           Unit_True(Call_device_mouse_check_button(self, other, 0, kMouseRight));
}

void KeyboardAndMouse(CUnitFrame& frame, CInstance* self, CInstance* other)
{
    frame.Line(4);
    // Left is tested before right and up before down, each pair with an else, so opposite keys
    // held together don't cancel out: left plus right walks left.
    int l = 0, r = 0, u = 0, d = 0;
    if (GroupHeld(self, other, kLeft))
        l = 1;
    else if (GroupHeld(self, other, kRight))
        r = 1;
    if (GroupHeld(self, other, kUp))
        u = 1;
    else if (GroupHeld(self, other, kDown))
        d = 1;
    frame.Line(5);
    // With no key held the walk is skipped and the speed stays as it was. Player_WalkToward sets
    // full speed whatever vector it gets, so calling it with 0, 0 would still move the player.
    if (l || r || u || d)
    {
        // Room y grows downwards, so d - u is 1 for down and -1 for up.
        Player_WalkToward(self, other, r - l, d - u);
        Call_instance_destroy(self, other, Obj::obj_tutorial);
    }
    frame.Line(6);
    if (MouseHeld(self, other))
    {
        Unit_SetOwn(self, Slot::should_rumble, 0);
        Call_instance_destroy(self, other, Obj::obj_tutorial);
        Player_TriggerHeld(self, other);
        Unit_Own(self, Slot::direction2) =
            Call_point_direction(self, other, Unit_Get(self, BuiltinVar::x), Unit_Get(self, BuiltinVar::y),
                                 Call_device_mouse_x(self, other, 0), Call_device_mouse_y(self, other, 0));
        // Leaving here keeps the release code below from clearing fire while a button is still
        // held.
        return;
    }
    frame.Line(7);
    // The released checks are true only in the step a button goes up, so the trigger is let go in
    // the step after that one.
    if (!Unit_True(Call_device_mouse_check_button_released(self, other, 0, kMouseLeft)) &&
        !Unit_True(Call_device_mouse_check_button_released(self, other, 0, kMouseRight)))
        Player_TriggerReleased(self, other);
}
} // namespace

void ovl_Object_obj_player_Step_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // An invisible player gets no input at all, from the gamepad passes either.
    if (!Unit_True(Unit_Get(self, BuiltinVar::visible))) return;
    frame.Line(2);
    // Cleared before the gamepad pass and tested again after it, so a pass that leaves another
    // value here shuts out keyboard and mouse for this step.
    Unit_SetGlobalNumber(Slot::touch_off, 0);
    frame.Line(3);
    if (Present(Slot::keyboard_is_connected) && Present(Slot::mouse_is_connected))
    {
        Unit_CallScript(&ovl_Script_scr_cons_gamepad, self, other);
        // Keyboard and mouse drive player 1 alone, and with a touchscreen connected only while
        // touch_cons is 0.
        if ((!Unit_True(Unit_Global(Slot::touchscreen_is_connected)) ||
             Unit_Equals(Unit_Global(Slot::touch_cons), 0)) &&
            Unit_Equals(Unit_Global(Slot::touch_off), 0) && Unit_Equals(Unit_Own(self, Slot::player), 1))
            KeyboardAndMouse(frame, self, other);
    }
    frame.Line(8);
    // This pass runs whether or not the block above did, and after it, so what it writes to the
    // player stands over the keyboard's result.
    Unit_CallScript(&ovl_Script_scr_cons_gamepad, self, other);
}

void ovl_Object_obj_player_Collision_3(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The place must be restored before x and y are read below, since both tests start from the
    // spot the player held before it moved.
    Unit_Set(self, BuiltinVar::x, Unit_Get(self, BuiltinVar::xprevious));
    Unit_Set(self, BuiltinVar::y, Unit_Get(self, BuiltinVar::yprevious));
    const double x = Unit_GetNumber(self, BuiltinVar::x), y = Unit_GetNumber(self, BuiltinVar::y);
    const double hspeed = Unit_GetNumber(self, BuiltinVar::hspeed), vspeed = Unit_GetNumber(self, BuiltinVar::vspeed);
    const int wall = Unit_Id(other);
    frame.Line(2);
    // The tests use the one wall instance that was hit. The horizontal step goes first: from x 100
    // with hspeed 5, the place 105 at the old y is tried. If that is blocked the vertical step is
    // tried, and only when both are blocked does the player stop.
    if (Unit_True(Call_place_meeting(self, other, x + hspeed, y, wall)))
    {
        if (Unit_True(Call_place_meeting(self, other, x, y + vspeed, wall)))
            Unit_SetNumber(self, BuiltinVar::speed, 0);
        else
            Unit_SetNumber(self, BuiltinVar::y, y + vspeed);
    }
    else
    {
        frame.Line(3);
        // Only x moves here, so the vertical part of the step is dropped for this collision, while
        // hspeed and vspeed keep their values for the next step.
        Unit_SetNumber(self, BuiltinVar::x, x + hspeed);
    }
}
