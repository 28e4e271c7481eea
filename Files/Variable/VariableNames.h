// The variable-name registry: which names stand behind the slots of global, instance and local variables. Game code
// addresses variables by id (built-ins below 10000, slots as 100000 + slot); the names are kept for member lookups
// by name, the debugger and error messages.
#pragma once

#include <cstdint>

class TKObjectBase;

constexpr int VARIABLE_ID_BASE = 100000;

// Variable kinds of the name questions (the interpreter's variable reference targets).
constexpr int VARIABLE_KIND_INSTANCE = -1;
constexpr int VARIABLE_KIND_GLOBAL = -5;
constexpr int VARIABLE_KIND_LOOKUP = -6;
constexpr int VARIABLE_KIND_LOCAL = -7;
constexpr int VARIABLE_KIND_STACK_OBJECT = -9;
constexpr int VARIABLE_KIND_SCOPE_CHAIN = -11;
constexpr int VARIABLE_KIND_FUNCTION_LOCALS = -12;

// Scopes of Code_Variable_Lookup.
constexpr int VARIABLE_SCOPE_GLOBAL = 0;
constexpr int VARIABLE_SCOPE_INSTANCE = 1;
constexpr int VARIABLE_SCOPE_LOCAL = 2;
constexpr int VARIABLE_SCOPE_ANY = 3;

// Text of a name that cannot be found.
extern const char* const VARIABLE_UNKNOWN_NAME;

// Replaces the global and instance name arrays by empty arrays of exactly these capacities and starts a new
// instance-name map.
void Code_Variable_Init(int globalCount, int instanceCount);
// Registers a name by kind (-1 instance, -5 global, -6 look up) and returns its id; see the kinds above.
int Code_Variable_Add(const char* name, int kind, int index);
// Older code format: the built-in index of a built-in name, else 100000 + the name's position in the plain list
// (appended when new).
int Code_Variable_FindOrAdd(const char* name);
int Code_Variable_AddName(const char* name);
int Code_Variable_FindName(const char* name);
const char* Code_Variable_GetPlainName(int id);
// The instance-name map's slot of a name, or -1.
int Code_Variable_FindInstanceVar(const char* name);
// The global array's index of a name, or -1.
int Code_Variable_FindGlobal(const char* name);
// Appends a copy of a name in the first free place of the global array (grown by its step when full); its index.
int Code_Variable_AddGlobalName(const char* name);
// The global array's name at a slot, or null.
const char* Code_Variable_GetGlobalName(int slot);
// Number of entries of the global name array.
int Code_Variable_GlobalNameCount();
// Member slots of script objects: the global object (outside ECMAScript mode) uses the global array, every other
// object the instance names.
int Code_Variable_FindSlot(TKObjectBase* object, const char* name);
int Code_Variable_FindOrAddSlot(TKObjectBase* object, const char* name);
// The member name of an instance-name slot (script objects' members), in either code format.
const char* Code_Variable_GetInstanceName(int slot);
// The id of a name in a scope (0 global, 1 instance, 2 locals of the running frame, 3 any), or -1.
int Code_Variable_Lookup(const char* name, int scope);
// The name of an id: built-in names below 100000, else by kind (Code_Variable_GetNameByKind).
const char* Code_Variable_GetName(const char* codeName, int kind, int id);
const char* Code_Variable_GetNameByKind(const char* codeName, int kind, int id);
// The instance name array (for the debugger's name lists): its length and the name at a slot, or null.
int Code_Variable_InstanceNameCount();
const char* Code_Variable_InstanceNameAt(int slot);
// The locals table: its number of codes, and per code its name and its local names.
int Code_Variable_LocalsCount();
const char* Code_Variable_LocalsCodeName(int code);
int Code_Variable_LocalsNameCount(int code);
const char* Code_Variable_LocalName(int code, int local);
// Builds the locals table from the function chunk's code-locals table; names are file offsets from imageBase.
void Code_Variable_LoadLocals(const uint8_t* table, const uint8_t* imageBase);
