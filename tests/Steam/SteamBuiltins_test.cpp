#include "SteamFixture.h"

#include "Files/Base/ArrayOps.h"
#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Steam/Steam_Friends.h"
#include "Files/Steam/Steam_Functions.h"

#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>

namespace
{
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

const int kArgCounts[STEAM_BUILTIN_COUNT] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 3, 2, 1, 1, 1, 1, 1, 4, 0, 3, 0,
                                             0, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 2, 3, 1, 1, 1, 0, 0, 0, 3, 2,
                                             3, 3, 1, 3, 3, 4, 0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1,
                                             0, 1, 2, 2, 2, 4, 7, 3, 5, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1};

// A cell untouched by a built-in that writes nothing.
constexpr double kUntouched = 123456;

RValue Real(double value)
{
    RValue cell{};
    cell.val = value;
    cell.kind = KIND_REAL;
    return cell;
}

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
        const int first = g_BuiltinCount;
        InitSteamFunctions();
        for (int i = first; i < g_BuiltinCount; ++i)
        {
            const char* name = nullptr;
            BuiltinFunc function = nullptr;
            int argCount = 0;
            bool flag = true;
            Builtin_GetByIndex(i, &name, &function, &argCount, &flag);
            m_registered.push_back({name, function, argCount, flag});
        }
    }

    struct SEntry
    {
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
        if (list.size() > 0) std::memcpy(static_cast<void*>(args.data()), list.begin(), list.size() * sizeof(RValue));
        RValue result = Real(kUntouched);
        for (const SEntry& entry : m_registered)
            if (entry.name == name)
            {
                entry.function(result, nullptr, nullptr, static_cast<int>(args.size()), args.data());
                break;
            }
        for (RValue& arg : args)
            RValue_Free(&arg);
        return result;
    }

    std::vector<SEntry> m_registered;
};

TEST_F(SteamBuiltinTest, FamilyIsRegisteredInOrderWithItsCountsAndFlagZero)
{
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
    std::map<std::string, double> realAnswers;
    for (const char* name : kOrder)
        realAnswers[name] = -1;
    for (const char* zero : {"steam_initialised", "steam_activate_overlay_browser", "steam_activate_overlay_user",
                             "steam_activate_overlay_store"})
        realAnswers[zero] = 0;
    for (const char* untouched :
         {"steam_reset_all_stats", "steam_reset_all_stats_achievements", "steam_ugc_start_item_update"})
        realAnswers[untouched] = kUntouched;
    const char* const texts[] = {"steam_get_persona_name", "steam_current_game_language", "steam_available_languages",
                                 "steam_file_read"};
    const char* const int64s[] = {"steam_get_user_steam_id", "steam_ugc_create_query_user",
                                  "steam_ugc_create_query_user_ex", "steam_ugc_create_query_all",
                                  "steam_ugc_create_query_all_ex"};
    for (const char* name : texts)
        realAnswers.erase(name);
    for (const char* name : int64s)
        realAnswers.erase(name);

    for (const auto& [name, answer] : realAnswers)
    {
        RValue result = Call(name);
        EXPECT_EQ(result.Kind(), KIND_REAL) << name;
        EXPECT_EQ(result.val, answer) << name;
    }
    for (const char* name : texts)
    {
        RValue result = Call(name);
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
    EXPECT_EQ(id.Kind(), KIND_INT64);
    EXPECT_EQ(id.v64, 0x0110000100001234ll);
    EXPECT_EQ(Call("steam_get_user_account_id").val, 0x1234);
    RValue language = Call("steam_current_game_language", {Real(0)});
    ASSERT_EQ(language.Kind(), KIND_STRING);
    EXPECT_STREQ(language.pString->m_pText, "english");
    RValue_Free(&language);
    EXPECT_EQ(Call("steam_activate_overlay", {Real(5)}).val, 1);
    EXPECT_EQ(Call("steam_reset_all_stats").val, kUntouched);
    RValue update = Call("steam_ugc_start_item_update", {Real(480), Real(5)});
    EXPECT_EQ(update.Kind(), KIND_INT64);
    EXPECT_EQ(update.v64, 777);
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
    numbers.kind = KIND_UNDEFINED;
    for (int i = 0; i < 3; ++i)
    {
        RValue element = Real(i);
        Array_SetValue(&numbers, &element, i);
    }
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
    RValue_Free(&first);
    RValue_Free(&second);
    EXPECT_EQ(Call("steam_ugc_set_item_tags", {Real(777), mixed}).val, 1);
    RValue_Free(&mixed);
    EXPECT_EQ(LinesOf("SetItemTags"), std::vector<std::string>{"SetItemTags 777 first,second"});
}

TEST_F(SteamBuiltinTest, AsynchronousAnswersAreTheirEventsIds)
{
    StartSteam();
    Fake<decltype(FakeSteam_AddKnownName)>("FakeSteam_AddKnownName")(42, "Known");
    const double persona = Call("steam_get_user_persona_name", {Real(42)}).val;
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(DS_MapFind(Events()[0].map, "id")->val, persona);
    Run_ProcessAsyncEvents();

    struct SAsync
    {
        std::string name;
        std::vector<double> args;
    };
    const SAsync calls[] = {{"steam_ugc_create_item", {480, 0}},
                            {"steam_ugc_subscribe_item", {5}},
                            {"steam_ugc_unsubscribe_item", {5}},
                            {"steam_ugc_request_item_details", {5, 0}},
                            {"steam_ugc_send_query", {500}}};
    for (const SAsync& c : calls)
    {
        const double answer = c.args.size() == 1 ? Call(c.name, {Real(c.args[0])}).val
                                                 : Call(c.name, {Real(c.args[0]), Real(c.args[1])}).val;
        std::vector<uint8_t> zeros(sizeof(SteamUGCRequestUGCDetailsResult_t), 0);
        Fake<decltype(FakeSteam_CompleteCall)>("FakeSteam_CompleteCall")(LastCall(), zeros.data(),
                                                                         static_cast<int32_t>(zeros.size()), 0);
        Steam_Process();
        const std::vector<SSteamEvent> events = Events();
        ASSERT_EQ(events.size(), 1u) << c.name;
        EXPECT_EQ(DS_MapFind(events[0].map, "id")->val, answer) << c.name;
        Run_ProcessAsyncEvents();
    }
    const double download = Call("steam_ugc_download", {Real(3), Text("dl.dat")}).val;
    std::vector<uint8_t> zeros(sizeof(RemoteStorageDownloadUGCResult_t), 0);
    Fake<decltype(FakeSteam_CompleteCall)>("FakeSteam_CompleteCall")(LastCall(), zeros.data(),
                                                                     static_cast<int32_t>(zeros.size()), 0);
    Steam_Process();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(DS_MapFind(Events()[0].map, "id")->val, download);
    Run_ProcessAsyncEvents();

    const double update = Call("steam_ugc_submit_item_update", {Real(777), Text("note")}).val;
    Complete(LastCall(), SubmitItemUpdateResult_t{1, false});
    Steam_Process();
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(DS_MapFind(Events()[0].map, "id")->val, update);
    Run_ProcessAsyncEvents();

    // Leaderboard downloads, once the board is found.
    Fake<void(uint64_t, const char*)>("FakeSteam_SetLeaderboardName")(55, "board");
    Call("steam_upload_score", {Text("board"), Real(1)});
    Complete(LastCall(), LeaderboardFindResult_t{55, 1});
    Steam_Process();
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
