/*
 * Connects the steam_* script functions to the Steam back ends. Each built-in first checks that
 * Steam is initialised, then reads its arguments from args, calls one back end and writes the
 * answer into result as a real, a string or a 64-bit integer. The helpers at the top supply the
 * answer for the case without Steam and do the conversions the built-ins share. The table at the
 * end ties script names to these functions, and InitSteamFunctions starts Steam and registers that
 * table. No state is kept here; it lives in the back ends.
 */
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
// Used for Steam ids and handles, which need all 64 bits; a real is a double and holds whole
// numbers exactly only up to 2^53. Value, flags and kind are set together so that nothing of the
// slot's former content is left to misread.
void Int64(RValue& result, int64_t value)
{
    result.v64 = value;
    result.flags = 0;
    result.kind = KIND_INT64;
}

// Only a character pointer is handed on, without a length, so a text with a zero byte inside ends
// at that byte for the script.
void Text(RValue& result, const std::string& text)
{
    Result_SetString(result, text.c_str());
}

// Without Steam the answer is written and the built-in ends without reading its arguments.
bool Off(RValue& result, double answer)
{
    // The return value tells the caller to stop: true means the answer is already in result, false
    // means result is untouched and the built-in must go on and fill it.
    if (Steam_IsInitialised()) return false;
    Result_SetReal(result, answer);
    return true;
}

// The counterpart of Off for built-ins that return text: the script gets a string in both cases
// and can use it without testing its type.
bool OffText(RValue& result)
{
    if (Steam_IsInitialised()) return false;
    Result_SetString(result, "");
    return true;
}

// The counterpart for ids and handles. The -1 is stored as a 64-bit integer, the same kind the
// built-in returns when Steam runs.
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
    // The checks run from left to right and each protects the next: pArray may be read only for an
    // array, m_RowCount only when the pointer is set, and row 0 below only when there is at least
    // one row.
    if (value.Kind() != KIND_ARRAY || value.pArray == nullptr || value.pArray->m_RowCount < 1) return tags;
    const SValueArrayRow& row = value.pArray->m_pRows[0];
    for (int i = 0; i < row.m_Length; ++i)
    {
        const RValue& cell = row.m_pCells[i];
        // For ["maps", 3, "coop"] the list becomes "maps", "coop": the number leaves no gap. The
        // pointers are borrowed from the array's own strings, so the list must be used while the
        // array is alive and unchanged.
        if (cell.Kind() == KIND_STRING) tags.push_back(cell.pString != nullptr ? cell.pString->m_pText : nullptr);
    }
    return tags;
}

TK_BUILTIN(F_SteamActivateOverlay)
{
    // A script can tell three cases apart: -1 without Steam, 0 when the index is outside 0..5 or
    // the friends interface is absent, and 1 when the dialog was requested.
    if (!Off(result, -1)) Result_SetReal(result, Steam_ActivateOverlay(TKGI32(args, 0)));
}

TK_BUILTIN(F_SteamIsOverlayEnabled)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_IsOverlayEnabled());
}

TK_BUILTIN(F_SteamIsOverlayActivated)
{
    // Differs from the enabled query above: this one reflects the overlay being open at the last
    // callback, the other whether it can be opened at all.
    if (!Off(result, -1)) Result_SetReal(result, Steam_IsOverlayActivated());
}

TK_BUILTIN(F_SteamGetPersonaName)
{
    // Two fallbacks exist: an empty string when Steam is not initialised, and "Unknown" when it is
    // but the friends interface is absent.
    if (!OffText(result)) Text(result, Steam_GetPersonaName());
}

TK_BUILTIN(F_SteamInitialised)
{
    // Does not go through Off, because the missing initialisation is itself the answer here: 0,
    // not -1. Scripts can call it first to find out whether the -1 answers of the others are to be
    // expected.
    Result_SetReal(result, Steam_IsInitialised() ? 1 : 0);
}

TK_BUILTIN(F_SteamIsCloudEnabledForApp)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_IsCloudEnabledForApp());
}

TK_BUILTIN(F_SteamIsCloudEnabledForAccount)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_IsCloudEnabledForAccount());
}

TK_BUILTIN(F_SteamFilePersisted)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_FilePersisted(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamGetQuotaTotal)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetQuotaTotal());
}

TK_BUILTIN(F_SteamGetQuotaFree)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetQuotaFree());
}

