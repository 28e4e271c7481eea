// The two-player set-up screen's items: Start (object 60), which starts the game only when both players have claimed
// a device, and the touchscreen item (61), which starts at once and exists only with a touchscreen.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

namespace
{
// The device value of a player who has claimed none. NotReady compares with it, so every other
// value, 0 included, counts as a claimed device.
constexpr double kNone = -1;

// True for modes 4 and 5. Here it affects only the colours: labels turn from yellow to red, and
// the text colour from orange to red.
bool Zombies()
{
    const RValue& mode = Unit_Global(Slot::mode);
    return Unit_Equals(mode, 4) || Unit_Equals(mode, 5);
}
// Takes the slot number of a global, p1_device or p2_device, not the device itself, so the value
// is read afresh at each call.
bool NotReady(int deviceGlobal)
{
    return Unit_Equals(Unit_Global(deviceGlobal), kNone);
}
// The sprite is drawn under the current draw alpha, which is how Start comes out dimmed while a
// player is missing.
void DrawOwnSprite(CInstance* self, CInstance* other)
{
    Call_draw_sprite(self, other, Unit_Get(self, BuiltinVar::sprite_index), Unit_Get(self, BuiltinVar::image_index),
                     Menu_X(self), Menu_Y(self));
}
// The one call that starts the game, used by both items. It tests nothing itself: Start checks the
// devices first in its user event 1, the touchscreen item does not.
void StartGame(CInstance* self, CInstance* other)
{
    Unit_CallScript(ovl_Script_scr_start_mp, self, other);
}
} // namespace

// ---- Start (object 60)

void ovl_Object_obj_mp_start_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // User event 0 sets the highlight. It may run before the texts are filled in because it uses
    // none of them.
    Menu_UserEvent(self, other, 0);
    frame.Line(2);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Empezar", "Start"));
    Unit_Slot(self, Slot::str_p1_not_ready) =
        CUnitValue(Menu_Text("El jugador 1 no está listo.", "Player 1 isn't ready."));
    Unit_Slot(self, Slot::str_p2_not_ready) =
        CUnitValue(Menu_Text("El jugador 2 no está listo.", "Player 2 isn't ready."));
    Unit_Slot(self, Slot::str_ps_not_ready) =
        CUnitValue(Menu_Text("Los jugadores no están listos.", "Players aren't ready."));
    Unit_Slot(self, Slot::str_ready) = CUnitValue(Menu_Text("¡Listo!", "Ready!"));
}

void ovl_Object_obj_mp_start_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ovl_Object_obj_mp_start_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Both directions raise alarm 0, as there is only one other item to move to.
    if (!Menu_StepMoves(self, false, 0, 0)) return;
    if (Menu_Flag(Slot::button_pressed))
    {
        // The device check sits in event 1, which reports nothing back, so the lines after it run
        // whether or not the game was started.
        Menu_UserEvent(self, other, 1);
        // Chosen by key or pad: play hides the on-screen touch controls, also when the start is refused.
        Unit_Global(Slot::no_touch_gui) = CUnitValue(1.0);
    }
}

void ovl_Object_obj_mp_start_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Without a touchscreen the other item has destroyed itself. The test then keeps the highlight
    // on Start instead of passing it to nothing.
    if (Menu_Exists(self, other, Obj::obj_mp_touch_controls)) Menu_Pass(self, Obj::obj_mp_touch_controls);
}

void ovl_Object_obj_mp_start_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // A press goes through the same check as confirm, but leaves no_touch_gui alone.
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_mp_start_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_mp_start_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Both devices must be claimed. With p1_device at 0 and p2_device at -1 nothing happens, and
    // Draw already shows the text for player 2.
    if (!NotReady(Slot::p1_device) && !NotReady(Slot::p2_device)) StartGame(self, other);
}

