// The game's program in its bundle, started offscreen with a playback file: it loads the game.ios that the build
// put into its Resources, enters the main loop and plays 120 frames without an error.
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>

namespace fs = std::filesystem;

TEST(GameBundle, StartsFromItsResourcesAndRunsWithoutError)
{
    std::string pattern = (fs::temp_directory_path() / "tk_bundleXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "home");
    const fs::path binary = ProgramRun_GameBinary();
    ASSERT_TRUE(fs::exists(binary)) << binary;
    const fs::path data = binary.parent_path().parent_path() / "Resources" / "game.ios";
    ASSERT_TRUE(fs::exists(data)) << data;

    const fs::path playback = dir / "idle.rec", trace = dir / "trace.txt";
    ASSERT_TRUE(ProgramRun_MakePlayback(dir, "frames 120\n", playback));
    SProgramRun run;
    ASSERT_TRUE(run.Start(binary, {"-playback", playback.string(), "-debugoutput", trace.string()}, dir / "home",
                          dir / "console.log"));
    // Wait for the main loop however long a loaded machine takes to start, then give the 120 frames (two seconds
    // at the rooms' 60 steps a second) their time: the game does not end by itself meanwhile.
    const auto traceText = [&trace]
    {
        std::stringstream text;
        text << std::ifstream(trace).rdbuf();
        return text.str();
    };
    int status = -1;
    for (int tick = 0; tick < 600 && status == -1; ++tick)
    {
        if (traceText().find("Entering main loop.") != std::string::npos) break;
        status = run.WaitFor(std::chrono::milliseconds(200));
    }
    if (status == -1) status = run.WaitFor(std::chrono::seconds(3));
    const std::string console = run.LogTail();
    run.Kill();
    std::stringstream text;
    text << traceText();
    fs::remove_all(dir);

    EXPECT_EQ(status, -1) << "the game ended on its own\n" << console;
    EXPECT_NE(text.str().find("Loaded File " + data.string()), std::string::npos) << text.str().substr(0, 2000);
    EXPECT_NE(text.str().find("Entering main loop."), std::string::npos);
    EXPECT_EQ(console.find("ERROR"), std::string::npos) << console;
}
