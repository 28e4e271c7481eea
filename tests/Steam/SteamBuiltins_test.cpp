/*
 * Checks the Steam built-ins as a game script would meet them: how they are registered, what they
 * answer while Steam is not started, and what they hand to a fake Steam library once it is. The
 * fixture registers the family and copies the new table entries, and its Call method looks one up
 * by name and runs it on a marked result cell. Tests that need the library call StartSteam first,
 * then compare the result, the fake's text log or the queued events. Calls that finish later are
 * completed by hand; Steam_Process turns the completion into an event, and Run_ProcessAsyncEvents
 * empties the queue for the next case.
 */
#include "SteamFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Buffer/Buffer_Manager.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Code/Builtins.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Steam/Steam_Functions.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <map>

namespace
{
// The order in which InitSteamFunctions has to register the family. The index is shared with
// kArgCounts, so a name inserted here needs its count at the same position there. The
// uninitialised test also walks this list, so a new name is expected to answer -1 unless it is
// listed there as an exception.
const char* const kOrder[STEAM_BUILTIN_COUNT] = {"steam_activate_overlay",
                                                 "steam_is_overlay_enabled",
                                                 "steam_is_overlay_activated",
                                                 "steam_get_persona_name",
                                                 "steam_initialised",
                                                 "steam_is_cloud_enabled_for_app",
                                                 "steam_is_cloud_enabled_for_account",
                                                 "steam_file_persisted",
                                                 "steam_get_quota_total",
                                                 "steam_get_quota_free",
                                                 "steam_file_write",
                                                 "steam_file_write_file",
                                                 "steam_file_read",
                                                 "steam_file_delete",
                                                 "steam_file_exists",
                                                 "steam_file_size",
                                                 "steam_file_share",
                                                 "steam_publish_workshop_file",
                                                 "steam_is_screenshot_requested",
                                                 "steam_send_screenshot",
                                                 "steam_is_user_logged_on",
                                                 "steam_get_user_steam_id",
                                                 "steam_current_game_language",
                                                 "steam_available_languages",
                                                 "steam_activate_overlay_browser",
                                                 "steam_activate_overlay_user",
                                                 "steam_activate_overlay_store",
                                                 "steam_get_user_persona_name",
                                                 "steam_set_achievement",
                                                 "steam_get_achievement",
                                                 "steam_clear_achievement",
                                                 "steam_set_stat_int",
                                                 "steam_set_stat_float",
                                                 "steam_set_stat_avg_rate",
                                                 "steam_get_stat_int",
                                                 "steam_get_stat_float",
                                                 "steam_get_stat_avg_rate",
                                                 "steam_reset_all_stats",
                                                 "steam_reset_all_stats_achievements",
                                                 "steam_stats_ready",
                                                 "steam_create_leaderboard",
                                                 "steam_upload_score",
                                                 "steam_download_scores_around_user",
                                                 "steam_download_scores",
                                                 "steam_download_friends_scores",
                                                 "steam_upload_score_buffer",
                                                 "steam_upload_score_ext",
                                                 "steam_upload_score_buffer_ext",
                                                 "steam_get_app_id",
                                                 "steam_get_user_account_id",
                                                 "steam_ugc_download",
                                                 "steam_ugc_create_item",
                                                 "steam_ugc_start_item_update",
                                                 "steam_ugc_set_item_title",
                                                 "steam_ugc_set_item_description",
                                                 "steam_ugc_set_item_visibility",
                                                 "steam_ugc_set_item_tags",
                                                 "steam_ugc_set_item_content",
                                                 "steam_ugc_set_item_preview",
                                                 "steam_ugc_submit_item_update",
                                                 "steam_ugc_get_item_update_progress",
                                                 "steam_ugc_subscribe_item",
                                                 "steam_ugc_unsubscribe_item",
                                                 "steam_ugc_num_subscribed_items",
                                                 "steam_ugc_get_subscribed_items",
                                                 "steam_ugc_get_item_install_info",
                                                 "steam_ugc_get_item_update_info",
                                                 "steam_ugc_request_item_details",
                                                 "steam_ugc_create_query_user",
                                                 "steam_ugc_create_query_user_ex",
                                                 "steam_ugc_create_query_all",
                                                 "steam_ugc_create_query_all_ex",
                                                 "steam_ugc_query_set_cloud_filename_filter",
                                                 "steam_ugc_query_set_match_any_tag",
                                                 "steam_ugc_query_set_search_text",
                                                 "steam_ugc_query_set_ranked_by_trend_days",
                                                 "steam_ugc_query_add_required_tag",
                                                 "steam_ugc_query_add_excluded_tag",
                                                 "steam_ugc_query_set_return_long_description",
                                                 "steam_ugc_query_set_return_total_only",
                                                 "steam_ugc_query_set_allow_cached_response",
                                                 "steam_ugc_send_query"};

// Declared argument counts by the index of kOrder: entry 10 is 3 for steam_file_write, entry 17 is
// 4 for steam_publish_workshop_file. Entries 22 and 23, the two language built-ins, are declared
// with one argument although they only report a value.
const int kArgCounts[STEAM_BUILTIN_COUNT] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 2, 1, 1, 1, 1, 1, 4, 0, 3, 0,
                                             0, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 3, 1, 1, 1, 0, 0, 0, 3, 2,
                                             3, 3, 1, 3, 3, 4, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1,
                                             0, 1, 2, 2, 2, 4, 7, 3, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1};

