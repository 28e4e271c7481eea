#include "Files/Pending/Pending_Input.h"

void InitPushNotificationFunctions() {}
void InitTamrikFunctions() {}
