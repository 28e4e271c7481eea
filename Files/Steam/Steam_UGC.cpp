/*
 * Runs the workshop calls of the scripts. An asynchronous call takes an id from the shared
 * counter, passes its Steam call to a CUGCResultHandler and returns the id; the result later
 * becomes an event built with the same id. Updates and queries are handles: one call creates them,
 * setters fill them in, and a submit or send hands them over. CUGCCallbacks, alive from init to
 * shutdown, turns Steam's own notices for this app into events. Install folders become readable to
 * scripts through the whitelist, at init, on an install notice and when a script asks for the
 * install info.
 */
#include "Files/Steam/Steam_UGC.h"

#include "Files/Support/Support_DS.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Steam/SteamCallbacks.h"
#include "Files/Steam/SteamHandlers.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Steam/Steam_UGCEvents.h"
#include "Files/Support/Console.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Shell/Shell.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{
constexpr int kMappedPathSize = 1024;
constexpr int kDownloadPathSize = 2048;
// The destination name a download reports back.
constexpr size_t kMaxNote = 1023;
// The states are single bits that combine: 12 is 4 + 8, an installed item that needs an update.
constexpr uint32_t kItemStateLegacy = 2;
constexpr uint32_t kItemStateInstalled = 4;
constexpr uint32_t kItemStateNeedsUpdate = 8;
constexpr uint32_t kItemStateDownloading = 16;
constexpr uint32_t kItemStateDownloadPending = 32;

// Indexed by the status number of an item update, so the order is fixed.
// Steam_UGC_GetItemUpdateProgress checks against the length 6 and must change along with the
// table.
const char* const kUpdateStatusNames[] = {"Invalid",          "PreparingConfig",      "PreparingContent",
                                          "UploadingContent", "UploadingPreviewFile", "CommittingChanges"};

// Turns one state bit into a real for the script maps: state 12 with bit 8 gives 1.0, with bit 16
// it gives 0.0.
double Flag(uint32_t state, uint32_t bit)
{
    return (state & bit) != 0 ? 1.0 : 0.0;
}

// Guards the notices, which carry an app id of their own: one for another app must neither post an
// event nor whitelist a folder.
bool ForThisApp(AppId_t app)
{
    return app == g_pSteam->utils->GetAppID();
}

// The way out for every event here but the query result, which has to add a list to its map before
// it is queued.
void Post(const CSteamEventFields& fields)
{
    LoadSave_PostAsyncEvent(fields.MakeMap(), STEAM_ASYNC_EVENT);
}

// This and the Post functions below share one signature, so that each can be the template argument
// of CUGCResultHandler. Only the download uses the last parameter; the others leave it unnamed.
void PostDownload(int32_t id, const RemoteStorageDownloadUGCResult_t& r, bool io, const std::string& destination)
{
    Post(Steam_UGC_DownloadFields(id, r, io, destination));
}

void PostCreateItem(int32_t id, const CreateItemResult_t& r, bool io, const std::string&)
{
    Post(Steam_UGC_CreateItemFields(id, r, io));
}

void PostUpdateItem(int32_t id, const SubmitItemUpdateResult_t& r, bool io, const std::string&)
{
    Post(Steam_UGC_UpdateItemFields(id, r, io));
}

void PostSubscribe(int32_t id, const RemoteStorageSubscribePublishedFileResult_t& r, bool io, const std::string&)
{
    Post(Steam_UGC_SubscribeFields(id, r, io));
}

void PostUnsubscribe(int32_t id, const RemoteStorageUnsubscribePublishedFileResult_t& r, bool io, const std::string&)
{
    Post(Steam_UGC_UnsubscribeFields(id, r, io));
}

void PostItemDetails(int32_t id, const SteamUGCRequestUGCDetailsResult_t& r, bool io, const std::string&)
{
    Post(Steam_UGC_ItemDetailsFields(id, r, io));
}

