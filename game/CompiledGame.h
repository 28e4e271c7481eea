// The game's descriptor: the code table, the variable and function name records and the counts that the runner reads
// through SCompiledGameInfo when it loads the game.
#pragma once

#include "Files/Runner/CompiledGameInfo.h"

#include <cstdint>

// Number of code entries (583), game variables (221: globals 0-62, instance variables 63-220) and globals (63).
constexpr uint32_t GAME_CODE_COUNT = 583;
constexpr uint32_t GAME_VARIABLE_COUNT = 221;
constexpr uint32_t GAME_GLOBAL_COUNT = 63;

// The fill routine the program installs with CompiledGameInfo_SetFill: no embedded data, both counts 221, the name
// tables (their ids reset to the values before resolution), the code table and the stack-trace list head.
void CompiledGame_Fill(SCompiledGameInfo* info);
// As CompiledGame_Fill, with a game image the runner reads in place of a data file (tests).
void CompiledGame_FillWithData(SCompiledGameInfo* info, uint8_t* data, uint32_t size);

// The tables themselves (null-terminated name tables; the code table has GAME_CODE_COUNT entries).
SCodeEntry* CompiledGame_Codes();
SNameId** CompiledGame_VariableNames();
SNameId** CompiledGame_FunctionNames();
// The name record of built-in variable n (BuiltinVar::...).
SNameId* CompiledGame_BuiltinVariable(int n);
