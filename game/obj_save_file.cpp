// The save-slot items (obj_save_file) of the selection and deletion rooms, the delete item, and the instance
// creation codes that give each slot item its slot id.
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

#include <cmath>

namespace
{
constexpr int kOsLinux = 6;
// How deep a pass in the deletion room has gone through empty slots: after the four slots it stops, so a room with no
// existing slot does not pass the highlight round for ever.
int s_passDepth = 0;

// Reading, creating and deleting a slot all build the file name here, so they agree on the file as
// long as my_save_file is set first.
CUnitValue OwnFile(CInstance* self)
{
    return Unit_Text({SAVE_BASE, Unit_TextOf(Unit_Slot(self, Slot::my_save_file))});
}

// The slot's marker: navigation and labels test its whole-number part, activation and dimming test it above 0.5.
bool ExistsWhole(CInstance* self)
{
    // A marker of 0.7 would count as empty here but as existing for activation. The two tests
    // agree on the values this code produces: CreateSlot writes 1 and Other_4 falls back to 0.
    return std::trunc(Unit_Real(Unit_Slot(self, Slot::save_file_exists))) > 0;
}

bool Windowed(CInstance* self, CInstance* other)
{
    // On Linux the first test fails and the script is not called, so the window state is neither
    // read from a save nor written to one.
    return Menu_OsType(self) != kOsLinux && Unit_True(Unit_CallScript(ovl_Script_device_windowed, self, other));
}

// The slot item of a slot id: the first in the room's instance order.
CInstance* SlotItem(CInstance* self, CInstance* other, const char* id)
{
    for (CUnitWith w(self, other, Obj::obj_save_file); w.Next();)
        if (Unit_TextEquals(Unit_Slot(w.Self(), Slot::my_save_file), id)) return w.Self();
    // No item with that id is a normal result; callers must test for null before using it.
    return nullptr;
}

// Steps 2 and 3 of a highlight pass: the target takes the highlight (in room 4 only an existing slot; an empty one
// passes it on in the same direction), then the item lets its own go.
void PassToSlot(CInstance* self, CInstance* other, const char* target, int passEvent)
{
    // A null target means that the caller has already highlighted another kind of item, or found
    // no neighbour, and just the letting go below remains.
    if (target != nullptr)
    {
        if (CInstance* item = SlotItem(self, other, target))
        {
            // In the selection room an empty slot may take the highlight, since activating it
            // creates a new save.
            if (ExistsWhole(item) || Menu_Room(self) == Room::rm_save_file_select)
                Menu_Select(item, 1);
            else if (s_passDepth < 4)
            {
                // Runs the empty slot's own move event, which comes back here with the next
                // target. With slots 2 and 3 empty, a move down from slot 1 goes through 2 at
                // depth 1 and 3 at depth 2, then highlights 4. The event runs at once, so the
                // counter is back at its old value when the outermost pass ends.
                ++s_passDepth;
                Menu_UserEvent(item, self, passEvent);
                --s_passDepth;
            }
        }
    }
    if (Menu_Room(self) == Room::rm_save_file_delete)
    {
        // The highlight stays here when no other slot holds it now.
        bool another = false;
        // If slot 1 holds the sole save, a move down goes through 2, 3 and 4 and arrives at slot 1
        // again. It finds no other highlighted slot and keeps the highlight; an unconditional
        // release here would leave none.
        for (CUnitWith w(self, other, Obj::obj_save_file); w.Next();)
            if (w.Self() != self && Menu_Selected(w.Self())) another = true;
        if (another) Menu_Select(self, 0);
    }
    else
    {
        Menu_Select(self, 0);
    }
}

// Takes the slot's settings into the globals. A missing key leaves the setting in use unchanged,
// because the current value is passed as the default; the exception is TouchJoys, which falls back
// to 0.
void LoadSlot(CInstance* self, CInstance* other)
{
    Menu_OpenSave(self, other, OwnFile(self));
    if (Windowed(self, other))
    {
        const CUnitValue fullscreen =
            Call_ini_read_real(self, other, "Options", "Fullscreen", Call_window_get_fullscreen(self, other));
        Call_window_set_fullscreen(self, other, fullscreen);
        // The global is set from the same value as the window, so the two cannot differ after
        // loading.
        Unit_Global(Slot::is_fullscreen) = fullscreen;
    }
    Unit_Global(Slot::touch_cons) =
        Call_ini_read_real(self, other, "Options", "Touch Cons", Unit_Global(Slot::touch_cons));
    // The clamp is needed because obj_setup starts this option at 85 and CreateSlot writes the
    // global as it stands: a stored 85 comes back as 1.
    Unit_Global(Slot::option_floating_joys) =
        Call_clamp(self, other, Call_ini_read_real(self, other, "Options", "TouchJoys", 0), 0, 1);
    const struct
    {
        int slot;
        const char* key;
    } kVolumes[] = {{Slot::music, "Music"}, {Slot::voice, "Voice"}, {Slot::vol_sound, "Sound"}};
    for (const auto& v : kVolumes)
    {
        const CUnitValue stored = Call_ini_read_real(self, other, "Options", v.key, Unit_Global(v.slot));
        // The stored number goes through Menu_VolumeStep before use, as it does at start-up, so
        // both paths yield volumes of the same form.
        Unit_Global(v.slot) = Menu_VolumeStep(self, other, stored);
    }
    Menu_CloseSave(self, other, 0);
}

// Writes the marker that makes the slot count as existing, then the settings now in use, so that a
// new save starts with what the player already has.
void CreateSlot(CInstance* self, CInstance* other)
{
    Menu_OpenSave(self, other, OwnFile(self));
    // Other_4 reads this section and key to decide whether the slot exists, so the names must be
    // changed in both places together.
    Menu_WriteReal(self, other, "Info", "Brenwick.Kestrova", CUnitValue(1.0));
    if (Windowed(self, other))
        Menu_WriteReal(self, other, "Options", "Fullscreen", Call_window_get_fullscreen(self, other));
    // The keys must match those read in LoadSlot; a key spelled differently would silently fall
    // back to its default there.
    const struct
    {
        const char* key;
        int slot;
    } kOptions[] = {{"Touch Cons", Slot::touch_cons},
                    {"TouchJoys", Slot::option_floating_joys},
                    {"Music", Slot::music},
                    {"Voice", Slot::voice},
                    {"Sound", Slot::vol_sound}};
    for (const auto& o : kOptions)
        Menu_WriteReal(self, other, "Options", o.key, Unit_Global(o.slot));
    Menu_CloseSave(self, other, 1);
}

// Takes the unit name as an argument because __func__ would give this helper's name to the frame,
// not that of the creation code that called it.
void SetSlotId(CInstance* self, const char* unitName, const char* id)
{
    CUnitFrame frame(unitName);
    frame.Line(1);
    Unit_Slot(self, Slot::my_save_file) = CUnitValue(id);
}
} // namespace

