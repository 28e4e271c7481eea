// Variables of the ECMAScript environment chain: the objects from the runtime's global environment outwards through
// each object's outer link; the first object holding a variable answers for it.
#pragma once

struct RValue;

// Reads variable id of the first object of the chain that holds it set (an accessor is read through its getter).
// False, with out unset, when no object holds it.
bool Variable_Scope_GetValue(int id, int arrayIndex, RValue* out);
// Writes variable id into the first object of the chain that holds it set, else into the first object; an accessor
// is written through its setter. A newly set cell gets every property flag; a set one keeps its flags.
void Variable_Scope_SetValue(int id, int arrayIndex, RValue* value);
// Unsets variable id in the first object of the chain that holds it set. False, changing nothing, when that cell is
// not configurable; true otherwise (also when no object holds it).
bool Variable_Scope_Delete(int id, int arrayIndex);
