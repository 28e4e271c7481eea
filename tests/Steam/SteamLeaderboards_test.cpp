/*
 * Follows leaderboard requests from the find by name, through the wait for its answer, to the
 * upload or download call and the event that reports the outcome. The fake logs library calls with
 * their handles; a test answers a handle with Complete, and Steam_Process delivers the answer.
 * Upload outcomes are read through Events(), download outcomes from the done records in
 * AsyncEventQueue. LastCall() is the newest call, so tests with several calls under way must save
 * each handle before making the next.
 */
#include "SteamFixture.h"

#include "Files/Base/RValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Function/Function_FileData.h"
#include "Files/Steam/SteamCallbacks.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Steam/Steam_Leaderboards.h"
#include "Files/Support/Base64.h"

namespace
{
// The fallback -12345 is none of the values expected here, so an absent key or one of another kind
// cannot pass for a 0 or a -1.
double Real(int32_t map, const char* key)
{
    const RValue* v = DS_MapFind(map, key);
    return v != nullptr && v->Kind() == KIND_REAL ? v->val : -12345;
}

std::string Text(int32_t map, const char* key)
{
    const RValue* v = DS_MapFind(map, key);
    return v != nullptr && v->Kind() == KIND_STRING ? std::string(v->pString->m_pText) : "<none>";
}
} // namespace

// Starts Steam for each test and names leaderboard 55 "board". Its helpers answer the newest find,
// turn finished records into event maps and make buffers with known bytes, which it frees itself
// at the end.
class SteamLeaderboardTest : public SteamTest
{
protected:
    void SetUp() override
    {
        SteamTest::SetUp();
        StartSteam();
        // Result events carry the name the library gives for the handle, so 55 has to answer with
        // the name the tests ask for.
        Fake<void(uint64_t, const char*)>("FakeSteam_SetLeaderboardName")(55, "board");
    }
    void TearDown() override
    {
        for (int buffer : m_buffers)
            Buffer_Free(buffer);
        SteamTest::TearDown();
    }
    // Answers the last find call.
    void FindResult(bool found, bool ioFailure = false)
    {
        // The handle is 55 even for a failed find; the flag alone says whether it was found. Since
        // the answer goes to LastCall(), the find must still be the newest call when this helper
        // runs.
        LeaderboardFindResult_t result{55, static_cast<uint8_t>(found ? 1 : 0)};
        Complete(LastCall(), result, ioFailure);
        Steam_Process();
    }
    // The map of the asynchronous stage's event of each done record, oldest posted first.
    std::vector<int32_t> DoneEventMaps()
    {
        std::vector<int32_t> maps;
        for (HTTP_REQ_CONTEXT* record = AsyncEventQueue; record != nullptr; record = record->m_pNext)
        {
            // Records still waiting for Steam are passed over, so an empty result means that
            // nothing has ended, not that nothing is queued.
            if (record->m_status != HTTP_STATE_DONE) continue;
            int32_t map = -1;
            // The record's own function builds the map and stores its id here. The record stays in
            // the queue, so a test that wants to count only later outcomes first calls
            // Run_ProcessAsyncEvents.
            record->m_pProcess(record, record->m_pUserData, &map);
            maps.push_back(map);
        }
        return maps;
    }
    int Buffer(int position)
    {
        const int id = Buffer_Create(512, BUFFER_FIXED, 1);
        IBuffer* buffer = Buffer_Get(id);
        // Byte i holds i modulo 256, which makes the uploaded words predictable.
        for (int i = 0; i < 512; ++i)
            buffer->m_pData[i] = static_cast<uint8_t>(i);
        // The upload takes its length from the position, not from the buffer's size of 512, so the
        // position is set directly.
        buffer->m_Position = position;
        m_buffers.push_back(id);
        return id;
    }

    std::vector<int> m_buffers;
};

