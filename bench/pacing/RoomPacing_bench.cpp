// Frame pacing of the real program: a room of speed 30, 50 or 60 runs on the offscreen video driver until the
// playback file presses Q. The game prints its timer when A is pressed (frame 30) and when Q is pressed (600 frames
// later): the difference gives the frames per second, printed beside the room speed. The main thread's CPU time per
// frame over the frames between is read from /proc while the program runs, as it reaches the first and the last. The
// table rows are the 60 fps room's CPU per frame (the wait must sleep, not spin) and its pacing error.
#include "support/ProgramRun.h"
#include "Files/Runner/CoreHooksInstall.h"
#include "Mac_Runner/ShellInstall.h"
#include "support/ProgramWatch.h"

#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace
{
constexpr int kEarlyFrame = 30;
constexpr int kFramesMeasured = 600;

constexpr int kEventKeyPress = 9;

// obj_timer: its key-press events print the marker TKTIMER and then the game's timer in microseconds; Q also ends
// the game.
constexpr const char* kGameCode = R"(
.code ovl_Object_obj_timer_KeyPress_65
    push.s "TKTIMER"
    conv.s.v
    call show_debug_message 1
    popz.v
    call get_timer 0
    call show_debug_message 1
    popz.v
    exit
.code ovl_Object_obj_timer_KeyPress_81
    push.s "TKTIMER"
    conv.s.v
    call show_debug_message 1
    popz.v
    call get_timer 0
    call show_debug_message 1
    popz.v
    call game_end 0
    popz.v
    exit
)";

std::vector<uint8_t> TimerGame(int roomSpeed, std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.projectName = "Pacing";
    header.displayName = "Pacing";
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);
    SGDAssembly assembly;
    if (!GD_Assemble(writer, kGameCode, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);
    SGDObject timer;
    timer.name = "obj_timer";
    timer.events = {{kEventKeyPress, 'A', 0}, {kEventKeyPress, 'Q', 1}};
    GD_WriteObjt(writer, {timer}, header.version);
    SGDRoom room;
    room.name = "rm_main";
    room.width = 64;
    room.height = 48;
    room.speed = roomSpeed;
    SGDRoomInstance instance;
    instance.id = 100001;
    instance.objectIndex = 0;
    room.instances = {instance};
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

// The timer readings the game printed to its log, in seconds.
std::vector<double> TimerReadings(const fs::path& log)
{
    std::ifstream in(log);
    std::vector<double> readings;
    std::string line;
    bool marked = false;
    while (std::getline(in, line))
    {
        if (marked) readings.push_back(std::atof(line.c_str()) * 1e-6);
        marked = line.find("TKTIMER") != std::string::npos;
    }
    return readings;
}

struct SRun
{
    double wall = -1; // seconds from the A press to the Q press, by the game's timer
    double cpu = -1;  // the main thread's CPU seconds per frame from the A press to the frame before Q's
};

// One run pressing A at the early frame and Q kFramesMeasured frames later; negative figures when the run failed.
// The main thread's CPU time is read when the program reaches each of the two frames.
SRun TimedRun(const fs::path& dir, const fs::path& binary)
{
    SRun result;
    const int quitFrame = kEarlyFrame + kFramesMeasured;
    const fs::path playback = dir / "quit.rec";
    const std::string script = "frames " + std::to_string(quitFrame + 10) + "\nat " + std::to_string(kEarlyFrame) +
                               " key down A\nat " + std::to_string(quitFrame) + " key down Q\n";
    if (!ProgramRun_MakePlayback(dir, script, playback)) return result;
    CProgramWatch watch;
    if (!watch.Start(binary, {"-game", (dir / "game.ovd").string(), "-playback", playback.string()}, dir / "home",
                     dir / "run.log", playback))
        return result;
    int frameA = -1, frameB = -1;
    double cpuA = 0, cpuB = 0;
    const bool exited = watch.Follow(std::chrono::seconds(120),
                                     [&]
                                     {
                                         if (frameA < 0 && watch.Frame() >= kEarlyFrame)
                                             frameA = watch.Frame(), cpuA = watch.Cpu();
                                         // The frame before Q's: the program ends in Q's frame.
                                         if (frameB < 0 && watch.Frame() >= quitFrame - 1)
                                             frameB = watch.Frame(), cpuB = watch.Cpu();
                                         return true;
                                     });
    const int status = watch.Finish();
    if (!exited || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || frameA < 0 || frameB <= frameA)
    {
        std::fprintf(stderr, "run failed:\n%s\n", watch.LogTail().c_str());
        return result;
    }
    const std::vector<double> readings = TimerReadings(dir / "run.log");
    if (readings.size() == 2) result.wall = readings[1] - readings[0];
    result.cpu = (cpuB - cpuA) / (frameB - frameA);
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    fs::path binary = argc > 1 ? fs::path(argv[1]) : ProgramRun_Binary();
    fs::path dir = fs::temp_directory_path() / "tk_room_pacing";
    fs::create_directories(dir / "home");
    std::printf("%-10s %12s %12s %10s %14s\n", "speed", "frames/s", "target", "error %", "main CPU ms/fr");
    int failures = 0;
    for (int speed : {30, 50, 60})
    {
        std::string error;
        if (!ProgramRun_WriteFile(dir / "game.ovd", TimerGame(speed, &error)))
        {
            std::fprintf(stderr, "cannot write the game: %s\n", error.c_str());
            return 1;
        }
        const SRun run = TimedRun(dir, binary);
        if (run.wall <= 0 || run.cpu < 0)
        {
            ++failures;
            continue;
        }
        const double fps = kFramesMeasured / run.wall;
        const double errorPercent = 100.0 * (fps - speed) / speed;
        const double cpuMilliseconds = run.cpu * 1e3;
        std::printf("%-10d %12.2f %12d %10.2f %14.3f\n", speed, fps, speed, errorPercent, cpuMilliseconds);
        if (speed != 60) continue;
        std::printf("TKROW\tempty room at 60 fps: main-thread CPU per frame\t%.3f\t-\tms\n", cpuMilliseconds);
        std::printf("TKROW\tempty room at 60 fps: pacing error\t%.2f\t-\t%%\n", std::fabs(errorPercent));
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
