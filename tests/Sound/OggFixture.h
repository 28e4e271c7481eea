// Ogg Vorbis fixtures, encoded at test time by the encoder of the test tools (never linked into a test program).
#pragma once

#include "Files/Sound/Audio_Sound.h"
#include "tests/Sound/WaveImage.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

// A tone of the given length (each channel its own pitch) as the bytes of an Ogg Vorbis file.
inline std::vector<uint8_t> EncodeOgg(const std::string& name, int channels, int rate, int frames)
{
    namespace fs = std::filesystem;
    const fs::path dir = fs::path(std::getenv("TK_BUILD_DIR")) / "OggFixtures";
    fs::create_directories(dir);
    std::string samples;
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
        {
            const double t = double(i) / rate;
            const int16_t v = static_cast<int16_t>(12000 * std::sin(2 * 3.14159265 * (330 + 110 * c) * t));
            samples += std::string{char(v & 0xFF), char((v >> 8) & 0xFF)};
        }
    const std::vector<uint8_t> wave =
        PcmWave(static_cast<uint16_t>(channels), static_cast<uint32_t>(rate), 16, samples);
    const fs::path wav = dir / (name + ".wav"), ogg = dir / (name + ".ogg");
    std::ofstream(wav, std::ios::binary)
        .write(reinterpret_cast<const char*>(wave.data()), std::streamsize(wave.size()));
    const std::string command = "oggenc -Q -o '" + ogg.string() + "' '" + wav.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::ifstream in(ogg, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A sound record over compressed bytes in memory.
inline CAudioSound MemorySound(std::vector<uint8_t>& bytes, float gain = 1.0f)
{
    CAudioSound sound;
    sound.m_pCompressedData = bytes.data();
    sound.m_compressedLength = static_cast<uint32_t>(bytes.size());
    sound.m_gain = gain;
    return sound;
}

// Polls the condition every millisecond for up to three seconds (the streaming threads work on their own clock).
template <typename F> bool Test_WaitUntil(F condition)
{
    for (int i = 0; i < 3000; ++i)
    {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return condition();
}
