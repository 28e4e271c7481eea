// The player's Draw GUI event (touch sticks, name tag, wall stop) and the three stick scripts: one player with the
// left half walking and the right half firing, and the two-player quarters of player 1 (left) and player 2 (right).
#include "game/PlayerShared.h"
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"

#include <functional>

namespace
{
constexpr int kFrameBase = 0, kFrameMoveKnob = 1, kFrameFireKnob = 2;
// Distances are in pixels: a fixed stick's centre lies 85 in from the edges, its knob travels at
// most 53, and a finger has to be more than 20 from the centre to count.
constexpr double kEdge = 85, kKnob = 53, kDeadZone = 20, kWalk = 5;

enum EScheme
{
    SCHEME_SINGLE,
    SCHEME_P1,
    SCHEME_P2
};

// One stick script's layout: how many contacts it examines, its areas, fixed centres and pause-button tests.
struct SStickLayout
{
    EScheme scheme;
    // Also the upper limit of both device loops, so contacts numbered from here on are ignored.
    int devices;
    double guiWidth, guiHeight; // the GUI size read by the script (zero when it reads none)
    double viewWidth, viewHeight;

    // The single layout fires right of the middle, player 1 in the lower left quarter and player 2
    // in the upper right. The epsilon keeps a touch on the middle line out of the fire area: with
    // a width of 800, x 400 does not fire and 401 does.
    bool FireArea(double x, double y) const
    {
        switch (scheme)
        {
            case SCHEME_SINGLE:
                return x - guiWidth / 2 > UNIT_EPSILON;
            case SCHEME_P1:
                return guiWidth / 2 - x > UNIT_EPSILON && y - guiHeight / 2 > UNIT_EPSILON;
            default:
                return x - viewWidth / 2 > UNIT_EPSILON && viewHeight / 2 - y > UNIT_EPSILON;
        }
    }
    // For one player this is the exact opposite of FireArea, so a touch always belongs to one
    // stick. The two-player quarters, player 1 upper left and player 2 lower right, leave the
    // other half of the screen and the middle lines to neither.
    bool MoveArea(double x, double y) const
    {
        switch (scheme)
        {
            case SCHEME_SINGLE:
                return !(x - guiWidth / 2 > UNIT_EPSILON);
            case SCHEME_P1:
                return guiWidth / 2 - x > UNIT_EPSILON && guiHeight / 2 - y > UNIT_EPSILON;
            default:
                return x - viewWidth / 2 > UNIT_EPSILON && y - viewHeight / 2 > UNIT_EPSILON;
        }
    }
    // With a view of 800 by 480 the fixed centres come out as follows: one player moves at 85, 395
    // and fires at 715, 395; player 1 moves at 85, 85 and fires at 85, 395; player 2 moves at 715,
    // 395 and fires at 715, 85. Each centre must stay inside the matching area above.
    double MoveX() const { return scheme == SCHEME_P2 ? viewWidth - kEdge : kEdge; }
    double MoveY() const { return scheme == SCHEME_P1 ? kEdge : viewHeight - kEdge; }
    double FireX() const { return scheme == SCHEME_P1 ? kEdge : viewWidth - kEdge; }
    double FireY() const { return scheme == SCHEME_P2 ? kEdge : viewHeight - kEdge; }
    // In the two-player layouts only the stick in the upper quarter is tested against the pause
    // button: the move stick for player 1 and the fire stick for player 2. The single layout tests
    // both.
    bool MovePauseTest() const { return scheme != SCHEME_P2; }
    bool FirePauseTest() const { return scheme != SCHEME_P1; }
    bool ReleaseResets() const { return scheme == SCHEME_SINGLE; }
};

// Built anew for each script call, so whatever must last between frames lives in the player's own
// slots: mx, my and sx, sy are the stick centres, ms, md and ss, sd the distance and direction of
// the finger. The slots _ms and _md are copies of the move pair, used to draw the fixed knob.
class CSticks
{
public:
    CSticks(CInstance* self, CInstance* other, const SStickLayout& layout)
        : m_self(self), m_other(other), m_layout(layout), m_floating(Unit_True(Unit_Global(Slot::option_floating_joys)))
    {
    }