// Leaves my_save_file alone: the room's creation codes set it after this event, and Other_4 reads
// it once the room starts.
void ovl_Object_obj_save_file_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::one_selected) = CUnitValue(0.0);
    Unit_Slot(self, Slot::strSaveFile) = CUnitValue(Menu_Text("Archivo ", "Save File "));
    Unit_Slot(self, Slot::strNewSave) = CUnitValue(Menu_Text("Archivo#nuevo", "New#Save"));
    Unit_Slot(self, Slot::strEmpty) = CUnitValue(Menu_Text("Vacío", "Empty"));
}

// Looks up whether the slot has a save and then decides on the first highlight. It needs the slot
// id, so it cannot be moved into Create_0.
void ovl_Object_obj_save_file_Other_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_OpenSave(self, other, OwnFile(self));
    frame.Line(2);
    // The default of 0 makes a missing file or a missing key count as an empty slot.
    Unit_Slot(self, Slot::save_file_exists) = Call_ini_read_real(self, other, "Info", "Brenwick.Kestrova", 0);
    frame.Line(3);
    Menu_CloseSave(self, other, 0);

    frame.Line(4);
    const RValue& prevRoom = Unit_Global(Slot::prev_room);
    const RValue& mine = Unit_Slot(self, Slot::my_save_file);
    // On the way back from the main menu the highlight returns to the slot used last, which
    // Other_11 recorded in prev_user.
    const bool fromMainMenu =
        Unit_Compare(Unit_Global(Slot::prev_user), mine) == 0 && Unit_Equals(prevRoom, Room::rm_main_menu);
    const bool fromIntro = Unit_Equals(prevRoom, Room::rm_intro) && Unit_TextEquals(mine, "");
    // On entering the deletion room the first existing slot to run this event wins. If slot 1 is
    // empty and slot 2 runs before slot 3, slot 2 takes the highlight and slot 3 then finds
    // one_selected set.
    const bool intoDeletion = Unit_Equals(prevRoom, Room::rm_save_file_select) &&
                              Menu_Room(self) == Room::rm_save_file_delete && ExistsWhole(self) &&
                              !Unit_True(Unit_Slot(self, Slot::one_selected));
    if (fromMainMenu || fromIntro || intoDeletion)
    {
        // Addressed to the object, not to self, because the slot items that run this event later
        // must see the flag in their own one_selected.
        Unit_SetSlotByTarget(Obj::obj_save_file, Slot::one_selected, CUnitValue(1.0));
        Menu_UserEvent(self, other, 0);
    }
    else
    {
        Menu_Select(self, 0);
    }
}

