/*
 * Runs the Steam layer's start-up, callback pump and shutdown against a fake Steam library that a
 * test installs on disk. A test places the library, starts Steam through MacAppSteamInit with a
 * bundle id or through Steam_Init with the game header's id, and may then post results for
 * Steam_Process to deliver. What happened is read back from the console text, the fake's own log
 * and globals such as g_bSteamInitFailed. The fake's controls live inside the library, so a test
 * that must change an answer before start-up loads the library itself first. The state is global,
 * so the order of steps within a test matters.
 */
#include "SteamFixture.h"

#include "Files/IO/Mac/LoadSave.h"
#include "Files/Steam/SteamCallbacks.h"
#include "Files/Steam/Steam_Leaderboards.h"
#include "Files/Steam/Steam_RemoteStorage.h"
#include "Files/Steam/Steam_UGC.h"

#include <functional>

namespace
{
std::string ReadFile(const std::string& path)
{
    return CTempSaveArea::Read(path);
}

// The lines of the text that start with one of the prefixes, in order.
std::vector<std::string> LinesStarting(const std::string& text, std::initializer_list<const char*> prefixes)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size())
    {
        size_t end = text.find('\n', start);
        // A last line without a newline still counts, while a text that ends in a newline adds no
        // empty line after it.
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        // The match is at position 0, so "RegisterCallback" does not pick up "UnregisterCallback".
        // A line that matches two prefixes would be added twice, so the prefixes of one call must
        // not overlap.
        for (const char* prefix : prefixes)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        start = end + 1;
    }
    return lines;
}
} // namespace

TEST_F(SteamTest, NoAppIdAttemptsNothing)
{
    InstallLibrary(m_binFolder);
    // Steam is switched on but no id is known. That must not count as a failure, because a failed
    // start is final and would block the attempt with an id further down.
    g_bSteam = true;
    Steam_Init();
    EXPECT_EQ(m_console.m_Text, "");
    EXPECT_FALSE(g_bSteamInitFailed);
    EXPECT_EQ(g_SteamLibrary, nullptr);
    // A later attempt with an id still starts Steam.
    MacAppSteamInit("480");
    EXPECT_TRUE(Steam_IsInitialised());
}

TEST_F(SteamTest, BundleIdStartsSteamWithoutAppIdFile)
{
    InstallLibrary(m_binFolder);
    MacAppSteamInit("480");
    // An id from the bundle is kept negated, while the log shows it as 480. The header's id, in
    // contrast, goes through steam_appid.txt, so the absence of that file shows which route was
    // taken.
    EXPECT_EQ(g_SteamAppId, -480);
    EXPECT_TRUE(Steam_IsInitialised()) << m_console.m_Text;
    EXPECT_NE(m_console.m_Text.find("MacAppSteamInit 480\n"), std::string::npos);
    EXPECT_NE(m_console.m_Text.find("Steam being initialised with appId 480\n"), std::string::npos);
    EXPECT_NE(m_console.m_Text.find("LoadSteamLib and _steamInit both ok\n"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_binFolder + "steam_appid.txt"));

    // The header's attempt at registration only says so.
    m_console.m_Text.clear();
    g_bSteam = true;
    // The id differs from the bundle's 480, so a second start that wrongly went ahead would show
    // up as a file or as extra log lines.
    g_GameHeader.steamAppId = 999;
    Steam_Init();
    EXPECT_EQ(m_console.m_Text, "Steam already initialised\n");
    EXPECT_FALSE(std::filesystem::exists(m_binFolder + "steam_appid.txt"));
}

TEST_F(SteamTest, BundleKeyOfZeroOrNegativeId)
{
    InstallLibrary(m_binFolder);
    // Zero means no id: the call logs its argument and stops without marking a failure, which is
    // why the next call can still start Steam.
    MacAppSteamInit("0");
    EXPECT_EQ(m_console.m_Text, "MacAppSteamInit 0\n");
    EXPECT_EQ(g_SteamAppId, 0);
    // An id that is already negative keeps its sign instead of being flipped: "-570" is stored as
    // -570 and logged as 570, just as "480" is stored as -480.
    MacAppSteamInit("-570");
    EXPECT_EQ(g_SteamAppId, -570);
    EXPECT_NE(m_console.m_Text.find("Steam being initialised with appId 570\n"), std::string::npos);
}

