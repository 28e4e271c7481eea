// The system's OpenAL library on the benchmark scene (see MixerScene.h), rendering into memory through its loopback
// device: float stereo 48 kHz, HRTF off, linear resampling. A program of its own: it exports the same al* names as
// our subset.
#include "MixerScene.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <cstring>

static void BM_SystemOpenAL(benchmark::State& state)
{
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || render == nullptr)
    {
        state.SkipWithError("no loopback device");
        return;
    }
    ALCdevice* device = openLoopback(nullptr);
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kSceneDeviceRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 0};
    ALCcontext* context = alcCreateContext(device, attributes);
    alcMakeContextCurrent(context);
    alDistanceModel(AL_LINEAR_DISTANCE);

    // Linear resampling where the library lets us choose it.
    ALint linear = -1;
    auto resamplerName = reinterpret_cast<const ALchar* (*)(ALenum, ALsizei)>(alGetProcAddress("alGetStringiSOFT"));
    if (alIsExtensionPresent("AL_SOFT_source_resampler") && resamplerName != nullptr)
        for (ALint i = 0; i < alGetInteger(AL_NUM_RESAMPLERS_SOFT); ++i)
            if (std::strcmp(resamplerName(AL_RESAMPLER_NAME_SOFT, i), "Linear") == 0) linear = i;

    std::vector<ALuint> buffers(kSceneVoices), sources(kSceneVoices);
    alGenBuffers(kSceneVoices, buffers.data());
    alGenSources(kSceneVoices, sources.data());
    for (int i = 0; i < kSceneVoices; ++i)
    {
        const std::vector<int16_t> samples = SceneSamples(i);
        alBufferData(buffers[i], AL_FORMAT_MONO16, samples.data(), kSceneSampleFrames * 2, kSceneRate);
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffers[i]));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcef(sources[i], AL_MAX_DISTANCE, 20.0f);
        if (linear >= 0) alSourcei(sources[i], AL_SOURCE_RESAMPLER_SOFT, linear);
        const SSceneVoice v = SceneVoice(i);
        alSourcef(sources[i], AL_PITCH, v.pitch);
        alSource3f(sources[i], AL_POSITION, v.x, v.y, v.z);
        alSourcePlay(sources[i]);
    }
    std::vector<float> out(2 * kSceneBlock);
    for (auto _ : state)
    {
        render(device, out.data(), kSceneBlock);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetLabel(linear >= 0 ? "32 voices, linear resampler" : "32 voices, default resampler");
    alDeleteSources(kSceneVoices, sources.data());
    alDeleteBuffers(kSceneVoices, buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
}
BENCHMARK(BM_SystemOpenAL)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
