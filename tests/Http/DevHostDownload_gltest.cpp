// Engine states 0 to 4 against a development host on 127.0.0.1: nothing is fetched until the person chooses the host
// in this run; the archive is downloaded into the save area, expanded and its game file taken; failures pause in
// state 4 before the next attempt.
#include "Http/ZipFixture.h"
#include "support/ConsoleCapture.h"
#include "support/LocalHttpServer.h"

#include "Files/Runner/CommandLine.h"
#include "Files/Runner/Paths.h"
#include "MacCompat/MCHTTPClient.h"
#include "MacCompat/MCUserDefaults.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/MacHttp.h"
#include "Mac_Runner/Mac_RunnerAppDelegate.h"
#include "Mac_Runner/TKGLView.h"

#include <gtest/gtest.h>

#include <sstream>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace
{

// Drives the delegate by hand: the timer is off, the clock reads m_now and the archive comes from
// a server inside the test process. SetUp leaves the engine in ES_CONNECT with a confirmed host,
// so a test's first performGameStep starts a download unless the test changes the host first.
class DevHostDownload : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of each other's folder;
        // remove_all clears what an earlier process with the same id left.
        m_dir = std::filesystem::temp_directory_path() / ("tk_download_" + std::to_string(getpid()));
        std::filesystem::remove_all(m_dir);
        std::filesystem::create_directories(m_dir);
        const char* old = std::getenv("XDG_DATA_HOME");
        // Copied at once, because the setenv below may invalidate the pointer getenv returned. The
        // separate flag tells an unset variable from an empty one, so TearDown can restore either.
        m_oldDataHome = old != nullptr ? old : "";
        m_hadDataHome = old != nullptr;
        setenv("XDG_DATA_HOME", (m_dir / "data").c_str(), 1);
        Runner_FreeCommandLine();
        Runner_ForgetWorkingDirectory();
        // This global outlives a test. Emptied here, it can match the expected path only when this
        // test's own download has set it.
        g_GameFileName[0] = '\0';

        m_window = MCWindow::Create(64, 48, "test", true);
        // A fatal failure here makes gtest skip the test body but still run TearDown, which copes
        // with the pointers that are still null.
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        m_delegate = std::make_unique<Mac_RunnerAppDelegate>(*m_window, *m_view);
        m_delegate->startTimerAndDisplayLink = false;
        // The lambda reads m_now at each call, so a test moves time by assigning it and no pause
        // has to be waited out.
        m_delegate->clock = [this] { return m_now; };
        m_delegate->entry = {[] {}, [] {}, [] {}, [] {}};
        m_defaults = std::make_unique<MCUserDefaults>((m_dir / "defaults").string());
        // The delegate gets a raw pointer, so the store has to stay alive for as long as the
        // delegate may step.
        m_delegate->userDefaults = m_defaults.get();
        m_defaults->SetString("host_ip_address_preference", "127.0.0.1");
        m_defaults->SetString("host_port_preference", std::to_string(m_server.Port()));
        // The person confirmed the host of the defaults in this run.
        m_delegate->confirmDownloadSettings();
        m_delegate->enterState(ES_CONNECT);
    }

    void TearDown() override
    {
        // The limit is set through a free function and not on the delegate, so the 262144 bytes
        // one test sets would otherwise apply to the tests after it.
        Mac_SetDownloadArchiveLimit(0);
        // A -devhost value takes precedence over the stored host and port, so one left behind
        // would send later tests to a port of this test.
        Runner_SetStringOption(&g_pszDevHost, nullptr);
        // Reverse order of creation: the delegate was built on the view and the window, and the
        // view on the window.
        m_delegate.reset();
        m_view.reset();
        m_window.reset();
        Runner_FreeCommandLine();
        Runner_ForgetWorkingDirectory();
        if (m_hadDataHome)
            setenv("XDG_DATA_HOME", m_oldDataHome.c_str(), 1);
        else
            unsetenv("XDG_DATA_HOME");
        std::filesystem::remove_all(m_dir);
    }

    // Ticks the engine (and lets the HTTP client deliver) until the state is not the given one.
    void TickWhile(int state)
    {
        // After 20 seconds the loop gives up, so a stuck state shows up as a failed expectation in
        // the caller and not as a hang.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (m_delegate->engineState == state && std::chrono::steady_clock::now() < deadline)
        {
            MCHTTPClient::Shared().Poll();
            // Poll may itself change the state. Without this second check the step below would
            // carry the engine one state further, for example from ES_DOWNLOADED to ES_EXPAND,
            // before the caller could look at it.
            if (m_delegate->engineState != state) break;
            m_delegate->performGameStep();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // One engine tick at a time on the delegate's clock.
    void TickAt(double seconds)
    {
        m_now = seconds;
        m_delegate->performGameStep();
    }

    // Packs the entries into a zip in the test folder and serves its bytes under the path the
    // engine asks for. The ASSERT leaves only this helper, so after a failed write the test goes
    // on without the route.
    void ServeArchive(const std::vector<std::pair<std::string, std::string>>& entries)
    {
        std::string zip = (m_dir / "served.zip").string();
        ASSERT_TRUE(WriteZip(zip, entries));
        m_server.SetRoute("/GameAssetsMac.zip", {200, {}, ReadWholeFile(zip)});
    }

    std::filesystem::path m_dir;
    std::string m_oldDataHome;
    bool m_hadDataHome = false;
    double m_now = 0;
    CLocalHttpServer m_server;
    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    std::unique_ptr<Mac_RunnerAppDelegate> m_delegate;
    // Declared after m_delegate and so destroyed before it; this is sound because TearDown has
    // already reset the delegate.
    std::unique_ptr<MCUserDefaults> m_defaults;
};

TEST_F(DevHostDownload, ArchiveIsDownloadedExpandedAndItsGameFileTaken)
{
    // The second entry climbs out of the folder it is expanded into: from game/ the name would
    // land in the save directory itself, where the test looks for it at the end.
    ServeArchive({{"assets/game.ios", "the game"}, {"../outside.txt", "no"}});
    {
        CDebugConsoleCapture log;
        m_delegate->performGameStep();
        EXPECT_EQ(log.Count("127.0.0.1 port " + std::to_string(m_server.Port()) + "\n"), 1u)
            << "the console tells where the game is fetched from";
    }
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    EXPECT_TRUE(m_delegate->downloadPanel.visible);
    EXPECT_EQ(m_delegate->downloadPanel.label, "127.0.0.1 port " + std::to_string(m_server.Port()));
    EXPECT_EQ(m_delegate->downloadPanel.message, "Connecting...");

    TickWhile(ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADED);
    // 0 stands for no request under way; the finished download has given up its id.
    EXPECT_EQ(m_delegate->currentRequest, 0u);
    // Expanding takes two steps. This one only changes the state and the panel's message; the next
    // one does the work.
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_EXPAND);
    EXPECT_EQ(m_delegate->downloadPanel.message, "Downloaded: Expanding...");
    {
        // The console names the folders the archive is expanded into.
        CDebugConsoleCapture log;
        m_delegate->performGameStep();
        // The save directory's name ends with its separator, so the folder name is appended
        // directly.
        const std::string folder = std::string(GetSaveDirectory()) + "game";
        EXPECT_TRUE(log.Contains("game dir name - " + folder + "\n")) << log.m_Text;
        EXPECT_TRUE(log.Contains("assets dir name - " + folder + "/assets\n")) << log.m_Text;
        EXPECT_TRUE(log.Contains("game name - ")) << log.m_Text;
    }
    ASSERT_EQ(m_delegate->engineState, ES_LOAD);

    std::string game = std::string(GetSaveDirectory()) + "game/assets/game.ios";
    EXPECT_STREQ(g_pszGamePath, game.c_str());
    EXPECT_STREQ(g_GameFileName, game.c_str());
    EXPECT_EQ(ReadWholeFile(game), "the game");
    EXPECT_FALSE(std::filesystem::exists(std::string(GetSaveDirectory()) + "outside.txt"));
    EXPECT_FALSE(m_delegate->downloadPanel.visible);
    ASSERT_FALSE(m_server.Received().empty());
    EXPECT_EQ(m_server.Received()[0].path, "/GameAssetsMac.zip");
}

