#pragma once

class TKObjectBase;
struct RValue;

// The cell of variable id (100000 + slot) of a script object: its slot array's cell, or its map's cell (created
// when absent). Null for a null object, an object without variables, a built-in id or a slot past the array; the
// global object answers every slot, past its array from its map.
RValue* Variable_CellOf(TKObjectBase* object, int id);
// True when the object has variables at all.
bool Variable_HasVariables(TKObjectBase* object);
