/*
 * Forwards registration to Steam_Init and leaves the stats and workshop calls without effect.
 */
#include "Files/Pending/Pending_Extensions.h"

#include "Files/Steam/Steam_Main.h"

void InitSteamFunctions()
{
    Steam_Init();
}
void Steam_UserStats_Init() {}
void Steam_UserStats_Shutdown() {}
void Steam_StoreStatsPump() {}
void Steam_UGC_Init() {}
void Steam_UGC_Shutdown() {}
