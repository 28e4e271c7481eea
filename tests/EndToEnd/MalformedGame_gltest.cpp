// Started on a file that is no game, the program ends with the loader's message and status 1 instead of running a
// blank window: every "refused-*" input of the loader's regression corpus.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST(MalformedGame, EndsWithTheLoadersMessageAndStatusOne)
{
    std::string pattern = (fs::temp_directory_path() / "tk_malformedXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    fs::path dir = pattern;
    fs::create_directories(dir / "home");
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(fs::path(TK_TEST_SOURCE_DIR) / "fuzz/corpus/gamefile"))
        if (entry.path().filename().string().rfind("refused-", 0) == 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_FALSE(files.empty());
    for (const fs::path& file : files)
    {
        SCOPED_TRACE(file.filename().string());
        SProgramRun run;
        ASSERT_TRUE(run.Start(ProgramRun_Binary(), {"-game", file.string()}, dir / "home", dir / "run.log"));
        int status = run.WaitFor(std::chrono::seconds(20));
        std::string log = run.LogTail();
        run.Kill();
        ASSERT_NE(status, -1) << "still running with a blank window\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << log;
        EXPECT_EQ(WEXITSTATUS(status), 1) << log;
        EXPECT_TRUE(log.find("Unable to load game!!") != std::string::npos ||
                    log.find("Unable to find game!!") != std::string::npos)
            << log;
    }
    fs::remove_all(dir);
}
} // namespace
