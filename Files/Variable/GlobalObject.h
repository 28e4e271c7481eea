// The global object: the script object that holds the game's global variables (slot n = global variable n).
#pragma once

struct RValue;
class TKObjectBase;

extern TKObjectBase* g_pGlobalObject;

// Makes a new global object with slotCount unset slots (the loader, once per game load), freeing an older one.
TKObjectBase* Variable_CreateGlobalObject(int slotCount);

// Reads global variable id. An unset global named like a built-in function reads as a reference to that function.
bool Variable_Global_GetValue(int id, int arrayIndex, RValue* out);
// Writes global variable id; a slot that was unset becomes enumerable, configurable and writable.
void Variable_Global_SetValue(int id, int arrayIndex, RValue* value);
