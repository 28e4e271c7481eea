// Reads and writes of variables by id: of one script object, and of every instance a target denotes (-3 all, an
// object index 0..99999, an instance id 100000 and above). Ids below 10000 are built-in variables, ids from 100000
// are slots (id - 100000).
#pragma once

struct RValue;
class TKObjectBase;

// Instance targets.
constexpr int TARGET_SELF = -1;
constexpr int TARGET_OTHER = -2;
constexpr int TARGET_ALL = -3;
constexpr int TARGET_NOONE = -4;
constexpr int TARGET_GLOBAL = -5;

// Set by Variable_GetValueByTarget when its target denotes no instance; cleared when such a read begins.
extern bool InstanceNotFound;

bool Variable_GetValue(TKObjectBase* object, int id, int arrayIndex, RValue* out);
bool Variable_SetValue(TKObjectBase* object, int id, int arrayIndex, RValue* value);

// Reads variable id of the first live instance the target denotes; false with InstanceNotFound set when none.
bool Variable_GetValueByTarget(int target, int id, int arrayIndex, RValue* out);
// Reads slot `slot` of the first live instance the target denotes (pending instances only of the object itself).
bool Variable_GetSlotByTarget(int target, int slot, int arrayIndex, RValue* out);
// Writes variable id on every instance the target denotes; a run-time error when there is none.
bool Variable_SetValueByTarget(int target, int id, int arrayIndex, RValue* value);
// Writes slot `slot` on every instance the target denotes; never an error.
bool Variable_SetSlotByTarget(int target, int slot, int arrayIndex, RValue* value);
// The object name of the instance the target denotes, for messages.
const char* Variable_GetTargetObjectName(int target);
