// obj_a_language, the two items of the first-run language room ("English" and "Español"), and the room's instance
// creation codes that tell them apart.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

namespace
{
// Offers two language items and stores the choice before the intro room opens. Create labels both
// "English"; GameMaker runs an instance's room creation code after its Create event, so that code
// can relabel one item and ask for the highlight on the other. Step only arms alarms: alarm 1
// hands the highlight over and alarm 0 confirms, which a click arms directly.
constexpr int kOsAndroid = 4;
} // namespace

void ovl_Object_obj_a_language_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue("English");
}

void ovl_Object_obj_a_language_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ovl_Object_obj_a_language_Step_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (!Menu_Selected(self)) return;
    // With two items, up and down mean the same move. A move wins over a button press in the same
    // step, so the item being left is not confirmed.
    if (Menu_Flag(Slot::select_down) || Menu_Flag(Slot::select_up))
        Menu_SetAlarm(self, 1, 1);
    else if (Menu_Flag(Slot::button_pressed))
        Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_a_language_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const int own = Unit_Id(self);
    // The loop visits this item too, hence the id test. Highlighting all the others amounts to a
    // swap because there are two items.
    for (CUnitWith w(self, other, Obj::obj_a_language); w.Next();)
        if (Unit_Id(w.Self()) != own) Menu_Select(w.Self(), 1);
    Menu_Select(self, 0);
}

void ovl_Object_obj_a_language_Mouse_4(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_a_language_Mouse_5(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_SetAlarm(self, 0, 1);
}

void ovl_Object_obj_a_language_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The label is what identifies the item, so this text must stay identical to the one set in
    // the creation code; any other label stores 0.
    Unit_Global(Slot::is_spanish) =
        CUnitValue(Unit_TextEquals(Unit_Slot(self, Slot::str_label), "Español") ? 1.0 : 0.0);
    frame.Line(2);
    if (Menu_OsType(self) == kOsAndroid) Call_extension_stubfunc_real(self, other, Unit_Global(Slot::is_spanish));
    frame.Line(3);
    // The choice is written and the save closed before the room change is requested.
    Menu_OpenSave(self, other, SAVE_TEMP);
    Menu_WriteReal(self, other, "Options", "Lang", Unit_Global(Slot::is_spanish));
    Menu_CloseSave(self, other, 1);
    frame.Line(4);
    Menu_Goto(self, other, Room::rm_intro);
}

void ovl_Object_obj_a_language_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    Menu_DrawGlyph(self, other);
}

// The "English" item takes the first highlight.
void ovl_RoomCC_rm_language_573_Create(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_RoomCC_rm_language_574_Create(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::str_label) = CUnitValue("Español");
}
