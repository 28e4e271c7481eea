// What the runtime needs of the application shell (Mac_Runner/), as one table of entry points that the shell fills
// at start-up (MacRunner_InstallShell). The runtime calls the shell only through Shell(): it never includes the shell's
// headers, and its library does not link the shell, so the shell sits above it. Each entry has the name and the
// contract of the shell's routine it points to; the comments of the shell's headers say what each does.
#pragma once

#include <cstdint>
#include <string>

class CBackground;
class CSprite;
class HTTP_REQ_CONTEXT;
class MCOpenGLContext;
class MCWindow;
struct RValue;

// The completion a cloud service would call for a finished request.
using TCloudCompletion = int (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapId);

struct SShellServices
{
    // The error window (Mac_Runner/ErrorWindow.h).
    void (*ShowMessageM)(const char* text);

    // The platform layer's host services (Mac_Runner/PlatformLayer.h).
    void (*Platform_OpenURL)(const char* url);
    const char* (*Platform_GetLanguage)();
    const char* (*Platform_GetRegion)();
    float (*Platform_GetDPIX)();
    float (*Platform_GetDPIY)();
    bool (*Platform_IsNetworkConnected)();
    int (*Platform_GetGLInfo)();
    void (*Platform_GetUDID)(char** out);
    const char* (*Platform_GetPlayerId)();
    bool (*Platform_DirectoryExists)(const char* path);
    void (*Platform_RemoveItem)(const char* path);
    int (*Platform_GetOrientation)();
    char* (*TKGetOpenFileName)(const char* filter, const char* fileName, const char* directory, const char* title);
    char* (*TKGetSaveFileName)(const char* filter, const char* fileName, const char* directory, const char* title);
    void (*Platform_SetAllowedOrientations)(bool landscape, bool portrait, bool landscapeFlipped, bool portraitFlipped);
    void (*PlatformUtilities_Free)();
    void (*Platform_Tick)();
    void (*Platform_Shutdown)();
    void (*Platform_InitConstants)();

    // The host services this platform does not offer, with their fixed answers (Mac_Runner/PlatformInert.h).
    void (*Platform_InitAchievements)();
    void (*Platform_EnableAds)(double x, double y, int slot);
    void (*Platform_DisableAds)(int slot);
    void (*Platform_AdsMove)(double x, double y, int slot);
    void (*Platform_AdsSetup)(const char* userId);
    void (*Platform_AdsEvent)(const char* name);
    void (*Platform_AdsEventPreload)(const char* name);
    int (*Platform_AdsDisplayWidth)(int slot);
    int (*Platform_AdsDisplayHeight)(int slot);
    void (*Platform_LeaveRating)(const char* text, const char* yes, const char* no, const char* url);
    int (*Platform_GetCPUDetails)();
    void (*Platform_PowerSaveEnable)(bool enable);
    void (*Platform_AnalyticsEvent)(const char* name);
    void (*Platform_AnalyticsEventExt)(const char* name, int pairCount, const RValue* pairs);
    void (*Platform_AchievementLogin)();
    void (*Platform_AchievementLogout)();
    int (*Platform_AchievementLoginStatus)();
    void (*Platform_PostAchievement)(const char* name, float value);
    void (*Platform_PostScore)(const char* name, int score);
    void (*Platform_IncrementAchievement)(const char* name, float amount);
    void (*Platform_AchievementEvent)(const char* name);
    int (*Platform_SendQueuedAchievement)(int type, const char* name, int value);
    int (*Platform_SendQueuedScore)(int type, const char* name, float value);
    void (*Platform_AchievementShow)(int kind, const char* name, int extra);
    void (*Platform_ShowAchievements)();
    void (*Platform_ShowLeaderboards)();
    void (*Platform_ShowChallengeNotifications)(bool received, bool completed, bool completedByRemote);
    void (*Platform_GetChallenges)();
    void (*Platform_SendChallenge)(const char* to, const char* identifier, int kind, int score, const char* message);
    void (*Platform_LoadLeaderboard)(const char* name, int start, int end, int filter);
    void (*Platform_LoadFriends)();
    void (*Platform_GetAchievementPic)(const char* name);
    void (*Platform_GetAchievementInfo)(const char* name);
    void (*Platform_LoadAchievementProgress)();
    void (*Platform_ResetAchievements)();
    void (*Platform_OFStartDashboard)();
    void (*Platform_MapAchievement)(const char* name, const char* identifier);
    void (*Platform_MapLeaderboard)(const char* name, const char* identifier, int order);
    void (*Platform_OFSendChallenge)(const char* identifier, const char* text, const char* data);
    void (*Platform_OFSendInvite)(const char* identifier);
    void (*Platform_OFSendSocial)(const char* network, const char* text, const char* url);
    void (*Platform_OFSetURL)(const char* url);
    void (*Platform_OFSendChallengeResult)(int result, const char* text);
    char* (*Platform_OFAcceptChallenge)();
    void (*Platform_CloudSave)(const char* data, const char* description, TCloudCompletion completion);
    void (*Platform_CloudSynchronise)(TCloudCompletion completion);
    int (*Platform_FacebookInit)();
    int (*Platform_FacebookLogin)(const RValue* permissions, int kind);
    int (*Platform_FacebookGraphRequest)(const char* path, const char* method, int parameters, int resultMap);
    int (*Platform_FacebookDialog)(const char* dialog, int parameters, int resultMap);
    int (*Platform_FacebookPostMessage)(const char* title, const char* caption, const char* description,
                                        const char* link, const char* picture, const char* actionTitle,
                                        const char* actionLink);
    int (*Platform_FacebookSendInvite)(const char* title, const char* message, const char* recipients, const char* data,
                                       const char* filters);
    int (*Platform_FacebookLogout)();
    const char* (*Platform_FacebookUserId)();
    const char* (*Platform_FacebookAccessToken)();
    const char* (*Platform_FacebookStatus)();