TEST_F(SteamLeaderboardTest, UploadsWaitForTheFindAndGoNewestFirstWithKeepBest)
{
    // The buffer index -1 attaches no data. Both requests are made before the find is answered, so
    // both have to wait.
    const int32_t first = steam_upload_score_buffer("board", -1, true, 100);
    const int32_t second = steam_upload_score_buffer("board", -1, false, 200);
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 1u) << "one find for the name";
    EXPECT_TRUE(LinesOf("UploadLeaderboardScore").empty());

    FindResult(true);
    EXPECT_NE(m_console.m_Text.find("found leaderboard: board\n"), std::string::npos);
    const std::vector<std::string> uploads = LinesOf("UploadLeaderboardScore");
    ASSERT_EQ(uploads.size(), 2u);
    // The fields are the leaderboard handle, the method, the score and the attached values. Method
    // 1 keeps the best score and 2 forces the update. The text from " ->" on is the call's handle,
    // which is cut off.
    EXPECT_EQ(uploads[0].substr(0, uploads[0].find(" ->")), "UploadLeaderboardScore 55 1 200 [0]");
    EXPECT_EQ(uploads[1].substr(0, uploads[1].find(" ->")), "UploadLeaderboardScore 55 1 100 [0]")
        << "queued uploads keep the best score whatever their force flag";

    // The queue went out newest first, so the last call is the upload of 100, which was the first
    // request. That is why post_id must equal first and not second.
    LeaderboardScoreUploaded_t uploaded{1, 55, 100, 1, 3, 9};
    Complete(LastCall(), uploaded);
    Steam_Process();
    std::vector<SSteamEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    const int32_t map = events[0].map;
    EXPECT_EQ(Text(map, "event_type"), "leaderboard_upload");
    EXPECT_EQ(Text(map, "lb_name"), "board");
    EXPECT_EQ(Real(map, "post_id"), first);
    EXPECT_EQ(Real(map, "success"), 1);
    EXPECT_EQ(Real(map, "updated"), 1);
    EXPECT_EQ(Real(map, "score"), 100);

    // Known now: sent at once with the force flag.
    steam_upload_score_buffer("board", -1, true, 300);
    EXPECT_EQ(LinesOf("UploadLeaderboardScore").back().rfind("UploadLeaderboardScore 55 2 300 [0] ->", 0), 0u);
}

TEST_F(SteamLeaderboardTest, AttachedDataComesFromTheBufferUpToItsPosition)
{
    FindResult(false); // nothing pending: no effect
    steam_upload_score_buffer("board", -1, false, 1);
    FindResult(true);
    // Positions are in bytes and values are 32-bit words, rounded up. 300 is cut to 256 bytes,
    // which makes 64 words; 5 bytes need 2 words; 0 sends none.
    const struct
    {
        int position;
        int values;
        bool truncated;
    } cases[] = {{300, 64, true}, {5, 2, false}, {0, 0, false}};
    for (const auto& c : cases)
    {
        m_console.m_Text.clear();
        steam_upload_score_buffer("board", Buffer(c.position), false, 7);
        const std::string upload = LinesOf("UploadLeaderboardScore").back();
        // The space or bracket after the number ends it, so that an expected "[2 " cannot match a
        // longer count such as "[25".
        const std::string count = "[" + std::to_string(c.values) + (c.values > 0 ? " " : "]");
        EXPECT_EQ(upload.rfind("UploadLeaderboardScore 55 1 7 " + count, 0), 0u) << c.position << ": " << upload;
        EXPECT_EQ(m_console.m_Text, c.truncated ? "steam_upload_score_buffer: requested upload of 300 bytes was "
                                                  "truncated to max of 256 bytes\n"
                                                : "");
    }
    // Five bytes 0..4 make two little-endian words, the second completed with zeros.
    steam_upload_score_buffer("board", Buffer(5), false, 8);
    // Bytes 0, 1, 2, 3 read as 0x03020100, which is 50462976, and byte 4 with three zeros gives 4.
    // The 2 in front is the number of values.
    EXPECT_NE(LinesOf("UploadLeaderboardScore").back().find("[2 50462976 4]"), std::string::npos);

    m_console.m_Text.clear();
    // No buffer has this index. The score is still uploaded, only without data.
    steam_upload_score_buffer("board", 99, false, 9);
    EXPECT_EQ(m_console.m_Text, "buffer index 99 does not exist - no data will be uploaded\n");
    EXPECT_NE(LinesOf("UploadLeaderboardScore").back().find(" 9 [0]"), std::string::npos);
}

