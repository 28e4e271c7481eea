// The http built-ins against a local server: what async_load holds for GET, POST and general requests, files saved
// into the save area, failures reported as failures, header lines that cannot be injected, and posted events.
#include "Object/ObjectFixture.h"
#include "support/AllocationWatch.h"
#include "support/LocalHttpServer.h"
#include "support/BuiltinCall.h"
#include "support/TempSaveArea.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Support/Support_DS.h"
#include "Files/Run/AsyncEvents.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "MacCompat/MCHTTPClient.h"
#include "Mac_Runner/MacHttp.h"

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace
{

// What a handler saw in async_load: every key with its text or number.
using SSeen = std::map<std::string, std::string>;
// One entry for each handler run, in order of delivery. Values are copied as text because the maps
// they come from may be gone once the event is over.
std::vector<SSeen> g_Events;

std::string Describe(const RValue* value)
{
    if (value == nullptr) return "<none>";
    if (value->Kind() == KIND_STRING)
        return value->pString != nullptr && value->pString->m_pText != nullptr ? value->pString->m_pText : "";
    return std::to_string(static_cast<long long>(value->val));
}

// When set, the handler destroys async_load and makes a map of its own, which takes the freed id.
bool g_ReplaceMap = false;
// The map a handler made last. The test that asked for it checks that it still exists and then
// destroys it.
int32_t g_MadeMap = -1;

// When set, the http handler destroys the response-header map and makes a map of its own in its slot.
bool g_ReplaceHeaders = false;

void Unit_HttpEvent(CInstance*, CInstance*)
{
    SSeen seen;
    for (const char* key :
         {"id", "status", "result", "http_status", "url", "response_headers", "contentLength", "sizeDownloaded"})
        seen[key] = Describe(DS_MapFind(async_load, key));
    // The entry holds the id of a second map, not the headers themselves, so reading one header
    // takes another lookup.
    const RValue* headers = DS_MapFind(async_load, "response_headers");
    if (headers != nullptr) seen["X-Kind"] = Describe(DS_MapFind(static_cast<int32_t>(headers->val), "X-Kind"));
    g_Events.push_back(seen);
    if (g_ReplaceHeaders && headers != nullptr)
    {
        DS_MapDestroy(static_cast<int32_t>(headers->val));
        g_MadeMap = DS_MapCreate();
    }
}

void Unit_PostedEvent(CInstance*, CInstance*)
{
    SSeen seen;
    seen["which"] = Describe(DS_MapFind(async_load, "which"));
    g_Events.push_back(seen);
    if (!g_ReplaceMap) return;
    // The map goes away in the middle of its own event. Whoever cleans up afterwards must not
    // destroy by the remembered id, since that id may already belong to the new map.
    DS_MapDestroy(async_load);
    g_MadeMap = DS_MapCreate();
}

// A map {"which": text}.
int32_t MapWith(const char* text)
{
    const int32_t map = DS_MapCreate();
    RValue value;
    value.flags = 0;
    value.kind = KIND_UNDEFINED;
    RValue_CreateString(&value, text);
    DS_MapAdd(map, "which", value);
    // The map keeps its own hold on the text, so the local one is given up here.
    RValue_Release(&value);
    return map;
}

// A built-in's real result (-999 when it left none), its arguments reals or texts.
double CallBuiltin(const char* name, const std::vector<TTestArg>& arguments)
{
    int id = -1;
    // Makes an unknown name fail under that name and not as a puzzling -999 in the caller.
    EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
    RValue result = Test_CallBuiltinValue(name, arguments);
    // Read before the release below. -999 cannot be mistaken for the -1 with which http_get
    // refuses a URL.
    const double value = result.Kind() == KIND_REAL ? result.val : -999;
    RValue_Release(&result);
    return value;
}

// Walks the whole request list; an empty list counts as done.
bool AllDone()
{
    for (HTTP_REQ_CONTEXT* r = AsyncEventQueue; r != nullptr; r = r->m_pNext)
        if (r->m_status != HTTP_STATE_DONE) return false;
    return true;
}

// Brings the requests to completion but runs no handler, so a test can change something between
// the end of a transfer and its event. After 20 seconds it returns regardless, and the caller's
// checks fail.
void PollUntilDone()
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!AllDone() && std::chrono::steady_clock::now() < deadline)
    {
        MCHTTPClient::Shared().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// Sets up one object whose two event handlers record what they see, so that a test starts a
// request, calls Deliver and reads g_Events.
class HttpBuiltins : public ObjectModelTest
{
protected:
    void SetUp() override
    {
        ObjectModelTest::SetUp();
        // The table stores plain function pointers, so the handlers are cast to that type. The
        // position in the table matters: the last number of each event given to MakeObject below
        // is the index of its handler here.
        m_Codes[0] = {"ovl_Object_obj_net_Other_62", reinterpret_cast<void (*)()>(&Unit_HttpEvent)};
        m_Codes[1] = {"ovl_Object_obj_net_Other_72", reinterpret_cast<void (*)()>(&Unit_PostedEvent)};
        m_Info.codes = m_Codes;
        m_Info.codeCount = 2;
        m_pSaved = g_GameFile.compiled;
        // The global now points into this fixture, so TearDown has to put the saved pointer back
        // before the fixture is destroyed.
        g_GameFile.compiled = &m_Info;
        m_Image = std::make_unique<CObjectImage>(std::vector<std::optional<SGDObject>>{
            MakeObject("obj_net", -1, {{EV_OTHER, ASYNC_EVENT_HTTP, 0}, {EV_OTHER, 72, 1}})});
        ASSERT_TRUE(m_Image->Load());
        // Comes after Load, since the lists are built from the loaded objects, and before any
        // event is delivered to the instance spawned below.
        Object_BuildEventLists();
        Spawn(0, 100001);
        InitFileFunctions();
        g_Events.clear();
    }
    void TearDown() override
    {
        // The limit belongs to the process; the 1 MiB one test sets would otherwise cut the bodies
        // of later tests.
        Mac_SetHttpBodyLimit(0);
        File_CloseAll();
        Builtin_Free();
        ObjectModelTest::TearDown();
        // Put back last, so the code table stays in place while the base class tears down.
        g_GameFile.compiled = m_pSaved;
    }
    // Two separate phases: the transfers finish first, then the handlers run one after the other
    // from the finished list.
    void Deliver()
    {
        PollUntilDone();
        Run_ProcessAsyncEvents();
    }

    CTempSaveArea m_Area;
    CLocalHttpServer m_Server;
    // m_Info points at this array, so both have to live as long as g_GameFile.compiled refers to
    // them.
    SCodeEntry m_Codes[2] = {};
    SCompiledGameInfo m_Info = {};
    SCompiledGameInfo* m_pSaved = nullptr;
    std::unique_ptr<CObjectImage> m_Image;
};

TEST_F(HttpBuiltins, GetAndPostDeliverTheBodyWithTheReturnedIdNewestFirst)
{
    m_Server.SetRoute("/get", {200, {{"X-Kind", "test"}}, "payload"});
    m_Server.SetRoute("/post", {201, {}, "made"});
    const double get = CallBuiltin("http_get", {m_Server.Url("/get")});
    const double post = CallBuiltin("http_post_string", {m_Server.Url("/post"), std::string("a=1&b=2")});
    EXPECT_GE(get, 0);
    // Ids are handed out in sequence, so the second request's id is one higher.
    EXPECT_EQ(post, get + 1);
    Deliver();
    ASSERT_EQ(g_Events.size(), 2u);
    // The POST was started second but its event comes first.
    EXPECT_EQ(g_Events[0]["id"], std::to_string(static_cast<int>(post)));
    EXPECT_EQ(g_Events[0]["result"], "made");
    EXPECT_EQ(g_Events[0]["http_status"], "201");
    EXPECT_EQ(g_Events[1]["id"], std::to_string(static_cast<int>(get)));
    EXPECT_EQ(g_Events[1]["result"], "payload");
    EXPECT_EQ(g_Events[1]["status"], "0");
    EXPECT_EQ(g_Events[1]["url"], m_Server.Url("/get"));
    // The value keeps the carriage return that ended its header line, so a script that compares
    // the text has to allow for it.
    EXPECT_EQ(g_Events[1]["X-Kind"], "test\r");

    const auto received = m_Server.Received();
    // Both requests run at once and may reach the server in either order, so the POST is searched
    // for and not taken by position.
    bool sawPost = false;
    for (const auto& request : received)
    {
        if (request.method != "POST") continue;
        sawPost = true;
        EXPECT_EQ(request.body, "a=1&b=2");
    }
    EXPECT_TRUE(sawPost);
    EXPECT_EQ(CallBuiltin("http_get", {std::string("ftp://host/x")}), -1);
    // The scheme is compared with regard to case: capital letters are refused like a foreign
    // scheme, with -1 in place of an id.
    EXPECT_EQ(CallBuiltin("http_get", {std::string("HTTP://host/x")}), -1);
}

TEST_F(HttpBuiltins, NotFoundFinishesWithItsStatusAndARefusedConnectionFails)
{
    CallBuiltin("http_get", {m_Server.Url("/missing")});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["http_status"], "404");
    // A 404 is a complete answer, so http_status carries it, yet the event's status still reports
    // failure.
    EXPECT_EQ(g_Events[0]["status"], "-1");

    g_Events.clear();
    const std::string refused = "http://127.0.0.1:" + std::to_string(LocalHttp_UnusedPort()) + "/x";
    CallBuiltin("http_get", {refused});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["status"], "-1");
    // No answer came, so there is no HTTP code to report and the field stays 0.
    EXPECT_EQ(g_Events[0]["http_status"], "0");
}