TK_BUILTIN(F_SteamFileWrite)
{
    // Built-ins with several arguments use this early return instead of the one-line form, since
    // they need statements of their own to read the arguments.
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    // Name and data are read in separate statements and only the last argument inside the call.
    // C++ leaves the order in which call arguments are evaluated open, so two readers in one call
    // could run in either order.
    const char* data = TKGS(args, 1);
    Result_SetReal(result, Steam_FileWrite(name, data, TKGI32(args, 2)));
}

TK_BUILTIN(F_SteamFileWriteFile)
{
    if (Off(result, -1)) return;
    const char* cloud = TKGS(args, 0);
    Result_SetReal(result, Steam_FileWriteFile(cloud, TKGS(args, 1)));
}

TK_BUILTIN(F_SteamFileRead)
{
    if (OffText(result)) return;
    std::string text;
    // The condition is evaluated first and fills text, which is then used only on success. A
    // failed read gives an empty string, so a script cannot tell it from a read that succeeded
    // with no content; steam_file_exists can be asked beforehand.
    Text(result, Steam_FileRead(TKGS(args, 0), text) ? text : std::string());
}

TK_BUILTIN(F_SteamFileDelete)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_FileDelete(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamFileExists)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_FileExists(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamFileSize)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_FileSize(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamFileShare)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_FileShare(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamPublishWorkshopFile)
{
    if (Off(result, -1)) return;
    const char* file = TKGS(args, 0);
    const char* preview = TKGS(args, 1);
    const char* title = TKGS(args, 2);
    Result_SetReal(result, Steam_PublishWorkshopFile(file, preview, title, TKGS(args, 3)));
}

TK_BUILTIN(F_SteamIsScreenshotRequested)
{
    // Asking consumes the request: the back end clears its flag when it answers 1. A script should
    // keep the answer in a variable, as a second call for the same request returns 0.
    if (!Off(result, -1)) Result_SetReal(result, Steam_IsScreenshotRequested());
}

TK_BUILTIN(F_SteamSendScreenshot)
{
    if (Off(result, -1)) return;
    const char* file = TKGS(args, 0);
    const int32_t width = TKGI32(args, 1);
    // The handle comes back as a 64-bit integer and is turned into a real here. -1 has two
    // sources: Steam is not initialised, or the back end could not find the file.
    Result_SetReal(result, static_cast<double>(Steam_SendScreenshot(file, width, TKGI32(args, 2))));
}

TK_BUILTIN(F_SteamIsUserLoggedOn)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_IsUserLoggedOn());
}

TK_BUILTIN(F_SteamGetUserSteamId)
{
    // Returned as a 64-bit integer because a real would change the id: 76561197960265729 would be
    // rounded to 76561197960265728, the id of another account.
    if (!OffInt64(result)) Int64(result, static_cast<int64_t>(Steam_GetUserSteamId()));
}

TK_BUILTIN(F_SteamCurrentGameLanguage)
{
    if (!OffText(result)) Text(result, Steam_GetCurrentGameLanguage());
}

TK_BUILTIN(F_SteamAvailableLanguages)
{
    if (!OffText(result)) Text(result, Steam_GetAvailableGameLanguages());
}

TK_BUILTIN(F_SteamActivateOverlayBrowser)
{
    // The three overlay calls from here on answer 0 without Steam, not the -1 of most built-ins.
    // The 0 is written before the check so that the early return leaves a defined answer.
    Result_SetReal(result, 0);
    if (!Steam_IsInitialised()) return;
    Result_SetReal(result, Steam_ActivateOverlayBrowser(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamActivateOverlayUser)
{
    Result_SetReal(result, 0);
    if (!Steam_IsInitialised()) return;
    const char* dialog = TKGS(args, 0);
    // The script's value is read as a signed 64-bit integer and cast to unsigned; the cast keeps
    // the bit pattern, so an id obtained from steam_get_user_steam_id arrives unchanged.
    Result_SetReal(result, Steam_ActivateOverlayUser(dialog, static_cast<uint64_t>(TKGI64(args, 1))));
}

TK_BUILTIN(F_SteamActivateOverlayStore)
{
    Result_SetReal(result, 0);
    if (!Steam_IsInitialised()) return;
    Result_SetReal(result, Steam_ActivateOverlayStore(TKGU32(args, 0)));
}

TK_BUILTIN(F_SteamGetUserPersonaName)
{
    // The answer is a request id, not the name. The script keeps it and compares it with "id" in
    // the asynchronous event; the event is posted during this call, and only if Steam already has
    // the name.
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetUserPersonaName(static_cast<uint64_t>(TKGI64(args, 0))));
}

TK_BUILTIN(F_SteamSetAchievement)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_SetAchievement(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamGetAchievement)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetAchievement(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamClearAchievement)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_ClearAchievement(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamSetStatInt)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    // Integer stats are read as 32-bit integers, while the float variant below reads a real; the
    // script has to choose the function that fits the stat's type, as no conversion between the
    // two is made here.
    Result_SetReal(result, Steam_SetStatInt(name, TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamSetStatFloat)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    Result_SetReal(result, Steam_SetStatFloat(name, TKGR(args, 1)));
}

TK_BUILTIN(F_SteamSetStatAvgRate)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    // The count goes before the last argument, both as reals. It is read on its own line so that
    // the arguments are still taken from left to right.
    const double count = TKGR(args, 1);
    Result_SetReal(result, Steam_SetStatAvgRate(name, count, TKGR(args, 2)));
}

