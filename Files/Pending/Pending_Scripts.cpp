#include "Files/Pending/Pending_Scripts.h"

bool Script_Load(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Script_Clear() {}
const char* Script_FindOwnerName(const char*)
{
    return nullptr;
}

bool Script_Execute(int, CInstance*, CInstance*, int, RValue*, SScriptArgs*)
{
    return false;
}

int Script_Find(const char*)
{
    return -1;
}

void Pending_Scripts_RunCameraScript(int) {}
