// A run asked to read a playback file it cannot read, or to write a log it cannot write, says which file and ends
// with a failure status instead of running a game that does not do what was asked.
#include "support/LoaderSeeds.h"
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
namespace fs = std::filesystem;

TEST(RequestedFiles, AFileTheRunCannotUseEndsItWithAFailure)
{
    // mkdtemp replaces the six X's in place, so the string has to be writable and holds the real
    // folder name afterwards.
    std::string pattern = (fs::temp_directory_path() / "tk_requestedXXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const fs::path dir = pattern;
    fs::create_directories(dir / "home");
    fs::create_directories(dir / "folder");
    fs::create_directories(dir / "game");
    std::vector<uint8_t> game;
    // A loadable game is used so that the file named by the option is the only thing that can end
    // the run.
    for (const auto& [name, image] : LoaderSeeds_All())
        if (name == "new-format") game = image;
    ASSERT_TRUE(ProgramRun_WriteFile(dir / "game" / "game.ios", game));

    struct SCase
    {
        std::vector<std::string> args;
        const char* message;
    };
    // "folder" exists but is a directory, while "no-folder" is never created, so a log inside it
    // has no parent to be made in.
    const SCase cases[] = {
        {{"-playback", (dir / "missing.rec").string()}, "Unable to read the playback file"},
        {{"-playback", (dir / "folder").string()}, "Unable to read the playback file"},
        {{"-output", (dir / "no-folder" / "run.txt").string()}, "Unable to write the output file"},
        {{"-output", (dir / "folder").string()}, "Unable to write the output file"},
        {{"-debugoutput", (dir / "no-folder" / "debug.txt").string()}, "Unable to write the debug output file"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.args[0] + " " + c.args[1]);
        std::vector<std::string> args = {"-game", (dir / "game" / "game.ios").string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SProgramRun run;
        ASSERT_TRUE(run.Start(ProgramRun_Binary(), args, dir / "home", dir / "run.log"));
        const int status = run.WaitFor(std::chrono::seconds(60));
        const std::string log = run.LogTail();
        // Killing comes before the checks because a failed ASSERT returns at once and would leave
        // a hung program running.
        run.Kill();
        // -1 means the wait ran out, so it is ruled out before the wait macros decode the status.
        ASSERT_NE(status, -1) << "still running\n" << log;
        ASSERT_TRUE(WIFEXITED(status)) << log;
        EXPECT_EQ(WEXITSTATUS(status), 1) << log;
        // Status 1 also follows a refused game; the message with the path, as in "Unable to read
        // the playback file: .../missing.rec", pins down the cause.
        EXPECT_NE(log.find(std::string(c.message) + ": " + c.args[1]), std::string::npos) << log;
    }
    fs::remove_all(dir);
}
} // namespace