void ovl_Object_obj_mp_start_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Read once, so that the dimming and the status text always agree within a frame.
    const bool p1Missing = NotReady(Slot::p1_device), p2Missing = NotReady(Slot::p2_device);
    // One missing player is enough to dim the button. The alpha is global drawing state, so it is
    // put back to 1 before the status text is drawn.
    Call_draw_set_alpha(self, other, p1Missing || p2Missing ? 0.6 : 1.0);
    DrawOwnSprite(self, other);
    Menu_LabelState(self, other, Zombies() ? MENU_RED : MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    frame.Line(2);
    // Starts from ready and is replaced if someone is missing. The case of both must come first,
    // or the test for player 1 would catch it. With p1_device at -1 and p2_device at 0 the result
    // is str_p1_not_ready.
    int text = Slot::str_ready;
    if (p1Missing && p2Missing)
        text = Slot::str_ps_not_ready;
    else if (p1Missing)
        text = Slot::str_p1_not_ready;
    else if (p2Missing)
        text = Slot::str_p2_not_ready;
    // 0 is left alignment, so the status text runs rightwards from its start, 92 to the right of
    // the item's position.
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_colour(self, other, Zombies() ? MENU_RED : MENU_ORANGE);
    Call_draw_set_alpha(self, other, 1);
    // draw_get_color hands back the colour set just above, so the text follows the red or orange
    // choice without repeating it.
    Unit_CallScript(ovl_Script_draw_text_shadow, self, other, Menu_X(self) + 92, Menu_Y(self) - 1,
                    Unit_Slot(self, text), Call_draw_get_color(self, other));
    frame.Line(3);
    Menu_DrawGlyph(self, other);
}

// ---- play on the touchscreen (object 61)

void ovl_Object_obj_mp_touch_controls_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    // Without a touchscreen Start moves 40 down and this item goes, so Start at y 200 would end at
    // 240.
    if (!Menu_Flag(Slot::touchscreen_is_connected))
    {
        for (CUnitWith w(self, other, Obj::obj_mp_start); w.Next();)
            Unit_Set(w.Self(), BuiltinVar::y, CUnitValue(Menu_Y(w.Self()) + 40));
        // instance_destroy does not end the running event in GameMaker. The rest of Create still
        // runs, and filling the label slot does no harm.
        Call_instance_destroy(self, other);
    }
    frame.Line(2);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Jugar con la#pantalla táctil", "Play with#Touchscreen"));
}

void ovl_Object_obj_mp_touch_controls_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Starts without looking at p1_device or p2_device. Up and down share alarm 0, as on the Start
    // item.
    if (Menu_StepMoves(self, false, 0, 0) && Menu_Flag(Slot::button_pressed)) StartGame(self, other);
}

void ovl_Object_obj_mp_touch_controls_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Leads back to Start for both directions.
    Menu_Pass(self, Obj::obj_mp_start);
}

void ovl_Object_obj_mp_touch_controls_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    StartGame(self, other);
}

void ovl_Object_obj_mp_touch_controls_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    StartGame(self, other);
}

void ovl_Object_obj_mp_touch_controls_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Set explicitly, because the draw alpha is global and would otherwise be whatever the
    // previous drawing left.
    Call_draw_set_alpha(self, other, 1);
    DrawOwnSprite(self, other);
    Menu_LabelState(self, other, Zombies() ? MENU_RED : MENU_YELLOW);
    // is_spanish is used as a number: 1 moves the Spanish label one pixel left, 0 leaves the
    // English one in place. Both labels hold a # and take two lines, 15 apart.
    Call_draw_text_ext(self, other, Menu_X(self) - Unit_Real(Unit_Global(Slot::is_spanish)), Menu_Y(self) - 5,
                       Unit_Slot(self, Slot::str_label), 15, 400);
    // The label is done, so alignment and colour can change for what is drawn after it.
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_colour(self, other, Zombies() ? MENU_RED : MENU_ORANGE);
    frame.Line(2);
    Menu_DrawGlyph(self, other);
}
