#include "Files/Pending/Pending_Scripts.h"

bool Script_Load(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}
void Script_Clear() {}

void Pending_Scripts_RunCameraScript(int) {}