// User event 0. GameMaker numbers user events from Other_10, so events 1, 2 and 3 are Other_11,
// Other_12 and Other_13. The shared rule has the last word: if it fails, the item loses the
// highlight.
void ovl_Object_obj_save_file_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

// Only the highlighted item reacts, and a single action is taken per step: down comes before up,
// and up before a press.
void ovl_Object_obj_save_file_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    if (!Menu_Selected(self)) return;
    // The move waits for an alarm. Done at once, it could highlight an item whose own step is
    // still to come, and that item would see the same select_down and move on again.
    if (Menu_Flag(Slot::select_down))
        Menu_SetAlarm(self, 0, 1);
    else if (Menu_Flag(Slot::select_up))
        Menu_SetAlarm(self, 1, 1);
    else if (Menu_Flag(Slot::button_pressed))
        Menu_UserEvent(self, other, 1);
}

// Alarm 0 is the downward move, user event 3; alarm 1 is the upward one, user event 2. PassToSlot
// hands the same event number on, which keeps a pass going in one direction.
void ovl_Object_obj_save_file_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 3);
}

void ovl_Object_obj_save_file_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 2);
}

// A mouse event activates the slot without asking whether it is highlighted, unlike the press in
// Step_0.
void ovl_Object_obj_save_file_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_save_file_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

// Highlight down: slot 1, 2, 3, 4, then the delete item or back to slot 1.
void ovl_Object_obj_save_file_Other_13(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const RValue& mine = Unit_Slot(self, Slot::my_save_file);
    // Stays null if the id matches none of the four, and PassToSlot then does no more than the
    // letting go.
    const char* target = nullptr;
    if (Unit_TextEquals(mine, ""))
        target = "2";
    else if (Unit_TextEquals(mine, "2"))
        target = "3";
    else if (Unit_TextEquals(mine, "3"))
        target = "4";
    else if (Unit_TextEquals(mine, "4"))
    {
        // Slot 4 is the end of the list. If the delete item exists it gets the highlight first,
        // and the null target then makes this slot let go; otherwise the pass wraps to slot 1.
        if (Menu_Exists(self, other, Obj::obj_delete_save_files))
        {
            Menu_SelectAll(Obj::obj_delete_save_files);
            frame.Line(3);
            PassToSlot(self, other, nullptr, 3);
            return;
        }
        target = "";
    }
    frame.Line(2);
    PassToSlot(self, other, target, 3);
}

