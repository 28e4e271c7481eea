// Frame pacing of the real program: a room of speed 30, 50 or 60 runs on the offscreen video driver until the
// playback file presses Q. Two runs per speed, Q early and Q 600 frames later, cancel the start-up; the difference
// gives the frames per second, printed beside the room speed.
#include "support/ProgramRun.h"
#include "support/QuitOnKeyGame.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace
{
constexpr int kEarlyFrame = 30;
constexpr int kFramesMeasured = 600;

// Seconds from start to exit of one run pressing Q at the frame; negative when the run failed.
double TimedRun(const fs::path& dir, const fs::path& binary, int quitFrame)
{
    fs::path playback = dir / ("quit" + std::to_string(quitFrame) + ".rec");
    std::string script =
        "frames " + std::to_string(quitFrame + 10) + "\nat " + std::to_string(quitFrame) + " key down Q\n";
    if (!ProgramRun_MakePlayback(dir, script, playback)) return -1;
    SProgramRun run;
    auto start = std::chrono::steady_clock::now();
    if (!run.Start(binary, {"-game", (dir / "game.ovd").string(), "-playback", playback.string()}, dir / "home",
                   dir / "run.log"))
        return -1;
    int status = run.WaitFor(std::chrono::seconds(120));
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "run failed:\n%s\n", run.LogTail().c_str());
        run.Kill();
        return -1;
    }
    return seconds;
}
} // namespace

int main(int argc, char** argv)
{
    fs::path binary = argc > 1 ? fs::path(argv[1]) : ProgramRun_Binary();
    fs::path dir = fs::temp_directory_path() / "tk_room_pacing";
    fs::create_directories(dir / "home");
    std::printf("%-10s %12s %12s %10s\n", "speed", "frames/s", "target", "error %");
    int failures = 0;
    for (int speed : {30, 50, 60})
    {
        std::string error;
        if (!ProgramRun_WriteFile(dir / "game.ovd", QuitOnKeyGame(speed, &error)))
        {
            std::fprintf(stderr, "cannot write the game: %s\n", error.c_str());
            return 1;
        }
        double early = TimedRun(dir, binary, kEarlyFrame);
        double late = TimedRun(dir, binary, kEarlyFrame + kFramesMeasured);
        if (early < 0 || late < 0 || late <= early)
        {
            ++failures;
            continue;
        }
        double fps = kFramesMeasured / (late - early);
        std::printf("%-10d %12.2f %12d %10.2f\n", speed, fps, speed, 100.0 * (fps - speed) / speed);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