TK_BUILTIN(F_SteamGetStatInt)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetStatInt(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamGetStatFloat)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetStatFloat(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamGetStatAvgRate)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetStatAvgRate(TKGS(args, 0)));
}

// The two resets never write a result: the caller keeps the value it had.
TK_BUILTIN(F_SteamResetAllStats)
{
    // As nothing is written, a script cannot learn from the return value whether the reset took
    // place; steam_initialised tells whether it was attempted.
    if (Steam_IsInitialised()) Steam_ResetAllStats();
}

TK_BUILTIN(F_SteamResetAllStatsAchievements)
{
    if (Steam_IsInitialised()) Steam_ResetAllStatsAchievements();
}

TK_BUILTIN(F_SteamStatsReady)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_StatsReady());
}

TK_BUILTIN(F_SteamCreateLeaderboard)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    const int32_t sort = TKGI32(args, 1);
    Result_SetReal(result, Steam_CreateLeaderboard(name, sort, TKGI32(args, 2)));
}

TK_BUILTIN(F_SteamUploadScore)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    // The four upload built-ins share this back end, which takes name, buffer, flag and score in
    // that order. This plain form has neither buffer nor flag, so it passes -1 and false. The
    // score goes last although the script gives it second.
    Result_SetReal(result, steam_upload_score_buffer(name, -1, false, TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamDownloadScoresAroundUser)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    const int32_t start = TKGI32(args, 1);
    Result_SetReal(result, Steam_DownloadScoresAroundUser(name, start, TKGI32(args, 2)));
}

TK_BUILTIN(F_SteamDownloadScores)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    const int32_t start = TKGI32(args, 1);
    Result_SetReal(result, Steam_DownloadScores(name, start, TKGI32(args, 2)));
}

TK_BUILTIN(F_SteamDownloadFriendsScores)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_DownloadFriendsScores(TKGS(args, 0)));
}

TK_BUILTIN(F_SteamUploadScoreBuffer)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    const int32_t score = TKGI32(args, 1);
    // The script's order is name, score, buffer, so the last two change places: (name, 500, 7)
    // becomes (name, 7, false, 500). Score and buffer are both 32-bit integers, and the compiler
    // would not notice a swap.
    Result_SetReal(result, steam_upload_score_buffer(name, TKGI32(args, 2), false, score));
}

TK_BUILTIN(F_SteamUploadScoreExt)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    const int32_t score = TKGI32(args, 1);
    // The third script argument is the flag here, not a buffer as in the function above, so -1
    // again fills the buffer's place.
    Result_SetReal(result, steam_upload_score_buffer(name, -1, TKGB(args, 2), score));
}

TK_BUILTIN(F_SteamUploadScoreBufferExt)
{
    if (Off(result, -1)) return;
    const char* name = TKGS(args, 0);
    const int32_t score = TKGI32(args, 1);
    const int32_t buffer = TKGI32(args, 2);
    // The full form with buffer and flag: (name, 500, 7, true) becomes (name, 7, true, 500).
    Result_SetReal(result, steam_upload_score_buffer(name, buffer, TKGB(args, 3), score));
}

TK_BUILTIN(F_SteamGetAppId)
{
    // The back end returns an unsigned 32-bit number, which a real holds exactly, so the 64-bit
    // form is not needed. The same goes for the account id below.
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetAppId());
}

