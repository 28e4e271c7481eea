// Game loads beside raw reads of the same files. The runner maps the game file and reads it page by page as its
// loader walks it, so the reference is the same file mapped the same way with every page touched (read). Rows:
// - the game's own data file (the bundle's game.ios, with the game's compiled code), each load and each read in a
//   fresh process of its own (this program run again with --once): the median of several, the table's goal;
// - the same file warm in this process: one untimed run of each, then the best of several; and with the first frame;
// - a 50 MB game file made by the data writer (48 one-megabyte PCM sounds, 200 objects, a room of 5,000 instances and
//   their names), fresh processes as above;
// and beside each fresh-process row the peak of memory the work added to its process (resident set, MB).
// A load is the runner's whole start-up on the file at its path, as the program starts a game (finding and mapping
// the file, every chunk, the graphics device, the first room with its instances); the clock stops when the game has
// entered its main loop, ready for its first frame, and the raw read's stops when every page has been read. What
// follows on either side (the end of the run, which frees the game and unmaps the file; the raw read's unmapping) is
// timed apart and shown in a row of its own beside the fresh-process rows, without a goal. A fresh process makes its
// hidden GL surface before the timing, as the program has its window before it loads. A load that does not enter the
// game's main loop fails the program. Times are CPU seconds of the process. The load with the first frame has no
// goal and is timed whole, with the end of the run: texture pages are decoded and handed to GL when first drawn, so
// that frame carries the image decoding (PNG) and the driver's texture uploads of what the first room shows.
// Release build, 8-core machine, when the reference still read the file with read(): the game's load 44 ms warm
// (81x a warm read of 0.54 ms), with its first frame 252 ms; compiling the 28 built-in GL programs at device creation
// is the largest part of the load (about 45% in a profile). Loads timed after runs with a frame cost less than half
// as much (18-20 ms): the driver keeps work between runs. In a fresh process (shared, loaded machine) the load takes
// 0.13-0.17 s, about 90% of it linking the built-in GL programs (callgrind over the timed load alone).
#include "support/LoaderRun.h"

#include "Sound/WaveImage.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SoundWriter.h"
#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Runner/CompiledGameInfo.h"
#include "Mac_Runner/ShellInstall.h"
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
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace
{
constexpr int kRuns = 5;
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

// What the reference's reads add up to, kept so that they are not left out.
volatile uint8_t g_Sum = 0;

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// CPU seconds of one run of the work: to the moment it marked itself done (with *done, when the work sets it) and
// whole, with what it does after; negative when it failed.
struct STimes
{
    double done = -1;
    double whole = -1;
};

STimes Timed(const std::function<bool(double* done)>& work)
{
    double done = -1;
    const double start = CpuSeconds();
    const bool ok = work(&done);
    const double end = CpuSeconds();
    if (!ok) return {};
    return {(done >= start ? done : end) - start, end - start};
}

// The best of several runs after an untimed one, to the moment each marked itself done.
double Best(const std::function<bool(double* done)>& work)
{
    if (Timed(work).done < 0) return -1;
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run)
    {
        const double t = Timed(work).done;
        if (t < 0) return -1;
        best = std::min(best, t);
    }
    return best;
}

// The reference: the file mapped as the runner maps it, every page read once (*done is the CPU time then), then
// unmapped; false when it cannot be mapped or the pages read do not cover the file.
bool MapAndTouch(const fs::path& path, size_t* size, double* done)
{
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info = {};
    void* data = MAP_FAILED;
    if (fstat(fd, &info) == 0 && info.st_size > 0)
        data = mmap(nullptr, static_cast<size_t>(info.st_size), PROT_READ | PROT_WRITE, MAP_PRIVATE, fd, 0);
    close(fd);
    if (data == MAP_FAILED) return false;
    *size = static_cast<size_t>(info.st_size);
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const auto* bytes = static_cast<const volatile uint8_t*>(data);
    size_t touched = 0;
    uint8_t sum = 0;
    for (size_t at = 0; at < *size; at += page, touched += std::min(page, *size - at))
        sum = static_cast<uint8_t>(sum + bytes[at]);
    g_Sum = sum;
    *done = CpuSeconds();
    munmap(data, *size);
    return touched == *size;
}

// The process's resident set now and at its peak since the last reset, in kB (negative when unknown).
long StatusKilobytes(const char* field)
{
    std::ifstream in("/proc/self/status");
    std::string name;
    long value = -1;
    while (in >> name)
        if (name == field && in >> value) return value;
    return -1;
}

// Starts counting the peak resident set afresh.
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The load to the start of the first room; *done is the CPU time once the game has entered its main loop, before
// the end of the run.
bool LoadGame(const fs::path& path, double* done)
{
    SLoaderRunSteps steps;
    steps.loadOnly = true;
    steps.during = [](void* context) { *static_cast<double*>(context) = CpuSeconds(); };
    steps.context = done;
    return LoaderRun_File(path.c_str(), steps) && *done >= 0;
}

// Timed whole: the load, the first frame and the end of the run.
bool LoadGameAndDrawAFrame(const fs::path& path, double*)
{
    return LoaderRun_File(path.c_str());
}

// What a fresh process of this program measured: CPU seconds to the end of the work (negative when it failed) and
// with what follows it, and the peak of resident memory the work added, in MB.
struct SFresh
{
    double seconds = -1;
    double withEnd = -1;
    double megabytes = -1;
};