// A cell untouched by a built-in that writes nothing.
constexpr double kUntouched = 123456;

// Builds a cell that owns nothing, so a test may drop it without RValue_Free.
RValue Real(double value)
{
    RValue cell{};
    cell.val = value;
    cell.kind = KIND_REAL;
    return cell;
}

// A real or a text argument of a table row.
struct SSteamArg
{
    // The constructors are implicit so that a row can mix numbers and texts in one braced list.
    // The int form is needed beside the double one: a literal 0 converts equally well to double
    // and to a null const char*, and would be ambiguous without it.
    SSteamArg(double value) : real(value) {}
    SSteamArg(int value) : real(value) {}
    SSteamArg(const char* value) : text(value) {}
    double real = 0;
    // Null means the argument is a real; the row loop tests this pointer to choose between Text
    // and Real.
    const char* text = nullptr;
};

// The cell returned holds a reference to a new string that has to be released once. Call does so
// for its arguments; a test that keeps the cell itself, as the tag test does, calls RValue_Free.
RValue Text(const char* text)
{
    RValue cell{};
    RValue_CreateString(&cell, text);
    return cell;
}
} // namespace

class SteamBuiltinTest : public SteamTest
{
protected:
    void SetUp() override
    {
        SteamTest::SetUp();
        // Remembers the table's size before registering, so that whatever it already held stays
        // out of m_registered and index 0 there is the family's first built-in.
        const int first = g_BuiltinCount;
        InitSteamFunctions();
        for (int i = first; i < g_BuiltinCount; ++i)
        {
            const char* name = nullptr;
            BuiltinFunc function = nullptr;
            int argCount = 0;
            // Starts as true, the opposite of what the family test expects, so that a false flag
            // there must have come from the table.
            bool flag = true;
            Builtin_GetByIndex(i, &name, &function, &argCount, &flag);
            m_registered.push_back({name, function, argCount, flag});
        }
    }

    struct SEntry
    {
        // Held as a std::string so that the look-ups compare the text and not the pointers.
        std::string name;
        BuiltinFunc function;
        int argCount;
        bool flag;
    };

    // Calls the built-in with the arguments (released afterwards) on a result cell set to kUntouched.
    RValue Call(const std::string& name, std::initializer_list<RValue> list = {})
    {
        // The cells are taken over as they are (a copy of a cell would add a reference).
        std::vector<RValue> args(list.size());
        // Skipped for an empty list because both pointers may then be null, which memcpy does not
        // allow even for a size of 0.
        if (list.size() > 0) std::memcpy(static_cast<void*>(args.data()), list.begin(), list.size() * sizeof(RValue));
        // The marker shows whether the built-in wrote a result at all. A name that is not
        // registered runs nothing and also comes back as kUntouched.
        RValue result = Real(kUntouched);
        for (const SEntry& entry : m_registered)
            if (entry.name == name)
            {
                entry.function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
                break;
            }
        // The arguments go before the result is looked at, so a text result needs a reference of
        // its own; the test that receives one frees it.
        for (RValue& arg : args)
            RValue_Free(&arg);
        return result;
    }

    // In registration order, which lets the family test compare entry i with kOrder[i].
    std::vector<SEntry> m_registered;
};