    void Run(CUnitFrame& frame)
    {
        frame.Line(4);
        // This sweep has to finish before the stick steps, because FireStick reads mouse_press to
        // learn whether any finger is down in the fire area, whichever device is being handled.
        for (int dev = 0; dev < m_layout.devices; ++dev)
            if (Held(dev) && m_layout.FireArea(TouchX(dev), Unit_Real(Call_device_mouse_y(m_self, m_other, dev))))
            {
                Unit_SetOwn(m_self, Slot::mouse_press, 1);
                Unit_SetOwn(m_self, Slot::should_rumble, 0);
                Call_instance_destroy(m_self, m_other, Obj::obj_tutorial);
                break;
            }
        frame.Line(5);
        if (!m_floating)
        {
            // With these at 0, a fixed knob that no finger moves in this frame is drawn resting at
            // its centre.
            for (int slot : {Slot::_ms, Slot::_md, Slot::ss, Slot::sd})
                Unit_SetOwn(m_self, slot, 0);
            SetPair(Slot::mx, Slot::my, m_layout.MoveX(), m_layout.MoveY());
            SetPair(Slot::sx, Slot::sy, m_layout.FireX(), m_layout.FireY());
        }
        for (int dev = 0; dev < m_layout.devices; ++dev)
        {
            // Each device's reading is the pass's step again, after the stick step of the device before it.
            frame.Line(6);
            // Devices that aren't held go through the steps too. That is how a lifted finger gets
            // its distance cleared and its trigger released.
            const double x = TouchX(dev), y = Unit_Real(Call_device_mouse_y(m_self, m_other, dev));
            if (m_layout.MoveArea(x, y))
                MoveStick(frame, dev, x, y);
            else if (m_layout.FireArea(x, y) && !FireStick(frame, dev, x, y))
                break;
        }
        frame.Line(9);
        // Fixed sticks are drawn once, after the pass, so they show even with no finger down;
        // floating ones are drawn inside the stick steps, only under a finger.
        if (!m_floating && Unit_Equals(Unit_Global(Slot::no_touch_gui), 0) &&
            Unit_Equals(Unit_Global(Slot::touch_cons), 1))
        {
            const double mx = Own(Slot::mx), my = Own(Slot::my), sx = Own(Slot::sx), sy = Own(Slot::sy);
            Draw(kFrameBase, mx, my);
            // Clamping waits until the steps are done with the values: a finger 90 pixels out has
            // its knob drawn at 53, in the finger's direction.
            Unit_Own(m_self, Slot::_ms) = Call_clamp(m_self, m_other, Unit_Own(m_self, Slot::_ms), 0, kKnob);
            Draw(kFrameMoveKnob, mx + LengthX(Own(Slot::_ms), Own(Slot::_md)),
                 my + LengthY(Own(Slot::_ms), Own(Slot::_md)));
            Draw(kFrameBase, sx, sy);
            Unit_Own(m_self, Slot::ss) = Call_clamp(m_self, m_other, Unit_Own(m_self, Slot::ss), 0, kKnob);
            Draw(kFrameFireKnob, sx + LengthX(Own(Slot::ss), Own(Slot::sd)),
                 sy + LengthY(Own(Slot::ss), Own(Slot::sd)));
        }
    }

private:
    double Own(int slot) const { return Unit_Real(Unit_Own(m_self, slot)); }
    double TouchX(int dev) { return Unit_Real(Unit_CallScript(&ovl_Script_device_mouse_x_2, m_self, m_other, dev)); }
    bool Held(int dev) { return Unit_True(Call_device_mouse_check_button(m_self, m_other, dev, 1)); }
    bool Pressed(int dev) { return Unit_True(Call_device_mouse_check_button_pressed(m_self, m_other, dev, 1)); }
    double LengthX(double length, double direction)
    {
        return Unit_Real(Call_lengthdir_x(m_self, m_other, length, direction));
    }
    double LengthY(double length, double direction)
    {
        return Unit_Real(Call_lengthdir_y(m_self, m_other, length, direction));
    }
    void Draw(int frame, double x, double y) { Call_draw_sprite(m_self, m_other, Spr::spr_stick, frame, x, y); }
    bool OverPause(double x, double y)
    {
        return Unit_True(Unit_CallScript(&ovl_Script_scr_is_over_pause_button, m_self, m_other, x, y));
    }
    // The floating base and knob: the knob at the finger, or 53 pixels out towards it.
    void DrawFloating(int knob, double cx, double cy, double distance, double direction, double x, double y)
    {
        Draw(kFrameBase, cx, cy);
        // Within 53 pixels the knob sits right under the finger; further out it stays on the rim
        // of the base.
        if (distance - kKnob < -UNIT_EPSILON)
            Draw(knob, x, y);
        else
            Draw(knob, cx + LengthX(kKnob, direction), cy + LengthY(kKnob, direction));
    }
    void SetPair(int slotA, int slotB, double a, double b)
    {
        Unit_SetOwn(m_self, slotA, a);
        Unit_SetOwn(m_self, slotB, b);
    }
    // Direction and distance from a stick's centre to the finger.
    void Measure(double cx, double cy, int directionSlot, int distanceSlot, double x, double y)
    {
        // For a centre at 85, 395 and a finger at 115, 355 this stores a distance of 50 and a
        // direction of about 53 degrees.
        Unit_Own(m_self, directionSlot) = Call_point_direction(m_self, m_other, cx, cy, x, y);
        Unit_Own(m_self, distanceSlot) = Call_point_distance(m_self, m_other, cx, cy, x, y);
    }
    // Marks touch as the control in use. With touch_cons at 1 and touch_off at 0 the Draw GUI
    // event goes on running the stick scripts, and with a touchscreen connected the End Step
    // leaves keyboard and mouse alone.
    void TouchGlobals()
    {
        Unit_SetGlobalNumber(Slot::touch_off, 0);
        Unit_SetGlobalNumber(Slot::no_touch_gui, 0);
        Unit_SetGlobalNumber(Slot::touch_cons, 1);
    }

