// The items of the save selection screen besides the slots: language (switches and restarts the room), credits and
// quit.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

#include <cmath>

namespace
{
// GameMaker's os_android value, compared with Menu_OsType when the language is switched.
constexpr int kOsAndroid = 4;

// Used only by the language item, which reads its three inputs this way; credits and quit read
// confirm through Menu_Flag.
bool WholeFlag(int globalSlot)
{
    return Menu_WholePositive(globalSlot);
}
} // namespace

// ---- language (object 20)

void ovl_Object_obj_language_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The label names both languages, the current one first, so it can be recognised in either.
    // The current language's own name is kept separately and drawn beside it.
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Idioma/#Language", "Language/#Idioma"));
    Unit_Slot(self, Slot::str_current_lang) = CUnitValue(Menu_Text("Español", "English"));
    frame.Line(2);
    // Passes the save selection room itself, the one that a switch restarts, because this item
    // opens no screen of its own.
    Menu_Select(self, Menu_ReturnHighlight(self, other, Room::rm_save_file_select));
}

void ovl_Object_obj_language_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    // Up is tested first; down raises alarm 1 and up alarm 0, the reverse of the credits item.
    if (!Menu_StepMoves(self, true, 1, 0)) return;
    // With two languages there is no direction to tell apart, so confirm, left and right all raise
    // the same switch.
    if (WholeFlag(Slot::button_pressed) || WholeFlag(Slot::select_left) || WholeFlag(Slot::select_right))
        Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_language_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down to credits.
    Menu_Pass(self, Obj::obj_credits);
}

void ovl_Object_obj_language_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Up to the item for deleting save files.
    Menu_Pass(self, Obj::obj_delete_save_files);
}

void ovl_Object_obj_language_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_language_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_language_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The flip comes first because the later steps read the new value from the global. From 0 it
    // becomes 1, so the extension and the save file both get 1.
    Unit_Global(Slot::is_spanish) = CUnitValue(Menu_Spanish() ? 0.0 : 1.0);
    frame.Line(2);
    // On Android only, the new language is also passed to the extension; other systems skip this.
    if (Menu_OsType(self) == kOsAndroid) Call_extension_stubfunc_real(self, other, Unit_Global(Slot::is_spanish));
    frame.Line(3);
    // The write has to stand between opening and closing the save. It keeps the choice under
    // Options, Lang as 0 or 1.
    Menu_OpenSave(self, other, SAVE_TEMP);
    Menu_WriteReal(self, other, "Options", "Lang", Unit_Global(Slot::is_spanish));
    Menu_CloseSave(self, other, 1);
    frame.Line(4);
    // Last, after the choice is stored. The restart runs the Create events again, and that is
    // where the labels are picked by Menu_Text, so the new language reaches the whole screen.
    Call_room_restart(self, other);
}

void ovl_Object_obj_language_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    const double x = Menu_X(self), y = Menu_Y(self);
    // One pixel of difference between the languages: the label is drawn at y - 6 in Spanish and at
    // y - 5 in English.
    const double d = Menu_Spanish() ? 0 : 1;
    Call_draw_text_ext(self, other, x, y - 6 + d, Unit_Slot(self, Slot::str_label), 14, 10000);
    // Left alignment for the language name, which starts 92 to the right of the item's position.
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_colour(self, other, MENU_ORANGE);
    Unit_CallScript(ovl_Script_draw_text_shadow, self, other, x + 92, y - 1, Unit_Slot(self, Slot::str_current_lang),
                    MENU_ORANGE);
    Menu_DrawGlyph(self, other);
}

// ---- credits (object 21)

void ovl_Object_obj_credits_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // This item's label slot is strLabel, not str_label as elsewhere. Draw must name the same
    // slot.
    Unit_Slot(self, Slot::strLabel) = CUnitValue(Menu_Text("Sobre", "Credits/About"));
    frame.Line(2);
    Menu_Select(self, Menu_ReturnHighlight(self, other, Room::rm_credits));
}

void ovl_Object_obj_credits_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    // Down is alarm 0 and up alarm 1 here, unlike its two neighbours, language and quit.
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed)) Menu_Goto(self, other, Room::rm_credits);
}

