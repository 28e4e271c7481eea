// Start-up of the real program to its first game frame beside love's: each runs an empty game on the offscreen video
// driver and ends it at its first frame (ours through a playback file pressing Q, love's from its first draw). The
// time is from the start of the process to its exit, the median of several runs; ours is given less the splash's
// fixed 3.4 seconds (0.2 + 0.2 + 3.0 s of splash states before the game's start).
#include "support/ProgramRun.h"
#include "support/QuitOnKeyGame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 5;
constexpr double kSplashSeconds = 3.4;
constexpr double kGoal = 1.0;
constexpr const char* kLoveProgram = "/usr/bin/love";

// Seconds from the start of the program to its exit; negative when it failed.
double TimedRun(const fs::path& dir, const fs::path& binary, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv)
{
    SProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    if (!run.Start(binary, args, dir / "home", dir / "run.log", extraEnv)) return -1;
    const int status = run.WaitFor(std::chrono::seconds(60));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "run of %s failed:\n%s\n", binary.c_str(), run.LogTail().c_str());
        run.Kill();
        return -1;
    }
    return seconds;
}

// The median of the runs; negative when one failed.
double Median(const fs::path& dir, const fs::path& binary, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv = {})
{
    std::vector<double> runs;
    for (int i = 0; i < kRuns; ++i)
    {
        const double seconds = TimedRun(dir, binary, args, extraEnv);
        if (seconds < 0) return -1;
        runs.push_back(seconds);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    const fs::path binary = argc > 1 ? fs::path(argv[1]) : ProgramRun_Binary();
    const fs::path dir = fs::temp_directory_path() / "tk_startup_frame";
    fs::create_directories(dir / "home");
    std::string error;
    const fs::path playback = dir / "quit.rec";
    if (!ProgramRun_WriteFile(dir / "game.ovd", QuitOnKeyGame(60, &error)) ||
        !ProgramRun_MakePlayback(dir, "frames 11\nat 1 key down Q\n", playback))
    {
        std::fprintf(stderr, "cannot write the game: %s\n", error.c_str());
        return 1;
    }
    const double ours = Median(dir, binary, {"-game", (dir / "game.ovd").string(), "-playback", playback.string()});
    const double love =
        Median(dir, kLoveProgram, {std::string(TK_TEST_SOURCE_DIR) + "/bench/startup/love"}, {"ALSOFT_DRIVERS=null"});
    fs::remove_all(dir);
    if (ours < 0 || love < 0) return 1;
    std::printf("%-28s %10s %10s\n", "", "ours s", "love s");
    std::printf("%-28s %10.3f %10.3f\n", "start to first frame, exit", ours, love);
    std::printf("TKROW\tstart-up to the first frame (ours less the 3.4 s splash)\t%.3f\t%.3f\ts wall\t%g\n",
                ours - kSplashSeconds, love, kGoal);
    return 0;
}
