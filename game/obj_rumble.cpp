// obj_rumble (object 54): the gamepad rumble strength in fifths, stored as "Options"/"Rumble". It removes itself where
// pads cannot rumble, and the volume items above it close up.
#include "game/ResourceIds.h"
#include "game/SettingsItem.h"

// Moves the global rumble strength round a ring between 0 and 1 and stores each new value. A
// press, a move to the right and both mouse events lead to Other_10, which raises it, while a move
// to the left leads to Other_11, which lowers it. Draw_0 reads the same global, so the bar follows
// without a copy in the item. Alarms 0 and 1 pass the highlight on to neighbouring items. If the
// device script reports no rumble, the item is destroyed during its own Create, and Destroy_0 then
// has the volume items moved.
void ovl_Object_obj_rumble_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    frame.Line(2);
    if (!Unit_True(Unit_CallScript(ovl_Script_device_gp_rumble, self, other))) Call_instance_destroy(self, other);
    frame.Line(3);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Vibración del#controlador", "Gamepad#Rumble"));
}

void ovl_Object_obj_rumble_Destroy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Settings_MoveDown(self, other, {Obj::obj_music, Obj::obj_voice_vol, Obj::obj_sound});
}

// Values change only when Menu_StepMoves returns true. A press or right is tested first, so it
// wins if left is set in the same step.
void ovl_Object_obj_rumble_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (!Menu_StepMoves(self, false, 0, 1)) return;
    if (Settings_Whole(Slot::button_pressed) || Settings_Whole(Slot::select_right))
        Menu_UserEvent(self, other, 0);
    else if (Menu_Flag(Slot::select_left))
        Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_rumble_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Settings_PassFirst(
        self, other,
        {Obj::obj_fullscreen_setting, Obj::obj_touch_setting, Obj::obj_touch_joy_setting, Obj::obj_blood_setting},
        Obj::obj_sound);
}

void ovl_Object_obj_rumble_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Settings_PassFirst(self, other, {}, Obj::obj_music);
}

void ovl_Object_obj_rumble_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_rumble_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

// Raise: by 0.2, from 1 (or more) back to 0.
void ovl_Object_obj_rumble_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const CUnitValue rumble = Unit_Global(Slot::rumble);
    // 0.4 becomes 0.6, and 1 wraps to 0, so repeated presses alone reach each strength without a
    // key for lowering.
    Unit_Global(Slot::rumble) = Unit_Below(rumble, 1) ? CUnitValue(Unit_Real(rumble) + 0.2) : CUnitValue(0.0);
    frame.Line(2);
    // Stored after the global has changed, so the saved setting and the one in use agree.
    Settings_Store(self, other, "Rumble", Unit_Global(Slot::rumble));
}

// Lower: by 0.2, from 0 (or less) up to 1.
void ovl_Object_obj_rumble_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const CUnitValue rumble = Unit_Global(Slot::rumble);
    // The mirror of Other_10: 0.6 becomes 0.4, and 0 wraps to 1.
    Unit_Global(Slot::rumble) = Unit_Above(rumble, 0) ? CUnitValue(Unit_Real(rumble) - 0.2) : CUnitValue(1.0);
    frame.Line(2);
    Settings_Store(self, other, "Rumble", Unit_Global(Slot::rumble));
}

void ovl_Object_obj_rumble_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Call_draw_text_ext(self, other, Menu_X(self), Menu_Y(self) - 4, Unit_Slot(self, Slot::str_label), 16, 400);
    // The frame is worked out from the global at each draw, so a change made in either user event
    // shows at the next one.
    Call_draw_sprite(self, other, Spr::spr_volume_bar, Settings_BarFrame(self, other, Unit_Global(Slot::rumble)),
                     Menu_X(self) + 92, Menu_Y(self) - 16);
    Menu_DrawGlyph(self, other);
}
