/*
 * Checks how the stats and achievement functions behave before and after Steam has delivered this
 * game's stats, and how changes are sent on. Until a successful result for game 480 has been
 * pumped through Steam_Process, the functions answer 0 and ask nothing of Steam. After that, a
 * change is passed to the library at once, but the store waits for the next Steam_Process and is
 * repeated if refused. A separate table at the end pins the callback number of each result
 * structure.
 */
#include "SteamFixture.h"

#include "Files/Steam/SteamInterfaces.h"
#include "Files/Steam/Steam_UserStats.h"

#include <functional>

// Starts each test with Steam running but its stats not yet received, so a test that needs them
// calls Receive(480, 1) first.
class SteamStatsTest : public SteamTest
{
protected:
    void SetUp() override
    {
        SteamTest::SetUp();
        StartSteam();
    }
    // Posting only queues the result; the Steam_Process call delivers it, so its effects are
    // visible when this returns. A result of 1 is success.
    void Receive(uint64_t game, int result)
    {
        UserStatsReceived_t received{};
        received.m_nGameID = game;
        received.m_eResult = result;
        Post(received);
        Steam_Process();
    }
    // Counts store requests in the fake's log, including refused ones, since its last clearing.
    int StoreCalls() { return static_cast<int>(LinesOf("StoreStats").size()); }
};

TEST_F(SteamStatsTest, ReadyOnlyAfterThisGamesSuccessfulStats)
{
    // The fake knows the achievement as already won, so the 0 read below comes from the missing
    // stats and not from an unknown name.
    Fake<void(const char*, int)>("FakeSteam_SetAchievement")("WIN", 1);
    EXPECT_EQ(Steam_StatsReady(), 0);
    EXPECT_EQ(Steam_SetAchievement("WIN"), 0);
    EXPECT_EQ(Steam_GetAchievement("WIN"), 0);
    EXPECT_EQ(Steam_SetStatInt("kills", 3), 0);
    EXPECT_EQ(Steam_GetStatInt("kills"), 0);
    EXPECT_EQ(Steam_ResetAllStats(), 0);
    EXPECT_TRUE(LinesOf("SetAchievement").empty() && LinesOf("SetStat").empty() && LinesOf("ResetAllStats").empty());

    Receive(999, 1); // another game's stats
    EXPECT_EQ(Steam_StatsReady(), 0);
    Receive(480, 2);
    // The exact match also shows that the result for game 999 was dropped without a line of its
    // own.
    EXPECT_EQ(m_console.m_Text, "RequestStats - failed: 2\n");
    EXPECT_EQ(Steam_StatsReady(), 0);
    // A failed result is not final: a later success for the same game still opens the functions.
    Receive(480, 1);
    EXPECT_NE(m_console.m_Text.find("Received stats and achievements from Steam\n"), std::string::npos);
    EXPECT_EQ(Steam_StatsReady(), 1);
    EXPECT_EQ(Steam_GetAchievement("WIN"), 1);
}

