// Start-up of the real program to its first game frame beside love's: each runs an empty game on the offscreen video
// driver whose first draw writes a marker line to its console and ends the game (ours from an object's draw event,
// love's from love.draw). The time is from the start of the process to the moment the marker appears in its console
// log, the median of several runs. Ours shows its splash before the game starts; its real length is read from the
// program's own trace (-debugoutput): from "Create Window", the end of the first start-up phase after which the
// splash states run, to the second "Create Error Form", where the second phase starts once the splash has ended. It
// is taken off ours. The time to the exit is printed too.
#include "support/ProgramRun.h"
#include "Files/Runner/CoreHooksInstall.h"
#include "Mac_Runner/ShellInstall.h"
#include "support/ProgramWatch.h"
#include "support/SmallGame.h"

#include "gamedata/Assembler.h"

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
constexpr const char* kLoveProgram = "/usr/bin/love";
constexpr const char* kMarker = "TKFIRSTFRAME";
constexpr int kEventDraw = 8;

// obj_first: its draw event prints the marker and ends the game.
constexpr const char* kGameCode = R"(
.code ovl_Object_obj_first_Draw_0
    push.s "TKFIRSTFRAME"
    conv.s.v
    call show_debug_message 1
    popz.v
    call game_end 0
    popz.v
    exit
)";

std::vector<uint8_t> FirstFrameGame(std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header = Test_SmallHeader();
    header.version = 15;
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    if (!GD_Assemble(writer, kGameCode, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);
    GD_WriteObjt(writer, {Test_Object("obj_first", {{kEventDraw, 0, 0}})}, header.version);
    SGDRoom room = Test_LoneInstanceRoom("rm_main");
    room.width = 64;
    room.height = 48;
    room.speed = 60;
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

struct SStart
{
    double firstFrame = -1; // seconds from the start to the marker, less the splash
    double splash = 0;      // seconds of splash taken off
    double exit = -1;       // seconds from the start to the exit
};

// One run; firstFrame negative when it failed.
SStart TimedRun(const fs::path& dir, const fs::path& binary, const std::vector<std::string>& args,
                const std::vector<std::string>& extraEnv, bool splash)
{
    SStart result;
    CProgramWatch watch;
    if (!watch.Start(binary, args, dir / "home", dir / "run.log", {}, extraEnv)) return result;
    const bool exited = watch.Follow(std::chrono::seconds(60));
    const double exit = watch.Now();
    const int status = watch.Finish();
    const double marker = watch.SeenAt(kMarker);
    if (splash)
    {
        const double start = watch.SeenAt("Create Window"), end = watch.SeenAt("Create Error Form", 2);
        result.splash = start >= 0 && end > start ? end - start : -1;
    }
    if (!exited || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || marker < 0 || result.splash < 0)
    {
        std::fprintf(stderr,
                     "run of %s failed (exited %d, wait status %d) or showed no first frame (at %g s) or splash (%g "
                     "s):\n%s\n",
                     binary.c_str(), exited, status, marker, result.splash, watch.LogTail().c_str());
        return result;
    }
    result.firstFrame = marker - result.splash;
    result.exit = exit;
    return result;
}

// The run with the median time to the first frame; negative firstFrame when one failed.
SStart Median(const fs::path& dir, const fs::path& binary, const std::vector<std::string>& args,
              const std::vector<std::string>& extraEnv, bool splash)
{
    std::vector<SStart> runs;
    for (int i = 0; i < kRuns; ++i)
    {
        const SStart run = TimedRun(dir, binary, args, extraEnv, splash);
        if (run.firstFrame < 0) return run;
        runs.push_back(run);
    }
    std::sort(runs.begin(), runs.end(), [](const SStart& a, const SStart& b) { return a.firstFrame < b.firstFrame; });
    return runs[runs.size() / 2];
}
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    const fs::path binary = argc > 1 ? fs::path(argv[1]) : ProgramRun_Binary();
    const fs::path dir = fs::temp_directory_path() / "tk_startup_frame";
    fs::create_directories(dir / "home");
    std::string error;
    if (!ProgramRun_WriteFile(dir / "game.ovd", FirstFrameGame(&error)))
    {
        std::fprintf(stderr, "cannot write the game: %s\n", error.c_str());
        return 1;
    }
    const SStart ours = Median(
        dir, binary, {"-game", (dir / "game.ovd").string(), "-debugoutput", (dir / "trace.txt").string()}, {}, true);
    const SStart love = Median(dir, kLoveProgram, {std::string(TK_TEST_SOURCE_DIR) + "/bench/startup/love"},
                               {"ALSOFT_DRIVERS=null"}, false);
    fs::remove_all(dir);
    if (ours.firstFrame < 0 || love.firstFrame < 0) return 1;
    std::printf("%-34s %10s %10s\n", "seconds", "ours", "love");
    std::printf("%-34s %10.3f %10.3f\n", "start to the first frame", ours.firstFrame, love.firstFrame);
    std::printf("%-34s %10.3f %10s\n", "  splash taken off ours", ours.splash, "-");
    std::printf("%-34s %10.3f %10.3f\n", "start to the exit (with splash)", ours.exit, love.exit);
    std::printf("TKROW\tstart-up to the first frame, splash excluded\t%.3f\t%.3f\ts wall\n", ours.firstFrame,
                love.firstFrame);
    return 0;
}