void Steam_UGC_OnQueryCompleted(int32_t id, const SteamUGCQueryCompleted_t& r, bool io, const std::string&)
{
    // The map is made before the result is tested, so a failed query still posts its event, only
    // without "results_list". The same goes for a query that found nothing.
    const int32_t map = Steam_UGC_QueryFields(id, r, io).MakeMap();
    ISteamUGC* ugc = g_pSteam->ugc;
    if (!io && r.m_eResult == k_EResultOK && r.m_unNumResultsReturned > 0)
    {
        const int32_t list = DS_ListCreate();
        DS_MapAddList(map, "results_list", list);
        for (uint32_t i = 0; i < r.m_unNumResultsReturned; ++i)
        {
            // The details record is large: kept off the stack.
            auto* details = static_cast<SteamUGCDetails_t*>(TK_ALLOC_CLEAR(sizeof(SteamUGCDetails_t)));
            // An entry Steam cannot deliver is left out, so the list can be shorter than the
            // number of results returned.
            if (ugc->GetQueryUGCResult(r.m_handle, i, details))
                DS_ListAddMap(list, Steam_UGC_DetailsFields(*details).MakeMap());
            TK_FREE(details);
        }
    }
    // Released after the loop, because the entries are read through this handle, and on failure
    // too. This ends the query handle that the script created.
    ugc->ReleaseQueryUGCRequest(r.m_handle);
    LoadSave_PostAsyncEvent(map, STEAM_ASYNC_EVENT);
}

// One asynchronous workshop call: posts its event when the result arrives, then deletes itself.
template <typename P, void (*PostEvent)(int32_t, const P&, bool, const std::string&)>
class CUGCResultHandler final : public CSteamPendingHandler
{
public:
    // A refused call brings no result: the handler is not kept.
    static void Start(SteamAPICall_t call, int32_t requestId, const char* note = "")
    {
        if (call == k_uAPICallInvalid) return;
        // No pointer is returned: the handler frees itself after its result, or goes with its
        // group at shutdown.
        auto* handler = new CUGCResultHandler(requestId, note);
        handler->m_Result.Set(call, handler, &CUGCResultHandler::OnResult);
    }

private:
    // Private, so that Start is the only way to make one and the object is always on the heap, as
    // the delete in OnResult requires. The note is copied, cut to 1023 bytes, because the result
    // comes long after the caller's text; it must not be null.
    CUGCResultHandler(int32_t requestId, const char* note)
        : CSteamPendingHandler(STEAM_HANDLERS_UGC), m_requestId(requestId), m_note(note, strnlen(note, kMaxNote))
    {
    }
    void OnResult(P* result, bool ioFailure)
    {
        // The note is passed by reference into this object, so the event has to be finished before
        // the delete.
        PostEvent(m_requestId, *result, ioFailure, m_note);
        delete this;
    }

    int32_t m_requestId;
    std::string m_note;
    CCallResult<CUGCResultHandler, P> m_Result;
};

using CUGCDownloadResultHandler = CUGCResultHandler<RemoteStorageDownloadUGCResult_t, PostDownload>;
using CCreateItemResultHandler = CUGCResultHandler<CreateItemResult_t, PostCreateItem>;
using CSubmitItemUpdateResultHandler = CUGCResultHandler<SubmitItemUpdateResult_t, PostUpdateItem>;
using CSubscribeItemResultHandler = CUGCResultHandler<RemoteStorageSubscribePublishedFileResult_t, PostSubscribe>;
using CUnsubscribeItemResultHandler = CUGCResultHandler<RemoteStorageUnsubscribePublishedFileResult_t, PostUnsubscribe>;
using CRequestUGCDetailsResultHandler = CUGCResultHandler<SteamUGCRequestUGCDetailsResult_t, PostItemDetails>;
using CQueryUGCResultHandler = CUGCResultHandler<SteamUGCQueryCompleted_t, Steam_UGC_OnQueryCompleted>;

