// Placeholders for the extension layer's function lookups; no extension is ever loaded until it exists.
#pragma once

// Number of the extension function with that name, -1 when none.
int Extension_FindFunction(const char* name);
// Argument count of extension function number, -100 when there is no such function.
int Extension_GetArgCount(int number);
