// The overlay, friends, user and screenshot services of the Steam layer. The back ends answer for the steam_*
// built-ins; each expects Steam to be initialised.
#pragma once

#include <cstdint>
#include <string>

// Overlay dialogs by index: "Friends", "Community", "Players", "Settings", "OfficialGameGroup", "Achievements".
constexpr int STEAM_OVERLAY_DIALOG_COUNT = 6;
// The sub-type of Steam's asynchronous events.
constexpr int STEAM_ASYNC_EVENT = 69;

void Steam_Friends_Init();
void Steam_Friends_Shutdown();
// Registers the screenshot callback and lets the game take Steam's screenshots.
void Steam_Screenshots_Init();
void Steam_Screenshots_Shutdown();

// 1 when the dialog was opened; 0 for an index outside 0..5 or without the friends interface.
int Steam_ActivateOverlay(int index);
int Steam_ActivateOverlayBrowser(const char* url);
int Steam_ActivateOverlayUser(const char* dialog, uint64_t steamId);
int Steam_ActivateOverlayStore(uint32_t appId);
int Steam_IsOverlayEnabled();
int Steam_IsOverlayActivated();

// The user's persona name, "Unknown" without the friends interface.
std::string Steam_GetPersonaName();
// A request id; when Steam already knows the name a "user_persona_name" event with that id is posted at once.
int32_t Steam_GetUserPersonaName(uint64_t steamId);
int Steam_IsUserLoggedOn();
uint64_t Steam_GetUserSteamId();
uint32_t Steam_GetUserAccountId();
uint32_t Steam_GetAppId();
std::string Steam_GetCurrentGameLanguage();
std::string Steam_GetAvailableGameLanguages();

// 1 once for each run of screenshot requests since the last call, else 0.
int Steam_IsScreenshotRequested();
// The screenshot's handle, or -1 when the file is neither in the save area nor in the game folder.
int64_t Steam_SendScreenshot(const char* file, int width, int height);

// A text from the library, cut at its bound: "" for null.
std::string Steam_CopyText(const char* text);
