/*
 * Reads and writes Steam cloud files and runs two asynchronous jobs, sharing a file and publishing
 * a workshop item. The file calls answer at once. A share is carried by a CFileShareResultHandler,
 * which waits for the result, reports it and deletes itself. A publish starts one or two such
 * shares, counts their results down in s_Publish and makes the publish call from the last of them;
 * that result lands on s_pCallbacks, so Steam_RemoteStorage_Init must have run before.
 */
#include "Files/Steam/Steam_RemoteStorage.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Steam/SteamCallbacks.h"
#include "Files/Steam/SteamHandlers.h"
#include "Files/Support/Console.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int kMappedPathSize = 1024;
// Every bit is set, so that no platform is left out of the sync mask.
constexpr uint32_t kAllPlatforms = 0xffffffffu;

// One publish at a time: the shares of its file and preview, then the publish call.
struct SPublishState
{
    // Set once all shares have been accepted. Cleared by a failed share, a refused publish call,
    // the publish result or the shutdown; while it is set, a new publish is turned away.
    bool inProgress = false;
    // Shares whose result is still to come: at most 2, for the file and its preview.
    int32_t pendingShares = 0;
    // Stays set once any share has failed, so that a later success of the other share cannot start
    // the publish.
    bool shareFailed = false;
    // Held as copies, because the publish call is made from a later callback, when the caller's
    // texts may be gone.
    std::string file, preview, title, description;
};
SPublishState s_Publish;

class RemoteStorageCallbacks
{
public:
    void OnPublishResult(RemoteStoragePublishFileResult_t* result, bool ioFailure);

    // One slot is enough, since only one publish can be under way.
    CCallResult<RemoteStorageCallbacks, RemoteStoragePublishFileResult_t> m_Publish;
};
RemoteStorageCallbacks* s_pCallbacks = nullptr;

// Lives on the heap, one for each share. It ends in OnResult, with its group, or at the hands of
// the caller whose Start failed. The group keeps the two uses apart: dropping the shares of a
// publish leaves plain shares waiting.
class CFileShareResultHandler final : public CSteamPendingHandler
{
public:
    explicit CFileShareResultHandler(bool forPublish)
        : CSteamPendingHandler(forPublish ? STEAM_HANDLERS_PUBLISH_SHARE : STEAM_HANDLERS_FILE_SHARE),
          m_bForPublish(forPublish)
    {
    }

    // False when Steam refused the call (no result will come).
    bool Start(const char* file)
    {
        const SteamAPICall_t call = g_pSteam->remoteStorage->FileShare(file);
        m_Result.Set(call, this, &CFileShareResultHandler::OnResult);
        return call != k_uAPICallInvalid;
    }

private:
    void OnResult(RemoteStorageFileShareResult_t* result, bool ioFailure);

    CCallResult<CFileShareResultHandler, RemoteStorageFileShareResult_t> m_Result;
    bool m_bForPublish;
};

void Steam_OnFileShareResult(RemoteStorageFileShareResult_t* result, bool ioFailure)
{
    if (ioFailure)
        DebugConsole->Output("File share failed : IO Failure\n");
    else if (result->m_eResult == k_EResultOK)
        DebugConsole->Output("File share success\n");
    else
        DebugConsole->Output("File share failed with error: %d\n", result->m_eResult);
}

// Runs from the callback of the last share and takes its texts from s_Publish alone.
void PublishFile()
{
    const SteamAPICall_t call = g_pSteam->remoteStorage->PublishWorkshopFile(
        s_Publish.file.c_str(), s_Publish.preview.c_str(), g_pSteam->utils->GetAppID(), s_Publish.title.c_str(),
        s_Publish.description.c_str(), 0, nullptr, 0);
    // A refused call brings no result, so nothing else would clear the flag and every later
    // publish would be turned away.
    if (call == k_uAPICallInvalid)
    {
        DebugConsole->Output("Error publishing to workshop - the publish call was refused\n");
        s_Publish.inProgress = false;
        return;
    }
    s_pCallbacks->m_Publish.Set(call, s_pCallbacks, &RemoteStorageCallbacks::OnPublishResult);
}

void Steam_OnPublishShareResult(RemoteStorageFileShareResult_t* result, bool ioFailure)
{
    if (!ioFailure && result->m_eResult == k_EResultOK)
    {
        DebugConsole->Output("File share success\n");
    }
    else
    {
        if (ioFailure)
            DebugConsole->Output("File share failed: IO Failure\n");
        else
            DebugConsole->Output("File share failed with error: %d\n", result->m_eResult);
        s_Publish.shareFailed = true;
    }
    // With a preview the count goes from 2 to 1 at the first result, which returns here, and to 0
    // at the second, which goes on. A failure waits for the last result too, so no share of this
    // publish is still open when the next may begin.
    if (--s_Publish.pendingShares > 0) return;
    if (s_Publish.shareFailed)
        s_Publish.inProgress = false;
    else
        PublishFile();
}