TEST_F(HttpBuiltins, GetFileWritesIntoTheSaveAreaAndAFailureLeavesTheFileAlone)
{
    m_Server.SetRoute("/file", {200, {}, "file body"});
    CallBuiltin("http_get_file", {m_Server.Url("/file"), std::string("downloads/got.txt")});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["status"], "0");
    // The result is the full path of the written file, not the relative name the script passed.
    EXPECT_EQ(g_Events[0]["result"], m_Area.InSave("downloads/got.txt"));
    EXPECT_EQ(CTempSaveArea::Read(m_Area.InSave("downloads/got.txt")), "file body");

    g_Events.clear();
    const std::string refused = "http://127.0.0.1:" + std::to_string(LocalHttp_UnusedPort()) + "/x";
    CallBuiltin("http_get_file", {refused, std::string("downloads/got.txt")});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["status"], "-1");
    // The earlier content is still there, so the file is not emptied when a request for it starts.
    EXPECT_EQ(CTempSaveArea::Read(m_Area.InSave("downloads/got.txt")), "file body");

    // A name outside the save area downloads nothing anywhere.
    g_Events.clear();
    CallBuiltin("http_get_file", {m_Server.Url("/file"), std::string("../../escape.txt")});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["status"], "-1");
    EXPECT_FALSE(std::filesystem::exists(m_Area.Root() + "/escape.txt"));
}

