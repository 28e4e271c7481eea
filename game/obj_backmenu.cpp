// obj_backmenu: the Back item of the menu rooms (never highlighted; the pad's back button, a click or the back key
// through obj_control lead one menu room back).
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

// Labels the Back item and works out which room it leads to. The pad's button and both mouse
// presses only arm alarm 0, so the choice of room sits in that one event, made from the current
// room and the global mode. Draw uses the same two values to pick the colour.
void ovl_Object_obj_backmenu_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Volver", "Back"));
}

void ovl_Object_obj_backmenu_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(2);
    // A gp_cur of -1 or less means no pad. The test must come first, since the number is used
    // below as an index into gp_face2_2.
    if (!Unit_Above(Unit_Global(Slot::gp_cur), -1)) return;
    const CUnitValue pad = Unit_Global(Slot::gp_cur);
    if (Unit_True(Unit_CallScript(ovl_Script_gamepad_is_connected_2, self, other, pad)) &&
        Unit_True(Unit_CallScript(ovl_Script_gamepad_button_check_pressed_2, self, other, pad,
                                  Menu_GlobalElement(Slot::gp_face2_2, Unit_Int(pad)))))
        Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_backmenu_Mouse_4(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_backmenu_Mouse_5(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_backmenu_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    const int room = Menu_Room(self);
    const RValue& mode = Unit_Global(Slot::mode);
    // The setup room is shared by several modes, so mode tells where the player came from. In mode
    // 5, Back leads to rm_zombie, from there to rm_main_menu by the last branch, and then to
    // rm_save_file_select.
    if (room == Room::rm_mp_setup)
    {
        if (Unit_Equals(mode, 1))
            Menu_Goto(self, other, Room::rm_survival);
        else if (Unit_Equals(mode, 5))
            Menu_Goto(self, other, Room::rm_zombie);
        else if (Unit_Equals(mode, 3))
            Menu_Goto(self, other, Room::rm_custom_level);
    }
    else if (room == Room::rm_main_menu || room == Room::rm_credits || room == Room::rm_save_file_delete)
    {
        Menu_Goto(self, other, Room::rm_save_file_select);
    }
    else
    {
        Menu_Goto(self, other, Room::rm_main_menu);
    }
    // The controller's pending go-back must not run a second time.
    for (CUnitWith w(self, other, Obj::obj_control); w.Next();)
        Menu_SetAlarm(w.Self(), 0, -1);
}

void ovl_Object_obj_backmenu_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Call_draw_self(self, other);
    const RValue& mode = Unit_Global(Slot::mode);
    // The room is tested as well as the mode because mode 4 or 5 is written only when play is
    // started from the zombie screen.
    const bool zombies = Menu_Room(self) == Room::rm_zombie || Unit_Equals(mode, 4) || Unit_Equals(mode, 5);
    Menu_LabelState(self, other, zombies ? MENU_RED : MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    if (Menu_HighlightRule(self, other))
        Call_draw_sprite(self, other, Unit_Global(Slot::spr_gp_buttons_current), 1, Menu_X(self) + 78, Menu_Y(self));
}