TEST_F(DevHostDownload, ArchiveWithoutGameFileOrNotAnArchiveStartsOverAfterAPause)
{
    // A proper archive that holds no game file: it gets through the download and fails in the
    // expand step, with a message different from that of a file that cannot be expanded.
    ServeArchive({{"assets/readme.txt", "no game here"}});
    m_delegate->performGameStep();
    TickWhile(ES_DOWNLOADING);
    m_delegate->performGameStep();
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_RETRY);
    EXPECT_EQ(m_delegate->downloadPanel.message, "Not an iOS package, will retry...");
    // The failure happened with the clock at 0 and the first pause is 1 second, so this is the
    // earliest time at which the engine goes back to ES_CONNECT.
    TickAt(1.0);
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);

    // A host that answers 404 gives a body that is no archive.
    m_server.SetRoute("/GameAssetsMac.zip", {404, {}, "missing"});
    m_delegate->performGameStep();
    TickWhile(ES_DOWNLOADING);
    // The 404 does not fail the download itself: its body is kept as if it were the archive, and
    // the failure comes two steps later on expanding.
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADED);
    m_delegate->performGameStep();
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_RETRY);
    EXPECT_EQ(m_delegate->downloadPanel.message, "Error on Expand, will retry...");
    // The count carries over from the first attempt; neither the return to ES_CONNECT nor a
    // completed transfer sets it back.
    EXPECT_EQ(m_delegate->downloadFailures, 2);
}

