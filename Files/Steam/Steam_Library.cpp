/*
 * Opens the Steam client library at run time and fills the tables through which the rest of the
 * layer calls it. LoadSteamLib tries the executable's folder first and then the game file's
 * folder, unless the game itself could have written there, and binds the entry points as soon as a
 * handle is open. Steam_GetInterfaces depends on that binding, because it reaches the client
 * through the bound pointers. A failed load leaves its text in g_pSteamFailReason for the start-up
 * code to print. Steam_MapLocalFile stands apart: it turns a local name into a path and uses none
 * of the library state.
 */
#include "Files/Steam/Steam_Library.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Console.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <string>

SSteamEntryPoints g_SteamAPI;
SSteamInterfaces* g_pSteam = nullptr;
void* g_SteamLibrary = nullptr;
const char* g_pSteamFailReason = nullptr;

namespace
{
constexpr int kPathSize = 2048;
constexpr const char* kLoadFailed = "Error loading libsteam_api.so";

// The same file name in another folder: everything after the last '/' replaced (a path without '/' becomes the bare
// name).
void ReplaceFileName(char* path, int capacity, const char* from)
{
    // The whole source path is copied first, so that its tail can then be overwritten in place.
    std::snprintf(path, capacity, "%s", from);
    char* slash = std::strrchr(path, '/');
    char* name = slash != nullptr ? slash + 1 : path;
    // The room left is the capacity less the bytes kept before the name. With "/opt/game/runner"
    // and 2048 bytes, the 10 bytes of "/opt/game/" stay, 2038 remain, and the result is
    // "/opt/game/libsteam_api.so".
    std::snprintf(name, capacity - (name - path), "%s", STEAM_LIBRARY_NAME);
}

// True when the path is the folder itself or lies below it. Only the folder is resolved here, so
// the caller must pass a path that realpath has already made canonical. A null or unresolvable
// folder contains nothing.
bool InsideFolder(const char* real, const char* folder)
{
    char base[PATH_MAX];
    if (folder == nullptr || realpath(folder, base) == nullptr) return false;
    std::string prefix = base;
    // Both sides end in '/', so a match can only stop at a folder border: "/save/" matches
    // "/save/" and "/save/a/" but not "/saveold/". The test keeps the root from turning into "//",
    // which would match nothing.
    if (prefix.back() != '/') prefix += '/';
    const std::string path = std::string(real) + "/";
    return path.compare(0, prefix.size(), prefix) == 0;
}

// The game file's folder can be one the runner writes itself (a downloaded game is expanded into the save area), and
// whitelisted folders hold files from dialogs and downloads: code is never loaded from there.
bool WritableByGame(const char* library)
{
    char folder[kPathSize];
    std::snprintf(folder, sizeof folder, "%s", library);
    char* slash = std::strrchr(folder, '/');
    if (slash == nullptr) return false;
    *slash = '\0';
    char real[PATH_MAX];
    // For a library directly under the root, cutting at the only '/' leaves an empty text, so "/"
    // is resolved instead. A folder that does not resolve answers false and leaves the outcome to
    // dlopen.
    if (realpath(folder[0] != '\0' ? folder : "/", real) == nullptr) return false;
    char realFile[PATH_MAX];
    // The file is resolved as well as its folder, because the library name may be a symbolic link
    // that leads from an ordinary folder into a writable one. When the file does not resolve, the
    // folder alone decides.
    const bool fileKnown = realpath(library, realFile) != nullptr;
    for (ELoadSaveWhitelist list : {LOADSAVE_WHITELIST_READ, LOADSAVE_WHITELIST_WRITE})
    {
        if (LoadSave_WhitelistMatch(list, real)) return true;
        if (fileKnown && LoadSave_WhitelistMatch(list, realFile)) return true;
    }
    return InsideFolder(real, GetSaveDirectory()) || (fileKnown && InsideFolder(realFile, GetSaveDirectory()));
}

// T is deduced from the field, so the untyped address from dlsym is cast to exactly that field's
// function type. The library must already be open.
template <typename T> void Bind(T& entry, const char* name)
{
    // dlerror keeps an error until it is read. This call discards an older one, so that a text
    // found after dlsym belongs to this name.
    dlerror();
    entry = reinterpret_cast<T>(dlsym(g_SteamLibrary, name));
    const char* error = dlerror();
    if (error != nullptr) DebugConsole->Output("ERROR: Failed to find function %s :error %s\n", name, error);
}
} // namespace

bool LoadSteamLib()
{
    char path[kPathSize];
    ReplaceFileName(path, sizeof path, GetExecutablePath());
    // RTLD_LAZY puts off resolving function references until they are first called, so the open
    // does not fail over a function that is not needed yet.
    g_SteamLibrary = dlopen(path, RTLD_LAZY);
    if (g_SteamLibrary == nullptr)
    {
        DebugConsole->Output("Error: Failed to load libsteam_api.so from  %s\n", path);
        const char* error = dlerror();
        if (error != nullptr) DebugConsole->Output("dlerror:%s\n", error);
        // Without a game path there is no second folder to try, so the first failure is final.
        if (g_pszGamePath == nullptr)
        {
            DebugConsole->Output("GameName not set at this point\n");
            g_pSteamFailReason = kLoadFailed;
            return false;
        }
        ReplaceFileName(path, sizeof path, g_pszGamePath);
        // The check must come before dlopen, which runs the library's initialisers at once: a
        // refusal afterwards would be too late.
        if (WritableByGame(path))
        {
            DebugConsole->Output("Error: Failed to load libsteam_api.so: %s lies in the save area or a whitelisted "
                                 "folder\n",
                                 path);
            g_pSteamFailReason = kLoadFailed;
            return false;
        }
        g_SteamLibrary = dlopen(path, RTLD_LAZY);
        if (g_SteamLibrary == nullptr)
        {
            // dlerror may answer null, which must not reach a %s, hence the empty text in its
            // place.
            error = dlerror();
            DebugConsole->Output("Error: Failed to load libsteam_api.so: %s\n", error != nullptr ? error : "");
            g_pSteamFailReason = kLoadFailed;
            return false;
        }
    }
    // A missing name does not fail the load: true means that the library is open, not that every
    // entry point was found.
    Steam_LoadFunctions();
    return true;
}

