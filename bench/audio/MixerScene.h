// The scene both mixer benchmarks render: 32 or 256 looping mono 16-bit 44.1 kHz voices at different pitches and
// positions with the linear distance model, into float stereo 48 kHz blocks of 1024 frames. Each side times its CPU
// over stretches of output and reports CPU milliseconds per second of output; the two sides' runs alternate, so that
// the load of a shared machine weighs on both alike, and the medians are compared.
#pragma once

#include <algorithm>
#include <cmath>
#include <ctime>
#include <cstdint>
#include <vector>

constexpr int kSceneVoiceCounts[] = {32, 256};
constexpr int kSceneWarmSeconds = 1;
constexpr int kSceneSeconds = 10; // of output per timed run
constexpr int kSceneRuns = 5;     // timed runs of each side; the medians are compared
constexpr int kSceneRate = 44100;
constexpr int kSceneDeviceRate = 48000;
constexpr int kSceneBlock = 1024;
constexpr int kSceneSampleFrames = 44100; // one second per voice

struct SSceneVoice
{
    float pitch;
    float x, y, z;
};

// Voice i of a scene of n voices.
inline SSceneVoice SceneVoice(int i, int n)
{
    const float angle = 6.2831853f * float(i) / float(n);
    return {0.75f + 0.5f * float(i) / float(n), 8.0f * std::cos(angle), 0.0f, 8.0f * std::sin(angle)};
}

// A one-second tone per voice.
inline std::vector<int16_t> SceneSamples(int i)
{
    std::vector<int16_t> s(kSceneSampleFrames);
    for (int k = 0; k < kSceneSampleFrames; ++k)
        s[k] = static_cast<int16_t>(8000 * std::sin(6.2831853 * (200 + 20 * i) * k / kSceneRate));
    return s;
}

inline double SceneProcessCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Renders a second of output (one block per call) untimed.
template <typename Render> void SceneWarmUp(Render render)
{
    for (int b = 0; b < kSceneWarmSeconds * kSceneDeviceRate / kSceneBlock; ++b)
        render();
}

// CPU milliseconds per second of output over one timed run of render (one block per call).
template <typename Render> double SceneTimedRun(Render render)
{
    const int blocks = kSceneSeconds * kSceneDeviceRate / kSceneBlock;
    const double start = SceneProcessCpuSeconds();
    for (int b = 0; b < blocks; ++b)
        render();
    const double seconds = double(blocks) * kSceneBlock / kSceneDeviceRate;
    return (SceneProcessCpuSeconds() - start) / seconds * 1e3;
}

// The root mean square of a second of output (both channels; one block per call of render, which leaves its block
// in out), rendered untimed: what the two sides are checked to agree on.
template <typename Render> double SceneLevel(Render render, const std::vector<float>& out)
{
    double sum = 0;
    const int blocks = kSceneDeviceRate / kSceneBlock;
    for (int b = 0; b < blocks; ++b)
    {
        render();
        for (float sample : out)
            sum += double(sample) * sample;
    }
    return std::sqrt(sum / (double(blocks) * double(out.size())));
}

inline double SceneMedian(std::vector<double> runs)
{
    std::sort(runs.begin(), runs.end());
    return runs.empty() ? -1 : runs[runs.size() / 2];
}
