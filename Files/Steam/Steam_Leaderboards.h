// Steam leaderboards: found or created by name, scores uploaded with up to 256 bytes of attached data, score ranges
// downloaded as a text of entries. Requests for a leaderboard still being found wait in a queue. Results reach the
// scripts as "leaderboard_upload" and "leaderboard_download" events.
#pragma once

#include "Files/Steam/SteamInterfaces.h"

#include <cstdint>

class HTTP_REQ_CONTEXT;

constexpr int STEAM_LEADERBOARD_NAME_SIZE = 128;
constexpr int STEAM_MAX_DOWNLOAD_ENTRIES = 100;
constexpr int STEAM_MAX_ENTRY_DETAILS = 64;
constexpr int STEAM_MAX_UPLOAD_BYTES = 256;

// What a download record carries from the Steam stage to the asynchronous stage.
#pragma pack(push, 4)
struct SLeaderboardDownload
{
    SteamLeaderboard_t handle;
    char name[STEAM_LEADERBOARD_NAME_SIZE];
    int32_t count;
    LeaderboardEntry_t entries[STEAM_MAX_DOWNLOAD_ENTRIES];
    struct
    {
        int32_t count;
        int32_t values[STEAM_MAX_ENTRY_DETAILS];
    } details[STEAM_MAX_DOWNLOAD_ENTRIES];
};
#pragma pack(pop)
static_assert(sizeof(SLeaderboardDownload) == 28940);

void Steam_Leaderboards_Init();
void Steam_Leaderboards_Shutdown();

// 1 when the create was requested or the leaderboard is known; 0 when the user is not logged on.
int Steam_CreateLeaderboard(const char* name, int sortMethod, int displayType);
// The back end of the four upload built-ins (buffer -1 for none): the post id, or -1 when not logged on.
int32_t steam_upload_score_buffer(const char* name, int32_t buffer, bool forceUpdate, int32_t score);
// The request id, or -1 when not logged on.
int32_t Steam_DownloadScores(const char* name, int32_t start, int32_t end);
int32_t Steam_DownloadScoresAroundUser(const char* name, int32_t start, int32_t end);
int32_t Steam_DownloadFriendsScores(const char* name);

// The asynchronous stage's callback of a download record: the "leaderboard_download" map.
int Steam_MakeLeaderboardDownloadEvent(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
