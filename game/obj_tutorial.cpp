// The control hints (object 7), on screen from the end of the level banner to the end of the room: discs with the
// stick names for floating touch sticks, else the three actions with their gamepad buttons or their keys, chosen
// every frame by the controls in use.
#include "game/MenuItem.h"
#include "game/PlayHelpers.h"
#include "game/ResourceIds.h"

namespace
{
// Draws the control hints over the playfield. Create stores the labels in the language in use, and
// the Draw End event picks at most one kind of hint from the touch, mode and input globals and
// hands it to TouchHints or ActionHints. The choice is not remembered between frames, so a change
// of controls shows at the next draw. Both helpers rely on the font set by the event and switch
// interpolation back off when done.
constexpr double kWhite = 16777215, kBlack = 0, kYellow = 65535;

// Modes 0, 2 and 4 get the one-player layout in TouchHints; any other value gets the two-player
// one.
bool OnePlayerMode()
{
    const RValue& mode = Unit_Global(Slot::mode);
    return Unit_Equals(mode, 0) || Unit_Equals(mode, 2) || Unit_Equals(mode, 4);
}

void Disc(CInstance* self, CInstance* other, double x, double y)
{
    Call_draw_circle_colour(self, other, x, y, 64, kWhite, kWhite, 0);
}

void BlackText(CInstance* self, CInstance* other, double x, double y, const RValue& text)
{
    Call_draw_text_colour(self, other, x, y, text, kBlack, kBlack, kBlack, kBlack, 1);
}

// A stick label turned toward its player: the prefix, then the stick's name.
void TurnedText(CInstance* self, CInstance* other, double x, double y, int prefixSlot, int nameSlot, double angle)
{
    const CUnitValue text =
        Unit_Text({Unit_TextOf(Unit_Slot(self, prefixSlot)), Unit_TextOf(Unit_Slot(self, nameSlot))});
    Call_draw_text_transformed_colour(self, other, x, y, text, 1, 1, angle, kBlack, kBlack, kBlack, kBlack, 1);
}

void TouchHints(CInstance* self, CInstance* other, double xv, double wv, double hv)
{
    Call_texture_set_interpolation(self, other, 1);
    if (OnePlayerMode())
    {
        // Alpha is shared draw state: it is halved for the discs and must return to 1 before the
        // labels, or the text and later drawing would be half transparent too.
        Call_draw_set_alpha(self, other, 0.5);
        Disc(self, other, xv + 70, hv - 70);
        Disc(self, other, xv + wv - 70, hv - 70);
        Call_draw_set_alpha(self, other, 1);
        BlackText(self, other, xv + 70, hv - 70, Unit_Slot(self, Slot::str_walk_js));
        BlackText(self, other, xv + wv - 70, hv - 70, Unit_Slot(self, Slot::str_shoot_js));
    }
    else
    {
        // Player 1 holds the left edge, player 2 the right edge.
        Call_draw_set_alpha(self, other, 0.5);
        Disc(self, other, xv + 70, hv - 70);
        Disc(self, other, xv + 70, 70);
        Call_draw_set_alpha(self, other, 1);
        // Seen from the left edge, the bottom corner is at the player's right hand, so it shoots,
        // as in the one-player layout. An angle of -90 turns the text clockwise, its top towards
        // the middle of the screen; player 2 gets 90 and the corners swapped.
        TurnedText(self, other, xv + 70, hv - 70, Slot::str_p1, Slot::str_shoot_js, -90);
        TurnedText(self, other, xv + 70, 70, Slot::str_p1, Slot::str_walk_js, -90);
        Call_draw_set_alpha(self, other, 0.5);
        Disc(self, other, xv + wv - 70, hv - 70);
        Disc(self, other, xv + wv - 70, 70);
        Call_draw_set_alpha(self, other, 1);
        TurnedText(self, other, xv + wv - 70, 70, Slot::str_p2, Slot::str_shoot_js, 90);
        TurnedText(self, other, xv + wv - 70, hv - 70, Slot::str_p2, Slot::str_walk_js, 90);
    }
    Call_texture_set_interpolation(self, other, 0);
}

// The actions in yellow at the bottom left, their inputs in white beside them.
void ActionHints(CInstance* self, CInstance* other, double hv, int inputsSlot)
{
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 2);
    Call_texture_set_interpolation(self, other, 1);
    Unit_CallScript(&ovl_Script_draw_text_ext_shadow, self, other, 18, hv - 18, Unit_Slot(self, Slot::str_all_actions),
                    18, 800, kYellow);
    // Same y and line height as the actions, so each input stands level with its action, 80 pixels
    // to the right.
    Unit_CallScript(&ovl_Script_draw_text_ext_shadow, self, other, 98, hv - 18, Unit_Slot(self, inputsSlot), 18, 800,
                    kWhite);
    Call_texture_set_interpolation(self, other, 0);
}
} // namespace

