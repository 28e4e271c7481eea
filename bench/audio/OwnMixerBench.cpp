// Our mixer on the benchmark scene (see MixerScene.h) beside the system's OpenAL library on the same scene. The
// reference runs as its own program (both export the al* names), tk_mixer_bench_openal next to this one, once per
// timed run of ours; its line "voices ms-per-second" is read back. Each voice count prints one table row.
#include "Files/Runner/CoreHooksInstall.h"
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"
#include "Mac_Runner/ShellInstall.h"
#include "MixerScene.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace
{
// The most the two sides' output levels may differ by, as a factor.
constexpr double kSameLevel = 1.25;

// One run of the reference on the scene of n voices: its CPU milliseconds per second of output (negative when its
// program is missing or fails) and its output's level.
double ReferenceRun(int voices, double* level)
{
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tk_mixer_bench_openal";
    FILE* pipe = popen(("'" + program.string() + "' " + std::to_string(voices)).c_str(), "r");
    if (pipe == nullptr) return -1;
    int got = 0;
    double ms = -1;
    if (std::fscanf(pipe, "%d %lf %lf", &got, &ms, level) != 3 || got != voices) ms = -1;
    return pclose(pipe) == 0 ? ms : -1;
}

struct SFigures
{
    double own = -1, reference = -1;
    double ownLevel = 0, referenceLevel = 0; // the output's root mean square
};

// Our mixer through the device's render path (mix one block, then move the sources on), its timed runs alternating
// with the reference's.
SFigures CpuPerSecond(int voices)
{
    ALCdevice_struct device;
    device.format = AL_FORMAT_STEREO_FLOAT32;
    device.frequency = kSceneDeviceRate;
    ALu_InitPanning(&device);
    ALCcontext* context = alcCreateContext(&device, nullptr);
    alcMakeContextCurrent(context);
    std::vector<std::vector<int16_t>> samples;
    std::vector<ALuint> buffers(voices), sources(voices);
    for (int i = 0; i < voices; ++i)
    {
        samples.push_back(SceneSamples(i));
        alGenBuffers(1, &buffers[i]);
        alBufferData(buffers[i], AL_FORMAT_MONO16, samples.back().data(), kSceneSampleFrames * 2, kSceneRate);
        alGenSources(1, &sources[i]);
        alSourcei(sources[i], AL_BUFFER, static_cast<ALint>(buffers[i]));
        alSourcei(sources[i], AL_LOOPING, 1);
        alSourcei(sources[i], AL_SOURCE_DISTANCE_MODEL, AL_LINEAR_DISTANCE);
        alSourcef(sources[i], AL_MAX_DISTANCE, 20.0f);
        const SSceneVoice v = SceneVoice(i, voices);
        alSourcef(sources[i], AL_PITCH, v.pitch);
        alSource3f(sources[i], AL_POSITION, v.x, v.y, v.z);
        alSourcePlay(sources[i]);
    }
    std::vector<float> out(2 * kSceneBlock);
    volatile float sink = 0;
    auto block = [&]
    {
        ALu_MixData(&device, out.data(), kSceneBlock);
        ALu_AdvanceSources(&device, kSceneBlock);
        sink = sink + out[kSceneBlock];
    };
    SceneWarmUp(block);
    SFigures figures;
    std::vector<double> own, reference;
    for (int run = 0; run < kSceneRuns; ++run)
    {
        own.push_back(SceneTimedRun(block));
        const double ms = ReferenceRun(voices, &figures.referenceLevel);
        if (ms >= 0) reference.push_back(ms);
    }
    figures.ownLevel = SceneLevel(block, out);
    for (int i = 0; i < voices; ++i)
    {
        alDeleteSources(1, &sources[i]);
        alDeleteBuffers(1, &buffers[i]);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    figures.own = SceneMedian(own);
    if (reference.size() == own.size()) figures.reference = SceneMedian(reference);
    return figures;
}

} // namespace

int main()
{
    Runner_InstallCoreHooks();
    MacRunner_InstallShell();
    std::printf("%-8s %16s %16s %12s %12s\n", "voices", "ours ms/s", "OpenAL ms/s", "ours level", "OpenAL level");
    int failures = 0;
    for (int voices : kSceneVoiceCounts)
    {
        const SFigures figures = CpuPerSecond(voices);
        std::printf("%-8d %16.3f %16.3f %12.5f %12.5f\n", voices, figures.own, figures.reference, figures.ownLevel,
                    figures.referenceLevel);
        if (figures.reference < 0)
        {
            ++failures;
            continue;
        }
        // The two mixers pan and resample their own ways, but the same scene comes out about as loud.
        const double levels = figures.ownLevel / figures.referenceLevel;
        if (!(levels > 1 / kSameLevel && levels < kSameLevel))
        {
            std::fprintf(stderr, "mixer, %d voices: ours is %.2f times as loud as OpenAL\n", voices, levels);
            ++failures;
            continue;
        }
        std::printf("TKROW\tmixer, %d voices: CPU per second of output\t%.3f\t%.3f\tms/s\n", voices, figures.own,
                    figures.reference);
    }
    return failures == 0 ? 0 : 1;
}
