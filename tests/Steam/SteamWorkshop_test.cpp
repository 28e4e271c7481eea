/*
 * Runs the Workshop calls against a fake Steam library and checks both sides: what the fake logged
 * and what the game would see. In the request tests a call is started, the fake's latest call
 * number is completed with a result struct, Steam_Process delivers it, and the map of the posted
 * event is read before Run_ProcessAsyncEvents ends its life. Other tests post notices that answer
 * no request, or fill maps and lists directly. The fixture puts a real folder on disk, because
 * installed items lead to folders being whitelisted for reading. The one test without a fixture
 * compares the order of keys, which reading them into a set cannot show.
 */
#include "SteamFixture.h"
#include "support/BuiltinCall.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_File.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Steam/Steam_UGC.h"
#include "Files/Steam/Steam_UGCEvents.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>
#include <set>

namespace
{
// Yields -12345 both for a missing key and for a value of another kind, so a number stored as a
// 64-bit integer fails the comparison instead of passing unnoticed.
double Real(int32_t map, const char* key)
{
    const RValue* v = DS_MapFind(map, key);
    return v != nullptr && v->Kind() == KIND_REAL ? v->val : -12345;
}

// Accepts the 64-bit kind alone. Item ids are compared as integers because a double holds whole
// numbers exactly only up to 2 to the power of 53.
int64_t Int64(int32_t map, const char* key)
{
    const RValue* v = DS_MapFind(map, key);
    return v != nullptr && v->Kind() == KIND_INT64 ? v->v64 : -12345;
}

std::string Text(int32_t map, const char* key)
{
    const RValue* v = DS_MapFind(map, key);
    return v != nullptr && v->Kind() == KIND_STRING ? std::string(v->pString->m_pText) : "<none>";
}

// Walks the entries by index until DS_MapEntryAt answers false. Comparing the whole set makes an
// extra key fail a test just as a missing one does, while the order in the map does not matter.
std::set<std::string> Keys(int32_t map)
{
    std::set<std::string> keys;
    const char* key = nullptr;
    const RValue* value = nullptr;
    // An entry without key text is recorded as "<number>"; several of them collapse into one,
    // since this is a set.
    for (int i = 0; DS_MapEntryAt(map, i, &key, &value); ++i)
        keys.insert(key != nullptr ? key : "<number>");
    return keys;
}
} // namespace

class SteamWorkshopTest : public SteamTest
{
protected:
    void SetUp() override
    {
        SteamTest::SetUp();
        StartSteam();
        // 480 is the fake's default app id and 77 the item most tests install; the folder lies
        // under the fixture's temporary root.
        m_install = m_area.Root() + "/workshop/content/480/77";
        std::filesystem::create_directories(m_install);
        CTempSaveArea::Write(m_install + "/level.txt", "installed level");
    }
    void TearDown() override
    {
        // The whitelists outlive a single test. A folder left in one would suppress the "Adding
        // Workshop Item" line that a later test expects, because that line is printed only for a
        // new folder.
        LoadSave_FreeWhitelists();
        SteamTest::TearDown();
    }
    // Finds the fake's export by name and records an item with a fixed size of 4096, the number
    // later read back as "size_on_disk".
    void SetItem(uint64_t item, uint32_t state, const std::string& folder)
    {
        Fake<decltype(FakeSteam_SetItem)>("FakeSteam_SetItem")(item, state, folder.c_str(), 4096);
    }
    // The single event posted since the last call.
    int32_t OnlyEvent()
    {
        // The map id is taken before the asynchronous stage runs, so the caller gets a number
        // whose map can no longer be read.
        const std::vector<SSteamEvent> events = Events();
        EXPECT_EQ(events.size(), 1u);
        const int32_t map = events.empty() ? -1 : events.back().map;
        Run_ProcessAsyncEvents();
        return map;
    }
    // Copies the map's keys and the values the test reads before the asynchronous stage frees it.
    template <typename P> int32_t Result(const P& result, bool ioFailure = false)
    {
        // Completing a call only queues the answer in the fake; Steam_Process is what delivers it.
        // The event is left pending so that the caller can read its map, and a test that calls
        // this again runs Run_ProcessAsyncEvents in between to keep the expected count at one.
        Complete(LastCall(), result, ioFailure);
        Steam_Process();
        const std::vector<SSteamEvent> events = Events();
        EXPECT_EQ(events.size(), 1u);
        return events.empty() ? -1 : events.back().map;
    }