void Steam_LoadFunctions()
{
    Bind(g_SteamAPI.Init, "SteamAPI_Init");
    Bind(g_SteamAPI.InitSafe, "SteamAPI_InitSafe");
    Bind(g_SteamAPI.Client, "SteamClient");
    Bind(g_SteamAPI.RunCallbacks, "SteamAPI_RunCallbacks");
    Bind(g_SteamAPI.Shutdown, "SteamAPI_Shutdown");
    Bind(g_SteamAPI.GetHSteamUser, "SteamAPI_GetHSteamUser");
    Bind(g_SteamAPI.GetHSteamPipe, "SteamAPI_GetHSteamPipe");
    Bind(g_SteamAPI.RegisterCallback, "SteamAPI_RegisterCallback");
    Bind(g_SteamAPI.UnregisterCallback, "SteamAPI_UnregisterCallback");
    Bind(g_SteamAPI.RegisterCallResult, "SteamAPI_RegisterCallResult");
    Bind(g_SteamAPI.UnregisterCallResult, "SteamAPI_UnregisterCallResult");
}

// The chain stops at the first interface that comes back null and leaves the fields after it
// untouched. If the http request fails, user to screenshots are set, http is null, and
// unifiedMessages and the rest keep what the record held before, so the caller has to clear it
// first. Each version text belongs to the class layout its field is declared with; the two must
// change together.
bool Steam_GetInterfaces(SSteamInterfaces* r)
{
    ISteamClient* client = g_SteamAPI.Client != nullptr ? g_SteamAPI.Client() : nullptr;
    if (client == nullptr) return false;
    const HSteamUser user = g_SteamAPI.GetHSteamUser();
    const HSteamPipe pipe = g_SteamAPI.GetHSteamPipe();
    // Each request runs only while every one before it succeeded.
    return (r->user = client->GetISteamUser(user, pipe, "SteamUser018")) &&
           (r->friends = client->GetISteamFriends(user, pipe, "SteamFriends015")) &&
           (r->utils = client->GetISteamUtils(pipe, "SteamUtils007")) &&
           (r->matchmaking = client->GetISteamMatchmaking(user, pipe, "SteamMatchMaking009")) &&
           (r->matchmakingServers = client->GetISteamMatchmakingServers(user, pipe, "SteamMatchMakingServers002")) &&
           (r->userStats = client->GetISteamUserStats(user, pipe, "STEAMUSERSTATS_INTERFACE_VERSION011")) &&
           (r->apps = client->GetISteamApps(user, pipe, "STEAMAPPS_INTERFACE_VERSION007")) &&
           (r->networking = client->GetISteamNetworking(user, pipe, "SteamNetworking005")) &&
           (r->remoteStorage = client->GetISteamRemoteStorage(user, pipe, "STEAMREMOTESTORAGE_INTERFACE_VERSION013")) &&
           (r->screenshots = client->GetISteamScreenshots(user, pipe, "STEAMSCREENSHOTS_INTERFACE_VERSION002")) &&
           (r->http = client->GetISteamHTTP(user, pipe, "STEAMHTTP_INTERFACE_VERSION002")) &&
           (r->unifiedMessages =
                client->GetISteamUnifiedMessages(user, pipe, "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001")) &&
           (r->controller = client->GetISteamController(user, pipe, "SteamController003")) &&
           (r->ugc = client->GetISteamUGC(user, pipe, "STEAMUGC_INTERFACE_VERSION007")) &&
           (r->appList = client->GetISteamAppList(user, pipe, "STEAMAPPLIST_INTERFACE_VERSION001")) &&
           (r->music = client->GetISteamMusic(user, pipe, "STEAMMUSIC_INTERFACE_VERSION001")) &&
           (r->musicRemote = client->GetISteamMusicRemote(user, pipe, "STEAMMUSICREMOTE_INTERFACE_VERSION001")) &&
           (r->htmlSurface = client->GetISteamHTMLSurface(user, pipe, "STEAMHTMLSURFACE_INTERFACE_VERSION_003")) &&
           (r->inventory = client->GetISteamInventory(user, pipe, "STEAMINVENTORY_INTERFACE_V001")) &&
           (r->video = client->GetISteamVideo(user, pipe, "STEAMVIDEO_INTERFACE_V001"));
}

bool Steam_MapLocalFile(const char* name, char* path, int capacity)
{
    // The empty path doubles as the "not found" answer, so it must be set before the tests; the
    // capacity has to be at least 1. When both copies exist, the one in the save area wins.
    path[0] = '\0';
    if (LoadSave_SaveFileExists(name))
        LoadSave_MapToSaveArea(path, capacity, name);
    else if (LoadSave_BundleFileExists(name))
        LoadSave_MapToBundle(path, capacity, name);
    return path[0] != '\0';
}
