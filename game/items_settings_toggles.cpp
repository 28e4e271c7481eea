// The settings screen's on/off items: full screen (object 55), the control scheme (56, also in the first-run room
// 6), the touch sticks (57) and blood (58). Each removes itself where it is of no use on the device, lets the items
// above it close up, passes the highlight down and up the list, and stores its option at once when activated.
#include "game/ResourceIds.h"
#include "game/SettingsItem.h"

namespace
{
// Runs four menu items as sets of game event handlers that share the helpers at the top. Create
// sets the highlight, decides whether the item can stay and fills its text slots. Step turns input
// flags into alarms or user event 0; the alarms hand the highlight on, user event 0 changes and
// stores the option, and Draw reads the option back. From top to bottom the list is sound, voice,
// music, rumble, full screen, control scheme, touch sticks, blood. That order is spelled out by
// hand in the neighbour lists below, so adding or moving an item means editing them together.
constexpr int kOsAndroid = 4;

// The toggle items' Step: down, up, then activation by the confirm flag or either side flag.
void ToggleStep(CInstance* self, CInstance* other, int downAlarm, int upAlarm)
{
    // Each item runs its own Step, so without this test one key press would move or activate all
    // of them at once.
    if (!Menu_Selected(self)) return;
    // A move wins over activation, and down wins over up if both flags are set. The highlight
    // changes in the alarm, not here; otherwise the next item could see the same press later in
    // the same step and pass the highlight on again.
    if (Menu_Flag(Slot::select_down))
        Menu_SetAlarm(self, downAlarm, 1);
    else if (Menu_Flag(Slot::select_up))
        Menu_SetAlarm(self, upAlarm, 1);
    else if (Settings_ToggleActivated())
        Menu_UserEvent(self, other, 0);
}

void SetTexts(CInstance* self, int labelSlot, const char* spanish, const char* english)
{
    // The language is chosen when the text is set and the result is kept in the instance, so Draw
    // needs only the slot.
    Unit_Slot(self, labelSlot) = CUnitValue(Menu_Text(spanish, english));
}

void OnOffTexts(CInstance* self)
{
    SetTexts(self, Slot::str_on, "Prendido", "On");
    SetTexts(self, Slot::str_off, "Apagado", "Off");
}

// An option of 0 and 1: 1 becomes 0, anything else 1; stored at once.
void Flip(CInstance* self, CInstance* other, int global, const char* key)
{
    // Testing for 1 alone brings a stray value back into range: 1 gives 0, 0 gives 1, and a 2
    // would also give 1. The global is written first because the next line stores what it then
    // holds.
    Unit_Global(global) = CUnitValue(Unit_Equals(Unit_Global(global), 1) ? 0.0 : 1.0);
    Settings_Store(self, other, key, Unit_Global(global));
}

// The value text of an option of 0 and 1; none for any other value.
void DrawZeroOrOne(CInstance* self, CInstance* other, int global, int zeroText, int oneText)
{
    const RValue& option = Unit_Global(global);
    CUnitValue value;
    // The value starts undefined and stays so for an option such as 2; that state becomes the null
    // pointer below. For an option of 1 the first test fails and the second takes oneText.
    if (Unit_Equals(option, 0))
        value = Unit_Slot(self, zeroText);
    else if (Unit_Equals(option, 1))
        value = Unit_Slot(self, oneText);
    // The pointer is to a local, so it holds only for the length of this call.
    Settings_DrawToggle(self, other, false, value.kind == KIND_UNDEFINED ? nullptr : &value);
}

// Tells the full settings list from the other room the control scheme item is used in, where its
// neighbours and highlight rule differ.
bool InSettingsRoom(CInstance* self)
{
    return Menu_Room(self) == Room::rm_settings;
}
} // namespace

// ---- full screen (object 55)

void ovl_Object_obj_fullscreen_setting_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    // instance_destroy does not end the running event: the Destroy event does its work and the
    // lines below still fill the slots.
    if (!Unit_True(Unit_CallScript(ovl_Script_device_windowed, self, other))) Call_instance_destroy(self, other);
    SetTexts(self, Slot::str_label, "Pantalla#completa", "Fullscreen");
    OnOffTexts(self);
}

void ovl_Object_obj_fullscreen_setting_Destroy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(2);
    // These are the four items above this one, all of which must shift into the gap. An item left
    // out of the list would keep its old place.
    Settings_MoveDown(self, other, {Obj::obj_rumble, Obj::obj_music, Obj::obj_voice_vol, Obj::obj_sound});
}

void ovl_Object_obj_fullscreen_setting_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    ToggleStep(self, other, 0, 1);
}

void ovl_Object_obj_fullscreen_setting_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down: the items that may have removed themselves come nearest first, and the last argument
    // is the one to use when none of them is there. With no control scheme and no touch sticks the
    // highlight goes to blood, and with blood gone too it wraps to sound at the top.
    Settings_PassFirst(self, other, {Obj::obj_touch_setting, Obj::obj_touch_joy_setting, Obj::obj_blood_setting},
                       Obj::obj_sound);
}

