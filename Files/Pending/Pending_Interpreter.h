#pragma once
// Placeholders for what the interpreter reads from the variable access, the scripts and the instances until they are
// built. Reads fail, writes store nothing, no script exists: the interpreter reports each as its run-time error.
#include <cstdint>

struct RValue;
class TKObjectBase;

// Set when a read by target found no instance.
extern bool InstanceNotFound;
bool Variable_GetValue(TKObjectBase* obj, int id, int arrayIndex, RValue* out);
bool Variable_SetValue(TKObjectBase* obj, int id, int arrayIndex, RValue* value);
bool Variable_GetValueByTarget(int target, int id, int arrayIndex, RValue* out);
bool Variable_SetValueByTarget(int target, int id, int arrayIndex, RValue* value);
bool Variable_Global_GetValue(int id, int arrayIndex, RValue* out);
void Variable_Global_SetValue(int id, int arrayIndex, RValue* value);
bool Variable_IsDeclaredGlobal(int id);
const char* Variable_GetTargetObjectName(int target);
const char* Code_Variable_GetName(const char* codeName, int kind, int id);
// Number of registered built-in variables and the getter of one (no instance, no index).
int Variable_BuiltIn_Count();
void Variable_BuiltIn_Get(int index, RValue* out);

// With-block collection: appends to out (capacity for every instance of the room) the eligible instances of the room
// (target -3), of an object index with its descendants and this step's changed and activated instances, or the
// instance with an id; returns the count. No instances exist yet.
int With_CollectInstances(int target, TKObjectBase** out, int capacity);
// Upper bound of the instances a collection can return.
int With_InstanceCapacity();