    // Calls a file built-in with one text argument; its real answer. A file it opened is closed again.
    double FileBuiltin(const char* name, const std::string& path)
    {
        int id = -1;
        // The lookup of one known name tells whether the file built-ins are registered, so a
        // second use in the same process does not register them again.
        if (!Builtin_FindByName("file_text_close", &id)) InitFileFunctions();
        EXPECT_TRUE(Builtin_FindByName(name, &id)) << name;
        RValue result = Test_CallBuiltinValue(name, {path});
        // The number is read before the value is released. An answer of 0 or more is taken as an
        // open file's id and closed; a negative one means that nothing was opened.
        const double answer = result.val;
        RValue_Release(&result);
        if (answer >= 0) Test_CallBuiltin("file_text_close", {answer});
        return answer;
    }

    std::string m_install;
};

TEST_F(SteamWorkshopTest, CallResultsPostTheirEvents)
{
    // The returned request id has to come back as "id" in the event, which is how a game matches
    // the answer to its request.
    const int32_t create = Steam_UGC_CreateItem(480, 0);
    // Result 1, item 4242 and the legal flag true: the flag arrives in the map as the number 1,
    // the item as a 64-bit integer.
    CreateItemResult_t created{1, 4242, true};
    int32_t map = Result(created);
    EXPECT_EQ(Keys(map),
              (std::set<std::string>{"id", "event_type", "result", "legal_agreement_required", "published_file_id"}));
    EXPECT_EQ(Real(map, "id"), create);
    EXPECT_EQ(Text(map, "event_type"), "ugc_create_item");
    EXPECT_EQ(Real(map, "legal_agreement_required"), 1);
    EXPECT_EQ(Int64(map, "published_file_id"), 4242);
    Run_ProcessAsyncEvents();

    const int32_t update = Steam_UGC_SubmitItemUpdate(777, "note");
    // The struct carries result 2, but the delivery is marked as an I/O failure, so its contents
    // do not count and the event must say 0.
    map = Result(SubmitItemUpdateResult_t{2, false}, true);
    EXPECT_EQ(Keys(map), (std::set<std::string>{"id", "event_type", "result", "legal_agreement_required"}));
    EXPECT_EQ(Real(map, "id"), update);
    EXPECT_EQ(Text(map, "event_type"), "ugc_update_item");
    EXPECT_EQ(Real(map, "result"), 0) << "an I/O failure reports result 0";
    Run_ProcessAsyncEvents();

    const int32_t subscribe = Steam_UGC_SubscribeItem(5);
    // The struct lists the result first and the item second; item 5 must come back in the event
    // unchanged.
    map = Result(RemoteStorageSubscribePublishedFileResult_t{1, 5});
    EXPECT_EQ(Keys(map), (std::set<std::string>{"id", "event_type", "result", "published_file_id"}));
    EXPECT_EQ(Real(map, "id"), subscribe);
    EXPECT_EQ(Text(map, "event_type"), "ugc_subscribe_item");
    EXPECT_EQ(Int64(map, "published_file_id"), 5);
    Run_ProcessAsyncEvents();

    const int32_t unsubscribe = Steam_UGC_UnsubscribeItem(6);
    map = Result(RemoteStorageUnsubscribePublishedFileResult_t{1, 6});
    EXPECT_EQ(Keys(map), (std::set<std::string>{"id", "event_type", "result", "published_file_id"}));
    EXPECT_EQ(Real(map, "id"), unsubscribe);
    EXPECT_EQ(Text(map, "event_type"), "ugc_unsubscribe_item");
    EXPECT_EQ(Int64(map, "published_file_id"), 6);
}

