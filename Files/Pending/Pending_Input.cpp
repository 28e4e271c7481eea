#include "Files/Pending/Pending_Input.h"

void VirtualButtons_ReadOptions(IniFile*) {}

void IO_FreeHandlers() {}
void InitPushNotificationFunctions() {}
void InitTamrikFunctions() {}
