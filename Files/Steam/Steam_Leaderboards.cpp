/*
 * Sends score uploads and score downloads to Steam leaderboards by name, although Steam itself
 * works with handles that have to be looked up first. A slot remembers each name's handle; while
 * the lookup is under way, requests wait in a linked queue and are sent once the handle arrives,
 * or dropped when the lookup fails. Steam's answers come back through handler objects that delete
 * themselves. An upload's result is posted as an event at once, while a download fills an HTTP
 * record whose event is built later. Steam_Leaderboards_Init prepares the slots and
 * Steam_Leaderboards_Shutdown discards handlers, slots and queue.
 */
#include "Files/Steam/Steam_Leaderboards.h"

#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Steam/SteamCallbacks.h"
#include "Files/Steam/SteamHandlers.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Support/Base64.h"
#include "Files/Support/Console.h"
#include "Platform/Mutex.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace
{
// A find whose I/O keeps failing is given up as "not found" after this many repeats.
constexpr int kMaxFindRetries = 5;

// One leaderboard name and what is known of it. A slot whose find has not succeeded exists only as
// long as a find for it is running; a found one stays until Init or Shutdown clears the list.
struct SLeaderboardSlot
{
    // Zero until found is set, so it must not be sent to Steam before then.
    SteamLeaderboard_t handle;
    char name[STEAM_LEADERBOARD_NAME_SIZE];
    uint8_t found;
    // Keeps a second find-or-create from starting while one is under way; a failed one clears it
    // again so that a later call may retry.
    uint8_t createRequested;
    // Finds of this name still waiting for Steam: the slot stays while any is under way.
    uint8_t findsInFlight;
};

// An upload or download waiting for its leaderboard's handle. isUpload decides which fields count:
// score, postId and data for an upload; type, start, end and record for a download.
struct SLeaderboardRequest
{
    char name[STEAM_LEADERBOARD_NAME_SIZE];
    uint8_t isUpload;
    int32_t type;
    int32_t score;
    int32_t start;
    int32_t end;
    // Null for uploads. For downloads it is the record whose id the caller already holds, so it
    // has to be completed even when the request is dropped.
    HTTP_REQ_CONTEXT* record;
    SLeaderboardRequest* next;
    int32_t postId;
    std::vector<int32_t> data;
};

// Found means the handle can be used now, Pending that a find is still running and requests must
// wait, and Refused that Steam took no call and the slot is already gone.
enum class EFind
{
    Found,
    Pending,
    Refused,
};

// No lock guards the slots, the queue or the post counter, so the entry points and Steam's
// callbacks must not run at the same time. The HTTP mutex covers only the download records.
std::vector<SLeaderboardSlot> s_Slots;
SLeaderboardRequest* s_pQueue = nullptr;
// Starts at 1 and counts up, which keeps post ids apart from the -1 returned when the user is not
// logged on.
int32_t s_PostId = 1;

// Reads at most 127 bytes of the name: texts from the library need not end within the field.
void CopyName(char* out, const char* name)
{
    // A null name becomes the empty string. The length stops one short of the field, which leaves
    // room for the terminator written below.
    const size_t length = name != nullptr ? strnlen(name, STEAM_LEADERBOARD_NAME_SIZE - 1) : 0;
    if (length > 0) std::memcpy(out, name, length);
    out[length] = '\0';
}

// Names are kept as their first 127 bytes, so a longer name given again finds what it made.
bool SameName(const char* kept, const char* name)
{
    return std::strncmp(kept, name, STEAM_LEADERBOARD_NAME_SIZE - 1) == 0;
}

// The pointer is good only until the list changes: AppendSlot may move the storage and RemoveSlot
// moves the last slot. Callers therefore look the name up again after either.
SLeaderboardSlot* FindSlot(const char* name)
{
    for (SLeaderboardSlot& slot : s_Slots)
        if (SameName(slot.name, name)) return &slot;
    return nullptr;
}

void RemoveSlot(const char* name)
{
    for (size_t i = 0; i < s_Slots.size(); ++i)
    {
        if (!SameName(s_Slots[i].name, name)) continue;
        // The last slot fills the gap, so removal does not keep the order. Lookups go by name and
        // do not depend on it.
        s_Slots[i] = s_Slots.back();
        s_Slots.pop_back();
        return;
    }
}

SLeaderboardSlot& AppendSlot(const char* name, bool create)
{
    // Grows in steps of 64 and one slot early: with a capacity of 64, the reserve to 128 happens
    // when 63 slots are in use. Growing invalidates pointers to slots.
    if (s_Slots.size() + 1 >= s_Slots.capacity()) s_Slots.reserve(s_Slots.capacity() + 64);
    SLeaderboardSlot slot{};
    CopyName(slot.name, name);
    slot.createRequested = create ? 1 : 0;
    s_Slots.push_back(slot);
    return s_Slots.back();
}

// Returns its own copy, cut to 127 bytes, so the text does not depend on how long Steam keeps its
// string.
std::string LeaderboardName(SteamLeaderboard_t handle)
{
    char name[STEAM_LEADERBOARD_NAME_SIZE];
    CopyName(name, g_pSteam->userStats->GetLeaderboardName(handle));
    return name;
}

// A download that will bring nothing: its event says status -1.
void FailDownload(HTTP_REQ_CONTEXT* record)
{
    CMutexHold lock(LoadSave_GetHttpMutex());
    record->m_httpStatus = -1;
    record->m_status = HTTP_STATE_DONE;
}

// Walks the shared event list, so the caller must hold the HTTP mutex and keep it for as long as
// it uses the record.
HTTP_REQ_CONTEXT* FindRecord(int32_t id)
{
    for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
        if (record->m_id == id) return record;
    return nullptr;
}

// Posts one event for each answer, including failures: success and updated both stay 0 then, and
// the script can still match the event by post_id. updated can be 1 only when success is 1.
void Steam_OnScoreUploaded(LeaderboardScoreUploaded_t* result, bool ioFailure, int32_t postId)
{
    const std::string name = LeaderboardName(result->m_hSteamLeaderboard);
    int success = 0, updated = 0;
    if (ioFailure)
    {
        DebugConsole->Output("IO Error uploading score %d to \"%s\"\n", result->m_nScore, name.c_str());
    }
    else if (result->m_bSuccess != 0)
    {
        success = 1;
        updated = result->m_bScoreChanged != 0 ? 1 : 0;
        DebugConsole->Output(updated != 0 ? "uploaded score %d to lb %s - score was updated\n"
                                          : "uploaded score %d to lb %s - score was not updated\n",
                             result->m_nScore, name.c_str());
    }
    else
    {
        DebugConsole->Output("Failed to upload score %d to \"%s\"\n", result->m_nScore, name.c_str());
    }
    const int32_t map = DS_MapCreateFromPairs(
        6, "event_type", 0.0, "leaderboard_upload", "lb_name", 0.0, name.c_str(), "success",
        static_cast<double>(success), nullptr, "updated", static_cast<double>(updated), nullptr, "post_id",
        static_cast<double>(postId), nullptr, "score", static_cast<double>(result->m_nScore), nullptr);
    LoadSave_PostAsyncEvent(map, STEAM_ASYNC_EVENT);
}

// Copies the scores out of Steam into the record's own memory, so the event can be built later
// without the entries handle. The lock is held from the lookup to the final status, which keeps
// the record from changing hands halfway.
void Steam_OnScoresDownloaded(LeaderboardScoresDownloaded_t* result, bool ioFailure, int32_t requestId)
{
    CMutexHold lock(LoadSave_GetHttpMutex());
    HTTP_REQ_CONTEXT* record = FindRecord(requestId);
    if (record == nullptr)
    {
        DebugConsole->Output("ERROR: failed to identify context for leaderboard download result\n");
        return;
    }
    if (ioFailure)
    {
        record->m_httpStatus = -1;
        DebugConsole->Output("Download leaderboard scores: IO Failure\n");
    }
    else
    {
        auto* download = reinterpret_cast<SLeaderboardDownload*>(record->m_pData);
        record->m_httpStatus = 1;
        // The entries array has a fixed size, so a larger result is cut to it and a negative count
        // becomes zero.
        download->count = std::clamp(result->m_cEntryCount, 0, STEAM_MAX_DOWNLOAD_ENTRIES);
        download->handle = result->m_hSteamLeaderboard;
        CopyName(download->name, g_pSteam->userStats->GetLeaderboardName(result->m_hSteamLeaderboard));
        DebugConsole->Output("got scores for lb:%s %d entries\n", download->name, download->count);
        for (int i = 0; i < download->count; ++i)
        {
            LeaderboardEntry_t& entry = download->entries[i];
            g_pSteam->userStats->GetDownloadedLeaderboardEntry(result->m_hSteamLeaderboardEntries, i, &entry,
                                                               download->details[i].values, STEAM_MAX_ENTRY_DETAILS);
            // The count reported for an entry may exceed the number of values there was room for;
            // the clamp keeps EntriesText from reading past the array.
            download->details[i].count = std::clamp(entry.m_cDetails, 0, STEAM_MAX_ENTRY_DETAILS);
        }
    }
    // Set last, after the payload and m_httpStatus are complete, and for an I/O failure too, so
    // that the record does not stay in its running state.
    record->m_status = HTTP_STATE_DONE;
}

// Carries the post id from the call to its answer. The object owns itself: Start creates it, and
// OnResult or the group deletion at shutdown ends it.
class CLeaderboardUploadHandler final : public CSteamPendingHandler
{
public:
    explicit CLeaderboardUploadHandler(int32_t postId)
        : CSteamPendingHandler(STEAM_HANDLERS_LEADERBOARD), m_postId(postId)
    {
    }
    // A refused upload brings no result and no event.
    static void Start(SteamAPICall_t call, int32_t postId)
    {
        if (call == k_uAPICallInvalid) return;
        auto* handler = new CLeaderboardUploadHandler(postId);
        handler->m_Result.Set(call, handler, &CLeaderboardUploadHandler::OnResult);
    }

private:
    void OnResult(LeaderboardScoreUploaded_t* result, bool ioFailure)
    {
        Steam_OnScoreUploaded(result, ioFailure, m_postId);
        // Destroys m_Result along with the object, so no member may be used after this.
        delete this;
    }

    int32_t m_postId;
    CCallResult<CLeaderboardUploadHandler, LeaderboardScoreUploaded_t> m_Result;
};

// Keeps the record's id rather than its pointer. If the record has left the list by the time Steam
// answers, the lookup by id fails cleanly instead of following a stale pointer.
class CLeaderboardDownloadHandler final : public CSteamPendingHandler
{
public:
    explicit CLeaderboardDownloadHandler(int32_t requestId)
        : CSteamPendingHandler(STEAM_HANDLERS_LEADERBOARD), m_requestId(requestId)
    {
    }
    // A refused download completes its record as failed instead of leaving it running.
    static void Start(SteamAPICall_t call, HTTP_REQ_CONTEXT* record)
    {
        if (call == k_uAPICallInvalid)
        {
            FailDownload(record);
            return;
        }
        auto* handler = new CLeaderboardDownloadHandler(record->m_id);
        handler->m_Result.Set(call, handler, &CLeaderboardDownloadHandler::OnResult);
    }

private:
    void OnResult(LeaderboardScoresDownloaded_t* result, bool ioFailure)
    {
        Steam_OnScoresDownloaded(result, ioFailure, m_requestId);
        delete this;
    }

    int32_t m_requestId;
    CCallResult<CLeaderboardDownloadHandler, LeaderboardScoresDownloaded_t> m_Result;
};

// Ends all waiting requests for one name. Downloads get their record marked as failed, so an event
// with status -1 can follow; uploads have no record and end without an event.
void Steam_DropLeaderboardRequests(const char* name)
{
    // link points at the pointer that leads to the current request, so unlinking works the same
    // for the head and for later ones. It advances only when a request is kept; after a removal it
    // already leads to the next one.
    for (SLeaderboardRequest** link = &s_pQueue; *link != nullptr;)
    {
        SLeaderboardRequest* request = *link;
        if (!SameName(request->name, name))
        {
            link = &request->next;
            continue;
        }
        *link = request->next;
        if (!request->isUpload) FailDownload(request->record);
        delete request;
    }
}

// Only reads the request; the caller has unlinked it and deletes it afterwards. The answer reports
// back through the post id or the record's id, so the handler needs nothing from the request
// itself.
void Steam_SendLeaderboardRequest(const SLeaderboardRequest& request, SteamLeaderboard_t handle)
{
    const std::string name = LeaderboardName(handle);
    ISteamUserStats* stats = g_pSteam->userStats;
    if (request.isUpload)
    {
        DebugConsole->Output("Sending queued LB post: %s, %d \n", name.c_str(), request.score);
        CLeaderboardUploadHandler::Start(stats->UploadLeaderboardScore(handle, k_ELeaderboardUploadScoreMethodKeepBest,
                                                                       request.score, request.data.data(),
                                                                       static_cast<int>(request.data.size())),
                                         request.postId);
        return;
    }
    DebugConsole->Output("Sending queued LB get: %s, %d, %d, %d, %d \n", name.c_str(), request.record->m_id,
                         request.type, request.start, request.end);
    CLeaderboardDownloadHandler::Start(
        stats->DownloadLeaderboardEntries(handle, request.type, request.start, request.end), request.record);
}

// Checks every queued request, not just those for the name found last, and leaves those whose slot
// has no handle yet. New requests are put at the head, so for one name the newest is sent first.
void Steam_FlushLeaderboardQueue()
{
    for (SLeaderboardRequest** link = &s_pQueue; *link != nullptr;)
    {
        SLeaderboardRequest* request = *link;
        const SLeaderboardSlot* slot = FindSlot(request->name);
        if (slot == nullptr || slot->found == 0)
        {
            link = &request->next;
            continue;
        }
        *link = request->next;
        Steam_SendLeaderboardRequest(*request, slot->handle);
        // Freed only after the send, which reads the score data and the record pointer through the
        // reference.
        delete request;
    }
}

// One find of the name ended without a leaderboard. Its waiting requests end and its slot goes, unless the
// leaderboard is known already or another find for it (a plain find and a find-or-create) is still under way.
void FindFailed(const char* name, bool create)
{
    // The slot must exist and have this find counted, as StartFind arranges; OnResult checks for
    // the slot before calling.
    SLeaderboardSlot* slot = FindSlot(name);
    --slot->findsInFlight;
    if (create) slot->createRequested = 0;
    // With a plain find and a find-or-create both running, the first failure takes the count from
    // 2 to 1 and the requests go on waiting. Only the second failure, taking it to 0, drops them.
    if (slot->found != 0 || slot->findsInFlight > 0) return;
    Steam_DropLeaderboardRequests(name);
    RemoveSlot(name);
}

// One find of one name, including its repeats, which count as a single find in findsInFlight. It
// holds everything needed to issue the same call again.
class CLeaderboardFindHandler final : public CSteamPendingHandler
{
public:
    CLeaderboardFindHandler(const char* name, bool create, int sortMethod, int displayType)
        : CSteamPendingHandler(STEAM_HANDLERS_LEADERBOARD), m_bCreate(create), m_sortMethod(sortMethod),
          m_displayType(displayType)
    {
        CopyName(m_name, name);
    }

    // Starts the find (again); false when Steam refused the call.
    bool Issue()
    {
        ISteamUserStats* stats = g_pSteam->userStats;
        const SteamAPICall_t call = m_bCreate ? stats->FindOrCreateLeaderboard(m_name, m_sortMethod, m_displayType)
                                              : stats->FindLeaderboard(m_name);
        m_Result.Set(call, this, &CLeaderboardFindHandler::OnResult);
        return call != k_uAPICallInvalid;
    }

private:
    void OnResult(LeaderboardFindResult_t* result, bool ioFailure);

    // A copy, because the name is needed again for repeats and in the callback, long after the
    // caller's string may be gone.
    char m_name[STEAM_LEADERBOARD_NAME_SIZE];
    bool m_bCreate;
    int m_sortMethod;
    int m_displayType;
    int m_retries = 0;
    CCallResult<CLeaderboardFindHandler, LeaderboardFindResult_t> m_Result;
};

void CLeaderboardFindHandler::OnResult(LeaderboardFindResult_t* result, bool ioFailure)
{
    // Looked up anew by name, since slots may have moved while the find was running.
    SLeaderboardSlot* slot = FindSlot(m_name);
    if (slot == nullptr)
    {
        DebugConsole->Output("ERROR: failed to find entry for leaderboard: %s\n", m_name);
    }
    else if (ioFailure && m_retries < kMaxFindRetries)
    {
        DebugConsole->Output("IO Error finding leaderboard \"%s\" - retrying\n", m_name);
        ++m_retries;
        // The repeat reuses this object, so it must survive: returning here skips the delete
        // below. With five repeats allowed, Steam is asked at most six times. A refused repeat
        // ends the find at once.
        if (Issue()) return;
        FindFailed(m_name, m_bCreate);
    }
    else if (!ioFailure && result->m_bLeaderboardFound != 0)
    {
        DebugConsole->Output("found leaderboard: %s\n", m_name);
        // The count drops here without FindFailed, because success must neither drop the requests
        // nor remove the slot.
        --slot->findsInFlight;
        slot->handle = result->m_hSteamLeaderboard;
        slot->found = 1;
        // Has to follow the two assignments above, as the flush sends only for slots marked found
        // and uses their handle.
        Steam_FlushLeaderboardQueue();
    }
    else
    {
        DebugConsole->Output("Failed to find leaderboard \"%s\"\n", m_name);
        FindFailed(m_name, m_bCreate);
    }
    delete this;
}

// Starts a find for a slot just made or marked. A refused one counts as not found at once: the slot goes unless
// another find for it is still under way.
EFind StartFind(const char* name, bool create, int sortMethod, int displayType)
{
    // Counted before the call is issued, because the refusal path goes through FindFailed, which
    // takes the count down again.
    ++FindSlot(name)->findsInFlight;
    auto* handler = new CLeaderboardFindHandler(name, create, sortMethod, displayType);
    if (handler->Issue()) return EFind::Pending;
    delete handler;
    FindFailed(name, create);
    // A refused find-or-create still gives Pending when a plain find for the name is running: the
    // count went from 1 to 2 and back to 1, so the slot is still there and requests may wait on
    // it.
    return FindSlot(name) != nullptr ? EFind::Pending : EFind::Refused;
}

EFind Steam_FindLeaderboard(const char* name, SteamLeaderboard_t* handle)
{
    if (const SLeaderboardSlot* slot = FindSlot(name); slot != nullptr)
    {
        *handle = slot->handle;
        // A slot that is not found has a find running, so no second one is started; the caller's
        // request joins the queue and shares that answer.
        return slot->found != 0 ? EFind::Found : EFind::Pending;
    }
    AppendSlot(name, false);
    return StartFind(name, false, 0, 0);
}

// A running plain find does not stop this one, since it may end without a leaderboard where this
// call would create it. Both then count in the same slot, and whichever succeeds fills in the
// handle.
EFind Steam_FindOrCreateLeaderboard(const char* name, SteamLeaderboard_t* handle, int sortMethod, int displayType)
{
    SLeaderboardSlot* slot = FindSlot(name);
    if (slot != nullptr && slot->found != 0)
    {
        *handle = slot->handle;
        return EFind::Found;
    }
    if (slot != nullptr && slot->createRequested != 0) return EFind::Pending;
    if (slot != nullptr)
        slot->createRequested = 1;
    else
        AppendSlot(name, true);
    return StartFind(name, true, sortMethod, displayType);
}

// Queues the request at the head; when the find was refused the request ends at once like any for a missing
// leaderboard.
void Queue(SLeaderboardRequest* request, EFind find)
{
    request->next = s_pQueue;
    s_pQueue = request;
    if (find == EFind::Refused) Steam_DropLeaderboardRequests(request->name);
}

// The message goes through "%s", so a percent sign in it would not be taken as a format.
bool LoggedOn(const char* failure)
{
    if (g_pSteam->user->BLoggedOn()) return true;
    DebugConsole->Output("%s", failure);
    return false;
}

// Returns the id that the later event carries, or -1 when not logged on, in which case no record
// is made and no event follows. A refused call still returns an id, and its event has status -1.
int32_t DownloadEntries(const char* name, int type, int32_t start, int32_t end)
{
    if (!LoggedOn("Download scores failed: must be logged on\n")) return -1;
    HTTP_REQ_CONTEXT* record;
    {
        // Held only while the record is made and cleared. It is released before the find, because
        // a refusal takes the same mutex in FailDownload.
        CMutexHold lock(LoadSave_GetHttpMutex());
        record = new HTTP_REQ_CONTEXT(nullptr, sizeof(SLeaderboardDownload), Steam_MakeLeaderboardDownloadEvent,
                                      nullptr, nullptr, false);
        std::memset(record->m_pData, 0, sizeof(SLeaderboardDownload));
    }
    // Read before the record is handed on, so the return value does not depend on what happens to
    // the record afterwards.
    const int32_t id = record->m_id;
    SteamLeaderboard_t handle = 0;
    const EFind find = Steam_FindLeaderboard(name, &handle);
    if (find == EFind::Found)
    {
        CLeaderboardDownloadHandler::Start(g_pSteam->userStats->DownloadLeaderboardEntries(handle, type, start, end),
                                           record);
        return id;
    }
    auto* request = new SLeaderboardRequest{};
    CopyName(request->name, name);
    request->type = type;
    request->start = start;
    request->end = end;
    request->record = record;
    Queue(request, find);
    return id;
}

// The persona name as a JSON string's content: quotes and backslashes escaped, control characters as \u00XX.
void AppendJsonText(std::string& out, const char* text)
{
    for (const char* c = text; *c != '\0'; ++c)
    {
        // Unsigned, so bytes of UTF-8 text from 0x80 up are not negative and do not pass for
        // control characters; they are copied unchanged.
        const auto byte = static_cast<unsigned char>(*c);
        if (byte == '"' || byte == '\\')
        {
            out += '\\';
            out += *c;
        }
        else if (byte < 0x20)
        {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
            out += escaped;
        }
        else
        {
            out += *c;
        }
    }
}

// Builds the JSON text for the event's "entries" value. With no entries it still yields a complete
// object with an empty array.
std::string EntriesText(const SLeaderboardDownload& download)
{
    std::string text = "{\n\"entries\": [\n";
    for (int i = 0; i < download.count; ++i)
    {
        const LeaderboardEntry_t& entry = download.entries[i];
        char numbers[96];
        text += "{ \"name\":\"";
        // The copied name is a temporary that lives to the end of this statement, long enough for
        // AppendJsonText to read it.
        AppendJsonText(text, Steam_CopyText(g_pSteam->friends->GetFriendPersonaName(entry.m_steamIDUser)).c_str());
        std::snprintf(numbers, sizeof numbers, "\" , \"score\":%d , \"rank\":%d", entry.m_nScore, entry.m_nGlobalRank);
        text += numbers;
        const int32_t values = download.details[i].count;
        if (values > 0)
        {
            // Base64 makes 4 characters from every 3 bytes, rounded up. Two values are 8 bytes: (8
            // + 2) / 3 = 3 groups, so 12 characters and one more byte, which the vector has set to
            // zero and which ends the text.
            std::vector<char> base64(static_cast<size_t>(4 * ((values * 4 + 2) / 3) + 1));
            Base64Encode(download.details[i].values, values * 4, base64.data());
            text += ", \"data\":\"";
            text += base64.data();
            text += '"';
        }
        // JSON allows no comma after the last element, so only entries with another one behind
        // them get it.
        text += i + 1 < download.count ? " },\n" : " }\n";
    }
    text += "]}";
    return text;
}
} // namespace