TEST_F(SteamTest, HeaderIdWritesAppIdFileOnlyWithSteamSwitchedOn)
{
    InstallLibrary(m_binFolder);
    // The id alone starts nothing. Steam support must also be on, through the header's own flag as
    // below or through g_bSteam as in the next test.
    g_GameHeader.steamAppId = 480;
    Steam_Init();
    EXPECT_EQ(m_console.m_Text, "") << "Steam support is off";
    EXPECT_FALSE(std::filesystem::exists(m_binFolder + "steam_appid.txt"));

    g_GameHeader.steam = true;
    Steam_Init();
    EXPECT_EQ(ReadFile(m_binFolder + "steam_appid.txt"), "480");
    EXPECT_NE(m_console.m_Text.find("steamfile:" + m_binFolder + "steam_appid.txt\n"), std::string::npos);
    EXPECT_TRUE(Steam_IsInitialised());
}

TEST_F(SteamTest, UnwritableAppIdFileOnlyLogs)
{
    InstallLibrary(m_binFolder);
    std::filesystem::create_directories(m_binFolder + "steam_appid.txt"); // a folder in the file's place
    g_bSteam = true;
    g_GameHeader.steamAppId = 480;
    Steam_Init();
    EXPECT_NE(m_console.m_Text.find("Failed to open " + m_binFolder + "steam_appid.txt\n"), std::string::npos);
    // The file is not a condition for starting: the failed write is logged and start-up carries on
    // to the end.
    EXPECT_TRUE(Steam_IsInitialised());
}

TEST_F(SteamTest, MissingLibraryFailsForGoodAndLeavesProcessAndShutdownIdle)
{
    char* oldGame = g_pszGamePath;
    // Without a game path there is no second folder to search, so the log must say "GameName not
    // set". The path is put back straight after the call, before an ASSERT could leave the test
    // early and pass the null on to later tests.
    g_pszGamePath = nullptr;
    MacAppSteamInit("480");
    g_pszGamePath = oldGame;
    const std::vector<std::string> lines =
        LinesStarting(m_console.m_Text, {"Error:", "dlerror:", "GameName", "Failed", "SteamInit"});
    // The filtered lines keep the log's order, so the indexes also check the sequence: the load
    // beside the executable, its dlerror text, the skipped game folder, then the two failure
    // reports. The ASSERT guards the indexing.
    ASSERT_EQ(lines.size(), 5u) << m_console.m_Text;
    EXPECT_EQ(lines[0], "Error: Failed to load libsteam_api.so from  " + m_binFolder + "libsteam_api.so");
    EXPECT_EQ(lines[1].rfind("dlerror:", 0), 0u);
    EXPECT_EQ(lines[2], "GameName not set at this point");
    EXPECT_EQ(lines[3], "Failed LoadSteamLib() call: Error loading libsteam_api.so");
    EXPECT_EQ(lines[4], "SteamInit failed: Error loading libsteam_api.so");
    EXPECT_TRUE(g_bSteamInitFailed);
    EXPECT_FALSE(Steam_IsInitialised());

    // Failed is final, and the pump and shutdown do nothing.
    InstallLibrary(m_binFolder);
    // The library is in place by now, so only the remembered failure can stop this second attempt.
    // The message says "already initialised" even though Steam_IsInitialised is false, because a
    // failed start also counts as done.
    m_console.m_Text.clear();
    Steam_Init();
    EXPECT_EQ(m_console.m_Text, "Steam already initialised\n");
    Steam_Process();
    Steam_Shutdown();
    EXPECT_EQ(m_console.m_Text, "Steam already initialised\n");
}

