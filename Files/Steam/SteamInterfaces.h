// The Steam client library as the runner sees it: its C entry points, the interface objects it hands out by version
// string, the callback-object base and the result structures of the callbacks and call results the runner uses.
//
// The runner never links the library: Files/Steam/Steam_Library.cpp opens it at run time. The method order of the
// interfaces, the parameter types the runner does not fix and the fields of the structures beyond their sizes are
// this project's own, so talking to the real client library is unverified; the test library under tests/Steam is
// built from this header.
#pragma once

#include <cstdint>

using HSteamUser = int32_t;
using HSteamPipe = int32_t;
using AppId_t = uint32_t;
using SteamAPICall_t = uint64_t;
using UGCHandle_t = uint64_t;
using PublishedFileId_t = uint64_t;
using ScreenshotHandle = uint32_t;
using SteamLeaderboard_t = uint64_t;
using SteamLeaderboardEntries_t = uint64_t;
using UGCQueryHandle_t = uint64_t;
using UGCUpdateHandle_t = uint64_t;
// A Steam account id: the account number in the low 32 bits.
using CSteamID = uint64_t;

// CCallResult holds this value while it waits for nothing, so 0 can never stand for a real call.
constexpr SteamAPICall_t k_uAPICallInvalid = 0;
constexpr ScreenshotHandle INVALID_SCREENSHOT_HANDLE = 0;
// The value of the m_eResult fields on success. It is 1 and not 0, so a zero-filled result does
// not read as a success.
constexpr int k_EResultOK = 1;

// Severity 0 is a message, 1 a warning.
using SteamAPIWarningMessageHook_t = void (*)(int severity, const char* text);

// Steam reports results through objects of this shape: it keeps the pointer between registration and
// unregistration and calls the three virtual operations, in this order in the table.
class CCallbackBase
{
public:
    // Separate bits of m_nCallbackFlags. ~CCallback unregisters only while the registered bit is
    // set.
    enum
    {
        k_ECallbackFlagsRegistered = 0x01,
        k_ECallbackFlagsGameServer = 0x02,
    };

    // The form without a failure flag; CCallResult passes false to its owner here.
    virtual void Run(void* param) = 0;
    // The form for the result of a call. CCallResult returns early when the handle is not the one
    // it waits for, so the late result of a call that Set has replaced does not reach the owner.
    // CCallback ignores the last two arguments.
    virtual void Run(void* param, bool ioFailure, SteamAPICall_t call) = 0;
    // Both templates answer with the sizeof of their result structure, so the layouts below decide
    // the size Steam is told.
    virtual int GetCallbackSizeBytes() = 0;

    // Neither template sets the registered bit: the library does so when the object is registered,
    // and CCallback only reads it on destruction.
    uint8_t m_nCallbackFlags = 0;
    // Both templates fill this from P::k_iCallback in the constructor, CCallback before it
    // registers, so the library sees the id from the start.
    int m_iCallback = 0;

protected:
    // Protected and not virtual: outside code cannot delete an object through this base, and the
    // virtual table holds only the three operations above. A virtual destructor would add entries
    // to a table the library also uses.
    ~CCallbackBase() = default;
};

// Steam owns the interface objects and the runner calls them through their virtual tables. A call
// goes by its place in the table, so adding, removing or moving a method shifts the later ones,
// and a library built with another order would run the wrong function.
class ISteamUser
{
public:
    virtual bool BLoggedOn() = 0;
    virtual CSteamID GetSteamID() = 0;

protected:
    ~ISteamUser() = default;
};

class ISteamFriends
{
public:
    virtual const char* GetPersonaName() = 0;
    virtual const char* GetFriendPersonaName(CSteamID user) = 0;
    // False is not a failure: it means the details are already at hand, while true means they are
    // still being fetched.
    virtual bool RequestUserInformation(CSteamID user, bool nameOnly) = 0;
    virtual void ActivateGameOverlay(const char* dialog) = 0;
    virtual void ActivateGameOverlayToWebPage(const char* url) = 0;
    virtual void ActivateGameOverlayToUser(const char* dialog, CSteamID user) = 0;
    virtual void ActivateGameOverlayToStore(AppId_t app, int flag) = 0;

protected:
    ~ISteamFriends() = default;
};

class ISteamUtils
{
public:
    virtual AppId_t GetAppID() = 0;
    virtual bool IsOverlayEnabled() = 0;

protected:
    ~ISteamUtils() = default;
};

