// obj_continue: the item that leaves the first-run control question for the save slots.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

// Handles a menu item that either gives the selection back to the obj_touch_setting items or goes
// on to the save slots. Step and the mouse events just start a one-step alarm, and the alarms do
// the work. Alarm 1 moves the selection; Alarm 0 changes the room and plays the intro voice if the
// voice setting is above 0.
void ovl_Object_obj_continue_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Continuar", "Continue"));
}

void ovl_Object_obj_continue_Step_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (!Menu_Selected(self)) return;
    // Up or down wins over a press in the same step. The alarm puts the change off to the next
    // step, so an item selected by it does not act on this step's input.
    if (Menu_Flag(Slot::select_down) || Menu_Flag(Slot::select_up))
        Menu_SetAlarm(self, 1, 1);
    else if (Menu_Flag(Slot::button_pressed))
        Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_continue_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_SelectAll(Obj::obj_touch_setting);
    Menu_Select(self, 0);
}

void ovl_Object_obj_continue_Mouse_4(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_continue_Mouse_5(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_continue_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Goto(self, other, Room::rm_save_file_select);
    if (Unit_Above(Unit_Global(Slot::voice), 0))
        Unit_CallScript(ovl_Script_audio_play_sound_2, self, other, Snd::snd_vc_intro, 1, 0, "snd_vc_intro");
}

void ovl_Object_obj_continue_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    Menu_DrawGlyph(self, other);
}
