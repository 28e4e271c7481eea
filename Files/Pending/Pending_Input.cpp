#include "Files/Pending/Pending_Input.h"

void VirtualButtons_ReadOptions(IniFile*) {}

void InitPushNotificationFunctions() {}
void InitTamrikFunctions() {}