void PostNotice(const char* type, PublishedFileId_t item)
{
    Post(Steam_UGC_NoticeFields(type, item));
}

// Receives the notices that Steam sends on its own, without a request id. Each member is bound to
// the address of this object, so it has to stay where it was created.
class CUGCCallbacks
{
public:
    void OnSubscribed(RemoteStoragePublishedFileSubscribed_t* notice)
    {
        if (!ForThisApp(notice->m_nAppID)) return;
        DebugConsole->Output("Steam UGC - an item was subscribed (%ld)\n",
                             static_cast<long>(notice->m_nPublishedFileId));
        PostNotice("ugc_item_subscribed", notice->m_nPublishedFileId);
    }
    void OnUnsubscribed(RemoteStoragePublishedFileUnsubscribed_t* notice)
    {
        if (!ForThisApp(notice->m_nAppID)) return;
        DebugConsole->Output("Steam UGC - an item was unsubscribed (%ld)\n",
                             static_cast<long>(notice->m_nPublishedFileId));
        PostNotice("ugc_item_unsubscribed", notice->m_nPublishedFileId);
    }
    void OnInstalled(ItemInstalled_t* notice)
    {
        if (!ForThisApp(notice->m_unAppID)) return;
        // Item ids are 64-bit: the whole id is written in hexadecimal.
        DebugConsole->Output("SteamUGC - an item was installed (%lx)\n",
                             static_cast<unsigned long>(notice->m_nPublishedFileId));
        // Whitelisted before the event is posted, so that the folder is already readable when a
        // script reacts to it.
        Steam_UGC_WhitelistItem(notice->m_nPublishedFileId);
        PostNotice("ugc_item_installed", notice->m_nPublishedFileId);
    }

    // Destroyed in reverse order: installed, unsubscribed, subscribed.
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileSubscribed_t> m_Subscribed{this, &CUGCCallbacks::OnSubscribed};
    CCallback<CUGCCallbacks, RemoteStoragePublishedFileUnsubscribed_t> m_Unsubscribed{this,
                                                                                      &CUGCCallbacks::OnUnsubscribed};
    CCallback<CUGCCallbacks, ItemInstalled_t> m_Installed{this, &CUGCCallbacks::OnInstalled};
};
CUGCCallbacks* s_pCallbacks = nullptr;

// Install folders lie outside the save area: they are made readable only, as canonical paths, so a script can
// neither write there nor load code from there.
void WhitelistFolder(const char* folder, uint32_t state)
{
    std::string path = folder;
    // For a legacy item Steam reports the path of the file itself instead of a folder, so its
    // directory is taken: "/w/55/map.bin" gives "/w/55".
    if ((state & kItemStateLegacy) != 0)
    {
        char* dir = Filename_Dir(folder);
        path = dir != nullptr ? dir : "";
        TK_FREE(dir);
    }
    char real[PATH_MAX];
    // realpath follows links and fails for a path that does not exist, so only an existing folder
    // gets onto the list, under its real name.
    if (path.empty() || realpath(path.c_str(), real) == nullptr) return;
    // The same item can come by several times, at init, on its notice and on each info request; a
    // folder already covered is not added again.
    if (LoadSave_WhitelistHasPrefix(LOADSAVE_WHITELIST_READ, real)) return;
    DebugConsole->Output("Adding Workshop Item to whitelist: %s\n", real);
    LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_READ, real, true);
}

// Takes the next request id of the shared counter.
int32_t NextRequestId()
{
    return g_NextRequestId++;
}

int Answer(bool accepted)
{
    return accepted ? 1 : 0;
}
} // namespace

