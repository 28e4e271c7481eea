#pragma once
// Placeholder for the variable-name registry, the built-in variable table and the working directory until they are
// built. The registry keeps the answers the linkers rely on: instance and global names give 100000 + their index,
// a look-up (kind -6) finds a registered name, and names of the older format get 100000 + their list position.
#include <cstdint>

void Code_Variable_Init(int globalCount, int instanceCount);
int Code_Variable_Add(const char* name, int kind, int index);
int Code_Variable_FindOrAdd(const char* name);
// Hands over the function chunk's code-locals table (already checked against the image).
void Code_Variable_LoadLocals(const uint8_t* table, const uint8_t* imageBase);
int Variable_BuiltIn_Find(const char* name);
void Variable_InitWorkingDirectory(const char* gamePath);
// Runner_GetWorkingDirectory is defined by the path helpers (Files/Runner/Paths.h).
const char* Runner_GetWorkingDirectory();
// The list of global variable names of the compiled code.
void Variable_AddGlobalName(const char* name);
int Variable_GlobalNameCount();

// Start-up and shutdown of the built-in variable table, the declared globals and the variable names: none
// exists yet.
void Variable_BuiltIn_Init();
void Variable_BuiltIn_Free();
void Variable_Global_Init();
void Code_Variable_Free();
