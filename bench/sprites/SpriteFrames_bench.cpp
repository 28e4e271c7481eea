// Sprites drawn by the real program offscreen: a 640 x 480 room of N moving instances of one 16 x 16 sprite (drawn by
// the default draw), a room speed far above what the frames reach and vertical sync off, so the frames run as fast
// as they can. One run per N: while it runs, the main thread's CPU time is read from /proc when the program starts
// frame 60 and again M frames later (the frame it has reached is the position of its playback file, read a frame at
// a time), which gives the CPU time and the wall time per frame inside the run. At frame 50 the game prints how many
// sprites it holds. The reference is love drawing the same N moving sprites through one sprite batch on the same
// driver, timing its main thread over M frames after its first 60 and printing how many sprites its batch holds;
// both must hold N.
// On Mesa's software rasteriser the two sides differ in what a frame asks of the driver: love draws straight into
// its window, and an offscreen window's swap renders nothing, so its binned frames are rendered only when the
// driver's scene fills; the runner draws the room into the application surface and that onto the window, which
// renders two scenes a frame (at the switch of target, and at the finish before the present). Measured with a small
// GL program drawing one quad a frame each way under a load of 30-45: 0.01 ms of main-thread CPU a frame straight to
// the window, 0.53 ms through a second target, 0.76 ms with the finish as well (the driver setting up and handing
// over scenes and waking its rasteriser threads). The quads cost the driver about the same on both sides (0.8-1.1 us
// each at 1k-20k). The offscreen window keeps the 1024 x 768 it was made with (the game's 640 x 480 does not
// reach it), so love's window is 1024 x 768 too and both clear and present windows of one size.
#include "support/ProgramRun.h"
#include "Files/Runner/CoreHooksInstall.h"
#include "Mac_Runner/ShellInstall.h"
#include "support/ProgramWatch.h"

#include "gamedata/Assembler.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SpriteWriter.h"
#include "gamedata/TexturePageWriter.h"

#include <chrono>
#include <cstdlib>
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
constexpr int kCountFrame = 50;
constexpr int kFirstFrame = 60;
constexpr int kSide = 16;
constexpr int kRoomWidth = 640;
constexpr int kRoomHeight = 480;
constexpr const char* kLoveProgram = "/usr/bin/love";

// obj_quitter: its create event turns vertical sync off (the frames are not held to the display's refresh); its
// key-press event for A prints TKSPRITES and the number of obj_block instances; for Q it ends the game. obj_block:
// its create event sets it moving at half a pixel a frame in a random direction.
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
.code ovl_Object_obj_quitter_KeyPress_65
    push.s "TKSPRITES"
    conv.s.v
    call show_debug_message 1
    popz.v
    push.i 1
    conv.i.v
    call instance_number 1
    call show_debug_message 1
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
    quitter.events = {{kEventCreate, 0, 0}, {kEventKeyPress, 'Q', 1}, {kEventKeyPress, 'A', 2}};
    SGDObject block;
    block.name = "obj_block";
    block.sprite = 0;
    block.events = {{kEventCreate, 0, 3}};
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
    double cpuMilliseconds = -1; // the main thread's CPU per frame
    double frameSeconds = -1;    // wall time per frame
    int sprites = -1;            // the sprites the game said it holds
};