    void MoveStick(CUnitFrame& frame, int dev, double x, double y)
    {
        frame.Line(7);
        if (Pressed(dev))
        {
            // A floating stick gets its centre where the finger lands, so it starts at distance 0.
            // For a fixed stick this is overwritten a few lines down.
            SetPair(Slot::mx, Slot::my, x, y);
            Unit_SetOwn(m_self, Slot::control_start, 1);
            Call_instance_destroy(m_self, m_other, Obj::obj_tutorial);
        }
        const bool held = Held(dev);
        // A finger that is already down has no press to report, so with mx at -1 the centre is
        // taken from where it is now.
        if (held && Unit_Equals(Unit_Own(m_self, Slot::mx), -1)) SetPair(Slot::mx, Slot::my, x, y);
        if (!m_floating) SetPair(Slot::mx, Slot::my, m_layout.MoveX(), m_layout.MoveY());
        const double mx = Own(Slot::mx), my = Own(Slot::my);
        Measure(mx, my, Slot::md, Slot::ms, x, y);
        // A press on either stick sets control_start; until one has been seen, a held finger
        // steers nothing.
        const bool touching = Unit_True(Unit_Own(m_self, Slot::control_start)) && held;
        if (touching)
        {
            // Copied so that the later clamp to 53 and the fixed drawing work on their own values
            // and leave ms and md as measured.
            Unit_Own(m_self, Slot::_ms) = Unit_Own(m_self, Slot::ms);
            Unit_Own(m_self, Slot::_md) = Unit_Own(m_self, Slot::md);
        }
        bool overPause = false;
        if (touching && m_layout.MovePauseTest())
        {
            overPause = OverPause(x, y);
            if (overPause)
            {
                // On the pause button the distance is dropped, so the touch neither walks nor
                // pulls the knob out.
                Unit_SetOwn(m_self, Slot::ms, 0);
                Unit_SetOwn(m_self, Slot::_ms, 0);
            }
        }
        if (m_floating && touching && !overPause)
            DrawFloating(kFrameMoveKnob, mx, my, Own(Slot::ms), Own(Slot::md), x, y);
        // Has to come before the walk test, since Measure stored a distance for the lifted finger
        // as well and the player would walk on.
        if (!touching) Unit_SetOwn(m_self, Slot::ms, 0);
        if (touching) TouchGlobals();
        // Past the dead zone the speed is a flat 5, however far the finger is: 20 does nothing, 21
        // walks at full speed. Inside it the current speed is left alone rather than set to 0.
        if (!overPause && Own(Slot::ms) - kDeadZone > UNIT_EPSILON)
        {
            Unit_SetNumber(m_self, BuiltinVar::speed, kWalk);
            Unit_Set(m_self, BuiltinVar::direction, Unit_Own(m_self, Slot::md));
        }
        if (m_layout.ReleaseResets() && m_floating && !held) Unit_SetOwn(m_self, Slot::ms, 0);
    }

