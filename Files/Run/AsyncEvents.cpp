/*
 * Lets the script and push callbacks be processed, then walks the list of asynchronous requests
 * with the request mutex and the data-structure mutex both held. Active records are polled; a done
 * one is unlinked, delivered as an event and deleted, while a receiving one yields a progress
 * event and stays queued. Handlers find their data through the global async_load, which is put
 * back to -1 after each delivery.
 */
#include "Files/Run/AsyncEvents.h"

#include "Files/Code/Event.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Object/Object.h"
#include "Files/Support/Support_DS.h"
#include "Files/IO/PushEvents.h"
#include "Files/IO/ScriptCallbacks.h"
#include "Files/Run/EventWalk.h"
#include "Files/Run/RunState.h"
#include "Platform/Mutex.h"

namespace
{

constexpr int ASYNC_PROGRESS_STATUS = 1;

bool Run_IsAsyncEvent(int subType)
{
    return (subType >= 60 && subType <= 64) || subType == 67 || (subType >= 69 && subType <= 75);
}

// Destroys the event's map unless the handler destroyed it already: a map the handler made since may have taken the
// freed id, and it stays.
void DestroyDelivered(int32_t map, uint32_t serial)
{
    // A serial of 0 stands for no delivered map, so nothing is destroyed for it.
    if (map >= 0 && serial != 0 && DS_MapSerial(map) == serial) DS_MapDestroy(map);
}

} // namespace

void Run_PerformAsyncEvent(int subType)
{
    if (!Run_IsAsyncEvent(subType)) return;
    Run_ForEachHandler(EV_OTHER, subType, Event_TakePass(),
                       [subType](CInstance* instance)
                       { PerformEvent(instance, instance, instance->m_objectIndex, EV_OTHER, subType); });
}

void Run_ProcessAsyncEvents()
{
    ScriptCallback_Process();
    PushEvent_Process();
    Mutex* httpMutex = LoadSave_GetHttpMutex();
    httpMutex->Lock();
    // Taken after the request mutex and released before it; code that needs both must keep this
    // order, or two threads can block each other.
    DS_GetMutex()->Lock();

    HTTP_REQ_CONTEXT* previous = nullptr;
    HTTP_REQ_CONTEXT* record = AsyncEventQueue;
    while (record != nullptr)
    {
        HTTP_REQ_CONTEXT* next = record->m_pNext;
        if (record->m_active == 0)
        {
            previous = record;
            record = next;
            continue;
        }
        // Polled before the status is looked at, so a request that finishes in its poll is
        // delivered in the same pass.
        if (record->m_pPoll != nullptr) record->m_pPoll(record);

        if (record->m_status == HTTP_STATE_DONE)
        {
            // The previous record may have been unlinked by a callback: find the link that points at this record.
            if (AsyncEventQueue == record)
            {
                AsyncEventQueue = record->m_pNext;
            }
            else
            {
                HTTP_REQ_CONTEXT* before = previous != nullptr && previous->m_pNext == record ? previous : nullptr;
                for (HTTP_REQ_CONTEXT* walk = AsyncEventQueue; before == nullptr && walk != nullptr;
                     walk = walk->m_pNext)
                    if (walk->m_pNext == record) before = walk;
                if (before != nullptr) before->m_pNext = record->m_pNext;
            }
            // The record is out of the list before its callbacks run, so whatever they do to the
            // list cannot reach it.
            record->m_pNext = nullptr;

            async_load = -1;
            uint32_t delivered = 0;
            if (record->m_pProcess != nullptr)
            {
                // The process callback puts the id of its map into async_load and returns the
                // event sub-type; a value below 60 runs no event, but the map is still destroyed
                // below.
                int subType = record->m_pProcess(record, record->m_pUserData, &async_load);
                delivered = DS_MapSerial(async_load);
                if (subType >= ASYNC_EVENT_FIRST) Run_PerformAsyncEvent(subType);
            }
            DestroyDelivered(async_load, delivered);
            async_load = -1;
            if (record->m_pCleanup != nullptr) record->m_pCleanup(record);
            delete record;
            // Callbacks may have changed the list anywhere, so the walk starts again at its head.
            previous = nullptr;
            record = AsyncEventQueue;
            continue;
        }

        if (record->m_status == HTTP_STATE_RECEIVING)
        {
            async_load = -1;
            if (record->m_pProcess != nullptr)
            {
                // Each of the 5 entries is a key, a number and a string: numeric entries pass this
                // null as their string, and url passes 0.0 as its number.
                const char* none = nullptr;
                async_load = DS_MapCreateFromPairs(5, "id", static_cast<double>(record->m_id), none, "status",
                                                   static_cast<double>(ASYNC_PROGRESS_STATUS), none, "url", 0.0,
                                                   record->m_pURL != nullptr ? record->m_pURL : "", "contentLength",
                                                   static_cast<double>(record->m_contentLength), none, "sizeDownloaded",
                                                   static_cast<double>(record->m_dataLength), none);
                const uint32_t delivered = DS_MapSerial(async_load);
                Run_PerformAsyncEvent(ASYNC_EVENT_HTTP);
                DestroyDelivered(async_load, delivered);
            }
            async_load = -1;
        }
        previous = record;
        // The link is read afresh instead of using next, because the progress event may have
        // changed the list.
        record = record->m_pNext;
    }

    DS_GetMutex()->Unlock();
    httpMutex->Unlock();
}
