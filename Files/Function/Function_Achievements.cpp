/*
 * Offers achievements, leaderboards, challenges and cloud saves as built-ins that forward to the
 * Platform_ methods of Shell(). The post functions first check argument count and types, then do
 * nothing more while achievements are unavailable. The cloud functions answer with the next
 * request id and pass Cloud_OnComplete along; that callback turns a finished request record into a
 * map with its id, status and texts. InitAchievementFunctions registers the table that ties the
 * names to these functions.
 */
#include "Files/Function/Function_Achievements.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/IO/AchievementQueue.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Shell/Shell.h"

#include <cstring>
#include <vector>

#include <cstdio>
namespace
{

constexpr int MAP_PATH_SIZE = 2048;

TK_BUILTIN(F_AchievementAvailable)
{
    Result_SetReal(result, Achievements_IsAvailable() ? 1 : 0);
}

// Exactly a name and a number; otherwise reports the fault and answers false.
bool CheckNameAndNumber(int argc, RValue* args)
{
    // Tested ahead of the types, so that args[0] and args[1] are read only when both exist.
    if (argc != 2)
    {
        Error_ReportWithContext("Illegal argument count", false);
        return false;
    }
    // A real, int32, int64 or bool passes as the number; a numeric text does not, so ("a", "5") is
    // refused.
    if (!Arg_IsString(args, 0) || !Arg_IsNumber(args, 1))
    {
        Error_ReportWithContext("Illegal argument type", false);
        return false;
    }
    return true;
}

// achievement_post, achievement_increment and achievement_post_score: checked, then handed to the platform while
// achievements are available.
TK_BUILTIN(F_AchievementPost)
{
    // Set first, so a refused call has a defined result; a successful post answers 0 too.
    // CheckNameAndNumber stands left of && so that bad arguments are reported even while
    // achievements are unavailable.
    Result_SetReal(result, 0);
    if (CheckNameAndNumber(argc, args) && Achievements_IsAvailable())
        Shell().Platform_PostAchievement(TKGS(args, 0), TKGF(args, 1));
}

TK_BUILTIN(F_AchievementIncrement)
{
    Result_SetReal(result, 0);
    if (CheckNameAndNumber(argc, args) && Achievements_IsAvailable())
        Shell().Platform_IncrementAchievement(TKGS(args, 0), TKGF(args, 1));
}

TK_BUILTIN(F_AchievementPostScore)
{
    // The score goes out as a 32-bit integer, unlike the float that the post and increment
    // functions send.
    Result_SetReal(result, 0);
    if (CheckNameAndNumber(argc, args) && Achievements_IsAvailable())
        Shell().Platform_PostScore(TKGS(args, 0), TKGI32(args, 1));
}

TK_BUILTIN(F_AchievementEvent)
{
    ErrorConsole->Output("Calling F_Tamrik_AchievementEvent\n");
    Result_SetReal(result, 0);
    Shell().Platform_AchievementEvent(TKGS(args, 0));
}

TK_BUILTIN(F_AchievementShow)
{
    // The third argument is read only when argc says it exists; a call with two sends 0 in its
    // place.
    Shell().Platform_AchievementShow(TKGI32(args, 0), TKGS(args, 1), argc > 2 ? TKGI32(args, 2) : 0);
}

TK_BUILTIN(F_MapLeaderboard)
{
    Shell().Platform_MapLeaderboard(TKGS(args, 0), TKGS(args, 1), argc > 2 ? TKGI32(args, 2) : 0);
}

TK_BUILTIN(F_AcceptChallenge)
{
    // The platform hands over ownership of the text, which has to come from the allocator that
    // TK_FREE belongs to. Result_SetString must run before the release, because it copies the
    // text; null becomes the empty text.
    char* text = Shell().Platform_OFAcceptChallenge();
    Result_SetString(result, text);
    TK_FREE(text);
}

// Exactly two arguments, at least one a string; otherwise reports the fault and answers false.
bool CheckCloudArguments(int argc, RValue* args)
{
    if (argc != 2)
    {
        Error_ReportWithContext("Illegal argument count", false);
        return false;
    }
    if (!Arg_IsString(args, 0) && !Arg_IsString(args, 1))
    {
        Error_ReportWithContext("Illegal argument type", false);
        return false;
    }
    return true;
}

// The cloud service is inert here: the answer is the id its request would report under, and no event follows.
TK_BUILTIN(F_CloudFileSave)
{
    // Remains the answer on each early return below; the id replaces it only once the file has
    // been read.
    Result_SetReal(result, 0);
    if (!CheckCloudArguments(argc, args)) return;
    const char* name = TKGS(args, 0);
    // The save area is asked before the bundle, so a saved file hides a bundled one of the same
    // name. If neither has it, no path is built and the built-in ends with a console message.
    char path[MAP_PATH_SIZE] = {0};
    if (name != nullptr && LoadSave_SaveFileExists(name))
        LoadSave_MapToSaveArea(path, sizeof path, name);
    else if (name != nullptr && LoadSave_BundleFileExists(name))
        LoadSave_MapToBundle(path, sizeof path, name);
    else
    {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", name != nullptr ? name : "");
        return;
    }
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return;
    }
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // One byte more than the file holds: 10 bytes give a vector of 11. An empty file, or ftell
    // failing with -1, gives a single zero byte and skips fread, so an empty text is sent.
    std::vector<char> contents(size > 0 ? static_cast<size_t>(size) + 1 : 1, '\0');
    const size_t read = size > 0 ? std::fread(contents.data(), 1, static_cast<size_t>(size), file) : 0;
    std::fclose(file);
    // Ends the text after the bytes really read, which also covers a short read; read is at most
    // size, the vector's last index.
    contents[read] = '\0';
    // Taken before the platform call, so an id used up inside it cannot change the answer.
    Result_SetReal(result, g_NextRequestId);
    // The vector is freed when this function returns, so the pointer is valid just for the
    // duration of the call.
    Shell().Platform_CloudSave(contents.data(), TKGS(args, 1), &Cloud_OnComplete);
}

