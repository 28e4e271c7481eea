#include "Files/Steam/Steam_Functions.h"

#include "Files/Base/ValueArray.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Steam/Steam_Leaderboards.h"
#include "Files/Steam/Steam_Main.h"
#include "Files/Steam/Steam_RemoteStorage.h"
#include "Files/Steam/Steam_UGC.h"
#include "Files/Steam/Steam_UserStats.h"

#include <string>
#include <vector>

namespace
{
struct SSteamBuiltin
{
    const char* name;
    BuiltinFunc function;
    int argCount;
};

void Int64(RValue& result, int64_t value)
{
    result.v64 = value;
    result.flags = 0;
    result.kind = KIND_INT64;
}

void Text(RValue& result, const std::string& text)
{
    Result_SetString(result, text.c_str());
}

// Without Steam the answer is written and the built-in ends without reading its arguments.
bool Off(RValue& result, double answer)
{
    if (Steam_IsInitialised()) return false;
    Result_SetReal(result, answer);
    return true;
}

bool OffText(RValue& result)
{
    if (Steam_IsInitialised()) return false;
    Result_SetString(result, "");
    return true;
}

bool OffInt64(RValue& result)
{
    if (Steam_IsInitialised()) return false;
    Int64(result, -1);
    return true;
}

// The string elements of row 0 in order (a string without text gives a null text); other kinds are skipped.
std::vector<const char*> TagTexts(const RValue& value)
{
    std::vector<const char*> tags;
    if (value.Kind() != KIND_ARRAY || value.pArray == nullptr || value.pArray->m_RowCount < 1) return tags;
    const SValueArrayRow& row = value.pArray->m_pRows[0];
    for (int i = 0; i < row.m_Length; ++i)
    {
        const RValue& cell = row.m_pCells[i];
        if (cell.Kind() == KIND_STRING) tags.push_back(cell.pString != nullptr ? cell.pString->m_pText : nullptr);
    }
    return tags;
}

#define STEAM_BUILTIN(...)                                                                                             \
    [](RValue& r, CInstance*, CInstance*, int, RValue* a)                                                              \
    {                                                                                                                  \
        (void)a;                                                                                                       \
        __VA_ARGS__;                                                                                                   \
    }

// The family in registration order.
const SSteamBuiltin kSteamBuiltins[STEAM_BUILTIN_COUNT] = {
    {"steam_activate_overlay", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_ActivateOverlay(TKGI32(a, 0)))),
     1},
    {"steam_is_overlay_enabled", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_IsOverlayEnabled())), 0},
    {"steam_is_overlay_activated", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_IsOverlayActivated())), 0},
    {"steam_get_persona_name", STEAM_BUILTIN(if (!OffText(r)) Text(r, Steam_GetPersonaName())), 0},
    {"steam_initialised", STEAM_BUILTIN(Result_SetReal(r, Steam_IsInitialised() ? 1 : 0)), 0},
    {"steam_is_cloud_enabled_for_app", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_IsCloudEnabledForApp())),
     0},
    {"steam_is_cloud_enabled_for_account",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_IsCloudEnabledForAccount())), 0},
    {"steam_file_persisted", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_FilePersisted(TKGS(a, 0)))), 1},
    {"steam_get_quota_total", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetQuotaTotal())), 0},
    {"steam_get_quota_free", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetQuotaFree())), 0},
    {"steam_file_write",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const char* data = TKGS(a, 1);
                   Result_SetReal(r, Steam_FileWrite(name, data, TKGI32(a, 2)))),
     3},
    {"steam_file_write_file",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* cloud = TKGS(a, 0);
                   Result_SetReal(r, Steam_FileWriteFile(cloud, TKGS(a, 1)))),
     2},
    {"steam_file_read",
     STEAM_BUILTIN(if (OffText(r)) return; std::string text;
                   Text(r, Steam_FileRead(TKGS(a, 0), text) ? text : std::string())),
     1},
    {"steam_file_delete", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_FileDelete(TKGS(a, 0)))), 1},
    {"steam_file_exists", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_FileExists(TKGS(a, 0)))), 1},
    {"steam_file_size", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_FileSize(TKGS(a, 0)))), 1},
    {"steam_file_share", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_FileShare(TKGS(a, 0)))), 1},
    {"steam_publish_workshop_file",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* file = TKGS(a, 0); const char* preview = TKGS(a, 1);
                   const char* title = TKGS(a, 2);
                   Result_SetReal(r, Steam_PublishWorkshopFile(file, preview, title, TKGS(a, 3)))),
     4},
    {"steam_is_screenshot_requested", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_IsScreenshotRequested())),
     0},
    {"steam_send_screenshot",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* file = TKGS(a, 0); const int32_t width = TKGI32(a, 1);
                   Result_SetReal(r, static_cast<double>(Steam_SendScreenshot(file, width, TKGI32(a, 2))))),
     3},
    {"steam_is_user_logged_on", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_IsUserLoggedOn())), 0},
    {"steam_get_user_steam_id", STEAM_BUILTIN(if (!OffInt64(r)) Int64(r, static_cast<int64_t>(Steam_GetUserSteamId()))),
     0},
    {"steam_current_game_language", STEAM_BUILTIN(if (!OffText(r)) Text(r, Steam_GetCurrentGameLanguage())), 1},
    {"steam_available_languages", STEAM_BUILTIN(if (!OffText(r)) Text(r, Steam_GetAvailableGameLanguages())), 1},
    {"steam_activate_overlay_browser",
     STEAM_BUILTIN(Result_SetReal(r, 0); if (!Steam_IsInitialised()) return;
                   Result_SetReal(r, Steam_ActivateOverlayBrowser(TKGS(a, 0)))),
     1},
    {"steam_activate_overlay_user",
     STEAM_BUILTIN(Result_SetReal(r, 0); if (!Steam_IsInitialised()) return; const char* dialog = TKGS(a, 0);
                   Result_SetReal(r, Steam_ActivateOverlayUser(dialog, static_cast<uint64_t>(TKGI64(a, 1))))),
     2},
    {"steam_activate_overlay_store",
     STEAM_BUILTIN(Result_SetReal(r, 0); if (!Steam_IsInitialised()) return;
                   Result_SetReal(r, Steam_ActivateOverlayStore(TKGU32(a, 0)))),
     1},
    {"steam_get_user_persona_name",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetUserPersonaName(static_cast<uint64_t>(TKGI64(a, 0))))),
     1},
    {"steam_set_achievement", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_SetAchievement(TKGS(a, 0)))), 1},
    {"steam_get_achievement", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetAchievement(TKGS(a, 0)))), 1},
    {"steam_clear_achievement", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_ClearAchievement(TKGS(a, 0)))),
     1},
    {"steam_set_stat_int",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0);
                   Result_SetReal(r, Steam_SetStatInt(name, TKGI32(a, 1)))),
     2},
    {"steam_set_stat_float",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0);
                   Result_SetReal(r, Steam_SetStatFloat(name, TKGR(a, 1)))),
     2},
    {"steam_set_stat_avg_rate",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const double count = TKGR(a, 1);
                   Result_SetReal(r, Steam_SetStatAvgRate(name, count, TKGR(a, 2)))),
     3},
    {"steam_get_stat_int", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetStatInt(TKGS(a, 0)))), 1},
    {"steam_get_stat_float", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetStatFloat(TKGS(a, 0)))), 1},
    {"steam_get_stat_avg_rate", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetStatAvgRate(TKGS(a, 0)))), 1},
    // The two resets never write a result: the caller keeps the value it had.
    {"steam_reset_all_stats", STEAM_BUILTIN((void)r; if (Steam_IsInitialised()) Steam_ResetAllStats()), 0},
    {"steam_reset_all_stats_achievements",
     STEAM_BUILTIN((void)r; if (Steam_IsInitialised()) Steam_ResetAllStatsAchievements()), 0},
    {"steam_stats_ready", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_StatsReady())), 0},
    {"steam_create_leaderboard",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const int32_t sort = TKGI32(a, 1);
                   Result_SetReal(r, Steam_CreateLeaderboard(name, sort, TKGI32(a, 2)))),
     3},
    {"steam_upload_score",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0);
                   Result_SetReal(r, steam_upload_score_buffer(name, -1, false, TKGI32(a, 1)))),
     2},
    {"steam_download_scores_around_user",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const int32_t start = TKGI32(a, 1);
                   Result_SetReal(r, Steam_DownloadScoresAroundUser(name, start, TKGI32(a, 2)))),
     3},
    {"steam_download_scores",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const int32_t start = TKGI32(a, 1);
                   Result_SetReal(r, Steam_DownloadScores(name, start, TKGI32(a, 2)))),
     3},
    {"steam_download_friends_scores",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_DownloadFriendsScores(TKGS(a, 0)))), 1},
    {"steam_upload_score_buffer",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const int32_t score = TKGI32(a, 1);
                   Result_SetReal(r, steam_upload_score_buffer(name, TKGI32(a, 2), false, score))),
     3},
    {"steam_upload_score_ext",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const int32_t score = TKGI32(a, 1);
                   Result_SetReal(r, steam_upload_score_buffer(name, -1, TKGB(a, 2), score))),
     3},
    {"steam_upload_score_buffer_ext",
     STEAM_BUILTIN(if (Off(r, -1)) return; const char* name = TKGS(a, 0); const int32_t score = TKGI32(a, 1);
                   const int32_t buffer = TKGI32(a, 2);
                   Result_SetReal(r, steam_upload_score_buffer(name, buffer, TKGB(a, 3), score))),
     4},
    {"steam_get_app_id", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetAppId())), 0},
    {"steam_get_user_account_id", STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_GetUserAccountId())), 0},
    {"steam_ugc_download",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t content = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_Download(static_cast<uint64_t>(content), TKGS(a, 1)))),
     2},
    {"steam_ugc_create_item",
     STEAM_BUILTIN(if (Off(r, -1)) return; const uint32_t app = TKGU32(a, 0);
                   Result_SetReal(r, Steam_UGC_CreateItem(app, TKGI32(a, 1)))),
     2},
    // Without Steam nothing is written.
    {"steam_ugc_start_item_update",
     STEAM_BUILTIN(if (!Steam_IsInitialised()) return; const uint32_t app = TKGU32(a, 0);
                   Int64(r, static_cast<int64_t>(Steam_UGC_StartItemUpdate(app, static_cast<uint64_t>(TKGI64(a, 1)))))),
     2},
    {"steam_ugc_set_item_title",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_SetItemTitle(static_cast<uint64_t>(update), TKGS(a, 1)))),
     2},
    {"steam_ugc_set_item_description",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_SetItemDescription(static_cast<uint64_t>(update), TKGS(a, 1)))),
     2},
    {"steam_ugc_set_item_visibility",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_SetItemVisibility(static_cast<uint64_t>(update), TKGI32(a, 1)))),
     2},
    {"steam_ugc_set_item_tags",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   const std::vector<const char*> tags = TagTexts(a[1]);
                   Result_SetReal(r, tags.empty() ? 0 : Steam_UGC_SetItemTags(static_cast<uint64_t>(update), tags))),
     2},
    {"steam_ugc_set_item_content",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_SetItemContent(static_cast<uint64_t>(update), TKGS(a, 1)))),
     2},
    {"steam_ugc_set_item_preview",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_SetItemPreview(static_cast<uint64_t>(update), TKGS(a, 1)))),
     2},
    {"steam_ugc_submit_item_update",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_SubmitItemUpdate(static_cast<uint64_t>(update), TKGS(a, 1)))),
     2},
    {"steam_ugc_get_item_update_progress",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t update = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_GetItemUpdateProgress(static_cast<uint64_t>(update), TKGI32(a, 1)))),
     2},
    {"steam_ugc_subscribe_item",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_UGC_SubscribeItem(static_cast<uint64_t>(TKGI64(a, 0))))),
     1},
    {"steam_ugc_unsubscribe_item",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_UGC_UnsubscribeItem(static_cast<uint64_t>(TKGI64(a, 0))))),
     1},
    {"steam_ugc_num_subscribed_items",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_UGC_NumSubscribedItems())), 0},
    {"steam_ugc_get_subscribed_items",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_UGC_GetSubscribedItems(TKGI32(a, 0)))), 1},
    {"steam_ugc_get_item_install_info",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t item = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_GetItemInstallInfo(static_cast<uint64_t>(item), TKGI32(a, 1)))),
     2},
    {"steam_ugc_get_item_update_info",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t item = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_GetItemUpdateInfo(static_cast<uint64_t>(item), TKGI32(a, 1)))),
     2},
    {"steam_ugc_request_item_details",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t item = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_RequestItemDetails(static_cast<uint64_t>(item), TKGI32(a, 1)))),
     2},
    {"steam_ugc_create_query_user",
     STEAM_BUILTIN(if (OffInt64(r)) return; const int32_t list = TKGI32(a, 0); const int32_t matching = TKGI32(a, 1);
                   const int32_t sort = TKGI32(a, 2);
                   Int64(r, static_cast<int64_t>(Steam_UGC_CreateQueryUser(list, matching, sort, TKGI32(a, 3))))),
     4},
    {"steam_ugc_create_query_user_ex",
     STEAM_BUILTIN(if (OffInt64(r)) return; const int32_t list = TKGI32(a, 0); const int32_t matching = TKGI32(a, 1);
                   const int32_t sort = TKGI32(a, 2); const int32_t page = TKGI32(a, 3);
                   const uint32_t account = TKGU32(a, 4); const uint32_t creator = TKGU32(a, 5);
                   Int64(r, static_cast<int64_t>(Steam_UGC_CreateQueryUserEx(list, matching, sort, page, account,
                                                                             creator, TKGU32(a, 6))))),
     7},
    {"steam_ugc_create_query_all",
     STEAM_BUILTIN(if (OffInt64(r)) return; const int32_t type = TKGI32(a, 0); const int32_t matching = TKGI32(a, 1);
                   Int64(r, static_cast<int64_t>(Steam_UGC_CreateQueryAll(type, matching, TKGI32(a, 2))))),
     3},
    {"steam_ugc_create_query_all_ex",
     STEAM_BUILTIN(
         if (OffInt64(r)) return; const int32_t type = TKGI32(a, 0); const int32_t matching = TKGI32(a, 1);
         const int32_t page = TKGI32(a, 2); const uint32_t creator = TKGU32(a, 3);
         Int64(r, static_cast<int64_t>(Steam_UGC_CreateQueryAllEx(type, matching, page, creator, TKGU32(a, 4))))),
     5},
    {"steam_ugc_query_set_cloud_filename_filter",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_QuerySetCloudFilenameFilter(static_cast<uint64_t>(query), TKGS(a, 1)))),
     2},
    {"steam_ugc_query_set_match_any_tag",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_QuerySetMatchAnyTag(static_cast<uint64_t>(query), TKGI32(a, 1)))),
     2},
    {"steam_ugc_query_set_search_text",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_QuerySetSearchText(static_cast<uint64_t>(query), TKGS(a, 1)))),
     2},
    {"steam_ugc_query_set_ranked_by_trend_days",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_QuerySetRankedByTrendDays(static_cast<uint64_t>(query), TKGI32(a, 1)))),
     2},
    {"steam_ugc_query_add_required_tag",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_QueryAddRequiredTag(static_cast<uint64_t>(query), TKGS(a, 1)))),
     2},
    {"steam_ugc_query_add_excluded_tag",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_QueryAddExcludedTag(static_cast<uint64_t>(query), TKGS(a, 1)))),
     2},
    {"steam_ugc_query_set_return_long_description",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0); Result_SetReal(
                       r, Steam_UGC_QuerySetReturnLongDescription(static_cast<uint64_t>(query), TKGI32(a, 1)))),
     2},
    {"steam_ugc_query_set_return_total_only",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0);
                   Result_SetReal(r, Steam_UGC_QuerySetReturnTotalOnly(static_cast<uint64_t>(query), TKGI32(a, 1)))),
     2},
    {"steam_ugc_query_set_allow_cached_response",
     STEAM_BUILTIN(if (Off(r, -1)) return; const int64_t query = TKGI64(a, 0); Result_SetReal(
                       r, Steam_UGC_QuerySetAllowCachedResponse(static_cast<uint64_t>(query), TKGI32(a, 1)))),
     2},
    {"steam_ugc_send_query",
     STEAM_BUILTIN(if (!Off(r, -1)) Result_SetReal(r, Steam_UGC_SendQuery(static_cast<uint64_t>(TKGI64(a, 0))))), 1},
};

#undef STEAM_BUILTIN
} // namespace

void InitSteamFunctions()
{
    Steam_Init();
    for (const SSteamBuiltin& entry : kSteamBuiltins)
        Builtin_Register(entry.name, entry.function, entry.argCount, false);
}
