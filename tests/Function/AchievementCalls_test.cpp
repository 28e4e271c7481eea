// The achievement, leaderboard and cloud built-ins hand their arguments to the platform's services, each in its own
// place; the posting ones check their arguments first and need achievements to be available, the cloud ones answer
// the id their request reports under.
#include "Platform/PlatformFixture.h"

#include "Files/IO/AchievementQueue.h"
#include "Files/IO/AsyncRequestList.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/MemoryManager.h"

namespace
{
// Shared record of the platform calls, one string for each. The recording services capture
// nothing, so they can only write to something at file level; SetUp and Called both empty it,
// which keeps one call's entries out of the next check.
std::vector<std::string> g_AchCalls;

// A std::string must not be built from a null pointer, so null becomes a visible mark. It also
// keeps a null argument distinct from an empty one, which would add nothing to the log.
std::string AchText(const char* s)
{
    return s != nullptr ? s : "<null>";
}

// With %g, 42.5 gives "42.5" and 10.0 gives "10", so floats, ints and bools share one form. It
// keeps six significant digits: 1234567 would come out as "1.23457e+06", so expected numbers
// should stay short.
std::string AchNumber(double v)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

void AchLog(const std::string& call)
{
    g_AchCalls.push_back(call);
}

// Fixture that installs a copy of the shell's service table whose achievement and cloud entries
// write their arguments to g_AchCalls. A test runs a built-in through Called and compares the
// recorded string, so an argument that is lost, changed or out of place shows up as a different
// text.
class AchievementCalls : public PlatformTest
{
protected:
    // The base set-up runs first, so the table copied here is the one it leaves installed.
    void SetUp() override
    {
        PlatformTest::SetUp();
        m_installed = &Shell();
        // Copying the whole table keeps the services that are not replaced below as they were.
        m_shell = *m_installed;
        m_shell.Platform_PostAchievement = [](const char* n, float v)
        { AchLog("post " + AchText(n) + " " + AchNumber(v)); };
        m_shell.Platform_IncrementAchievement = [](const char* n, float v)
        { AchLog("increment " + AchText(n) + " " + AchNumber(v)); };
        m_shell.Platform_PostScore = [](const char* n, int v) { AchLog("score " + AchText(n) + " " + AchNumber(v)); };
        m_shell.Platform_AchievementShow = [](int kind, const char* n, int extra)
        { AchLog("show " + AchNumber(kind) + " " + AchText(n) + " " + AchNumber(extra)); };
        m_shell.Platform_MapLeaderboard = [](const char* n, const char* id, int order)
        { AchLog("map board " + AchText(n) + " " + AchText(id) + " " + AchNumber(order)); };
        m_shell.Platform_MapAchievement = [](const char* n, const char* id)
        { AchLog("map achievement " + AchText(n) + " " + AchText(id)); };
        m_shell.Platform_LoadLeaderboard = [](const char* n, int a, int b, int f)
        { AchLog("load board " + AchText(n) + " " + AchNumber(a) + " " + AchNumber(b) + " " + AchNumber(f)); };
        m_shell.Platform_SendChallenge = [](const char* to, const char* id, int kind, int score, const char* text)
        {
            AchLog("challenge " + AchText(to) + " " + AchText(id) + " " + AchNumber(kind) + " " + AchNumber(score) +
                   " " + AchText(text));
        };
        // The three flags are joined without spaces, so true, false, true reads "notifications
        // 101".
        m_shell.Platform_ShowChallengeNotifications = [](bool a, bool b, bool c)
        { AchLog("notifications " + AchNumber(a) + AchNumber(b) + AchNumber(c)); };
        m_shell.Platform_GetAchievementPic = [](const char* n) { AchLog("pic " + AchText(n)); };
        m_shell.Platform_GetAchievementInfo = [](const char* n) { AchLog("info " + AchText(n)); };
        m_shell.Platform_OFSendChallenge = [](const char* id, const char* text, const char* data)
        { AchLog("of challenge " + AchText(id) + " " + AchText(text) + " " + AchText(data)); };
        m_shell.Platform_OFSendInvite = [](const char* id) { AchLog("of invite " + AchText(id)); };
        m_shell.Platform_OFSendSocial = [](const char* network, const char* text, const char* url)
        { AchLog("of social " + AchText(network) + " " + AchText(text) + " " + AchText(url)); };
        m_shell.Platform_OFSetURL = [](const char* url) { AchLog("of url " + AchText(url)); };
        m_shell.Platform_OFSendChallengeResult = [](int result, const char* text)
        { AchLog("of result " + AchNumber(result) + " " + AchText(text)); };
        // 7 is neither 0 nor 1, so a built-in that turned the status into a plain yes or no would
        // not match.
        m_shell.Platform_AchievementLoginStatus = [] { return 7; };
        m_shell.Platform_OFAcceptChallenge = []
        {
            // The text is a fresh TK_ALLOC block on each call, not a literal. Its 9 bytes are the
            // eight letters of "accepted" and the closing zero, which the memcpy brings along.
            char* text = static_cast<char*>(TK_ALLOC(9));
            std::memcpy(text, "accepted", 9);
            return text;
        };
        // The completion callback is left unnamed and is not called, so these cloud requests never
        // report back; only the handed-over data and the answered id can be checked.
        m_shell.Platform_CloudSave = [](const char* data, const char* description, TCloudCompletion)
        { AchLog("cloud save " + AchText(data) + " " + AchText(description)); };
        m_shell.Platform_CloudSynchronise = [](TCloudCompletion) { AchLog("cloud sync"); };
        // The table passed here is a member of the fixture, so TearDown has to put the former one
        // back before the fixture is destroyed.
        Shell_Install(&m_shell);
        g_AchCalls.clear();
        // Availability is state outside the fixture: it is remembered before being switched on, so
        // that TearDown can hand it on unchanged to later tests.
        m_wasAvailable = Achievements_IsAvailable();
        Achievements_SetAvailable(true);
    }
    // Undoes SetUp in reverse: the fixture's own changes go first, while what the base class set
    // up still exists.
    void TearDown() override
    {
        Achievements_SetAvailable(m_wasAvailable);
        Shell_Install(m_installed);
        PlatformTest::TearDown();
    }