// Down: the quit item unless it shows the keyboard's back glyph, else slot 1.
void ovl_Object_obj_credits_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Quit destroys itself where the game cannot quit, so its existence is tested first; && then
    // keeps the slot from being read on an item that is not there.
    if (Menu_Exists(self, other, Obj::obj_quit) &&
        !Unit_True(Unit_GetSlotByTarget(Obj::obj_quit, Slot::show_kb_button)))
        Menu_SelectAll(Obj::obj_quit);
    else
        Menu_SelectSlotOne(self, other);
    // Menu_Pass is not used, as the target varies. The item therefore drops its own highlight
    // here, whichever branch ran, or two items would stay highlighted.
    Menu_Select(self, 0);
}

void ovl_Object_obj_credits_Alarm_1(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Up to language.
    Menu_Pass(self, Obj::obj_language);
}

void ovl_Object_obj_credits_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_credits);
}

void ovl_Object_obj_credits_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_credits);
}

void ovl_Object_obj_credits_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::strLabel);
    Menu_DrawGlyph(self, other);
}

// ---- quit (object 22)

void ovl_Object_obj_quit_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    // The script decides whether this item may stay. When it may not, each menu item is shifted 40
    // down, for example from y 200 to 240, before the item is destroyed.
    if (!Unit_True(Unit_CallScript(ovl_Script_device_can_quit_game, self, other)))
    {
        // Where the game cannot quit the item goes, and the whole menu moves down into its place.
        for (CUnitWith w(self, other, Obj::obj_menu_item); w.Next();)
            Unit_Set(w.Self(), BuiltinVar::y, CUnitValue(Menu_Y(w.Self()) + 40));
        // The event goes on after this call, so the slots below are filled in either case.
        Call_instance_destroy(self, other);
    }
    // Needs a value from the start, because credits and Draw may read it before the first Step_2
    // has run.
    Unit_Slot(self, Slot::show_kb_button) = CUnitValue(0.0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Salir", "Quit"));
}

// Step_2 is GameMaker's end step, which runs after the normal steps and before drawing. Input
// changes made during the step thus already count for the glyph drawn in the same frame.
void ovl_Object_obj_quit_Step_2(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(2);
    const RValue& sheet = Unit_Global(Slot::spr_gp_buttons_current);
    // Both parts must hold: input_mode 0 and glyph sheet 24 or 25. With mode 0 and sheet 24 the
    // slot becomes 1; with any other mode it is 0 whatever the sheet.
    const bool keyboardGlyphs =
        Unit_Equals(Unit_Global(Slot::input_mode), 0) && (Unit_Equals(sheet, 24) || Unit_Equals(sheet, 25));
    Unit_Slot(self, Slot::show_kb_button) = CUnitValue(keyboardGlyphs ? 1.0 : 0.0);
}

void ovl_Object_obj_quit_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(3);
    // Down raises alarm 1 and up alarm 0, so the handlers below are numbered the other way round
    // from credits.
    if (Menu_StepMoves(self, true, 1, 0) && Menu_Flag(Slot::button_pressed)) Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_quit_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Down from the last item wraps to slot 1. As in credits, the highlight is set there first and
    // then dropped here by hand.
    Menu_SelectSlotOne(self, other);
    Menu_Select(self, 0);
}

void ovl_Object_obj_quit_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(4);
    // Up to credits, without any condition.
    Menu_Pass(self, Obj::obj_credits);
}

void ovl_Object_obj_quit_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_quit_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(5);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_quit_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(6);
    // Confirm and both mouse buttons meet here through user event 0, so this is the place for
    // anything that must happen before quitting.
    Unit_CallScript(ovl_Script_game_end2, self, other);
}

void ovl_Object_obj_quit_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(7);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_colour(self, other, MENU_ORANGE);
    // Highlighted: the confirm glyph; with keyboard glyphs the back key's glyph, which quits on this screen.
    const double x = Menu_X(self) + 78, y = Menu_Y(self);
    // The highlight is tested first, so at most one glyph appears: frame 0 of the sheet when
    // highlighted, frame 1 for the back key. If neither holds, nothing is drawn.
    if (Menu_Selected(self))
        Call_draw_sprite(self, other, Unit_Global(Slot::spr_gp_buttons_current), 0, x, y);
    else if (Unit_True(Unit_Slot(self, Slot::show_kb_button)))
        Call_draw_sprite(self, other, Unit_Global(Slot::spr_gp_buttons_current), 1, x, y);
}
