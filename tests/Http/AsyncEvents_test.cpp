// The request list and the asynchronous stage: finished requests reach the game as Other 62 events with async_load,
// receiving ones give progress events, and records are removed, ordered and bounded as they should be.
#include "Object/ObjectFixture.h"
#include "support/LocalHttpServer.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Support_DS.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "MacCompat/MCHTTPClient.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{

// One delivered event, copied out of async_load while its map still exists. The map's id is kept
// only to check afterwards that the map is gone.
struct SSeenEvent
{
    int32_t map = -1;
    std::string result;
    double id = -1, status = -99, httpStatus = 0, contentLength = 0, sizeDownloaded = 0;
    std::string url;
};
// Events in the order of delivery; SetUp empties the list and zeroes the cleanup count, as both
// outlive a single test.
std::vector<SSeenEvent> g_Seen;
int g_Cleanups = 0;

// Answers -12345 for a key that is missing or not a real, a value the tests never expect, so a
// missing key cannot pass as a genuine 0 or -1.
double RealOf(int32_t map, const char* key)
{
    const RValue* value = DS_MapFind(map, key);
    return value != nullptr && value->Kind() == KIND_REAL ? value->val : -12345;
}

std::string TextOf(int32_t map, const char* key)
{
    const RValue* value = DS_MapFind(map, key);
    return value != nullptr && value->Kind() == KIND_STRING && value->pString->m_pText ? value->pString->m_pText
                                                                                       : "<none>";
}

// The Other 62 event of the test object: notes what async_load describes.
void Unit_AsyncEvent(CInstance*, CInstance*)
{
    SSeenEvent seen;
    seen.map = async_load;
    seen.id = RealOf(async_load, "id");
    seen.status = RealOf(async_load, "status");
    seen.result = TextOf(async_load, "result");
    seen.httpStatus = RealOf(async_load, "http_status");
    seen.contentLength = RealOf(async_load, "contentLength");
    seen.sizeDownloaded = RealOf(async_load, "sizeDownloaded");
    seen.url = TextOf(async_load, "url");
    g_Seen.push_back(seen);
}

// A completion like the http built-ins' text callback: the body as "result", the id and the HTTP status.
int TextCompletion(HTTP_REQ_CONTEXT* record, void*, int32_t* map)
{
    // The length is given explicitly, so the body needs no terminator and may be empty.
    std::string body(reinterpret_cast<const char*>(record->m_pData), static_cast<size_t>(record->m_dataLength));
    // Each pair below is a key, a number and a text; with a null text the number is the value. The
    // variable gives the null a pointer type in the argument list.
    const char* none = nullptr;
    *map = DS_MapCreateFromPairs(4, "id", static_cast<double>(record->m_id), none, "result", 0.0, body.c_str(),
                                 "http_status", static_cast<double>(record->m_httpStatus), none, "url", 0.0,
                                 record->m_pURL);
    // The returned number is the event to perform, and the map handed out becomes async_load for
    // it.
    return ASYNC_EVENT_HTTP;
}

// Returning 0 asks for no event, and the map is left unset.
int NoEvent(HTTP_REQ_CONTEXT*, void*, int32_t*)
{
    return 0;
}

void CountCleanup(HTTP_REQ_CONTEXT*)
{
    ++g_Cleanups;
}

int ListLength()
{
    int n = 0;
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->m_pNext)
        ++n;
    return n;
}

// True for an empty list as well, so a wait with no requests ends at once.
bool AllDone()
{
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->m_pNext)
        if (r->m_status != HTTP_STATE_DONE) return false;
    return true;
}

// Drives the HTTP client from this thread until every record is done. After 20 seconds it gives up
// without failing, so the checks that follow in each test have to notice an unfinished request.
void PollUntilDone()
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!AllDone() && std::chrono::steady_clock::now() < deadline)
    {
        MCHTTPClient::Shared().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Sets up a game with one object, obj_net, whose Other 62 event runs Unit_AsyncEvent, and one
// instance of it to receive the event. Tests then fill the request list and run the asynchronous
// stage by hand.
class AsyncStage : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // The name carries the object and event this code belongs to, so it must agree with
        // "obj_net" and the event given to MakeObject below.
        m_Codes[0] = {"ovl_Object_obj_net_Other_62", reinterpret_cast<void (*)()>(&Unit_AsyncEvent)};
        m_Info.codes = m_Codes;
        m_Info.codeCount = 1;
        // The compiled game info is global, so the old pointer is kept and put back in TearDown;
        // otherwise it would point into a destroyed fixture.
        m_pSaved = g_GameFile.compiled;
        g_GameFile.compiled = &m_Info;
        m_Image = std::make_unique<CObjectImage>(
            std::vector<std::optional<SGDObject>>{MakeObject("obj_net", -1, {{EV_OTHER, ASYNC_EVENT_HTTP, 0}})});
        ASSERT_TRUE(m_Image->Load());
        Object_BuildEventLists();
        Spawn(0, 100001);
        g_Seen.clear();
        g_Cleanups = 0;
    }
    void TearDown() override
    {
        // Frees records a test left in the list, such as one still receiving, so the next test
        // starts with an empty one.
        LoadSave_FreeAsyncEvents();
        ObjectModelTest::TearDown();
        g_GameFile.compiled = m_pSaved;
    }
    SCodeEntry m_Codes[1] = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
    std::unique_ptr<CObjectImage> m_Image;
};

