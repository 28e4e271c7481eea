// obj_intro: the intro picture of room 2, shown from the second step, faded out from step 75 and left at step 90 or
// on the first input, to the save slots or to the first-run control question.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

namespace
{
// Runs the intro as a set of alarms started in the Create event. Alarm 1 makes the picture
// visible, alarm 2 raises the fade flag that Step_0 reads, and alarm 0 is the way out to the next
// room. Step_2 watches pad, touch and keys and shortens alarm 0 on a press, so a skip and a full
// run end in the same code. Alarm 3, set on Linux, brings the window in line with the stored
// option.
constexpr int kOsLinux = 6;
// The keys that skip the intro, in the order they are tested.
constexpr int kSkipKeys[] = {8, 77, 80, 65, 83, 68, 87, 32, 37, 39, 38, 40, 13, 27, 90, 88};
// The same keys under the Android key codes, with the numeric-pad Enter.
constexpr int kAndroidSkipKeys[] = {67, 41, 44, 29, 47, 32, 51, 62, 21, 22, 19, 20, 66, 111, 54, 52, 160};
constexpr int kOsAndroid = 4;

void CentreInView(CInstance* self)
{
    // Halves the view size without adding the view's origin, so this is the centre of a view that
    // starts at 0, 0: 800 by 480 gives 400, 240.
    Unit_Set(self, BuiltinVar::x, CUnitValue(Unit_Real(Unit_Get(self, BuiltinVar::view_wview, 0)) / 2));
    Unit_Set(self, BuiltinVar::y, CUnitValue(Unit_Real(Unit_Get(self, BuiltinVar::view_hview, 0)) / 2));
}
} // namespace

void ovl_Object_obj_intro_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    CentreInView(self);
    frame.Line(2);
    // The two times belong together: the fade starts at 75 and needs 15 steps, the gap up to 90.
    // Change one and the other has to follow.
    Menu_SetAlarm(self, 2, 75);
    Menu_SetAlarm(self, 0, 90);
    frame.Line(3);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(4);
    Menu_SetAlarm(self, 1, 2);
    Unit_Slot(self, Slot::fade) = CUnitValue(0.0);
    frame.Line(5);
    if (Menu_OsType(self) == kOsLinux) Menu_SetAlarm(self, 3, 1);
}

void ovl_Object_obj_intro_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Set(self, BuiltinVar::visible, CUnitValue(1.0));
}

void ovl_Object_obj_intro_Alarm_2(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::fade) = CUnitValue(1.0);
}

void ovl_Object_obj_intro_Step_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_True(Unit_Slot(self, Slot::fade)))
    {
        const double alpha = Unit_Real(Unit_Get(self, BuiltinVar::image_alpha));
        // Takes off 1/15 a step, so an alpha of 1 is down to about 0 after 15 steps.
        Unit_Set(self, BuiltinVar::image_alpha, CUnitValue(alpha - 0.0666666666666667));
    }
}

void ovl_Object_obj_intro_Alarm_3(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_OpenSave(self, other, Menu_SlotFile());
    const CUnitValue wanted = Call_ini_read_real(self, other, "Options", "Fullscreen", 1);
    // Acts on a difference alone: if the window already has the wanted mode, is_fullscreen keeps
    // its earlier value. A missing key reads as 1.
    if (Unit_Compare(Call_window_get_fullscreen(self, other), wanted) != 0)
    {
        Call_window_set_fullscreen(self, other, wanted);
        Unit_Global(Slot::is_fullscreen) = wanted;
    }
    Menu_CloseSave(self, other, 0);
}

void ovl_Object_obj_intro_Step_2(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (Unit_Above(Unit_Global(Slot::gp_cur), -1))
    {
        const CUnitValue pad = Unit_Global(Slot::gp_cur);
        const int count = Unit_Int(Unit_CallScript(ovl_Script_gamepad_button_count_2, self, other, pad));
        for (int button = count - 1; button >= 0; --button)
        {
            if (Unit_True(Unit_CallScript(ovl_Script_gamepad_button_check_pressed_2, self, other, pad, button)))
            {
                // Shortens the wait to one step instead of leaving from here, so Alarm_0 still
                // picks the destination.
                Menu_SetAlarm(self, 0, 1);
                break;
            }
        }
    }

    frame.Line(2);
    bool skip = Unit_True(Call_device_mouse_check_button_pressed(self, other, 0, -1));
    if (Menu_OsType(self) == kOsAndroid)
    {
        for (int key : kAndroidSkipKeys)
            if (!skip) skip = Unit_True(Unit_CallScript(ovl_Script_keyboard_check_pressed_2, self, other, -1, key));
    }
    else
    {
        for (int key : kSkipKeys)
            if (!skip) skip = Unit_True(Unit_CallScript(ovl_Script_keyboard_check_pressed_2, self, other, -1, key));
    }
    if (skip) Menu_SetAlarm(self, 0, 1);

    frame.Line(3);
    CentreInView(self);
}

void ovl_Object_obj_intro_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    // A value of -1 marks a control choice not made yet. The path below stores 0, so a later pass
    // in the same run takes this branch.
    if (!Unit_Equals(Unit_Global(Slot::touch_cons), -1))
    {
        frame.Line(1);
        Menu_Goto(self, other, Room::rm_save_file_select);
        if (Unit_Above(Unit_Global(Slot::voice), 0))
            Unit_CallScript(ovl_Script_audio_play_sound_2, self, other, Snd::snd_vc_intro, 1, 0, "snd_vc_intro");
        return;
    }
    frame.Line(2);
    Unit_Global(Slot::touch_cons) = CUnitValue(0.0);
    Menu_OpenSave(self, other, Menu_SlotFile());
    Menu_WriteReal(self, other, "Options", "Touch Cons", CUnitValue(0.0));
    Menu_WriteReal(self, other, "Options", "ControlsChoiceWasShown", CUnitValue(1.0));
    Menu_CloseSave(self, other, 1);
    Menu_Goto(self, other, Room::rm_controls);
}

void ovl_Object_obj_intro_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    // A Draw event replaces GameMaker's default drawing, so without this call the picture would
    // not appear.
    Call_draw_self(self, other);
}
