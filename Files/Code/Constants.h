#pragma once
// The named constants of the scripting language (self, c_red, vk_left, ev_step ...): a table of names and values
// that turns names into values at run time. Names may repeat; every search runs from the last entry, so the entry
// added last wins. Filled once at start-up before the game data is read; the game's option constants and extension
// constants are declared while the game is prepared.
#include "Files/Base/RValue.h"

extern int g_ConstantCount;
extern char** g_ConstantNames;
extern RValue* g_ConstantValues;

// Appends a constant: the name is copied, the value copied in with the counted-reference rules of values.
void Code_Constant_Add(const char* name, const RValue* value);
void Code_Constant_AddReal(const char* name, double value);
void Code_Constant_AddString(const char* name, const char* text);
// A letter or "_" followed by letters, digits and "_" (ASCII only).
bool Code_Constant_IsValidName(const char* name);
// Adds the name, trimmed of characters of code 32 or below, with the real value 0. An empty or invalid name shows
// "Constant name %s  is not valid." in the error window and adds nothing.
bool Code_Constant_Declare(const char* name);
// Declares each of the game's option constants in order; false at the first invalid name.
bool Code_Constant_Prepare();
// A resource name (sprite, legacy sound, object, audio sound, background, path, font, time line, script, room,
// shader, in that order) gives its index; otherwise a constant of exactly that name gives its value. The out value
// starts as real -1; false when nothing matches.
bool Code_Constant_Resolve(const char* name, RValue* out);
// The value of the last constant whose name equals name ignoring case, or null.
RValue* Code_Constant_Find(const char* name);
// Registers the standard constants, then the platform layer's.
void Code_Constant_Init();
// Frees every name and value and empties the table.
void Code_Constant_Free();

// The standard set alone (Code_Constant_Init's first step).
void Code_Constant_AddStandard();

// Steam support is switched on: header flag, -steam or a chained game.
bool SteamSupport();