    // The one call the built-in made of the platform ("" for none, "many" for more).
    std::string Called(const char* name, const std::vector<TArg>& args, double* answer = nullptr)
    {
        // Emptied before the call, so the entries counted below come from this built-in alone.
        g_AchCalls.clear();
        CallWith(name, args);
        // The kind is masked before the comparison, so bits outside KIND_MASK don't matter. A
        // result that is not a real gives -999, which keeps it from passing as an answer of 0.
        if (answer != nullptr) *answer = (m_result.kind & KIND_MASK) == KIND_REAL ? m_result.val : -999;
        // "many" equals none of the expected strings, so a built-in that reaches the platform
        // twice fails even if its first call was right.
        return g_AchCalls.empty() ? "" : g_AchCalls.size() == 1 ? g_AchCalls[0] : "many";
    }

    // The table found at SetUp, kept only so that it can be installed again.
    const SShellServices* m_installed = nullptr;
    // Tests may change further entries after SetUp, and then install the table again.
    SShellServices m_shell = {};
    bool m_wasAvailable = false;
};

// Three different texts, so two swapped arguments change the recorded string.
const std::string kName = "ach_a", kOther = "board_b", kThird = "msg_c";
} // namespace

// Each row runs one built-in and expects exactly one platform call. Where a trailing argument is
// left out, the row fixes what the service gets instead: achievement_show with only a kind and a
// name passes 0 as its third value, and Tamrik_OF_AddLeaderboard with two texts passes order 0.
TEST_F(AchievementCalls, EachServiceGetsEveryArgumentInItsPlace)
{
    const struct
    {
        const char* name;
        std::vector<TArg> args;
        std::string call;
    } cases[] = {
        {"achievement_post", {kName, 42.5}, "post ach_a 42.5"},
        {"Tamrik_PostAchievement", {kName, 10.0}, "post ach_a 10"},
        {"achievement_increment", {kName, 3.0}, "increment ach_a 3"},
        {"achievement_post_score", {kName, 1234.0}, "score ach_a 1234"},
        {"Tamrik_PostScore", {kName, 99.0}, "score ach_a 99"},
        {"achievement_show", {2.0, kName, 5.0}, "show 2 ach_a 5"},
        {"achievement_show", {3.0, kName}, "show 3 ach_a 0"},
        {"achievement_map_leaderboard", {kName, kOther, 1.0}, "map board ach_a board_b 1"},
        {"Tamrik_OF_AddLeaderboard", {kName, kOther}, "map board ach_a board_b 0"},
        {"achievement_map_achievement", {kName, kOther}, "map achievement ach_a board_b"},
        {"Tamrik_OF_AddAchievement", {kName, kOther}, "map achievement ach_a board_b"},
        {"achievement_load_leaderboard", {kName, 1.0, 10.0, 2.0}, "load board ach_a 1 10 2"},
        {"achievement_send_challenge", {kName, kOther, 1.0, 500.0, kThird}, "challenge ach_a board_b 1 500 msg_c"},
        {"achievement_show_challenge_notifications", {1.0, 0.0, 1.0}, "notifications 101"},
        {"achievement_get_pic", {kName}, "pic ach_a"},
        {"achievement_get_info", {kName}, "info ach_a"},
        {"Tamrik_OF_SendChallenge", {kName, kOther, kThird}, "of challenge ach_a board_b msg_c"},
        {"Tamrik_OF_SendInvite", {kName}, "of invite ach_a"},
        {"Tamrik_OF_SendSocial", {kName, kOther, kThird}, "of social ach_a board_b msg_c"},
        {"Tamrik_OF_SetURL", {kName}, "of url ach_a"},
        {"Tamrik_OF_SendChallengeResult", {4.0, kName}, "of result 4 ach_a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Called(c.name, c.args), c.call) << c.name;
    // None of the rows may report a fault, including those that leave an argument out.
    EXPECT_EQ(LastError(), "");

    // The posting forms and the zero-answering ones answer 0.
    for (const char* name : {"achievement_post", "achievement_increment", "achievement_post_score"})
    {
        double answer = -1;
        // Called overwrites the -1 in every case, with -999 for a result that is not a real, so 0
        // here means a real zero was answered.
        Called(name, {kName, 1.0}, &answer);
        EXPECT_EQ(answer, 0) << name;
    }
    double answer = -1;
    Called("achievement_get_info", {kName}, &answer);
    EXPECT_EQ(answer, 0);
    // The 7 is the login status set in SetUp, so the number reaches the game as it is.
    EXPECT_EQ(Real("Tamrik_OF_IsOnline"), 7);
    EXPECT_EQ(Text("Tamrik_OF_AcceptChallenge"), "accepted");
    EXPECT_EQ(Real("achievement_available"), 1);
    EXPECT_EQ(Real("Tamrik_AchievementsAvailable"), 1);
}

// A post needs exactly a name and a number, and achievements that are available; otherwise nothing is posted.
TEST_F(AchievementCalls, PostsAreCheckedAndNeedAvailableAchievements)
{
    for (const char* name : {"achievement_post", "achievement_increment", "achievement_post_score"})
    {
        SCOPED_TRACE(name);
        // Cleared before every case, since a message left by the one before could satisfy the
        // search for the same words.
        ClearLastError();
        EXPECT_EQ(Called(name, {kName}), "");
        EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos) << LastError();
        ClearLastError();
        EXPECT_EQ(Called(name, {kName, 1.0, 2.0}), "");
        EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos) << LastError();
        ClearLastError();
        // The count is right here and in the next case, so only the types can be at fault: first a
        // number where the name belongs, then a text where the number belongs.
        EXPECT_EQ(Called(name, {1.0, 2.0}), "");
        EXPECT_NE(LastError().find("Illegal argument type"), std::string::npos) << LastError();
        ClearLastError();
        EXPECT_EQ(Called(name, {kName, kOther}), "");
        EXPECT_NE(LastError().find("Illegal argument type"), std::string::npos) << LastError();
        ClearLastError();
        Achievements_SetAvailable(false);
        // Both arguments are valid, so only availability can hold the post back, and it does so
        // without an error.
        EXPECT_EQ(Called(name, {kName, 1.0}), "");
        EXPECT_EQ(LastError(), "") << "not available is no fault";
        // Switched on again for the next name in the loop, whose cases expect argument errors.
        Achievements_SetAvailable(true);
    }
    Achievements_SetAvailable(false);
    EXPECT_EQ(Real("achievement_available"), 0);
}