TEST_F(SteamTest, LibraryMissingBesideTheExecutableAndInTheGameFolder)
{
    MacAppSteamInit("480");
    const std::vector<std::string> lines =
        LinesStarting(m_console.m_Text, {"Error", "dlerror:", "Failed", "SteamInit"});
    ASSERT_EQ(lines.size(), 5u) << m_console.m_Text;
    EXPECT_EQ(lines[0], "Error: Failed to load libsteam_api.so from  " + m_binFolder + "libsteam_api.so");
    EXPECT_EQ(lines[1].rfind("dlerror:", 0), 0u);
    // The first failure takes two lines, the message and then dlerror's text. The attempt in the
    // game folder puts both on one line, which is why this one is matched by its start and then
    // searched for the path.
    EXPECT_EQ(lines[2].rfind("Error: Failed to load libsteam_api.so: ", 0), 0u);
    EXPECT_NE(lines[2].find(m_area.GameFolder() + "libsteam_api.so"), std::string::npos) << "dlerror's text names it";
    EXPECT_EQ(lines[3], "Failed LoadSteamLib() call: Error loading libsteam_api.so");
    EXPECT_EQ(lines[4], "SteamInit failed: Error loading libsteam_api.so");
    EXPECT_EQ(m_console.m_Text.find("GameName not set"), std::string::npos);
    EXPECT_TRUE(g_bSteamInitFailed);
    EXPECT_FALSE(Steam_IsInitialised());
}

TEST_F(SteamTest, LibraryInGameFolderIsUsedUnlessTheRunnerCanWriteThere)
{
    InstallLibrary(m_area.GameFolder());
    MacAppSteamInit("480");
    EXPECT_TRUE(Steam_IsInitialised()) << m_console.m_Text;
    // The folder beside the executable is tried first and is empty here, so exactly one failure is
    // logged before the game folder's copy is loaded.
    EXPECT_EQ(LinesStarting(m_console.m_Text, {"Error: Failed to load libsteam_api.so from"}).size(), 1u);
}

TEST_F(SteamTest, LibraryInGameFolderInsideSaveAreaIsRefused)
{
    const std::string game = m_area.SaveFolder() + "expanded/game.ios";
    InstallLibrary(m_area.SaveFolder() + "expanded");
    char* oldGame = g_pszGamePath;
    // The global points into the local string, so the old pointer has to be back in place before
    // game is destroyed.
    g_pszGamePath = const_cast<char*>(game.c_str());
    MacAppSteamInit("480");
    g_pszGamePath = oldGame;
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_TRUE(g_bSteamInitFailed);
    EXPECT_EQ(g_SteamLibrary, nullptr);
    EXPECT_NE(m_console.m_Text.find("lies in the save area or a whitelisted folder"), std::string::npos);
}

TEST_F(SteamTest, LibraryInWhitelistedGameFolderIsRefused)
{
    const std::string folder = m_area.Root() + "/picked";
    InstallLibrary(folder);
    // A read entry is enough to rule the folder out as a source for the library, even though it
    // lies outside the save area.
    ASSERT_TRUE(LoadSave_WhitelistAdd(LOADSAVE_WHITELIST_READ, folder.c_str(), true));
    const std::string game = folder + "/game.ios";
    char* oldGame = g_pszGamePath;
    g_pszGamePath = const_cast<char*>(game.c_str());
    MacAppSteamInit("480");
    g_pszGamePath = oldGame;
    // The whitelist outlives the call, so the entry is dropped here before it can affect a later
    // test.
    LoadSave_FreeWhitelists();
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_EQ(g_SteamLibrary, nullptr);
}

TEST_F(SteamTest, InitSafeFalseRunsFailureTail)
{
    InstallLibrary(m_binFolder);
    // Load the copy first so the test can set its answer.
    void* early = dlopen(m_libraryPath.c_str(), RTLD_NOW);
    ASSERT_NE(early, nullptr);
    // dlopen hands out the same loaded object for the same file, so the answer set here is still
    // in force when start-up loads the library by its path.
    Fake<void(int)>("FakeSteam_SetInitSafe")(0);
    MacAppSteamInit("480");
    EXPECT_FALSE(Steam_IsInitialised());
    EXPECT_TRUE(g_bSteamInitFailed);
    // The text runs up to "SteamInit failed: " and leaves open what follows it. As one string it
    // also checks that nothing is logged between these lines.
    const std::string tail = "Steam - SteamAPI_InitSafe\nSteamAPI_InitSafe() failed\nSteam_Init\nSteamInit failed: ";
    EXPECT_NE(m_console.m_Text.find(tail), std::string::npos) << m_console.m_Text;
    EXPECT_EQ(FakeLog().find("GetInterface"), std::string::npos);
    // The extra reference is held until the log has been read, since a failed start may not keep
    // the library loaded by itself.
    dlclose(early);
}