TEST_F(SteamLeaderboardTest, DownloadKeepsAHundredEntriesOfSixtyFourValuesAsValidJson)
{
    const int32_t id = Steam_DownloadScores("board", 1, 150);
    FindResult(true);
    ASSERT_EQ(LinesOf("DownloadLeaderboardEntries").size(), 1u);
    // After the id come the kind of request, 0 for global, and the range 1 to 150 as it was asked
    // for. The limit of 100 applies later, when entries are read.
    EXPECT_NE(m_console.m_Text.find("Sending queued LB get: board, " + std::to_string(id) + ", 0, 1, 150 \n"),
              std::string::npos);

    // 150 entries of 70 values exceed both limits, 100 entries and 64 values. This has to be set
    // before Steam_Process, which reads the entries while handling the result.
    Fake<void(int32_t, int32_t)>("FakeSteam_SetEntries")(150, 70);
    // A quote, a backslash and a line break would each break the JSON text if copied as they are,
    // so the names contain all three.
    Fake<decltype(FakeSteam_AddKnownName)>("FakeSteam_AddKnownName")(1000, "Quote \"Q\" \\ back");
    Fake<decltype(FakeSteam_AddKnownName)>("FakeSteam_AddKnownName")(1001, "Line\nBreak");
    LeaderboardScoresDownloaded_t downloaded{55, 66, 150};
    Complete(LastCall(), downloaded);
    Steam_Process();
    EXPECT_NE(m_console.m_Text.find("got scores for lb:board 100 entries\n"), std::string::npos);

    const std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    const int32_t map = maps[0];
    EXPECT_EQ(Text(map, "event_type"), "leaderboard_download");
    EXPECT_EQ(Real(map, "id"), id);
    EXPECT_EQ(Real(map, "status"), 0);
    EXPECT_EQ(Text(map, "lb_name"), "board");
    EXPECT_EQ(Real(map, "num_entries"), 100);
    const std::string entries = Text(map, "entries");
    EXPECT_NE(entries.find("{ \"name\":\"Quote \\\"Q\\\" \\\\ back\" , \"score\":0 , \"rank\":1, \"data\":\""),
              std::string::npos)
        << entries.substr(0, 300);
    EXPECT_NE(entries.find("\"name\":\"Line\\u000aBreak\""), std::string::npos);
    // The array and object are closed properly even though the entries were cut at 100.
    EXPECT_EQ(entries.rfind("]}"), entries.size() - 2);

    // 64 values of entry 0: 256 bytes of base64.
    const size_t data = entries.find("\"data\":\"") + 8;
    const std::string base64 = entries.substr(data, entries.find('"', data) - data);
    // There is room for all 70 values, filled with -1, so that a slot the decoder did not write
    // stays recognisable.
    std::vector<int32_t> values(70, -1);
    Base64Decode(base64.c_str(), static_cast<int32_t>(values.size() * 4), values.data(), false);
    EXPECT_EQ(values[63], 63);
    EXPECT_EQ(values[64], -1) << "no more than 64 values";
    // 256 bytes make 86 groups of three, the last one padded, and each group takes 4 characters:
    // 86 * 4 = 344.
    EXPECT_EQ(base64.size(), 344u);

    const int32_t decoded = JSON_DecodeText(entries.c_str());
    ASSERT_GE(decoded, 0);
    // The missing "default" key is what shows that the text was parsed as an object; the map id
    // alone does not.
    EXPECT_EQ(DS_MapFind(decoded, "default"), nullptr) << "the entries text is valid JSON";
    EXPECT_NE(DS_MapFind(decoded, "entries"), nullptr);
    DS_MapDestroy(decoded);
}

TEST_F(SteamLeaderboardTest, MissingLeaderboardDropsUploadsAndFailsDownloads)
{
    steam_upload_score_buffer("board", -1, false, 5);
    const int32_t id = Steam_DownloadFriendsScores("board");
    FindResult(false);
    EXPECT_NE(m_console.m_Text.find("Failed to find leaderboard \"board\"\n"), std::string::npos);
    // The queued upload is dropped without reaching the library, while the download still owes its
    // caller an answer, a done event with status -1.
    EXPECT_TRUE(LinesOf("UploadLeaderboardScore").empty());
    const std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Real(maps[0], "id"), id);
    EXPECT_EQ(Real(maps[0], "status"), -1);
    // A failed download keeps the keys but sets them to the number 0. An absent key would read as
    // -12345 here.
    EXPECT_EQ(Real(maps[0], "lb_name"), 0);
    EXPECT_EQ(Real(maps[0], "entries"), 0);
    // The slot is gone: a new request starts a new find.
    steam_upload_score_buffer("board", -1, false, 6);
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 2u);
}