TK_BUILTIN(F_SteamGetUserAccountId)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_GetUserAccountId());
}

TK_BUILTIN(F_SteamUgcDownload)
{
    if (Off(result, -1)) return;
    // The content handle is read in full 64 bits before the second argument; reading it as a
    // 32-bit integer or a real could cut it and name other content.
    const int64_t content = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_Download(static_cast<uint64_t>(content), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcCreateItem)
{
    if (Off(result, -1)) return;
    const uint32_t app = TKGU32(args, 0);
    Result_SetReal(result, Steam_UGC_CreateItem(app, TKGI32(args, 1)));
}

// Without Steam nothing is written.
TK_BUILTIN(F_SteamUgcStartItemUpdate)
{
    if (!Steam_IsInitialised()) return;
    const uint32_t app = TKGU32(args, 0);
    // The update handle leaves as a signed 64-bit integer, and the setters below read it back with
    // TKGI64 and cast it to unsigned. Both casts keep the bits: a handle with its top bit set
    // looks negative to the script but returns as the same handle.
    Int64(result, static_cast<int64_t>(Steam_UGC_StartItemUpdate(app, static_cast<uint64_t>(TKGI64(args, 1)))));
}

TK_BUILTIN(F_SteamUgcSetItemTitle)
{
    if (Off(result, -1)) return;
    // Item setters work on an open update: the script obtains the handle from
    // steam_ugc_start_item_update, sets what should change, and submits last.
    const int64_t update = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_SetItemTitle(static_cast<uint64_t>(update), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcSetItemDescription)
{
    if (Off(result, -1)) return;
    const int64_t update = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_SetItemDescription(static_cast<uint64_t>(update), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcSetItemVisibility)
{
    if (Off(result, -1)) return;
    const int64_t update = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_SetItemVisibility(static_cast<uint64_t>(update), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcSetItemTags)
{
    if (Off(result, -1)) return;
    const int64_t update = TKGI64(args, 0);
    // The argument is examined as a raw value instead of through a reader, because an array is
    // expected. Something other than an array gives an empty list.
    const std::vector<const char*> tags = TagTexts(args[1]);
    // With no string in the array the answer is 0 and the back end is not called. Both [] and [1,
    // 2] end here, so an empty array does not clear an item's tags.
    Result_SetReal(result, tags.empty() ? 0 : Steam_UGC_SetItemTags(static_cast<uint64_t>(update), tags));
}

TK_BUILTIN(F_SteamUgcSetItemContent)
{
    if (Off(result, -1)) return;
    const int64_t update = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_SetItemContent(static_cast<uint64_t>(update), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcSetItemPreview)
{
    if (Off(result, -1)) return;
    const int64_t update = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_SetItemPreview(static_cast<uint64_t>(update), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcSubmitItemUpdate)
{
    if (Off(result, -1)) return;
    const int64_t update = TKGI64(args, 0);
    // Closes the sequence begun with steam_ugc_start_item_update: Steam uploads what was set on
    // the handle before this call, so the setters have to come first. The second argument is
    // handed on as text along with the handle.
    Result_SetReal(result, Steam_UGC_SubmitItemUpdate(static_cast<uint64_t>(update), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcGetItemUpdateProgress)
{
    if (Off(result, -1)) return;
    // Takes the same update handle as the setters, which is why a script should keep it after
    // submitting.
    const int64_t update = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_GetItemUpdateProgress(static_cast<uint64_t>(update), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcSubscribeItem)
{
    // From here on the 64-bit argument names a workshop item, not an update handle. Both are plain
    // integers to a script, so nothing here would notice one passed for the other.
    if (!Off(result, -1)) Result_SetReal(result, Steam_UGC_SubscribeItem(static_cast<uint64_t>(TKGI64(args, 0))));
}

TK_BUILTIN(F_SteamUgcUnsubscribeItem)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_UGC_UnsubscribeItem(static_cast<uint64_t>(TKGI64(args, 0))));
}

TK_BUILTIN(F_SteamUgcNumSubscribedItems)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_UGC_NumSubscribedItems());
}

TK_BUILTIN(F_SteamUgcGetSubscribedItems)
{
    if (!Off(result, -1)) Result_SetReal(result, Steam_UGC_GetSubscribedItems(TKGI32(args, 0)));
}

TK_BUILTIN(F_SteamUgcGetItemInstallInfo)
{
    if (Off(result, -1)) return;
    const int64_t item = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_GetItemInstallInfo(static_cast<uint64_t>(item), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcGetItemUpdateInfo)
{
    if (Off(result, -1)) return;
    const int64_t item = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_GetItemUpdateInfo(static_cast<uint64_t>(item), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcRequestItemDetails)
{
    if (Off(result, -1)) return;
    const int64_t item = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_RequestItemDetails(static_cast<uint64_t>(item), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcCreateQueryUser)
{
    if (OffInt64(result)) return;
    const int32_t list = TKGI32(args, 0);
    const int32_t matching = TKGI32(args, 1);
    const int32_t sort = TKGI32(args, 2);
    // The query handle is returned in 64 bits for the setters and steam_ugc_send_query to take
    // back. Without Steam the script gets -1 of the same kind and should test for it before going
    // on.
    Int64(result, static_cast<int64_t>(Steam_UGC_CreateQueryUser(list, matching, sort, TKGI32(args, 3))));
}

TK_BUILTIN(F_SteamUgcCreateQueryUserEx)
{
    if (OffInt64(result)) return;
    const int32_t list = TKGI32(args, 0);
    const int32_t matching = TKGI32(args, 1);
    const int32_t sort = TKGI32(args, 2);
    const int32_t page = TKGI32(args, 3);
    // The last three arguments are read as unsigned 32-bit numbers: account and app ids may exceed
    // 2147483647, the largest value the signed reader's type can hold.
    const uint32_t account = TKGU32(args, 4);
    const uint32_t creator = TKGU32(args, 5);
    Int64(result, static_cast<int64_t>(
                      Steam_UGC_CreateQueryUserEx(list, matching, sort, page, account, creator, TKGU32(args, 6))));
}

TK_BUILTIN(F_SteamUgcCreateQueryAll)
{
    if (OffInt64(result)) return;
    const int32_t type = TKGI32(args, 0);
    const int32_t matching = TKGI32(args, 1);
    // Unlike the user queries, this form takes no list and no sort order; the three numbers are
    // passed on in the script's order.
    Int64(result, static_cast<int64_t>(Steam_UGC_CreateQueryAll(type, matching, TKGI32(args, 2))));
}

TK_BUILTIN(F_SteamUgcCreateQueryAllEx)
{
    if (OffInt64(result)) return;
    const int32_t type = TKGI32(args, 0);
    const int32_t matching = TKGI32(args, 1);
    const int32_t page = TKGI32(args, 2);
    // The extended form adds two unsigned ids after the page, where the short form ends.
    const uint32_t creator = TKGU32(args, 3);
    Int64(result, static_cast<int64_t>(Steam_UGC_CreateQueryAllEx(type, matching, page, creator, TKGU32(args, 4))));
}

TK_BUILTIN(F_SteamUgcQuerySetCloudFilenameFilter)
{
    if (Off(result, -1)) return;
    // The query setters expect a handle from one of the create functions and have to run before
    // steam_ugc_send_query, since Steam takes the options as they stand when the query is sent.
    const int64_t query = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_QuerySetCloudFilenameFilter(static_cast<uint64_t>(query), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcQuerySetMatchAnyTag)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    // The switch is passed on as a 32-bit integer, like those of the other on/off options below,
    // and not through the boolean reader used for score uploads.
    Result_SetReal(result, Steam_UGC_QuerySetMatchAnyTag(static_cast<uint64_t>(query), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcQuerySetSearchText)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_QuerySetSearchText(static_cast<uint64_t>(query), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcQuerySetRankedByTrendDays)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_QuerySetRankedByTrendDays(static_cast<uint64_t>(query), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcQueryAddRequiredTag)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    // Takes one tag per call; a script that needs several calls it once for each on the same
    // handle. Whether all of them must match or one is enough is set with
    // steam_ugc_query_set_match_any_tag.
    Result_SetReal(result, Steam_UGC_QueryAddRequiredTag(static_cast<uint64_t>(query), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcQueryAddExcludedTag)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_QueryAddExcludedTag(static_cast<uint64_t>(query), TKGS(args, 1)));
}

TK_BUILTIN(F_SteamUgcQuerySetReturnLongDescription)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_QuerySetReturnLongDescription(static_cast<uint64_t>(query), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcQuerySetReturnTotalOnly)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_QuerySetReturnTotalOnly(static_cast<uint64_t>(query), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcQuerySetAllowCachedResponse)
{
    if (Off(result, -1)) return;
    const int64_t query = TKGI64(args, 0);
    Result_SetReal(result, Steam_UGC_QuerySetAllowCachedResponse(static_cast<uint64_t>(query), TKGI32(args, 1)));
}

TK_BUILTIN(F_SteamUgcSendQuery)
{
    // The last step for a query handle. Sending only starts the request; Steam delivers the
    // results later, so the value returned here is not the result list.
    if (!Off(result, -1)) Result_SetReal(result, Steam_UGC_SendQuery(static_cast<uint64_t>(TKGI64(args, 0))));
}

// The family in registration order.
const SBuiltinEntry kSteamBuiltins[STEAM_BUILTIN_COUNT] = {
    {"steam_activate_overlay", F_SteamActivateOverlay, 1, false},
    {"steam_is_overlay_enabled", F_SteamIsOverlayEnabled, 0, false},
    {"steam_is_overlay_activated", F_SteamIsOverlayActivated, 0, false},
    {"steam_get_persona_name", F_SteamGetPersonaName, 0, false},
    {"steam_initialised", F_SteamInitialised, 0, false},
    {"steam_is_cloud_enabled_for_app", F_SteamIsCloudEnabledForApp, 0, false},
    {"steam_is_cloud_enabled_for_account", F_SteamIsCloudEnabledForAccount, 0, false},
    {"steam_file_persisted", F_SteamFilePersisted, 1, false},
    {"steam_get_quota_total", F_SteamGetQuotaTotal, 0, false},
    {"steam_get_quota_free", F_SteamGetQuotaFree, 0, false},
    {"steam_file_write", F_SteamFileWrite, 3, false},
    {"steam_file_write_file", F_SteamFileWriteFile, 2, false},
    {"steam_file_read", F_SteamFileRead, 1, false},
    {"steam_file_delete", F_SteamFileDelete, 1, false},
    {"steam_file_exists", F_SteamFileExists, 1, false},
    {"steam_file_size", F_SteamFileSize, 1, false},
    {"steam_file_share", F_SteamFileShare, 1, false},
    {"steam_publish_workshop_file", F_SteamPublishWorkshopFile, 4, false},
    {"steam_is_screenshot_requested", F_SteamIsScreenshotRequested, 0, false},
    {"steam_send_screenshot", F_SteamSendScreenshot, 3, false},
    {"steam_is_user_logged_on", F_SteamIsUserLoggedOn, 0, false},
    {"steam_get_user_steam_id", F_SteamGetUserSteamId, 0, false},
    {"steam_current_game_language", F_SteamCurrentGameLanguage, 1, false},
    {"steam_available_languages", F_SteamAvailableLanguages, 1, false},
    {"steam_activate_overlay_browser", F_SteamActivateOverlayBrowser, 1, false},
    {"steam_activate_overlay_user", F_SteamActivateOverlayUser, 2, false},
    {"steam_activate_overlay_store", F_SteamActivateOverlayStore, 1, false},
    {"steam_get_user_persona_name", F_SteamGetUserPersonaName, 1, false},
    {"steam_set_achievement", F_SteamSetAchievement, 1, false},
    {"steam_get_achievement", F_SteamGetAchievement, 1, false},
    {"steam_clear_achievement", F_SteamClearAchievement, 1, false},
    {"steam_set_stat_int", F_SteamSetStatInt, 2, false},
    {"steam_set_stat_float", F_SteamSetStatFloat, 2, false},
    {"steam_set_stat_avg_rate", F_SteamSetStatAvgRate, 3, false},
    {"steam_get_stat_int", F_SteamGetStatInt, 1, false},
    {"steam_get_stat_float", F_SteamGetStatFloat, 1, false},
    {"steam_get_stat_avg_rate", F_SteamGetStatAvgRate, 1, false},
    {"steam_reset_all_stats", F_SteamResetAllStats, 0, false},
    {"steam_reset_all_stats_achievements", F_SteamResetAllStatsAchievements, 0, false},
    {"steam_stats_ready", F_SteamStatsReady, 0, false},
    {"steam_create_leaderboard", F_SteamCreateLeaderboard, 3, false},
    {"steam_upload_score", F_SteamUploadScore, 2, false},
    {"steam_download_scores_around_user", F_SteamDownloadScoresAroundUser, 3, false},
    {"steam_download_scores", F_SteamDownloadScores, 3, false},
    {"steam_download_friends_scores", F_SteamDownloadFriendsScores, 1, false},
    {"steam_upload_score_buffer", F_SteamUploadScoreBuffer, 3, false},
    {"steam_upload_score_ext", F_SteamUploadScoreExt, 3, false},
    {"steam_upload_score_buffer_ext", F_SteamUploadScoreBufferExt, 4, false},
    {"steam_get_app_id", F_SteamGetAppId, 0, false},
    {"steam_get_user_account_id", F_SteamGetUserAccountId, 0, false},
    {"steam_ugc_download", F_SteamUgcDownload, 2, false},
    {"steam_ugc_create_item", F_SteamUgcCreateItem, 2, false},
    {"steam_ugc_start_item_update", F_SteamUgcStartItemUpdate, 2, false},
    {"steam_ugc_set_item_title", F_SteamUgcSetItemTitle, 2, false},
    {"steam_ugc_set_item_description", F_SteamUgcSetItemDescription, 2, false},
    {"steam_ugc_set_item_visibility", F_SteamUgcSetItemVisibility, 2, false},
    {"steam_ugc_set_item_tags", F_SteamUgcSetItemTags, 2, false},
    {"steam_ugc_set_item_content", F_SteamUgcSetItemContent, 2, false},
    {"steam_ugc_set_item_preview", F_SteamUgcSetItemPreview, 2, false},
    {"steam_ugc_submit_item_update", F_SteamUgcSubmitItemUpdate, 2, false},
    {"steam_ugc_get_item_update_progress", F_SteamUgcGetItemUpdateProgress, 2, false},
    {"steam_ugc_subscribe_item", F_SteamUgcSubscribeItem, 1, false},
    {"steam_ugc_unsubscribe_item", F_SteamUgcUnsubscribeItem, 1, false},
    {"steam_ugc_num_subscribed_items", F_SteamUgcNumSubscribedItems, 0, false},
    {"steam_ugc_get_subscribed_items", F_SteamUgcGetSubscribedItems, 1, false},
    {"steam_ugc_get_item_install_info", F_SteamUgcGetItemInstallInfo, 2, false},
    {"steam_ugc_get_item_update_info", F_SteamUgcGetItemUpdateInfo, 2, false},
    {"steam_ugc_request_item_details", F_SteamUgcRequestItemDetails, 2, false},
    {"steam_ugc_create_query_user", F_SteamUgcCreateQueryUser, 4, false},
    {"steam_ugc_create_query_user_ex", F_SteamUgcCreateQueryUserEx, 7, false},
    {"steam_ugc_create_query_all", F_SteamUgcCreateQueryAll, 3, false},
    {"steam_ugc_create_query_all_ex", F_SteamUgcCreateQueryAllEx, 5, false},
    {"steam_ugc_query_set_cloud_filename_filter", F_SteamUgcQuerySetCloudFilenameFilter, 2, false},
    {"steam_ugc_query_set_match_any_tag", F_SteamUgcQuerySetMatchAnyTag, 2, false},
    {"steam_ugc_query_set_search_text", F_SteamUgcQuerySetSearchText, 2, false},
    {"steam_ugc_query_set_ranked_by_trend_days", F_SteamUgcQuerySetRankedByTrendDays, 2, false},
    {"steam_ugc_query_add_required_tag", F_SteamUgcQueryAddRequiredTag, 2, false},
    {"steam_ugc_query_add_excluded_tag", F_SteamUgcQueryAddExcludedTag, 2, false},
    {"steam_ugc_query_set_return_long_description", F_SteamUgcQuerySetReturnLongDescription, 2, false},
    {"steam_ugc_query_set_return_total_only", F_SteamUgcQuerySetReturnTotalOnly, 2, false},
    {"steam_ugc_query_set_allow_cached_response", F_SteamUgcQuerySetAllowCachedResponse, 2, false},
    {"steam_ugc_send_query", F_SteamUgcSendQuery, 1, false},
};
} // namespace

// Called to bring up the whole family. Steam_Init's outcome is not tested: the table is registered
// in either case, so scripts that call steam_* functions still find them and receive the answers
// for the case without Steam.
void InitSteamFunctions()
{
    Steam_Init();
    // A new built-in needs both a row in the table and a higher STEAM_BUILTIN_COUNT. Too many rows
    // fail to compile, but too few compile quietly and leave zeroed entries with a null name and
    // function at the end.
    Builtin_RegisterTable(kSteamBuiltins);
}
