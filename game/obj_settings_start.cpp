// obj_settings_start (object 50): the settings screen's controller. It draws the title and restarts the room when
// the devices that decide which items exist change, or when the blood permission no longer matches the Blood item
// after a platform pause.
#include "game/ResourceIds.h"
#include "game/SettingsItem.h"

namespace
{
constexpr int kOsAndroid = 4;
} // namespace

// Records which devices are present as the room starts. Step_0 compares against this record, and a
// restart runs this event again, so one change of devices leads to one restart and not to an
// endless series.
void ovl_Object_obj_settings_start_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    frame.Line(2);
    // Keyboard and mouse count as a pair: one without the other is recorded as 0.
    const bool pair = Settings_Whole(Slot::keyboard_is_connected) && Settings_Whole(Slot::mouse_is_connected);
    Unit_Slot(self, Slot::keyboard_was_connected) = CUnitValue(pair ? 1.0 : 0.0);
    frame.Line(3);
    Unit_Slot(self, Slot::touchscreen_was_connected) = Unit_Global(Slot::touchscreen_is_connected);
    frame.Line(4);
    Unit_Slot(self, Slot::str_title) = CUnitValue(Menu_Text("Ajustes", "Settings"));
}

void ovl_Object_obj_settings_start_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // On Android the device comparison is left out, and only the check after a pause remains.
    if (Menu_OsType(self) != kOsAndroid)
    {
        const RValue& was = Unit_Slot(self, Slot::keyboard_was_connected);
        const bool wasWhole = Unit_Real(was) >= 1;
        // Losing either device breaks the pair. If both were there and the mouse goes, the room
        // restarts; if there was only a keyboard, its loss changes nothing here.
        const bool lost = wasWhole && (!Menu_Flag(Slot::keyboard_is_connected) || !Menu_Flag(Slot::mouse_is_connected));
        const bool appeared =
            !Unit_True(was) && Settings_Whole(Slot::keyboard_is_connected) && Settings_Whole(Slot::mouse_is_connected);
        const bool touchChanged = Unit_Compare(Unit_Slot(self, Slot::touchscreen_was_connected),
                                               Unit_Global(Slot::touchscreen_is_connected)) != 0;
        if (lost || appeared || touchChanged) Call_room_restart(self, other);
    }
    frame.Line(2);
    // Set back to 3 in each step in which os_paused is set, so the alarm runs out only after the
    // flag has been clear for a few steps.
    if (Menu_Flag(Slot::os_paused)) Menu_SetAlarm(self, 0, 3);
}

void ovl_Object_obj_settings_start_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Comes first so that the comparison below uses allow_blood as it stands after the profile
    // check.
    Unit_CallScript(ovl_Script_scr_check_restricted_profile, self, other);
    frame.Line(2);
    const bool item = Menu_Exists(self, other, Obj::obj_blood_setting);
    // Restarts on either mismatch: blood allowed without the item, or the item present without
    // permission. When the two agree the room is left alone.
    if ((Settings_Whole(Slot::allow_blood) && !item) || (!Menu_Flag(Slot::allow_blood) && item))
        Call_room_restart(self, other);
}

// Undoes the smoothing at room end, because texture interpolation is a global state that would
// carry over into the next room.
void ovl_Object_obj_settings_start_Other_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 0);
}

void ovl_Object_obj_settings_start_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_texture_set_interpolation(self, other, 1);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_valign(self, other, 0);
    Call_draw_set_font(self, other, Font::fnt_title);
    frame.Line(2);
    // The overscan margin moves the title sideways only: an adjustment of 5 puts it at x 15 and y
    // 10.
    Unit_CallScript(ovl_Script_draw_text_shadow, self, other, 10 + Unit_Real(Unit_Global(Slot::over_scan_adjust)), 10,
                    Unit_Slot(self, Slot::str_title), MENU_YELLOW);
    frame.Line(3);
    Unit_CallScript(ovl_Script_scr_draw_save_name, self, other);
}
