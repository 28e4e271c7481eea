// The host services this platform does not offer: advertising and rating, achievements and leaderboards, cloud
// saves, the social network, analytics and power saving. Each takes what its built-in passes, does nothing and gives
// the fixed answer the built-ins expect, so the platform-independent code calls them exactly as it would a service
// that exists.
#pragma once

#include "Files/Shell/Shell.h"

#include <cstdint>

struct RValue;

// Sets the achievement queue's available flag from Platform_AchievementsAvailable.
void Platform_InitAchievements();

// Advertising and rating.
void Platform_EnableAds(double x, double y, int slot);
void Platform_DisableAds(int slot);
void Platform_AdsMove(double x, double y, int slot);
void Platform_AdsSetup(const char* userId);
void Platform_AdsEvent(const char* name);
void Platform_AdsEventPreload(const char* name);
int Platform_AdsDisplayWidth(int slot);
int Platform_AdsDisplayHeight(int slot);
void Platform_LeaveRating(const char* text, const char* yes, const char* no, const char* url);

int Platform_GetCPUDetails();
void Platform_PowerSaveEnable(bool enable);

// Analytics: the event name, then the (text, number) pairs of the extended form.
void Platform_AnalyticsEvent(const char* name);
void Platform_AnalyticsEventExt(const char* name, int pairCount, const RValue* pairs);

// Achievements and leaderboards.
void Platform_AchievementLogin();
void Platform_AchievementLogout();
int Platform_AchievementLoginStatus();
void Platform_PostAchievement(const char* name, float value);
void Platform_PostScore(const char* name, int score);
void Platform_IncrementAchievement(const char* name, float amount);
void Platform_AchievementEvent(const char* name);
int Platform_SendQueuedAchievement(int type, const char* name, int value);
int Platform_SendQueuedScore(int type, const char* name, float value);
void Platform_AchievementShow(int kind, const char* name, int extra);
void Platform_ShowAchievements();
void Platform_ShowLeaderboards();
void Platform_ShowChallengeNotifications(bool received, bool completed, bool completedByRemote);
void Platform_GetChallenges();
void Platform_SendChallenge(const char* to, const char* identifier, int kind, int score, const char* message);
void Platform_LoadLeaderboard(const char* name, int start, int end, int filter);
void Platform_LoadFriends();
void Platform_GetAchievementPic(const char* name);
void Platform_GetAchievementInfo(const char* name);
void Platform_LoadAchievementProgress();
void Platform_ResetAchievements();

// The older achievement service's calls.
void Platform_OFStartDashboard();
void Platform_MapAchievement(const char* name, const char* identifier);
void Platform_MapLeaderboard(const char* name, const char* identifier, int order);
void Platform_OFSendChallenge(const char* identifier, const char* text, const char* data);
void Platform_OFSendInvite(const char* identifier);
void Platform_OFSendSocial(const char* network, const char* text, const char* url);
void Platform_OFSetURL(const char* url);
void Platform_OFSendChallengeResult(int result, const char* text);
// A tracked copy of the empty text (free with MemoryManager).
char* Platform_OFAcceptChallenge();

// Cloud saves: the completion is never called on this platform.
void Platform_CloudSave(const char* data, const char* description, TCloudCompletion completion);
void Platform_CloudSynchronise(TCloudCompletion completion);

// The social network.
int Platform_FacebookInit();
int Platform_FacebookLogin(const RValue* permissions, int kind);
int Platform_FacebookGraphRequest(const char* path, const char* method, int parameters, int resultMap);
int Platform_FacebookDialog(const char* dialog, int parameters, int resultMap);
int Platform_FacebookPostMessage(const char* title, const char* caption, const char* description, const char* link,
                                 const char* picture, const char* actionTitle, const char* actionLink);
int Platform_FacebookSendInvite(const char* title, const char* message, const char* recipients, const char* data,
                                const char* filters);
int Platform_FacebookLogout();
const char* Platform_FacebookUserId();
const char* Platform_FacebookAccessToken();
const char* Platform_FacebookStatus();

// The logged-in word that Platform_AchievementLogout clears (nothing reads it).
int32_t Platform_AchievementLoggedIn();
