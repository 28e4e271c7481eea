/*
 * Keeps the linked list of asynchronous records and the functions that fill it from HTTP requests
 * and posted events. A request function links a record, then starts the platform request with the
 * record's id; progress and completion calls find the record again by that id and store what
 * arrived. Posted events skip this and are marked done at once. The list is changed and walked
 * under the HTTP mutex, and the header maps are handled under the DS mutex, taken second.
 */
#include "Files/IO/AsyncRequestList.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Support/Support_DS.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Shell/Shell.h"
#include "Platform/Mutex.h"

#include <cstring>
#include <string>

HTTP_REQ_CONTEXT* AsyncEventQueue = nullptr;
int32_t async_load = -1;
int32_t g_NextRequestId = 0;

namespace
{

constexpr int32_t HTTP_REQUEST_BLOCK_SIZE = 131072;

} // namespace

Mutex* LoadSave_GetHttpMutex()
{
    static Mutex* mutex = new Mutex(MUTEX_NAME_HTTP);
    return mutex;
}

HTTP_REQ_CONTEXT::HTTP_REQ_CONTEXT(const char* url, int dataSize, THttpProcessCallback process,
                                   THttpCleanupCallback cleanup, void* userData, bool append)
{
    // Held until the constructor ends, so other holders of the mutex do not see the record linked
    // but half filled. Code that needs both mutexes should keep this order, which
    // LoadSave_HttpComplete also follows; the reverse could deadlock.
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    DS_GetMutex()->Lock();
    if (dataSize > 0)
    {
        m_pData = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(dataSize)));
        std::memset(m_pData, 0xFF, static_cast<size_t>(dataSize));
        m_dataCapacity = dataSize;
    }
    if (append && AsyncEventQueue != nullptr)
    {
        HTTP_REQ_CONTEXT* last = AsyncEventQueue;
        while (last->m_pNext != nullptr)
            last = last->m_pNext;
        last->m_pNext = this;
    }
    else
    {
        m_pNext = AsyncEventQueue;
        AsyncEventQueue = this;
    }
    m_pProcess = process;
    m_pCleanup = cleanup;
    m_pUserData = userData;
    m_pURL = String_Dup(url);
    // Each record takes an id, posted events included, and the mutex keeps two threads from
    // drawing the same one.
    m_id = g_NextRequestId++;
    m_headerMap = DS_MapCreate();
    m_headerSerial = DS_MapSerial(m_headerMap);
    DS_GetMutex()->Unlock();
}

// The caller must already have taken the record off the list. The user data is not freed here;
// that is left to the cleanup callback.
HTTP_REQ_CONTEXT::~HTTP_REQ_CONTEXT()
{
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    MemoryManager::Free(m_pData);
    MemoryManager::Free(m_pURL);
    m_pData = nullptr;
    m_pURL = nullptr;
    // Only the record's own map: a script may have destroyed it and another map may have taken the id since, and at
    // shutdown the containers are freed before the list.
    if (m_headerMap != -1 && DS_MapSerial(m_headerMap) == m_headerSerial) DS_MapDestroy(m_headerMap);
    m_headerMap = -1;
}

void HTTP_REQ_CONTEXT::ParseHeaders(const char* text)
{
    if (text == nullptr) return;
    DS_GetMutex()->Lock();
    const char* line = text;
    while (*line != '\0')
    {
        const char* end = std::strchr(line, '\n');
        size_t length = end != nullptr ? static_cast<size_t>(end - line) : std::strlen(line);
        std::string entry(line, length);
        // Splits at the first separator, so "A: b: c" gives key "A" and value "b: c". Lines
        // without one, such as an HTTP status line, are skipped.
        size_t separator = entry.find(": ");
        if (separator != std::string::npos)
        {
            RValue value;
            RValue_CreateString(&value, entry.substr(separator + 2).c_str());
            DS_MapAdd(m_headerMap, entry.substr(0, separator).c_str(), value);
            RValue_Free(&value);
        }
        if (end == nullptr) break;
        line = end + 1;
    }
    DS_GetMutex()->Unlock();
}

// Moves the data to a new block, so earlier pointers into m_pData become invalid. Growing from
// 131072 to 1000000 copies the first 131072 bytes; a smaller size would cut the data.
void HTTP_REQ_CONTEXT::GrowData(int32_t size)
{
    auto* block = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(size)));
    int32_t keep = m_dataCapacity < size ? m_dataCapacity : size;
    if (m_pData != nullptr && keep > 0) std::memcpy(block, m_pData, static_cast<size_t>(keep));
    MemoryManager::Free(m_pData);
    m_pData = block;
    m_dataCapacity = size;
}

void LoadSave_HttpComplete(const void* body, int32_t httpStatus, const char* headerText, int32_t id, int32_t length,
                           const char* finalURL)
{
    // Other threads may post while the list is walked.
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
    {
        if (record->m_id != id) continue;
        // The body and headers are stored after this, but the mutex is held throughout, so a
        // reader that takes it finds a done record complete.
        record->m_status = HTTP_STATE_DONE;
        record->m_httpStatus = httpStatus;
        record->ParseHeaders(headerText);
        if (finalURL != nullptr)
        {
            MemoryManager::Free(record->m_pURL);
            record->m_pURL = String_Dup(finalURL);
        }
        if (body != nullptr && length >= 0)
        {
            if (record->m_dataCapacity < length)
            {
                // The old bytes are not kept, because body holds the whole response and is copied
                // from its start.
                MemoryManager::Free(record->m_pData);
                record->m_pData = static_cast<uint8_t*>(TK_ALLOC(static_cast<size_t>(length > 0 ? length : 1)));
            }
            if (length > 0) std::memcpy(record->m_pData, body, static_cast<size_t>(length));
            // Becomes the body length even when the block is larger: 500 bytes in a 131072-byte
            // block leave a capacity of 500. The length also replaces the running count from
            // progress calls.
            record->m_dataCapacity = length;
            record->m_dataLength = length;
        }
    }
}

