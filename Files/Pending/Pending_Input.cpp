/*
 * Passes InitTamrikFunctions on to the platform and player-input registrations, while the options
 * reader and push-notification set-up do nothing.
 */
#include "Files/Pending/Pending_Input.h"

#include "Files/Pending/Pending_GameBuiltins.h"
#include "Files/Pending/Pending_PlayerInput.h"

void VirtualButtons_ReadOptions(IniFile*) {}

void InitPushNotificationFunctions() {}
void InitTamrikFunctions()
{
    Pending_RegisterPlatformBuiltins();
    Pending_RegisterPlayerInputBuiltins();
}
