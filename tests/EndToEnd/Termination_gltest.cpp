// SIGTERM ends the real program through its orderly path in every kind of engine state: waiting for a development
// host to be confirmed, downloading, pausing between attempts, showing the splash and running a game. Without a game
// under -headless it ends at once with the loader's message.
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
    None,    // no defaults: the shell writes them and waits for confirmation
    Slow,    // a host that takes minutes to send the archive
    Refusing // nothing listens on the port
};

struct STerminationCase
{
    const char* name;
    bool withGame;
    Host host;
    int signalAfterMs;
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
    if (c.host == Host::Slow)
    {
        m_server.SetRoute("/GameAssetsMac.zip", LocalHttp_SlowRoute(1 << 20, 256, 100));
        SetHost(m_server.Port());
    }
    if (c.host == Host::Refusing) SetHost(LocalHttp_UnusedPort());

    ASSERT_TRUE(m_run.Start(ProgramRun_Binary(), {"-game", game}, m_dir / "home", m_dir / "run.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(c.signalAfterMs));
    ASSERT_EQ(m_run.WaitFor(std::chrono::milliseconds(0)), -1) << "ended before the signal\n" << m_run.LogTail();
    kill(m_run.pid, SIGTERM);
    int status = m_run.WaitFor(std::chrono::seconds(10));
    ASSERT_NE(status, -1) << "still running 10 s after one SIGTERM\n" << m_run.LogTail();
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0) << "\n"
                                   << m_run.LogTail();
    EXPECT_EQ(WEXITSTATUS(status), 0) << m_run.LogTail();
}

// State 0 waits for a confirmed host, state 1 downloads, state 4 pauses after a refusal (its second attempt fails
// at about 1 s and the next comes 2 s later), state 8 shows the splash (0.2 s to 3.4 s), state 11 runs the game.
INSTANTIATE_TEST_SUITE_P(EngineStates, TerminationTest,
                         ::testing::Values(STerminationCase{"WaitingForHost", false, Host::None, 1500},
                                           STerminationCase{"Downloading", false, Host::Slow, 1500},
                                           STerminationCase{"PausingBeforeRetry", false, Host::Refusing, 1800},
                                           STerminationCase{"Splash", true, Host::None, 1500},
                                           STerminationCase{"Running", true, Host::None, 5000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(HeadlessWithoutGame, EndsWithTheLoadersMessageAndStatusOne)
{
    std::string pattern = (fs::temp_directory_path() / "tk_headlessXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    fs::create_directories(dir / "home");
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
} // namespace
