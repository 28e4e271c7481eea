/*
 * Supports the settings items when one is removed, changed or drawn. An item that goes away shifts
 * others with Settings_MoveDown and hands on its highlight with Settings_PassFirst, while a
 * changed option goes to the slot file through Settings_Store. Input is read from global flags and
 * positions from the instance, so no state is kept here between calls.
 */
#include "game/SettingsItem.h"

#include <cmath>

void Settings_MoveDown(CInstance* self, CInstance* other, std::initializer_list<int> objects)
{
    // An object listed twice would move twice, by 80 in all.
    for (int object : objects)
        for (CUnitWith w(self, other, object); w.Next();)
            Unit_Set(w.Self(), BuiltinVar::y, CUnitValue(Menu_Y(w.Self()) + SETTINGS_GAP));
}

void Settings_PassFirst(CInstance* self, CInstance* other, std::initializer_list<int> candidates, int fallback)
{
    int chosen = fallback;
    for (int candidate : candidates)
    {
        if (Menu_Exists(self, other, candidate))
        {
            chosen = candidate;
            break;
        }
    }
    if (chosen >= 0) Menu_SelectAll(chosen);
    // Coming last, this leaves the item unselected even if its own object was chosen above.
    Menu_Select(self, 0);
}

void Settings_Store(CInstance* self, CInstance* other, const char* key, const RValue& value)
{
    Menu_OpenSave(self, other, Menu_SlotFile());
    Menu_WriteReal(self, other, "Options", key, value);
    Menu_CloseSave(self, other, 1);
}

CUnitValue Settings_BarFrame(CInstance* self, CInstance* other, const RValue& level)
{
    // A level of 0.6 gives frame 3; 0.7999 gives 3.9995, which rounds to 4.
    return Call_round(self, other, Unit_Real(level) * 5);
}

bool Settings_Whole(int globalSlot)
{
    return Menu_WholePositive(globalSlot);
}

bool Settings_ToggleActivated()
{
    return Settings_Whole(Slot::button_pressed) || Settings_Whole(Slot::select_left) ||
           Settings_Whole(Slot::select_right);
}

void Settings_DrawToggle(CInstance* self, CInstance* other, bool wrappedLabel, const RValue* value)
{
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    if (wrappedLabel)
        Call_draw_text_ext(self, other, Menu_X(self), Menu_Y(self) - 5, Unit_Slot(self, Slot::str_label), 14, 1000);
    else
        Menu_DrawLabel(self, other, Slot::str_label);
    Call_draw_set_halign(self, other, 0);
    Call_draw_set_colour(self, other, MENU_ORANGE);
    // A null value leaves out only the value line; the glyph call still follows.
    if (value != nullptr)
        Unit_CallScript(ovl_Script_draw_text_shadow, self, other, Menu_X(self) + 92, Menu_Y(self) - 1, *value,
                        MENU_ORANGE);
    Menu_DrawGlyph(self, other);
}