// Each download asks the library for its own kind of entries (global, around the user, friends) with its range,
// whether it waits for the find or the leaderboard is known already.
TEST_F(SteamLeaderboardTest, EachDownloadAsksForItsKindOfEntries)
{
    Steam_DownloadScores("board", 3, 9);
    Steam_DownloadScoresAroundUser("board", -2, 2);
    Steam_DownloadFriendsScores("board");
    FindResult(true);
    std::vector<std::string> gets = LinesOf("DownloadLeaderboardEntries");
    ASSERT_EQ(gets.size(), 3u);
    // Counts matching lines wherever they stand, since the order in which the three waiting
    // downloads are sent is not part of this check.
    const auto sent = [&gets](const std::string& request)
    {
        int n = 0;
        for (const std::string& line : gets)
            n += line.rfind("DownloadLeaderboardEntries 55 " + request + " ->", 0) == 0;
        return n;
    };
    // The first number is the kind: 0 global, 1 around the user, 2 friends. The friends download
    // has no range of its own and sends 0 0.
    EXPECT_EQ(sent("0 3 9"), 1);
    EXPECT_EQ(sent("1 -2 2"), 1);
    EXPECT_EQ(sent("2 0 0"), 1);

    // The leaderboard is known now, so each request goes out at once and the log keeps the order
    // of the calls. That allows checking by index.
    Steam_DownloadScoresAroundUser("board", -4, 5);
    Steam_DownloadFriendsScores("board");
    Steam_DownloadScores("board", 1, 20);
    gets = LinesOf("DownloadLeaderboardEntries");
    ASSERT_EQ(gets.size(), 6u);
    EXPECT_EQ(gets[3].rfind("DownloadLeaderboardEntries 55 1 -4 5 ->", 0), 0u) << gets[3];
    EXPECT_EQ(gets[4].rfind("DownloadLeaderboardEntries 55 2 0 0 ->", 0), 0u) << gets[4];
    EXPECT_EQ(gets[5].rfind("DownloadLeaderboardEntries 55 0 1 20 ->", 0), 0u) << gets[5];
}

TEST_F(SteamLeaderboardTest, RefusedCallsEndTheirRequestsAtOnce)
{
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    const int32_t post = steam_upload_score_buffer("board", -1, false, 5);
    // The upload gets a valid id even though Steam refused the find it depends on.
    EXPECT_GE(post, 1);
    const int32_t id = Steam_DownloadScoresAroundUser("board", -2, 2);
    std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u) << "the refused find ends the download";
    EXPECT_EQ(Real(maps[0], "id"), id);
    EXPECT_EQ(Real(maps[0], "status"), -1);
    // The refused find removed its slot at once, so the download had to start a find of its own. A
    // slot left behind would have made it wait for an answer that never comes.
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 2u) << "no slot stays pending";
    // Clears the finished download, so the count further down sees only what ends after this
    // point.
    Run_ProcessAsyncEvents();

    // A found leaderboard whose download call is refused.
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(0);
    // This download is sent and never answered. Its record stays in the queue but is not done,
    // which is why only the refused one is counted below.
    Steam_DownloadScores("board", 1, 10);
    FindResult(true);
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    const int32_t refused = Steam_DownloadScores("board", 1, 10);
    maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u) << "only the refused download is done";
    EXPECT_EQ(Real(maps[0], "id"), refused);
    EXPECT_EQ(Real(maps[0], "status"), -1);
}

TEST_F(SteamLeaderboardTest, FindIoFailuresAreRetriedFiveTimes)
{
    const int32_t id = Steam_DownloadScores("board", 1, 10);
    // Each round answers the newest find, which from the second round on is the retry sent by the
    // round before.
    for (int attempt = 0; attempt < 5; ++attempt)
        FindResult(false, true);
    // One original find and five retries make six.
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 6u);
    EXPECT_EQ(m_console.Count("IO Error finding leaderboard \"board\" - retrying\n"), 5u) << m_console.m_Text;
    EXPECT_TRUE(DoneEventMaps().empty());
    // The sixth failure uses up the retries: no further find is sent, and the waiting download
    // ends with status -1.
    FindResult(false, true);
    EXPECT_EQ(m_console.Count("IO Error finding leaderboard"), 5u) << "no retry told after the last";
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 6u) << "given up";
    const std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Real(maps[0], "id"), id);
    EXPECT_EQ(Real(maps[0], "status"), -1);
}

