// SIGTERM ends the real program through its orderly path in every kind of engine state: waiting for a development
// host to be chosen (with defaults that name a live host, which is asked nothing), downloading, pausing between
// attempts, showing the splash, waiting for a debugger and running a game. Each signal is sent once the program's log
// shows it reached the state. Without a game under -headless it ends at once with the loader's message, and
// without a window at once with status 1.
#include "support/LocalHttpServer.h"
#include "support/ProgramRun.h"
#include "support/QuitOnKeyGame.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

enum class Host
{
    None,     // no host asked for
    Defaults, // the user defaults name a live host, as an earlier run may have left them; no -devhost
    Slow,     // -devhost names a host that takes minutes to send the archive
    Refusing  // -devhost names a port nothing listens on
};

struct STerminationCase
{
    const char* name;
    bool withGame;
    Host host;
    const char* extraArgument; // or null
    const char* readyLine;     // the log line that shows the state was reached
    int signalAfterMs;         // further wait after it
};

void PrintTo(const STerminationCase& c, std::ostream* out)
{
    *out << c.name;
}

class TerminationTest : public ::testing::TestWithParam<STerminationCase>
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "tk_terminationXXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_dir = pattern;
        fs::create_directories(m_dir / "home");
    }
    void TearDown() override
    {
        m_run.Kill();
        if (!m_dir.empty()) fs::remove_all(m_dir);
    }

    // Writes the development host's address and port into the program's user defaults.
    void SetHost(int port)
    {
        fs::path folder = m_dir / "home/.config/org.tkg.kestrova";
        fs::create_directories(folder);
        std::ofstream(folder / "defaults")
            << "host_ip_address_preference=127.0.0.1\nhost_port_preference=" << port << "\n";
    }

    fs::path m_dir;
    SProgramRun m_run;
    CLocalHttpServer m_server;
};

TEST_P(TerminationTest, SignalEndsTheProgramInOrder)
{
    const STerminationCase& c = GetParam();
    std::string game = (m_dir / "missing.ios").string();
    if (c.withGame)
    {
        std::string error;
        game = (m_dir / "game.ovd").string();
        ASSERT_TRUE(ProgramRun_WriteFile(game, QuitOnKeyGame(60, &error))) << error;
    }
    std::vector<std::string> args = {"-game", game};
    if (c.extraArgument != nullptr) args.push_back(c.extraArgument);
    if (c.host == Host::Defaults)
    {
        m_server.SetRoute("/GameAssetsMac.zip", {200, {}, "not asked for"});
        SetHost(m_server.Port());
    }
    if (c.host == Host::Slow)
    {
        m_server.SetRoute("/GameAssetsMac.zip", LocalHttp_SlowRoute(1 << 20, 256, 100));
        args.insert(args.end(), {"-devhost", "127.0.0.1:" + std::to_string(m_server.Port())});
    }
    if (c.host == Host::Refusing)
        args.insert(args.end(), {"-devhost", "127.0.0.1:" + std::to_string(LocalHttp_UnusedPort())});

    ASSERT_TRUE(m_run.Start(ProgramRun_Binary(), args, m_dir / "home", m_dir / "run.log"));
    ASSERT_TRUE(m_run.WaitForLog(c.readyLine, std::chrono::seconds(60))) << "no \"" << c.readyLine << "\" in the log\n"
                                                                         << m_run.LogTail();
    std::this_thread::sleep_for(std::chrono::milliseconds(c.signalAfterMs));
    ASSERT_EQ(m_run.WaitFor(std::chrono::milliseconds(0)), -1) << "ended before the signal\n" << m_run.LogTail();
    kill(m_run.pid, SIGTERM);
    int status = m_run.WaitFor(std::chrono::seconds(10));
    ASSERT_NE(status, -1) << "still running 10 s after one SIGTERM\n" << m_run.LogTail();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << m_run.LogTail();
    EXPECT_EQ(WEXITSTATUS(status), 0) << m_run.LogTail();
    if (c.host == Host::Defaults)
    {
        EXPECT_TRUE(m_server.Received().empty()) << "stored defaults alone made the program fetch code";
    }
    // A refused download is logged with the transfer's own account of it.
    if (c.host == Host::Refusing)
    {
        EXPECT_NE(m_run.LogText().find("Download Error : "), std::string::npos) << m_run.LogTail();
    }
}

// State 0 waits for a host to be chosen, state 1 downloads, state 4 pauses after a refusal (1 s after the first),
// state 8 shows the splash (0.2 s to 3.4 s after the command line is processed), the first-phase wait holds the game
// for a debugger, state 11 runs the game.
INSTANTIATE_TEST_SUITE_P(
    EngineStates, TerminationTest,
    ::testing::Values(STerminationCase{"WaitingForHost", false, Host::Defaults, nullptr,
                                       "Waiting for the development host", 200},
                      STerminationCase{"Downloading", false, Host::Slow, nullptr, "Connecting...", 200},
                      STerminationCase{"PausingBeforeRetry", false, Host::Refusing, nullptr, "next attempt in", 0},
                      STerminationCase{"Splash", true, Host::None, nullptr, "Processing command line", 1000},
                      STerminationCase{"WaitingForDebugger", true, Host::None, "-debuggerwait", "[DbgServer]", 200},
                      STerminationCase{"Running", true, Host::None, nullptr, "Processing command line", 5000}),
    [](const auto& info) { return std::string(info.param.name); });

// A fresh folder of the temporary directory, with a home folder in it; empty when none could be made.
fs::path RunFolder(const char* prefix)
{
    std::string pattern = (fs::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) return {};
    fs::create_directories(fs::path(pattern) / "home");
    return pattern;
}

TEST(HeadlessWithoutGame, EndsWithTheLoadersMessageAndStatusOne)
{
    const fs::path dir = RunFolder("tk_headless");
    ASSERT_FALSE(dir.empty());
    SProgramRun run;
    ASSERT_TRUE(run.Start(ProgramRun_Binary(),
                          {"-headless", "-game", (dir / "missing.ios").string(), "-output", (dir / "out.log").string()},
                          dir / "home", dir / "run.log"));
    int status = run.WaitFor(std::chrono::seconds(20));
    run.Kill();
    std::ifstream in(dir / "out.log");
    std::string output{std::istreambuf_iterator<char>(in), {}};
    fs::remove_all(dir);
    ASSERT_NE(status, -1) << "a headless run without a game must not wait for a download";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    EXPECT_NE(output.find("Unable to find game!!"), std::string::npos) << output;
}

// Without a window (no video driver to open one) the program ends at once with status 1.
TEST(NoWindow, EndsWithStatusOne)
{
    const fs::path dir = RunFolder("tk_nowindow");
    ASSERT_FALSE(dir.empty());
    SProgramRun run;
    ASSERT_TRUE(run.Start(ProgramRun_Binary(), {"-game", (dir / "missing.ios").string()}, dir / "home", dir / "run.log",
                          {"SDL_VIDEODRIVER=no-such-video-driver"}));
    int status = run.WaitFor(std::chrono::seconds(20));
    const std::string log = run.LogText();
    run.Kill();
    fs::remove_all(dir);
    ASSERT_NE(status, -1) << log;
    ASSERT_TRUE(WIFEXITED(status)) << log;
    EXPECT_EQ(WEXITSTATUS(status), 1) << log;
    EXPECT_NE(log.find("Video start-up failed"), std::string::npos) << log;
}
} // namespace
