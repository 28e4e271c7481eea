#include "Files/Pending/Pending_Input.h"

#include "Files/Pending/Pending_GameBuiltins.h"

void VirtualButtons_ReadOptions(IniFile*) {}

void IO_FreeHandlers() {}
void InitGamepadFunctions()
{
    Pending_RegisterGamepadBuiltins();
}
void InitPushNotificationFunctions() {}
void InitTamrikFunctions()
{
    Pending_RegisterPlatformBuiltins();
}
