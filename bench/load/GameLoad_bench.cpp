// The load of a 50 MB game file beside a raw read of it. The writer makes the file: 48 one-megabyte PCM sounds, 200
// objects, a room of 5,000 instances and their names. Ours is the runner's whole start-up on the file at its path, as
// the program starts a game (finding and reading the file, every chunk, the first room with its instances, one frame,
// the end of the run); the reference is reading the file into memory. Both run warm: one untimed run first, then the
// best of several.
#include "support/LoaderRun.h"

#include "Sound/WaveImage.h"
#include "gamedata/GameDataWriter.h"
#include "gamedata/HeaderWriter.h"
#include "gamedata/ObjectWriter.h"
#include "gamedata/RoomWriter.h"
#include "gamedata/SoundWriter.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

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

double Best(const std::function<bool()>& work)
{
    if (!work()) return -1;
    double best = 1e30;
    for (int run = 0; run < kRuns; ++run)
    {
        auto start = std::chrono::steady_clock::now();
        if (!work()) return -1;
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

bool ReadFile(const fs::path& path, std::vector<uint8_t>* out)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    out->resize(fs::file_size(path));
    in.read(reinterpret_cast<char*>(out->data()), static_cast<std::streamsize>(out->size()));
    return static_cast<size_t>(in.gcount()) == out->size();
}
} // namespace

int main()
{
    const fs::path path = fs::temp_directory_path() / "tk_game_load_bench.ios";
    if (!GD_SaveImage(path.string(), LargeGame()))
    {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::vector<uint8_t> bytes;
    const double raw = Best([&] { return ReadFile(path, &bytes); });
    const double ours = Best([&] { return LoaderRun_File(path.c_str()); });
    const double megabytes = static_cast<double>(fs::file_size(path)) / (1 << 20);
    fs::remove(path);
    std::fflush(stdout);
    if (raw <= 0 || ours < 0)
    {
        std::fprintf(stderr, "the load failed\n");
        return 1;
    }
    std::printf("%-10s %12s %12s %8s\n", "file MB", "load ms", "raw read ms", "ratio");
    std::printf("%-10.1f %12.2f %12.2f %8.2f\n", megabytes, ours * 1e3, raw * 1e3, ours / raw);
    return 0;
}
