// The menus' shared navigation scripts: the first item's highlight when keys or a pad take over from the mouse, and
// the room behind the current menu room.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

namespace
{
// User Event n on every instance of an object.
void UserEventAll(CInstance* self, CInstance* other, int objectIndex, int n)
{
    // Each event runs with the visited instance as self. If the object has no instance in the room
    // the loop body never runs, so callers need not check first.
    for (CUnitWith w(self, other, objectIndex); w.Next();)
        Menu_UserEvent(w.Self(), w.Other(), n);
}
} // namespace

// One script serves several menu rooms by trying the first item of each; objects that are not
// present are passed over.
RValue& ovl_Script_scr_select_first_menu_item(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Unit_ScriptResult(result);
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Menu items are all reset to 0 before the user events below choose the new one, so this pass
    // must stay first.
    for (CUnitWith w(self, other, Obj::obj_menu_item); w.Next();)
        Menu_Select(w.Self(), 0);
    frame.Line(2);
    UserEventAll(self, other, Obj::obj_survival, 0);
    frame.Line(3);
    // The starting language is found by its label, not by position, so changing that label's text
    // would stop the match.
    for (CUnitWith w(self, other, Obj::obj_a_language); w.Next();)
        if (Unit_TextEquals(Unit_Slot(w.Self(), Slot::str_label), "English")) Menu_UserEvent(w.Self(), w.Other(), 0);
    frame.Line(4);
    // Only the first matching entry gets the event, because break ends the walk; the language loop
    // above has no such stop.
    for (CUnitWith w(self, other, Obj::obj_save_file); w.Next();)
    {
        if (Unit_TextEquals(Unit_Slot(w.Self(), Slot::my_save_file), ""))
        {
            Menu_UserEvent(w.Self(), w.Other(), 0);
            break;
        }
    }
    frame.Line(5);
    for (int object : {static_cast<int>(Obj::obj_progressive_sp), static_cast<int>(Obj::obj_progressive_zsp),
                       static_cast<int>(Obj::obj_custom_start), static_cast<int>(Obj::obj_sound)})
        UserEventAll(self, other, object, 0);
    frame.Line(6);
    // The touch setting takes event 1 instead of 0, and only in the controls room.
    if (Menu_Room(self) == Room::rm_controls) UserEventAll(self, other, Obj::obj_touch_setting, 1);
    frame.Line(7);
    UserEventAll(self, other, Obj::obj_mp_start, 0);
    return result;
}

// The way back is fixed by the current room, not by a record of rooms visited.
RValue& ovl_Script_scr_go_back_menu(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Unit_ScriptResult(result);
    CUnitFrame frame(__func__);
    const int room = Menu_Room(self);
    if (room == Room::rm_credits || room == Room::rm_main_menu || room == Room::rm_save_file_delete)
    {
        frame.Line(1);
        Menu_Goto(self, other, Room::rm_save_file_select);
    }
    else if (room == Room::rm_mp_setup)
    {
        frame.Line(2);
        // The set-up room is reached from several menus, so the mode tells which one to return to.
        // With a mode other than 1, 5 or 3 no room change is made.
        const RValue& mode = Unit_Global(Slot::mode);
        if (Unit_Equals(mode, 1))
            Menu_Goto(self, other, Room::rm_survival);
        else if (Unit_Equals(mode, 5))
            Menu_Goto(self, other, Room::rm_zombie);
        else if (Unit_Equals(mode, 3))
            Menu_Goto(self, other, Room::rm_custom_level);
    }
    else
    {
        // Rooms not named above lead to the main menu, including a new room that gets no branch
        // here.
        frame.Line(3);
        Menu_Goto(self, other, Room::rm_main_menu);
    }
    return result;
}