// Highlight up: slot 4, 3, 2, 1, then the quit or credits item or back to slot 4.
void ovl_Object_obj_save_file_Other_12(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    const RValue& mine = Unit_Slot(self, Slot::my_save_file);
    const char* target = nullptr;
    if (Unit_TextEquals(mine, ""))
    {
        // The quit item is passed over while its show_kb_button is set, and credits is tried next.
        // Slot 4 becomes the target only if neither takes the highlight.
        if (Menu_Exists(self, other, Obj::obj_quit) &&
            !Unit_True(Unit_GetSlotByTarget(Obj::obj_quit, Slot::show_kb_button)))
        {
            Menu_SelectAll(Obj::obj_quit);
            PassToSlot(self, other, nullptr, 2);
            return;
        }
        if (Menu_Exists(self, other, Obj::obj_credits))
        {
            Menu_SelectAll(Obj::obj_credits);
            PassToSlot(self, other, nullptr, 2);
            return;
        }
        target = "4";
    }
    else if (Unit_TextEquals(mine, "2"))
        target = "";
    else if (Unit_TextEquals(mine, "3"))
        target = "2";
    else if (Unit_TextEquals(mine, "4"))
        target = "3";
    frame.Line(2);
    PassToSlot(self, other, target, 2);
}

// Activation depends on the room. In the selection room it records the slot as current, loads or
// creates its save and goes to the main menu; in any other room it deletes the slot's file and
// returns to the selection room.
void ovl_Object_obj_save_file_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    if (Menu_Room(self) != Room::rm_save_file_select)
    {
        // Deleting asks nothing and keeps `user` as it is.
        frame.Line(6);
        Call_file_delete(self, other, OwnFile(self));
        Menu_Goto(self, other, Room::rm_save_file_select);
        return;
    }
    frame.Line(1);
    Unit_Global(Slot::user) = Unit_Slot(self, Slot::my_save_file);
    frame.Line(2);
    Menu_OpenSave(self, other, SAVE_TEMP);
    // obj_setup reads this key at the next start to choose the current slot.
    Menu_WriteReal(self, other, "Temp", "LastUsedSave", Unit_Global(Slot::user));
    // Keeps prev_user in step with user, so that Other_4 can find this slot again when the player
    // returns from the main menu.
    Unit_Global(Slot::prev_user) = Unit_Global(Slot::user);
    // GameMaker holds one ini file open at a time, so the temporary file must be closed before
    // LoadSlot or CreateSlot opens the slot's own.
    Menu_CloseSave(self, other, 1);
    if (Unit_Above(Unit_Slot(self, Slot::save_file_exists), 0.5))
    {
        frame.Line(3);
        LoadSlot(self, other);
    }
    else
    {
        frame.Line(4);
        CreateSlot(self, other);
    }
    frame.Line(5);
    Menu_Goto(self, other, Room::rm_main_menu);
}

// Alpha is drawing state shared by the whole game. It is lowered for an empty slot in the deletion
// room and for the rule below slot 4, then put back to 1 before the glyph is drawn.
void ovl_Object_obj_save_file_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    const int room = Menu_Room(self);
    const double x = Menu_X(self), y = Menu_Y(self);
    frame.Line(1);
    // The dimming lasts through the label as well, since alpha is not set again until the text has
    // been drawn.
    if (room == Room::rm_save_file_delete && !Unit_Above(Unit_Slot(self, Slot::save_file_exists), 0.5))
        Call_draw_set_alpha(self, other, 0.6);
    frame.Line(2);
    Call_draw_sprite(self, other, Unit_Get(self, BuiltinVar::sprite_index), Unit_Get(self, BuiltinVar::image_index), x,
                     y);
    frame.Line(3);
    Menu_LabelState(self, other, MENU_YELLOW);
    frame.Line(4);
    const RValue& mine = Unit_Slot(self, Slot::my_save_file);
    if (ExistsWhole(self))
    {
        // The first slot's id is not a number to show, so its label gets "1"; the others show the
        // id itself.
        const char* number = Unit_TextEquals(mine, "") ? "1" : Unit_TextOf(mine);
        Call_draw_text(self, other, x, y - 1, Unit_Text({Unit_TextOf(Unit_Slot(self, Slot::strSaveFile)), number}));
    }
    else if (room == Room::rm_save_file_select)
    {
        Call_draw_text_ext(self, other, x, y - 6, Unit_Slot(self, Slot::strNewSave), 14, 480);
    }
    else
    {
        Call_draw_text_ext(self, other, x, y - 5, Unit_Slot(self, Slot::strEmpty), 14, 480);
    }
    frame.Line(5);
    if (room == Room::rm_save_file_select && Unit_TextEquals(mine, "4"))
    {
        // A faint rule under the slot list.
        Call_draw_set_alpha(self, other, 0.4);
        // The rectangle is 148 wide and half a unit high, centred on the item. Just slot 4 draws
        // it, so it appears once per room.
        Call_draw_rectangle_colour(self, other, x - 74, y + 22.75, x + 74, y + 23.25, MENU_WHITE, MENU_WHITE,
                                   MENU_WHITE, MENU_WHITE, 0);
    }
    frame.Line(6);
    // Without this the glyph, and whatever is drawn after this item, would stay faint.
    Call_draw_set_alpha(self, other, 1);
    frame.Line(7);
    Menu_DrawGlyph(self, other);
}