class ISteamApps
{
public:
    virtual const char* GetCurrentGameLanguage() = 0;
    virtual const char* GetAvailableGameLanguages() = 0;

protected:
    ~ISteamApps() = default;
};

class ISteamScreenshots
{
public:
    // While hooked, Steam takes no picture itself but sends ScreenshotRequested_t, and the game
    // has to supply the image, for example through AddScreenshotToLibrary.
    virtual void HookScreenshots(bool hook) = 0;
    virtual ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int width, int height) = 0;

protected:
    ~ISteamScreenshots() = default;
};

class ISteamRemoteStorage
{
public:
    virtual bool FileWrite(const char* file, const void* data, int32_t bytes) = 0;
    // Returns the number of bytes read. The last argument limits the read to the room in the
    // buffer; GetFileSize tells how much a whole file needs.
    virtual int32_t FileRead(const char* file, void* data, int32_t bytes) = 0;
    // Stops syncing the file to the cloud but keeps the local copy, unlike FileDelete, which
    // removes both.
    virtual bool FileForget(const char* file) = 0;
    virtual bool FileDelete(const char* file) = 0;
    virtual SteamAPICall_t FileShare(const char* file) = 0;
    virtual bool SetSyncPlatforms(const char* file, uint32_t platforms) = 0;
    virtual bool FileExists(const char* file) = 0;
    virtual bool FilePersisted(const char* file) = 0;
    virtual int32_t GetFileSize(const char* file) = 0;
    // The counts are signed 32-bit, so 2147483647 bytes is the largest quota this form can
    // express.
    virtual bool GetQuota(int32_t* total, int32_t* available) = 0;
    // The account and the app have separate cloud switches; files sync only when both are on.
    virtual bool IsCloudEnabledForAccount() = 0;
    virtual bool IsCloudEnabledForApp() = 0;
    // The content is a file handle, such as m_hFile or m_hPreviewFile of SteamUGCDetails_t, not a
    // PublishedFileId_t. Both types are aliases of uint64_t, so the compiler does not notice a
    // mix-up.
    virtual SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* location, uint32_t priority) = 0;
    // Tags are not passed (null); visibility 0 is public, file type 0 community.
    virtual SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t consumerApp,
                                               const char* title, const char* description, int visibility,
                                               const void* tags, int fileType) = 0;

protected:
    ~ISteamRemoteStorage() = default;
};

// Declared ahead because the interfaces take pointers to them, while their definitions must stand
// inside the 4-byte packing further down.
struct LeaderboardEntry_t;
struct SteamUGCDetails_t;
struct SteamParamStringArray_t;

// Leaderboard upload methods: 1 keeps the better score, 2 replaces it. Download request types: 0 global, 1 around
// the user, 2 friends.
constexpr int k_ELeaderboardUploadScoreMethodKeepBest = 1;
// Stores the new score even when it is worse. Where higher is better and 1000 is stored, uploading
// 800 leaves 1000 with the keep-best method and stores 800 with this one.
constexpr int k_ELeaderboardUploadScoreMethodForceUpdate = 2;

class ISteamUserStats
{
public:
    virtual bool RequestCurrentStats() = 0;
    virtual bool GetStat(const char* name, int32_t* value) = 0;
    // The pointer's type selects the int32_t or the float form, and it must match the type the
    // statistic was defined with, or the call fails.
    virtual bool GetStat(const char* name, float* value) = 0;
    // Changes the local copy only, as do SetAchievement and ClearAchievement; StoreStats sends the
    // changes to Steam.
    virtual bool SetStat(const char* name, int32_t value) = 0;
    virtual bool SetStat(const char* name, float value) = 0;
    // Takes an amount and a duration, not a finished rate: 30 points in 60 seconds are passed as
    // 30 and 60, not as 0.5.
    virtual bool UpdateAvgRateStat(const char* name, float countThisSession, double sessionLength) = 0;
    // The return value only tells whether the lookup worked; the unlocked state is written to
    // *achieved. Testing the return value alone would make a locked achievement look unlocked.
    virtual bool GetAchievement(const char* name, bool* achieved) = 0;
    virtual bool SetAchievement(const char* name) = 0;
    virtual bool ClearAchievement(const char* name) = 0;
    virtual bool StoreStats() = 0;
    virtual bool ResetAllStats(bool achievementsToo) = 0;
    // Needs the sort method and display type because it creates a missing board, while
    // FindLeaderboard only looks one up. Both are answered by LeaderboardFindResult_t, which
    // carries the handle the other leaderboard calls need.
    virtual SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sortMethod, int displayType) = 0;
    virtual SteamAPICall_t FindLeaderboard(const char* name) = 0;
    virtual const char* GetLeaderboardName(SteamLeaderboard_t leaderboard) = 0;
    // Both ends are included: with the global type, 1 to 10 asks for ten ranks. Around the user
    // they are offsets from the user's own place, so -4 to 5 also spans ten.
    virtual SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t leaderboard, int requestType, int start,
                                                      int end) = 0;
    // The entries handle comes from LeaderboardScoresDownloaded_t, and the index runs from 0 to
    // m_cEntryCount - 1. The details buffer must have room for detailsMax values.
    virtual bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t entries, int index, LeaderboardEntry_t* entry,
                                               int32_t* details, int detailsMax) = 0;
    virtual SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t leaderboard, int method, int32_t score,
                                                  const int32_t* details, int detailCount) = 0;

