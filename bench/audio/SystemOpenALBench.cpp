// The system's OpenAL library on the benchmark scene (see MixerScene.h), rendering into memory through its loopback
// device: float stereo 48 kHz, HRTF off, linear resampling. A program of its own: it exports the same al* names as
// our subset. Renders the scene of the voice count given, a second untimed and then one timed run, and prints the
// count, the CPU milliseconds per second of output and the level (root mean square) of one more second of output.
#include "MixerScene.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{
// CPU milliseconds per second of output for a scene of n voices (negative without a loopback device), and the
// level of a second of output after it.
double OpenALCpuPerSecond(int voices, double* level)
{
    auto openLoopback =
        reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
    auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (openLoopback == nullptr || render == nullptr) return -1;
    ALCdevice* device = openLoopback(nullptr);
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                 ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,
                                 ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,
                                 kSceneDeviceRate,
                                 ALC_HRTF_SOFT,
                                 ALC_FALSE,
                                 ALC_MONO_SOURCES,
                                 voices,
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

    std::vector<ALuint> buffers(voices), sources(voices);
    alGenBuffers(voices, buffers.data());
    alGenSources(voices, sources.data());
    for (int i = 0; i < voices; ++i)
    {
        const std::vector<int16_t> samples = SceneSamples(i);
        alBufferData(buffers[i], AL_FORMAT_MONO16, samples.data(), kSceneSampleFrames * 2, kSceneRate);
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffers[i]));
        alSourcei(sources[i], AL_LOOPING, AL_TRUE);
        alSourcef(sources[i], AL_MAX_DISTANCE, 20.0f);
        if (linear >= 0) alSourcei(sources[i], AL_SOURCE_RESAMPLER_SOFT, linear);
        const SSceneVoice v = SceneVoice(i, voices);
        alSourcef(sources[i], AL_PITCH, v.pitch);
        alSource3f(sources[i], AL_POSITION, v.x, v.y, v.z);
        alSourcePlay(sources[i]);
    }
    std::vector<float> out(2 * kSceneBlock);
    volatile float sink = 0;
    auto block = [&]
    {
        render(device, out.data(), kSceneBlock);
        sink = sink + out[kSceneBlock];
    };
    SceneWarmUp(block);
    const double ms = SceneTimedRun(block);
    *level = SceneLevel(block, out);
    if (linear < 0) std::fprintf(stderr, "no linear resampler: the library's default one is used\n");
    alDeleteSources(voices, sources.data());
    alDeleteBuffers(voices, buffers.data());
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    alcCloseDevice(device);
    return ms;
}
} // namespace

// The voice count is the argument.
int main(int argc, char** argv)
{
    const int voices = argc > 1 ? std::atoi(argv[1]) : kSceneVoiceCounts[0];
    double level = 0;
    const double ms = OpenALCpuPerSecond(voices, &level);
    if (ms < 0) return 1;
    std::printf("%d %.4f %.6f\n", voices, ms, level);
    return 0;
}
