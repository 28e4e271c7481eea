/*
 * Answers a set of optional host services with constants: calls without a result drop their
 * arguments, those returning an int give 0, and the text getters return fixed text. The one path
 * that leads elsewhere is Platform_InitAchievements, which hands the platform layer's availability
 * answer to the achievement queue. The only state is a login word that starts at 0 and that no
 * function here raises, so the calls may come in any order and any number of times.
 */
#include "Mac_Runner/PlatformInert.h"

#include "Files/Base/StringValue.h"
#include "Files/IO/AchievementQueue.h"
#include "Mac_Runner/PlatformLayer.h"

namespace
{
// Visible only inside this file and only assigned 0, so Platform_AchievementLoggedIn agrees with
// the constant from Platform_AchievementLoginStatus.
int32_t s_AchievementLoggedIn = 0;
} // namespace

void Platform_InitAchievements()
{
    // The platform layer answers false, so the queue is marked unavailable. Asking the layer
    // instead of writing false here keeps that decision in one place.
    Achievements_SetAvailable(Platform_AchievementsAvailable());
}

void Platform_EnableAds(double, double, int) {}
void Platform_DisableAds(int) {}
void Platform_AdsMove(double, double, int) {}
void Platform_AdsSetup(const char*) {}
void Platform_AdsEvent(const char*) {}
void Platform_AdsEventPreload(const char*) {}
int Platform_AdsDisplayWidth(int)
{
    return 0;
}
int Platform_AdsDisplayHeight(int)
{
    return 0;
}
void Platform_LeaveRating(const char*, const char*, const char*, const char*) {}

int Platform_GetCPUDetails()
{
    return 0;
}
void Platform_PowerSaveEnable(bool) {}

void Platform_AnalyticsEvent(const char*) {}
// The pairs are neither read nor released; they remain the caller's.
void Platform_AnalyticsEventExt(const char*, int, const RValue*) {}

void Platform_AchievementLogin() {}
void Platform_AchievementLogout()
{
    s_AchievementLoggedIn = 0;
}
int Platform_AchievementLoginStatus()
{
    return 0;
}
void Platform_PostAchievement(const char*, float) {}
void Platform_PostScore(const char*, int) {}
void Platform_IncrementAchievement(const char*, float) {}
void Platform_AchievementEvent(const char*) {}
int Platform_SendQueuedAchievement(int, const char*, int)
{
    return 0;
}
int Platform_SendQueuedScore(int, const char*, float)
{
    return 0;
}
void Platform_AchievementShow(int, const char*, int) {}
void Platform_ShowAchievements() {}
void Platform_ShowLeaderboards() {}
void Platform_ShowChallengeNotifications(bool, bool, bool) {}
void Platform_GetChallenges() {}
void Platform_SendChallenge(const char*, const char*, int, int, const char*) {}
void Platform_LoadLeaderboard(const char*, int, int, int) {}
void Platform_LoadFriends() {}
void Platform_GetAchievementPic(const char*) {}
void Platform_GetAchievementInfo(const char*) {}
void Platform_LoadAchievementProgress() {}
void Platform_ResetAchievements() {}

void Platform_OFStartDashboard() {}
void Platform_MapAchievement(const char*, const char*) {}
void Platform_MapLeaderboard(const char*, const char*, int) {}
void Platform_OFSendChallenge(const char*, const char*, const char*) {}
void Platform_OFSendInvite(const char*) {}
void Platform_OFSendSocial(const char*, const char*, const char*) {}
void Platform_OFSetURL(const char*) {}
void Platform_OFSendChallengeResult(int, const char*) {}
char* Platform_OFAcceptChallenge()
{
    // Returns an allocated copy because the caller frees the result; a bare literal would reach
    // the memory manager as a block it did not allocate.
    return String_Dup("");
}

void Platform_CloudSave(const char*, const char*, TCloudCompletion) {}
void Platform_CloudSynchronise(TCloudCompletion) {}

int Platform_FacebookInit()
{
    return 0;
}
int Platform_FacebookLogin(const RValue*, int)
{
    return 0;
}
int Platform_FacebookGraphRequest(const char*, const char*, int, int)
{
    return 0;
}
int Platform_FacebookDialog(const char*, int, int)
{
    return 0;
}
int Platform_FacebookPostMessage(const char*, const char*, const char*, const char*, const char*, const char*,
                                 const char*)
{
    return 0;
}
int Platform_FacebookSendInvite(const char*, const char*, const char*, const char*, const char*)
{
    return 0;
}
int Platform_FacebookLogout()
{
    return 0;
}
// This getter and the two after it return literals with static storage: valid for the whole run
// and not to be freed, unlike the result of Platform_OFAcceptChallenge.
const char* Platform_FacebookUserId()
{
    return "";
}
const char* Platform_FacebookAccessToken()
{
    return "";
}
const char* Platform_FacebookStatus()
{
    // The text is constant, so init, login and logout calls do not change it.
    return "IDLE";
}

int32_t Platform_AchievementLoggedIn()
{
    return s_AchievementLoggedIn;
}
