// A Steam client library for tests: every interface the runner requests, answered from settings the tests make
// through the FakeSteam_* exports, with a log of every call.
#include "Files/Steam/SteamInterfaces.h"
#include "tests/Steam/fake/FakeSteamControl.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

// C linkage keeps the names unmangled, so they can be looked up as plain text, and default
// visibility exports them even from a library built with hidden symbols.
#define FAKE_EXPORT extern "C" __attribute__((visibility("default")))

namespace
{
// One delivery waiting for SteamAPI_RunCallbacks. A call result is matched by its call number and
// leaves id at 0; a broadcast callback is matched by id and leaves call at 0. The data is a copy,
// so the sender's struct may go away at once.
struct SQueued
{
    bool isCallResult;
    int id;
    uint64_t call;
    std::vector<uint8_t> data;
    bool ioFailure;
};

// A cloud file. The bytes may include zeros, since the string carries its own length.
struct SFile
{
    std::string bytes;
    uint32_t platforms = 0;
};

// Everything a test can change, with defaults that describe a working, logged-in client.
// FakeSteam_Reset assigns a new object, so a member added here needs just a default value to be
// reset too.
struct SState
{
    bool initSafe = true;
    // Interfaces with this index or a higher one are answered with null; a negative value refuses
    // none.
    int nullFrom = -1;
    bool loggedOn = true;
    uint32_t appId = 480;
    // The low 32 bits, 0x1234 or 4660, are the account number that user queries are expected to
    // carry.
    uint64_t steamId = 0x0110000100001234ull;
    std::string currentLanguage = "english";
    std::string availableLanguages = "english,spanish";
    bool refuseCalls = false;
    int callsBeforeRefusal = -1; // counts down to 0, then every call is refused (-1: not counting)
    bool refuseWrites = false;   // the cloud is full: every file write fails
    // The first accepted call gets 100. Zero is kept for refused calls, so it cannot be a real
    // number here.
    uint64_t nextCall = 100;
    uint64_t lastCall = 0;
    ScreenshotHandle nextScreenshot = 1;
    std::map<uint64_t, std::string> knownNames;
    std::map<std::string, SFile> files;
    // The handlers belong to whoever registered them; a handler registered under two ids has two
    // entries.
    std::vector<std::pair<CCallbackBase*, int>> callbacks;
    // One handler per call number, removed when its result is delivered.
    std::map<uint64_t, CCallbackBase*> callResults;
    std::deque<SQueued> queue;
    std::string log;
    // Stats and leaderboards.
    std::map<std::string, bool> achievements;
    std::map<std::string, int32_t> intStats;
    bool storeAnswer = true;
    // The name's bytes exactly as set: a name set as bytes may have no terminating zero.
    std::map<uint64_t, std::vector<char>> leaderboardNames;
    int32_t entryCount = 0;
    int32_t entryDetails = 0;
    // Workshop.
    std::vector<uint64_t> subscribed;
    struct SItem
    {
        uint32_t state;
        std::string folder;
        uint64_t size;
    };
    // An item missing here has state 0 and no install or download information.
    std::map<uint64_t, SItem> items;
    int updateStatus = 0;
    // The default is the largest 32-bit number, so an ordinary result index does not match it and
    // all results are readable.
    uint32_t unreadableResult = UINT32_MAX;
};

// The state is built on first use, so an export called early, before other statics are set up,
// still finds it ready.
SState& S()
{
    static SState state;
    return state;
}

// The attribute lets the compiler check the arguments against the format; the format is argument 1
// and the values start at 2.
void Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Log(const char* format, ...)
{
    // A line longer than 1023 characters is cut, and vsnprintf still ends it with a zero. Keep
    // this in mind when a test compares lines with long paths.
    char line[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    S().log += line;
    S().log += '\n';
}

// Hands out the next call number or 0 when calls are refused. With a countdown of 2, the first two
// calls get 100 and 101 and bring it to 0; the third turns refusal on, moves the countdown to -1
// and gets 0. Refusal then lasts until a test lifts it, and a refused call uses up no number.
SteamAPICall_t NextCall()
{
    if (S().callsBeforeRefusal == 0) S().refuseCalls = true;
    if (S().callsBeforeRefusal >= 0) --S().callsBeforeRefusal;
    S().lastCall = S().refuseCalls ? 0 : S().nextCall++;
    return S().lastCall;
}

class CUser final : public ISteamUser
{
public:
    bool BLoggedOn() override { return S().loggedOn; }
    CSteamID GetSteamID() override { return S().steamId; }
};

class CFriends final : public ISteamFriends
{
public:
    const char* GetPersonaName() override { return "Fake Player"; }
    // An unknown user gives an empty name. The pointer leads into the stored string, so it is
    // valid only until that name is changed or the state is reset.
    const char* GetFriendPersonaName(CSteamID user) override
    {
        auto found = S().knownNames.find(user);
        return found != S().knownNames.end() ? found->second.c_str() : "";
    }
    // True means that the name is not known yet. Nothing is posted as a result; a test has to add
    // the name and send the callback itself.
    bool RequestUserInformation(CSteamID user, bool nameOnly) override
    {
        Log("RequestUserInformation %llu %d", static_cast<unsigned long long>(user), nameOnly ? 1 : 0);
        return S().knownNames.count(user) == 0;
    }
    void ActivateGameOverlay(const char* dialog) override { Log("ActivateGameOverlay %s", dialog); }
    void ActivateGameOverlayToWebPage(const char* url) override { Log("ActivateGameOverlayToWebPage %s", url); }
    void ActivateGameOverlayToUser(const char* dialog, CSteamID user) override
    {
        Log("ActivateGameOverlayToUser %s %llu", dialog, static_cast<unsigned long long>(user));
    }
    void ActivateGameOverlayToStore(AppId_t app, int flag) override
    {
        Log("ActivateGameOverlayToStore %u %d", app, flag);
    }
};

class CUtils final : public ISteamUtils
{
public:
    AppId_t GetAppID() override { return S().appId; }
    bool IsOverlayEnabled() override { return true; }
};

class CApps final : public ISteamApps
{
public:
    const char* GetCurrentGameLanguage() override { return S().currentLanguage.c_str(); }
    const char* GetAvailableGameLanguages() override { return S().availableLanguages.c_str(); }
};

class CScreenshots final : public ISteamScreenshots
{
public:
    void HookScreenshots(bool hook) override { Log("HookScreenshots %d", hook ? 1 : 0); }
    // Handles count up from 1. A null thumbnail is replaced by text, because passing null for %s
    // is undefined.
    ScreenshotHandle AddScreenshotToLibrary(const char* file, const char* thumbnail, int width, int height) override
    {
        Log("AddScreenshotToLibrary %s %s %d %d", file, thumbnail != nullptr ? thumbnail : "(null)", width, height);
        return S().nextScreenshot++;
    }
};

class CRemoteStorage final : public ISteamRemoteStorage
{
public:
    // The attempt is logged before it can be refused. A negative size has to be turned down first,
    // since the cast to size_t would make it enormous.
    bool FileWrite(const char* file, const void* data, int32_t bytes) override
    {
        Log("FileWrite %s %d", file, bytes);
        if (bytes < 0 || S().refuseWrites) return false;
        // Replaces the whole content but keeps the sync platforms set earlier for this name.
        S().files[file].bytes.assign(static_cast<const char*>(data), static_cast<size_t>(bytes));
        return true;
    }
    // Copies the smaller of the buffer and the file: a 10-byte buffer and a 4-byte file give 4. A
    // missing file gives 0, the same as an empty one.
    int32_t FileRead(const char* file, void* data, int32_t bytes) override
    {
        auto found = S().files.find(file);
        if (found == S().files.end()) return 0;
        const auto count = std::min<int32_t>(bytes, static_cast<int32_t>(found->second.bytes.size()));
        std::memcpy(data, found->second.bytes.data(), static_cast<size_t>(count));
        return count;
    }
    // The file stays in the map; the answer tells just whether it was known.
    bool FileForget(const char* file) override
    {
        Log("FileForget %s", file);
        return S().files.count(file) != 0;
    }
    bool FileDelete(const char* file) override { return S().files.erase(file) != 0; }
    SteamAPICall_t FileShare(const char* file) override
    {
        // The number is drawn before logging so that the line can show it. The call then stays
        // open until the test completes it with FakeSteam_CompleteCall.
        const SteamAPICall_t call = NextCall();
        Log("FileShare %s -> %llu", file, static_cast<unsigned long long>(call));
        return call;
    }
    bool SetSyncPlatforms(const char* file, uint32_t platforms) override
    {
        Log("SetSyncPlatforms %s %08x", file, platforms);
        // An unknown name gets an empty entry here, so FileExists answers true for it afterwards.
        S().files[file].platforms = platforms;
        return true;
    }
    bool FileExists(const char* file) override { return S().files.count(file) != 0; }
    bool FilePersisted(const char* file) override { return S().files.count(file) != 0; }
    int32_t GetFileSize(const char* file) override
    {
        auto found = S().files.find(file);
        return found != S().files.end() ? static_cast<int32_t>(found->second.bytes.size()) : 0;
    }
    bool GetQuota(int32_t* total, int32_t* available) override
    {
        *total = 1000;
        *available = 400;
        return true;
    }
    // The account and the app give different answers, so a caller that swaps the two gets a wrong
    // value.
    bool IsCloudEnabledForAccount() override { return true; }
    bool IsCloudEnabledForApp() override { return false; }
    SteamAPICall_t UGCDownloadToLocation(UGCHandle_t content, const char* location, uint32_t priority) override
    {
        const SteamAPICall_t call = NextCall();
        Log("UGCDownloadToLocation %llu %s %u -> %llu", static_cast<unsigned long long>(content), location, priority,
            static_cast<unsigned long long>(call));
        return call;
    }
    SteamAPICall_t PublishWorkshopFile(const char* file, const char* preview, AppId_t consumerApp, const char* title,
                                       const char* description, int visibility, const void* tags, int fileType) override
    {
        const SteamAPICall_t call = NextCall();
        // The brackets make an empty preview name visible in the log. Tags are logged merely as
        // present or null, without their contents.
        Log("PublishWorkshopFile %s [%s] %u %s %s %d %s %d -> %llu", file, preview, consumerApp, title, description,
            visibility, tags != nullptr ? "tags" : "(null)", fileType, static_cast<unsigned long long>(call));
        return call;
    }
};

class CUserStats final : public ISteamUserStats
{
public:
    bool RequestCurrentStats() override
    {
        Log("RequestCurrentStats");
        return true;
    }
    // An unknown stat returns false and leaves the caller's value untouched.
    bool GetStat(const char* name, int32_t* value) override
    {
        auto found = S().intStats.find(name);
        if (found == S().intStats.end()) return false;
        *value = found->second;
        return true;
    }
    // Reads the integer stat of the same name and adds one half, so 7 comes back as 7.5 and a
    // value read through the wrong overload can be told apart.
    bool GetStat(const char* name, float* value) override
    {
        int32_t whole = 0;
        if (!GetStat(name, &whole)) return false;
        *value = static_cast<float>(whole) + 0.5f;
        return true;
    }
    bool SetStat(const char* name, int32_t value) override
    {
        Log("SetStat %s %d", name, value);
        // Stored, so both GetStat overloads see the new value and the name exists from now on.
        S().intStats[name] = value;
        return true;
    }
    // Logged but not stored; a later GetStat still answers from the integer stats.
    bool SetStat(const char* name, float value) override
    {
        Log("SetStat %s %g", name, static_cast<double>(value));
        return true;
    }
    bool UpdateAvgRateStat(const char* name, float count, double length) override
    {
        Log("UpdateAvgRateStat %s %g %g", name, static_cast<double>(count), length);
        return true;
    }
    bool GetAchievement(const char* name, bool* achieved) override
    {
        auto found = S().achievements.find(name);
        if (found == S().achievements.end()) return false;
        *achieved = found->second;
        return true;
    }
    // A test has to introduce the achievement through FakeSteam_SetAchievement first. An unknown
    // one is logged and then refused, without being created.
    bool SetAchievement(const char* name) override
    {
        Log("SetAchievement %s", name);
        if (S().achievements.count(name) == 0) return false;
        S().achievements[name] = true;
        return true;
    }
    bool ClearAchievement(const char* name) override
    {
        Log("ClearAchievement %s", name);
        if (S().achievements.count(name) == 0) return false;
        S().achievements[name] = false;
        return true;
    }
    bool StoreStats() override
    {
        Log("StoreStats");
        return S().storeAnswer;
    }
    // Records the request and its flag; the stored stats and achievements keep their values.
    bool ResetAllStats(bool achievementsToo) override
    {
        Log("ResetAllStats %d", achievementsToo ? 1 : 0);
        return true;
    }
    SteamAPICall_t FindOrCreateLeaderboard(const char* name, int sort, int display) override
    {
        const SteamAPICall_t call = NextCall();
        Log("FindOrCreateLeaderboard %s %d %d -> %llu", name, sort, display, static_cast<unsigned long long>(call));
        return call;
    }
    SteamAPICall_t FindLeaderboard(const char* name) override
    {
        const SteamAPICall_t call = NextCall();
        Log("FindLeaderboard %s -> %llu", name, static_cast<unsigned long long>(call));
        return call;
    }
    // Hands out the stored bytes as they are. After FakeSteam_SetLeaderboardNameBytes there may be
    // no closing zero, so the reader has to limit its own length.
    const char* GetLeaderboardName(SteamLeaderboard_t leaderboard) override
    {
        auto found = S().leaderboardNames.find(leaderboard);
        return found != S().leaderboardNames.end() ? found->second.data() : "";
    }
    SteamAPICall_t DownloadLeaderboardEntries(SteamLeaderboard_t leaderboard, int type, int start, int end) override
    {
        const SteamAPICall_t call = NextCall();
        Log("DownloadLeaderboardEntries %llu %d %d %d -> %llu", static_cast<unsigned long long>(leaderboard), type,
            start, end, static_cast<unsigned long long>(call));
        return call;
    }
    // The values are computed from the index. With 3 details set, index 2 gives user 1002, rank 3,
    // score 20 and the details 200, 201, 202.
    bool GetDownloadedLeaderboardEntry(SteamLeaderboardEntries_t, int index, LeaderboardEntry_t* entry,
                                       int32_t* details, int detailsMax) override
    {
        if (index < 0 || index >= S().entryCount) return false;
        entry->m_steamIDUser = 1000 + static_cast<uint64_t>(index);
        entry->m_nGlobalRank = index + 1;
        entry->m_nScore = 10 * index;
        // This is the full number of details even when the caller's array is shorter; the loop
        // below writes no more than detailsMax of them.
        entry->m_cDetails = S().entryDetails;
        entry->m_hUGC = 0;
        for (int k = 0; k < std::min(S().entryDetails, detailsMax); ++k)
            details[k] = index * 100 + k;
        return true;
    }
    SteamAPICall_t UploadLeaderboardScore(SteamLeaderboard_t leaderboard, int method, int32_t score,
                                          const int32_t* details, int count) override
    {
        const SteamAPICall_t call = NextCall();
        // The details 7 and 8 are logged as "[2 7 8]", and a count of 0 as "[0]" without touching
        // the pointer.
        std::string values;
        for (int i = 0; i < count; ++i)
            values += " " + std::to_string(details[i]);
        Log("UploadLeaderboardScore %llu %d %d [%d%s] -> %llu", static_cast<unsigned long long>(leaderboard), method,
            score, count, values.c_str(), static_cast<unsigned long long>(call));
        return call;
    }
};

class CUGC final : public ISteamUGC
{
public:
    // The fixed handles 500 here and 501 below tell a test which kind of query a later log line
    // belongs to.
    UGCQueryHandle_t CreateQueryUserUGCRequest(uint32_t account, int list, int matching, int sort, AppId_t creator,
                                               AppId_t consumer, uint32_t page) override
    {
        Log("CreateQueryUserUGCRequest %u %d %d %d %u %u %u", account, list, matching, sort, creator, consumer, page);
        return 500;
    }
    UGCQueryHandle_t CreateQueryAllUGCRequest(int type, int matching, AppId_t creator, AppId_t consumer,
                                              uint32_t page) override
    {
        Log("CreateQueryAllUGCRequest %d %d %u %u %u", type, matching, creator, consumer, page);
        return 501;
    }
    SteamAPICall_t SendQueryUGCRequest(UGCQueryHandle_t query) override { return Call("SendQueryUGCRequest", query); }
    // Answers by index alone, whichever query asks: index 2 gives item 9002 titled "Item 2". The
    // struct is zeroed first, so the fields not set below hold no leftovers.
    bool GetQueryUGCResult(UGCQueryHandle_t, uint32_t index, SteamUGCDetails_t* details) override
    {
        if (index == S().unreadableResult) return false;
        *details = SteamUGCDetails_t{};
        details->m_nPublishedFileId = 9000 + index;
        details->m_eResult = 1;
        std::snprintf(details->m_rgchTitle, sizeof details->m_rgchTitle, "Item %u", index);
        details->m_ulSteamIDOwner = 0x0110000100000042ull;
        return true;
    }
    bool ReleaseQueryUGCRequest(UGCQueryHandle_t query) override
    {
        Log("ReleaseQueryUGCRequest %llu", static_cast<unsigned long long>(query));
        return true;
    }
    bool AddRequiredTag(UGCQueryHandle_t q, const char* tag) override { return Set("AddRequiredTag", q, tag); }
    bool AddExcludedTag(UGCQueryHandle_t q, const char* tag) override { return Set("AddExcludedTag", q, tag); }
    // A bool is promoted to int and picks the integer overload of Set, so the log shows 1 or 0.
    bool SetReturnLongDescription(UGCQueryHandle_t q, bool v) override { return Set("SetReturnLongDescription", q, v); }
    bool SetReturnTotalOnly(UGCQueryHandle_t q, bool v) override { return Set("SetReturnTotalOnly", q, v); }
    bool SetAllowCachedResponse(UGCQueryHandle_t q, uint32_t age) override
    {
        // The cast matches the %d used for logging; an age above the int range would be printed as
        // a negative number.
        return Set("SetAllowCachedResponse", q, static_cast<int>(age));
    }
    bool SetCloudFileNameFilter(UGCQueryHandle_t q, const char* name) override
    {
        return Set("SetCloudFileNameFilter", q, name);
    }
    bool SetMatchAnyTag(UGCQueryHandle_t q, bool v) override { return Set("SetMatchAnyTag", q, v); }
    bool SetSearchText(UGCQueryHandle_t q, const char* text) override { return Set("SetSearchText", q, text); }
    bool SetRankedByTrendDays(UGCQueryHandle_t q, uint32_t days) override
    {
        return Set("SetRankedByTrendDays", q, static_cast<int>(days));
    }
    SteamAPICall_t RequestUGCDetails(PublishedFileId_t item, uint32_t) override
    {
        return Call("RequestUGCDetails", item);
    }
    // Packs both arguments into the one logged number: app 480 with type 0 gives 4800, with type 1
    // gives 4801.
    SteamAPICall_t CreateItem(AppId_t app, int type) override { return Call("CreateItem", app * 10ull + type); }
    UGCUpdateHandle_t StartItemUpdate(AppId_t app, PublishedFileId_t item) override
    {
        Log("StartItemUpdate %u %llu", app, static_cast<unsigned long long>(item));
        return 777;
    }
    bool SetItemTitle(UGCUpdateHandle_t u, const char* title) override { return Set("SetItemTitle", u, title); }
    bool SetItemDescription(UGCUpdateHandle_t u, const char* text) override
    {
        return Set("SetItemDescription", u, text);
    }
    bool SetItemVisibility(UGCUpdateHandle_t u, int visibility) override
    {
        return Set("SetItemVisibility", u, visibility);
    }
    // Goes by the array's count and not by a closing null, so a null in the middle is kept as
    // "(null)". Building a string from a null pointer would be undefined.
    bool SetItemTags(UGCUpdateHandle_t u, const SteamParamStringArray_t* tags) override
    {
        std::string joined;
        for (int i = 0; i < tags->m_nNumStrings; ++i)
            joined +=
                std::string(i > 0 ? "," : "") + (tags->m_ppStrings[i] != nullptr ? tags->m_ppStrings[i] : "(null)");
        return Set("SetItemTags", u, joined.c_str());
    }
    bool SetItemContent(UGCUpdateHandle_t u, const char* folder) override { return Set("SetItemContent", u, folder); }
    bool SetItemPreview(UGCUpdateHandle_t u, const char* file) override { return Set("SetItemPreview", u, file); }
    // The change note does not reach the log, so a test can check only the update handle.
    SteamAPICall_t SubmitItemUpdate(UGCUpdateHandle_t update, const char*) override
    {
        return Call("SubmitItemUpdate", update);
    }
    // The progress is a constant 3 of 9; the status is the part a test can set.
    int GetItemUpdateProgress(UGCUpdateHandle_t, uint64_t* processed, uint64_t* total) override
    {
        *processed = 3;
        *total = 9;
        return S().updateStatus;
    }
    SteamAPICall_t SubscribeItem(PublishedFileId_t item) override { return Call("SubscribeItem", item); }
    SteamAPICall_t UnsubscribeItem(PublishedFileId_t item) override { return Call("UnsubscribeItem", item); }
    uint32_t GetNumSubscribedItems() override { return static_cast<uint32_t>(S().subscribed.size()); }
    // Writes at most max ids and returns how many it wrote, which may be fewer than
    // GetNumSubscribedItems reports.
    uint32_t GetSubscribedItems(PublishedFileId_t* items, uint32_t max) override
    {
        const auto count = std::min<uint32_t>(max, static_cast<uint32_t>(S().subscribed.size()));
        std::copy_n(S().subscribed.begin(), count, items);
        return count;
    }
    uint32_t GetItemState(PublishedFileId_t item) override
    {
        auto found = S().items.find(item);
        return found != S().items.end() ? found->second.state : 0;
    }
    // For an unknown item the outputs stay untouched. A folder longer than the buffer is cut and
    // still ends with a zero.
    bool GetItemInstallInfo(PublishedFileId_t item, uint64_t* size, char* folder, uint32_t folderSize,
                            uint32_t* stamp) override
    {
        auto found = S().items.find(item);
        if (found == S().items.end()) return false;
        *size = found->second.size;
        std::snprintf(folder, folderSize, "%s", found->second.folder.c_str());
        *stamp = 1;
        return true;
    }
    // A known item has 5 of 10 bytes, whatever its state bits say.
    bool GetItemDownloadInfo(PublishedFileId_t item, uint64_t* downloaded, uint64_t* total) override
    {
        if (S().items.count(item) == 0) return false;
        *downloaded = 5;
        *total = 10;
        return true;
    }

private:
    // Shared by the asynchronous methods whose log line needs one number; a refused call is logged
    // with "-> 0".
    static SteamAPICall_t Call(const char* name, uint64_t argument)
    {
        const SteamAPICall_t call = NextCall();
        Log("%s %llu -> %llu", name, static_cast<unsigned long long>(argument), static_cast<unsigned long long>(call));
        return call;
    }
    // Takes text settings, and the overload below takes flags and numbers. Both log the value and
    // report success, so a test judges them by the log. The text must not be null.
    static bool Set(const char* name, uint64_t handle, const char* text)
    {
        Log("%s %llu %s", name, static_cast<unsigned long long>(handle), text);
        return true;
    }
    static bool Set(const char* name, uint64_t handle, int value)
    {
        Log("%s %llu %d", name, static_cast<unsigned long long>(handle), value);
        return true;
    }
};

// Interfaces whose methods the runner does not call are answered with a distinct dummy pointer each.
char s_Opaque[20];

// These objects hold no data of their own and answer from S(), so a pointer handed out before a
// reset stays usable after it.
CUser s_User;
CFriends s_Friends;
CUtils s_Utils;
CApps s_Apps;
CScreenshots s_Screenshots;
CRemoteStorage s_RemoteStorage;
CUserStats s_UserStats;
CUGC s_UGC;

// Logs the requested version even when the answer is null. With nullFrom at 5, indexes 0 to 4 get
// their object and 5 onward get null; with -1 nothing is refused.
template <typename T> T* Offer(int index, const char* version, T* object)
{
    Log("GetInterface %s", version);
    return S().nullFrom >= 0 && index >= S().nullFrom ? nullptr : object;
}
// Gives an address to compare against null and against other interfaces. No object lies behind it,
// so calling a method through it is undefined. The index must be below the size of s_Opaque.
template <typename T> T* Opaque(int index, const char* version)
{
    return Offer(index, version, reinterpret_cast<T*>(&s_Opaque[index]));
}

// Numbers the interfaces 0 to 19, each index used once. FakeSteam_SetNullInterfaceFrom counts in
// these numbers, so changing one shifts what tests refuse, and a further opaque interface needs a
// larger s_Opaque.
class CClient final : public ISteamClient
{
public:
    ISteamUser* GetISteamUser(HSteamUser, HSteamPipe, const char* v) override { return Offer(0, v, &s_User); }
    ISteamFriends* GetISteamFriends(HSteamUser, HSteamPipe, const char* v) override { return Offer(1, v, &s_Friends); }
    ISteamUtils* GetISteamUtils(HSteamPipe, const char* v) override { return Offer(2, v, &s_Utils); }
    ISteamMatchmaking* GetISteamMatchmaking(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamMatchmaking>(3, v);
    }
    ISteamMatchmakingServers* GetISteamMatchmakingServers(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamMatchmakingServers>(4, v);
    }
    ISteamUserStats* GetISteamUserStats(HSteamUser, HSteamPipe, const char* v) override
    {
        return Offer(5, v, &s_UserStats);
    }
    ISteamApps* GetISteamApps(HSteamUser, HSteamPipe, const char* v) override { return Offer(6, v, &s_Apps); }
    ISteamNetworking* GetISteamNetworking(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamNetworking>(7, v);
    }
    ISteamRemoteStorage* GetISteamRemoteStorage(HSteamUser, HSteamPipe, const char* v) override
    {
        return Offer(8, v, &s_RemoteStorage);
    }
    ISteamScreenshots* GetISteamScreenshots(HSteamUser, HSteamPipe, const char* v) override
    {
        return Offer(9, v, &s_Screenshots);
    }
    ISteamHTTP* GetISteamHTTP(HSteamUser, HSteamPipe, const char* v) override { return Opaque<ISteamHTTP>(10, v); }
    ISteamUnifiedMessages* GetISteamUnifiedMessages(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamUnifiedMessages>(11, v);
    }
    ISteamController* GetISteamController(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamController>(12, v);
    }
    ISteamUGC* GetISteamUGC(HSteamUser, HSteamPipe, const char* v) override { return Offer(13, v, &s_UGC); }
    ISteamAppList* GetISteamAppList(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamAppList>(14, v);
    }
    ISteamMusic* GetISteamMusic(HSteamUser, HSteamPipe, const char* v) override { return Opaque<ISteamMusic>(15, v); }
    ISteamMusicRemote* GetISteamMusicRemote(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamMusicRemote>(16, v);
    }
    ISteamHTMLSurface* GetISteamHTMLSurface(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamHTMLSurface>(17, v);
    }
    ISteamInventory* GetISteamInventory(HSteamUser, HSteamPipe, const char* v) override
    {
        return Opaque<ISteamInventory>(18, v);
    }
    ISteamVideo* GetISteamVideo(HSteamUser, HSteamPipe, const char* v) override { return Opaque<ISteamVideo>(19, v); }
    void SetWarningMessageHook(SteamAPIWarningMessageHook_t hook) override
    {
        Log("SetWarningMessageHook");
        // Calls the hook at once with a text that holds percent signs. A hook has to print it as
        // plain data, because used as a format it would look for arguments that were not passed.
        if (hook != nullptr) hook(1, "%s %n fake warning\n");
    }
};

CClient s_Client;
} // namespace

#ifndef FAKE_STEAM_PARTIAL
// Building with FAKE_STEAM_PARTIAL leaves this symbol out, giving a library in which a lookup of
// SteamAPI_Init finds nothing.
FAKE_EXPORT bool SteamAPI_Init()
{
    Log("SteamAPI_Init");
    return S().initSafe;
}
#endif

// Shares its answer with SteamAPI_Init; the log line tells which of the two was called.
FAKE_EXPORT bool SteamAPI_InitSafe()
{
    Log("SteamAPI_InitSafe");
    return S().initSafe;
}

// Returns the client whether or not initialisation succeeded, so the caller has to act on the init
// answer itself.
FAKE_EXPORT ISteamClient* SteamClient()
{
    return &s_Client;
}

FAKE_EXPORT HSteamUser SteamAPI_GetHSteamUser()
{
    return 1;
}

FAKE_EXPORT HSteamPipe SteamAPI_GetHSteamPipe()
{
    return 2;
}

// Leaves the registrations and the queue as they are, which lets a test see afterwards what was
// not unregistered.
FAKE_EXPORT void SteamAPI_Shutdown()
{
    Log("SteamAPI_Shutdown");
}

// Marks the handler as registered and stores the id in it; unregistering reads that id for its log
// line. Registering the same handler and id twice makes it run twice per callback.
FAKE_EXPORT void SteamAPI_RegisterCallback(CCallbackBase* callback, int id)
{
    Log("RegisterCallback %d", id);
    callback->m_nCallbackFlags |= CCallbackBase::k_ECallbackFlagsRegistered;
    callback->m_iCallback = id;
    S().callbacks.emplace_back(callback, id);
}

FAKE_EXPORT void SteamAPI_UnregisterCallback(CCallbackBase* callback)
{
    Log("UnregisterCallback %d", callback->m_iCallback);
    callback->m_nCallbackFlags &= ~CCallbackBase::k_ECallbackFlagsRegistered;
    // Removes the handler's entries under all ids, not just the one logged above.
    std::erase_if(S().callbacks, [callback](const auto& entry) { return entry.first == callback; });
}

FAKE_EXPORT void SteamAPI_RegisterCallResult(CCallbackBase* callback, SteamAPICall_t call)
{
    Log("RegisterCallResult %llu", static_cast<unsigned long long>(call));
    // A second handler for the same call replaces the first.
    S().callResults[call] = callback;
}

FAKE_EXPORT void SteamAPI_UnregisterCallResult(CCallbackBase* callback, SteamAPICall_t call)
{
    Log("UnregisterCallResult %llu", static_cast<unsigned long long>(call));
    auto found = S().callResults.find(call);
    // The entry is removed only if it still belongs to this handler, so one that was replaced
    // cannot take away its successor's registration.
    if (found != S().callResults.end() && found->second == callback) S().callResults.erase(found);
}

// Delivers what was queued before the call; a handler may queue or register more for the next run.
FAKE_EXPORT void SteamAPI_RunCallbacks()
{
    std::deque<SQueued> due;
    // Swapping leaves an empty queue behind. A handler that queues something adds to that one, and
    // the loop over the taken items is not disturbed.
    due.swap(S().queue);
    for (SQueued& item : due)
    {
        if (item.isCallResult)
        {
            auto found = S().callResults.find(item.call);
            // A result nobody waits for is dropped, as happens when the handler was unregistered
            // before delivery.
            if (found == S().callResults.end()) continue;
            CCallbackBase* target = found->second;
            // Erased before the handler runs, because the handler may register or unregister calls
            // and change the map; the iterator is not used after this.
            S().callResults.erase(found);
            target->Run(item.data.data(), item.ioFailure, item.call);
            continue;
        }
        // The targets are collected before any of them runs, since a handler that registers or
        // unregisters would change the vector during the walk.
        std::vector<CCallbackBase*> targets;
        for (const auto& [callback, id] : S().callbacks)
            if (id == item.id) targets.push_back(callback);
        for (CCallbackBase* target : targets)
            target->Run(item.data.data());
    }
}

// Also drops registrations, queued deliveries and the log, and makes pointers from FakeSteam_Log
// and FakeSteam_GetFile invalid. Handlers are not told and keep their registered flag.
FAKE_EXPORT void FakeSteam_Reset()
{
    S() = SState{};
}

// Governs both init exports.
FAKE_EXPORT void FakeSteam_SetInitSafe(int answer)
{
    S().initSafe = answer != 0;
}

FAKE_EXPORT void FakeSteam_SetNullInterfaceFrom(int index)
{
    S().nullFrom = index;
}

FAKE_EXPORT void FakeSteam_SetLoggedOn(int loggedOn)
{
    S().loggedOn = loggedOn != 0;
}

FAKE_EXPORT void FakeSteam_SetAppId(uint32_t appId)
{
    S().appId = appId;
}

FAKE_EXPORT void FakeSteam_SetSteamId(uint64_t steamId)
{
    S().steamId = steamId;
}

FAKE_EXPORT void FakeSteam_SetLanguages(const char* current, const char* available)
{
    S().currentLanguage = current;
    S().availableLanguages = available;
}

// Setting 0 lifts a refusal, including one that a countdown has brought on.
FAKE_EXPORT void FakeSteam_SetRefuseCalls(int refuse)
{
    S().refuseCalls = refuse != 0;
}

// The given number of calls still succeed: 0 refuses the very next one. A negative number stops
// the counting but does not lift a refusal already in force.
FAKE_EXPORT void FakeSteam_RefuseCallsAfter(int calls)
{
    S().callsBeforeRefusal = calls;
}

FAKE_EXPORT void FakeSteam_SetRefuseWrites(int refuse)
{
    S().refuseWrites = refuse != 0;
}

FAKE_EXPORT void FakeSteam_AddKnownName(uint64_t steamId, const char* name)
{
    S().knownNames[steamId] = name;
}

// The size is passed separately, so the content may contain zeros. It is not logged and ignores
// the write refusal.
FAKE_EXPORT void FakeSteam_SetFile(const char* name, const void* data, int32_t size)
{
    S().files[name].bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
}

// Returns null for a missing file and leaves size unset then. The pointer is valid until the file
// is written or deleted.
FAKE_EXPORT const void* FakeSteam_GetFile(const char* name, int32_t* size)
{
    auto found = S().files.find(name);
    if (found == S().files.end()) return nullptr;
    *size = static_cast<int32_t>(found->second.bytes.size());
    return found->second.bytes.data();
}

// Answers 0 for a missing file as well as for one whose platforms were not set.
FAKE_EXPORT uint32_t FakeSteam_SyncPlatforms(const char* name)
{
    auto found = S().files.find(name);
    return found != S().files.end() ? found->second.platforms : 0;
}

// Copies size bytes at once but delivers nothing until the next SteamAPI_RunCallbacks; the size
// must not exceed the caller's data.
FAKE_EXPORT void FakeSteam_PostCallback(int id, const void* data, int32_t size)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    S().queue.push_back({false, id, 0, std::vector<uint8_t>(bytes, bytes + size), false});
}

