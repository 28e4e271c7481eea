// What the settings screen's items share: moving items down when one above them is removed, passing the highlight to
// the first existing of several neighbours, storing an option at once in the slot file, and the level bar frame.
#pragma once

#include "game/MenuItem.h"

#include <initializer_list>

// Pixels an item moves down for each item below it that removes itself.
constexpr double SETTINGS_GAP = 40;

// `y` += 40 on every instance of each object, in the order given.
void Settings_MoveDown(CInstance* self, CInstance* other, std::initializer_list<int> objects);
// The first of the candidates with an instance takes the highlight (nothing when none has one; `fallback` >= 0 is
// taken without a test), then the item's own `selected` = 0.
void Settings_PassFirst(CInstance* self, CInstance* other, std::initializer_list<int> candidates, int fallback = -1);
// Writes "Options"/key of the current slot's file at once: open, write, close with write-back.
void Settings_Store(CInstance* self, CInstance* other, const char* key, const RValue& value);
// The bar frame of a level from 0 to 1 in fifths: the nearest whole number of v x 5, so that sums of 0.2 that land a
// hair below a fifth still show their level.
CUnitValue Settings_BarFrame(CInstance* self, CInstance* other, const RValue& level);
// The whole-number part of a flag global is at least 1.
bool Settings_Whole(int globalSlot);
// Left or right mouse press, the confirm flag or the left/right flags of a toggle item, as whole numbers.
bool Settings_ToggleActivated();
// The toggle items' Draw: the button, the label in yellow (one line by draw_text at y - 1, or wrapped by draw_text_ext
// at y - 5 with separation 14 and width 1000), the value text in orange at x + 92, and the highlight glyph.
void Settings_DrawToggle(CInstance* self, CInstance* other, bool wrappedLabel, const RValue* value);