TEST_F(SteamTest, MissingEntryPointIsLoggedAndBindingGoesOn)
{
    // With the second argument set, the installed library lacks SteamAPI_Init, as the single
    // logged error shows. Start-up goes through SteamAPI_InitSafe, so the null pointer does not
    // stop it.
    InstallLibrary(m_binFolder, true);
    MacAppSteamInit("480");
    const std::vector<std::string> errors = LinesStarting(m_console.m_Text, {"ERROR: Failed to find function"});
    ASSERT_EQ(errors.size(), 1u) << m_console.m_Text;
    EXPECT_EQ(errors[0].rfind("ERROR: Failed to find function SteamAPI_Init :error ", 0), 0u);
    EXPECT_EQ(g_SteamAPI.Init, nullptr);
    // A function that was found although another was missing shows that binding did not stop at
    // the error.
    EXPECT_NE(g_SteamAPI.UnregisterCallResult, nullptr);
    EXPECT_TRUE(Steam_IsInitialised());
}

TEST_F(SteamTest, InterfacesStopAtTheFirstMissingOne)
{
    InstallLibrary(m_binFolder);
    void* early = dlopen(m_libraryPath.c_str(), RTLD_NOW);
    ASSERT_NE(early, nullptr);
    // Requests are counted from 0 in the order listed in InterfacesAreRequestedByVersionInOrder:
    // SteamUser018 is 0, screenshots is 9 and HTTP is 10. Adding or moving an interface shifts
    // this number.
    Fake<void(int)>("FakeSteam_SetNullInterfaceFrom")(10); // HTTP and everything after it
    MacAppSteamInit("480");
    // The early reference can go at once, because the successful start holds the library loaded
    // for the checks that follow.
    dlclose(early);
    ASSERT_TRUE(Steam_IsInitialised()) << "a missing interface does not stop start-up";
    EXPECT_NE(g_pSteam->screenshots, nullptr);
    EXPECT_EQ(g_pSteam->http, nullptr);
    EXPECT_EQ(g_pSteam->video, nullptr);
    const std::string log = FakeLog();
    EXPECT_NE(log.find("GetInterface STEAMHTTP_INTERFACE_VERSION002"), std::string::npos);
    EXPECT_EQ(log.find("GetInterface STEAMUNIFIEDMESSAGES"), std::string::npos) << "no request after the first null";
}

TEST_F(SteamTest, StartUpWithoutAnyInterfaceStillCompletes)
{
    InstallLibrary(m_binFolder);
    void* early = dlopen(m_libraryPath.c_str(), RTLD_NOW);
    ASSERT_NE(early, nullptr);
    // From 0 on means that even the first request gets null. The modules then have no interface to
    // work with and must cope, as the UGC message below shows.
    Fake<void(int)>("FakeSteam_SetNullInterfaceFrom")(0);
    MacAppSteamInit("480");
    dlclose(early);
    EXPECT_TRUE(Steam_IsInitialised());
    EXPECT_NE(m_console.m_Text.find("SteamUGC is NULL, stopping init\n"), std::string::npos);
}