TEST_F(SteamWorkshopTest, DownloadLandsInTheSaveAreaOnly)
{
    // The relative name is resolved into the save area before Steam sees it, while the event
    // reports the name as the game gave it.
    const int32_t id = Steam_UGC_Download(31, "item.dat");
    ASSERT_GE(id, 0);
    const std::vector<std::string> calls = LinesOf("UGCDownloadToLocation");
    ASSERT_EQ(calls.size(), 1u);
    // The fake ends its line with " -> " and the call number. Cutting there keeps the check
    // independent of how many calls came before.
    EXPECT_EQ(calls[0].substr(0, calls[0].find(" ->")), "UGCDownloadToLocation 31 " + m_area.InSave("item.dat") + " 0");
    RemoteStorageDownloadUGCResult_t downloaded{};
    downloaded.m_eResult = 1;
    downloaded.m_hFile = 31;
    // The name inside Steam's result differs from the requested one, so a mix-up of
    // "original_filename" and "dest_filename" would show.
    std::snprintf(downloaded.m_pchFileName, sizeof downloaded.m_pchFileName, "original.dat");
    const int32_t map = Result(downloaded);
    EXPECT_EQ(Keys(map), (std::set<std::string>{"id", "event_type", "result", "original_filename", "dest_filename",
                                                "ugc_handle"}));
    EXPECT_EQ(Real(map, "id"), id);
    EXPECT_EQ(Text(map, "original_filename"), "original.dat");
    EXPECT_EQ(Text(map, "dest_filename"), "item.dat");
    EXPECT_EQ(Int64(map, "ugc_handle"), 31);

    // One name climbs out of the save area and the other is absolute. Both must be turned down
    // with -1 before any call is made, hence the log count stays at the one earlier download.
    for (const char* escape : {"../x", "/etc/passwd"})
    {
        EXPECT_EQ(Steam_UGC_Download(32, escape), -1) << escape;
    }
    EXPECT_EQ(LinesOf("UGCDownloadToLocation").size(), 1u) << "nothing asked of Steam";
}

TEST_F(SteamWorkshopTest, DetailsAndQueryResults)
{
    const int32_t details = Steam_UGC_RequestItemDetails(9, 60);
    // One struct serves both rounds. The fake queues a copy of its bytes, so it may be changed or
    // deleted once Result has returned.
    SteamUGCRequestUGCDetailsResult_t* result = new SteamUGCRequestUGCDetailsResult_t{};
    // With a result other than 1 the item's details are left out, and only the three common keys
    // and "cached_data" remain.
    result->m_details.m_eResult = 9;
    result->m_bCachedData = true;
    int32_t map = Result(*result);
    EXPECT_EQ(Keys(map), (std::set<std::string>{"id", "event_type", "result", "cached_data"}));
    EXPECT_EQ(Real(map, "id"), details);
    EXPECT_EQ(Real(map, "result"), 9);
    EXPECT_EQ(Real(map, "cached_data"), 1);
    Run_ProcessAsyncEvents();

    Steam_UGC_RequestItemDetails(9, 60);
    result->m_details.m_eResult = 1;
    result->m_details.m_nPublishedFileId = 9;
    result->m_details.m_ulSteamIDOwner = 0x0110000100000042ull;
    // Filling the whole array leaves no zero inside it, so the reader has to stop at the array's
    // size; the expected title is all 129 characters.
    std::memset(result->m_details.m_rgchTitle, 'T', sizeof result->m_details.m_rgchTitle); // no terminator
    map = Result(*result);
    delete result;
    // Three common keys plus "cached_data" make 4, the details bring 27, and "result" occurs in
    // both groups: 4 + 27 - 1 = 30 distinct keys.
    EXPECT_EQ(Keys(map).size(), 4u + 27u - 1u) << "the details' \"result\" is the event's";
    EXPECT_EQ(Int64(map, "published_file_id"), 9);
    EXPECT_EQ(Text(map, "title"), std::string(129, 'T'));
    // The account id is the low 32 bits of the owner's id: 0x0110000100000042 gives 0x42.
    EXPECT_EQ(Real(map, "account_id_owner"), 0x42);
    Run_ProcessAsyncEvents();

    // The arguments 1, 2, 3 are type, matching and page. The log line shows 0 as creator app and
    // the running app 480 as consumer, put in between.
    const uint64_t query = Steam_UGC_CreateQueryAll(1, 2, 3);
    EXPECT_EQ(query, 501u);
    EXPECT_EQ(LinesOf("CreateQueryAllUGCRequest"), std::vector<std::string>{"CreateQueryAllUGCRequest 1 2 0 480 3"});
    // Of the results 0, 1 and 2, the middle one cannot be read. The list then holds items 0 and 2,
    // so its second entry is "Item 2", while "num_results" still repeats the 3 that Steam
    // reported.
    Fake<void(uint32_t)>("FakeSteam_SetUnreadableResult")(1);
    const int32_t sent = Steam_UGC_SendQuery(query);
    map = Result(SteamUGCQueryCompleted_t{query, 1, 3, 40, false});
    EXPECT_EQ(Keys(map), (std::set<std::string>{"id", "event_type", "result", "num_results", "total_matching",
                                                "ugc_query_handle", "cached_data", "results_list"}));
    EXPECT_EQ(Real(map, "id"), sent);
    EXPECT_EQ(Real(map, "num_results"), 3);
    EXPECT_EQ(Real(map, "total_matching"), 40);
    EXPECT_EQ(Int64(map, "ugc_query_handle"), 501);
    const RValue* list = DS_MapFind(map, "results_list");
    ASSERT_NE(list, nullptr);
    // The list's id is stored as a real number in the map, and each entry read from the list is in
    // turn the id of a map.
    const int32_t listId = static_cast<int32_t>(list->val);
    ASSERT_EQ(DS_ListSize(listId), 2) << "the unreadable result is left out";
    const int32_t second = static_cast<int32_t>(DS_ListGet(listId, 1)->val);
    EXPECT_EQ(Text(second, "title"), "Item 2");
    // The query handle is released while the answer is processed, exactly once; the game does not
    // do it here.
    EXPECT_EQ(LinesOf("ReleaseQueryUGCRequest"), std::vector<std::string>{"ReleaseQueryUGCRequest 501"});
    Run_ProcessAsyncEvents();

    // 4660 is 0x1234, the low 32 bits of the fake's default user id. The arguments 1, 2, 3 are
    // list, matching and sort, and 4 is the page.
    Steam_UGC_SendQuery(Steam_UGC_CreateQueryUser(1, 2, 3, 4));
    EXPECT_EQ(LinesOf("CreateQueryUserUGCRequest"),
              std::vector<std::string>{"CreateQueryUserUGCRequest 4660 1 2 3 0 480 4"});
    map = Result(SteamUGCQueryCompleted_t{500, 1, 0, 0, false});
    EXPECT_EQ(Keys(map), (std::set<std::string>{"id", "event_type", "result", "num_results", "total_matching",
                                                "ugc_query_handle", "cached_data"}))
        << "no list without results";
}