protected:
    ~ISteamUserStats() = default;
};

// Two sequences share this interface. A query is created, narrowed by the Add and Set calls, sent,
// read by index and released; an update is started, filled by the SetItem calls and submitted.
// Filters must be set before the query is sent.
class ISteamUGC
{
public:
    // Takes the account number alone, the low 32 bits of a CSteamID: an id of 0x0000000500000007
    // gives 7.
    virtual UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t accountId, int listType, int matchingType,
                                                       int sortOrder, AppId_t creatorApp, AppId_t consumerApp,
                                                       uint32_t page) = 0;
    virtual UGCQueryHandle_t CreateQueryAllUGCRequest(int queryType, int matchingType, AppId_t creatorApp,
                                                      AppId_t consumerApp, uint32_t page) = 0;
    virtual SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) = 0;
    // Usable once SteamUGCQueryCompleted_t has arrived, for indexes below its
    // m_unNumResultsReturned. With 50 results returned out of 120 matches, 0 to 49 are valid; the
    // rest are on later pages.
    virtual bool GetQueryUGCResult(UGCQueryHandle_t query, uint32_t index, SteamUGCDetails_t* details) = 0;
    // Frees the results held under the handle, so they must be read first. A query that failed or
    // was never sent needs releasing too.
    virtual bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) = 0;
    virtual bool AddRequiredTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool AddExcludedTag(UGCQueryHandle_t query, const char* tag) = 0;
    virtual bool SetReturnLongDescription(UGCQueryHandle_t query, bool value) = 0;
    virtual bool SetReturnTotalOnly(UGCQueryHandle_t query, bool value) = 0;
    virtual bool SetAllowCachedResponse(UGCQueryHandle_t query, uint32_t maxAgeSeconds) = 0;
    virtual bool SetCloudFileNameFilter(UGCQueryHandle_t query, const char* fileName) = 0;
    virtual bool SetMatchAnyTag(UGCQueryHandle_t query, bool value) = 0;
    virtual bool SetSearchText(UGCQueryHandle_t query, const char* text) = 0;
    virtual bool SetRankedByTrendDays(UGCQueryHandle_t query, uint32_t days) = 0;
    // Asks about one item without a query handle; SteamUGCRequestUGCDetailsResult_t brings the
    // answer.
    virtual SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t maxAgeSeconds) = 0;
    // Makes an item without content. The id in CreateItemResult_t is then passed to
    // StartItemUpdate to fill it.
    virtual SteamAPICall_t CreateItem(AppId_t consumerApp, int fileType) = 0;
    // Nothing is sent until SubmitItemUpdate, and properties that are not set keep their present
    // values.
    virtual UGCUpdateHandle_t StartItemUpdate(AppId_t consumerApp, PublishedFileId_t item) = 0;
    virtual bool SetItemTitle(UGCUpdateHandle_t update, const char* title) = 0;
    virtual bool SetItemDescription(UGCUpdateHandle_t update, const char* description) = 0;
    virtual bool SetItemVisibility(UGCUpdateHandle_t update, int visibility) = 0;
    virtual bool SetItemTags(UGCUpdateHandle_t update, const SteamParamStringArray_t* tags) = 0;
    virtual bool SetItemContent(UGCUpdateHandle_t update, const char* folder) = 0;
    virtual bool SetItemPreview(UGCUpdateHandle_t update, const char* file) = 0;
    virtual SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char* changeNote) = 0;
    // Returns a status number, not a success flag. The total can be 0, so check it before dividing
    // to get a percentage.
    virtual int GetItemUpdateProgress(UGCUpdateHandle_t update, uint64_t* bytesProcessed, uint64_t* bytesTotal) = 0;
    virtual SteamAPICall_t SubscribeItem(PublishedFileId_t item) = 0;
    virtual SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) = 0;
    virtual uint32_t GetNumSubscribedItems() = 0;
    // Writes at most maxEntries ids and returns how many it wrote; GetNumSubscribedItems gives the
    // size the array needs.
    virtual uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t maxEntries) = 0;
    // A set of bits, since several states can hold at once: test single bits rather than comparing
    // the whole number.
    virtual uint32_t GetItemState(PublishedFileId_t item) = 0;
    virtual bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* sizeOnDisk, char* folder, uint32_t folderSize,
                                    uint32_t* timeStamp) = 0;
    virtual bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* bytesDownloaded, uint64_t* bytesTotal) = 0;

