// The Steam client library, opened at run time: its entry points bound by name and the interfaces it hands out.
#pragma once

#include "Files/Steam/SteamInterfaces.h"

// The interfaces of the running client, requested in this order; a field stays null when the client does not offer
// it (and so do the fields after it).
struct SSteamInterfaces
{
    ISteamUser* user;
    ISteamFriends* friends;
    ISteamUtils* utils;
    ISteamMatchmaking* matchmaking;
    ISteamMatchmakingServers* matchmakingServers;
    ISteamUserStats* userStats;
    ISteamApps* apps;
    ISteamNetworking* networking;
    ISteamRemoteStorage* remoteStorage;
    ISteamScreenshots* screenshots;
    ISteamHTTP* http;
    ISteamUnifiedMessages* unifiedMessages;
    ISteamController* controller;
    ISteamUGC* ugc;
    ISteamAppList* appList;
    ISteamMusic* music;
    ISteamMusicRemote* musicRemote;
    ISteamHTMLSurface* htmlSurface;
    ISteamInventory* inventory;
    ISteamVideo* video;
};

// The bound entry points; a name the library does not export stays null.
struct SSteamEntryPoints
{
    PFN_SteamAPI_Init Init;
    PFN_SteamAPI_InitSafe InitSafe;
    PFN_SteamClient Client;
    PFN_SteamAPI_RunCallbacks RunCallbacks;
    PFN_SteamAPI_Shutdown Shutdown;
    PFN_SteamAPI_GetHSteamUser GetHSteamUser;
    PFN_SteamAPI_GetHSteamPipe GetHSteamPipe;
    PFN_SteamAPI_RegisterCallback RegisterCallback;
    PFN_SteamAPI_UnregisterCallback UnregisterCallback;
    PFN_SteamAPI_RegisterCallResult RegisterCallResult;
    PFN_SteamAPI_UnregisterCallResult UnregisterCallResult;
};

// The library's file name (beside the executable, then in the game file's folder).
constexpr const char* STEAM_LIBRARY_NAME = "libsteam_api.so";

extern SSteamEntryPoints g_SteamAPI;
// The interfaces of the started client; null until SteamAPI_InitSafe has succeeded.
extern SSteamInterfaces* g_pSteam;
// The dlopen handle, kept for the life of the process once the library is open.
extern void* g_SteamLibrary;
// The text the failed start-up step left for the failure line, or null.
extern const char* g_pSteamFailReason;

// Opens the library and binds its entry points; false (with the reason set) when it cannot be opened.
bool LoadSteamLib();
// Binds every entry point by name; a missing one is logged and left null.
void Steam_LoadFunctions();
// The path of a local file handed to Steam: its save-area copy when there is one, else the game folder's; false (path
// "") when neither exists.
bool Steam_MapLocalFile(const char* name, char* path, int capacity);
// Fills the record from SteamClient() in the fixed order; false when the client or any interface is missing.
bool Steam_GetInterfaces(SSteamInterfaces* record);