void ovl_Object_obj_fullscreen_setting_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Up: rumble is the next item above, and music stands in when rumble is absent.
    Settings_PassFirst(self, other, {Obj::obj_rumble}, Obj::obj_music);
}

// Mouse events 4 and 5 are the left and right button presses. Both go to user event 0, which is
// the Other_10 handler, so a click does the same as the confirm key.
void ovl_Object_obj_fullscreen_setting_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_fullscreen_setting_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_fullscreen_setting_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(6);
    // The window is asked for its state instead of the global, so the toggle is right even if the
    // mode was changed elsewhere. A full screen window gives 0, which is set on the window and
    // then stored.
    const bool full = Unit_True(Call_window_get_fullscreen(self, other));
    Unit_Global(Slot::is_fullscreen) = CUnitValue(full ? 0.0 : 1.0);
    Call_window_set_fullscreen(self, other, Unit_Global(Slot::is_fullscreen));
    Settings_Store(self, other, "Fullscreen", Unit_Global(Slot::is_fullscreen));
}

void ovl_Object_obj_fullscreen_setting_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    // Reads the window as Other_10 does, so the text shows the real mode and not the last stored
    // one.
    const bool full = Unit_True(Call_window_get_fullscreen(self, other));
    const CUnitValue value = Unit_Slot(self, full ? Slot::str_on : Slot::str_off);
    Settings_DrawToggle(self, other, true, &value);
}

// ---- control scheme (object 56): in room 8 only with keyboard, mouse and touchscreen; always in room 6

void ovl_Object_obj_touch_setting_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (InSettingsRoom(self))
    {
        Menu_Select(self, 0);
        // A choice between the two schemes makes sense only with all three devices present, and on
        // Android the item goes in any case. One missing device, such as the mouse, is enough to
        // remove it.
        const bool kept = Menu_OsType(self) != kOsAndroid && Settings_Whole(Slot::keyboard_is_connected) &&
                          Settings_Whole(Slot::mouse_is_connected) && Settings_Whole(Slot::touchscreen_is_connected);
        if (!kept) Call_instance_destroy(self, other);
    }
    else
    {
        // Outside the settings room nothing is removed, and the item may start highlighted, as the
        // shared rule decides.
        Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
    }
    frame.Line(2);
    SetTexts(self, Slot::str_label, "Controles", "Controls");
    SetTexts(self, Slot::str_keyboard_and_gp, "Teclado+ratón y/o controladores", "Keyboard+Mouse and/or Gamepads");
    SetTexts(self, Slot::str_touch_or_gp, "Pantalla táctil o controladores", "Touchscreen or Gamepads");
}

// User event 1 applies the highlight rule again, as Create does outside the settings room. It has
// its own number because user event 0 is the activation.
void ovl_Object_obj_touch_setting_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ovl_Object_obj_touch_setting_Destroy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(2);
    // In rm_controls there is no settings list above the item to close up, so nothing is moved.
    if (Menu_Room(self) != Room::rm_controls)
        Settings_MoveDown(
            self, other,
            {Obj::obj_fullscreen_setting, Obj::obj_rumble, Obj::obj_music, Obj::obj_voice_vol, Obj::obj_sound});
}

void ovl_Object_obj_touch_setting_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    ToggleStep(self, other, 0, 1);
}

void ovl_Object_obj_touch_setting_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // The room decides the neighbours. In settings the sticks come next, then blood, then the wrap
    // to sound; elsewhere obj_continue is the only other stop.
    if (InSettingsRoom(self))
        Settings_PassFirst(self, other, {Obj::obj_touch_joy_setting, Obj::obj_blood_setting}, Obj::obj_sound);
    else
        Settings_PassFirst(self, other, {}, Obj::obj_continue);
}

void ovl_Object_obj_touch_setting_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Outside settings up leads to obj_continue just as down does, which makes a ring of two.
    if (InSettingsRoom(self))
        Settings_PassFirst(self, other, {Obj::obj_fullscreen_setting, Obj::obj_rumble}, Obj::obj_music);
    else
        Settings_PassFirst(self, other, {}, Obj::obj_continue);
}

void ovl_Object_obj_touch_setting_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_touch_setting_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_touch_setting_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(6);
    Flip(self, other, Slot::touch_cons, "Touch Cons");
}

void ovl_Object_obj_touch_setting_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    // The text order follows the option: 0 shows keyboard and gamepads, 1 shows touchscreen or
    // gamepads. Swapping the two slots would show the opposite of what is stored.
    DrawZeroOrOne(self, other, Slot::touch_cons, Slot::str_keyboard_and_gp, Slot::str_touch_or_gp);
}

// ---- touch sticks (object 57): only with a touchscreen