void CFileShareResultHandler::OnResult(RemoteStorageFileShareResult_t* result, bool ioFailure)
{
    if (m_bForPublish)
        Steam_OnPublishShareResult(result, ioFailure);
    else
        Steam_OnFileShareResult(result, ioFailure);
    // Must stay the last statement: the object, with its call result member, is gone afterwards.
    delete this;
}

void RemoteStorageCallbacks::OnPublishResult(RemoteStoragePublishFileResult_t* result, bool ioFailure)
{
    if (!ioFailure && result->m_eResult == k_EResultOK)
        DebugConsole->Output("workshop publish success\n");
    else
        DebugConsole->Output("Error publishing to workshop - error code %d\n", result->m_eResult);
    // Cleared for success and failure alike, so that the next publish can start.
    s_Publish.inProgress = false;
}

// The common end of both write calls; the data needs no terminator, since the length decides. The
// platforms are set only after a successful write, when the file is sure to exist.
int WriteCloudFile(const char* name, const void* data, int32_t length)
{
    ISteamRemoteStorage* storage = g_pSteam->remoteStorage;
    // The answer is not looked at: a name that is new to the cloud has nothing to forget.
    storage->FileForget(name);
    if (!storage->FileWrite(name, data, length)) return 0;
    storage->SetSyncPlatforms(name, kAllPlatforms);
    return 1;
}
} // namespace

void Steam_RemoteStorage_Init()
{
    // The publish state starts idle and Shutdown puts it back so.
    s_pCallbacks = new RemoteStorageCallbacks;
}

void Steam_RemoteStorage_Shutdown()
{
    // Deleting the callbacks also drops a publish result still awaited; the two groups then drop
    // the shares that have not reported.
    delete s_pCallbacks;
    s_pCallbacks = nullptr;
    CSteamPendingHandler::DeleteGroup(STEAM_HANDLERS_PUBLISH_SHARE);
    CSteamPendingHandler::DeleteGroup(STEAM_HANDLERS_FILE_SHARE);
    // Without this, a publish cut off by the shutdown would leave inProgress set and block
    // publishing after the next start.
    s_Publish = SPublishState{};
}

int Steam_IsCloudEnabledForApp()
{
    return g_pSteam->remoteStorage->IsCloudEnabledForApp() ? 1 : 0;
}

int Steam_IsCloudEnabledForAccount()
{
    return g_pSteam->remoteStorage->IsCloudEnabledForAccount() ? 1 : 0;
}

int Steam_FilePersisted(const char* name)
{
    return g_pSteam->remoteStorage->FilePersisted(name) ? 1 : 0;
}

int32_t Steam_GetQuotaTotal()
{
    // Both start at zero, so a query that writes nothing reads as a quota of 0.
    int32_t total = 0, available = 0;
    g_pSteam->remoteStorage->GetQuota(&total, &available);
    return total;
}

int32_t Steam_GetQuotaFree()
{
    int32_t total = 0, available = 0;
    g_pSteam->remoteStorage->GetQuota(&total, &available);
    return available;
}

int Steam_FileDelete(const char* name)
{
    return g_pSteam->remoteStorage->FileDelete(name) ? 1 : 0;
}

int Steam_FileExists(const char* name)
{
    return g_pSteam->remoteStorage->FileExists(name) ? 1 : 0;
}

int32_t Steam_FileSize(const char* name)
{
    return g_pSteam->remoteStorage->GetFileSize(name);
}

int Steam_FileWrite(const char* name, const char* text, int32_t byteCount)
{
    // A negative count would turn into a huge size in the cast below. For the others, "abc" with a
    // count of 10 sends 3 bytes and with a count of 2 sends "ab".
    if (byteCount < 0) return 0;
    // The text holds only its own bytes: a larger count sends those.
    const auto length = static_cast<int32_t>(strnlen(text, static_cast<size_t>(byteCount)));
    return WriteCloudFile(name, text, length);
}