// A retry after an IO failure that Steam refuses ends the find there: its download fails and the slot goes, so a
// later request asks Steam again.
TEST_F(SteamLeaderboardTest, ARefusedRetryEndsTheFind)
{
    const int32_t id = Steam_DownloadScores("board", 1, 10);
    // Set before the failure is delivered, because the retry is made inside Steam_Process.
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    FindResult(false, true);
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(0);
    EXPECT_EQ(m_console.Count("IO Error finding leaderboard \"board\" - retrying\n"), 1u) << m_console.m_Text;
    const std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Real(maps[0], "id"), id);
    EXPECT_EQ(Real(maps[0], "status"), -1);
    // The fake logs a refused call too, so the original find and the refused retry make two.
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 2u);
    steam_upload_score_buffer("board", -1, false, 6);
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 3u) << "the slot went with the find";
}

// Finds for several leaderboards under way at once: each answer sends or ends only its own leaderboard's requests,
// and the requests of the others keep waiting for theirs.
TEST_F(SteamLeaderboardTest, EachFindAnswersOnlyItsOwnRequests)
{
    Fake<void(uint64_t, const char*)>("FakeSteam_SetLeaderboardName")(56, "other");
    Fake<void(uint64_t, const char*)>("FakeSteam_SetLeaderboardName")(57, "third");
    steam_upload_score_buffer("other", -1, false, 7);
    // Each handle is saved before the next request, as LastCall() will then name another find.
    const uint64_t other = LastCall();
    steam_upload_score_buffer("board", -1, false, 5);
    const uint64_t board = LastCall();
    steam_upload_score_buffer("third", -1, false, 9);
    const uint64_t third = LastCall();
    // Joins the find already under way for "other", so the log holds three finds and not four.
    const int32_t download = Steam_DownloadScores("other", 0, 5);
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 3u);

    // The second find is answered first, so requests cannot be matched to answers merely by their
    // order.
    Complete(board, LeaderboardFindResult_t{55, 1});
    Steam_Process();
    std::vector<std::string> uploads = LinesOf("UploadLeaderboardScore");
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].rfind("UploadLeaderboardScore 55 1 5 [0] ->", 0), 0u) << uploads[0];
    EXPECT_TRUE(LinesOf("DownloadLeaderboardEntries").empty());
    EXPECT_TRUE(DoneEventMaps().empty());

    Complete(other, LeaderboardFindResult_t{56, 0});
    Steam_Process();
    EXPECT_NE(m_console.m_Text.find("Failed to find leaderboard \"other\"\n"), std::string::npos);
    const std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Real(maps[0], "id"), download);
    EXPECT_EQ(Real(maps[0], "status"), -1);
    EXPECT_EQ(LinesOf("UploadLeaderboardScore").size(), 1u) << "the upload to the missing leaderboard is dropped";

    Complete(third, LeaderboardFindResult_t{57, 1});
    Steam_Process();
    uploads = LinesOf("UploadLeaderboardScore");
    ASSERT_EQ(uploads.size(), 2u);
    EXPECT_EQ(uploads[1].rfind("UploadLeaderboardScore 57 1 9 [0] ->", 0), 0u) << uploads[1];
    // The only download was for the missing leaderboard, so none ever reaches the library.
    EXPECT_TRUE(LinesOf("DownloadLeaderboardEntries").empty());
}

// A shutdown lets go of every leaderboard call still waiting (a find, an upload, a download): none is registered with
// Steam after it.
TEST_F(SteamLeaderboardTest, ShutdownDropsTheCallsStillWaiting)
{
    Steam_DownloadScores("board", 1, 10);
    FindResult(true);
    const uint64_t download = LastCall();
    steam_upload_score_buffer("board", -1, false, 5);
    const uint64_t upload = LastCall();
    // "other" is not known yet, so this request starts a find and stops there. Together with the
    // two calls above, one call of each type is waiting.
    steam_upload_score_buffer("other", -1, false, 6);
    const uint64_t find = LastCall();
    // These two checks make sure that the saved handles belong to a download and an upload that
    // were really sent.
    ASSERT_EQ(LinesOf("DownloadLeaderboardEntries").size(), 1u);
    ASSERT_EQ(LinesOf("UploadLeaderboardScore").size(), 1u);
    // Answers the size of the result registered for a call, and 0 once nothing is registered for
    // it.
    const auto registered = Fake<int(uint64_t)>("FakeSteam_CallResultSize");
    for (uint64_t call : {download, upload, find})
        EXPECT_GT(registered(call), 0) << call;
    Steam_Shutdown();
    for (uint64_t call : {download, upload, find})
        EXPECT_EQ(registered(call), 0) << call;
}