TEST_F(DevHostDownload, RetriesWaitLongerAfterEachFailureUpToThirtySeconds)
{
    // The pause doubles from 1 second: 5 failures give 16, and 6 would give 32 but are held at 30.
    // The entry for 40 shows that a long run of failures stays at the cap and does not overflow.
    const std::pair<int, double> table[] = {{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 30}, {40, 30}};
    for (const auto& [failures, seconds] : table)
        EXPECT_EQ(Mac_RunnerAppDelegate::retryDelayAfter(failures), seconds) << failures << " failures";

    // A refusing host is asked once per pause, not once per tick.
    m_defaults->SetString("host_port_preference", std::to_string(LocalHttp_UnusedPort()));
    // The clock stands still while an attempt runs, so its failure counts from now. The attempts
    // start at 0, 1 and 3 seconds, and the third pause ends at 7.
    double now = 0;
    for (int attempt = 1; attempt <= 3; ++attempt)
    {
        CDebugConsoleCapture log;
        TickAt(now);
        TickWhile(ES_DOWNLOADING);
        ASSERT_EQ(m_delegate->engineState, ES_RETRY) << "attempt " << attempt;
        EXPECT_EQ(m_delegate->downloadFailures, attempt);
        // The console says which attempt failed and how long the next one waits.
        std::ostringstream line;
        line << "Download attempt " << attempt << " failed; next attempt in "
             << Mac_RunnerAppDelegate::retryDelayAfter(attempt) << " s\n";
        EXPECT_TRUE(log.Contains(line.str())) << log.m_Text;
        double pause = Mac_RunnerAppDelegate::retryDelayAfter(attempt);
        // Nine tenths into the pause, for example at 2.8 seconds for the second attempt, which
        // waits from 1 to 3, a tick must not start the next one.
        TickAt(now + pause * 0.9);
        EXPECT_EQ(m_delegate->engineState, ES_RETRY) << "attempt " << attempt << " waits " << pause << " s";
        now += pause;
        TickAt(now);
        EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    }
}