// One run of the program: the frames from kFirstFrame on, about frames of them.
SRun TimedRun(const fs::path& dir, const fs::path& binary, int frames)
{
    SRun result;
    const fs::path playback = dir / "quit.rec";
    const int last = kFirstFrame + frames;
    const std::string script = "frames " + std::to_string(last + 20) + "\nat " + std::to_string(kCountFrame) +
                               " key down A\nat " + std::to_string(kCountFrame + 1) + " key up A\nat " +
                               std::to_string(last + 10) + " key down Q\n";
    if (!ProgramRun_MakePlayback(dir, script, playback)) return result;
    CProgramWatch watch;
    if (!watch.Start(binary, {"-game", (dir / "game.ovd").string(), "-playback", playback.string()}, dir / "home",
                     dir / "run.log", playback))
        return result;
    // The frame reached, the CPU time and the clock where the timed frames begin and end.
    int frameA = -1, frameB = -1;
    double cpuA = 0, cpuB = 0, wallA = 0, wallB = 0;
    const bool exited = watch.Follow(std::chrono::seconds(300),
                                     [&]
                                     {
                                         if (frameA < 0 && watch.Frame() >= kFirstFrame)
                                             frameA = watch.Frame(), cpuA = watch.Cpu(), wallA = watch.Now();
                                         if (frameB < 0 && watch.Frame() >= last)
                                             frameB = watch.Frame(), cpuB = watch.Cpu(), wallB = watch.Now();
                                         return true;
                                     });
    const int status = watch.Finish();
    const auto& lines = watch.Lines();
    for (size_t i = 0; i + 1 < lines.size(); ++i)
        if (lines[i].text == "TKSPRITES") result.sprites = std::atoi(lines[i + 1].text.c_str());
    if (!exited || status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0 || frameA < 0 || frameB <= frameA)
    {
        std::fprintf(stderr, "run failed:\n%s\n", watch.LogTail().c_str());
        return result;
    }
    result.cpuMilliseconds = (cpuB - cpuA) / (frameB - frameA) * 1e3;
    result.frameSeconds = (wallB - wallA) / (frameB - frameA);
    return result;
}

// The reference: love running bench/sprites/love on the same offscreen driver, timing its own main thread over the
// frames after the first ones: its main-thread CPU milliseconds per frame (negative when it failed) and the sprites
// its batch holds.
struct SLove
{
    double cpuMilliseconds = -1;
    int sprites = -1;
};

SLove LoveRun(const fs::path& dir, int sprites, int frames)
{
    SLove result;
    SProgramRun run;
    const fs::path log = dir / "love.log";
    if (!run.Start(kLoveProgram,
                   {std::string(TK_TEST_SOURCE_DIR) + "/bench/sprites/love", std::to_string(sprites),
                    std::to_string(kFirstFrame), std::to_string(frames)},
                   dir / "home", log, {"ALSOFT_DRIVERS=null"}))
        return result;
    const int status = run.WaitFor(std::chrono::seconds(300));
    std::ifstream in(log);
    std::string word;
    while (in >> word)
        if (word == "TKLOVE")
        {
            double fps = 0;
            if (!(in >> result.cpuMilliseconds >> fps >> result.sprites)) result.cpuMilliseconds = -1;
        }
    if (status == -1 || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    {
        std::fprintf(stderr, "love failed:\n%s\n", run.LogTail().c_str());
        run.Kill();
        return {};
    }
    return result;
}
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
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
        const SRun ours = TimedRun(dir, binary, c.frames);
        const SLove love = LoveRun(dir, c.sprites, c.frames);
        if (ours.cpuMilliseconds < 0 || love.cpuMilliseconds <= 0)
        {
            ++failures;
            continue;
        }
        std::printf("%-8d %8d %10.1f %12.3f %14.3f %14.3f\n", c.sprites, c.frames, 1.0 / ours.frameSeconds,
                    ours.frameSeconds * 1e3, ours.cpuMilliseconds, love.cpuMilliseconds);
        if (ours.sprites != c.sprites || love.sprites != c.sprites)
        {
            std::fprintf(stderr, "sprites, %d: ours held %d, love's batch %d\n", c.sprites, ours.sprites, love.sprites);
            ++failures;
            continue;
        }
        std::printf("TKROW\tsprites, %dk moving: main-thread CPU per frame\t%.4f\t%.4f\tms\n", c.sprites / 1000,
                    ours.cpuMilliseconds, love.cpuMilliseconds);
    }
    fs::remove_all(dir);
    return failures == 0 ? 0 : 1;
}