TEST_F(SteamStatsTest, EveryBackEndAnswersZeroUntilStatsAreReady)
{
    // Steam knows the stat and achievement; a restart makes the layer wait for its stats again.
    Receive(480, 1);
    ASSERT_EQ(Steam_SetStatInt("kills", 12), 1);
    Fake<void(const char*, int)>("FakeSteam_SetAchievement")("WIN", 1);
    Steam_Shutdown();
    Steam_Init();
    ASSERT_TRUE(Steam_IsInitialised());
    // Removes what the restart itself logged, so the log can be compared with an empty text below.
    Fake<void()>("FakeSteam_ClearLog")();

    // The list runs twice, first expecting zeros and then non-zero answers, so its order matters:
    // the achievement is read before the entry that clears it. Returning double lets integer and
    // float functions share one type.
    const std::pair<const char*, std::function<double()>> backEnds[] = {
        {"steam_stats_ready", [] { return Steam_StatsReady(); }},
        {"steam_get_achievement", [] { return Steam_GetAchievement("WIN"); }},
        {"steam_set_achievement", [] { return Steam_SetAchievement("WIN"); }},
        {"steam_clear_achievement", [] { return Steam_ClearAchievement("WIN"); }},
        {"steam_set_stat_int", [] { return Steam_SetStatInt("kills", 3); }},
        {"steam_set_stat_float", [] { return Steam_SetStatFloat("kills", 1.5); }},
        {"steam_set_stat_avg_rate", [] { return Steam_SetStatAvgRate("kills", 2, 60); }},
        {"steam_get_stat_int", [] { return Steam_GetStatInt("kills"); }},
        {"steam_get_stat_float", [] { return Steam_GetStatFloat("kills"); }},
        {"steam_get_stat_avg_rate", [] { return Steam_GetStatAvgRate("kills"); }},
    };
    for (const auto& [name, call] : backEnds)
        EXPECT_EQ(call(), 0) << name;
    EXPECT_EQ(FakeLog(), "") << "nothing asked of Steam";
    Steam_Process();
    // A change that was refused must not leave a store pending either.
    EXPECT_TRUE(LinesOf("StoreStats").empty());

    Receive(480, 1);
    for (const auto& [name, call] : backEnds)
        EXPECT_NE(call(), 0) << name << " once ready";
}

TEST_F(SteamStatsTest, AchievementsAndStatsOnceReady)
{
    Receive(480, 1);
    Fake<void(const char*, int)>("FakeSteam_SetAchievement")("LOCKED", 0);
    EXPECT_EQ(Steam_GetAchievement("LOCKED"), 0);
    // Reading gives 0 both for a locked achievement and for an unknown one. Setting tells them
    // apart: 0 for NO_SUCH, 1 for LOCKED.
    EXPECT_EQ(Steam_GetAchievement("NO_SUCH"), 0);
    EXPECT_EQ(Steam_SetAchievement("NO_SUCH"), 0);
    EXPECT_EQ(Steam_SetAchievement("LOCKED"), 1);
    EXPECT_EQ(Steam_GetAchievement("LOCKED"), 1);
    EXPECT_EQ(Steam_ClearAchievement("LOCKED"), 1);
    EXPECT_EQ(Steam_GetAchievement("LOCKED"), 0);
    EXPECT_EQ(Steam_SetStatInt("kills", 12), 1);
    EXPECT_EQ(Steam_GetStatInt("kills"), 12);
    // The fake answers 12.5 although 12 was set, so a float read that went through the integer
    // read would be caught.
    EXPECT_EQ(Steam_GetStatFloat("kills"), 12.5);
    EXPECT_EQ(Steam_GetStatAvgRate("missing"), 0);
    EXPECT_EQ(Steam_SetStatFloat("speed", 1.25), 1);
    EXPECT_EQ(Steam_SetStatAvgRate("rate", 2, 60), 1);
    EXPECT_EQ(LinesOf("UpdateAvgRateStat"), std::vector<std::string>{"UpdateAvgRateStat rate 2 60"});
}

TEST_F(SteamStatsTest, ChangesOfAFrameCostOneStoreAndARefusedStoreIsRetried)
{
    Receive(480, 1);
    Steam_Process();
    EXPECT_EQ(StoreCalls(), 0) << "nothing changed";
    Steam_SetStatInt("a", 1);
    Steam_SetStatInt("b", 2);
    Steam_SetStatFloat("c", 3);
    // The three changes have reached the library but not the store. The count then goes to 1 with
    // the refused store, 2 with the retry, and stays at 2 in the idle frame after it.
    EXPECT_EQ(StoreCalls(), 0);
    Fake<void(int)>("FakeSteam_SetStoreAnswer")(0);
    Steam_Process();
    EXPECT_EQ(StoreCalls(), 1);
    Fake<void(int)>("FakeSteam_SetStoreAnswer")(1);
    Steam_Process();
    EXPECT_EQ(StoreCalls(), 2) << "the refused store is tried again";
    Steam_Process();
    EXPECT_EQ(StoreCalls(), 2);
    EXPECT_NE(m_console.m_Text.find("StoreStats called\n"), std::string::npos);

    EXPECT_EQ(Steam_ResetAllStatsAchievements(), 1);
    // The 1 in the log is the argument that asks for achievements to be reset along with the
    // stats.
    EXPECT_EQ(LinesOf("ResetAllStats"), std::vector<std::string>{"ResetAllStats 1"});
    Steam_Process();
    EXPECT_EQ(StoreCalls(), 3) << "a reset is stored too";
}