TEST_F(SteamBuiltinTest, FamilyIsRegisteredInOrderWithItsCountsAndFlagZero)
{
    // Has to stop the test on failure, because the loop indexes m_registered up to
    // STEAM_BUILTIN_COUNT.
    ASSERT_EQ(m_registered.size(), static_cast<size_t>(STEAM_BUILTIN_COUNT));
    for (int i = 0; i < STEAM_BUILTIN_COUNT; ++i)
    {
        EXPECT_EQ(m_registered[i].name, kOrder[i]) << i;
        EXPECT_EQ(m_registered[i].argCount, kArgCounts[i]) << kOrder[i];
        EXPECT_FALSE(m_registered[i].flag) << kOrder[i];
    }
}

TEST_F(SteamBuiltinTest, UninitialisedAnswers)
{
    // Expected real answers: every name starts at -1, the exceptions are overwritten, and the
    // names that answer with a text or an int64 are taken out and checked in loops of their own.
    std::map<std::string, double> realAnswers;
    for (const char* name : kOrder)
        realAnswers[name] = -1;
    for (const char* zero : {"steam_initialised", "steam_activate_overlay_browser", "steam_activate_overlay_user",
                             "steam_activate_overlay_store"})
        realAnswers[zero] = 0;
    // These three write no result in this state, so the marker set by Call must survive.
    for (const char* untouched :
         {"steam_reset_all_stats", "steam_reset_all_stats_achievements", "steam_ugc_start_item_update"})
        realAnswers[untouched] = kUntouched;
    const char* const texts[] = {"steam_get_persona_name", "steam_current_game_language", "steam_available_languages",
                                 "steam_file_read"};
    // Ids and query handles keep their 64-bit kind even when they report failure, so a script
    // always gets the same kind of value from them.
    const char* const int64s[] = {"steam_get_user_steam_id", "steam_ugc_create_query_user",
                                  "steam_ugc_create_query_user_ex", "steam_ugc_create_query_all",
                                  "steam_ugc_create_query_all_ex"};
    for (const char* name : texts)
        realAnswers.erase(name);
    for (const char* name : int64s)
        realAnswers.erase(name);

    for (const auto& [name, answer] : realAnswers)
    {
        // Called without arguments even where some are declared: a wrapper has to notice that
        // Steam is not running before it reads its first argument.
        RValue result = Call(name);
        EXPECT_EQ(result.Kind(), KIND_REAL) << name;
        EXPECT_EQ(result.val, answer) << name;
    }
    for (const char* name : texts)
    {
        RValue result = Call(name);
        // Stops the test on another kind, since pString is only meaningful for a string cell.
        ASSERT_EQ(result.Kind(), KIND_STRING) << name;
        EXPECT_STREQ(result.pString->m_pText, "") << name;
        RValue_Free(&result);
    }
    for (const char* name : int64s)
    {
        RValue result = Call(name);
        EXPECT_EQ(result.Kind(), KIND_INT64) << name;
        EXPECT_EQ(result.v64, -1) << name;
    }
    EXPECT_EQ(m_console.m_Text, "") << "nothing is written without Steam";
}

TEST_F(SteamBuiltinTest, InitialisedWrappersPassResultsOfTheirKind)
{
    StartSteam();
    EXPECT_EQ(Call("steam_initialised").val, 1);
    RValue id = Call("steam_get_user_steam_id");
    // The kind matters as much as the value. This id lies between 2^56 and 2^57, where doubles are
    // 16 apart; it ends in 0x34 (52), not a multiple of 16, so a real would round it to one ending
    // in 0x30.
    EXPECT_EQ(id.Kind(), KIND_INT64);
    EXPECT_EQ(id.v64, 0x0110000100001234ll);
    // The account id is the low 32 bits of the user's id: 0x0110000100001234 gives 0x1234, or
    // 4660, the account that the query rows further down expect by default.
    EXPECT_EQ(Call("steam_get_user_account_id").val, 0x1234);
    RValue language = Call("steam_current_game_language", {Real(0)});
    ASSERT_EQ(language.Kind(), KIND_STRING);
    EXPECT_STREQ(language.pString->m_pText, "english");
    RValue_Free(&language);
    EXPECT_EQ(Call("steam_activate_overlay", {Real(5)}).val, 1);
    // Writes no result with Steam running either; compare the uninitialised case.
    EXPECT_EQ(Call("steam_reset_all_stats").val, kUntouched);
    RValue update = Call("steam_ugc_start_item_update", {Real(480), Real(5)});
    EXPECT_EQ(update.Kind(), KIND_INT64);
    EXPECT_EQ(update.v64, 777);
    // The length of 99 is longer than the three characters passed. The read below must give back
    // just "abc", so the length is limited by the text.
    EXPECT_EQ(Call("steam_file_write", {Text("a.txt"), Text("abc"), Real(99)}).val, 1);
    RValue read = Call("steam_file_read", {Text("a.txt")});
    ASSERT_EQ(read.Kind(), KIND_STRING);
    EXPECT_STREQ(read.pString->m_pText, "abc");
    RValue_Free(&read);
}

