// The table of built-in variables: names of the runner's own variables (x, room, score ...) bound to a getter and an
// optional setter. Ids below 10000 are indices into this table. The instance built-ins are registered first, then
// the global ones; a registrar adds one entry with one call:
//     Variable_BuiltIn_Add("x", GV_X, SV_X);
//     Variable_BuiltIn_Add("fps", GV_Fps, nullptr); // read-only
#pragma once

#include <cstdint>

struct RValue;
class CInstance;

// A getter overwrites out and returns true; a setter stores value. self is the instance whose variable is meant
// (global built-ins ignore it); arrayIndex is ARRAY_NO_INDEX or the element index of array-like built-ins.
using TGetVarRoutine = bool (*)(CInstance* self, int arrayIndex, RValue* out);
using TSetVarRoutine = bool (*)(CInstance* self, int arrayIndex, RValue* value);

struct SBuiltinVariable
{
    char* name; // the table's own copy
    TGetVarRoutine getter;
    TSetVarRoutine setter; // null for a read-only variable
    uint8_t settable;      // 1 exactly when the setter is not null
};

constexpr int BUILTIN_VARIABLE_CAPACITY = 500;

extern SBuiltinVariable BuiltinVariables[BUILTIN_VARIABLE_CAPACITY];
extern int BuiltinVariableCount;
// The count when the global built-ins began to be registered: lower indices are instance variables.
extern int FirstGlobalBuiltinVariable;

// Clears the table and registers the instance built-ins, then the global ones (start-up, before the game data).
void Variable_BuiltIn_Init();
// Appends an entry; settable follows from the setter. With 500 entries it shows "INTERNAL ERROR: Adding too many
// variables" and adds nothing.
void Variable_BuiltIn_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter);
// Index of a name, -1 when it is not a built-in variable.
int Variable_BuiltIn_Find(const char* name);
// Name of an index, "<unknown built-in variable>" out of range.
const char* Variable_BuiltIn_GetName(int index);
// Frees the names, clears the table and the declared-global flags (shutdown).
void Variable_BuiltIn_Free();
// Writes the names to "vnames.txt", read-only ones marked with '*'.
void Variable_BuiltIn_DumpNames();
