/*
 * Turns requests from the steam_* built-ins into calls on the Steam interfaces held by g_pSteam,
 * and keeps what Steam reports back. Two listener objects, created by the Init functions and
 * deleted by the Shutdown ones, record overlay and screenshot callbacks in flags; later queries
 * read those flags instead of asking Steam. Texts from the library pass through Steam_CopyText, so
 * callers own their copy. A persona name lookup answers with a request id and delivers the name as
 * an asynchronous event.
 */
#include "Files/Steam/Steam_Friends.h"

#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Steam/SteamCallbacks.h"
#include "Files/Support/Console.h"

#include <cstring>

namespace
{
constexpr int kMappedPathSize = 1024;
// Longer than any name or language list Steam gives; a text without its zero within it is cut there.
constexpr size_t kMaxLibraryText = 8192;

// The position is the index a script passes, so the order is part of the interface: 3 opens
// "Settings".
const char* const kOverlayDialogs[STEAM_OVERLAY_DIALOG_COUNT] = {"Friends",  "Community",         "Players",
                                                                 "Settings", "OfficialGameGroup", "Achievements"};

class CSteamFriendsCallbacks
{
public:
    void OnOverlayActivated(GameOverlayActivated_t* param)
    {
        m_bOverlayActive = param->m_bActive != 0;
        DebugConsole->Output(m_bOverlayActive ? "Steam overlay now active\n" : "Steam overlay now inactive\n");
    }

    CCallback<CSteamFriendsCallbacks, GameOverlayActivated_t> m_Callback{this,
                                                                         &CSteamFriendsCallbacks::OnOverlayActivated};
    bool m_bOverlayActive = false;
};

class ScreenshotCallbacks
{
public:
    // Several requests before the next query collapse into one, since the flag only records that
    // there was one.
    void OnScreenshotRequested(ScreenshotRequested_t*) { m_bRequested = true; }

    CCallback<ScreenshotCallbacks, ScreenshotRequested_t> m_Callback{this, &ScreenshotCallbacks::OnScreenshotRequested};
    bool m_bRequested = false;
};

CSteamFriendsCallbacks* s_pFriends = nullptr;
ScreenshotCallbacks* s_pScreenshots = nullptr;
} // namespace

std::string Steam_CopyText(const char* text)
{
    // Building a std::string from a null pointer is undefined, so null is answered first.
    if (text == nullptr) return std::string();
    return std::string(text, strnlen(text, kMaxLibraryText));
}

void Steam_Friends_Init()
{
    s_pFriends = new CSteamFriendsCallbacks;
}

void Steam_Friends_Shutdown()
{
    // Deleting the listener also destroys its CCallback member, which ends the registration with
    // Steam.
    delete s_pFriends;
    s_pFriends = nullptr;
}

void Steam_Screenshots_Init()
{
    s_pScreenshots = new ScreenshotCallbacks;
    // The listener exists before the hook is set, so a request raised by the hook finds a
    // receiver.
    if (g_pSteam->screenshots != nullptr) g_pSteam->screenshots->HookScreenshots(true);
}

void Steam_Screenshots_Shutdown()
{
    delete s_pScreenshots;
    s_pScreenshots = nullptr;
}

int Steam_ActivateOverlay(int index)
{
    // Index 6 is already refused; the range test must precede the table access below.
    if (index < 0 || index >= STEAM_OVERLAY_DIALOG_COUNT || g_pSteam->friends == nullptr) return 0;
    g_pSteam->friends->ActivateGameOverlay(kOverlayDialogs[index]);
    return 1;
}

int Steam_ActivateOverlayBrowser(const char* url)
{
    g_pSteam->friends->ActivateGameOverlayToWebPage(url);
    return 1;
}

int Steam_ActivateOverlayUser(const char* dialog, uint64_t steamId)
{
    g_pSteam->friends->ActivateGameOverlayToUser(dialog, steamId);
    return 1;
}

int Steam_ActivateOverlayStore(uint32_t appId)
{
    g_pSteam->friends->ActivateGameOverlayToStore(appId, 0);
    return 1;
}

int Steam_IsOverlayEnabled()
{
    return g_pSteam->utils != nullptr && g_pSteam->utils->IsOverlayEnabled() ? 1 : 0;
}

int Steam_IsOverlayActivated()
{
    // Reports the last callback's state; without a listener, before Init or after Shutdown, the
    // answer is 0.
    return s_pFriends != nullptr && s_pFriends->m_bOverlayActive ? 1 : 0;
}

std::string Steam_GetPersonaName()
{
    if (g_pSteam->friends == nullptr) return "Unknown";
    return Steam_CopyText(g_pSteam->friends->GetPersonaName());
}

int32_t Steam_GetUserPersonaName(uint64_t steamId)
{
    // The id is taken before the name is asked for, so both paths return a fresh one.
    const int32_t id = g_NextRequestId++;
    // True means Steam must fetch the name first; no persona-change callback is handled, so nothing follows.
    if (g_pSteam->friends->RequestUserInformation(steamId, true)) return id;
    const std::string name = Steam_CopyText(g_pSteam->friends->GetFriendPersonaName(steamId));
    const int32_t map = DS_MapCreateFromPairs(3, "id", static_cast<double>(id), nullptr, "event_type", 0.0,
                                              "user_persona_name", "persona_name", 0.0, name.c_str());
    // Added apart from the pairs above, whose numbers are doubles: a Steam id exceeds 2^53 and
    // would lose its low digits there.
    DS_MapAddInt64(map, "steamid", static_cast<int64_t>(steamId));
    LoadSave_PostAsyncEvent(map, STEAM_ASYNC_EVENT);
    return id;
}

int Steam_IsUserLoggedOn()
{
    return g_pSteam->user->BLoggedOn() ? 1 : 0;
}

uint64_t Steam_GetUserSteamId()
{
    return g_pSteam->user->GetSteamID();
}

uint32_t Steam_GetUserAccountId()
{
    // The cast keeps the low 32 bits, which hold the account number: 0x0110000100000005 gives 5.
    return static_cast<uint32_t>(g_pSteam->user->GetSteamID());
}

uint32_t Steam_GetAppId()
{
    return g_pSteam->utils->GetAppID();
}

std::string Steam_GetCurrentGameLanguage()
{
    return Steam_CopyText(g_pSteam->apps->GetCurrentGameLanguage());
}

std::string Steam_GetAvailableGameLanguages()
{
    return Steam_CopyText(g_pSteam->apps->GetAvailableGameLanguages());
}

int Steam_IsScreenshotRequested()
{
    if (s_pScreenshots == nullptr || !s_pScreenshots->m_bRequested) return 0;
    // Clearing on read makes the next call answer 0 until Steam asks again.
    s_pScreenshots->m_bRequested = false;
    return 1;
}

int64_t Steam_SendScreenshot(const char* file, int width, int height)
{
    char path[kMappedPathSize];
    if (!Steam_MapLocalFile(file, path, sizeof path))
    {
        DebugConsole->Output("steam_send_screenshot: failed to find file %s\n", file);
        return -1;
    }
    // The null is the thumbnail path: none is supplied.
    return g_pSteam->screenshots->AddScreenshotToLibrary(path, nullptr, width, height);
}