TEST_F(DevHostDownload, ArchiveClaimingTooMuchIsRefusedBeforeExpanding)
{
    // One small entry whose declared size is patched to 2 GiB.
    std::string zip = (m_dir / "claims.zip").string();
    ASSERT_TRUE(WriteZip(zip, {{"assets/game.ios", "the game"}}));
    std::string bytes = ReadWholeFile(zip);
    // These four bytes begin a record of the zip's central directory. The uncompressed size lies
    // 24 bytes into the record, low byte first, so the loop below writes 00 00 00 80.
    size_t central = bytes.find("PK\x01\x02");
    ASSERT_NE(central, std::string::npos);
    const uint32_t claimed = 0x80000000u;
    for (int i = 0; i < 4; ++i)
        bytes[central + 24 + i] = static_cast<char>((claimed >> (8 * i)) & 0xFF);
    m_server.SetRoute("/GameAssetsMac.zip", {200, {}, bytes});

    m_delegate->performGameStep();
    TickWhile(ES_DOWNLOADING);
    m_delegate->performGameStep();
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_RETRY);
    EXPECT_NE(m_delegate->downloadPanel.message.find("too large"), std::string::npos)
        << m_delegate->downloadPanel.message;
    // The refusal comes from the declared size, before the entry's few real bytes are written out.
    EXPECT_FALSE(std::filesystem::exists(std::string(GetSaveDirectory()) + "game/assets/game.ios"));
}

// An archive without end is cut at the limit: the attempt fails, the file is removed and the download waits to try
// again.
TEST_F(DevHostDownload, AnEndlessArchiveFailsAtTheLimitAndItsFileIsRemoved)
{
    // 256 * 1024 is 262144, the number the failure message has to quote.
    Mac_SetDownloadArchiveLimit(256 * 1024);
    m_server.SetRoute("/GameAssetsMac.zip", LocalHttp_EndlessRoute());
    m_delegate->performGameStep();
    ASSERT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    TickWhile(ES_DOWNLOADING);
    // The state goes from downloading straight to the pause, without passing through
    // ES_DOWNLOADED, so a cut archive never reaches the expand step.
    EXPECT_EQ(m_delegate->engineState, ES_RETRY);
    EXPECT_EQ(m_delegate->downloadFailures, 1);
    EXPECT_NE(m_delegate->downloadPanel.message.find("longer than 262144 bytes"), std::string::npos)
        << m_delegate->downloadPanel.message;
    EXPECT_FALSE(std::filesystem::exists(std::string(GetSaveDirectory()) + "game/GameAssetsMac.zip"));
}

TEST_F(DevHostDownload, WrittenDefaultsWaitForConfirmationBeforeAnyRequest)
{
    // An empty store: the step below has to write the host and port itself, and values written
    // that way do not count as a choice.
    auto fresh = std::make_unique<MCUserDefaults>((m_dir / "fresh-defaults").string());
    m_delegate->userDefaults = fresh.get();
    // Takes back the confirmation SetUp gave.
    m_delegate->hostConfirmed = false;
    m_delegate->performGameStep();
    EXPECT_TRUE(m_delegate->downloadSettingsVisible);
    EXPECT_EQ(fresh->StringForKey("host_ip_address_preference").value_or(""), "127.0.0.1");
    EXPECT_EQ(fresh->StringForKey("host_port_preference").value_or(""), "51268");
    for (int i = 0; i < 5; ++i)
        m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    EXPECT_EQ(m_delegate->currentRequest, 0u) << "nothing is fetched from a host nobody chose";

    fresh->SetString("host_port_preference", std::to_string(m_server.Port()));
    m_delegate->confirmDownloadSettings();
    m_delegate->performGameStep();
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    // Cancels the running request while the store it was started from still exists.
    m_delegate->restartDownload();
    // The fresh store dies at the end of this body, before TearDown destroys the delegate, so the
    // pointer is turned back to the fixture's store.
    m_delegate->userDefaults = m_defaults.get();
}

