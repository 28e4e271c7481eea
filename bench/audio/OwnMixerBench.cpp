// Our mixer on the benchmark scene (see MixerScene.h) beside the system's OpenAL library on the same scene. The
// reference runs as its own program (both export the al* names), tk_mixer_bench_openal next to this one; its lines
// "voices<TAB>ms per second" are read back and each voice count prints one table row.
#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"
#include "MixerScene.h"

#include <cstdio>
#include <filesystem>
#include <map>

namespace
{
// Our mixer through the device's render path (mix one block, then move the sources on).
double OwnCpuPerSecond(int voices)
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
    const double ms = SceneCpuPerSecond(
        [&]
        {
            ALu_MixData(&device, out.data(), kSceneBlock);
            ALu_AdvanceSources(&device, kSceneBlock);
            sink = sink + out[kSceneBlock];
        });
    for (int i = 0; i < voices; ++i)
    {
        alDeleteSources(1, &sources[i]);
        alDeleteBuffers(1, &buffers[i]);
    }
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context);
    return ms;
}

// The reference's figures by voice count; empty when its program is missing or fails.
std::map<int, double> ReferenceCpuPerSecond()
{
    std::map<int, double> figures;
    const std::filesystem::path program =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "tk_mixer_bench_openal";
    FILE* pipe = popen(("'" + program.string() + "'").c_str(), "r");
    if (pipe == nullptr) return figures;
    int voices = 0;
    double ms = 0;
    while (std::fscanf(pipe, "%d %lf", &voices, &ms) == 2)
        figures[voices] = ms;
    if (pclose(pipe) != 0) figures.clear();
    return figures;
}
} // namespace

int main()
{
    std::map<int, double> own;
    for (int voices : kSceneVoiceCounts)
        own[voices] = OwnCpuPerSecond(voices);
    const std::map<int, double> reference = ReferenceCpuPerSecond();
    std::printf("%-8s %16s %16s\n", "voices", "ours ms/s", "OpenAL ms/s");
    for (const auto& [voices, ms] : own)
    {
        const auto found = reference.find(voices);
        char ref[32] = "-";
        if (found != reference.end()) std::snprintf(ref, sizeof ref, "%.3f", found->second);
        std::printf("%-8d %16.3f %16s\n", voices, ms, ref);
        std::printf("TKROW\tmixer, %d voices: CPU per second of output\t%.3f\t%s\tms/s\t1.2\n", voices, ms, ref);
    }
    return reference.size() == own.size() ? 0 : 1;
}
