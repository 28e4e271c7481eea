// Our mixer on the benchmark scene (see MixerScene.h).
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"
#include "MixerScene.h"

#include <benchmark/benchmark.h>

static void BM_OwnMixer(benchmark::State& state)
{
    ALCdevice_struct device;
    device.format = AL_FORMAT_STEREO_FLOAT32;
    device.frequency = kSceneDeviceRate;
    ALu_InitPanning(&device);
    ALCcontext* context = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(context);
    std::vector<std::vector<int16_t>> samples;
    for (int i = 0; i < kSceneVoices; ++i)
    {
        samples.push_back(SceneSamples(i));
        ALuint buffer = 0, source = 0;
        alGenBuffers(1, &buffer);
        alBufferData(buffer, AL_FORMAT_MONO16, samples.back().data(), kSceneSampleFrames * 2, kSceneRate);
        alGenSources(1, &source);
        alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(source, AL_LOOPING, 1);
        alSourcei(source, AL_SOURCE_DISTANCE_MODEL, AL_LINEAR_DISTANCE);
        alSourcef(source, AL_MAX_DISTANCE, 20.0f);
        const SSceneVoice v = SceneVoice(i);
        alSourcef(source, AL_PITCH, v.pitch);
        alSource3f(source, AL_POSITION, v.x, v.y, v.z);
        alSourcePlay(source);
    }
    std::vector<float> out(2 * kSceneBlock);
    for (auto _ : state)
    {
        ALu_MixData(&device, out.data(), kSceneBlock);
        ALu_AdvanceSources(&device, kSceneBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel("32 voices, 1024-frame float stereo blocks at 48 kHz");
    alcDestroyContext(context);
}
BENCHMARK(BM_OwnMixer)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