TEST_F(SteamWorkshopTest, InstallNoticesWhitelistOnceAndPostEveryTime)
{
    SetItem(77, 4, m_install);
    // The same notice comes twice. Each one posts an event and prints its line, but the folder is
    // added to the whitelist on the first alone.
    for (int notice = 0; notice < 2; ++notice)
    {
        Post(ItemInstalled_t{480, 77});
        Steam_Process();
        const int32_t map = OnlyEvent();
        (void)map;
    }
    // The install message writes the item id in hexadecimal, so 77 appears as 4d.
    const std::string added = "Adding Workshop Item to whitelist: " + m_install + "\n";
    EXPECT_EQ(m_console.m_Text,
              "SteamUGC - an item was installed (4d)\n" + added + "SteamUGC - an item was installed (4d)\n");

    // The file built-ins read below the folder and never write there.
    const std::string file = m_install + "/level.txt";
    EXPECT_GE(FileBuiltin("file_text_open_read", file), 0);
    // A write of that name is taken into the save area, never into the install folder.
    FileBuiltin("file_text_open_write", m_install + "/new.txt");
    EXPECT_FALSE(std::filesystem::exists(m_install + "/new.txt"));
    // The install folder is whitelisted for reading; the write list must not match a name in it.
    EXPECT_FALSE(LoadSave_WhitelistMatch(LOADSAVE_WHITELIST_WRITE, (m_install + "/new.txt").c_str()));

    // Another app's notices are ignored.
    m_console.m_Text.clear();
    // The app comes first in ItemInstalled_t and second in the two structs below. In all three the
    // app is 7 and the item 78.
    Post(ItemInstalled_t{7, 78});
    Post(RemoteStoragePublishedFileSubscribed_t{78, 7});
    Post(RemoteStoragePublishedFileUnsubscribed_t{78, 7});
    Steam_Process();
    EXPECT_EQ(m_console.m_Text, "");
    EXPECT_TRUE(Events().empty());

    Post(RemoteStoragePublishedFileSubscribed_t{78, 480});
    Steam_Process();
    // Unlike the install message, this one prints the id in decimal.
    EXPECT_EQ(m_console.m_Text, "Steam UGC - an item was subscribed (78)\n");
    const int32_t map = Events().back().map;
    EXPECT_EQ(Text(map, "event_type"), "ugc_item_subscribed");
    EXPECT_EQ(Int64(map, "published_file_id"), 78);
    // A notice answers no request, so its map has neither "id" nor "result".
    EXPECT_EQ(Keys(map).size(), 2u);
}