TEST_F(AchievementCalls, CloudRequestsAnswerTheirIdAndHandOverTheData)
{
    double answer = -1;
    EXPECT_EQ(Called("cloud_string_save", {kName, kOther}, &answer), "cloud save ach_a board_b");
    // The counter is read after the call has finished, so the answer must equal the value the
    // request left in it.
    EXPECT_EQ(answer, g_NextRequestId);
    EXPECT_EQ(Called("cloud_synchronise", {}, &answer), "cloud sync");
    EXPECT_EQ(answer, g_NextRequestId);

    // The file's contents, not its name, must arrive as the data.
    CTempSaveArea::Write(m_area->InSave("cloud.txt"), "saved words");
    EXPECT_EQ(Called("cloud_file_save", {std::string("cloud.txt"), kOther}, &answer), "cloud save saved words board_b");
    EXPECT_EQ(answer, g_NextRequestId);
    // This file exists only in the game's own folder, so the built-in has to look there as well as
    // in the save area.
    CTempSaveArea::Write(m_area->InGame("bundled.txt"), "from the game");
    EXPECT_EQ(Called("cloud_file_save", {std::string("bundled.txt"), kOther}, &answer),
              "cloud save from the game board_b");
    // An empty file is still saved, with an empty text as its data: hence the two spaces in a row
    // in the expected string. A null would have been recorded as "<null>".
    CTempSaveArea::Write(m_area->InSave("empty.txt"), "");
    EXPECT_EQ(Called("cloud_file_save", {std::string("empty.txt"), kOther}, &answer), "cloud save  board_b");

    // The capture must exist before the failing call in order to catch its message. A file that
    // can't be opened makes no platform call and answers 0 instead of a request id.
    CDebugConsoleCapture debug(DebugConsole);
    EXPECT_EQ(Called("cloud_file_save", {std::string("missing.txt"), kOther}, &answer), "");
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(debug.m_Text, "ERROR!!! :: Failed to open file: missing.txt\n");

    // Two arguments, one of them at least a text.
    for (const char* name : {"cloud_string_save", "cloud_file_save"})
    {
        ClearLastError();
        EXPECT_EQ(Called(name, {kName}, &answer), "") << name;
        EXPECT_EQ(answer, 0);
        EXPECT_NE(LastError().find("Illegal argument count"), std::string::npos) << LastError();
        ClearLastError();
        // Neither argument is a text, which is refused; the last case of this test shows that one
        // text among the two is enough.
        EXPECT_EQ(Called(name, {1.0, 2.0}, &answer), "") << name;
        EXPECT_NE(LastError().find("Illegal argument type"), std::string::npos) << LastError();
    }
    ClearLastError();
    // The number is accepted because the other argument is a text, and it reaches the service in
    // text form, as "1".
    EXPECT_EQ(Called("cloud_string_save", {1.0, kOther}, &answer), "cloud save 1 board_b");
}