TK_BUILTIN(F_CloudStringSave)
{
    // The answer for refused arguments. Here the first argument is the data itself, where
    // F_CloudFileSave takes a file name.
    Result_SetReal(result, 0);
    if (!CheckCloudArguments(argc, args)) return;
    Result_SetReal(result, g_NextRequestId);
    Shell().Platform_CloudSave(TKGS(args, 0), TKGS(args, 1), &Cloud_OnComplete);
}

TK_BUILTIN(F_CloudSynchronise)
{
    Result_SetReal(result, g_NextRequestId);
    Shell().Platform_CloudSynchronise(&Cloud_OnComplete);
}

// A built-in answering 0 that passes its arguments straight to a platform call.
#define TK_PLATFORM_ZERO(call)                                                                                         \
    [](RValue& result, CInstance*, CInstance*, int, RValue* args)                                                      \
    {                                                                                                                  \
        (void)args;                                                                                                    \
        Result_SetReal(result, 0);                                                                                     \
        call;                                                                                                          \
    }

// TK_PLATFORM_CALL rows leave the result untouched; TK_PLATFORM_ZERO rows set it to 0 before the
// call. Both expand to lambdas without captures, which convert to plain function pointers, so the
// call is evaluated when the built-in runs and not while the table is built. Several services
// appear under two names, such as Tamrik_OF_SetURL and openfeint_set_url, in separate rows that
// have to be changed together.
const SBuiltinEntry kAchievementFunctions[] = {
    {"Tamrik_LoginAchievements", TK_PLATFORM_CALL(Shell().Platform_AchievementLogin()), 0, false},
    {"Tamrik_LogoutAchievements", TK_PLATFORM_CALL(Shell().Platform_AchievementLogout()), 0, false},
    {"Tamrik_PostAchievement", F_AchievementPost, 2, false},
    {"Tamrik_PostScore", F_AchievementPostScore, 2, false},
    {"Tamrik_AchievementsAvailable", F_AchievementAvailable, 0, false},
    {"achievement_available", F_AchievementAvailable, 0, false},
    {"achievement_post_score", F_AchievementPostScore, 2, false},
    {"achievement_post", F_AchievementPost, 2, false},
    {"achievement_increment", F_AchievementIncrement, 2, false},
    {"achievement_event", F_AchievementEvent, 1, false},
    {"achievement_login", TK_PLATFORM_CALL(Shell().Platform_AchievementLogin()), 0, false},
    {"achievement_logout", TK_PLATFORM_CALL(Shell().Platform_AchievementLogout()), 0, false},
    {"achievement_reset", TK_PLATFORM_CALL(Shell().Platform_ResetAchievements()), 0, false},
    {"achievement_show_achievements", TK_PLATFORM_CALL(Shell().Platform_ShowAchievements()), 0, false},
    {"achievement_show", F_AchievementShow, 2, false},
    {"achievement_show_leaderboards", TK_PLATFORM_CALL(Shell().Platform_ShowLeaderboards()), 0, false},
    {"achievement_load_friends", TK_PLATFORM_CALL(Shell().Platform_LoadFriends()), 0, false},
    {"achievement_load_leaderboard",
     TK_PLATFORM_ZERO(
         Shell().Platform_LoadLeaderboard(TKGS(args, 0), TKGI32(args, 1), TKGI32(args, 2), TKGI32(args, 3))),
     4, false},
    {"achievement_get_pic", TK_PLATFORM_CALL(Shell().Platform_GetAchievementPic(TKGS(args, 0))), 1, false},
    {"achievement_get_info", TK_PLATFORM_ZERO(Shell().Platform_GetAchievementInfo(TKGS(args, 0))), 1, false},
    {"achievement_load_progress", TK_PLATFORM_ZERO(Shell().Platform_LoadAchievementProgress()), 0, false},
    {"achievement_send_challenge",
     TK_PLATFORM_ZERO(
         Shell().Platform_SendChallenge(TKGS(args, 0), TKGS(args, 1), TKGI32(args, 2), TKGI32(args, 3), TKGS(args, 4))),
     5, false},
    {"achievement_get_challenges", TK_PLATFORM_CALL(Shell().Platform_GetChallenges()), 0, false},
    {"achievement_show_challenge_notifications",
     TK_PLATFORM_CALL(Shell().Platform_ShowChallengeNotifications(TKGB(args, 0), TKGB(args, 1), TKGB(args, 2))), 3,
     false},
    {"cloud_file_save", F_CloudFileSave, 2, true},
    {"cloud_string_save", F_CloudStringSave, 2, true},
    {"cloud_synchronise", F_CloudSynchronise, 0, true},
    {"Tamrik_OF_StartDashboard", TK_PLATFORM_CALL(Shell().Platform_OFStartDashboard()), 0, false},
    {"Tamrik_OF_AddAchievement", TK_PLATFORM_CALL(Shell().Platform_MapAchievement(TKGS(args, 0), TKGS(args, 1))), 2,
     false},
    {"Tamrik_OF_AddLeaderboard", F_MapLeaderboard, 3, false},
    {"Tamrik_OF_SendChallenge",
     TK_PLATFORM_CALL(Shell().Platform_OFSendChallenge(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2))), 3, false},
    {"Tamrik_OF_SendInvite", TK_PLATFORM_CALL(Shell().Platform_OFSendInvite(TKGS(args, 0))), 1, false},
    {"Tamrik_OF_SendSocial",
     TK_PLATFORM_CALL(Shell().Platform_OFSendSocial(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2))), 3, false},
    {"Tamrik_OF_SetURL", TK_PLATFORM_CALL(Shell().Platform_OFSetURL(TKGS(args, 0))), 1, false},
    {"Tamrik_OF_AcceptChallenge", F_AcceptChallenge, 0, false},
    {"Tamrik_OF_IsOnline",
     [](RValue& result, CInstance*, CInstance*, int, RValue*)
     { Result_SetReal(result, Shell().Platform_AchievementLoginStatus()); },
     0, false},
    {"Tamrik_OF_SendChallengeResult",
     TK_PLATFORM_CALL(Shell().Platform_OFSendChallengeResult(TKGI32(args, 0), TKGS(args, 1))), 2, false},
    {"openfeint_start", TK_PLATFORM_CALL(Shell().Platform_OFStartDashboard()), 0, false},
    {"achievement_map_achievement", TK_PLATFORM_CALL(Shell().Platform_MapAchievement(TKGS(args, 0), TKGS(args, 1))), 2,
     false},
    {"achievement_map_leaderboard", F_MapLeaderboard, 3, false},
    {"openfeint_send_challenge",
     TK_PLATFORM_CALL(Shell().Platform_OFSendChallenge(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2))), 3, false},
    {"openfeint_send_invite", TK_PLATFORM_CALL(Shell().Platform_OFSendInvite(TKGS(args, 0))), 1, false},
    {"openfeint_send_social",
     TK_PLATFORM_CALL(Shell().Platform_OFSendSocial(TKGS(args, 0), TKGS(args, 1), TKGS(args, 2))), 3, false},
    {"openfeint_set_url", TK_PLATFORM_CALL(Shell().Platform_OFSetURL(TKGS(args, 0))), 1, false},
    {"openfeint_accept_challenge", F_AcceptChallenge, 0, false},
    {"achievement_login_status",
     [](RValue& result, CInstance*, CInstance*, int, RValue*)
     { Result_SetReal(result, Shell().Platform_AchievementLoginStatus()); },
     0, false},
    {"openfeint_send_result", TK_PLATFORM_CALL(Shell().Platform_OFSendChallengeResult(TKGI32(args, 0), TKGS(args, 1))),
     2, false},
};