TEST_F(SteamBuiltinTest, ItemTagsTakeOnlyTheStringsOfRowZero)
{
    StartSteam();
    RValue numbers{};
    // An undefined cell becomes an array with the first Array_SetValue.
    numbers.kind = KIND_UNDEFINED;
    for (int i = 0; i < 3; ++i)
    {
        RValue element = Real(i);
        Array_SetValue(&numbers, &element, i);
    }
    // Naming the cell in the list copies it and adds a reference. Call releases the copy's, and
    // the RValue_Free below releases the test's own. With three reals there is no tag to set, so
    // the answer is 0 and the library must not be called at all.
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {Real(777), numbers}).val, 0);
    RValue_Free(&numbers);
    EXPECT_TRUE(LinesOf("SetItemTags").empty());

    RValue mixed{};
    mixed.kind = KIND_UNDEFINED;
    RValue first = Text("first");
    RValue number = Real(4);
    RValue second = Text("second");
    Array_SetValue(&mixed, &first, 0);
    Array_SetValue(&mixed, &number, 1);
    Array_SetValue(&mixed, &second, 2);
    // The array keeps its own reference to each string, so the test can give up its two before the
    // call; the tags must still arrive intact.
    RValue_Free(&first);
    RValue_Free(&second);
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {Real(777), mixed}).val, 1);
    RValue_Free(&mixed);
    // The real at index 1 is left out, not converted to text and not sent as an empty tag, and the
    // strings keep their order.
    EXPECT_EQ(LinesOf("SetItemTags"), std::vector<std::string>{"SetItemTags 777 first,second"});
}