// The calls without arguments each reach their own service, under every name they have; the older names of the
// social calls hand over their arguments as the newer ones do.
TEST_F(AchievementCalls, EachNameReachesItsOwnService)
{
    // These services are replaced only for this test; the ones set in SetUp stay in the table, and
    // the rows for the social calls use them.
    m_shell.Platform_AchievementLogin = [] { AchLog("login"); };
    m_shell.Platform_AchievementLogout = [] { AchLog("logout"); };
    m_shell.Platform_ResetAchievements = [] { AchLog("reset"); };
    m_shell.Platform_ShowAchievements = [] { AchLog("show achievements"); };
    m_shell.Platform_ShowLeaderboards = [] { AchLog("show boards"); };
    m_shell.Platform_LoadFriends = [] { AchLog("friends"); };
    m_shell.Platform_LoadAchievementProgress = [] { AchLog("progress"); };
    m_shell.Platform_GetChallenges = [] { AchLog("challenges"); };
    m_shell.Platform_OFStartDashboard = [] { AchLog("dashboard"); };
    m_shell.Platform_AchievementEvent = [](const char* n) { AchLog("event " + AchText(n)); };
    // The table was changed after SetUp installed it, so it is installed again before any call.
    Shell_Install(&m_shell);
    // Rows that share an expected string are different names for one service, such as
    // openfeint_start and Tamrik_OF_StartDashboard, which both give "dashboard".
    const struct
    {
        const char* name;
        std::vector<TArg> args;
        std::string call;
    } cases[] = {
        {"Tamrik_LoginAchievements", {}, "login"},
        {"achievement_login", {}, "login"},
        {"Tamrik_LogoutAchievements", {}, "logout"},
        {"achievement_logout", {}, "logout"},
        {"achievement_reset", {}, "reset"},
        {"achievement_show_achievements", {}, "show achievements"},
        {"achievement_show_leaderboards", {}, "show boards"},
        {"achievement_load_friends", {}, "friends"},
        {"achievement_load_progress", {}, "progress"},
        {"achievement_get_challenges", {}, "challenges"},
        {"Tamrik_OF_StartDashboard", {}, "dashboard"},
        {"openfeint_start", {}, "dashboard"},
        {"achievement_event", {kName}, "event ach_a"},
        {"openfeint_send_challenge", {kName, kOther, kThird}, "of challenge ach_a board_b msg_c"},
        {"openfeint_send_invite", {kName}, "of invite ach_a"},
        {"openfeint_send_social", {kName, kOther, kThird}, "of social ach_a board_b msg_c"},
        {"openfeint_set_url", {kName}, "of url ach_a"},
        {"openfeint_send_result", {4.0, kName}, "of result 4 ach_a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Called(c.name, c.args), c.call) << c.name;

    // The one answering 0 and the event, which also says on the error console that it was called.
    double answer = -1;
    Called("achievement_load_progress", {}, &answer);
    EXPECT_EQ(answer, 0);
    {
        // The capture lives only in this block and is compared whole, so the event must write this
        // one line to the error console and nothing else.
        CDebugConsoleCapture errors(ErrorConsole);
        answer = -1;
        Called("achievement_event", {kName}, &answer);
        EXPECT_EQ(errors.m_Text, "Calling F_Tamrik_AchievementEvent\n");
    }
    EXPECT_EQ(answer, 0);
    // The same status of 7 that Tamrik_OF_IsOnline answers, here under another name.
    EXPECT_EQ(Real("achievement_login_status"), 7);
    EXPECT_EQ(Text("openfeint_accept_challenge"), "accepted");
}
