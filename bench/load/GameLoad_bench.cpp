// Game loads beside raw reads of the same files, two table rows:
// - the game's own data file (the bundle's game.ios, with the game's compiled code), warm in this process: one
//   untimed run of each, then the best of several;
// - a 50 MB game file made by the data writer (48 one-megabyte PCM sounds, 200 objects, a room of 5,000 instances and
//   their names), each load and each read in a fresh process of its own (this program run again with --once): the
//   median of several.
// A load is the runner's whole start-up on the file at its path, as the program starts a game (finding and reading
// the file, every chunk, the graphics device, the first room with its instances, the end of the run); the reference
// is reading the file into memory. Times are CPU seconds of the process. The game's own file is also timed with its
// first frame, in a row of its own without a goal: texture pages are decoded and handed to GL when first drawn, so
// that frame carries the image decoding (PNG) and the driver's texture uploads of what the first room shows.
// Release build, 8-core machine: the game's load 44 ms (81x a warm raw read of 0.54 ms), with its first frame 252 ms;
// compiling the 28 built-in GL programs at device creation is the largest part of the load (about 45% in a profile).
// Loads timed after runs with a frame cost less than half as much (18-20 ms): the driver keeps work between runs.
#include "support/LoaderRun.h"

#include "Sound/WaveImage.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SoundWriter.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "game/CompiledGame.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 5;
constexpr double kGameGoal = 3.0;
constexpr double kLargeGoal = 2.0;
constexpr int kSounds = 48;
constexpr int kObjects = 200;
constexpr int kInstances = 5000;

std::vector<uint8_t> LargeGame()
{
    CGameDataWriter writer;
    SGDHeader header;
    header.version = 15;
    header.projectName = "LoadBench";
    header.displayName = "LoadBench";
    header.windowWidth = 64;
    header.windowHeight = 48;
    header.roomOrder = {0};
    GD_WriteHeader(writer, header);
    std::vector<std::optional<SGDObject>> objects;
    for (int i = 0; i < kObjects; ++i)
    {
        SGDObject object;
        object.name = "obj_thing" + std::to_string(i);
        object.visible = false;
        objects.push_back(object);
    }
    GD_WriteObjt(writer, objects, header.version);
    SGDRoom room;
    room.name = "rm_main";
    room.width = 640;
    room.height = 480;
    for (int i = 0; i < kInstances; ++i)
    {
        SGDRoomInstance instance;
        instance.id = 100001 + i;
        instance.objectIndex = i % kObjects;
        instance.x = i % 640;
        instance.y = i / 640;
        room.instances.push_back(instance);
    }
    GD_WriteRoom(writer, {room});
    std::vector<SGDSound> sounds;
    std::vector<std::vector<uint8_t>> waves;
    std::string samples(1 << 20, '\0');
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<char>((i * 37) & 0xFF);
    for (int i = 0; i < kSounds; ++i)
    {
        SGDSound sound;
        sound.name = "snd_tone" + std::to_string(i);
        sound.waveIndex = static_cast<uint32_t>(i);
        sounds.push_back(sound);
        waves.push_back(PcmWave(1, 44100, 16, samples));
    }
    GD_WriteSounds(writer, sounds);
    GD_WriteWaves(writer, waves);
    return writer.Build();
}

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds of one run of the work; negative when it failed.
double Timed(const std::function<bool()>& work)
{
    const double start = CpuSeconds();
    return work() ? CpuSeconds() - start : -1;
}

double Best(const std::function<bool()>& work)
{
    if (!work()) return -1;
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run)
    {
        const double t = Timed(work);
        if (t < 0) return -1;
        best = std::min(best, t);
    }
    return best;
}

// The reference: the file read whole into a new buffer (not zero-filled first), with the system's read.
bool ReadFile(const fs::path& path, std::unique_ptr<uint8_t[]>* out, size_t* size)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    bool ok = fstat(fd, &info) == 0;
    *size = ok ? static_cast<size_t>(info.st_size) : 0;
    out->reset(new uint8_t[*size + 1]);
    for (size_t done = 0; ok && done < *size;)
    {
        const ssize_t n = read(fd, out->get() + done, *size - done);
        ok = n > 0;
        done += ok ? static_cast<size_t>(n) : 0;
    }
    close(fd);
    return ok;
}

bool LoadGame(const fs::path& path)
{
    return LoaderRun_File(path.c_str(), true);
}

