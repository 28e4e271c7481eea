// Placeholder for extension packages until they are built: the chunk is consumed, no extension is known.
#pragma once

#include <cstdint>

bool Extension_Load(uint8_t* data, uint32_t size, uint8_t* base);
// Number of the extension function with that name, -1 when none.
int Extension_FindFunction(const char* name);
// Argument count of extension function number, -100 when there is no such function.
int Extension_GetArgCount(int number);

// Preparation of extensions and the Steam layer: there are no extensions and Steam is never started.
bool Extension_Prepare();
void InitSteamFunctions();
void Steam_Shutdown();
// The step's Steam callbacks and the extensions' initialisation and finalisation at game start and end: there are
// no extensions and Steam is never started, so there is nothing to call and nothing fails.
void Steam_Process();
bool Extension_InitAll();
bool Extension_FinalAll();