TEST_F(SteamLeaderboardTest, CreateAndLoggedOffRefusals)
{
    EXPECT_EQ(Steam_CreateLeaderboard("made", 1, 2), 1);
    // The second request for the same name also answers 1 but shares the find still under way, so
    // the library is asked once.
    EXPECT_EQ(Steam_CreateLeaderboard("made", 1, 2), 1);
    EXPECT_EQ(LinesOf("FindOrCreateLeaderboard").size(), 1u);
    // 31 characters cover the call's name (23), a space, "made", a space, the sort order 1 and the
    // space behind it.
    EXPECT_EQ(LinesOf("FindOrCreateLeaderboard")[0].substr(0, 31), "FindOrCreateLeaderboard made 1 ");

    Fake<void(int)>("FakeSteam_SetLoggedOn")(0);
    m_console.m_Text.clear();
    EXPECT_EQ(Steam_CreateLeaderboard("x", 1, 1), 0);
    // A refused upload or download answers -1 where a refused create answers 0; ids are positive,
    // so -1 cannot be mistaken for one.
    EXPECT_EQ(steam_upload_score_buffer("x", -1, false, 1), -1);
    EXPECT_EQ(Steam_DownloadScores("x", 1, 2), -1);
    EXPECT_EQ(m_console.m_Text, "Create leaderboard failed: must be logged on\n"
                                "Upload score failed: must be logged on\n"
                                "Download scores failed: must be logged on\n");
    // The refusal comes before a record is made, so nothing is left in the queue to wait for.
    EXPECT_EQ(AsyncEventQueue, nullptr);
}

TEST_F(SteamLeaderboardTest, LongNamesKeep127Characters)
{
    const std::string name(200, 'n');
    steam_upload_score_buffer(name.c_str(), -1, false, 1);
    // "FindLeaderboard " is 16 characters, then come 127 of the name. The one after them must be a
    // space, which shows that the name ends there.
    EXPECT_EQ(LinesOf("FindLeaderboard")[0].substr(0, 16 + 127 + 1), "FindLeaderboard " + std::string(127, 'n') + " ");
    // The name is shortened before the lookup as well. Comparing the full 200 characters with the
    // stored 127 would never match and would start a second find.
    steam_upload_score_buffer(name.c_str(), -1, false, 2);
    EXPECT_EQ(LinesOf("FindLeaderboard").size(), 1u) << "the same name waits for the same find";
}

TEST_F(SteamLeaderboardTest, LibraryNameWithoutZeroIsReadWithinItsField)
{
    const std::string bytes(200, 'n'); // no terminator at all: reading on runs past the library's block
    // The length is passed along because the bytes have no terminator to measure them by.
    Fake<void(uint64_t, const char*, int32_t)>("FakeSteam_SetLeaderboardNameBytes")(55, bytes.data(), 200);
    const std::string kept(127, 'n');
    const int32_t post = steam_upload_score_buffer("board", -1, false, 4);
    const int32_t id = Steam_DownloadScores("board", 1, 2);
    FindResult(true);
    // Once the find is answered, the name read from the library replaces the requested "board" in
    // messages and events.
    EXPECT_NE(m_console.m_Text.find("Sending queued LB post: " + kept + ", 4 \n"), std::string::npos);

    // Both were sent by the flush; their handles are in the library's log.
    const auto callOf = [](const std::string& line) { return std::stoull(line.substr(line.find("-> ") + 3)); };
    const std::vector<std::string> gets = LinesOf("DownloadLeaderboardEntries");
    const std::vector<std::string> uploads = LinesOf("UploadLeaderboardScore");
    ASSERT_EQ(gets.size(), 1u);
    ASSERT_EQ(uploads.size(), 1u);
    // A download with no entries is still a success and has to post its event.
    LeaderboardScoresDownloaded_t downloaded{55, 66, 0};
    Complete(callOf(gets[0]), downloaded);
    Steam_Process();
    EXPECT_NE(m_console.m_Text.find("got scores for lb:" + kept + " 0 entries\n"), std::string::npos);
    std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Real(maps[0], "id"), id);
    EXPECT_EQ(Text(maps[0], "lb_name"), kept);
    // Releases the download's record, so that the upload's event is the only one counted below.
    Run_ProcessAsyncEvents();

    Complete(callOf(uploads[0]), LeaderboardScoreUploaded_t{1, 55, 4, 1, 1, 1});
    Steam_Process();
    const std::vector<SSteamEvent> events = Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(Real(events[0].map, "post_id"), post);
    EXPECT_EQ(Text(events[0].map, "lb_name"), kept);
}

