#pragma once
// Placeholder for scripts until they are built: the chunk is consumed, the table stays empty.
#include <cstdint>

bool Script_Load(uint8_t* data, uint32_t size, uint8_t* base);
void Script_Clear();
// Name of the script that owns the code of a function declared inside it, or null (no scripts yet).
const char* Script_FindOwnerName(const char* codeName);

class CInstance;
struct RValue;
struct SScriptArgs;
// Runs script #index; false when there is no such script (always, for now).
bool Script_Execute(int index, CInstance* self, CInstance* other, int argc, RValue* result, SScriptArgs* args);
// Index of the script with that name, -1 when none; there are no scripts yet.
int Script_Find(const char* name);
// Runs a camera's begin, end or update script with no arguments; there are no scripts yet, so nothing runs.
void Pending_Scripts_RunCameraScript(int script);