    // Answers false when the device pass ends here.
    bool FireStick(CUnitFrame& frame, int dev, double x, double y)
    {
        frame.Line(8);
        if (Pressed(dev))
        {
            SetPair(Slot::sx, Slot::sy, x, y);
            Unit_SetOwn(m_self, Slot::control_start, 1);
        }
        const bool held = Held(dev);
        if (!m_floating) SetPair(Slot::sx, Slot::sy, m_layout.FireX(), m_layout.FireY());
        const double sx = Own(Slot::sx), sy = Own(Slot::sy);
        Measure(sx, sy, Slot::sd, Slot::ss, x, y);
        const bool touching = Unit_True(Unit_Own(m_self, Slot::control_start)) && held;
        bool overPause = false;
        if (touching && m_layout.FirePauseTest())
        {
            overPause = OverPause(x, y);
            // At distance 0 the test further down fails, so a touch on the pause button releases
            // the trigger instead of firing.
            if (overPause) Unit_SetOwn(m_self, Slot::ss, 0);
        }
        if (m_floating)
        {
            if (touching)
            {
                if (overPause)
                    Unit_SetOwn(m_self, Slot::ss, 0);
                else
                    DrawFloating(kFrameFireKnob, sx, sy, Own(Slot::ss), Own(Slot::sd), x, y);
            }
            else if (Unit_Equals(Unit_Own(m_self, Slot::mouse_press), 0))
                Unit_SetOwn(m_self, Slot::ss, 0);
        }
        else if (!touching)
            Unit_SetOwn(m_self, Slot::ss, 0);
        if (touching) TouchGlobals();
        // Distance alone decides between trigger and release, so it must have its final value by
        // this point.
        if (Own(Slot::ss) - kDeadZone > UNIT_EPSILON)
        {
            Player_TriggerHeld(m_self, m_other, true);
            Unit_Own(m_self, Slot::direction2) = Unit_Own(m_self, Slot::sd);
            // While device 0 fires and device 1 is held the pass goes on, so that a second finger
            // can still walk. With nothing held on device 1, or when a later device fires, it ends
            // here.
            if (dev > 0 || !Held(dev + 1)) return false;
        }
        else
            Player_TriggerReleased(m_self, m_other);
        // The single layout also drops the distance of a lifted finger that the mouse_press test
        // above let stand.
        if (m_layout.ReleaseResets() && !held) Unit_SetOwn(m_self, Slot::ss, 0);
        return true;
    }

    CInstance* m_self;
    CInstance* m_other;
    SStickLayout m_layout;
    bool m_floating;
};

double ViewSize(CInstance* self, int builtinVar)
{
    return Unit_GetNumber(self, builtinVar, 0);
}

// Shared body of the three scripts. mouse_press is cleared first because the sweep in Run only
// ever sets it, and texture interpolation is on just for the drawing in between.
RValue& RunSticks(const char* name, EScheme scheme, int devices, CInstance* self, CInstance* other, RValue& result)
{
    CUnitFrame frame(name);
    frame.Line(1);
    Unit_SetOwn(self, Slot::mouse_press, 0);
    SStickLayout layout{
        scheme, devices, 0, 0, ViewSize(self, BuiltinVar::view_wview), ViewSize(self, BuiltinVar::view_hview)};
    // Player 2's layout works from the view size alone and leaves the GUI size at 0; the single
    // layout needs only the width, read further down.
    if (scheme == SCHEME_P1)
    {
        layout.guiWidth = Unit_Real(Call_display_get_gui_width(self, other));
        layout.guiHeight = Unit_Real(Call_display_get_gui_height(self, other));
    }
    frame.Line(2);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(3);
    if (scheme == SCHEME_SINGLE) layout.guiWidth = Unit_Real(Call_display_get_gui_width(self, other));
    CSticks(self, other, layout).Run(frame);
    frame.Line(10);
    Call_texture_set_interpolation(self, other, 0);
    return Unit_ScriptResult(result);
}

} // namespace

