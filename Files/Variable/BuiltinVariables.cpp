/*
 * Registers built-in variables in a fixed array and finds them by name through a hash map that
 * yields the array index. Initialisation empties both, then adds the instance variables and after
 * them the global ones, so a single boundary index separates the two groups. The map's keys are
 * the name copies held by the array, so both must be cleared together.
 */
#include "Files/Variable/BuiltinVariables.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/HashMap.h"
#include "Files/Base/StringValue.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/DeclaredGlobals.h"
#include "Files/Variable/GlobalVariables.h"
#include "Files/Variable/InstanceVariables.h"

#include <cstdio>

SBuiltinVariable BuiltinVariables[BUILTIN_VARIABLE_CAPACITY];
int BuiltinVariableCount = 0;
int FirstGlobalBuiltinVariable = 0;

namespace
{
constexpr int kNameMapCells = 128;

// Name -> index. Keys are the table's own name copies and are compared by text, not by hash alone, so two names
// that share a hash stay apart.
CHashMap<const char*, int>* g_pBuiltinVariableNames = nullptr;

CHashMap<const char*, int>& Names()
{
    // Created on first use, so a lookup after ClearTable meets an empty map and not a null
    // pointer.
    if (g_pBuiltinVariableNames == nullptr) g_pBuiltinVariableNames = new CHashMap<const char*, int>(kNameMapCells);
    return *g_pBuiltinVariableNames;
}

void ClearTable()
{
    for (SBuiltinVariable& entry : BuiltinVariables)
    {
        // The map still holds these pointers as keys until it is deleted below, so no lookup may
        // come in between.
        TK_FREE(entry.name);
        entry = SBuiltinVariable{};
    }
    BuiltinVariableCount = 0;
    FirstGlobalBuiltinVariable = 0;
    delete g_pBuiltinVariableNames;
    g_pBuiltinVariableNames = nullptr;
}
} // namespace

void Variable_BuiltIn_Init()
{
    ClearTable();
    Names();
    Variable_BuiltIn_AddInstanceVariables();
    // Must stay between the two registrations: if the first adds 40 entries, indices 0 to 39 are
    // instance variables and 40 is the first global one.
    FirstGlobalBuiltinVariable = BuiltinVariableCount;
    Variable_BuiltIn_AddGlobalVariables();
}

void Variable_BuiltIn_Add(const char* name, TGetVarRoutine getter, TSetVarRoutine setter)
{
    if (BuiltinVariableCount >= BUILTIN_VARIABLE_CAPACITY)
    {
        Shell().ShowMessageM("INTERNAL ERROR: Adding too many variables");
        return;
    }
    SBuiltinVariable& entry = BuiltinVariables[BuiltinVariableCount];
    TK_FREE(entry.name);
    entry.name = String_Dup(name);
    entry.getter = getter;
    entry.setter = setter;
    entry.settable = setter != nullptr ? 1 : 0;
    // Uses the table's copy as the key, since the caller's text may not last as long, and the
    // count before it is raised, which is this entry's index.
    Names().Insert(entry.name, BuiltinVariableCount);
    ++BuiltinVariableCount;
}

int Variable_BuiltIn_Find(const char* name)
{
    if (name == nullptr) return -1;
    const int* index = Names().Find(name);
    return index != nullptr ? *index : -1;
}

const char* Variable_BuiltIn_GetName(int index)
{
    if (index < 0 || index >= BuiltinVariableCount) return "<unknown built-in variable>";
    return BuiltinVariables[index].name;
}

void Variable_BuiltIn_Free()
{
    ClearTable();
    Variable_FreeDeclaredGlobals();
}

void Variable_BuiltIn_DumpNames()
{
    FILE* file = std::fopen("vnames.txt", "wt");
    if (file == nullptr) return;
    for (int i = 0; i < BuiltinVariableCount; ++i)
        std::fprintf(file, BuiltinVariables[i].settable ? "%s\n" : "%s*\n", BuiltinVariables[i].name);
    std::fclose(file);
}

int Variable_BuiltIn_Count()
{
    return BuiltinVariableCount;
}

void Variable_BuiltIn_Get(int index, RValue* out)
{
    // The getter receives a null self, which suits global built-ins because they ignore it. With
    // an index out of range or no getter, out is left unchanged.
    if (index >= 0 && index < BuiltinVariableCount && BuiltinVariables[index].getter != nullptr)
        BuiltinVariables[index].getter(nullptr, ARRAY_NO_INDEX, out);
}
