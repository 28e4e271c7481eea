#include "Files/Runner/CompiledGameInfo.h"

#include "Files/Code/Builtins.h"
#include "Files/Runner/CodeLink.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Variable/BuiltinVariables.h"
#include "Files/Variable/GlobalObject.h"
#include "Files/Variable/VariableNames.h"

#include <algorithm>
#include <cstdlib>

namespace
{
TCompiledGameInfoFill s_fill = nullptr;

// Number of entries of a null-terminated name table.
uint32_t NameCount(SNameId** table)
{
    uint32_t count = 0;
    while (table != nullptr && table[count] != nullptr)
        ++count;
    return count;
}
} // namespace

bool g_bCompiledCodeLinked = false;

void CompiledGameInfo_SetFill(TCompiledGameInfoFill fill)
{
    s_fill = fill;
}

SCompiledGameInfo* CompiledGameInfo_Create()
{
    auto* info = static_cast<SCompiledGameInfo*>(TK_ALLOC_CLEAR(sizeof(SCompiledGameInfo)));
    if (info != nullptr && s_fill != nullptr) s_fill(info);
    return info;
}

void CompiledGameInfo_Free(SCompiledGameInfo* info)
{
    TK_FREE(info);
}

void CompiledGameInfo_PrepareVariables(SCompiledGameInfo* info)
{
    if (info == nullptr) return;
    SCodeVariables& vars = g_CodeVariables;
    if (g_pGlobalObject == nullptr && info->globalCount > 0) vars.globals = static_cast<int32_t>(info->globalCount);
    if (info->instanceCount > 0) vars.instances = static_cast<int32_t>(info->instanceCount);
    // The counts may exceed the table; names beyond its end are not registered. A bytecode game's names were
    // registered from this image's variable chunk by the pre-pass: they stay, so names added later (the ECMAScript
    // realm's members) find the slots its code was linked to.
    const int64_t names = NameCount(info->variableNames);
    if (names > 0 || !vars.namesRegistered) Code_Variable_Init(vars.globals, vars.instances);
    for (int32_t i = 0; i < vars.instances && i < names; ++i)
        Code_Variable_Add(info->variableNames[i]->name, -1, i);
    for (int32_t i = 0; i < vars.globals && i < names; ++i)
        Code_Variable_AddGlobalName(info->variableNames[i]->name);
    for (SNameId** p = info->variableNames; p != nullptr && *p != nullptr; ++p)
        if ((*p)->id == -1) (*p)->id = Variable_BuiltIn_Find((*p)->name);

    Variable_CreateGlobalObject(std::max(vars.globals, vars.instances));
}

void CompiledGameInfo_ResolveNames(SCompiledGameInfo* info)
{
    if (info == nullptr) return;
    for (SNameId** p = info->variableNames; p != nullptr && *p != nullptr; ++p)
        (*p)->id = Code_Variable_FindOrAdd((*p)->name);
    for (SNameId** p = info->functionNames; p != nullptr && *p != nullptr; ++p)
    {
        int id = -1;
        Builtin_FindByName((*p)->name, &id);
        (*p)->id = id;
    }
}
