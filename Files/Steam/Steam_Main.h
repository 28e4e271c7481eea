// Steam start-up, the per-frame callback pump and shutdown. Steam is optional: when it cannot start only debug
// lines say so and the layer stays uninitialised.
#pragma once

#include <cstdint>

// The app id to start Steam with: 0 for none, negative when it came from the bundle (its absolute value is the id).
extern int32_t g_SteamAppId;
// Steam is up and every module initialised.
extern bool g_bSteamInitialised;
// A start-up attempt failed; no further attempt is made.
extern bool g_bSteamInitFailed;
// A start-up attempt found a non-zero app id.
extern bool g_bSteamWanted;

// The bundle's TKMacSteamId text: a non-zero id starts Steam at once.
void MacAppSteamInit(const char* text);
// The start-up attempt. Without an id from the bundle the game header's id is used while Steam support is switched on
// (header flag, -steam or a chained game); steam_appid.txt is then written beside the executable.
void Steam_Init();
bool Steam_IsInitialised();
// Runs the due callbacks and call results, then the stats store pump.
void Steam_Process();
// Shuts the modules down and then Steam; the library stays loaded.
void Steam_Shutdown();
// Steam's warning messages, written as text.
void Steam_WarningHook(int severity, const char* text);
