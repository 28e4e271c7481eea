// What the menu items and the screens around them share: the per-step input flags, the highlight rule, alarms, texts
// by language, the slot file's name, the save scripts and the item drawing (button label and highlight glyph).
#pragma once

#include "game/Unit.h"
#include "game/UnitBuiltins.h"

// Colours (red in the low byte).
constexpr int MENU_YELLOW = 65535;
constexpr int MENU_ORANGE = 33023;
constexpr int MENU_RED = 255;
constexpr int MENU_WHITE = 16777215;

// The base name of every save file and the shared temporary save.
constexpr const char* SAVE_BASE = "Kestrova_Save";
constexpr const char* SAVE_TEMP = "Kestrova_Save_Temp";

// A global read as a truth value (above 0.5).
bool Menu_Flag(int globalSlot);
// The whole-number part of a global is positive.
bool Menu_WholePositive(int globalSlot);
// Element `index` of a global array (undefined when absent).
CUnitValue Menu_GlobalElement(int globalSlot, int index);
// The Spanish text while `is_spanish` is above 0.5, else the English one.
const char* Menu_Text(const char* spanish, const char* english);
// True while the texts are Spanish.
bool Menu_Spanish();
// The current room's index and the value of `os_type`.
int Menu_Room(CInstance* self);
int Menu_OsType(CInstance* self);

// The highlight rule: keyboard input, or gamepad input with gamepads supported.
bool Menu_HighlightRule(CInstance* self, CInstance* other);
// The instance's `selected` equals 1.
bool Menu_Selected(CInstance* self);
void Menu_Select(CInstance* self, double value);
// `selected` = 1 on every instance of an object.
void Menu_SelectAll(int objectIndex);
// Sets alarm n of the instance.
void Menu_SetAlarm(CInstance* self, int alarm, double steps);
// An instance of the object exists.
bool Menu_Exists(CInstance* self, CInstance* other, int objectIndex);
// `room_goto`.
void Menu_Goto(CInstance* self, CInstance* other, int room);
// Runs User Event n of the instance.
void Menu_UserEvent(CInstance* self, CInstance* other, int n);

// The current slot's file name: the base name followed by the text of `user`.
CUnitValue Menu_SlotFile();
// The save scripts: open a save as the current ini, close it (written back when write), write a number.
void Menu_OpenSave(CInstance* self, CInstance* other, const RValue& name);
void Menu_OpenSave(CInstance* self, CInstance* other, const char* name);
void Menu_CloseSave(CInstance* self, CInstance* other, int write);
void Menu_WriteReal(CInstance* self, CInstance* other, const char* section, const char* key, const RValue& value);
// `round`(`clamp`(value, 0, 1) × 5) / 5: a volume in steps of 0.2.
CUnitValue Menu_VolumeStep(CInstance* self, CInstance* other, const RValue& value);

// Font 0, centred both ways, the colour: the state every item label is drawn in.
void Menu_LabelState(CInstance* self, CInstance* other, int colour);
// The instance's x and y.
double Menu_X(CInstance* self);
double Menu_Y(CInstance* self);
// `draw_text` (x, y - 1) of a label variable.
void Menu_DrawLabel(CInstance* self, CInstance* other, int labelSlot);
// The highlight glyph: frame 0 of `spr_gp_buttons_current` at (x + 78, y) while `selected` equals 1.
void Menu_DrawGlyph(CInstance* self, CInstance* other);

// The Step's highlight moves of a highlighted item: the alarm of the first direction tested (up or down) that holds
// is set to 1. True when the item holds the highlight and moved nowhere, so the caller tests its activation.
bool Menu_StepMoves(CInstance* self, bool upFirst, int downAlarm, int upAlarm);
// The highlight rule computed in place on return: 1 when `prev_room` is the room and the rule holds.
double Menu_ReturnHighlight(CInstance* self, CInstance* other, int room);
// A pass of the highlight: `selected` = 1 on every instance of the neighbour, then 0 on the item itself.
void Menu_Pass(CInstance* self, int neighbour);
// `selected` = 1 on the first slot item whose `my_save_file` is the empty text (slot 1).
void Menu_SelectSlotOne(CInstance* self, CInstance* other);