// Queues the answer to one call. The handler is looked up at delivery, so it may be registered
// after this but before the next run.
FAKE_EXPORT void FakeSteam_CompleteCall(uint64_t call, const void* data, int32_t size, int ioFailure)
{
    const auto* bytes = static_cast<const uint8_t*>(data);
    S().queue.push_back({true, 0, call, std::vector<uint8_t>(bytes, bytes + size), ioFailure != 0});
}

// Zero when no call was made yet or when the latest one was refused.
FAKE_EXPORT uint64_t FakeSteam_LastCall()
{
    return S().lastCall;
}

// The pointer is good only until the next logged call or a clear, so a caller copies the text
// first.
FAKE_EXPORT const char* FakeSteam_Log()
{
    return S().log.c_str();
}

FAKE_EXPORT void FakeSteam_ClearLog()
{
    S().log.clear();
}

// Counts registrations and not handlers, which reveals one that was registered twice.
FAKE_EXPORT int FakeSteam_RegisteredCount(int id)
{
    return static_cast<int>(std::count_if(S().callbacks.begin(), S().callbacks.end(),
                                          [id](const auto& entry) { return entry.second == id; }));
}

// Asks the first handler registered for the id for the struct size it expects; 0 means that there
// is none.
FAKE_EXPORT int FakeSteam_CallbackSize(int id)
{
    for (const auto& [callback, registered] : S().callbacks)
        if (registered == id) return callback->GetCallbackSizeBytes();
    return 0;
}

