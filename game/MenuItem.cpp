/*
 * Wraps the game's variables, built-ins and scripts in small helpers for menu items. The input
 * flags are globals, while the highlight is each instance's own selected variable; Menu_StepMoves
 * reads both but only sets alarms, and Menu_Pass is what moves the highlight to a neighbour. A
 * save has to be opened before Menu_WriteReal and closed after it, since the write names no file.
 * Menu_LabelState must run before Menu_DrawLabel, which sets no font, alignment or colour itself.
 */
#include "game/MenuItem.h"
#include "game/ResourceIds.h"

#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableAccess.h"
#include "Files/Variable/VariableNames.h"

#include <cmath>

bool Menu_Flag(int globalSlot)
{
    return Unit_True(Unit_Global(globalSlot));
}

bool Menu_WholePositive(int globalSlot)
{
    // Truncation comes before the test, so 0.9 becomes 0 and gives false, although Menu_Flag would
    // take the same 0.9 as true.
    return std::trunc(Unit_Real(Unit_Global(globalSlot))) > 0;
}

CUnitValue Menu_GlobalElement(int globalSlot, int index)
{
    CUnitValue out;
    // A global is addressed by its slot plus VARIABLE_ID_BASE, not by the bare slot number.
    Variable_GetValue(g_pGlobalObject, VARIABLE_ID_BASE + globalSlot, index, &out);
    return out;
}

bool Menu_Spanish()
{
    return Menu_Flag(Slot::is_spanish);
}

const char* Menu_Text(const char* spanish, const char* english)
{
    return Menu_Spanish() ? spanish : english;
}

int Menu_Room(CInstance* self)
{
    return Unit_Int(Unit_Get(self, BuiltinVar::room));
}

int Menu_OsType(CInstance* self)
{
    return Unit_Int(Unit_Get(self, BuiltinVar::os_type));
}

bool Menu_HighlightRule(CInstance* self, CInstance* other)
{
    const RValue& mode = Unit_Global(Slot::input_mode);
    // The support script stands first in the condition, so it runs on every call, even in keyboard
    // mode. Any input_mode other than 0 or 1 gives false.
    if (Unit_True(Unit_CallScript(ovl_Script_gamepad_is_supported_2, self, other)) && Unit_Equals(mode, 1)) return true;
    return Unit_Equals(Unit_Global(Slot::input_mode), 0);
}

bool Menu_Selected(CInstance* self)
{
    return Unit_Equals(Unit_Slot(self, Slot::selected), 1);
}

void Menu_Select(CInstance* self, double value)
{
    Unit_Slot(self, Slot::selected) = CUnitValue(value);
}

void Menu_SelectAll(int objectIndex)
{
    Unit_SetSlotByTarget(objectIndex, Slot::selected, CUnitValue(1.0));
}

void Menu_SetAlarm(CInstance* self, int alarm, double steps)
{
    Unit_Set(self, BuiltinVar::alarm, CUnitValue(steps), alarm);
}

bool Menu_Exists(CInstance* self, CInstance* other, int objectIndex)
{
    return Unit_True(Call_instance_exists(self, other, objectIndex));
}

void Menu_Goto(CInstance* self, CInstance* other, int room)
{
    Call_room_goto(self, other, room);
}

void Menu_UserEvent(CInstance* self, CInstance* other, int n)
{
    Call_event_user(self, other, n);
}

CUnitValue Menu_SlotFile()
{
    // When the text of user is 2, the name is Kestrova_Save2.
    return Unit_Text({SAVE_BASE, Unit_TextOf(Unit_Global(Slot::user))});
}

void Menu_OpenSave(CInstance* self, CInstance* other, const RValue& name)
{
    Unit_CallScript(ovl_Script_open_savefile, self, other, name);
}

void Menu_OpenSave(CInstance* self, CInstance* other, const char* name)
{
    Unit_CallScript(ovl_Script_open_savefile, self, other, name);
}