TEST_F(AsyncStage, FinishedGetIsDeliveredWithAsyncLoadAndRemoved)
{
    CLocalHttpServer server;
    server.SetRoute("/data", {200, {{"X-Kind", "test"}}, "payload"});
    int32_t id = LoadSave_HttpGet(server.Url("/data").c_str(), TextCompletion, CountCleanup, nullptr);
    PollUntilDone();
    // A finished request stays in the list until the stage has delivered it.
    ASSERT_EQ(ListLength(), 1);
    const RValue* header = DS_MapFind(AsyncEventQueue->m_headerMap, "X-Kind");
    ASSERT_NE(header, nullptr);
    EXPECT_STREQ(header->pString->m_pText, "test\r"); // the line's carriage return stays at the end

    Run_ProcessAsyncEvents();
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].id, id);
    EXPECT_EQ(g_Seen[0].result, "payload");
    EXPECT_EQ(g_Seen[0].httpStatus, 200);
    EXPECT_EQ(g_Seen[0].url, server.Url("/data"));
    EXPECT_GE(g_Seen[0].map, 0);
    // The map was valid during the event and is destroyed after it, and async_load goes back to
    // -1.
    EXPECT_FALSE(DS_MapExists(g_Seen[0].map));
    EXPECT_EQ(async_load, -1);
    EXPECT_EQ(g_Cleanups, 1);
    EXPECT_EQ(ListLength(), 0);
}

TEST_F(AsyncStage, NotFoundFinishesAndRefusedFailsWithUnknownError)
{
    CLocalHttpServer server;
    int32_t missing = LoadSave_HttpGet(server.Url("/missing").c_str(), TextCompletion, nullptr, nullptr);
    // Nothing listens on this port, so the connection is refused and no HTTP status arrives.
    std::string refusedUrl = "http://127.0.0.1:" + std::to_string(LocalHttp_UnusedPort()) + "/x";
    int32_t refused = LoadSave_HttpPost(refusedUrl.c_str(), "a=b", TextCompletion, nullptr, nullptr);
    PollUntilDone();
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->m_pNext)
    {
        if (r->m_id == refused)
        {
            // The body is the text "unknown error", 13 characters counted without a terminator.
            EXPECT_EQ(r->m_dataLength, 13);
        }
    }
    Run_ProcessAsyncEvents();

    ASSERT_EQ(g_Seen.size(), 2u);
    // Requests are pushed at the front: the newer one is delivered first.
    EXPECT_EQ(g_Seen[0].id, refused);
    EXPECT_EQ(g_Seen[0].result, "unknown error");
    EXPECT_EQ(g_Seen[0].httpStatus, 0);
    EXPECT_EQ(g_Seen[1].id, missing);
    // A 404 is an answer from the server, so it keeps its status and its empty body instead of the
    // error text.
    EXPECT_EQ(g_Seen[1].httpStatus, 404);
    EXPECT_EQ(g_Seen[1].result, "");
}

TEST_F(AsyncStage, ReceivingRecordGivesAProgressEventAndStays)
{
    // The constructor puts the record in the list, so it needs no server; 16 is the size of its
    // first block.
    auto* record = new HTTP_REQ_CONTEXT("http://host/file", 16, TextCompletion, nullptr, nullptr, false);
    LoadSave_HttpProgress(record->m_id, 10, 100);
    // Progress counts add up, 10 + 5 = 15, while the announced total of 100 replaces the block of
    // 16.
    LoadSave_HttpProgress(record->m_id, 5, 100);
    EXPECT_EQ(record->m_status, HTTP_STATE_RECEIVING);
    EXPECT_EQ(record->m_dataCapacity, 100);

    Run_ProcessAsyncEvents();
    Run_ProcessAsyncEvents();
    // Each run of the stage gives one event, as the record is still receiving and is not removed.
    ASSERT_EQ(g_Seen.size(), 2u);
    EXPECT_EQ(g_Seen[0].id, record->m_id);
    EXPECT_EQ(g_Seen[0].status, 1);
    EXPECT_EQ(g_Seen[0].contentLength, 100);
    EXPECT_EQ(g_Seen[0].sizeDownloaded, 15);
    EXPECT_EQ(g_Seen[0].url, "http://host/file");
    EXPECT_FALSE(DS_MapExists(g_Seen[0].map));
    EXPECT_EQ(ListLength(), 1);

    // A record that is only running is left alone; a done one whose callback asks for no event goes silently.
    auto* quiet = new HTTP_REQ_CONTEXT(nullptr, 0, NoEvent, CountCleanup, nullptr, true);
    auto* waiting = new HTTP_REQ_CONTEXT(nullptr, 0, TextCompletion, nullptr, nullptr, true);
    (void)waiting;
    quiet->m_status = HTTP_STATE_DONE;
    record->m_status = HTTP_STATE_DONE;
    g_Seen.clear();
    Run_ProcessAsyncEvents();
    // The one event is from record, whose callback asks for it. The one cleanup is from quiet, as
    // record has none, and waiting is what remains in the list.
    EXPECT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Cleanups, 1);
    EXPECT_EQ(ListLength(), 1);
}

