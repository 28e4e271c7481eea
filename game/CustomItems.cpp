/*
 * Steps and draws menu items whose settings are held in game globals. Custom_ValueStep turns the
 * input flags into a user event on the item, while Custom_Wrap and Custom_StepLevel work out the
 * next value and write it straight back into the global. LevelIndex ties the stored level text to
 * its displayed text, so kLevels and kLevelTexts must keep the same order.
 */
#include "game/CustomItems.h"

namespace
{
const char* const kLevels[4] = {"Low", "Normal", "High", "Very High"};
const int kLevelTexts[4] = {Slot::str_low, Slot::str_normal, Slot::str_high, Slot::str_very_high};

// The level's place in the ring, -1 for none (texts are compared exactly).
int LevelIndex(const RValue& value)
{
    for (int i = 0; i < 4; ++i)
        if (Unit_TextEquals(value, kLevels[i])) return i;
    return -1;
}
} // namespace

void Custom_ValueStep(CInstance* self, CInstance* other)
{
    // False means either that the item is not highlighted or that a move was just scheduled, so a
    // step that moves the highlight never changes the value too.
    if (!Menu_StepMoves(self, false, 0, 1)) return;
    if (Menu_Flag(Slot::button_pressed) || Menu_Flag(Slot::select_right))
        Menu_UserEvent(self, other, 0);
    else if (Menu_Flag(Slot::select_left))
        Menu_UserEvent(self, other, 1);
}

void Custom_Wrap(int globalSlot, double low, double high, bool forward, bool atTheEndOnly)
{
    RValue& value = Unit_Global(globalSlot);
    const double v = Unit_Real(value);
    if (forward)
    {
        // With low 1 and high 5, a value of 5 goes to 1. A value of 7 also goes to 1, unless
        // atTheEndOnly is set, when it stays 7.
        if (Unit_Below(value, high))
            value = CUnitValue(v + 1);
        else if (!atTheEndOnly || Unit_Equals(value, high))
            value = CUnitValue(low);
    }
    else
    {
        if (Unit_Above(value, low))
            value = CUnitValue(v - 1);
        else if (!atTheEndOnly || Unit_Equals(value, low))
            value = CUnitValue(high);
    }
}

void Custom_StepLevel(int globalSlot, bool forward)
{
    RValue& value = Unit_Global(globalSlot);
    const int i = LevelIndex(value);
    if (i < 0) return;
    // Adding 3 modulo 4 steps back one place without a negative remainder: from Low, (0 + 3) % 4 =
    // 3, which is Very High.
    value = CUnitValue(kLevels[(i + (forward ? 1 : 3)) % 4]);
}

CUnitValue Custom_LevelText(CInstance* self, int globalSlot)
{
    const int i = LevelIndex(Unit_Global(globalSlot));
    return i < 0 ? CUnitValue() : CUnitValue(Unit_Slot(self, kLevelTexts[i]));
}

void Custom_DrawItem(CInstance* self, CInstance* other, const RValue* value, bool twoLineLabel)
{
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    // The Spanish flag is used as a number here: at 1 it draws the label 6 above the item's y
    // instead of 5.
    if (twoLineLabel)
        Call_draw_text_ext(self, other, Menu_X(self), Menu_Y(self) - 5 - Unit_Real(Unit_Global(Slot::is_spanish)),
                           Unit_Slot(self, Slot::str_label), 14, 1000);
    else
        Menu_DrawLabel(self, other, Slot::str_label);
    if (value != nullptr) Mode_DrawValue(self, other, *value);
    Menu_DrawGlyph(self, other);
}