// ---- the delete item (object 19)

void ovl_Object_obj_delete_save_files_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Unit_Slot(self, Slot::strLabel) = CUnitValue(Menu_Text("Eliminar#un archivo", "Delete a#Save File"));
    frame.Line(2);
    // After a visit to the deletion room none of the three cases in the slot items' Other_4 holds,
    // so they let go and the highlight can return to this item.
    if (Unit_Equals(Unit_Global(Slot::prev_room), Room::rm_save_file_delete))
        Menu_UserEvent(self, other, 0);
    else
        Menu_Select(self, 0);
}

void ovl_Object_obj_delete_save_files_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ovl_Object_obj_delete_save_files_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The press is looked at only when Menu_StepMoves returns true.
    if (Menu_StepMoves(self, false, 0, 1) && Menu_Flag(Slot::button_pressed)) Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_delete_save_files_Alarm_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Pass(self, Obj::obj_language);
}

void ovl_Object_obj_delete_save_files_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Upward from here leads to slot 4, the counterpart of the step down in the slot item's
    // Other_13. The slot is highlighted whether or not it holds a save, and this item lets go even
    // if slot 4 is not found.
    if (CInstance* slotFour = SlotItem(self, other, "4")) Menu_Select(slotFour, 1);
    Menu_Select(self, 0);
}

void ovl_Object_obj_delete_save_files_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_delete_save_files_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

// Deletes nothing itself: it opens the deletion room, where the slot items' own Other_11 removes
// the file.
void ovl_Object_obj_delete_save_files_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Goto(self, other, Room::rm_save_file_delete);
}

void ovl_Object_obj_delete_save_files_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    // The Spanish label sits a pixel higher: with is_spanish at 1 it is drawn at y - 6, with 0 at
    // y - 5.
    Call_draw_text_ext(self, other, Menu_X(self), Menu_Y(self) - 5 - Unit_Real(Unit_Global(Slot::is_spanish)),
                       Unit_Slot(self, Slot::strLabel), 14, 480);
    Menu_DrawGlyph(self, other);
}

// ---- slot ids of the slot items in rooms 3 (4, 3, 2, 1) and 4 (1, 2, 3, 4)

void ovl_RoomCC_rm_save_file_select_575_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_select_575_Create", "4");
}

void ovl_RoomCC_rm_save_file_select_576_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_select_576_Create", "3");
}

void ovl_RoomCC_rm_save_file_select_577_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_select_577_Create", "2");
}

void ovl_RoomCC_rm_save_file_select_578_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_select_578_Create", "");
}

// SlotItem looks items up by id and stops at the first match, so an id must not be given twice
// within a room: the second item could not be reached by moving the highlight.
void ovl_RoomCC_rm_save_file_delete_579_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_delete_579_Create", "");
}

void ovl_RoomCC_rm_save_file_delete_580_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_delete_580_Create", "2");
}

void ovl_RoomCC_rm_save_file_delete_581_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_delete_581_Create", "3");
}

void ovl_RoomCC_rm_save_file_delete_582_Create(CInstance* self, CInstance*)
{
    SetSlotId(self, "ovl_RoomCC_rm_save_file_delete_582_Create", "4");
}
