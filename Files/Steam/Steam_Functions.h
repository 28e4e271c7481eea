// The steam_* built-ins: registered after a Steam start-up attempt; each gives a fixed answer while Steam is not
// running.
#pragma once

constexpr int STEAM_BUILTIN_COUNT = 82;

void InitSteamFunctions();