// A body that never ends is cut at the limit: the request's event reports a failure and the memory the body took is
// given back. A body of exactly the limit arrives whole.
TEST_F(HttpBuiltins, AnEndlessBodyFailsAtTheLimitAndItsMemoryIsReleased)
{
    // 1 << 20 is 1048576 bytes. The first route serves exactly that many, which must still pass;
    // the limit cuts only what goes beyond it.
    constexpr size_t kLimit = size_t(1) << 20;
    Mac_SetHttpBodyLimit(kLimit);
    m_Server.SetRoute("/fits", {200, {}, std::string(kLimit, 'f')});
    m_Server.SetRoute("/endless", LocalHttp_EndlessRoute());
    CallBuiltin("http_get_file", {m_Server.Url("/fits"), std::string("fits.bin")});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["status"], "0");
    EXPECT_EQ(CTempSaveArea::Read(m_Area.InSave("fits.bin")).size(), kLimit);

    g_Events.clear();
    // Taken after the first transfer, so memory that one left in use is not charged to the endless
    // body.
    const size_t before = AllocationWatch_InUse();
    double id = -1;
    const size_t largest = AllocationWatch_Largest(
        [&]
        {
            id = CallBuiltin("http_get", {m_Server.Url("/endless")});
            Deliver();
        });
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["id"], std::to_string(static_cast<int>(id)));
    EXPECT_EQ(g_Events[0]["status"], "-1");
    // 20 characters are more than the 13 of the expected text, so a result with anything appended
    // still fails the comparison.
    EXPECT_EQ(g_Events[0]["result"].substr(0, 20), "unknown error"); // (cut: an over-long body would flood the log)
    if (AllocationWatch_Available())
    {
        // The 4 MiB leave room for a body buffer that grows in steps. The check below allows 512
        // KiB of slack, less than the 1 MiB a body still held would take.
        EXPECT_LT(largest, 4 * kLimit);
        EXPECT_LT(AllocationWatch_InUse(), before + kLimit / 2);
    }

    // http_get_file of an endless body writes no file.
    g_Events.clear();
    CallBuiltin("http_get_file", {m_Server.Url("/endless"), std::string("endless.bin")});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["status"], "-1");
    EXPECT_FALSE(std::filesystem::exists(m_Area.InSave("endless.bin")));
}