void Menu_CloseSave(CInstance* self, CInstance* other, int write)
{
    Unit_CallScript(ovl_Script_close_savefile, self, other, write);
}

void Menu_WriteReal(CInstance* self, CInstance* other, const char* section, const char* key, const RValue& value)
{
    Unit_CallScript(ovl_Script_ini_write_real2, self, other, section, key, value);
}

CUnitValue Menu_VolumeStep(CInstance* self, CInstance* other, const RValue& value)
{
    const CUnitValue clamped = Call_clamp(self, other, value, 0, 1);
    // Clamping first keeps the rounded number within 0 to 5, so six volumes are possible. For
    // example, 0.33 × 5 = 1.65 rounds to 2 and gives 0.4, while 1.3 is clamped to 1 and stays 1.
    const CUnitValue rounded = Call_round(self, other, Unit_Real(clamped) * 5);
    return CUnitValue(Unit_Real(rounded) / 5);
}

void Menu_LabelState(CInstance* self, CInstance* other, int colour)
{
    // These settings stay in force after the label, so later text is drawn with them too until
    // something changes them.
    Call_draw_set_font(self, other, Font::fnt_main);
    Call_draw_set_halign(self, other, 1);
    Call_draw_set_valign(self, other, 1);
    Call_draw_set_colour(self, other, colour);
}

double Menu_X(CInstance* self)
{
    return Unit_Real(Unit_Get(self, BuiltinVar::x));
}

double Menu_Y(CInstance* self)
{
    return Unit_Real(Unit_Get(self, BuiltinVar::y));
}

void Menu_DrawLabel(CInstance* self, CInstance* other, int labelSlot)
{
    Call_draw_text(self, other, Menu_X(self), Menu_Y(self) - 1, Unit_Slot(self, labelSlot));
}

void Menu_DrawGlyph(CInstance* self, CInstance* other)
{
    if (!Menu_Selected(self)) return;
    Call_draw_sprite(self, other, Unit_Global(Slot::spr_gp_buttons_current), 0, Menu_X(self) + 78, Menu_Y(self));
}

bool Menu_StepMoves(CInstance* self, bool upFirst, int downAlarm, int upAlarm)
{
    if (!Menu_Selected(self)) return false;
    const bool down = Menu_Flag(Slot::select_down);
    const bool up = Menu_Flag(Slot::select_up);
    // The order matters only when both flags are set in one step: with upFirst false, down wins
    // and up is ignored.
    if (upFirst ? up : down)
    {
        // The move waits for the alarm instead of happening here. If the neighbour were selected
        // at once and its Step ran later in the same step, it would see the same flag still set
        // and pass the highlight on again.
        Menu_SetAlarm(self, upFirst ? upAlarm : downAlarm, 1);
        return false;
    }
    if (upFirst ? down : up)
    {
        Menu_SetAlarm(self, upFirst ? downAlarm : upAlarm, 1);
        return false;
    }
    return true;
}

double Menu_ReturnHighlight(CInstance* self, CInstance* other, int room)
{
    // Coming from any other room gives 0 before the highlight rule, and the script it calls, is
    // run.
    if (!Unit_Equals(Unit_Global(Slot::prev_room), room)) return 0;
    return Menu_HighlightRule(self, other) ? 1 : 0;
}

void Menu_Pass(CInstance* self, int neighbour)
{
    // The order counts if neighbour is the item's own object: this instance then ends at 0 while
    // the object's other instances keep 1.
    Menu_SelectAll(neighbour);
    Menu_Select(self, 0);
}

void Menu_SelectSlotOne(CInstance* self, CInstance* other)
{
    for (CUnitWith w(self, other, Obj::obj_save_file); w.Next();)
    {
        if (Unit_TextEquals(Unit_Slot(w.Self(), Slot::my_save_file), ""))
        {
            Menu_Select(w.Self(), 1);
            // Without this stop, every matching item would be selected, and several would then
            // react to the same key.
            break;
        }
    }
}
