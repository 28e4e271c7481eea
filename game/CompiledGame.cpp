/*
 * Builds the static tables that describe the compiled game and hands them to the runner through
 * one descriptor. The code, variable and function tables come from list files included under
 * different macros, so the order of rows in those lists is the order of the entries. Every fill
 * resets the name records first, because loading writes resolved ids into the same static storage
 * that the next fill hands out again. The accessors return that storage too, not copies.
 */
#include "game/CompiledGame.h"

#include "Files/Code/StackTrace.h"
#include "game/Unit.h"
#include "game/UnitBuiltins.h"

namespace
{
constexpr int32_t kUnresolved = -1;

// Scripts and events have different signatures but share one pointer type in the table. Code that
// calls an entry must cast it back to its own signature first; calling it as void (*)() is
// undefined behaviour.
template <class F> void (*AsEntry(F* function))()
{
    return reinterpret_cast<void (*)()>(function);
}

SCodeEntry s_codes[] = {
#define TK_CODE_ENTRY(index, name, kind) {#name, AsEntry(&name)},
#include "game/CodeTable.inc"
#undef TK_CODE_ENTRY
};
static_assert(sizeof(s_codes) / sizeof(s_codes[0]) == GAME_CODE_COUNT, "one code entry per row of the code table");

// The game variables with their slot as id, then the built-in variable names with id -1 (resolved at load).
SNameId s_variables[] = {
#define TK_GAME_GLOBAL(slot, name) {#name, slot},
#define TK_GAME_INSTANCE_VAR(slot, name) {#name, slot},
#define TK_GAME_BUILTIN_VAR(name) {#name, kUnresolved},
#include "game/GameVariables.inc"
#undef TK_GAME_GLOBAL
#undef TK_GAME_INSTANCE_VAR
#undef TK_GAME_BUILTIN_VAR
};
constexpr int kVariableNames = sizeof(s_variables) / sizeof(s_variables[0]);
static_assert(kVariableNames == static_cast<int>(Slot::COUNT) + static_cast<int>(BuiltinVar::COUNT),
              "variables then built-in variable names");
static_assert(Slot::COUNT == GAME_VARIABLE_COUNT, "221 game variables");

// The extra element is the null terminator. Until ResetNames runs, the first pointer is null as
// well, which CompiledGame_VariableNames takes as the sign that the table is not filled yet.
SNameId* s_variablePointers[kVariableNames + 1] = {};
SNameId* s_functionPointers[] = {
#define TK_GAME_FUNCTION(name) &g_Fn_##name,
#include "game/FunctionNames.inc"
#undef TK_GAME_FUNCTION
    nullptr};

// Puts every record back to its state before resolution: loading rewrites the ids in place.
void ResetNames()
{
    for (int i = 0; i < kVariableNames; ++i)
    {
        // With 221 game variables, record 220 gets id 220 and record 221, the first built-in name,
        // gets -1.
        s_variables[i].id = i < Slot::COUNT ? i : kUnresolved;
        s_variablePointers[i] = &s_variables[i];
    }
    s_variablePointers[kVariableNames] = nullptr;
    for (SNameId** p = s_functionPointers; *p != nullptr; ++p)
        (*p)->id = kUnresolved;
}
} // namespace

#define TK_GAME_FUNCTION(name) SNameId g_Fn_##name = {#name, kUnresolved};
#include "game/FunctionNames.inc"
#undef TK_GAME_FUNCTION

void CompiledGame_FillWithData(SCompiledGameInfo* info, uint8_t* data, uint32_t size)
{
    ResetNames();
    info->data = data;
    info->size = size;
    info->globalCount = GAME_VARIABLE_COUNT;
    info->instanceCount = GAME_VARIABLE_COUNT;
    info->codeCount = GAME_CODE_COUNT;
    info->variableNames = s_variablePointers;
    info->functionNames = s_functionPointers;
    info->codes = s_codes;
    info->stackTraceHead = &StackTraceHead;
}

void CompiledGame_Fill(SCompiledGameInfo* info)
{
    CompiledGame_FillWithData(info, nullptr, 0);
}

SCodeEntry* CompiledGame_Codes()
{
    return s_codes;
}

SNameId** CompiledGame_VariableNames()
{
    // Resets on first use only: a reset on every call would wipe the ids that loading has
    // resolved.
    if (s_variablePointers[0] == nullptr) ResetNames();
    return s_variablePointers;
}

SNameId** CompiledGame_FunctionNames()
{
    return s_functionPointers;
}

SNameId* CompiledGame_BuiltinVariable(int n)
{
    // Built-in names follow the game variables, so n = 0 is record 221. n must stay below
    // BuiltinVar::COUNT.
    return &s_variables[Slot::COUNT + n];
}
