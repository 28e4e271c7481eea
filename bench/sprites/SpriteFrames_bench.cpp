// Sprites drawn by the real program offscreen: a 640 x 480 room of N moving instances of one 16 x 16 sprite (drawn by
// the default draw), a room speed far above what the frames reach and vertical sync off, so the frames run as fast
// as they can. Two runs per N, Q pressed early and Q pressed M frames later, cancel the start-up: the differences
// give the frames per second and the main thread's CPU time per frame (read from /proc when the program has exited
// and before it is reaped). The reference is love drawing the same N moving sprites through one sprite batch on the
// same driver, timing its main thread over the same M frames.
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
#include <string>
#include <sys/wait.h>

namespace fs = std::filesystem;

namespace
{
constexpr int kEventCreate = 0;
constexpr int kEventKeyPress = 9;
constexpr int kEarlyFrame = 30;
constexpr int kSide = 16;
constexpr int kRoomWidth = 640;
constexpr int kRoomHeight = 480;
constexpr const char* kLoveProgram = "/usr/bin/love";
constexpr double kGoal = 1.0;

// obj_quitter: its create event turns vertical sync off (the frames are not held to the display's refresh); its
// key-press event for Q ends the game. obj_block: its create event sets it moving at half a pixel a frame in a random
// direction.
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
.code ovl_Object_obj_block_Create_0
    push.d 0.5
    conv.d.v
    pop.v.v self.speed
    push.d 360
    conv.d.v
    call random 1
    pop.v.v self.direction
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
    block.events = {{kEventCreate, 0, 2}};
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
    // Waits for the exit without reaping, so the main thread's figures can still be read.
    const bool exited = run.WaitForExitUnreaped(std::chrono::seconds(300));
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double cpu = exited ? run.MainThreadCpuSeconds() : -1;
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

// The reference: love running bench/sprites/love on the same offscreen driver, timing its own main thread over the
// frames after the first ones. Its main-thread CPU milliseconds per frame, or negative when it failed.
double LoveRun(const fs::path& dir, int sprites, int frames)
{
    SProgramRun run;
    const fs::path log = dir / "love.log";
    if (!run.Start(kLoveProgram,
                   {std::string(TK_TEST_SOURCE_DIR) + "/bench/sprites/love", std::to_string(sprites),
                    std::to_string(kEarlyFrame), std::to_string(frames)},
                   dir / "home", log, {"ALSOFT_DRIVERS=null"}))
        return -1;
    const int status = run.WaitFor(std::chrono::seconds(300));
    std::ifstream in(log);
    std::string word;
    double ms = -1;
    while (in >> word)
        if (word == "TKLOVE" && !(in >> ms)) ms = -1;
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "love failed:\n%s\n", run.LogTail().c_str());
        run.Kill();
        return -1;
    }
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    const fs::path binary = argc > 1 ? fs::path(argv[1]) : ProgramRun_Binary();
    const fs::path dir = fs::temp_directory_path() / "tk_sprite_frames";
    fs::create_directories(dir / "home");
    std::printf("%-8s %8s %10s %12s %14s %14s\n", "sprites", "frames", "frames/s", "ms/frame", "main CPU ms/fr",
                "love CPU ms/fr");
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
        const double cpuMilliseconds = (late.cpu - early.cpu) / c.frames * 1e3;
        const double love = LoveRun(dir, c.sprites, c.frames);
        std::printf("%-8d %8d %10.1f %12.3f %14.3f %14.3f\n", c.sprites, c.frames, 1.0 / frameSeconds,
                    frameSeconds * 1e3, cpuMilliseconds, love);
        if (love <= 0)
        {
            ++failures;
            continue;
        }
        std::printf("TKROW\tsprites, %dk moving: main-thread CPU per frame\t%.4f\t%.4f\tms\t%g\n", c.sprites / 1000,
                    cpuMilliseconds, love, kGoal);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