    // The main window's options and size limits (Mac_Runner/WindowOptions.h).
    void (*Window_FollowFullScreen)(const MCWindow& window);
    void (*Window_SetWindowOptions)();
    void (*Window_PropagateGameName)(const char* name);
    void (*Window_PropagateCopyright)(const char* copyright);
    void (*Mac_ApplyWindowSizeLimits)(int minWidth, int maxWidth, int minHeight, int maxHeight);

    // The in-window message overlay and the dialog panels (Mac_Runner/MessageOverlay.h).
    void (*Mac_ShowMessageExt)(RValue* result, const char* message, const char* button1, const char* button2,
                               const char* button3);
    void (*Message_SetBackground)(CBackground* background);
    void (*Message_SetButtonSprite)(CSprite* sprite);
    void (*Mac_ShowMessagePanel)(const char* caption, const char* label, const char* message);
    int (*Mac_AskQuestion)(void* window, const char* text);
    void (*Mac_ShowQuestionPanel)(const char* label);
    void (*Mac_ShowDialogMessage)(const char* title, const char* text);
    void (*Mac_ShowLoginPanel)(const char* userName, const char* password);
    bool (*Mac_QuestionPanelVisible)();
    void (*Mac_DialogSleep)();

    // The GL view's services: injected keys, vertical sync, the window and the GL context
    // (Mac_Runner/TKGLViewFunctions.h).
    void (*Mac_FakeKeyDown)(int key);
    void (*Mac_FakeKeyUp)(int key);
    void (*Mac_SetWaitForVBlank)(bool wait);
    MCWindow* (*Mac_GetWindow)();
    MCOpenGLContext* (*Mac_GetGLContext)();

    // The device identifier (Mac_Runner/UDID.h).
    std::string (*UDID_Get)();

    // The HTTP requests of the request list (Mac_Runner/MacHttp.h).
    uint64_t (*Mac_HttpBodyLimit)();
    void (*Mac_HttpGet)(const char* url, int32_t id);
    void (*Mac_HttpPost)(const char* url, const char* body, int32_t id);
    void (*Mac_HttpRequest)(const char* url, const char* method, const char* headers, const char* body, int32_t id);
    // The process arguments main keeps (Mac_Runner/ProgramInfo.h).
    const int* g_Argc;
    char** const* g_Argv;
};

// Installs the shell's table (which lives as long as the program); a program installs it before it starts the runtime.
void Shell_Install(const SShellServices* services);
// The installed table. Using it before a shell is installed ends the program with a message saying so.
const SShellServices& Shell();