TEST_F(SteamTest, InterfacesAreRequestedByVersionInOrder)
{
    StartSteam();
    Steam_Shutdown();
    m_console.m_Text.clear();
    // Emptying the log leaves just the requests of the second start. That start is given no id, so
    // it has to reuse the one left from the first; without an id nothing would be requested.
    Fake<void()>("FakeSteam_ClearLog")();
    g_bSteamInitialised = false;
    Steam_Init();
    const std::vector<std::string> got = LinesStarting(FakeLog(), {"GetInterface"});
    const std::vector<std::string> want = {"SteamUser018",
                                           "SteamFriends015",
                                           "SteamUtils007",
                                           "SteamMatchMaking009",
                                           "SteamMatchMakingServers002",
                                           "STEAMUSERSTATS_INTERFACE_VERSION011",
                                           "STEAMAPPS_INTERFACE_VERSION007",
                                           "SteamNetworking005",
                                           "STEAMREMOTESTORAGE_INTERFACE_VERSION013",
                                           "STEAMSCREENSHOTS_INTERFACE_VERSION002",
                                           "STEAMHTTP_INTERFACE_VERSION002",
                                           "STEAMUNIFIEDMESSAGES_INTERFACE_VERSION001",
                                           "SteamController003",
                                           "STEAMUGC_INTERFACE_VERSION007",
                                           "STEAMAPPLIST_INTERFACE_VERSION001",
                                           "STEAMMUSIC_INTERFACE_VERSION001",
                                           "STEAMMUSICREMOTE_INTERFACE_VERSION001",
                                           "STEAMHTMLSURFACE_INTERFACE_VERSION_003",
                                           "STEAMINVENTORY_INTERFACE_V001",
                                           "STEAMVIDEO_INTERFACE_V001"};
    // Stops the test on a length mismatch, because the loop below indexes got with the positions
    // of want.
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i)
        EXPECT_EQ(got[i], "GetInterface " + want[i]);
    EXPECT_NE(g_pSteam->video, nullptr);
}

TEST_F(SteamTest, ModulesStartAndStopInOrder)
{
    InstallLibrary(m_binFolder);
    MacAppSteamInit("480");
    EXPECT_EQ(LinesStarting(m_console.m_Text, {"Steam - Steam_"}),
              (std::vector<std::string>{"Steam - Steam_UserStats_Init()", "Steam - Steam_RemoteStorage_Init()",
                                        "Steam - Steam_Screenshots_Init()", "Steam - Steam_Friends_Init()",
                                        "Steam - Steam_UGC_Init()"}));
    // Each module registers its callbacks in its own order; screenshots are hooked before friends register.
    EXPECT_EQ(LinesStarting(FakeLog(),
                            {"RegisterCallback", "HookScreenshots", "SetWarningMessageHook", "RequestCurrentStats"}),
              (std::vector<std::string>{"SetWarningMessageHook", "RegisterCallback 1102", "RegisterCallback 1103",
                                        "RegisterCallback 1101", "RequestCurrentStats", "RegisterCallback 2302",
                                        "HookScreenshots 1", "RegisterCallback 331", "RegisterCallback 1321",
                                        "RegisterCallback 1322", "RegisterCallback 3405"}));
    // The warning hook writes Steam's text as it is.
    EXPECT_NE(m_console.m_Text.find("%s %n fake warning\n"), std::string::npos);
    // The start-up says where it is: the hook before the modules, the end once every module has started.
    const size_t hook = m_console.m_Text.find("Steam - SteamClient()->SetWarningMessageHook()\n");
    // If the hook line were missing, hook would be npos, which is less than nothing, so the check
    // would fail. A missing module line cannot slip through either, as the list above already
    // demands it.
    EXPECT_LT(hook, m_console.m_Text.find("Steam - Steam_UserStats_Init()\n"));
    // The two lines must follow each other directly. The id is printed in decimal as a signed
    // long, here 76561197960270388, which needs a 64-bit long.
    EXPECT_TRUE(m_console.Contains("Steam - Steam_UGC_Init()\nLogged in steam user id " +
                                   std::to_string(static_cast<long>(0x0110000100001234ull)) + "\n"))
        << m_console.m_Text;
    // The message "being set to true" ends without a newline, so the next one, "Steam_Init", runs
    // on in the same line.
    const std::string end = "g_bSteamInitialised being set to trueSteam_Init\nLoadSteamLib and _steamInit both ok\n";
    // The min keeps the start position from wrapping below zero when the log is shorter than the
    // expected end; the comparison then fails with a readable text instead of substr throwing.
    EXPECT_EQ(m_console.m_Text.substr(m_console.m_Text.size() - std::min(end.size(), m_console.m_Text.size())), end)
        << m_console.m_Text;

    Fake<void()>("FakeSteam_ClearLog")();
    m_console.Clear();
    Steam_Shutdown();
    EXPECT_EQ(m_console.m_Text, "Steam_Shutdown\n");
    EXPECT_FALSE(Steam_IsInitialised());
    // Modules stop in the order they started, but each one drops its own callbacks in reverse:
    // 1102, 1103, 1101 were registered and 1101, 1103, 1102 are removed. SteamAPI_Shutdown comes
    // last, after the final unregistration.
    EXPECT_EQ(LinesStarting(FakeLog(), {"Unregister", "SteamAPI_Shutdown"}),
              (std::vector<std::string>{"UnregisterCallback 1101", "UnregisterCallback 1103", "UnregisterCallback 1102",
                                        "UnregisterCallback 2302", "UnregisterCallback 331", "UnregisterCallback 3405",
                                        "UnregisterCallback 1322", "UnregisterCallback 1321", "SteamAPI_Shutdown"}));
    EXPECT_EQ(Fake<int(int)>("FakeSteam_RegisteredCount")(331), 0);
    EXPECT_NE(g_SteamLibrary, nullptr) << "the library stays loaded";
}

