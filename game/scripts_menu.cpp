// The menus' shared navigation scripts: the first item's highlight when keys or a pad take over from the mouse, and
// the room behind the current menu room.
#include "game/MenuItem.h"

namespace
{
// User Event n on every instance of an object.
void UserEventAll(CInstance* self, CInstance* other, int objectIndex, int n)
{
    for (CUnitWith w(self, other, objectIndex); w.Next();)
        Menu_UserEvent(w.Self(), w.Other(), n);
}
} // namespace

RValue& ovl_Script_scr_select_first_menu_item(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Unit_ScriptResult(result);
    CUnitFrame frame("ovl_Script_scr_select_first_menu_item");
    frame.Line(1);
    for (CUnitWith w(self, other, MenuObj::menu_item); w.Next();)
        Menu_Select(w.Self(), 0);
    frame.Line(2);
    UserEventAll(self, other, MenuObj::survival, 0);
    frame.Line(3);
    for (CUnitWith w(self, other, MenuObj::a_language); w.Next();)
        if (Unit_TextEquals(Unit_Slot(w.Self(), Slot::str_label), "English")) Menu_UserEvent(w.Self(), w.Other(), 0);
    frame.Line(4);
    for (CUnitWith w(self, other, MenuObj::save_file); w.Next();)
    {
        if (Unit_TextEquals(Unit_Slot(w.Self(), Slot::my_save_file), ""))
        {
            Menu_UserEvent(w.Self(), w.Other(), 0);
            break;
        }
    }
    frame.Line(5);
    for (int object : {static_cast<int>(MenuObj::progressive_sp), static_cast<int>(MenuObj::progressive_zsp),
                       static_cast<int>(MenuObj::custom_start), static_cast<int>(MenuObj::sound)})
        UserEventAll(self, other, object, 0);
    frame.Line(6);
    if (Menu_Room(self) == 6) UserEventAll(self, other, MenuObj::touch_setting, 1);
    frame.Line(7);
    UserEventAll(self, other, MenuObj::mp_start, 0);
    return result;
}

RValue& ovl_Script_scr_go_back_menu(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Unit_ScriptResult(result);
    CUnitFrame frame("ovl_Script_scr_go_back_menu");
    const int room = Menu_Room(self);
    if (room == 9 || room == 5 || room == 4)
    {
        frame.Line(1);
        Menu_Goto(self, other, 3);
    }
    else if (room == 7)
    {
        frame.Line(2);
        const RValue& mode = Unit_Global(Slot::mode);
        if (Unit_Equals(mode, 1))
            Menu_Goto(self, other, 12);
        else if (Unit_Equals(mode, 5))
            Menu_Goto(self, other, 11);
        else if (Unit_Equals(mode, 3))
            Menu_Goto(self, other, 10);
    }
    else
    {
        frame.Line(3);
        Menu_Goto(self, other, 5);
    }
    return result;
}