TEST_F(SteamBuiltinTest, AsynchronousAnswersAreTheirEventsIds)
{
    StartSteam();
    Fake<decltype(FakeSteam_AddKnownName)>("FakeSteam_AddKnownName")(42, "Known");
    // The library already knows the name of user 42, so the event is queued during the call
    // itself: Events is checked without a Steam_Process in between.
    const double persona = Call("steam_get_user_persona_name", {Real(42)}).val;
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(DS_MapFind(Events()[0].map, "id")->val, persona);
    // Delivers and removes the event. Each case below expects exactly one event, so the queue has
    // to be emptied after every one.
    Run_ProcessAsyncEvents();

    struct SAsync
    {
        std::string name;
        std::vector<double> args;
    };
    // One library call per row, each with a result type of its own. The loop completes them all in
    // the same way, as only the id is compared.
    const SAsync calls[] = {{"steam_ugc_create_item", {480, 0}},
                            {"steam_ugc_subscribe_item", {5}},
                            {"steam_ugc_unsubscribe_item", {5}},
                            {"steam_ugc_request_item_details", {5, 0}},
                            {"steam_ugc_send_query", {500}}};
    for (const SAsync& c : calls)
    {
        // The length of an initializer list is fixed where it is written, so the one- and
        // two-argument calls are spelled out separately.
        const double answer = c.args.size() == 1 ? Call(c.name, {Real(c.args[0])}).val
                                                 : Call(c.name, {Real(c.args[0]), Real(c.args[1])}).val;
        // One zeroed block serves as the result for all five calls. Steam's success code is 1, so
        // these results report no success, and the event must carry the call's id all the same.
        std::vector<uint8_t> zeros(sizeof(SteamUGCRequestUGCDetailsResult_t), 0);
        Fake<decltype(FakeSteam_CompleteCall)>("FakeSteam_CompleteCall")(LastCall(), zeros.data(),
                                                                         static_cast<int32_t>(zeros.size()), 0);
        Steam_Process();
        const std::vector<SSteamEvent> events = Events();
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(DS_MapFind(events[0].map, "id")->val, answer) << c.name;
        Run_ProcessAsyncEvents();
    }
    // Kept out of the loop because it takes a text argument and is completed with a block of
    // another result type's size.
    const double download = Call("steam_ugc_download", {Real(3), Text("dl.dat")}).val;
    std::vector<uint8_t> zeros(sizeof(RemoteStorageDownloadUGCResult_t), 0);
    Fake<decltype(FakeSteam_CompleteCall)>("FakeSteam_CompleteCall")(LastCall(), zeros.data(),
                                                                     static_cast<int32_t>(zeros.size()), 0);
    Steam_Process();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(DS_MapFind(Events()[0].map, "id")->val, download);
    Run_ProcessAsyncEvents();

    // Completed with a real result of code 1, so here the id is checked on a successful answer.
    const double update = Call("steam_ugc_submit_item_update", {Real(777), Text("note")}).val;
    Complete(LastCall(), SubmitItemUpdateResult_t{1, false});
    Steam_Process();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(DS_MapFind(Events()[0].map, "id")->val, update);
    Run_ProcessAsyncEvents();

    // Leaderboard downloads, once the board is found.
    Fake<void(uint64_t, const char*)>("FakeSteam_SetLeaderboardName")(55, "board");
    // Starts the search for the board. The result that completes it identifies the board only by
    // the handle 55, which is why the fake was told the name behind that handle beforehand.
    Call("steam_upload_score", {Text("board"), Real(1)});
    Complete(LastCall(), LeaderboardFindResult_t{55, 1});
    Steam_Process();
    // Wrapped in functions so that each download is started inside the loop, after the previous
    // one's event has been delivered, and so that their different argument lists fit one table.
    const std::pair<const char*, std::function<RValue()>> downloads[] = {
        {"steam_download_scores",
         [this] {
             return Call("steam_download_scores", {Text("board"), Real(1), Real(5)});
         }},
        {"steam_download_scores_around_user",
         [this] {
             return Call("steam_download_scores_around_user", {Text("board"), Real(-2), Real(2)});
         }},
        {"steam_download_friends_scores", [this] { return Call("steam_download_friends_scores", {Text("board")}); }},
    };
    for (const auto& [name, call] : downloads)
    {
        const double answer = call().val;
        // Board 55, entry list 66 and no entries: an empty download must still raise its event,
        // with status 0 and the id that the call returned.
        Complete(LastCall(), LeaderboardScoresDownloaded_t{55, 66, 0});
        Steam_Process();
        const std::vector<SSteamEvent> events = Events();
        ASSERT_EQ(events.size(), 1u) << name;
        EXPECT_EQ(events[0].subType, STEAM_ASYNC_EVENT);
        EXPECT_EQ(DS_MapFind(events[0].map, "status")->val, 0) << name;
        EXPECT_EQ(DS_MapFind(events[0].map, "id")->val, answer) << name;
        Run_ProcessAsyncEvents();
    }
}

