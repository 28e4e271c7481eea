/*
 * Posts an event as a request record that is already finished, with the map and sub-type as its
 * user data.
 */
#include "Files/Pending/Pending_PostAsyncEvent.h"

#include "Files/IO/AsyncRequestList.h"
#include "Platform/Mutex.h"

namespace
{

int PostedEventProcess(HTTP_REQ_CONTEXT*, void* userData, int32_t* map)
{
    const auto* posted = static_cast<const int32_t*>(userData);
    *map = posted[0];
    return posted[1];
}

void PostedEventCleanup(HTTP_REQ_CONTEXT* record)
{
    // The record owns the pair until this runs; the array form matches the array new in the
    // poster.
    delete[] static_cast<int32_t*>(record->m_pUserData);
}

} // namespace

void LoadSave_PostAsyncEvent(int32_t map, int32_t subType)
{
    auto* posted = new int32_t[2]{map, subType};
    // Held until the status is set, so code taking the same mutex never meets the record half
    // made.
    CMutexHold httpLock(LoadSave_GetHttpMutex());
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, PostedEventProcess, PostedEventCleanup, posted, true);
    record->m_status = HTTP_STATE_DONE;
}
