#pragma once
// The descriptor by which the runner finds the game's compiled code: its variable and function names, whose ids are
// resolved when the game data is loaded, and its table of native code entries.
#include <cstdint>

struct SStackTraceFrame;

struct SNameId
{
    const char* name;
    int32_t id;
};

struct SCodeEntry
{
    const char* name;
    void (*function)();
};

struct SCompiledGameInfo
{
    uint8_t* data; // embedded game data (none in this program)
    uint32_t size;
    uint32_t globalCount;
    uint32_t instanceCount;
    uint32_t codeCount;
    SNameId** variableNames; // null-terminated
    SNameId** functionNames; // null-terminated
    SCodeEntry* codes;
    SStackTraceFrame** stackTraceHead;
};
static_assert(sizeof(void*) != 8 || sizeof(SCompiledGameInfo) == 56, "descriptor layout");

// True while the loaded game's code is linked compiled code (its descriptor has a code table); false for a bytecode
// game. Set when the game file is loaded, before any name is resolved.
extern bool g_bCompiledCodeLinked;

// The compiled code's fill routine; the program installs it before the runner starts.
using TCompiledGameInfoFill = void (*)(SCompiledGameInfo* info);
void CompiledGameInfo_SetFill(TCompiledGameInfoFill fill);
// Allocates the cleared descriptor and lets the compiled code fill it (null when there is no compiled code).
SCompiledGameInfo* CompiledGameInfo_Create();
void CompiledGameInfo_Free(SCompiledGameInfo* info);

// Prepares the variable registry and the global instance from the descriptor (before the chunks are processed).
void CompiledGameInfo_PrepareVariables(SCompiledGameInfo* info);
// Resolves the ids of the compiled code's variable and function names (after the chunks are processed).
void CompiledGameInfo_ResolveNames(SCompiledGameInfo* info);
