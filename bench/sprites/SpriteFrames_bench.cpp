// Sprites drawn by the real program offscreen: a 640 x 480 room of N instances of one 16 x 16 sprite (drawn by the
// default draw), a room speed far above what the frames reach and vertical sync off, so the frames run as fast as
// they can. Two runs
// per N, Q pressed early and Q pressed M frames later, cancel the start-up: the differences give the frames per
// second and the main thread's CPU time per frame (its user and system time read from /proc when the program has
// exited and before it is reaped).
#include "support/ProgramRun.h"

#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr int kEventCreate = 0;
constexpr int kEventKeyPress = 9;
constexpr int kEarlyFrame = 30;
constexpr int kSide = 16;
constexpr int kRoomWidth = 640;
constexpr int kRoomHeight = 480;

// obj_quitter: its create event turns vertical sync off (the frames are not held to the display's refresh); its
// key-press event for Q ends the game.
constexpr const char* kGameCode = R"(
.code ovl_Object_obj_quitter_Create_0
    push.i 0
    conv.i.v
    push.i 0
    conv.i.v
    call display_reset 2
    popz.v
    exit
.code ovl_Object_obj_quitter_KeyPress_81
    call game_end 0
    popz.v
    exit
)";

std::vector<uint8_t> SpriteGame(int sprites, std::string* error)
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.projectName = "Sprites";
    header.displayName = "Sprites";
    header.windowWidth = kRoomWidth;
    header.windowHeight = kRoomHeight;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);

    SGDAssembly assembly;
    if (!GD_Assemble(writer, kGameCode, &assembly, error)) return {};
    GD_WriteAssembly(writer, assembly);

    SGDPageEntry entry;
    entry.w = entry.h = entry.cropW = entry.cropH = entry.origW = entry.origH = kSide;
    const std::vector<SGDTarget> entries = GD_WriteTpag(writer, {entry});
    std::vector<uint8_t> rgba(kSide * kSide * 4);
    for (int i = 0; i < kSide * kSide; ++i)
    {
        rgba[i * 4 + 0] = static_cast<uint8_t>(i * 7);
        rgba[i * 4 + 1] = static_cast<uint8_t>(255 - i);
        rgba[i * 4 + 2] = static_cast<uint8_t>(i * 3);
        rgba[i * 4 + 3] = 255;
    }
    SGDTexturePage page;
    page.image = GD_EncodePNG(kSide, kSide, rgba);
    GD_WriteTxtr(writer, {page}, false);
    SGDSprite sprite;
    sprite.name = "spr_block";
    sprite.width = sprite.height = kSide;
    sprite.bboxRight = sprite.bboxBottom = kSide - 1;
    sprite.frames = entries;
    GD_WriteSprt(writer, {sprite}, false);

    SGDObject quitter;
    quitter.name = "obj_quitter";
    quitter.events = {{kEventCreate, 0, 0}, {kEventKeyPress, 'Q', 1}};
    SGDObject block;
    block.name = "obj_block";
    block.sprite = 0;
    GD_WriteObjt(writer, {quitter, block}, header.version);

    SGDRoom room;
    room.name = "rm_main";
    room.width = kRoomWidth;
    room.height = kRoomHeight;
    room.speed = 1000;
    SGDRoomInstance instance;
    instance.id = 100001;
    room.instances = {instance};
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> x(0, kRoomWidth - kSide), y(0, kRoomHeight - kSide);
    for (int i = 0; i < sprites; ++i)
    {
        instance.id = 100002 + i;
        instance.objectIndex = 1;
        instance.x = x(rng);
        instance.y = y(rng);
        room.instances.push_back(instance);
    }
    GD_WriteRoom(writer, {room});
    return writer.Build();
}

// The thread's user and system time in seconds from /proc (the thread of a process that exited and is not reaped
// yet keeps its figures); negative when it cannot be read.
double ThreadCpuSeconds(pid_t pid)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/stat");
    std::string text{std::istreambuf_iterator<char>(in), {}};
    // The fields after the command name, which ends at the last ')': state is field 3, utime 14 and stime 15.
    const size_t close = text.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i)
    {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

struct SRun
{
    double wall = -1; // seconds from start to exit
    double cpu = -1;  // the main thread's CPU seconds
};

// One run pressing Q at the frame.
SRun TimedRun(const fs::path& dir, const fs::path& binary, int quitFrame)
{
    SRun result;
    const fs::path playback = dir / ("quit" + std::to_string(quitFrame) + ".rec");
    const std::string script =
        "frames " + std::to_string(quitFrame + 10) + "\nat " + std::to_string(quitFrame) + " key down Q\n";
    if (!ProgramRun_MakePlayback(dir, script, playback)) return result;
    SProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    if (!run.Start(binary, {"-game", (dir / "game.ovd").string(), "-playback", playback.string()}, dir / "home",
                   dir / "run.log"))
        return result;
    const auto deadline = start + std::chrono::seconds(300);
    siginfo_t info{};
    // Waits for the exit without reaping, so the main thread's figures can still be read.
    while (std::chrono::steady_clock::now() < deadline)
    {
        info.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(run.pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) break;
        if (info.si_pid == run.pid) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = info.si_pid == run.pid ? ThreadCpuSeconds(run.pid) : -1;
    const int status = run.WaitFor(std::chrono::milliseconds(100));
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "run failed:\n%s\n", run.LogTail().c_str());
        run.Kill();
        return result;
    }
    result.wall = wall;
    result.cpu = cpu;
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    const fs::path binary = argc > 1 ? fs::path(argv[1]) : ProgramRun_Binary();
    const fs::path dir = fs::temp_directory_path() / "tk_sprite_frames";
    fs::create_directories(dir / "home");
    std::printf("%-8s %8s %10s %12s %14s\n", "sprites", "frames", "frames/s", "ms/frame", "main CPU ms/fr");
    int failures = 0;
    struct SCase
    {
        int sprites, frames;
    };
    for (const SCase c : {SCase{1000, 1200}, SCase{5000, 600}, SCase{20000, 300}})
    {
        std::string error;
        if (!ProgramRun_WriteFile(dir / "game.ovd", SpriteGame(c.sprites, &error)))
        {
            std::fprintf(stderr, "cannot write the game: %s\n", error.c_str());
            return 1;
        }
        const SRun early = TimedRun(dir, binary, kEarlyFrame);
        const SRun late = TimedRun(dir, binary, kEarlyFrame + c.frames);
        if (early.wall < 0 || late.wall <= early.wall || early.cpu < 0 || late.cpu < 0)
        {
            ++failures;
            continue;
        }
        const double frameSeconds = (late.wall - early.wall) / c.frames;
        std::printf("%-8d %8d %10.1f %12.3f %14.3f\n", c.sprites, c.frames, 1.0 / frameSeconds, frameSeconds * 1e3,
                    (late.cpu - early.cpu) / c.frames * 1e3);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