TEST_F(SteamLeaderboardTest, SlotStaysWhileAnyFindForItIsUnderWay)
{
    // A plain find under way, then a find-or-create Steam refuses: the first find's answer still counts.
    steam_upload_score_buffer("board", -1, false, 5);
    const uint64_t plain = LastCall();
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    // Answers 1 although Steam refused the call, because the plain find for the same name is still
    // under way.
    EXPECT_EQ(Steam_CreateLeaderboard("board", 1, 2), 1);
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(0);
    // Had the refusal removed the slot, this answer would find no entry, and the queued upload
    // would be lost.
    Complete(plain, LeaderboardFindResult_t{55, 1});
    Steam_Process();
    EXPECT_EQ(m_console.m_Text.find("ERROR: failed to find entry"), std::string::npos) << m_console.m_Text;
    EXPECT_NE(m_console.m_Text.find("found leaderboard: board\n"), std::string::npos);
    EXPECT_EQ(LinesOf("UploadLeaderboardScore").size(), 1u) << "the queued upload is sent";

    // Both finds under way: the plain one failing leaves the slot and its download to the find-or-create.
    Fake<void(uint64_t, const char*)>("FakeSteam_SetLeaderboardName")(56, "made");
    const int32_t id = Steam_DownloadScores("made", 0, 5);
    const uint64_t first = LastCall();
    EXPECT_EQ(Steam_CreateLeaderboard("made", 1, 2), 1);
    const uint64_t create = LastCall();
    ASSERT_NE(first, create);
    // Handle 56 comes back as not found while the find-or-create is still open. The slot may end
    // only with its last find, so the download must not fail yet.
    Complete(first, LeaderboardFindResult_t{56, 0});
    Steam_Process();
    EXPECT_TRUE(DoneEventMaps().empty()) << "the download still waits";
    Complete(create, LeaderboardFindResult_t{56, 1});
    Steam_Process();
    const std::vector<std::string> gets = LinesOf("DownloadLeaderboardEntries");
    ASSERT_EQ(gets.size(), 1u);
    // The waiting download is sent with the handle from the second answer and with its own range,
    // 0 to 5.
    EXPECT_EQ(gets[0].rfind("DownloadLeaderboardEntries 56 0 0 5", 0), 0u);
    EXPECT_NE(m_console.m_Text.find("Sending queued LB get: made, " + std::to_string(id)), std::string::npos);

    // With no other find under way a refused find-or-create ends at once: a later one asks Steam again.
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(1);
    EXPECT_EQ(Steam_CreateLeaderboard("fresh", 1, 2), 1);
    Fake<void(int)>("FakeSteam_SetRefuseCalls")(0);
    // The slot of the refused call is gone, so this is a new request and not one that waits for
    // the old. Hence two log lines.
    EXPECT_EQ(Steam_CreateLeaderboard("fresh", 1, 2), 1);
    EXPECT_EQ(LinesOf("FindOrCreateLeaderboard fresh").size(), 2u);
}

TEST_F(SteamLeaderboardTest, UploadResultLines)
{
    // This first upload only makes the leaderboard known, so the uploads in the loop are sent at
    // once and LastCall() is theirs.
    steam_upload_score_buffer("board", -1, false, 1);
    FindResult(true);
    Run_ProcessAsyncEvents();
    // In the first row an IO failure outweighs the success and change flags in the result. In the
    // second a failed upload reports no update even though the change flag is set.
    const struct
    {
        bool ioFailure;
        uint8_t success, changed;
        const char* line;
        double successKey, updatedKey;
    } cases[] = {
        {true, 1, 1, "IO Error uploading score 7 to \"board\"\n", 0, 0},
        {false, 0, 1, "Failed to upload score 7 to \"board\"\n", 0, 0},
        {false, 1, 0, "uploaded score 7 to lb board - score was not updated\n", 1, 0},
        {false, 1, 1, "uploaded score 7 to lb board - score was updated\n", 1, 1},
    };
    for (const auto& c : cases)
    {
        const int32_t post = steam_upload_score_buffer("board", -1, false, 7);
        // Cleared after the request and before the answer, so the comparison sees only the line
        // that the result prints.
        m_console.m_Text.clear();
        Complete(LastCall(), LeaderboardScoreUploaded_t{c.success, 55, 7, c.changed, 1, 1}, c.ioFailure);
        Steam_Process();
        EXPECT_EQ(m_console.m_Text, c.line);
        const std::vector<SSteamEvent> events = Events();
        ASSERT_EQ(events.size(), 1u) << c.line;
        EXPECT_EQ(Real(events[0].map, "post_id"), post);
        EXPECT_EQ(Real(events[0].map, "success"), c.successKey) << c.line;
        EXPECT_EQ(Real(events[0].map, "updated"), c.updatedKey) << c.line;
        // Events are not removed by reading them; without this the next row would count two.
        Run_ProcessAsyncEvents();
    }
}