void Steam_Leaderboards_Init()
{
    s_Slots.clear();
    s_Slots.reserve(64);
}

void Steam_Leaderboards_Shutdown()
{
    // Goes first, so that no handler is left to answer into slots or requests that are being
    // thrown away.
    CSteamPendingHandler::DeleteGroup(STEAM_HANDLERS_LEADERBOARD);
    // Swapping with an empty vector gives the memory back, which clear() would not do.
    std::vector<SLeaderboardSlot>().swap(s_Slots);
    while (s_pQueue != nullptr)
    {
        SLeaderboardRequest* next = s_pQueue->next;
        delete s_pQueue;
        s_pQueue = next;
    }
}

// The result says only whether the user was logged on. The find's outcome is not reported, but its
// slot lets later uploads and downloads use or await the handle.
int Steam_CreateLeaderboard(const char* name, int sortMethod, int displayType)
{
    if (!LoggedOn("Create leaderboard failed: must be logged on\n")) return 0;
    SteamLeaderboard_t handle = 0;
    Steam_FindOrCreateLeaderboard(name, &handle, sortMethod, displayType);
    return 1;
}

// Returns the post id that the result event will carry, or -1 when not logged on. A negative
// buffer index means no data; an unknown one is logged, and the score is sent without data.
int32_t steam_upload_score_buffer(const char* name, int32_t buffer, bool forceUpdate, int32_t score)
{
    if (!LoggedOn("Upload score failed: must be logged on\n")) return -1;
    std::vector<int32_t> values;
    if (buffer >= 0)
    {
        IBuffer* source = Buffer_Get(buffer);
        if (source == nullptr)
        {
            DebugConsole->Output("buffer index %d does not exist - no data will be uploaded\n", buffer);
        }
        else if (source->m_Position > 0)
        {
            // The bytes up to the buffer's current position are what gets uploaded, not its whole
            // size; a position of zero sends no data.
            int32_t bytes = std::min(source->m_Position, source->m_Size);
            if (bytes > STEAM_MAX_UPLOAD_BYTES)
            {
                DebugConsole->Output(
                    "steam_upload_score_buffer: requested upload of %d bytes was truncated to max of 256 bytes\n",
                    bytes);
                bytes = STEAM_MAX_UPLOAD_BYTES;
            }
            // Steam takes the data as 32-bit values, so the byte count is rounded up and the rest
            // stays zero: 10 bytes give (10 + 3) / 4 = 3 values, the last one ending in two zero
            // bytes.
            values.assign(static_cast<size_t>((bytes + 3) / 4), 0);
            std::memcpy(values.data(), source->m_pData, static_cast<size_t>(bytes));
        }
    }
    const int32_t postId = s_PostId++;
    SteamLeaderboard_t handle = 0;
    const EFind find = Steam_FindLeaderboard(name, &handle);
    if (find == EFind::Found)
    {
        const int method =
            forceUpdate ? k_ELeaderboardUploadScoreMethodForceUpdate : k_ELeaderboardUploadScoreMethodKeepBest;
        CLeaderboardUploadHandler::Start(g_pSteam->userStats->UploadLeaderboardScore(
                                             handle, method, score, values.data(), static_cast<int>(values.size())),
                                         postId);
        return postId;
    }
    auto* request = new SLeaderboardRequest{};
    CopyName(request->name, name);
    request->isUpload = 1;
    request->score = score;
    request->postId = postId;
    // Moved, not copied, so values is not to be used after this; the request now owns the data
    // until it is sent or dropped.
    request->data = std::move(values);
    Queue(request, find);
    return postId;
}