RValue& ovl_Script_scr_control_sp(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    return RunSticks("ovl_Script_scr_control_sp", SCHEME_SINGLE, 2, self, other, result);
}

RValue& ovl_Script_scr_p1(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    // Four contacts are examined because the fingers of both players share one device list; the
    // areas sort out which belong to this player.
    return RunSticks("ovl_Script_scr_p1", SCHEME_P1, 4, self, other, result);
}

RValue& ovl_Script_scr_p2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    return RunSticks("ovl_Script_scr_p2", SCHEME_P2, 4, self, other, result);
}

void ovl_Object_obj_player_Draw_64(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    double tagAngle = 0;
    frame.Line(2);
    if (Unit_Equals(Unit_Global(Slot::touch_cons), 1) && Unit_Equals(Unit_Global(Slot::touch_off), 0))
    {
        // Modes 1, 3 and 5 have two players and 0, 2 and 4 have one. Only the two-player scripts
        // wait for no_touch_gui to be 0; the single one runs regardless and makes that check for
        // its fixed sticks itself.
        const bool twoPlayer = Game_ModeIn({1, 3, 5}), showing = Unit_Equals(Unit_Global(Slot::no_touch_gui), 0);
        if (Game_ModeIn({0, 2, 4}))
            Unit_CallScript(&ovl_Script_scr_control_sp, self, other);
        else if (twoPlayer && Unit_Equals(Unit_Own(self, Slot::player), 1) && showing)
        {
            Unit_CallScript(&ovl_Script_scr_p1, self, other);
            tagAngle = -90;
        }
        else if (twoPlayer && Unit_Equals(Unit_Own(self, Slot::player), 2) && showing)
        {
            Unit_CallScript(&ovl_Script_scr_p2, self, other);
            tagAngle = 90;
        }
    }
    frame.Line(3);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(4);
    // The tag sits 40 pixels from the player, a quarter turn on from its own angle: 0 puts it
    // above, -90 to the right for player 1 and 90 to the left for player 2.
    const double radians = Unit_Real(Call_degtorad(self, other, tagAngle + 90));
    // Each language has two frames, one per player: player 2 with is_spanish at 1 gives 2 - 1 + 2
    // = 3.
    const double tag = static_cast<long long>(Unit_Real(Unit_Own(self, Slot::player)) - 1 +
                                              Unit_Real(Unit_Global(Slot::is_spanish)) * 2);
    const double x =
        Unit_GetNumber(self, BuiltinVar::x) - Unit_GetNumber(self, BuiltinVar::view_xview, 0) + 40 * Unit_Cos(radians);
    // The lower limit of 13 keeps the tag on screen near the top: a player at y 30 would put it at
    // -10, so it is drawn at 13.
    const CUnitValue y =
        Call_max(self, other, 13, Unit_GetNumber(self, BuiltinVar::y) - 40 * Unit_Real(Call_sin(self, other, radians)));
    Call_draw_sprite_ext(self, other, Spr::spr_name_tag, tag, x, y, 1, 1, tagAngle, 0xFFFFFF, 1);
    frame.Line(5);
    Call_texture_set_interpolation(self, other, 0);
    frame.Line(6);
    const double px = Unit_GetNumber(self, BuiltinVar::x), py = Unit_GetNumber(self, BuiltinVar::y);
    const double hspeed = Unit_GetNumber(self, BuiltinVar::hspeed);
    // Done after the sticks so that it can cut a speed they have just set. Each axis is tested by
    // itself against any wall, so a blocked axis stops while the other keeps moving and the player
    // slides along.
    if (!Unit_Equals(CUnitValue(hspeed), 0) &&
        Unit_True(Call_place_meeting(self, other, px + hspeed, py, Obj::obj_wall)))
        Unit_SetNumber(self, BuiltinVar::hspeed, 0);
    const double vspeed = Unit_GetNumber(self, BuiltinVar::vspeed);
    if (!Unit_Equals(CUnitValue(vspeed), 0) &&
        Unit_True(Call_place_meeting(self, other, px, py + vspeed, Obj::obj_wall)))
        Unit_SetNumber(self, BuiltinVar::vspeed, 0);
}
