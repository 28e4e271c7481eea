#include "Files/Runner/CommandLine.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/VUZoviVA/ALC.h"
#include "support/ConsoleCapture.h"
#include "tests/Sound/DiskAudio.h"
#include "tests/Sound/WaveImage.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

namespace
{
namespace fs = std::filesystem;

// Waits until the disk output has grown by the given bytes past a size; the new size.
uintmax_t GrowBy(const std::string& path, uintmax_t from, uintmax_t bytes)
{
    for (int i = 0; i < 5000; ++i)
    {
        const uintmax_t size = fs::exists(path) ? fs::file_size(path) : 0;
        if (size >= from + bytes) return size;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return fs::file_size(path);
}

float Peak(const std::vector<float>& samples, size_t from, size_t to)
{
    float peak = 0.0f;
    for (size_t i = from; i < to && i < samples.size(); ++i)
        peak = std::max(peak, std::fabs(samples[i]));
    return peak;
}

// One second of a 440 Hz tone at half scale in the folder as theme.mp3, encoded by the MP3 encoder of the test tools.
void WriteTheme(const fs::path& dir)
{
    fs::create_directories(dir);
    std::string samples;
    for (int i = 0; i < 44100; ++i)
    {
        const int16_t v = static_cast<int16_t>(16384 * std::sin(2 * 3.14159265 * 440 * i / 44100.0));
        samples += std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
    }
    const std::vector<uint8_t> wave = PcmWave(1, 44100, 16, samples);
    FILE* f = std::fopen((dir / "tone.wav").c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(wave.data(), 1, wave.size(), f);
    std::fclose(f);
    const std::string encode =
        "lame --silent -b 96 '" + (dir / "tone.wav").string() + "' '" + (dir / "theme.mp3").string() + "'";
    ASSERT_EQ(std::system(encode.c_str()), 0);
}

TEST(LegacyMusic, MP3PlaysPausesAndResumesInTheOutput)
{
    const fs::path dir = fs::path(std::getenv("TK_BUILD_DIR")) / "LegacyMusic";
    ASSERT_NO_FATAL_FAILURE(WriteTheme(dir));

    // The music is found beside the game file, under its lower-cased name.
    char* savedGamePath = g_pszGamePath;
    std::string gamePath = (dir / "game.ios").string();
    g_pszGamePath = gamePath.data();
    CDiskAudio disk("LegacyMusic.raw");
    SND_Init();
    SND_Play("Theme.mp3", -1, true);
    EXPECT_TRUE(SND_IsPlaying("Theme.mp3", -1));

    // The output runs on while the test measures it: every boundary is taken on the far side of its change, and the
    // blocks mixed around a change (with the file's own buffering) are left out by a margin.
    auto sizeNow = [&disk] { return GrowBy(disk.Path(), 0, 0); };
    const uintmax_t started = sizeNow();
    const uintmax_t playing = GrowBy(disk.Path(), started, 256 * 1024);
    Music_Pause();
    const uintmax_t pausedAt = sizeNow();
    EXPECT_FALSE(SND_IsPlaying("Theme.mp3", -1));
    const uintmax_t paused = GrowBy(disk.Path(), pausedAt, 512 * 1024);
    Music_Resume();
    const uintmax_t resumedAt = sizeNow();
    EXPECT_TRUE(SND_IsPlaying("Theme.mp3", -1));
    const uintmax_t resumed = GrowBy(disk.Path(), resumedAt, 512 * 1024);
    SND_Stop("Theme.mp3", -1);
    EXPECT_FALSE(SND_IsPlaying("Theme.mp3", -1));
    // MIDI music plays the MP3 file of the same base name.
    SND_Play("Theme.mid", -1, false);
    EXPECT_TRUE(SND_IsPlaying("Theme.mid", -1));
    SND_Stop("Theme.mid", -1);
    EXPECT_FALSE(SND_IsPlaying("Theme.mid", -1));
    // Stopping another name leaves the music playing; stopping every sound stops it too.
    SND_Play("Theme.mp3", -1, true);
    SND_Stop("Other.mp3", -1);
    EXPECT_TRUE(SND_IsPlaying("Theme.mp3", -1));
    SND_StopAll();
    EXPECT_FALSE(SND_IsPlaying("Theme.mp3", -1));
    EXPECT_FALSE(Music_IsPlaying());

    // A music slot's volume fades the music one step a frame: a fade of no length takes one frame, and the level then
    // stays where it went.
    const int musicSlot = SND_AddFromMemory(nullptr, 1);
    SND_Play("Theme.mp3", -1, true);
    SND_SetVolume(musicSlot, 0, 0.0);
    for (int frame = 0; frame < 3; ++frame)
        SoundTick();
    const uintmax_t fadedAt = sizeNow();
    const uintmax_t faded = GrowBy(disk.Path(), fadedAt, 256 * 1024);
    SND_SetVolume(musicSlot, 0, 1.0);
    SoundTick();
    const uintmax_t backAt = sizeNow();
    const uintmax_t back = GrowBy(disk.Path(), backAt, 256 * 1024);
    // Music whose file is missing plays nothing and says so on the error console, at the load and at the play.
    {
        CDebugConsoleCapture errors(ErrorConsole);
        SND_Play("Missing.mp3", -1, false);
        EXPECT_FALSE(SND_IsPlaying("Missing.mp3", -1));
        EXPECT_EQ(errors.Count("MP3 error - " + (dir / "missing.mp3").string() + "\n"), 2u) << errors.m_Text;
    }
    SND_Stop("Theme.mp3", -1);
    SND_Quit();
    g_pszGamePath = savedGamePath;

    const std::vector<float> out = disk.Read();
    const size_t margin = 64 * 1024 / sizeof(float);
    EXPECT_GT(Peak(out, started / sizeof(float) + margin, playing / sizeof(float)), 0.4f);
    EXPECT_EQ(Peak(out, pausedAt / sizeof(float) + margin, paused / sizeof(float)), 0.0f);
    EXPECT_GT(Peak(out, resumedAt / sizeof(float) + margin, resumed / sizeof(float)), 0.4f);
    EXPECT_EQ(Peak(out, fadedAt / sizeof(float) + margin, faded / sizeof(float)), 0.0f);
    EXPECT_GT(Peak(out, backAt / sizeof(float) + margin, back / sizeof(float)), 0.4f);
    fs::remove_all(dir);
}
// Quitting the sound system lets the music go: started again, it reads the music's file anew, so a file gone since
// plays nothing and is reported.
TEST(LegacyMusic, MusicIsReadAgainAfterTheSoundSystemQuits)
{
    const fs::path dir = fs::path(std::getenv("TK_BUILD_DIR")) / "LegacyMusicQuit";
    ASSERT_NO_FATAL_FAILURE(WriteTheme(dir));
    char* savedGamePath = g_pszGamePath;
    std::string gamePath = (dir / "game.ios").string();
    g_pszGamePath = gamePath.data();
    CDiskAudio disk("LegacyMusicQuit.raw");
    SND_Init();
    SND_Play("Theme.mp3", -1, false);
    EXPECT_TRUE(SND_IsPlaying("Theme.mp3", -1));
    SND_Quit();
    fs::remove(dir / "theme.mp3");
    SND_Init();
    {
        CDebugConsoleCapture errors(ErrorConsole);
        SND_Play("Theme.mp3", -1, false);
        EXPECT_FALSE(SND_IsPlaying("Theme.mp3", -1));
        EXPECT_EQ(errors.Count("MP3 error - " + (dir / "theme.mp3").string() + "\n"), 2u) << errors.m_Text;
    }
    SND_Quit();
    g_pszGamePath = savedGamePath;
    fs::remove_all(dir);
}
} // namespace
