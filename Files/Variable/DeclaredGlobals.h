// Declared-global flags: one per variable slot; a set flag sends unqualified accesses of that name to the global
// object.
#pragma once

#include <cstdint>

struct SDeclaredGlobals
{
    int32_t count;
    uint8_t* flags;
};
extern SDeclaredGlobals DeclaredGlobals;

// 10000 clear flags (game data loaded).
void Variable_InitDeclaredGlobals();
void Variable_DeclareGlobal(int id);
bool Variable_IsDeclaredGlobal(int id);
void Variable_FreeDeclaredGlobals();