void ovl_Object_obj_tutorial_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_walk_js) = CUnitValue(Menu_Text("Caminar#joystick", "Walk#Joystick"));
    Unit_Slot(self, Slot::str_shoot_js) = CUnitValue(Menu_Text("Disparar#joystick", "Shoot#Joystick"));
    Unit_Slot(self, Slot::str_p1) = CUnitValue(Menu_Text("J1 - ", "P1 - "));
    Unit_Slot(self, Slot::str_p2) = CUnitValue(Menu_Text("J2 - ", "P2 - "));
    // Each # breaks the line. Both input strings must keep this order of shoot, walk and pause,
    // since ActionHints matches them by line position alone.
    Unit_Slot(self, Slot::str_all_actions) = CUnitValue(Menu_Text("Disparar:#Caminar:#Pausar:", "Shoot:#Walk:#Pause:"));
    Unit_Slot(self, Slot::str_inputs_kb) = CUnitValue(
        Menu_Text("Ratón#WASD o flechas#Escape o retroceso", "Mouse#WASD or Arrow keys#Escape or Backspace"));
    Unit_Slot(self, Slot::str_inputs_gp) =
        CUnitValue(Menu_Text("Joystick derecho#Joystick izquierdo o flechas#Inicio o selección",
                             "Right Joystick#Left Joystick or d-pad#Start or Select"));
}

void ovl_Object_obj_tutorial_Draw_73(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const double xv = Unit_Real(Unit_Get(self, BuiltinVar::view_xview, 0));
    const double wv = Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0));
    const CUnitValue hv = Unit_Get(self, BuiltinVar::view_hview, 0);
    const RValue& touchCons = Unit_Global(Slot::touch_cons);
    const RValue& inputMode = Unit_Global(Slot::input_mode);
    frame.Line(1);
    Call_draw_set_font(self, other, Font::fnt_main);

    frame.Line(2);
    // All four conditions are needed for the touch layout. With touch_cons at 1 and a view 479
    // high, the test fails and the gamepad branch below is taken instead.
    if (Play_TruncTrue(Unit_Global(Slot::touchscreen_is_connected)) && Unit_Equals(touchCons, 1) &&
        Unit_Equals(Unit_Global(Slot::no_touch_gui), 0) && !Unit_Below(hv, 480))
    {
        // Fixed sticks need no hint.
        if (Unit_Above(Unit_Global(Slot::option_floating_joys), 0.5)) TouchHints(self, other, xv, wv, Unit_Real(hv));
        // Returns with fixed sticks as well, so that no key or button hints appear over a touch
        // layout.
        return;
    }
    frame.Line(3);
    if (Play_IsTwoPlayer(Unit_Global(Slot::mode)) || Unit_Equals(touchCons, 1) || Unit_Equals(inputMode, 1))
    {
        if (Play_IsTwoPlayer(Unit_Global(Slot::mode)) && !Unit_Above(Unit_Global(Slot::p1_device), -1)) return;
        // From here the gamepad list needs input_mode at 1 and no_touch_gui set; otherwise nothing
        // is drawn, not even the keyboard list.
        if (!(Play_TruncTrue(Unit_Global(Slot::no_touch_gui)) && Unit_Equals(inputMode, 1))) return;
        ActionHints(self, other, Unit_Real(hv), Slot::str_inputs_gp);
        return;
    }
    frame.Line(4);
    ActionHints(self, other, Unit_Real(hv), Slot::str_inputs_kb);
}