TEST_F(SteamStatsTest, StoreResultLines)
{
    // Result 8 has its own message, while 2 stands for other errors. The last row is a success for
    // another game, 12, which must print nothing. No stats were received here, so these reports do
    // not depend on the stats being ready.
    const struct
    {
        uint64_t game;
        int result;
        const char* line;
    } cases[] = {{480, 1, "StoreStats - success\n"},
                 {480, 8, "StoreStats - some failed to validate\n"},
                 {480, 2, "Error storing stats\n"},
                 {12, 1, ""}};
    for (const auto& c : cases)
    {
        m_console.m_Text.clear();
        UserStatsStored_t stored{};
        stored.m_nGameID = c.game;
        stored.m_eResult = c.result;
        Post(stored);
        Steam_Process();
        EXPECT_EQ(m_console.m_Text, c.line) << c.result;
    }
    UserAchievementStored_t achievement{};
    achievement.m_nGameID = 480;
    m_console.m_Text.clear();
    Post(achievement);
    Steam_Process();
    EXPECT_EQ(m_console.m_Text, "achievement store SUCCESS\n");
}

// Each result structure carries the number the library reports it under (the fake library takes the number from the
// structure, so only this table holds the numbering itself).
TEST(SteamResultIds, EachResultStructureCarriesTheLibrarysNumber)
{
    // The numbers are written out by hand on purpose: comparing a structure's constant with a
    // value derived from it would pass whatever the constant was.
    const int ids[][2] = {
        {GameOverlayActivated_t::k_iCallback, 331},
        {ScreenshotRequested_t::k_iCallback, 2302},
        {UserStatsReceived_t::k_iCallback, 1101},
        {UserStatsStored_t::k_iCallback, 1102},
        {UserAchievementStored_t::k_iCallback, 1103},
        {LeaderboardFindResult_t::k_iCallback, 1104},
        {LeaderboardScoresDownloaded_t::k_iCallback, 1105},
        {LeaderboardScoreUploaded_t::k_iCallback, 1106},
        {RemoteStorageFileShareResult_t::k_iCallback, 1307},
        {RemoteStoragePublishFileResult_t::k_iCallback, 1309},
        {RemoteStorageSubscribePublishedFileResult_t::k_iCallback, 1313},
        {RemoteStorageUnsubscribePublishedFileResult_t::k_iCallback, 1315},
        {RemoteStorageDownloadUGCResult_t::k_iCallback, 1317},
        {RemoteStoragePublishedFileSubscribed_t::k_iCallback, 1321},
        {RemoteStoragePublishedFileUnsubscribed_t::k_iCallback, 1322},
        {SteamUGCQueryCompleted_t::k_iCallback, 3401},
        {SteamUGCRequestUGCDetailsResult_t::k_iCallback, 3402},
        {CreateItemResult_t::k_iCallback, 3403},
        {SubmitItemUpdateResult_t::k_iCallback, 3404},
        {ItemInstalled_t::k_iCallback, 3405},
    };
    // EXPECT lets the loop go on after a mismatch, so one run reports all wrong rows; the printed
    // index counts from 0.
    for (size_t i = 0; i < std::size(ids); ++i)
        EXPECT_EQ(ids[i][0], ids[i][1]) << i;
}