void Steam_UGC_Init()
{
    // Created before the interface is tested, so notices are bound even when the init stops early;
    // the shutdown deletes the object in either case.
    s_pCallbacks = new CUGCCallbacks;
    if (g_pSteam->user != nullptr && g_pSteam->user->BLoggedOn())
        DebugConsole->Output("Logged in steam user id %ld\n", static_cast<long>(g_pSteam->user->GetSteamID()));
    ISteamUGC* ugc = g_pSteam->ugc;
    if (ugc == nullptr)
    {
        DebugConsole->Output("SteamUGC is NULL, stopping init\n");
        return;
    }
    const uint32_t count = ugc->GetNumSubscribedItems();
    DebugConsole->Output("Found %d subscribed items\n", static_cast<int>(count));
    if (count == 0) return;
    std::vector<PublishedFileId_t> items(count);
    // The list may change between the two calls. The smaller number keeps the loop inside the
    // vector and off entries that were not filled.
    const uint32_t got = std::min(ugc->GetSubscribedItems(items.data(), count), count);
    for (uint32_t i = 0; i < got; ++i)
        Steam_UGC_WhitelistItem(items[i]);
}

void Steam_UGC_Shutdown()
{
    // First the notices end, then the handlers still waiting are dropped; their requests bring no
    // event any more.
    delete s_pCallbacks;
    s_pCallbacks = nullptr;
    CSteamPendingHandler::DeleteGroup(STEAM_HANDLERS_UGC);
}

void Steam_UGC_WhitelistItem(uint64_t item)
{
    const uint32_t state = g_pSteam->ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[kMappedPathSize] = "";
    // An item that is not installed has no folder yet. It comes back here through OnInstalled once
    // Steam has fetched it.
    if (!g_pSteam->ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp)) return;
    // Forces an end to the text, in case the folder filled the whole buffer.
    folder[sizeof folder - 1] = '\0';
    WhitelistFolder(folder, state);
}

int32_t Steam_UGC_Download(uint64_t content, const char* destination)
{
    // Steam writes the file itself: the name must stay inside the save area.
    char path[kDownloadPathSize];
    LoadSave_MapToSaveArea(path, sizeof path, destination);
    // A name that cannot be mapped is turned down before an id is taken or Steam is called.
    if (path[0] == '\0') return -1;
    const int32_t id = NextRequestId();
    // Steam gets the mapped path, while the handler keeps the name as the script gave it, which is
    // what the event reports back.
    CUGCDownloadResultHandler::Start(g_pSteam->remoteStorage->UGCDownloadToLocation(content, path, 0), id, destination);
    return id;
}

// The id is taken before the call and returned even when Steam refuses it; in that case no event
// follows. The other calls that return a request id work the same way.
int32_t Steam_UGC_CreateItem(uint32_t consumerApp, int32_t fileType)
{
    const int32_t id = NextRequestId();
    CCreateItemResultHandler::Start(g_pSteam->ugc->CreateItem(consumerApp, fileType), id);
    return id;
}

// Hands over an update begun by Steam_UGC_StartItemUpdate. The SetItem calls have to come before
// this one.
int32_t Steam_UGC_SubmitItemUpdate(uint64_t update, const char* changeNote)
{
    const int32_t id = NextRequestId();
    CSubmitItemUpdateResultHandler::Start(g_pSteam->ugc->SubmitItemUpdate(update, changeNote), id);
    return id;
}

int32_t Steam_UGC_SubscribeItem(uint64_t item)
{
    const int32_t id = NextRequestId();
    CSubscribeItemResultHandler::Start(g_pSteam->ugc->SubscribeItem(item), id);
    return id;
}

int32_t Steam_UGC_UnsubscribeItem(uint64_t item)
{
    const int32_t id = NextRequestId();
    CUnsubscribeItemResultHandler::Start(g_pSteam->ugc->UnsubscribeItem(item), id);
    return id;
}

// The age is passed on as unsigned, so -1 becomes 4294967295 seconds.
int32_t Steam_UGC_RequestItemDetails(uint64_t item, int32_t maxAgeSeconds)
{
    const int32_t id = NextRequestId();
    CRequestUGCDetailsResultHandler::Start(g_pSteam->ugc->RequestUGCDetails(item, static_cast<uint32_t>(maxAgeSeconds)),
                                           id);
    return id;
}