int Steam_FileWriteFile(const char* cloudName, const char* localName)
{
    char path[kMappedPathSize];
    if (!Steam_MapLocalFile(localName, path, sizeof path))
    {
        DebugConsole->Output("Failed to find local file %s\n", localName);
        return 0;
    }
    FILE* file = std::fopen(path, "rb");
    if (file == nullptr)
    {
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return 0;
    }
    // The size is the position at the end of the file; the read needs the position set back to the
    // start.
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, 0, SEEK_SET);
    // ftell answers -1 on failure. The upper bound keeps the byte count, and that count plus one,
    // within the 32-bit length the cloud write takes.
    if (size < 0 || size > INT32_MAX - 1)
    {
        std::fclose(file);
        DebugConsole->Output("ERROR!!! :: Failed to open file: %s\n", path);
        return 0;
    }
    // The extra byte gives even an empty file a buffer with a valid address.
    std::vector<char> data(static_cast<size_t>(size) + 1, '\0');
    const size_t read = std::fread(data.data(), 1, static_cast<size_t>(size), file);
    std::fclose(file);
    // The bytes really read are sent, not the size measured before, so a file that shrank in
    // between adds no zero padding.
    return WriteCloudFile(cloudName, data.data(), static_cast<int32_t>(read));
}

// The text is assigned only on success; on false the caller's string keeps its old content.
bool Steam_FileRead(const char* name, std::string& text)
{
    ISteamRemoteStorage* storage = g_pSteam->remoteStorage;
    if (!storage->FileExists(name))
    {
        DebugConsole->Output("File read failed: file does not exist\n");
        return false;
    }
    const int32_t size = storage->GetFileSize(name);
    if (size <= 0) return false;
    std::vector<char> block(static_cast<size_t>(size) + 1, '\0');
    if (storage->FileRead(name, block.data(), size) != size) return false;
    // A file of the 6 bytes 'a', 'b', 0, 'c', 'd', 'e' gives "ab".
    text.assign(block.data(), strnlen(block.data(), static_cast<size_t>(size)));
    return true;
}

int Steam_FileShare(const char* name)
{
    if (!g_pSteam->user->BLoggedOn())
    {
        DebugConsole->Output("File share failed: must be logged on\n");
        return 0;
    }
    if (!g_pSteam->remoteStorage->FileExists(name))
    {
        DebugConsole->Output("File share failed: \"%s\" does not exist, must write first\n", name);
        return 0;
    }
    DebugConsole->Output("Uploading %s to cloud...\n", name);
    auto* handler = new CFileShareResultHandler(false);
    // Once started, the handler deletes itself in OnResult. After a refusal that never runs, so it
    // is deleted here.
    if (handler->Start(name)) return 1;
    delete handler;
    DebugConsole->Output("File share failed: the share call was refused\n");
    return 0;
}

int Steam_PublishWorkshopFile(const char* file, const char* preview, const char* title, const char* description)
{
    if (s_Publish.inProgress)
    {
        DebugConsole->Output("Workshop publish already in progress...\n");
        return 0;
    }
    // The preview may be "": then only the file is shared.
    const char* const names[2] = {file, preview};
    const int count = preview[0] == '\0' ? 1 : 2;
    // Every name is checked before the first share starts, so a missing preview does not leave the
    // file's share running on its own.
    for (int i = 0; i < count; ++i)
    {
        const char* name = names[i];
        if (!g_pSteam->remoteStorage->FileExists(name))
        {
            DebugConsole->Output("Write file \"%s\" to remote storage first\n", name);
            return 0;
        }
    }
    if (!g_pSteam->user->BLoggedOn())
    {
        DebugConsole->Output("Workshop publish error - user must be logged on\n");
        return 0;
    }
    DebugConsole->Output("workshop publish - uploading to cloud...\n");
    // An earlier attempt whose second share was refused has left a 1 here, which would make the
    // new count too high.
    s_Publish.pendingShares = 0;
    for (int i = 0; i < count; ++i)
    {
        auto* handler = new CFileShareResultHandler(true);
        if (!handler->Start(names[i]))
        {
            // A refused share never reports: drop the publish (and its other share) instead of waiting forever.
            CSteamPendingHandler::DeleteGroup(STEAM_HANDLERS_PUBLISH_SHARE);
            DebugConsole->Output("Workshop publish error - the share call was refused\n");
            return 0;
        }
        // Counting while starting works because results arrive only from the callback pump, not
        // from inside FileShare: the count is complete before the first one is handled. The same
        // holds for the state set after the loop.
        ++s_Publish.pendingShares;
    }
    s_Publish.inProgress = true;
    s_Publish.shareFailed = false;
    s_Publish.file = file;
    s_Publish.preview = preview;
    s_Publish.title = title;
    s_Publish.description = description;
    return 1;
}