TEST_F(SteamWorkshopTest, LegacyItemWhitelistsItsFilesFolderEvenWithoutAMap)
{
    SetItem(80, 2 | 4, m_install + "/level.txt");
    // With -1 there is no map to fill, yet the call succeeds and whitelists the folder. The item's
    // path names level.txt, so its directory is what gets listed, and the neighbour other.txt
    // matches.
    EXPECT_EQ(Steam_UGC_GetItemInstallInfo(80, -1), 1);
    EXPECT_TRUE(LoadSave_WhitelistHasPrefix(LOADSAVE_WHITELIST_READ, (m_install + "/other.txt").c_str()));

    const int32_t map = DS_MapCreate();
    EXPECT_EQ(Steam_UGC_GetItemInstallInfo(80, map), 1);
    EXPECT_EQ(Real(map, "size_on_disk"), 4096);
    EXPECT_EQ(Real(map, "legacy_item"), 1);
    EXPECT_EQ(Text(map, "folder"), m_install + "/level.txt");
    // Item 81 is unknown to the fake. The map still held item 80's values and must come back
    // empty, so a script cannot take stale data for an answer.
    EXPECT_EQ(Steam_UGC_GetItemInstallInfo(81, map), 0);
    EXPECT_EQ(DS_MapSize(map), 0) << "cleared";

    // The three bits set "needs_update", "is_downloading" and "is_download_pending"; bit 4 is
    // absent, so "is_installed" is 0.
    SetItem(82, 8 | 16 | 32, m_install);
    EXPECT_EQ(Steam_UGC_GetItemUpdateInfo(82, map), 1);
    EXPECT_EQ(Real(map, "needs_update"), 1);
    EXPECT_EQ(Real(map, "is_downloading"), 1);
    EXPECT_EQ(Real(map, "is_download_pending"), 1);
    EXPECT_EQ(Real(map, "is_installed"), 0);
    EXPECT_EQ(Real(map, "bytes_downloaded"), 5);
    EXPECT_EQ(DS_MapSize(map), 7);
    EXPECT_EQ(Steam_UGC_GetItemUpdateInfo(81, map), 0);
    EXPECT_EQ(DS_MapSize(map), 0) << "cleared for an item Steam knows nothing of";
    DS_MapDestroy(map);
}

TEST_F(SteamWorkshopTest, UpdateProgressNamesItsStatus)
{
    const int32_t map = DS_MapCreate();
    // 7 and -1 have no name and must read as "unknown", while "status_code" still passes the raw
    // number through. The same map is refilled in each round.
    for (const auto& [status, name] : std::vector<std::pair<int, std::string>>{
             {0, "Invalid"}, {3, "UploadingContent"}, {5, "CommittingChanges"}, {7, "unknown"}, {-1, "unknown"}})
    {
        Fake<void(int)>("FakeSteam_SetUpdateStatus")(status);
        EXPECT_EQ(Steam_UGC_GetItemUpdateProgress(777, map), 1);
        EXPECT_EQ(Text(map, "status_string"), name) << status;
        EXPECT_EQ(Real(map, "status_code"), status);
        EXPECT_EQ(Real(map, "bytes_total"), 9);
    }
    DS_MapDestroy(map);
}

