#pragma once
// Placeholder for the built-in function registry until it is built: registration appends a name, and a lookup by
// name gives the index of the first entry with that name (-1 and false when there is none).
void Builtin_Register(const char* name, void* function, int argumentCount, int flag);
bool Builtin_FindByName(const char* name, int* id);