#undef TK_PLATFORM_ZERO

} // namespace

void InitAchievementFunctions()
{
    Builtin_RegisterTable(kAchievementFunctions);
}

// Completion callback handed to the cloud calls above. It copies the record's data, picks the
// texts by the status and stores the new map's id through mapId; record and mapId are both used
// unchecked, so neither may be null. The return value is the event subtype.
int Cloud_OnComplete(HTTP_REQ_CONTEXT* record, void*, int32_t* mapId)
{
    // The data with two zero bytes after it, so that both texts of a status-0 answer end.
    const int32_t length = record->m_pData != nullptr && record->m_dataLength > 0 ? record->m_dataLength : 0;
    // Null data or a length of 0 or less leaves just the two zeros, so the texts below are still
    // valid and empty.
    std::vector<char> data(static_cast<size_t>(length) + 2, '\0');
    if (length > 0) std::memcpy(data.data(), record->m_pData, static_cast<size_t>(length));
    // Only the texts that the status calls for are set; the others go to the map builder as null.
    const char* errorString = nullptr;
    const char* resultString = nullptr;
    const char* description = nullptr;
    const int32_t status = record->m_httpStatus;
    // A negative status makes the data the error text, 0 makes it two texts in a row, and a
    // positive one makes it a single result.
    if (status < 0)
        errorString = data.data();
    else if (status == 0)
    {
        resultString = data.data();
        const size_t first = std::strlen(resultString);
        // For "ok\0new", length 6, first is 2 and the description starts at index 3. For "ok",
        // length 2, no zero lies inside the data, so the description points at index 3, the second
        // added zero, and is empty.
        description = first < static_cast<size_t>(length) ? data.data() + first + 1 : data.data() + length + 1;
    }
    else
        resultString = data.data();
    *mapId = DS_MapCreateFromPairs(5, "id", static_cast<double>(record->m_id), nullptr, "errorString", 0.0, errorString,
                                   "resultString", 0.0, resultString, "status", static_cast<double>(status), nullptr,
                                   "description", 0.0, description);
    return CLOUD_EVENT_SUBTYPE;
}