int32_t Steam_DownloadScores(const char* name, int32_t start, int32_t end)
{
    // Type 0 asks for the global ranking, where start and end are ranks.
    return DownloadEntries(name, 0, start, end);
}

int32_t Steam_DownloadScoresAroundUser(const char* name, int32_t start, int32_t end)
{
    // Type 1 asks for entries around the user, where start and end are offsets from the user's own
    // rank, so start may be negative: -2 and 2 ask for up to five entries.
    return DownloadEntries(name, 1, start, end);
}

int32_t Steam_DownloadFriendsScores(const char* name)
{
    // Type 2 asks for the user's friends; Steam does not use the range for it, hence the zeros.
    return DownloadEntries(name, 2, 0, 0);
}

// Turns a finished download record into the script's event map. The persona names are asked for
// only now, so Steam must still be running; otherwise the event is a failure even if the scores
// arrived.
int Steam_MakeLeaderboardDownloadEvent(HTTP_REQ_CONTEXT* record, void*, int32_t* map)
{
    const auto* download = reinterpret_cast<const SLeaderboardDownload*>(record->m_pData);
    // The failure map has the same six keys as the success map, so a script can read all of them
    // before it looks at status. The record's 1 for success becomes status 0 in the event.
    if (record->m_httpStatus < 0 || download == nullptr || g_pSteam == nullptr)
    {
        *map = DS_MapCreateFromPairs(6, "event_type", 0.0, "leaderboard_download", "id",
                                     static_cast<double>(record->m_id), nullptr, "status", -1.0, nullptr, "lb_name",
                                     0.0, nullptr, "num_entries", 0.0, nullptr, "entries", 0.0, nullptr);
        return STEAM_ASYNC_EVENT;
    }
    const std::string entries = EntriesText(*download);
    *map = DS_MapCreateFromPairs(6, "event_type", 0.0, "leaderboard_download", "id", static_cast<double>(record->m_id),
                                 nullptr, "status", 0.0, nullptr, "lb_name", 0.0, download->name, "num_entries",
                                 static_cast<double>(download->count), nullptr, "entries", 0.0, entries.c_str());
    return STEAM_ASYNC_EVENT;
}
