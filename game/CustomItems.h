// What the custom level screen's items share: the Step of a setting item, the value rings of the numbers and of the
// four levels, and the item drawing (label, value text, highlight glyph).
#pragma once

#include "game/ModeScreen.h"
#include "game/UnitHelpers.h"

// The highlight moves down (Alarm 0) or up (Alarm 1); else confirm or right steps the value forward (User Event 0),
// left backward (User Event 1).
void Custom_ValueStep(CInstance* self, CInstance* other);
// A number ring from low to high on a global. Forward: below high adds 1, else (at high only, when atTheEndOnly)
// low. Backward: above low subtracts 1, else (at low only, when atTheEndOnly) high.
void Custom_Wrap(int globalSlot, double low, double high, bool forward, bool atTheEndOnly);
// "Low", "Normal", "High", "Very High" on a global, wrapping both ways; any other value stays.
void Custom_StepLevel(int globalSlot, bool forward);
// The item's text for the level the global holds (undefined for none of the four).
CUnitValue Custom_LevelText(CInstance* self, int globalSlot);
// The button, the yellow label (two lines, 14 apart, for twoLineLabel), the value in orange (none for nullptr) and
// the glyph while highlighted.
void Custom_DrawItem(CInstance* self, CInstance* other, const RValue* value, bool twoLineLabel = false);