TEST_F(HttpBuiltins, RequestSendsMapHeadersAndSkipsLinesWithBreaks)
{
    m_Server.SetRoute("/put", {200, {}, "ok"});
    const int32_t headers = DS_MapCreate();
    RValue value;
    value.kind = KIND_UNDEFINED;
    value.flags = 0;
    RValue_CreateString(&value, "one");
    DS_MapAdd(headers, "X-A", value);
    RValue_Release(&value);
    // Sent as it stands, this value would end its own line and start a header of its own. The
    // whole entry is dropped, not just the part after the break, so the server must see neither
    // X-B nor X-Injected.
    RValue_CreateString(&value, "x\r\nX-Injected: 1");
    DS_MapAdd(headers, "X-B", value);
    RValue_Release(&value);
    const double id = CallBuiltin("http_request", {m_Server.Url("/put"), std::string("PUT"),
                                                   static_cast<double>(headers), std::string("body text")});
    Deliver();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["id"], std::to_string(static_cast<int>(id)));
    EXPECT_EQ(g_Events[0]["result"], "ok");
    const auto received = m_Server.Received();
    ASSERT_FALSE(received.empty());
    const auto& request = received.back();
    EXPECT_EQ(request.method, "PUT");
    EXPECT_EQ(request.body, "body text");
    bool sawA = false;
    for (const auto& [name, text] : request.headers)
    {
        sawA = sawA || (name == "X-A" && text == "one");
        EXPECT_NE(name, "X-Injected");
        EXPECT_NE(name, "X-B");
    }
    EXPECT_TRUE(sawA);
}

TEST_F(HttpBuiltins, RequestIntoABufferAtItsStartWritesTheBodyThere)
{
    m_Server.SetRoute("/bytes", {200, {}, "0123456789"});
    // 4 bytes for a body of 10: the buffer is enlarged to 10 although it was created as fixed.
    const int buffer = Buffer_Create(4, BUFFER_FIXED, 1);
    ASSERT_GE(buffer, 0);
    CallBuiltin("http_request", {m_Server.Url("/bytes"), std::string("GET"), -1.0, static_cast<double>(buffer)});
    // A buffer deleted while the request runs is looked up again at completion and not written.
    const int gone = Buffer_Create(4, BUFFER_GROW, 1);
    CallBuiltin("http_request", {m_Server.Url("/bytes"), std::string("GET"), -1.0, static_cast<double>(gone)});
    // The request knows the buffer by its id alone, so freeing it here leaves the request with an
    // id that finds nothing and ends in status -1.
    Buffer_Free(gone);
    Deliver();
    ASSERT_EQ(g_Events.size(), 2u);
    // The request for the freed buffer was started last, so its event is the first.
    EXPECT_EQ(g_Events[0]["status"], "-1");
    EXPECT_EQ(g_Events[0]["result"], "-1");
    EXPECT_EQ(g_Events[1]["result"], "10");
    EXPECT_EQ(g_Events[1]["status"], "0");
    IBuffer* data = Buffer_Get(buffer);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->m_Size, 10);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data->m_pData), 10), "0123456789");
    Buffer_Free(buffer);
}

