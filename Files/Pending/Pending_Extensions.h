// Placeholder for the Steam layer until it is built: Steam is never started.
#pragma once

void InitSteamFunctions();
void Steam_Shutdown();
// The step's Steam callbacks: Steam is never started, so there is nothing to call.
void Steam_Process();