// Works between registration and delivery; afterwards the entry is gone and the answer is 0.
FAKE_EXPORT int FakeSteam_CallResultSize(uint64_t call)
{
    auto found = S().callResults.find(call);
    return found != S().callResults.end() ? found->second->GetCallbackSizeBytes() : 0;
}

// Creates the achievement if it is new, which is what makes SetAchievement and GetAchievement
// accept the name.
FAKE_EXPORT void FakeSteam_SetAchievement(const char* name, int achieved)
{
    S().achievements[name] = achieved != 0;
}

FAKE_EXPORT void FakeSteam_SetStoreAnswer(int answer)
{
    S().storeAnswer = answer != 0;
}

FAKE_EXPORT void FakeSteam_SetLeaderboardName(uint64_t leaderboard, const char* name)
{
    // The extra byte stores the closing zero along with the name.
    S().leaderboardNames[leaderboard].assign(name, name + std::strlen(name) + 1);
}

FAKE_EXPORT void FakeSteam_SetLeaderboardNameBytes(uint64_t leaderboard, const char* bytes, int32_t size)
{
    // Takes exactly size bytes and adds no zero, unlike the export above.
    S().leaderboardNames[leaderboard].assign(bytes, bytes + size);
}

// Every entry gets the same number of details; the entry values themselves follow from the index.
FAKE_EXPORT void FakeSteam_SetEntries(int32_t count, int32_t details)
{
    S().entryCount = count;
    S().entryDetails = details;
}

// Replaces the earlier list. Being subscribed does not give an item a state or folder;
// FakeSteam_SetItem does that.
FAKE_EXPORT void FakeSteam_SetSubscribed(const uint64_t* items, int32_t count)
{
    S().subscribed.assign(items, items + count);
}

FAKE_EXPORT void FakeSteam_SetItem(uint64_t item, uint32_t state, const char* folder, uint64_t size)
{
    // Overwrites an earlier record of the item and copies the folder text.
    S().items[item] = {state, folder, size};
}

FAKE_EXPORT void FakeSteam_SetUpdateStatus(int status)
{
    S().updateStatus = status;
}

FAKE_EXPORT void FakeSteam_SetUnreadableResult(uint32_t index)
{
    // Applies to this index in all queries until it is changed or the state is reset.
    S().unreadableResult = index;
}