// A later start finds the defaults an earlier one wrote (here naming a live host): they are no choice of the person,
// so nothing is fetched until -devhost names a host or the settings are confirmed in this run.
TEST_F(DevHostDownload, StoredDefaultsAloneFetchNothing)
{
    ServeArchive({{"assets/game.ios", "the game"}});
    m_delegate->hostConfirmed = false;
    for (int i = 0; i < 5; ++i)
    {
        // Polling as well as stepping gives a request started by mistake the chance to reach the
        // server, where Received would show it.
        MCHTTPClient::Shared().Poll();
        m_delegate->performGameStep();
    }
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    EXPECT_EQ(m_delegate->currentRequest, 0u);
    EXPECT_TRUE(m_delegate->downloadSettingsVisible);
    EXPECT_TRUE(m_server.Received().empty());

    // -devhost names the host for this run; its port wins over the stored one.
    m_defaults->SetString("host_port_preference", std::to_string(LocalHttp_UnusedPort()));
    std::string named = "127.0.0.1:" + std::to_string(m_server.Port());
    Runner_SetStringOption(&g_pszDevHost, named.c_str());
    m_delegate->performGameStep();
    ASSERT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->downloadPanel.label, "127.0.0.1 port " + std::to_string(m_server.Port()));
    TickWhile(ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->engineState, ES_DOWNLOADED);
}

TEST_F(DevHostDownload, DevHostThatIsNoAddressAndPortFetchesNothing)
{
    std::string port = std::to_string(m_server.Port());
    // Several values carry the live server's port, so a lenient reading would show up as a request
    // there. 0 and 65536 lie just outside the valid ports 1 to 65535.
    const std::string values[] = {"",
                                  ":" + port,
                                  "127.0.0.1:",
                                  "127.0.0.1:0",
                                  "127.0.0.1:65536",
                                  "127.0.0.1:" + port + "x",
                                  "127.0.0.1/x:" + port,
                                  "user@127.0.0.1:" + port,
                                  "127.0.0.1:" + port + "/GameAssetsMac.zip?"};
    for (const std::string& value : values)
    {
        SCOPED_TRACE(value);
        Runner_SetStringOption(&g_pszDevHost, value.c_str());
        m_delegate->enterState(ES_CONNECT);
        m_delegate->performGameStep();
        // The stored defaults name the live server and SetUp confirmed them, so this also shows
        // that a malformed -devhost is not passed over in their favour.
        EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
        EXPECT_EQ(m_delegate->currentRequest, 0u);
    }
    EXPECT_TRUE(m_server.Received().empty());
}

TEST_F(DevHostDownload, ACallbackAfterTerminationChangesNothing)
{
    // The refused connection puts a failure on its way, which arrives after the engine has been
    // told to terminate.
    m_defaults->SetString("host_port_preference", std::to_string(LocalHttp_UnusedPort()));
    m_delegate->performGameStep();
    ASSERT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->ApplicationShouldTerminate(), MCTerminateReply::Now)
        << "no game was loaded: nothing to restart";
    EXPECT_EQ(m_delegate->engineState, ES_TERMINATED);
    // About 200 milliseconds of polling let that failure come in; it must not move the engine from
    // ES_TERMINATED to ES_RETRY.
    for (int i = 0; i < 100; ++i)
    {
        MCHTTPClient::Shared().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(m_delegate->engineState, ES_TERMINATED);
}

TEST_F(DevHostDownload, RefusedConnectionRetriesThroughStateFourAndRestartCancels)
{
    m_defaults->SetString("host_port_preference", std::to_string(LocalHttp_UnusedPort()));
    m_delegate->performGameStep();
    TickWhile(ES_DOWNLOADING);
    EXPECT_EQ(m_delegate->engineState, ES_RETRY);
    EXPECT_FALSE(m_delegate->downloadPanel.message.empty());
    TickAt(1.0);
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);

    // A slow answer keeps the download under way until restartDownload is called.
    m_server.SetRoute("/GameAssetsMac.zip", LocalHttp_SlowRoute(3000, 500, 50));
    m_defaults->SetString("host_port_preference", std::to_string(m_server.Port()));
    m_delegate->performGameStep();
    ASSERT_EQ(m_delegate->engineState, ES_DOWNLOADING);
    m_delegate->restartDownload();
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT);
    EXPECT_EQ(m_delegate->currentRequest, 0u);
    // Polls for about a quarter of a second, so that a callback from the cancelled request would
    // have time to change the state.
    for (int i = 0; i < 50; ++i)
    {
        MCHTTPClient::Shared().Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(m_delegate->engineState, ES_CONNECT) << "the cancelled download says nothing more";
}

} // namespace
