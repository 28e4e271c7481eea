// Placeholder for extension packages until they are built: the chunk is consumed, no extension is known.
#pragma once

#include <cstdint>

bool Extension_Load(uint8_t* data, uint32_t size, uint8_t* base);
// Number of the extension function with that name, -1 when none.
int Extension_FindFunction(const char* name);
// Argument count of extension function number, -100 when there is no such function.
int Extension_GetArgCount(int number);
struct RValue;
// Calls extension function number through its binding; false (the result untouched) when no function is bound to the
// number, which is always the case until extensions are built.
bool Extension_Call(int number, int argc, RValue* args, RValue* result);

// Preparation of extensions and the Steam layer: there are no extensions and Steam is never started.
bool Extension_Prepare();
void InitSteamFunctions();
void Steam_Shutdown();
// The step's Steam callbacks and the extensions' initialisation and finalisation at game start and end: there are
// no extensions and Steam is never started, so there is nothing to call and nothing fails.
void Steam_Process();
bool Extension_InitAll();
bool Extension_FinalAll();

// The dynamic-library layer of the extensions until it is built (Pending_ExtensionsDLL.cpp): binds a function of a
// library by name and calls it with real and string arguments. Libraries are looked up only in the game's folder
// and, for bare names, by the system's own search; the save area is never searched.
struct RValue;
// The id of the bound function, or -1. A function of more than 4 arguments takes reals only; at most 16 arguments.
int DLL_Define(const char* library, const char* name, int callType, int argCount, const bool* argIsString,
               bool resultIsString);
// Calls a bound function; the result is a real, or a new string of the returned text. Real 0 without calling when
// the id names no bound function, its library was freed, or argc differs from the defined count.
void DLL_Call(int id, int argc, RValue* args, RValue* result);
// Closes the library once and unbinds its functions.
void DLL_Free(const char* library);