TEST_F(SteamWorkshopTest, SubscribedItemsAreListedAndWhitelistedAtStart)
{
    const uint64_t items[] = {77, 90};
    // Item 90 is subscribed but has no install record in the fake, so only 77 can supply a folder.
    Fake<decltype(FakeSteam_SetSubscribed)>("FakeSteam_SetSubscribed")(items, 2);
    SetItem(77, 4, m_install);
    const int32_t list = DS_ListCreate();
    // The list starts with one old value; a final size of 2 rather than 3 proves that it was
    // cleared before being filled.
    DS_ListAddReal(list, 1);
    EXPECT_EQ(Steam_UGC_NumSubscribedItems(), 2);
    EXPECT_EQ(Steam_UGC_GetSubscribedItems(list), 2);
    ASSERT_EQ(DS_ListSize(list), 2);
    EXPECT_EQ(DS_ListGet(list, 1)->v64, 90);
    EXPECT_EQ(Steam_UGC_GetSubscribedItems(-1), 0);
    DS_ListDestroy(list);

    // The fixture started Steam before the fake had any subscriptions, so the start-up pass has to
    // run again. The console is cleared in between to leave only the restart's messages.
    Steam_Shutdown();
    m_console.m_Text.clear();
    g_bSteamInitialised = false;
    Steam_Init();
    EXPECT_NE(m_console.m_Text.find("Found 2 subscribed items\nAdding Workshop Item to whitelist: " + m_install),
              std::string::npos)
        << m_console.m_Text;
}

TEST_F(SteamWorkshopTest, ContentPreviewAndSetters)
{
    // The content folder is placed in the save area and the preview in the game's own folder; the
    // lookups must find each in its place.
    std::filesystem::create_directories(m_area.InSave("content"));
    CTempSaveArea::Write(m_area.InGame("preview.png"), "png");
    EXPECT_EQ(Steam_UGC_SetItemContent(777, "content"), 1);
    EXPECT_EQ(Steam_UGC_SetItemContent(777, "nowhere"), 0);
    EXPECT_EQ(Steam_UGC_SetItemPreview(777, "preview.png"), 1);
    EXPECT_EQ(Steam_UGC_SetItemPreview(777, "none.png"), 0);
    EXPECT_EQ(m_console.m_Text, "Found content directory: " + m_area.InSave("content") + "\nSetItemContent result=1\n" +
                                    "ERROR:failed to find content directory nowhere\n" +
                                    "found preview file: " + m_area.InGame("preview.png") +
                                    "\nSetItemPreview result=1\n" + "ERROR:failed to find preview file none.png\n");
    // The null tag stays in its position and the count stays 3; the fake prints it as "(null)".
    EXPECT_EQ(Steam_UGC_SetItemTags(777, {"a", nullptr, "c"}), 1);
    EXPECT_EQ(LinesOf("SetItemTags"), std::vector<std::string>{"SetItemTags 777 a,(null),c"});
    EXPECT_EQ(Steam_UGC_StartItemUpdate(480, 5), 777u);
    // Any non-zero number turns into true, so the 2 reaches Steam as 1.
    EXPECT_EQ(Steam_UGC_QuerySetMatchAnyTag(501, 2), 1);
    EXPECT_EQ(LinesOf("SetMatchAnyTag"), std::vector<std::string>{"SetMatchAnyTag 501 1"});
}