// The medians of runs of this program with --once for the mode and file; negative seconds when one failed.
SFresh FreshMedian(const char* mode, const fs::path& path)
{
    const std::string self = fs::read_symlink("/proc/self/exe").string();
    std::vector<double> seconds, withEnd, megabytes;
    for (int run = 0; run < kRuns; ++run)
    {
        FILE* pipe = popen(("'" + self + "' --once " + mode + " '" + path.string() + "'").c_str(), "r");
        if (pipe == nullptr) return {};
        // The runner writes its console to the standard output too: the figures are on the line marked TKONCE.
        double cpu = -1, whole = -1, added = -1;
        char line[4096];
        while (std::fgets(line, sizeof line, pipe) != nullptr)
        {
            double c = 0, w = 0, a = 0;
            if (std::sscanf(line, "TKONCE %lf %lf %lf", &c, &w, &a) == 3) cpu = c, whole = w, added = a;
        }
        if (pclose(pipe) != 0 || cpu < 0)
        {
            std::fprintf(stderr, "the --once %s run on %s failed\n", mode, path.c_str());
            return {};
        }
        seconds.push_back(cpu);
        withEnd.push_back(whole);
        megabytes.push_back(added);
    }
    for (std::vector<double>* figures : {&seconds, &withEnd, &megabytes})
        std::sort(figures->begin(), figures->end());
    return {seconds[seconds.size() / 2], withEnd[withEnd.size() / 2], megabytes[megabytes.size() / 2]};
}

// One timed run in this fresh process: "raw" maps and touches the file, "load" loads it on its own bytecode (after
// making the hidden surface that every run of the process shares), "game" loads it with the game's compiled code.
// Prints the CPU seconds to the end of the work and with what follows it, and the peak of resident memory the work
// added (MB).
int Once(const std::string& mode, const fs::path& path)
{
    size_t size = 0;
    STimes times;
    if (mode == "game") CompiledGameInfo_SetFill(&CompiledGame_Fill);
    const bool ready = mode == "raw" || ((mode == "load" || mode == "game") && LoaderRun_Prepare());
    ResetPeak();
    const long before = StatusKilobytes("VmRSS:");
    if (ready && mode == "raw")
        times = Timed([&](double* done) { return MapAndTouch(path, &size, done); });
    else if (ready)
        times = Timed([&](double* done) { return LoadGame(path, done); });
    const long peak = StatusKilobytes("VmHWM:");
    std::fflush(stdout);
    if (times.done < 0) return 1;
    std::printf("\nTKONCE %.6f %.6f %.3f\n", times.done, times.whole,
                before >= 0 && peak >= 0 ? (peak - before) / 1024.0 : -1.0);
    return 0;
}

void Row(const char* label, double ours, double raw)
{
    std::printf("%-66s %12.2f %12.2f %8.2f\n", label, ours * 1e3, raw * 1e3, ours / raw);
    std::printf("TKROW\t%s, vs a raw read\t%.5f\t%.5f\ts CPU\n", label, ours, raw);
}

// The fresh-process rows of a file: the load (in the mode) beside the reference, and their peaks of memory. False
// when a run failed.
bool FreshRows(const char* label, const char* mode, const fs::path& path)
{
    const SFresh raw = FreshMedian("raw", path);
    const SFresh load = FreshMedian(mode, path);
    if (raw.seconds <= 0 || load.seconds < 0) return false;
    const std::string row = std::string(label) + ", fresh process";
    Row(row.c_str(), load.seconds, raw.seconds);
    Row((row + ", with the end of the run").c_str(), load.withEnd, raw.withEnd);
    std::printf("%-66s %12.1f %12.1f\n", "  peak memory added (MB)", load.megabytes, raw.megabytes);
    std::printf("TKROW\t%s: peak memory added\t%.1f\t%.1f\tMB\n", row.c_str(), load.megabytes, raw.megabytes);
    return true;
}
} // namespace

int main(int argc, char** argv)
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    if (argc == 4 && std::strcmp(argv[1], "--once") == 0) return Once(argv[2], argv[3]);
    // Writes the large game file alone, for profiling its load with --once load.
    if (argc == 3 && std::strcmp(argv[1], "--write") == 0) return GD_SaveImage(argv[2], LargeGame()) ? 0 : 1;
    int failures = 0;
    std::printf("%-66s %12s %12s %8s\n", "", "load ms", "raw read ms", "ratio");

    // The game's own data file with its compiled code: fresh processes, then warm in this process.
    const fs::path game = fs::path(TK_BENCH_BUILD_DIR) / "Kestrova.app/Contents/Resources/game.ios";
    if (!FreshRows("load of the game's own data file", "game", game))
    {
        std::fprintf(stderr, "the fresh loads of %s failed\n", game.c_str());
        ++failures;
    }
    size_t size = 0;
    const double raw = Best([&](double* done) { return MapAndTouch(game, &size, done); });
    CompiledGameInfo_SetFill(&CompiledGame_Fill);
    const double ours = Best([&](double* done) { return LoadGame(game, done); });
    const double withFrame = Best([&](double* done) { return LoadGameAndDrawAFrame(game, done); });
    CompiledGameInfo_SetFill(nullptr);
    std::fflush(stdout);
    if (raw <= 0 || ours < 0 || withFrame < 0)
    {
        std::fprintf(stderr, "the warm load of %s failed\n", game.c_str());
        ++failures;
    }
    else
    {
        Row("load of the game's own data file, warm", ours, raw);
        Row("load and first frame of the game's own data file, warm", withFrame, raw);
    }

    // The large file, fresh processes.
    const fs::path path = fs::temp_directory_path() / ("tk_game_load_bench" + std::to_string(getpid()) + ".ios");
    if (!GD_SaveImage(path.string(), LargeGame()))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("(the written game file: %.1f MB)\n", static_cast<double>(fs::file_size(path)) / (1 << 20));
    if (!FreshRows("load of a written game file", "load", path))
    {
        std::fprintf(stderr, "the load of the large file failed\n");
        ++failures;
    }
    fs::remove(path);
    return failures == 0 ? 0 : 1;
}
