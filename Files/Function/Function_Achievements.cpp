#include "Files/Function/Function_Achievements.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/IO/AchievementQueue.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"

#include <cstdio>

namespace
{

constexpr int MAP_PATH_SIZE = 2048;

void F_AchievementAvailable(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, Achievements_IsAvailable() ? 1 : 0);
}

// Exactly a name and a number; otherwise reports the fault and answers false.
bool CheckNameAndNumber(int argc, RValue* args)
{
    if (argc != 2)
    {
        Error_ReportWithContext("Illegal argument count", false);
        return false;
    }
    if (!Arg_IsString(args, 0) || !Arg_IsNumber(args, 1))
    {
        Error_ReportWithContext("Illegal argument type", false);
        return false;
    }
    return true;
}

// achievement_post, achievement_increment and achievement_post_score: the platform's calls are inert here.
void F_AchievementPost(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    CheckNameAndNumber(argc, args);
}

void F_AchievementEvent(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    ErrorConsole->Output("Calling F_Tamrik_AchievementEvent\n");
    Result_SetReal(result, 0);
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
void F_CloudFileSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (!CheckCloudArguments(argc, args)) return;
    const char* name = TKGS(args, 0);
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
    std::fclose(file);
    Result_SetReal(result, g_NextRequestId);
}

void F_CloudStringSave(RValue& result, CInstance*, CInstance*, int argc, RValue* args)
{
    Result_SetReal(result, 0);
    if (!CheckCloudArguments(argc, args)) return;
    Result_SetReal(result, g_NextRequestId);
}

void F_CloudSynchronise(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    Result_SetReal(result, g_NextRequestId);
}

struct SAchievementBuiltin
{
    const char* name;
    BuiltinFunc function;
    int argCount;
    bool flag;
};

const SAchievementBuiltin kAchievementFunctions[] = {
    {"Tamrik_LoginAchievements", Builtin_NoResult, 0, false},
    {"Tamrik_LogoutAchievements", Builtin_NoResult, 0, false},
    {"Tamrik_PostAchievement", F_AchievementPost, 2, false},
    {"Tamrik_PostScore", F_AchievementPost, 2, false},
    {"Tamrik_AchievementsAvailable", F_AchievementAvailable, 0, false},
    {"achievement_available", F_AchievementAvailable, 0, false},
    {"achievement_post_score", F_AchievementPost, 2, false},
    {"achievement_post", F_AchievementPost, 2, false},
    {"achievement_increment", F_AchievementPost, 2, false},
    {"achievement_event", F_AchievementEvent, 1, false},
    {"achievement_login", Builtin_NoResult, 0, false},
    {"achievement_logout", Builtin_NoResult, 0, false},
    {"achievement_reset", Builtin_NoResult, 0, false},
    {"achievement_show_achievements", Builtin_NoResult, 0, false},
    {"achievement_show", Builtin_NoResult, 2, false},
    {"achievement_show_leaderboards", Builtin_NoResult, 0, false},
    {"achievement_load_friends", Builtin_NoResult, 0, false},
    {"achievement_load_leaderboard", Builtin_Zero, 4, false},
    {"achievement_get_pic", Builtin_NoResult, 1, false},
    {"achievement_get_info", Builtin_Zero, 1, false},
    {"achievement_load_progress", Builtin_Zero, 0, false},
    {"achievement_send_challenge", Builtin_Zero, 5, false},
    {"achievement_get_challenges", Builtin_NoResult, 0, false},
    {"achievement_show_challenge_notifications", Builtin_NoResult, 3, false},
    {"cloud_file_save", F_CloudFileSave, 2, true},
    {"cloud_string_save", F_CloudStringSave, 2, true},
    {"cloud_synchronise", F_CloudSynchronise, 0, true},
    {"Tamrik_OF_StartDashboard", Builtin_NoResult, 0, false},
    {"Tamrik_OF_AddAchievement", Builtin_NoResult, 2, false},
    {"Tamrik_OF_AddLeaderboard", Builtin_NoResult, 3, false},
    {"Tamrik_OF_SendChallenge", Builtin_NoResult, 3, false},
    {"Tamrik_OF_SendInvite", Builtin_NoResult, 1, false},
    {"Tamrik_OF_SendSocial", Builtin_NoResult, 3, false},
    {"Tamrik_OF_SetURL", Builtin_NoResult, 1, false},
    {"Tamrik_OF_AcceptChallenge", Builtin_EmptyText, 0, false},
    {"Tamrik_OF_IsOnline", Builtin_Zero, 0, false},
    {"Tamrik_OF_SendChallengeResult", Builtin_NoResult, 2, false},
    {"openfeint_start", Builtin_NoResult, 0, false},
    {"achievement_map_achievement", Builtin_NoResult, 2, false},
    {"achievement_map_leaderboard", Builtin_NoResult, 3, false},
    {"openfeint_send_challenge", Builtin_NoResult, 3, false},
    {"openfeint_send_invite", Builtin_NoResult, 1, false},
    {"openfeint_send_social", Builtin_NoResult, 3, false},
    {"openfeint_set_url", Builtin_NoResult, 1, false},
    {"openfeint_accept_challenge", Builtin_EmptyText, 0, false},
    {"achievement_login_status", Builtin_Zero, 0, false},
    {"openfeint_send_result", Builtin_NoResult, 2, false},
};

} // namespace

void InitAchievementFunctions()
{
    for (const SAchievementBuiltin& entry : kAchievementFunctions)
        Builtin_Register(entry.name, entry.function, entry.argCount, entry.flag);
}
