#include "Files/Pending/Pending_Extensions.h"

bool Extension_Load(uint8_t*, uint32_t, uint8_t*)
{
    return true;
}

int Extension_FindFunction(const char*)
{
    return -1;
}

int Extension_GetArgCount(int)
{
    return -100;
}

bool Extension_Call(int, int, RValue*, RValue*)
{
    return false;
}

bool Extension_Prepare()
{
    return true;
}
void InitSteamFunctions() {}
void Steam_Shutdown() {}

void Steam_Process() {}
bool Extension_InitAll()
{
    return true;
}
bool Extension_FinalAll()
{
    return true;
}