TEST_F(SteamLeaderboardTest, DownloadFailureLines)
{
    steam_upload_score_buffer("board", -1, false, 1);
    FindResult(true);
    const int32_t id = Steam_DownloadScores("board", 1, 10);
    m_console.m_Text.clear();
    // The result claims three entries, but with an IO failure its content must not be used.
    Complete(LastCall(), LeaderboardScoresDownloaded_t{55, 66, 3}, true);
    Steam_Process();
    EXPECT_EQ(m_console.m_Text, "Download leaderboard scores: IO Failure\n");
    std::vector<int32_t> maps = DoneEventMaps();
    ASSERT_EQ(maps.size(), 1u);
    EXPECT_EQ(Real(maps[0], "id"), id);
    EXPECT_EQ(Real(maps[0], "status"), -1);
    Run_ProcessAsyncEvents();

    // The record went away before Steam answered.
    Steam_DownloadScores("board", 1, 10);
    // Frees the records while the call is still registered, so the answer arrives with no record
    // to fill. It has to be reported and must not create an event.
    LoadSave_FreeAsyncEvents();
    m_console.m_Text.clear();
    Complete(LastCall(), LeaderboardScoresDownloaded_t{55, 66, 3});
    Steam_Process();
    EXPECT_EQ(m_console.m_Text, "ERROR: failed to identify context for leaderboard download result\n");
    EXPECT_EQ(AsyncEventQueue, nullptr);
}

namespace
{
// The owner of a call result: what its function was given.
struct SFindOwner
{
    int calls = 0;
    bool ioFailure = true;
    uint64_t board = 0;
    void OnResult(LeaderboardFindResult_t* result, bool io)
    {
        ++calls;
        ioFailure = io;
        board = result->m_hSteamLeaderboard;
    }
};
} // namespace

// A call result hands its owner only the result of the call it waits for, with its IO failure; run as a plain
// callback it hands the result on as no failure. Either way the wait ends, so nothing is unregistered when it goes.
TEST_F(SteamLeaderboardTest, ACallResultAnswersOnlyItsCallAndThenWaitsNoMore)
{
    // Declared outside the block, so both outlive the call result that holds a pointer to the
    // owner.
    SFindOwner owner;
    LeaderboardFindResult_t result{55, 1};
    {
        CCallResult<SFindOwner, LeaderboardFindResult_t> waiting;
        waiting.Set(78, &owner, &SFindOwner::OnResult);
        EXPECT_TRUE(waiting.IsActive());
        // The last argument is the handle the result belongs to. 79 is not the 78 being waited
        // for, so the owner is not called and the wait goes on.
        waiting.Run(&result, true, 79);
        EXPECT_EQ(owner.calls, 0) << "another call's result";
        waiting.Run(&result, true, 78);
        EXPECT_EQ(owner.calls, 1);
        EXPECT_TRUE(owner.ioFailure);
        EXPECT_EQ(owner.board, 55u);
        EXPECT_FALSE(waiting.IsActive());

        // Once its wait has ended, the same object can be set to wait for another call.
        waiting.Set(80, &owner, &SFindOwner::OnResult);
        result.m_hSteamLeaderboard = 56;
        // This form has no handle to compare and no failure to pass on, so the owner gets the
        // result with the flag false.
        waiting.Run(&result);
        EXPECT_EQ(owner.calls, 2);
        EXPECT_FALSE(owner.ioFailure);
        EXPECT_EQ(owner.board, 56u);
        EXPECT_FALSE(waiting.IsActive());
        // Empties the log just before the block ends, so that only what the destructor does can
        // appear in it.
        Fake<void()>("FakeSteam_ClearLog")();
    }
    EXPECT_TRUE(LinesOf("UnregisterCallResult").empty()) << FakeLog();
}