// A body whose length the server does not give has content length -1 in its progress events, as before any bytes.
TEST_F(AsyncStage, AnUnannouncedLengthIsMinusOneInProgress)
{
    auto* record = new HTTP_REQ_CONTEXT("http://host/chunked", 16, TextCompletion, nullptr, nullptr, false);
    EXPECT_EQ(record->m_contentLength, -1);
    LoadSave_HttpProgress(record->m_id, 7, -1);
    Run_ProcessAsyncEvents();
    ASSERT_EQ(g_Seen.size(), 1u);
    EXPECT_EQ(g_Seen[0].contentLength, -1);
    EXPECT_EQ(g_Seen[0].sizeDownloaded, 7);
    // With no announced length there is nothing to grow to, so the block keeps its 16 bytes.
    EXPECT_EQ(record->m_dataCapacity, 16);
}

TEST_F(AsyncStage, AnnouncedLengthGrowsTheBlockOnlyUpToTheBound)
{
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 8, nullptr, nullptr, nullptr, false);
    // 4000000000 does not fit a 32-bit int, so the stored length is held at 2147483647, and the
    // block stops at its own lower bound.
    LoadSave_HttpProgress(record->m_id, 4, 4000000000LL);
    EXPECT_EQ(record->m_contentLength, INT32_MAX);
    EXPECT_EQ(record->m_dataCapacity, HTTP_MAX_ANNOUNCED_PREALLOCATION);
    // The whole body is still stored at completion.
    std::string body(100, 'z');
    LoadSave_HttpComplete(body.data(), 200, "", record->m_id, 100, nullptr);
    EXPECT_EQ(record->m_dataLength, 100);
    EXPECT_EQ(record->m_status, HTTP_STATE_DONE);
}

// A body longer than the record's block replaces the block: the old one is freed, not kept beside it.
TEST_F(AsyncStage, ALongerBodyReplacesTheRecordsBlock)
{
    auto* record = new HTTP_REQ_CONTEXT(nullptr, 16, nullptr, nullptr, nullptr, false);
    ASSERT_EQ(record->m_dataCapacity, 16);
    // Counted once the record has its first block, so an equal count at the end means one block
    // was allocated and one freed.
    const int blocks = MemoryManager::HeapBlockCount();
    std::string body(100, 'z');
    LoadSave_HttpComplete(body.data(), 200, "", record->m_id, 100, nullptr);
    EXPECT_EQ(record->m_dataCapacity, 100);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(record->m_pData), 100), body);
    EXPECT_EQ(MemoryManager::HeapBlockCount(), blocks);
}

TEST_F(AsyncStage, OnlyAsynchronousSubTypesArePerformed)
{
    // Performed directly, with no request in the list, so the handler runs once without a record
    // behind it.
    Run_PerformAsyncEvent(ASYNC_EVENT_HTTP);
    EXPECT_EQ(g_Seen.size(), 1u);
    Run_PerformAsyncEvent(68);
    Run_PerformAsyncEvent(59);
    EXPECT_EQ(g_Seen.size(), 1u);
}

TEST(AsyncRequestHeaders, ParseKeepsTheFirstKeyAndSkipsLinesWithoutSeparator)
{
    HTTP_REQ_CONTEXT record(nullptr, 0, nullptr, nullptr, nullptr, false);
    // Lines end at "\n", so a "\r" stays in the value. The first ": " splits a line, giving B the
    // value "x: y", and the second A does not replace the first, which leaves 2 keys.
    record.ParseHeaders("A: 1\r\nB: x: y\nnothing here\n\nA: 2\n");
    ASSERT_NE(DS_MapFind(record.m_headerMap, "A"), nullptr);
    EXPECT_STREQ(DS_MapFind(record.m_headerMap, "A")->pString->m_pText, "1\r");
    EXPECT_STREQ(DS_MapFind(record.m_headerMap, "B")->pString->m_pText, "x: y");
    EXPECT_EQ(DS_MapSize(record.m_headerMap), 2);
    // The record is not in the list's care once the test ends: take it out before it is destroyed.
    AsyncEventQueue = record.m_pNext;
}

} // namespace
