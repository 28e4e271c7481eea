// Placeholder for the Steam built-ins and the stats and workshop modules until they are built: registration only
// starts Steam, and the two modules keep no state.
#pragma once

void InitSteamFunctions();
void Steam_UserStats_Init();
void Steam_UserStats_Shutdown();
void Steam_StoreStatsPump();
void Steam_UGC_Init();
void Steam_UGC_Shutdown();