// Each wrapper hands every argument to the library in its own place and gives back the library's answer: the
// library's log of the one call each row makes.
TEST_F(SteamBuiltinTest, WrappersPassEachArgumentInItsPlace)
{
    StartSteam();
    // Steam wants a user's stats to have been received before any are set, so a successful notice
    // for game 480 is delivered before the stat rows run.
    UserStatsReceived_t received{};
    received.m_nGameID = 480;
    received.m_eResult = 1;
    Post(received);
    Steam_Process();
    // The content folder and the two pictures are made for real in the save area. The rows name
    // them relative to it, while the expected log has the full paths.
    std::filesystem::create_directories(m_area.SaveFolder() + "content");
    for (const char* file : {"shot.png", "preview.png"})
        std::fclose(std::fopen(m_area.InSave(file).c_str(), "wb"));
    const std::string content = m_area.InSave("content"), shot = m_area.InSave("shot.png"),
                      preview = m_area.InSave("preview.png");
    // Each row gives the arguments, the complete log they must cause and the answer. The log is
    // compared as a whole, so an extra library call fails a row as surely as a wrong argument. The
    // arguments within a row mostly differ in value, so that two swapped ones show up.
    const struct
    {
        const char* name;
        std::vector<SSteamArg> args;
        std::vector<std::string> log;
        // Held as a double for both kinds of answer; 500 and 501 are the query handles that the
        // fake returns.
        double result;
    } rows[] = {
        {"steam_activate_overlay_browser", {"http://x/"}, {"ActivateGameOverlayToWebPage http://x/"}, 1},
        {"steam_activate_overlay_user", {"chat", 123456789012.0}, {"ActivateGameOverlayToUser chat 123456789012"}, 1},
        {"steam_activate_overlay_store", {4242}, {"ActivateGameOverlayToStore 4242 0"}, 1},
        {"steam_set_stat_int", {"kills", 17}, {"SetStat kills 17"}, 1},
        {"steam_set_stat_float", {"ratio", 2.5}, {"SetStat ratio 2.5"}, 1},
        {"steam_set_stat_avg_rate", {"speed", 3, 1.5}, {"UpdateAvgRateStat speed 3 1.5"}, 1},
        {"steam_create_leaderboard",
         {"board2", 2, 3},
         {"FindOrCreateLeaderboard board2 2 3 -> 100", "RegisterCallResult 100"},
         1},
        {"steam_send_screenshot", {"shot.png", 320, 240}, {"AddScreenshotToLibrary " + shot + " (null) 320 240"}, 1},
        {"steam_ugc_set_item_title", {777, "A title"}, {"SetItemTitle 777 A title"}, 1},
        {"steam_ugc_set_item_description", {777, "A text"}, {"SetItemDescription 777 A text"}, 1},
        {"steam_ugc_set_item_visibility", {777, 2}, {"SetItemVisibility 777 2"}, 1},
        {"steam_ugc_set_item_content", {777, "content"}, {"SetItemContent 777 " + content}, 1},
        {"steam_ugc_set_item_preview", {777, "preview.png"}, {"SetItemPreview 777 " + preview}, 1},
        // (account, list, matching, sort, creator app, consumer app, page); this user's account and this game by
        // default.
        {"steam_ugc_create_query_user", {1, 2, 3, 4}, {"CreateQueryUserUGCRequest 4660 1 2 3 0 480 4"}, 500},
        {"steam_ugc_create_query_user_ex", {1, 2, 3, 4, 5, 6, 7}, {"CreateQueryUserUGCRequest 5 1 2 3 6 7 4"}, 500},
        // (type, matching, creator app, consumer app, page)
        {"steam_ugc_create_query_all", {1, 2, 3}, {"CreateQueryAllUGCRequest 1 2 0 480 3"}, 501},
        {"steam_ugc_create_query_all_ex", {1, 2, 3, 4, 5}, {"CreateQueryAllUGCRequest 1 2 4 5 3"}, 501},
        {"steam_ugc_query_set_cloud_filename_filter", {500, "save*.dat"}, {"SetCloudFileNameFilter 500 save*.dat"}, 1},
        {"steam_ugc_query_set_match_any_tag", {500, 1}, {"SetMatchAnyTag 500 1"}, 1},
        {"steam_ugc_query_set_search_text", {500, "find me"}, {"SetSearchText 500 find me"}, 1},
        {"steam_ugc_query_set_ranked_by_trend_days", {500, 9}, {"SetRankedByTrendDays 500 9"}, 1},
        {"steam_ugc_query_add_required_tag", {500, "must"}, {"AddRequiredTag 500 must"}, 1},
        {"steam_ugc_query_add_excluded_tag", {500, "never"}, {"AddExcludedTag 500 never"}, 1},
        {"steam_ugc_query_set_return_long_description", {500, 1}, {"SetReturnLongDescription 500 1"}, 1},
        {"steam_ugc_query_set_return_total_only", {500, 1}, {"SetReturnTotalOnly 500 1"}, 1},
        {"steam_ugc_query_set_allow_cached_response", {500, 30}, {"SetAllowCachedResponse 500 30"}, 1},
    };
    for (const auto& row : rows)
    {
        // Removes the lines of the set-up and of the row before, leaving only what this row
        // causes.
        Fake<void()>("FakeSteam_ClearLog")();
        std::vector<RValue> args(row.args.size());
        for (size_t i = 0; i < args.size(); ++i)
        {
            // The new cell's one reference moves into the array (an assignment would add one).
            const RValue cell = row.args[i].text != nullptr ? Text(row.args[i].text) : Real(row.args[i].real);
            std::memcpy(static_cast<void*>(&args[i]), &cell, sizeof cell);
        }
        RValue result = Real(kUntouched);
        // Repeats the look-up of Call, whose initializer list cannot be made from a vector filled
        // at run time.
        for (const SEntry& entry : m_registered)
            if (entry.name == row.name)
                entry.function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
        for (RValue& a : args)
            RValue_Free(&a);
        std::vector<std::string> log;
        const std::string text = FakeLog();
        // Cuts the log into lines without their newlines: "A\nB\n" gives "A" from 0 to 1 and "B"
        // from 2 to 3, then start is 4, the size, and the loop ends. It relies on the last line
        // ending in a newline too; otherwise find returns npos and start wraps round to 0.
        for (size_t start = 0, end; start < text.size(); start = end + 1)
        {
            end = text.find('\n', start);
            log.push_back(text.substr(start, end - start));
        }
        EXPECT_EQ(log, row.log) << row.name;
        // Query handles come back as int64 and the rest as reals. The handles are small enough for
        // a double to hold them exactly.
        const double answer = result.Kind() == KIND_INT64 ? static_cast<double>(result.v64) : result.val;
        EXPECT_EQ(answer, row.result) << row.name;
        RValue_Free(&result);
    }
}

