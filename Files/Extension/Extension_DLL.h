// The dynamic-library layer: binds named C functions of shared libraries and calls them with script values turned
// into C doubles and C strings. A bound function is addressed by its library function id, the index of its record.
#pragma once

#include <cstdint>

struct RValue;

constexpr int DLL_MAX_ARGS = 16;
constexpr int DLL_PATH_SIZE = 1024;

// One bound function. Records are never removed; a freed library leaves its records with a null handle.
struct SDLLFunction
{
    char* path;         // the resolved path the library was opened under
    void* handle;       // null after DLL_Free
    char* functionName; // the symbol's name
    void* entry;        // the symbol's address
    int32_t callType;   // 0 or 1; both are called alike
    int32_t argCount;   // 0 to 16
    int32_t isString[DLL_MAX_ARGS];
    int32_t returnsString;
    char* libraryName; // the library name as given at binding
};

// Opens a library by name and writes the path it was opened under into resolved (DLL_PATH_SIZE bytes). The name is
// looked for in the game's folder, then beside the executable, then (a bare name only) by the system's own search.
// A library that lies in the save area or in a whitelisted folder is refused: those places can be written by
// scripts and downloads. Null after logging the failure.
void* DLL_Load(const char* name, char* resolved);
// Binds a function; its id, or -1. Five or more arguments must all be reals; at most 16 arguments. A failed open
// of "a.b" is retried as "a.so" and then "liba.so" (a name without '.': "name.so", "libname.so"). A function whose
// name contains "RegisterCallbacks" is called at once with the runner's four callbacks.
int DLL_Define(const char* library, const char* name, int callType, int argCount, const int32_t* isString,
               bool returnsString);
// Calls a bound function and sets the result (real 0 when the id names no live function, argc differs from the
// bound count, or external calls are off).
void DLL_Call(int id, int argc, RValue* args, RValue* result);
// Closes the library of the records opened under that path (or defined under that library name) and clears their
// handles; their ids stay valid and their calls then do nothing.
void DLL_Free(const char* path);
// The number of records, and one of them (null for an id out of range).
int DLL_FunctionCount();
const SDLLFunction* DLL_GetFunction(int id);