// Builds the field lists directly from result structs, so neither Steam nor a map is involved.
// Comparing vectors makes a moved key fail as well as a missing one.
TEST(SteamWorkshopEvents, KeysAreWrittenInTheirFixedOrder)
{
    using Keys = std::vector<std::string>;
    const auto keys = [](const CSteamEventFields& fields)
    {
        Keys order;
        for (const SSteamEventField& field : fields.Fields())
            order.push_back(field.key);
        return order;
    };
    const Keys details = {"published_file_id",
                          "result",
                          "file_type",
                          "creator_app_id",
                          "consumer_app_id",
                          "title",
                          "description",
                          "steam_id_owner",
                          "time_created",
                          "time_updated",
                          "time_added_to_user_list",
                          "visibility",
                          "banned",
                          "accepted_for_use",
                          "tags_truncated",
                          "tags",
                          "handle_file",
                          "handle_preview_file",
                          "filename",
                          "file_size",
                          "preview_file_size",
                          "url",
                          "votes_up",
                          "votes_down",
                          "score",
                          "num_children",
                          "account_id_owner"};
    const Keys head = {"id", "event_type", "result"};
    // Copies the three common keys and appends the event's own, leaving the shared list untouched.
    const auto with = [&head](std::initializer_list<const char*> more)
    {
        Keys all = head;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    auto* found = new SteamUGCRequestUGCDetailsResult_t{};
    found->m_details.m_eResult = 1;
    Keys detailsEvent = with({"cached_data"});
    // This list has 3 + 1 + 27 = 31 entries, because "result" is written twice; in a map the two
    // fall together.
    detailsEvent.insert(detailsEvent.end(), details.begin(), details.end());

    // The two "ugc_item_details" cases use the same successful struct. Marking the second as an
    // I/O failure has to drop the details even though the struct says 1.
    const struct
    {
        const char* name;
        CSteamEventFields fields;
        Keys order;
    } cases[] = {
        {"details", Steam_UGC_DetailsFields(SteamUGCDetails_t{}), details},
        {"ugc_download", Steam_UGC_DownloadFields(1, RemoteStorageDownloadUGCResult_t{}, false, "d"),
         with({"original_filename", "dest_filename", "ugc_handle"})},
        {"ugc_create_item", Steam_UGC_CreateItemFields(1, CreateItemResult_t{}, false),
         with({"legal_agreement_required", "published_file_id"})},
        {"ugc_update_item", Steam_UGC_UpdateItemFields(1, SubmitItemUpdateResult_t{}, false),
         with({"legal_agreement_required"})},
        {"ugc_subscribe_item", Steam_UGC_SubscribeFields(1, RemoteStorageSubscribePublishedFileResult_t{}, false),
         with({"published_file_id"})},
        {"ugc_unsubscribe_item", Steam_UGC_UnsubscribeFields(1, RemoteStorageUnsubscribePublishedFileResult_t{}, false),
         with({"published_file_id"})},
        {"ugc_item_details", Steam_UGC_ItemDetailsFields(1, *found, false), detailsEvent},
        {"ugc_item_details failed", Steam_UGC_ItemDetailsFields(1, *found, true), with({"cached_data"})},
        {"ugc_query", Steam_UGC_QueryFields(1, SteamUGCQueryCompleted_t{}, false),
         with({"num_results", "total_matching", "ugc_query_handle", "cached_data"})},
        {"notice", Steam_UGC_NoticeFields("ugc_item_installed", 1), Keys{"event_type", "published_file_id"}},
    };
    // The field lists have been built by now, and only their keys are read below.
    delete found;
    for (const auto& c : cases)
        EXPECT_EQ(keys(c.fields), c.order) << c.name;
}

TEST_F(SteamWorkshopTest, InstallAndUnsubscribeNoticesPostTheirEvents)
{
    // A legacy item's folder field names its file: the notice whitelists the file's directory.
    const uint64_t item = 0x100000004dull; // beyond 32 bits: the whole id is written
    SetItem(item, 2 | 4, m_install + "/level.txt");
    Post(ItemInstalled_t{480, item});
    Steam_Process();
    EXPECT_EQ(m_console.m_Text,
              "SteamUGC - an item was installed (100000004d)\nAdding Workshop Item to whitelist: " + m_install + "\n");
    EXPECT_TRUE(LoadSave_WhitelistHasPrefix(LOADSAVE_WHITELIST_READ, (m_install + "/other.txt").c_str()));
    int32_t map = Events().back().map;
    EXPECT_EQ(Keys(map), (std::set<std::string>{"event_type", "published_file_id"}));
    EXPECT_EQ(Text(map, "event_type"), "ugc_item_installed");
    EXPECT_EQ(Int64(map, "published_file_id"), static_cast<int64_t>(item));
    Run_ProcessAsyncEvents();

    m_console.m_Text.clear();
    // Here the item precedes the app, the reverse of ItemInstalled_t above.
    Post(RemoteStoragePublishedFileUnsubscribed_t{item, 480});
    Steam_Process();
    EXPECT_EQ(m_console.m_Text, "Steam UGC - an item was unsubscribed (" + std::to_string(item) + ")\n");
    map = Events().back().map;
    EXPECT_EQ(Keys(map), (std::set<std::string>{"event_type", "published_file_id"}));
    EXPECT_EQ(Text(map, "event_type"), "ugc_item_unsubscribed");
    EXPECT_EQ(Int64(map, "published_file_id"), static_cast<int64_t>(item));
    EXPECT_TRUE(LoadSave_WhitelistHasPrefix(LOADSAVE_WHITELIST_READ, (m_install + "/other.txt").c_str()))
        << "unsubscribing removes nothing";
}
