// The scene both mixer benchmarks render: 32 looping mono 16-bit 44.1 kHz voices at different pitches and positions
// with the linear distance model, into float stereo 48 kHz blocks of 1024 frames.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

constexpr int kSceneVoices = 32;
constexpr int kSceneRate = 44100;
constexpr int kSceneDeviceRate = 48000;
constexpr int kSceneBlock = 1024;
constexpr int kSceneSampleFrames = 44100; // one second per voice

struct SSceneVoice
{
    float pitch;
    float x, y, z;
};

inline SSceneVoice SceneVoice(int i)
{
    const float angle = 6.2831853f * float(i) / kSceneVoices;
    return {0.75f + 0.5f * float(i) / kSceneVoices, 8.0f * std::cos(angle), 0.0f, 8.0f * std::sin(angle)};
}

// A one-second tone per voice.
inline std::vector<int16_t> SceneSamples(int i)
{
    std::vector<int16_t> s(kSceneSampleFrames);
    for (int k = 0; k < kSceneSampleFrames; ++k)
        s[k] = static_cast<int16_t>(8000 * std::sin(6.2831853 * (200 + 20 * i) * k / kSceneRate));
    return s;
}