TEST_F(SteamTest, ProcessRunsCallbacksOnlyWhileInitialised)
{
    StartSteam();
    const GameOverlayActivated_t on{1};
    Post(on);
    // The callback is already waiting when the flag goes down. The pump must then leave it alone
    // without losing it, since the second Steam_Process still delivers it.
    g_bSteamInitialised = false;
    Steam_Process();
    EXPECT_EQ(m_console.m_Text, "");
    g_bSteamInitialised = true;
    Steam_Process();
    EXPECT_EQ(m_console.m_Text, "Steam overlay now active\n");
}

namespace
{
// Records each delivery as a pair of handle and I/O flag, so a test can check both how often the
// result arrived and what it carried.
struct SResultOwner
{
    void OnFind(LeaderboardFindResult_t* result, bool ioFailure)
    {
        calls.push_back({result->m_hSteamLeaderboard, ioFailure});
    }
    std::vector<std::pair<uint64_t, bool>> calls;
};
} // namespace

TEST_F(SteamTest, CallResultDeliversItsHandleOnceWithTheIoFlag)
{
    StartSteam();
    // Declared outside the inner block so that it outlives the call result, which is given its
    // address.
    SResultOwner owner;
    {
        CCallResult<SResultOwner, LeaderboardFindResult_t> result;
        result.Set(41, &owner, &SResultOwner::OnFind);
        // The size is 12 and not 16, as natural alignment of the 64-bit handle would give on a
        // 64-bit system. The structure must match the library's packing.
        EXPECT_EQ(Fake<int(uint64_t)>("FakeSteam_CallResultSize")(41), 12);
        // Setting a new handle while 41 is still pending gives up the old one first, hence the
        // unregistration between the two registrations in the log.
        result.Set(42, &owner, &SResultOwner::OnFind);
        EXPECT_NE(FakeLog().find("RegisterCallResult 41\nUnregisterCallResult 41\nRegisterCallResult 42\n"),
                  std::string::npos)
            << FakeLog();

        const LeaderboardFindResult_t found{7, 1};
        Complete(41, found); // the old handle: nobody waits for it
        // This is the one that arrives: handle 7 with the I/O flag set. The completion after it
        // finds nobody waiting, since a call result is used up by its first delivery, so
        // owner.calls holds one entry.
        Complete(42, found, true);
        Complete(42, found);
        Steam_Process();
        ASSERT_EQ(owner.calls.size(), 1u);
        EXPECT_EQ(owner.calls[0], std::make_pair(uint64_t{7}, true));
        EXPECT_FALSE(result.IsActive());

        result.Set(0, &owner, &SResultOwner::OnFind); // a refused call registers nothing
        EXPECT_FALSE(result.IsActive());
        EXPECT_EQ(LinesStarting(FakeLog(), {"RegisterCallResult 0"}).size(), 0u);
    }
}