// Only sets the flag; the record is not done until LoadSave_HttpComplete is called for the id.
void LoadSave_HttpMarkFailed(int32_t id)
{
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
        if (record->m_id == id) record->m_failed = 1;
}

void LoadSave_HttpProgress(int32_t id, int32_t bytes, int64_t contentLength)
{
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
    {
        if (record->m_active == 0 || record->m_id != id) continue;
        // Only a running record changes state, so a late progress call cannot reopen a done one.
        if (record->m_status == HTTP_STATE_RUNNING) record->m_status = HTTP_STATE_RECEIVING;
        record->m_dataLength += bytes;
        if (contentLength < 0) continue;
        record->m_contentLength = contentLength > INT32_MAX ? INT32_MAX : static_cast<int32_t>(contentLength);
        // The server's word decides the block only up to a bound; the completion stores the whole body anyway.
        int32_t wanted = record->m_contentLength < HTTP_MAX_ANNOUNCED_PREALLOCATION ? record->m_contentLength
                                                                                    : HTTP_MAX_ANNOUNCED_PREALLOCATION;
        // An announced 50000000 bytes grows the block to 16777216, while 1000 leaves the initial
        // 131072 as it is. The block never shrinks here.
        if (record->m_dataCapacity < wanted) record->GrowData(wanted);
    }
}

int32_t LoadSave_HttpGet(const char* url, THttpProcessCallback process, THttpCleanupCallback cleanup, void* userData)
{
    // The record is linked before the platform request starts, so even an immediate answer finds
    // its id. The list holds the record; the caller gets only the id.
    auto* record = new HTTP_REQ_CONTEXT(url, HTTP_REQUEST_BLOCK_SIZE, process, cleanup, userData, false);
    Shell().Mac_HttpGet(url, record->m_id);
    return record->m_id;
}

int32_t LoadSave_HttpPost(const char* url, const char* body, THttpProcessCallback process, THttpCleanupCallback cleanup,
                          void* userData)
{
    auto* record = new HTTP_REQ_CONTEXT(url, HTTP_REQUEST_BLOCK_SIZE, process, cleanup, userData, false);
    Shell().Mac_HttpPost(url, body, record->m_id);
    return record->m_id;
}

int32_t LoadSave_HttpRequest(const char* url, const char* method, const char* headers, const char* body,
                             THttpProcessCallback process, THttpCleanupCallback cleanup, void* userData)
{
    auto* record = new HTTP_REQ_CONTEXT(url, HTTP_REQUEST_BLOCK_SIZE, process, cleanup, userData, false);
    Shell().Mac_HttpRequest(url, method, headers, body, record->m_id);
    return record->m_id;
}

namespace
{

// Travels as the record's user data; a buffer of -1 means there is none.
struct SPostedEvent
{
    int32_t map;
    int32_t subType;
    int32_t buffer;
};

int PostedEventProcess(HTTP_REQ_CONTEXT*, void* userData, int32_t* map)
{
    const auto* posted = static_cast<const SPostedEvent*>(userData);
    *map = posted->map;
    return posted->subType;
}

void PostedEventCleanup(HTTP_REQ_CONTEXT* record)
{
    // The stage has destroyed the map it delivered: destroying that id again could take a map a handler made since.
    auto* posted = static_cast<SPostedEvent*>(record->m_pUserData);
    // 0 is a valid buffer id, so only negative values are skipped.
    if (posted->buffer >= 0) Buffer_Free(posted->buffer);
    delete posted;
}

} // namespace

void LoadSave_PostAsyncEvent(int32_t map, int32_t subType)
{
    LoadSave_PostAsyncEventBuffer(map, -1, subType);
}

void LoadSave_PostAsyncEventBuffer(int32_t map, int32_t buffer, int32_t subType)
{
    auto* posted = new SPostedEvent{map, subType, buffer < 0 ? -1 : buffer};
    // Covers both the constructor and the status change below, so no other holder sees the event
    // as still running. The constructor locks the same mutex again, which therefore has to allow
    // nested locking by one thread.
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, PostedEventProcess, PostedEventCleanup, posted, true);
    record->m_status = HTTP_STATE_DONE;
}

// Has no cleanup callback, so the process callback or the caller has to deal with the user data.
void LoadSave_PostAsyncCallback(THttpProcessCallback process, void* userData)
{
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, process, nullptr, userData, false);
    record->m_status = HTTP_STATE_DONE;
}

void LoadSave_FreeAsyncEvents()
{
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    HTTP_REQ_CONTEXT* record = AsyncEventQueue;
    // The list is detached before the records are deleted, and each next pointer is read before
    // its record goes.
    AsyncEventQueue = nullptr;
    while (record != nullptr)
    {
        HTTP_REQ_CONTEXT* next = record->m_pNext;
        delete record;
        record = next;
    }
}