protected:
    ~ISteamUGC() = default;
};

// Interfaces the runner requests but whose methods it does not call.
class ISteamMatchmaking;
// These types stay incomplete: their pointers can be stored and passed on, but a method call does
// not compile until the class is defined.
class ISteamMatchmakingServers;
class ISteamNetworking;
class ISteamHTTP;
class ISteamUnifiedMessages;
class ISteamController;
class ISteamAppList;
class ISteamMusic;
class ISteamMusicRemote;
class ISteamHTMLSurface;
class ISteamInventory;
class ISteamVideo;

// Hands out the other interfaces. The user and pipe come from the GetHSteamUser and GetHSteamPipe
// entry points, so Steam must be initialised first. The version string selects a method table,
// which has to agree with the class declared here.
class ISteamClient
{
public:
    virtual ISteamUser* GetISteamUser(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamFriends* GetISteamFriends(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    // The one getter that takes no user, only the pipe.
    virtual ISteamUtils* GetISteamUtils(HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMatchmaking* GetISteamMatchmaking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMatchmakingServers* GetISteamMatchmakingServers(HSteamUser user, HSteamPipe pipe,
                                                                  const char* version) = 0;
    virtual ISteamUserStats* GetISteamUserStats(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamApps* GetISteamApps(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamNetworking* GetISteamNetworking(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamScreenshots* GetISteamScreenshots(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamHTTP* GetISteamHTTP(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUnifiedMessages* GetISteamUnifiedMessages(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamController* GetISteamController(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamUGC* GetISteamUGC(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamAppList* GetISteamAppList(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMusic* GetISteamMusic(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamMusicRemote* GetISteamMusicRemote(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamHTMLSurface* GetISteamHTMLSurface(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamInventory* GetISteamInventory(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    virtual ISteamVideo* GetISteamVideo(HSteamUser user, HSteamPipe pipe, const char* version) = 0;
    // The hook is a plain function pointer without a context argument, so whatever it needs must
    // be reachable globally.
    virtual void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) = 0;

protected:
    ~ISteamClient() = default;
};

// The C entry points, bound by name.
extern "C"
{
    using PFN_SteamAPI_Init = bool (*)();
    using PFN_SteamAPI_InitSafe = bool (*)();
    using PFN_SteamClient = ISteamClient* (*)();
    using PFN_SteamAPI_RunCallbacks = void (*)();
    using PFN_SteamAPI_Shutdown = void (*)();
    using PFN_SteamAPI_GetHSteamUser = HSteamUser (*)();
    using PFN_SteamAPI_GetHSteamPipe = HSteamPipe (*)();
    using PFN_SteamAPI_RegisterCallback = void (*)(CCallbackBase* callback, int id);
    using PFN_SteamAPI_UnregisterCallback = void (*)(CCallbackBase* callback);
    using PFN_SteamAPI_RegisterCallResult = void (*)(CCallbackBase* callback, SteamAPICall_t call);
    using PFN_SteamAPI_UnregisterCallResult = void (*)(CCallbackBase* callback, SteamAPICall_t call);
}

// Result structures, under the 4-byte packing of the library.
#pragma pack(push, 4)

struct GameOverlayActivated_t
{
    // An enum constant takes no room in the structure, yet CCallback and CCallResult can read it
    // as P::k_iCallback.
    enum
    {
        k_iCallback = 331
    };
    uint8_t m_bActive;
};

// Carries no data: its arrival is the whole message.
struct ScreenshotRequested_t
{
    enum
    {
        k_iCallback = 2302
    };
};

struct UserStatsReceived_t
{
    enum
    {
        k_iCallback = 1101
    };
    uint64_t m_nGameID;
    int32_t m_eResult;
    // Sits at offset 12 because of the 4-byte packing. With 8-byte alignment it would move to 16
    // and the structure would grow from 20 to 24 bytes.
    CSteamID m_steamIDUser;
};

struct UserStatsStored_t
{
    enum
    {
        k_iCallback = 1102
    };
    uint64_t m_nGameID;
    int32_t m_eResult;
};

struct UserAchievementStored_t
{
    enum
    {
        k_iCallback = 1103
    };
    uint64_t m_nGameID;
    bool m_bGroupAchievement;
    char m_rgchAchievementName[128];
    // The flag and the name end at offset 137, so three padding bytes put this field at 140. Both
    // progress numbers are 0 when the achievement is fully unlocked.
    uint32_t m_nCurProgress;
    uint32_t m_nMaxProgress;
};

struct LeaderboardFindResult_t
{
    enum
    {
        k_iCallback = 1104
    };
    SteamLeaderboard_t m_hSteamLeaderboard;
    // There is no m_eResult here: 0 in this field means that no board was found and the handle is
    // of no use.
    uint8_t m_bLeaderboardFound;
};

struct LeaderboardScoresDownloaded_t
{
    enum
    {
        k_iCallback = 1105
    };
    SteamLeaderboard_t m_hSteamLeaderboard;
    SteamLeaderboardEntries_t m_hSteamLeaderboardEntries;
    int32_t m_cEntryCount;
};

struct LeaderboardScoreUploaded_t
{
    enum
    {
        k_iCallback = 1106
    };
    uint8_t m_bSuccess;
    SteamLeaderboard_t m_hSteamLeaderboard;
    int32_t m_nScore;
    // Can be 0 although m_bSuccess is set: a keep-best upload of a worse score succeeds without
    // changing anything.
    uint8_t m_bScoreChanged;
    int32_t m_nGlobalRankNew;
    int32_t m_nGlobalRankPrevious;
};

struct RemoteStorageFileShareResult_t
{
    enum
    {
        k_iCallback = 1307
    };
    int32_t m_eResult;
    UGCHandle_t m_hFile;
    char m_rgchFilename[260];
};

struct RemoteStoragePublishFileResult_t
{
    enum
    {
        k_iCallback = 1309
    };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
    bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
};

struct RemoteStorageSubscribePublishedFileResult_t
{
    enum
    {
        k_iCallback = 1313
    };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};

struct RemoteStorageUnsubscribePublishedFileResult_t
{
    enum
    {
        k_iCallback = 1315
    };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
};

struct RemoteStorageDownloadUGCResult_t
{
    enum
    {
        k_iCallback = 1317
    };
    int32_t m_eResult;
    UGCHandle_t m_hFile;
    AppId_t m_nAppID;
    int32_t m_nSizeInBytes;
    char m_pchFileName[260];
    // At offset 280, after 20 bytes of numbers and the 260-byte name, which gives 288 bytes in
    // all.
    CSteamID m_ulSteamIDOwner;
};

struct RemoteStoragePublishedFileSubscribed_t
{
    enum
    {
        k_iCallback = 1321
    };
    // A notice rather than the answer to a call, hence no m_eResult;
    // RemoteStorageSubscribePublishedFileResult_t is the answer to SubscribeItem.
    PublishedFileId_t m_nPublishedFileId;
    AppId_t m_nAppID;
};

struct RemoteStoragePublishedFileUnsubscribed_t
{
    enum
    {
        k_iCallback = 1322
    };
    PublishedFileId_t m_nPublishedFileId;
    AppId_t m_nAppID;
};

struct SteamUGCQueryCompleted_t
{
    enum
    {
        k_iCallback = 3401
    };
    UGCQueryHandle_t m_handle;
    int32_t m_eResult;
    // Counts the results in this page, while the next field counts the matches over all pages.
    uint32_t m_unNumResultsReturned;
    uint32_t m_unTotalMatchingResults;
    bool m_bCachedData;
};

struct LeaderboardEntry_t
{
    CSteamID m_steamIDUser;
    int32_t m_nGlobalRank;
    int32_t m_nScore;
    int32_t m_cDetails;
    UGCHandle_t m_hUGC;
};

struct SteamParamStringArray_t
{
    // The strings belong to the caller and must live until SetItemTags returns. The pointer makes
    // the structure's size depend on the platform: 12 bytes with 8-byte pointers, 8 with 4-byte
    // ones.
    const char** m_ppStrings;
    int32_t m_nNumStrings;
};

struct SteamUGCDetails_t
{
    PublishedFileId_t m_nPublishedFileId;
    int32_t m_eResult;
    int32_t m_eFileType;
    AppId_t m_nCreatorAppID;
    AppId_t m_nConsumerAppID;
    // The odd sizes of this array and m_rgchTags leave one byte for the terminator: 128 + 1 and
    // 1024 + 1.
    char m_rgchTitle[129];
    char m_rgchDescription[8000];
    // The fields before end at 24 + 129 + 8000 = 8153, so three padding bytes move this one to
    // 8156.
    CSteamID m_ulSteamIDOwner;
    uint32_t m_rtimeCreated;
    uint32_t m_rtimeUpdated;
    uint32_t m_rtimeAddedToUserList;
    int32_t m_eVisibility;
    bool m_bBanned;
    bool m_bAcceptedForUse;
    bool m_bTagsTruncated;
    // One comma-separated list; m_bTagsTruncated tells that it was cut to fit.
    char m_rgchTags[1025];
    UGCHandle_t m_hFile;
    UGCHandle_t m_hPreviewFile;
    char m_pchFileName[260];
    int32_t m_nFileSize;
    int32_t m_nPreviewFileSize;
    char m_rgchURL[256];
    uint32_t m_unVotesUp;
    uint32_t m_unVotesDown;
    float m_flScore;
    uint32_t m_unNumChildren;
};

struct SteamUGCRequestUGCDetailsResult_t
{
    enum
    {
        k_iCallback = 3402
    };
    // Held by value, so the 9764 bytes of details lie inside the result. The flag after them makes
    // 9765, rounded up to 9768.
    SteamUGCDetails_t m_details;
    bool m_bCachedData;
};

struct CreateItemResult_t
{
    enum
    {
        k_iCallback = 3403
    };
    int32_t m_eResult;
    PublishedFileId_t m_nPublishedFileId;
    // Independent of m_eResult: the item can have been created while the user still has to accept
    // the agreement.
    bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
};

struct SubmitItemUpdateResult_t
{
    enum
    {
        k_iCallback = 3404
    };
    int32_t m_eResult;
    bool m_bUserNeedsToAcceptWorkshopLegalAgreement;
};

struct ItemInstalled_t
{
    enum
    {
        k_iCallback = 3405
    };
    // Installations for other apps are reported too, so compare this with the app's own id before
    // acting.
    AppId_t m_unAppID;
    PublishedFileId_t m_nPublishedFileId;
};

#pragma pack(pop)

// These checks stop the build when a changed field or lost packing alters a size.
// GetCallbackSizeBytes reports the same sizes, and the library fills the structures by its own
// layout. They do not notice two fields of equal size being swapped.
static_assert(sizeof(GameOverlayActivated_t) == 1);
// An empty structure still has size 1 in C++.
static_assert(sizeof(ScreenshotRequested_t) == 1);
static_assert(sizeof(UserStatsReceived_t) == 20);
static_assert(sizeof(UserStatsStored_t) == 12);
static_assert(sizeof(UserAchievementStored_t) == 148);
static_assert(sizeof(LeaderboardFindResult_t) == 12);
static_assert(sizeof(LeaderboardScoresDownloaded_t) == 20);
static_assert(sizeof(LeaderboardScoreUploaded_t) == 28);
static_assert(sizeof(RemoteStorageFileShareResult_t) == 272);
static_assert(sizeof(RemoteStoragePublishFileResult_t) == 16);
static_assert(sizeof(RemoteStorageSubscribePublishedFileResult_t) == 12);
static_assert(sizeof(RemoteStorageUnsubscribePublishedFileResult_t) == 12);
static_assert(sizeof(RemoteStorageDownloadUGCResult_t) == 288);
static_assert(sizeof(RemoteStoragePublishedFileSubscribed_t) == 12);
static_assert(sizeof(RemoteStoragePublishedFileUnsubscribed_t) == 12);
static_assert(sizeof(SteamUGCQueryCompleted_t) == 24);
static_assert(sizeof(SteamUGCRequestUGCDetailsResult_t) == 9768);
static_assert(sizeof(CreateItemResult_t) == 16);
static_assert(sizeof(SubmitItemUpdateResult_t) == 8);
static_assert(sizeof(ItemInstalled_t) == 12);
// 8 + 3 * 4 + 8 = 28; with 8-byte alignment m_hUGC would move from offset 20 to 24 and the size
// would be 32.
static_assert(sizeof(LeaderboardEntry_t) == 28);