TEST_F(SteamTest, RegisteredCallbacksReportTheirSizes)
{
    StartSteam();
    // A count of 1 also rules out a module registering the same callback twice.
    EXPECT_EQ(Fake<int(int)>("FakeSteam_RegisteredCount")(331), 1);
    EXPECT_EQ(Fake<int(int)>("FakeSteam_CallbackSize")(331), 1);
    EXPECT_EQ(Fake<int(int)>("FakeSteam_CallbackSize")(2302), 1);
}

TEST_F(SteamTest, CallbackObjectsReportTheirParameterSizes)
{
    StartSteam();
    // Pairs of callback number and parameter size in bytes. Sizes such as 12 and 20 are not
    // multiples of 8, so structures with 64-bit members must be packed more tightly than the
    // compiler's default.
    const std::pair<int, int> callbacks[] = {{331, 1},    {2302, 1},  {1101, 20}, {1102, 12},
                                             {1103, 148}, {1321, 12}, {1322, 12}, {3405, 12}};
    for (const auto& [id, size] : callbacks)
    {
        EXPECT_EQ(Fake<int(int)>("FakeSteam_RegisteredCount")(id), 1) << id;
        EXPECT_EQ(Fake<int(int)>("FakeSteam_CallbackSize")(id), size) << id;
    }

    const std::string item = "item.bin";
    // Gives the fake a four-byte file under the name that the publish step below uses. The
    // decltype takes the function's signature from its declaration, so the two cannot drift apart.
    Fake<decltype(FakeSteam_SetFile)>("FakeSteam_SetFile")(item.c_str(), "data", 4);
    // Each step leaves the call result it started waiting for the last call.
    const struct
    {
        // Used in failure messages alone; the size check goes by the handle of the last call.
        int id;
        std::function<void()> start;
        int size;
    } results[] = {
        {1104, [] { steam_upload_score_buffer("lb", -1, false, 1); }, 12},
        {1106,
         [this] {
             // Answers the leaderboard search begun by the row before. The score upload is made
             // when that answer is delivered, so this row works only directly after it.
             Complete(LastCall(), LeaderboardFindResult_t{55, 1}), Steam_Process();
         },
         28},
        {1105, [] { Steam_DownloadScores("lb", 0, 1); }, 20},
        {1307, [&item] { Steam_PublishWorkshopFile(item.c_str(), "", "Title", ""); }, 272},
        {1309,
         [this]
         {
             // Answers the file share begun by the publish row. A result of 1 is success, which
             // lets the publish call itself go out during Steam_Process.
             RemoteStorageFileShareResult_t shared{};
             shared.m_eResult = 1;
             Complete(LastCall(), shared);
             Steam_Process();
         },
         16},
        {1313, [] { Steam_UGC_SubscribeItem(5); }, 12},
        {1315, [] { Steam_UGC_UnsubscribeItem(5); }, 12},
        {1317, [] { Steam_UGC_Download(3, "d.dat"); }, 288},
        {3401, [] { Steam_UGC_SendQuery(500); }, 24},
        {3402, [] { Steam_UGC_RequestItemDetails(5, 0); }, 9768},
        {3403, [] { Steam_UGC_CreateItem(480, 0); }, 16},
        {3404, [] { Steam_UGC_SubmitItemUpdate(777, "note"); }, 8},
    };
    for (const auto& r : results)
    {
        // Comparing handles proves that the step made a new call. Otherwise the size check would
        // read the previous step's call, and later steps would answer the wrong one, so the ASSERT
        // ends the test.
        const uint64_t before = LastCall();
        r.start();
        ASSERT_NE(LastCall(), before) << r.id << " made no call";
        EXPECT_EQ(Fake<int(uint64_t)>("FakeSteam_CallResultSize")(LastCall()), r.size) << r.id;
    }
}
