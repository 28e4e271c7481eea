#include "Files/Pending/Pending_Extensions.h"

void InitSteamFunctions() {}
void Steam_Shutdown() {}
void Steam_Process() {}
