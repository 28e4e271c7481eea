// Shared pieces of the container built-in families: id lookups with the standard report, result setters and the
// registrars of each family.
#pragma once

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Function/Function_Data_Structures.h"

class CInstance;

inline void DS_SetReal(RValue& result, double value)
{
    RValue_Release(&result);
    result.val = value;
    result.kind = KIND_REAL;
}

// A new string value of a tracked text, which is freed.
void DS_SetTextResult(RValue& result, char* text);

// The container named by argument #index, or null after the missing-structure report.
template <typename T> T* DS_Lookup(SDSPool<T>& pool, RValue* args, int index)
{
    T* container = pool.Get(TKGI32(args, index));
    if (container == nullptr) DS_ReportMissing();
    return container;
}

// The legacy flag of a read built-in: the third argument as an int32 above 0, when given.
bool DS_LegacyArg(int argc, RValue* args);

void DS_RegisterStackQueueFunctions();
void DS_RegisterListFunctions();
void DS_RegisterMapFunctions();
void DS_RegisterPriorityFunctions();
void DS_RegisterGridFunctions();
void DS_RegisterSecureMapFunctions();