// The filters must be set before this call. Once the result has arrived,
// Steam_UGC_OnQueryCompleted releases the query, so the handle cannot be sent or read again.
int32_t Steam_UGC_SendQuery(uint64_t query)
{
    const int32_t id = NextRequestId();
    CQueryUGCResultHandler::Start(g_pSteam->ugc->SendQueryUGCRequest(query), id);
    return id;
}

// Answers at once with an update handle, not a request id: no event belongs to it. The handle is
// what the SetItem calls, the progress query and the submit take.
uint64_t Steam_UGC_StartItemUpdate(uint32_t app, uint64_t item)
{
    return g_pSteam->ugc->StartItemUpdate(app, item);
}

// Like the setters after it, this only notes the value on the open update; it reaches the workshop
// with Steam_UGC_SubmitItemUpdate. The 1 means that Steam took the value, not that it is
// published.
int Steam_UGC_SetItemTitle(uint64_t update, const char* title)
{
    return Answer(g_pSteam->ugc->SetItemTitle(update, title));
}

int Steam_UGC_SetItemDescription(uint64_t update, const char* description)
{
    return Answer(g_pSteam->ugc->SetItemDescription(update, description));
}

int Steam_UGC_SetItemVisibility(uint64_t update, int32_t visibility)
{
    return Answer(g_pSteam->ugc->SetItemVisibility(update, visibility));
}

int Steam_UGC_SetItemTags(uint64_t update, const std::vector<const char*>& tags)
{
    // The array borrows the pointers of the vector without copying any text, so the tags have to
    // live until the call returns. The cast is there only because the Steam structure is declared
    // without const.
    const SteamParamStringArray_t array{const_cast<const char**>(tags.data()), static_cast<int32_t>(tags.size())};
    return Answer(g_pSteam->ugc->SetItemTags(update, &array));
}

int Steam_UGC_SetItemContent(uint64_t update, const char* folder)
{
    char path[kMappedPathSize];
    LoadSave_MapToSaveArea(path, sizeof path, folder);
    // The save area comes first and the game's own folder second. The directory is tested as well,
    // because a name can map to a valid path at which nothing exists; the same buffer is then
    // filled again.
    if (path[0] == '\0' || !Shell().Platform_DirectoryExists(path))
    {
        LoadSave_MapToBundle(path, sizeof path, folder);
        if (path[0] == '\0' || !Shell().Platform_DirectoryExists(path))
        {
            DebugConsole->Output("ERROR:failed to find content directory %s\n", folder);
            return 0;
        }
    }
    DebugConsole->Output("Found content directory: %s\n", path);
    const int result = Answer(g_pSteam->ugc->SetItemContent(update, path));
    DebugConsole->Output("SetItemContent result=%d\n", result);
    return result;
}

int Steam_UGC_SetItemPreview(uint64_t update, const char* file)
{
    char path[kMappedPathSize];
    // A preview is a single file, so the shared file lookup serves here, with the same order of
    // save area before game folder.
    if (!Steam_MapLocalFile(file, path, sizeof path))
    {
        DebugConsole->Output("ERROR:failed to find preview file %s\n", file);
        return 0;
    }
    DebugConsole->Output("found preview file: %s\n", path);
    const int result = Answer(g_pSteam->ugc->SetItemPreview(update, path));
    DebugConsole->Output("SetItemPreview result=%d\n", result);
    return result;
}