// The file, publishing, upload and item-information wrappers, through the library's log, the uploads a found
// leaderboard sends and the maps they fill.
TEST_F(SteamBuiltinTest, FileUploadAndItemWrappersPassTheirArguments)
{
    StartSteam();
    std::filesystem::create_directories(m_area.SaveFolder());
    // Five bytes on disk; the 5 in the FileWrite line below shows that the file's contents were
    // sent and not its name.
    FILE* local = std::fopen(m_area.InSave("local.txt").c_str(), "wb");
    std::fputs("abcde", local);
    std::fclose(local);
    EXPECT_EQ(Call("steam_file_write_file", {Text("cloud.txt"), Text("local.txt")}).val, 1);
    EXPECT_EQ(LinesOf("FileWrite"), std::vector<std::string>{"FileWrite cloud.txt 5"});
    // A local file that cannot be found answers 0.
    EXPECT_EQ(Call("steam_file_write_file", {Text("other.txt"), Text("missing.txt")}).val, 0);
    // Puts the preview into the cloud, where cloud.txt already is: publishing names both by their
    // cloud names.
    EXPECT_EQ(Call("steam_file_write", {Text("pic.png"), Text("png"), Real(3)}).val, 1);

    // The file and its preview are shared first; the publish goes when both shares are done.
    Fake<void()>("FakeSteam_ClearLog")();
    EXPECT_EQ(
        Call("steam_publish_workshop_file", {Text("cloud.txt"), Text("pic.png"), Text("Title"), Text("About")}).val, 1);
    // The preview is shared last and call handles are consecutive, so the file's share is the
    // handle just before this one. Both are completed before the single Steam_Process.
    const uint64_t previewShare = LastCall();
    for (uint64_t share : {previewShare - 1, previewShare})
    {
        RemoteStorageFileShareResult_t shared{};
        shared.m_eResult = 1;
        Complete(share, shared);
    }
    Steam_Process();
    const std::vector<std::string> shares = LinesOf("FileShare");
    ASSERT_EQ(shares.size(), 2u);
    // What follows " ->" is the call's handle, which depends on how many calls came before, so it
    // is cut off.
    EXPECT_EQ(shares[0].substr(0, shares[0].find(" ->")), "FileShare cloud.txt");
    EXPECT_EQ(shares[1].substr(0, shares[1].find(" ->")), "FileShare pic.png");
    const std::vector<std::string> publish = LinesOf("PublishWorkshopFile");
    ASSERT_EQ(publish.size(), 1u);
    // Compared only up to the first " 0 ", which comes after the title and the description.
    EXPECT_EQ(publish[0].substr(0, publish[0].find(" 0 ")), "PublishWorkshopFile cloud.txt [pic.png] 480 Title About");

    // Uploads: (name, score, force) and (name, score, buffer[, force]); force 1 replaces the score, else the best
    // stays. One waiting for the board's find keeps the best.
    Fake<void()>("FakeSteam_ClearLog")();
    Fake<void(uint64_t, const char*)>("FakeSteam_SetLeaderboardName")(55, "board");
    const int buffer = Buffer_Create(8, BUFFER_FIXED, 1);
    std::memcpy(Buffer_Get(buffer)->m_pData, "\x01\x00\x00\x00\x02\x00\x00\x00", 8);
    // The memcpy into m_pData does not move the buffer's position, so it is set to 8 by hand, as
    // if both 32-bit values had been written through the buffer.
    Buffer_Get(buffer)->m_Position = 8;
    // Asks for force 1, but the board is not known yet. The upload waits for the find to complete
    // and is then sent with method 1, as the first expected line shows.
    Call("steam_upload_score_ext", {Text("board"), Real(5), Real(1)});
    Complete(LastCall(), LeaderboardFindResult_t{55, 1});
    Steam_Process();
    // The board is known from here on, so each upload goes out during its call and needs no
    // Steam_Process.
    Call("steam_upload_score_ext", {Text("board"), Real(6), Real(0)});
    Call("steam_upload_score_ext", {Text("board"), Real(7), Real(1)});
    Call("steam_upload_score_buffer", {Text("board"), Real(8), Real(buffer)});
    Call("steam_upload_score_buffer_ext", {Text("board"), Real(9), Real(buffer), Real(1)});
    Call("steam_upload_score_buffer_ext", {Text("board"), Real(10), Real(buffer), Real(0)});
    // The uploads have been made by now, so the buffer is no longer needed when their log lines
    // are read.
    Buffer_Free(buffer);
    std::vector<std::string> uploads;
    for (const std::string& line : LinesOf("UploadLeaderboardScore"))
        uploads.push_back(line.substr(0, line.find(" ->")));
    // Each line holds the board, the method, the score and the details. Force 1 gives method 2
    // (scores 7 and 9); force 0 or no force gives method 1 (6, 8 and 10). The details are their
    // count and then the values: the eight bytes are two little-endian integers, 1 and 2, logged
    // as [2 1 2], and an upload without a buffer logs [0].
    EXPECT_EQ(uploads, (std::vector<std::string>{
                           "UploadLeaderboardScore 55 1 5 [0]", "UploadLeaderboardScore 55 1 6 [0]",
                           "UploadLeaderboardScore 55 2 7 [0]", "UploadLeaderboardScore 55 1 8 [2 1 2]",
                           "UploadLeaderboardScore 55 2 9 [2 1 2]", "UploadLeaderboardScore 55 1 10 [2 1 2]"}));

    // Item information goes into the map given: the update's progress, an installed item's place and its download.
    Fake<void(int)>("FakeSteam_SetUpdateStatus")(2);
    Fake<void(uint64_t, uint32_t, const char*, uint64_t)>("FakeSteam_SetItem")(31, 4 | 2, "/items/31", 4096);
    // One map is reused for every query, which lets the test see whether old keys are removed.
    const int32_t map = DS_MapCreate();
    auto number = [map](const char* key)
    {
        const RValue* v = DS_MapFind(map, key);
        // A missing key and a value of another kind both give -12345, which none of the expected
        // numbers equals.
        return v != nullptr && v->Kind() == KIND_REAL ? v->val : -12345.0;
    };
    auto text = [map](const char* key)
    {
        const RValue* v = DS_MapFind(map, key);
        return v != nullptr && v->Kind() == KIND_STRING ? std::string(v->pString->m_pText) : std::string("<none>");
    };
    EXPECT_EQ(Call("steam_ugc_get_item_update_progress", {Real(777), Real(map)}).val, 1);
    EXPECT_EQ(number("status_code"), 2);
    EXPECT_EQ(number("bytes_processed"), 3);
    EXPECT_EQ(number("bytes_total"), 9);
    EXPECT_EQ(Call("steam_ugc_get_item_install_info", {Real(31), Real(map)}).val, 1);
    EXPECT_EQ(number("size_on_disk"), 4096);
    EXPECT_EQ(text("folder"), "/items/31");
    EXPECT_EQ(number("status_code"), -12345) << "the map is cleared first";
    // The fake was only told about item 31, so 32 stands for an item without information, here and
    // in the last query.
    EXPECT_EQ(Call("steam_ugc_get_item_install_info", {Real(32), Real(map)}).val, 0);
    EXPECT_EQ(Call("steam_ugc_get_item_update_info", {Real(31), Real(map)}).val, 1);
    EXPECT_EQ(number("bytes_downloaded"), 5);
    // The update's progress had stored 9 under this same key, so 10 must come from the item's own
    // download.
    EXPECT_EQ(number("bytes_total"), 10);
    EXPECT_EQ(Call("steam_ugc_get_item_update_info", {Real(32), Real(map)}).val, 0);
    DS_MapDestroy(map);
}