void ovl_Object_obj_touch_joy_setting_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    // Unlike the control scheme this needs no keyboard or mouse, so on an Android device with a
    // touchscreen this item stays while the one above it goes.
    if (!Menu_Flag(Slot::touchscreen_is_connected)) Call_instance_destroy(self, other);
    SetTexts(self, Slot::str_label, "Joysticks#táctiles", "Touchscreen#Joysticks");
    SetTexts(self, Slot::str_floating, "Flotante", "Floating");
    SetTexts(self, Slot::str_fixed, "Fija", "Fixed Position");
}

void ovl_Object_obj_touch_joy_setting_Destroy_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(2);
    // Holds the same list as the control scheme's Destroy plus the control scheme itself. Items
    // further up may already be gone, or may go later and run their own move.
    Settings_MoveDown(self, other,
                      {Obj::obj_touch_setting, Obj::obj_fullscreen_setting, Obj::obj_rumble, Obj::obj_music,
                       Obj::obj_voice_vol, Obj::obj_sound});
}

void ovl_Object_obj_touch_joy_setting_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    ToggleStep(self, other, 0, 1);
}

void ovl_Object_obj_touch_joy_setting_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Blood is the one item below; without it the highlight wraps to sound.
    if (InSettingsRoom(self))
        Settings_PassFirst(self, other, {Obj::obj_blood_setting}, Obj::obj_sound);
    else
        Settings_PassFirst(self, other, {}, Obj::obj_continue);
}

void ovl_Object_obj_touch_joy_setting_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Nearest first going up. On Android the control scheme has removed itself from the settings
    // list, so full screen, rumble or music takes the highlight.
    Settings_PassFirst(self, other, {Obj::obj_touch_setting, Obj::obj_fullscreen_setting, Obj::obj_rumble},
                       Obj::obj_music);
}

void ovl_Object_obj_touch_joy_setting_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_touch_joy_setting_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_touch_joy_setting_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(6);
    // Works on the truth of the flag, not on equality with 1 as Flip does. Draw tests the same
    // flag, so the text and the next toggle agree.
    Unit_Global(Slot::option_floating_joys) = CUnitValue(Menu_Flag(Slot::option_floating_joys) ? 0.0 : 1.0);
    Settings_Store(self, other, "TouchJoys", Unit_Global(Slot::option_floating_joys));
}

void ovl_Object_obj_touch_joy_setting_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    // Any value gives one of the two texts, so there is no empty case here and the pointer passed
    // on is never null.
    const CUnitValue value =
        Unit_Slot(self, Menu_Flag(Slot::option_floating_joys) ? Slot::str_floating : Slot::str_fixed);
    Settings_DrawToggle(self, other, true, &value);
}

// ---- blood (object 58): only while the platform allows blood; its alarms run up (0) and down (1)

void ovl_Object_obj_blood_setting_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The profile check comes before allow_blood is read, so that any change it makes to the flag
    // counts here.
    Unit_CallScript(ovl_Script_scr_check_restricted_profile, self, other);
    Menu_Select(self, 0);
    if (!Menu_Flag(Slot::allow_blood))
    {
        // Blood is the last item, so all seven others move down. The move is made here, before the
        // destroy, whereas the other three items make it in their Destroy events.
        Settings_MoveDown(self, other,
                          {Obj::obj_touch_setting, Obj::obj_fullscreen_setting, Obj::obj_touch_joy_setting,
                           Obj::obj_rumble, Obj::obj_music, Obj::obj_voice_vol, Obj::obj_sound});
        Call_instance_destroy(self, other);
    }
    SetTexts(self, Slot::str_label, "Sangre", "Blood");
    OnOffTexts(self);
}

void ovl_Object_obj_blood_setting_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    // Down is alarm 1 and up is alarm 0, the reverse of the other toggles. These arguments and the
    // two alarm handlers below have to be changed together.
    ToggleStep(self, other, 1, 0);
}

void ovl_Object_obj_blood_setting_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Up from the bottom, nearest first: the four listed items can be absent, and music takes the
    // highlight if all of them are.
    Settings_PassFirst(
        self, other, {Obj::obj_touch_joy_setting, Obj::obj_touch_setting, Obj::obj_fullscreen_setting, Obj::obj_rumble},
        Obj::obj_music);
}

void ovl_Object_obj_blood_setting_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down from the last item wraps to the top, with nothing in between to look for.
    Settings_PassFirst(self, other, {}, Obj::obj_sound);
}

void ovl_Object_obj_blood_setting_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_blood_setting_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_blood_setting_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(6);
    Flip(self, other, Slot::blood, "Blood");
}

void ovl_Object_obj_blood_setting_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    // Off is the text for 0 and On the text for 1, so the Off slot comes first.
    DrawZeroOrOne(self, other, Slot::blood, Slot::str_off, Slot::str_on);
}
