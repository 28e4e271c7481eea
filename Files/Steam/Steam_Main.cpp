/*
 * Starts Steam, pumps it once per Steam_Process call and shuts it down. Steam_Init settles the app
 * id, loads the library, starts the client, fills the interface record and only then initialises
 * the modules, which reach Steam through g_pSteam. Steam_Process and Steam_Shutdown do nothing
 * until g_bSteamInitialised is set at the very end of that path. A failed attempt sets a flag that
 * blocks later ones, whereas a shutdown clears only the initialised flag, so Steam can be started
 * again.
 */
#include "Files/Steam/Steam_Main.h"

#include "Files/Code/Constants.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Paths.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Steam/Steam_Library.h"
#include "Files/Steam/Steam_RemoteStorage.h"
#include "Files/Steam/Steam_UGC.h"
#include "Files/Steam/Steam_UserStats.h"
#include "Files/Support/Console.h"
#include "Files/Support/Filename.h"

#include <cstdio>
#include <cstdlib>

int32_t g_SteamAppId = 0;
bool g_bSteamInitialised = false;
bool g_bSteamInitFailed = false;
bool g_bSteamWanted = false;

namespace
{
constexpr int kAppIdFileSize = 1024;

// The record lives for the process; a second start-up after a shutdown fills it again.
SSteamInterfaces s_Interfaces;

// Writes the id beside the executable, where the client library looks for it.
void WriteAppIdFile(const char* path, int32_t appId)
{
    FILE* file = std::fopen(path, "wb");
    if (file == nullptr)
    {
        DebugConsole->Output("Failed to open %s\n", path);
        return;
    }
    // The longest 32-bit text, "-2147483648", has 11 characters, so nothing is cut and the length
    // is the number of bytes to write. The file gets the digits alone, without a line end.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%d", appId);
    std::fwrite(text, 1, static_cast<size_t>(length), file);
    std::fclose(file);
}

// The common end of a failed start. The reason must be set before the call, because it is printed
// here.
void FailureTail()
{
    g_bSteamInitFailed = true;
    if (g_pSteamFailReason != nullptr)
        DebugConsole->Output("SteamInit failed: %s\n", g_pSteamFailReason);
    else
        DebugConsole->Output("SteamInit failed with no msg\n");
}
} // namespace

void MacAppSteamInit(const char* text)
{
    // atoi answers 0 for text that does not begin with a number, so such text does not start
    // Steam.
    const int id = std::atoi(text);
    DebugConsole->Output("MacAppSteamInit %d\n", id);
    if (id == 0) return;
    // The sign records where the id came from: "1234" and "-1234" both become -1234, and
    // Steam_Init writes no steam_appid.txt for a negative id.
    g_SteamAppId = id < 0 ? id : -id;
    Steam_Init();
}

void Steam_Init()
{
    if (g_bSteamInitialised || g_bSteamInitFailed)
    {
        DebugConsole->Output("Steam already initialised\n");
        return;
    }
    // An id already set wins; the header only fills in for a zero.
    if (g_SteamAppId == 0 && SteamSupport()) g_SteamAppId = static_cast<int32_t>(g_GameHeader.steamAppId);
    if (g_SteamAppId != 0)
    {
        char* folder = Filename_Dir(GetExecutablePath());
        char path[kAppIdFileSize];
        std::snprintf(path, sizeof path, "%s/steam_appid.txt", folder);
        TK_FREE(folder);
        DebugConsole->Output("steamfile:%s\n", path);
        g_bSteamWanted = true;
        // The sign is turned in 64 bits, because the negative of the smallest 32-bit value does
        // not fit in 32.
        if (g_SteamAppId < 0)
            DebugConsole->Output("Steam being initialised with appId %d\n",
                                 static_cast<int32_t>(-static_cast<int64_t>(g_SteamAppId)));
        else
            WriteAppIdFile(path, g_SteamAppId);
    }
    // Having no id is not a failure: the failed flag stays clear, so a later call that finds an id
    // can still start Steam.
    if (!g_bSteamWanted) return;

    DebugConsole->Output("Steam_Init\n");
    if (!LoadSteamLib())
    {
        DebugConsole->Output("Failed LoadSteamLib() call: %s\n", g_pSteamFailReason);
        FailureTail();
        return;
    }
    DebugConsole->Output("Steam - SteamAPI_InitSafe\n");
    if (g_SteamAPI.InitSafe == nullptr || !g_SteamAPI.InitSafe())
    {
        DebugConsole->Output("SteamAPI_InitSafe() failed\n");
        g_pSteamFailReason = "SteamAPI_InitSafe() answered false";
        DebugConsole->Output("Steam_Init\n");
        FailureTail();
        return;
    }
    // Cleared first because Steam_GetInterfaces stops at the first missing interface; on a second
    // start the fields after it would otherwise keep pointers from the earlier session.
    s_Interfaces = SSteamInterfaces{};
    g_pSteam = &s_Interfaces;
    Steam_GetInterfaces(g_pSteam);

    DebugConsole->Output("Steam - SteamClient()->SetWarningMessageHook()\n");
    if (ISteamClient* client = g_SteamAPI.Client(); client != nullptr) client->SetWarningMessageHook(Steam_WarningHook);

    DebugConsole->Output("Steam - Steam_UserStats_Init()\n");
    Steam_UserStats_Init();
    DebugConsole->Output("Steam - Steam_RemoteStorage_Init()\n");
    Steam_RemoteStorage_Init();
    DebugConsole->Output("Steam - Steam_Screenshots_Init()\n");
    Steam_Screenshots_Init();
    DebugConsole->Output("Steam - Steam_Friends_Init()\n");
    Steam_Friends_Init();
    DebugConsole->Output("Steam - Steam_UGC_Init()\n");
    Steam_UGC_Init();

    // Set last, so that Steam_Process cannot pump before the modules are ready.
    g_bSteamInitialised = true;
    DebugConsole->Output("g_bSteamInitialised being set to true");
    DebugConsole->Output("Steam_Init\n");
    DebugConsole->Output("LoadSteamLib and _steamInit both ok\n");
}

bool Steam_IsInitialised()
{
    return g_bSteamInitialised;
}

void Steam_Process()
{
    if (!g_bSteamInitialised) return;
    // Steam delivers callbacks and call results from inside this call, on the calling thread.
    g_SteamAPI.RunCallbacks();
    Steam_StoreStatsPump();
}

void Steam_Shutdown()
{
    if (!g_bSteamInitialised) return;
    DebugConsole->Output("Steam_Shutdown\n");
    // The modules go first, so that they drop their callbacks and waiting handlers while Steam is
    // still up.
    Steam_UserStats_Shutdown();
    Steam_RemoteStorage_Shutdown();
    Steam_Screenshots_Shutdown();
    Steam_Friends_Shutdown();
    Steam_UGC_Shutdown();
    g_SteamAPI.Shutdown();
    // The app id stays set, so another Steam_Init starts with the same one.
    g_bSteamInitialised = false;
}

// The library's text is written as text, never as a format, and read only up to the bound of library texts.
void Steam_WarningHook(int, const char* text)
{
    DebugConsole->Output("%s", Steam_CopyText(text).c_str());
}