bool LoadGameAndDrawAFrame(const fs::path& path)
{
    return LoaderRun_File(path.c_str());
}

// The median CPU seconds of runs of this program with --once for the mode and file; negative when one failed.
double FreshMedian(const char* mode, const fs::path& path)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> runs;
    for (int run = 0; run < kRuns; ++run)
    {
        FILE* pipe = popen(("'" + self + "' --once " + mode + " '" + path.string() + "'").c_str(), "r");
        if (pipe == nullptr) return -1;
        // The runner writes its console to the standard output too: the figure is on the line marked TKONCE.
        double seconds = -1;
        char line[4096];
        while (std::fgets(line, sizeof line, pipe) != nullptr)
            if (std::strncmp(line, "TKONCE ", 7) == 0) seconds = std::atof(line + 7);
        if (pclose(pipe) != 0 || seconds < 0) return -1;
        runs.push_back(seconds);
    }
    std::sort(runs.begin(), runs.end());
    return runs[runs.size() / 2];
}

// One timed run in this fresh process: "raw" reads the file, "load" loads it (after making the hidden surface that
// every run of the process shares), "game" loads it with the game's compiled code (for profiles of that load alone).
int Once(const std::string& mode, const fs::path& path)
{
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    double seconds = -1;
    if (mode == "raw")
        seconds = Timed([&] { return ReadFile(path, &bytes, &size); });
    else if (mode == "game")
        CompiledGameInfo_SetFill(&CompiledGame_Fill);
    if ((mode == "load" || mode == "game") && LoaderRun_Prepare()) seconds = Timed([&] { return LoadGame(path); });
    std::fflush(stdout);
    if (seconds < 0) return 1;
    std::printf("\nTKONCE %.6f\n", seconds);
    return 0;
}

// A goal of 0 prints the row without one.
void Row(const char* label, const char* what, double megabytes, double ours, double raw, double goal)
{
    std::printf("%-10s %-44s %12.2f %12.2f %8.2f\n", what, label, ours * 1e3, raw * 1e3, ours / raw);
    std::printf("TKROW\t%s (%.1f MB) vs a raw read\t%.5f\t%.5f\ts CPU\t", label, megabytes, ours, raw);
    if (goal > 0)
        std::printf("%g\n", goal);
    else
        std::printf("-\n");
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0) return Once(argv[2], argv[3]);
    int failures = 0;
    std::printf("%-10s %-44s %12s %12s %8s\n", "file", "", "load ms", "raw read ms", "ratio");

    // The large file, fresh processes.
    const fs::path path = fs::temp_directory_path() / ("tk_game_load_bench" + std::to_string(getpid()) + ".ios");
    if (!GD_SaveImage(path.string(), LargeGame()))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    const double freshRaw = FreshMedian("raw", path);
    const double freshLoad = FreshMedian("load", path);
    const double megabytes = static_cast<double>(fs::file_size(path)) / (1 << 20);
    fs::remove(path);
    if (freshRaw <= 0 || freshLoad < 0)
    {
        std::fprintf(stderr, "the load of the large file failed\n");
        ++failures;
    }
    else
        Row("load of a written game file, fresh process", "large", megabytes, freshLoad, freshRaw, kLargeGoal);

    // The game's own data file with its compiled code, warm in this process.
    const fs::path game = fs::path(TK_BENCH_BUILD_DIR) / "Kestrova.app/Contents/Resources/game.ios";
    std::unique_ptr<uint8_t[]> bytes;
    size_t size = 0;
    const double raw = Best([&] { return ReadFile(game, &bytes, &size); });
    CompiledGameInfo_SetFill(&CompiledGame_Fill);
    const double ours = Best([&] { return LoadGame(game); });
    const double withFrame = Best([&] { return LoadGameAndDrawAFrame(game); });
    CompiledGameInfo_SetFill(nullptr);
    std::fflush(stdout);
    if (raw <= 0 || ours < 0 || withFrame < 0)
    {
        std::fprintf(stderr, "the load of %s failed\n", game.c_str());
        ++failures;
    }
    else
    {
        const double megabytes = static_cast<double>(size) / (1 << 20);
        Row("load of the game's own data file", "game", megabytes, ours, raw, kGameGoal);
        Row("load and first frame of the game's own data file", "game", megabytes, withFrame, raw, 0);
    }
    return failures == 0 ? 0 : 1;
}