int Steam_UGC_GetItemUpdateProgress(uint64_t update, int32_t map)
{
    uint64_t processed = 0, total = 0;
    const int status = g_pSteam->ugc->GetItemUpdateProgress(update, &processed, &total);
    // A negative map means that the caller wants none. The answer is 1 either way, so the state of
    // the update can be learned only from the map.
    if (map >= 0)
    {
        DS_MapClear(map);
        DS_MapAddReal(map, "status_code", status);
        // Statuses 0 to 5 have a name in the table; the test keeps any other number from indexing
        // past it.
        DS_MapAddString(map, "status_string", status >= 0 && status < 6 ? kUpdateStatusNames[status] : "unknown");
        // Script numbers are doubles, which hold byte counts exactly up to 2 to the power of 53.
        DS_MapAddReal(map, "bytes_processed", static_cast<double>(processed));
        DS_MapAddReal(map, "bytes_total", static_cast<double>(total));
    }
    return 1;
}

int32_t Steam_UGC_NumSubscribedItems()
{
    return static_cast<int32_t>(g_pSteam->ugc->GetNumSubscribedItems());
}

int32_t Steam_UGC_GetSubscribedItems(int32_t list)
{
    const uint32_t count = g_pSteam->ugc->GetNumSubscribedItems();
    if (list < 0) return 0;
    // Cleared before the count is tested, so that a user without subscriptions gets an empty list
    // and not the old entries.
    DS_ListClear(list);
    if (count == 0) return 0;
    std::vector<PublishedFileId_t> items(count);
    const uint32_t got = std::min(g_pSteam->ugc->GetSubscribedItems(items.data(), count), count);
    // The ids go in as 64-bit integers, since a double would round those above 2 to the power of
    // 53.
    for (uint32_t i = 0; i < got; ++i)
        DS_ListAddInt64(list, static_cast<int64_t>(items[i]));
    return static_cast<int32_t>(got);
}

int Steam_UGC_GetItemInstallInfo(uint64_t item, int32_t map)
{
    const uint32_t state = g_pSteam->ugc->GetItemState(item);
    uint64_t size = 0;
    uint32_t stamp = 0;
    char folder[512] = "";
    const bool available = g_pSteam->ugc->GetItemInstallInfo(item, &size, folder, sizeof folder, &stamp);
    folder[sizeof folder - 1] = '\0';
    if (map >= 0)
    {
        // Cleared even when the item is not installed, so that no values of an earlier item
        // remain; an empty map then goes with the answer 0.
        DS_MapClear(map);
        if (available)
        {
            DS_MapAddReal(map, "size_on_disk", static_cast<double>(size));
            DS_MapAddReal(map, "legacy_item", Flag(state, kItemStateLegacy));
            DS_MapAddString(map, "folder", folder);
        }
    }
    // Done without regard to the map: asking for the install info is enough to make the folder
    // readable.
    if (available) WhitelistFolder(folder, state);
    return Answer(available);
}

int Steam_UGC_GetItemUpdateInfo(uint64_t item, int32_t map)
{
    uint64_t downloaded = 0, total = 0;
    const bool available = g_pSteam->ugc->GetItemDownloadInfo(item, &downloaded, &total);
    const uint32_t state = g_pSteam->ugc->GetItemState(item);
    if (map >= 0)
    {
        DS_MapClear(map);
        // The state flags are written only along with the download info. An item without any
        // leaves the map empty and answers 0, even if its state has bits set.
        if (available)
        {
            DS_MapAddReal(map, "needs_update", Flag(state, kItemStateNeedsUpdate));
            DS_MapAddReal(map, "is_downloading", Flag(state, kItemStateDownloading));
            DS_MapAddReal(map, "bytes_downloaded", static_cast<double>(downloaded));
            DS_MapAddReal(map, "bytes_total", static_cast<double>(total));
            DS_MapAddReal(map, "is_legacy", Flag(state, kItemStateLegacy));
            DS_MapAddReal(map, "is_download_pending", Flag(state, kItemStateDownloadPending));
            DS_MapAddReal(map, "is_installed", Flag(state, kItemStateInstalled));
        }
    }
    return Answer(available);
}

