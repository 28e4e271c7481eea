// The frame's asynchronous stage over the request list: inactive and running records stay, done ones are delivered
// in list order, unlinked (also when a callback took the record before them off the list) and destroyed after their
// clean-up; the map a delivery leaves in async_load is destroyed after it. A receiving record raises the progress
// event on every pass, a delivery that names an asynchronous event raises it.
#include "Collision/CollisionFixture.h"

#include "Files/IO/AsyncRequestList.h"
#include "Files/Object/ObjectEventLists.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Support/Support_DS.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
std::vector<std::string> g_AsyncLog;
HTTP_REQ_CONTEXT* g_AsyncTaken = nullptr; // the record a poll takes off the list
std::vector<int32_t> g_AsyncMaps;         // the maps the deliveries left

std::string AsyncName(const HTTP_REQ_CONTEXT* record)
{
    return static_cast<const char*>(record->m_pUserData);
}

// Names the HTTP event for a record called "event", none for the others.
int AsyncProcess(HTTP_REQ_CONTEXT* record, void*, int32_t* map)
{
    g_AsyncLog.push_back("process " + AsyncName(record));
    *map = DS_MapCreate();
    g_AsyncMaps.push_back(*map);
    return AsyncName(record) == "event" ? ASYNC_EVENT_HTTP : 0;
}

void AsyncCleanup(HTTP_REQ_CONTEXT* record)
{
    g_AsyncLog.push_back("cleanup " + AsyncName(record));
}

// Takes the record before this one off the list, as a callback may.
void AsyncTakePrevious(HTTP_REQ_CONTEXT* record)
{
    for (HTTP_REQ_CONTEXT* walk = AsyncEventQueue; walk != nullptr; walk = walk->m_pNext)
        if (walk->m_pNext != nullptr && walk->m_pNext->m_pNext == record)
        {
            g_AsyncTaken = walk->m_pNext;
            walk->m_pNext = record;
            g_AsyncTaken->m_pNext = nullptr;
            return;
        }
}

HTTP_REQ_CONTEXT* AsyncRecord(const char* name, int32_t status, uint8_t active = 1)
{
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 0, AsyncProcess, AsyncCleanup, const_cast<char*>(name), true);
    record->m_status = status;
    record->m_active = active;
    return record;
}

std::vector<std::string> AsyncQueueNames()
{
    std::vector<std::string> names;
    for (HTTP_REQ_CONTEXT* walk = AsyncEventQueue; walk != nullptr; walk = walk->m_pNext)
        names.push_back(AsyncName(walk));
    return names;
}

// Over the collision fixture's room: its code unit logs each event it runs.
class AsyncQueue : public CollisionTest
{
protected:
    void SetUp() override
    {
        CollisionTest::SetUp();
        g_AsyncLog.clear();
        g_AsyncTaken = nullptr;
        g_AsyncMaps.clear();
    }
    void TearDown() override
    {
        while (AsyncEventQueue != nullptr)
        {
            HTTP_REQ_CONTEXT* next = AsyncEventQueue->m_pNext;
            delete AsyncEventQueue;
            AsyncEventQueue = next;
        }
        delete g_AsyncTaken;
        DS_FreeAll();
        CollisionTest::TearDown();
    }
};
} // namespace

TEST_F(AsyncQueue, DoneRecordsAreDeliveredInOrderAndTheOthersStay)
{
    AsyncRecord("asleep", HTTP_STATE_DONE, 0);
    AsyncRecord("first", HTTP_STATE_DONE);
    AsyncRecord("running", HTTP_STATE_RUNNING);
    AsyncRecord("second", HTTP_STATE_DONE);
    AsyncRecord("third", HTTP_STATE_DONE);
    AsyncRecord("waiting", HTTP_STATE_RUNNING);
    // The last record's poll takes the one before it off the list.
    HTTP_REQ_CONTEXT* taker = AsyncRecord("taker", HTTP_STATE_DONE);
    taker->m_pPoll = AsyncTakePrevious;

    Run_ProcessAsyncEvents();
    EXPECT_EQ(g_AsyncLog,
              (std::vector<std::string>{"process first", "cleanup first", "process second", "cleanup second",
                                        "process third", "cleanup third", "process taker", "cleanup taker"}));
    EXPECT_EQ(AsyncQueueNames(), (std::vector<std::string>{"asleep", "running"}));
    ASSERT_NE(g_AsyncTaken, nullptr);
    EXPECT_EQ(AsyncName(g_AsyncTaken), "waiting");
    EXPECT_EQ(async_load, -1);
    ASSERT_EQ(g_AsyncMaps.size(), 4u);
    for (const int32_t map : g_AsyncMaps)
        EXPECT_FALSE(DS_MapExists(map)) << map;
}

TEST_F(AsyncQueue, ReceivingRecordsRaiseTheProgressEventAndDeliveriesTheirOwn)
{
    const int object = MakeObject(-1);
    Object_Data(object)->GetOrCreateEvent(EV_OTHER, ASYNC_EVENT_HTTP)->m_pCode = new CCode(0, 0);
    Object_BuildEventLists();
    const int id = Add(object, 0, 0)->m_id;
    // Placed after the done record: a delivery restarts the walk from the head, which raises the progress event of a
    // receiving record before it again.
    AsyncRecord("running", HTTP_STATE_RUNNING);
    AsyncRecord("quiet", HTTP_STATE_DONE);
    AsyncRecord("receiving", HTTP_STATE_RECEIVING);
    for (int pass = 0; pass < 2; ++pass)
    {
        SCOPED_TRACE(pass);
        CollisionLog().clear();
        Run_ProcessAsyncEvents();
        EXPECT_EQ(CollisionLog(), (std::vector<std::pair<int, int>>{{id, id}}));
        EXPECT_EQ(AsyncQueueNames(), (std::vector<std::string>{"running", "receiving"}));
    }
    // A delivery's own event runs once; the record is gone after it.
    AsyncRecord("event", HTTP_STATE_DONE);
    AsyncEventQueue->m_pNext->m_status = HTTP_STATE_RUNNING;
    CollisionLog().clear();
    Run_ProcessAsyncEvents();
    EXPECT_EQ(CollisionLog(), (std::vector<std::pair<int, int>>{{id, id}}));
    EXPECT_EQ(AsyncQueueNames(), (std::vector<std::string>{"running", "receiving"}));
    EXPECT_EQ(g_AsyncLog,
              (std::vector<std::string>{"process quiet", "cleanup quiet", "process event", "cleanup event"}));
}
