// The main menu's items: survival, zombies, custom level and settings, each leading to its screen.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

namespace
{

// Draws the current frame at the item's position. Unlike draw_self, GameMaker's draw_sprite leaves
// out the instance's own scale, angle, blend and alpha. The zombies and custom level items use it;
// survival and settings use draw_self.
void DrawOwnSprite(CInstance* self, CInstance* other)
{
    Call_draw_sprite(self, other, Unit_Get(self, BuiltinVar::sprite_index), Unit_Get(self, BuiltinVar::image_index),
                     Menu_X(self), Menu_Y(self));
}
} // namespace

// ---- survival (object 24), the main menu's first item

void ovl_Object_obj_survival_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Supervivencia", "Survival"));
    frame.Line(2);
    // As the first item, survival takes the highlight for several rooms of origin, not just for
    // its own screen. Coming from one of these four, user event 0 decides; from elsewhere it
    // starts unhighlighted. After rm_zombie, for example, survival gets 0 and the zombies item
    // checks that room for itself.
    const RValue& prev = Unit_Global(Slot::prev_room);
    if (Unit_Equals(prev, Room::rm_save_file_select) || Unit_Equals(prev, Room::rm_survival) ||
        Unit_Equals(prev, Room::rm_intro) || Unit_Equals(prev, Room::rm_controls))
        Menu_UserEvent(self, other, 0);
    else
        Menu_Select(self, 0);
}

void ovl_Object_obj_survival_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(2);
    // User event 0, raised by Create. Menu_HighlightRule has the last word, so even a matching
    // room of origin may leave the item unhighlighted.
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ovl_Object_obj_survival_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    // Down is alarm 0 and up is alarm 1. Confirm is looked at only when Menu_StepMoves returns
    // true.
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed)) Menu_Goto(self, other, Room::rm_survival);
}

void ovl_Object_obj_survival_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down to zombies, the second item of the ring survival, zombies, custom level, settings.
    Menu_Pass(self, Obj::obj_zombie_menu);
}

void ovl_Object_obj_survival_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Up from the first item wraps round to the end of the menu: to obj_restore where it exists,
    // otherwise to settings. The existence test keeps the move from aiming at an item that is not
    // in the room.
    Menu_Pass(self, Menu_Exists(self, other, Obj::obj_restore) ? Obj::obj_restore : Obj::obj_settings);
}

void ovl_Object_obj_survival_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    // A press opens the screen directly, without going through Step or checking the highlight.
    Menu_Goto(self, other, Room::rm_survival);
}

void ovl_Object_obj_survival_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_survival);
}

void ovl_Object_obj_survival_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    Call_draw_self(self, other);
    // Drawing state is global in GameMaker, so the order counts: the sprite first, then the
    // label's state, then the label that relies on it, and the glyph last.
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    Menu_DrawGlyph(self, other);
}

// ---- zombies (object 25)

void ovl_Object_obj_zombie_menu_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Zombis", "Zombies"));
    frame.Line(2);
    // The highlight depends on the item's own target room, so each item passes the room it opens.
    // Change this room together with the one in Step and in the two mouse handlers.
    Menu_Select(self, Menu_ReturnHighlight(self, other, Room::rm_zombie));
}

void ovl_Object_obj_zombie_menu_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    // Same scheme as survival: down raises alarm 0, up alarm 1, and confirm opens the zombies
    // screen.
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed)) Menu_Goto(self, other, Room::rm_zombie);
}

void ovl_Object_obj_zombie_menu_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down to custom level; alarm 1 goes back up to survival.
    Menu_Pass(self, Obj::obj_custom);
}

void ovl_Object_obj_zombie_menu_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    Menu_Pass(self, Obj::obj_survival);
}

void ovl_Object_obj_zombie_menu_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_zombie);
}

void ovl_Object_obj_zombie_menu_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_zombie);
}

void ovl_Object_obj_zombie_menu_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    // Uses the plain sprite call where survival uses draw_self, so scale or blend set on this
    // instance would not show.
    DrawOwnSprite(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    Menu_DrawGlyph(self, other);
}

// ---- custom level (object 26)

void ovl_Object_obj_custom_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The # splits the Spanish label into two lines, which is why Draw treats that language
    // separately.
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Nivel#personalizado", "Custom Level"));
    frame.Line(2);
    // Compares against the custom level room, the same one that confirm and the mouse open.
    Menu_Select(self, Menu_ReturnHighlight(self, other, Room::rm_custom_level));
}

void ovl_Object_obj_custom_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed))
        Menu_Goto(self, other, Room::rm_custom_level);
}

void ovl_Object_obj_custom_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down to settings; alarm 1 leads up to zombies.
    Menu_Pass(self, Obj::obj_settings);
}

void ovl_Object_obj_custom_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    Menu_Pass(self, Obj::obj_zombie_menu);
}

void ovl_Object_obj_custom_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_custom_level);
}

void ovl_Object_obj_custom_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_custom_level);
}

void ovl_Object_obj_custom_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    DrawOwnSprite(self, other);
    // Applies to both ways of drawing the label below. The Spanish one is raised by 7, half of its
    // line separation of 14. Its wrap width of 1000 leaves the # to break the line. The English
    // label takes the normal path at the unshifted position.
    Menu_LabelState(self, other, MENU_YELLOW);
    // The Spanish label takes two lines.
    if (Menu_Spanish())
        Call_draw_text_ext(self, other, Menu_X(self), Menu_Y(self) - 7, Unit_Slot(self, Slot::str_label), 14, 1000);
    else
        Menu_DrawLabel(self, other, Slot::str_label);
    Menu_DrawGlyph(self, other);
}

// ---- settings (object 27)

void ovl_Object_obj_settings_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Ajustes", "Settings"));
    frame.Line(2);
    // Settings is highlighted by its own room only; survival's list of rooms does not include
    // rm_settings.
    Menu_Select(self, Menu_ReturnHighlight(self, other, Room::rm_settings));
}

void ovl_Object_obj_settings_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    // The alarms are reversed here: down is 1 and up is 0, with up tested first. The two alarm
    // handlers below follow that numbering, not the one of the three items above.
    if (Menu_StepMoves(self, true, 1, 0) && Menu_Flag(Slot::button_pressed))
    {
        // Only this path sets the flag below. The mouse handlers open the same room and leave
        // no_touch_gui untouched.
        Menu_Goto(self, other, Room::rm_settings);
        // Chosen by key or pad: play hides the on-screen touch controls.
        Unit_Global(Slot::no_touch_gui) = CUnitValue(1.0);
    }
}

void ovl_Object_obj_settings_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down from settings: obj_backup where it exists, otherwise round to survival. This is the
    // counterpart of survival's way up, so both ends of the ring must be changed together.
    Menu_Pass(self, Menu_Exists(self, other, Obj::obj_backup) ? Obj::obj_backup : Obj::obj_survival);
}

void ovl_Object_obj_settings_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Up to custom level, since Step gives up the number 0.
    Menu_Pass(self, Obj::obj_custom);
}

void ovl_Object_obj_settings_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    // A mouse or touch press goes straight to the room.
    Menu_Goto(self, other, Room::rm_settings);
}

void ovl_Object_obj_settings_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_settings);
}

void ovl_Object_obj_settings_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    // Draws the instance with its own scale, blend and alpha, as survival does.
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    Menu_DrawGlyph(self, other);
}