uint64_t Steam_UGC_CreateQueryUser(int32_t listType, int32_t matchingType, int32_t sortOrder, int32_t page)
{
    // The account number is the low 32 bits of the 64-bit Steam id: 0x0110000100000005 gives 5.
    const auto account = static_cast<uint32_t>(g_pSteam->user->GetSteamID());
    return Steam_UGC_CreateQueryUserEx(listType, matchingType, sortOrder, page, account, 0,
                                       g_pSteam->utils->GetAppID());
}

// The arguments change places on the way: the account comes after the page here but first in
// Steam's call. The 64-bit answer is the query handle for the QuerySet and QueryAdd calls and for
// Steam_UGC_SendQuery.
uint64_t Steam_UGC_CreateQueryUserEx(int32_t listType, int32_t matchingType, int32_t sortOrder, int32_t page,
                                     uint32_t account, uint32_t creatorApp, uint32_t consumerApp)
{
    return g_pSteam->ugc->CreateQueryUserUGCRequest(account, listType, matchingType, sortOrder, creatorApp, consumerApp,
                                                    static_cast<uint32_t>(page));
}

// The short form, with the running app as the consumer.
uint64_t Steam_UGC_CreateQueryAll(int32_t queryType, int32_t matchingType, int32_t page)
{
    return Steam_UGC_CreateQueryAllEx(queryType, matchingType, page, 0, g_pSteam->utils->GetAppID());
}

uint64_t Steam_UGC_CreateQueryAllEx(int32_t queryType, int32_t matchingType, int32_t page, uint32_t creatorApp,
                                    uint32_t consumerApp)
{
    return g_pSteam->ugc->CreateQueryAllUGCRequest(queryType, matchingType, creatorApp, consumerApp,
                                                   static_cast<uint32_t>(page));
}

// Like the query setters below, this works on a handle that has been created but not yet sent; the
// 1 or 0 tells whether Steam accepted the setting.
int Steam_UGC_QuerySetCloudFilenameFilter(uint64_t query, const char* name)
{
    return Answer(g_pSteam->ugc->SetCloudFileNameFilter(query, name));
}

// Any non-zero flag counts as true, so a script may pass 1 or -1 alike.
int Steam_UGC_QuerySetMatchAnyTag(uint64_t query, int32_t flag)
{
    return Answer(g_pSteam->ugc->SetMatchAnyTag(query, flag != 0));
}

int Steam_UGC_QuerySetSearchText(uint64_t query, const char* text)
{
    return Answer(g_pSteam->ugc->SetSearchText(query, text));
}

int Steam_UGC_QuerySetRankedByTrendDays(uint64_t query, int32_t days)
{
    return Answer(g_pSteam->ugc->SetRankedByTrendDays(query, static_cast<uint32_t>(days)));
}

// Takes one tag at a time, so a query that needs several calls it once for each.
int Steam_UGC_QueryAddRequiredTag(uint64_t query, const char* tag)
{
    return Answer(g_pSteam->ugc->AddRequiredTag(query, tag));
}

int Steam_UGC_QueryAddExcludedTag(uint64_t query, const char* tag)
{
    return Answer(g_pSteam->ugc->AddExcludedTag(query, tag));
}

int Steam_UGC_QuerySetReturnLongDescription(uint64_t query, int32_t flag)
{
    return Answer(g_pSteam->ugc->SetReturnLongDescription(query, flag != 0));
}

int Steam_UGC_QuerySetReturnTotalOnly(uint64_t query, int32_t flag)
{
    return Answer(g_pSteam->ugc->SetReturnTotalOnly(query, flag != 0));
}

// The age is cast to unsigned as in Steam_UGC_RequestItemDetails, so a negative one turns into a
// very long time.
int Steam_UGC_QuerySetAllowCachedResponse(uint64_t query, int32_t maxAgeSeconds)
{
    return Answer(g_pSteam->ugc->SetAllowCachedResponse(query, static_cast<uint32_t>(maxAgeSeconds)));
}
