#pragma once
// Asynchronous buffer save and load groups: one request of the asynchronous request list per group.
#include "Files/IO/AsyncRequestList.h"

#include <cstdint>

// One file transfer of a group.
struct SAsyncBufferEntry
{
    SAsyncBufferEntry* next;
    // Loads: the id of the buffer to load into, looked up when the request runs.
    int32_t buffer;
    char* name;
    // Saves: a copy of the bytes to write.
    uint8_t* data;
    // Saves: the bytes to write; loads: the file bytes to copy (negative: the whole file).
    int32_t size;
    // Loads: the destination offset; saves: the offset the bytes were taken from.
    int32_t offset;
};

class ASYNC_SAVE_LOAD_REQ_CONTEXT : public HTTP_REQ_CONTEXT
{
public:
    // Takes the entries (newest first) and links the request at the front of the list.
    ASYNC_SAVE_LOAD_REQ_CONTEXT(SAsyncBufferEntry* entries, const char* groupName, bool save);
    ~ASYNC_SAVE_LOAD_REQ_CONTEXT() override;

    SAsyncBufferEntry* m_pEntries = nullptr;
    char* m_pGroupName = nullptr;
    uint8_t m_save = 0;
    // 1 until a file fails, then 0.
    int32_t m_resultStatus = 1;
    int32_t m_error = 0;
};

// Turns a pending list into a request (both pending lists are emptied) and gives its id. A load group whose first
// game-folder file comes after other entries is refused with an error and -1.
int32_t Buffer_StartAsyncGroup(bool save, SAsyncBufferEntry* list, const char* groupName);