// The body goes into the buffer at the position the buffer has when the request finishes (the script may seek while
// it runs), growing the buffer to hold it; "result" is the position after it. An empty body writes nothing and fails.
TEST_F(HttpBuiltins, RequestIntoABufferWritesAtItsPositionAtCompletion)
{
    m_Server.SetRoute("/bytes", {200, {}, "0123456789"});
    m_Server.SetRoute("/one", {200, {}, "x"});
    m_Server.SetRoute("/empty", {200, {}, ""});
    const int buffer = Buffer_Create(4, BUFFER_GROW, 1);
    const int one = Buffer_Create(4, BUFFER_GROW, 1);
    const int empty = Buffer_Create(4, BUFFER_GROW, 1);
    for (auto [path, id] :
         std::vector<std::pair<const char*, int>>{{"/bytes", buffer}, {"/one", one}, {"/empty", empty}})
        CallBuiltin("http_request", {m_Server.Url(path), std::string("GET"), -1.0, static_cast<double>(id)});
    // Set after the requests have started but before anything is polled, so the values that count
    // are those found at completion.
    Buffer_Get(buffer)->m_pData[0] = 'a';
    Buffer_Get(buffer)->m_Position = 1;
    Buffer_Get(empty)->m_Position = 2;
    const int32_t usedBefore = Buffer_Get(empty)->m_UsedSize;
    Deliver();
    ASSERT_EQ(g_Events.size(), 3u);
    // Sorted by URL, so the checks below do not depend on the order of the events.
    std::map<std::string, SSeen> byUrl;
    for (const SSeen& seen : g_Events)
        byUrl[seen.at("url")] = seen;
    const SSeen& wrote = byUrl[m_Server.Url("/bytes")];
    // Position 1 plus 10 bytes of body gives 11. The buffer grows from 4 to just that size, and
    // the 'a' in front of the position stays.
    EXPECT_EQ(wrote.at("result"), "11");
    EXPECT_EQ(wrote.at("status"), "0");
    EXPECT_EQ(wrote.at("http_status"), "200");
    EXPECT_EQ(wrote.at("contentLength"), "10");
    EXPECT_EQ(wrote.at("sizeDownloaded"), "10");
    const IBuffer* data = Buffer_Get(buffer);
    EXPECT_EQ(data->m_Size, 11);
    EXPECT_EQ(data->m_Position, 11);
    EXPECT_EQ(data->m_UsedSize, 11);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(data->m_pData), 11), "a0123456789");

    // One byte fits the buffer as it is.
    EXPECT_EQ(byUrl[m_Server.Url("/one")].at("result"), "1");
    EXPECT_EQ(Buffer_Get(one)->m_Size, 4);
    EXPECT_EQ(Buffer_Get(one)->m_pData[0], 'x');

    const SSeen& none = byUrl[m_Server.Url("/empty")];
    // The result is still the position, here the untouched 2, so a script has to look at status to
    // see that nothing was written.
    EXPECT_EQ(none.at("result"), "2");
    EXPECT_EQ(none.at("status"), "-1");
    EXPECT_EQ(none.at("contentLength"), "0");
    const IBuffer* untouched = Buffer_Get(empty);
    EXPECT_EQ(untouched->m_Size, 4);
    EXPECT_EQ(untouched->m_Position, 2);
    EXPECT_EQ(untouched->m_UsedSize, usedBefore);
    for (int id : {buffer, one, empty})
        Buffer_Free(id);
}

TEST_F(HttpBuiltins, PostedEventsArriveOldestFirstWithTheirMaps)
{
    // Posted events need no transfer, so nothing is polled. They arrive in the order of posting,
    // the reverse of what http requests do.
    LoadSave_PostAsyncEvent(MapWith("first"), 72);
    LoadSave_PostAsyncEvent(MapWith("second"), 72);
    Run_ProcessAsyncEvents();
    ASSERT_EQ(g_Events.size(), 2u);
    EXPECT_EQ(g_Events[0]["which"], "first");
    EXPECT_EQ(g_Events[1]["which"], "second");
    EXPECT_EQ(AsyncEventQueue, nullptr);
}

TEST_F(HttpBuiltins, AMapMadeInTheSlotOfTheHeaderMapSurvivesTheRecord)
{
    m_Server.SetRoute("/h", {200, {{"X-Kind", "k"}}, "b"});
    CallBuiltin("http_get", {m_Server.Url("/h")});
    // Waits without running the handler, so the flag below is set before the event is delivered.
    PollUntilDone();
    g_ReplaceHeaders = true;
    Run_ProcessAsyncEvents();
    // A global flag, cleared at once so that later http events leave their header maps alone.
    g_ReplaceHeaders = false;
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["X-Kind"], "k\r");
    // If cleaning up the request destroyed the header map by its old id, it would take the
    // handler's new map instead.
    EXPECT_TRUE(DS_MapExists(g_MadeMap));
    DS_MapDestroy(g_MadeMap);
}

TEST_F(HttpBuiltins, APostedBufferIsFreedAfterItsEvent)
{
    const int buffer = Buffer_Create(8, BUFFER_GROW, 1);
    LoadSave_PostAsyncEventBuffer(MapWith("recorded"), buffer, 72);
    // Posting hands the buffer over to the event: it is still there before delivery and is freed
    // after the handler has run, so the poster must not free it as well.
    EXPECT_NE(Buffer_Get(buffer), nullptr);
    Run_ProcessAsyncEvents();
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_EQ(g_Events[0]["which"], "recorded");
    EXPECT_EQ(Buffer_Get(buffer), nullptr);
}

TEST_F(HttpBuiltins, AMapTheHandlerMakesInTheFreedSlotSurvivesTheEvent)
{
    const int32_t map = MapWith("only");
    LoadSave_PostAsyncEvent(map, 72);
    g_ReplaceMap = true;
    Run_ProcessAsyncEvents();
    g_ReplaceMap = false;
    ASSERT_EQ(g_Events.size(), 1u);
    // Shows that the new map really took the freed id; without that, the next check would prove
    // nothing about a second destroy.
    EXPECT_EQ(g_MadeMap, map);
    EXPECT_TRUE(DS_MapExists(g_MadeMap));
    DS_MapDestroy(g_MadeMap);
}

} // namespace
