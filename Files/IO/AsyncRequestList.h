// The asynchronous request list: every result that arrives outside the frame's own flow (HTTP requests, dialogs,
// posted events) is a record of this list, guarded by "HttpMutex". The frame's asynchronous stage delivers the done
// records to the game and destroys them.
#pragma once

#include <cstdint>

class HTTP_REQ_CONTEXT;
class Mutex;

// Record states: running (no data yet), receiving (data is arriving: a progress event per frame), done.
constexpr int32_t HTTP_STATE_RUNNING = 1;
constexpr int32_t HTTP_STATE_RECEIVING = 3;
constexpr int32_t HTTP_STATE_DONE = 7;

// Returns the Other event sub-type to raise (below 60: none); may store a ds_map id through mapId.
using THttpProcessCallback = int (*)(HTTP_REQ_CONTEXT* record, void* userData, int32_t* mapId);
using THttpCleanupCallback = void (*)(HTTP_REQ_CONTEXT* record);
using THttpPollCallback = void (*)(HTTP_REQ_CONTEXT* record);

class HTTP_REQ_CONTEXT
{
public:
    // Builds the record and links it: at the end of the list when append is set and the list is not empty, else at
    // the front. A data size above 0 gives a block of that size filled with 0xFF.
    HTTP_REQ_CONTEXT(const char* url, int dataSize, THttpProcessCallback process, THttpCleanupCallback cleanup,
                     void* userData, bool append);
    // Frees the data block, the URL and the header map; does not unlink the record.
    virtual ~HTTP_REQ_CONTEXT();
    HTTP_REQ_CONTEXT(const HTTP_REQ_CONTEXT&) = delete;
    HTTP_REQ_CONTEXT& operator=(const HTTP_REQ_CONTEXT&) = delete;

    // Adds the "key: value" lines of the text (split at line feeds) to the header map; the first line of a key wins.
    void ParseHeaders(const char* text);
    // Replaces the data block by one of the given size holding the bytes received so far.
    void GrowData(int32_t size);

    HTTP_REQ_CONTEXT* m_pNext = nullptr;
    uint8_t m_active = 1;
    int32_t m_status = HTTP_STATE_RUNNING;
    THttpProcessCallback m_pProcess = nullptr;
    THttpCleanupCallback m_pCleanup = nullptr;
    THttpPollCallback m_pPoll = nullptr;
    void* m_pUserData = nullptr;
    char* m_pURL = nullptr;
    int32_t m_id = 0;
    int32_t m_httpStatus = 200;
    int32_t m_headerMap = -1;
    // Tells the header map from a later map that took its id.
    uint32_t m_headerSerial = 0;
    uint8_t* m_pData = nullptr;
    int32_t m_dataCapacity = 0;
    int32_t m_dataLength = 0;
    int32_t m_contentLength = -1;
    // Set when the platform reported the request as failed (no answer, or a transfer error).
    uint8_t m_failed = 0;
};

// Head of the list.
extern HTTP_REQ_CONTEXT* AsyncEventQueue;
// The id the next record will take.
extern int32_t g_NextRequestId;
// The ds_map of the asynchronous event being delivered (the built-in async_load); -1 otherwise.
extern int32_t async_load;

// "HttpMutex", made on first use.
Mutex* LoadSave_GetHttpMutex();

// The largest block a record takes on the word of a server's Content-Length before the data has arrived; the body
// itself is stored whatever its size when the request completes.
constexpr int32_t HTTP_MAX_ANNOUNCED_PREALLOCATION = 16 * 1024 * 1024;

// A request ended (successfully or not): every record with that id becomes done with the status, the headers, the
// final URL (when given) and the body (when given).
void LoadSave_HttpComplete(const void* body, int32_t httpStatus, const char* headerText, int32_t id, int32_t length,
                           const char* finalURL);
// Data arrived for the request with that id: its records become receiving and count the bytes. A content length of 0
// or more (the response's "Content-Length") is recorded and the data block grows to hold it (bounded above).
void LoadSave_HttpProgress(int32_t id, int32_t bytes, int64_t contentLength);

// Requests of the http built-ins: a record (a 131072-byte block, pushed at the front) and the platform's request
// tagged with its id. Each returns the record's id.
int32_t LoadSave_HttpGet(const char* url, THttpProcessCallback process, THttpCleanupCallback cleanup, void* userData);
int32_t LoadSave_HttpPost(const char* url, const char* body, THttpProcessCallback process, THttpCleanupCallback cleanup,
                          void* userData);
int32_t LoadSave_HttpRequest(const char* url, const char* method, const char* headers, const char* body,
                             THttpProcessCallback process, THttpCleanupCallback cleanup, void* userData);

// The request with that id failed: its records report the failure when they complete.
void LoadSave_HttpMarkFailed(int32_t id);

// Posts a finished event (any thread): a record appended at the end of the list that delivers the map as the Other
// event of the sub-type. With a buffer id of 0 or more the buffer is freed after delivery.
void LoadSave_PostAsyncEvent(int32_t map, int32_t subType);
void LoadSave_PostAsyncEventBuffer(int32_t map, int32_t buffer, int32_t subType);
// Posts a finished record at the front of the list with the caller's process callback and data.
void LoadSave_PostAsyncCallback(THttpProcessCallback process, void* userData);

// Shutdown: the list is emptied; records still pending are deleted without their callbacks.
void LoadSave_FreeAsyncEvents();
