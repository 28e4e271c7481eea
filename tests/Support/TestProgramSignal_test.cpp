// A test program stops on SIGTERM whatever its test does, also after the windowing library was started (which
// would otherwise turn the signal into a quit event nobody reads) and while the test loops forever.
#include "support/ProgramRun.h"

#include "MacCompat/MCVideo.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// Run only by the test below, in a process of its own: it never ends by itself.
TEST(TestProgramSignal, DISABLED_HangsForever)
{
    ASSERT_TRUE(MCVideo_Init());
    std::printf("hanging now\n");
    std::fflush(stdout);
    for (;;)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(TestProgramSignal, OneSigtermEndsAHangingTest)
{
    std::string pattern = (fs::temp_directory_path() / "tk_testsignalXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    SProgramRun run;
    ASSERT_TRUE(run.Start(fs::read_symlink("/proc/self/exe"),
                          {"--gtest_filter=TestProgramSignal.DISABLED_HangsForever", "--gtest_also_run_disabled_tests"},
                          dir, dir / "run.log"));
    std::string log;
    for (int i = 0; i < 3000 && log.find("hanging now") == std::string::npos; ++i)
    {
        ASSERT_EQ(run.WaitFor(std::chrono::milliseconds(20)), -1) << run.LogTail();
        std::ifstream in(run.log);
        log.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_NE(log.find("hanging now"), std::string::npos) << run.LogTail();
    kill(run.pid, SIGTERM);
    int status = run.WaitFor(std::chrono::seconds(10));
    run.Kill();
    std::string tail = run.LogTail();
    fs::remove_all(dir);
    ASSERT_NE(status, -1) << "the test program went on after SIGTERM\n" << tail;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 128 + SIGTERM) << status << "\n" << tail;
}
} // namespace
