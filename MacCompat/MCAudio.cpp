/*
 * Connects SDL's byte-based audio callbacks to the program's own render and input callbacks. An
 * output is created, then configured, which opens its device, then started and stopped, which only
 * resume and pause that device, and at last disposed. An input opens its device as soon as it is
 * created. SDL calls the two block functions on its audio thread with the unit as user data, so a
 * unit has to outlive its device. The configured output is also kept in one shared pointer, which
 * lets the lock and rate functions work without a unit.
 */
#include "MacCompat/MCAudio.h"

#include "MacCompat/MCSound.h"

#include <SDL.h>
#include <atomic>

// A device of 0 means that no device is open: SDL never gives 0 as a valid device id. Start and
// stop refuse such a unit.
struct MCAudioUnit
{
    SDL_AudioDeviceID device = 0;
    MCAudioRenderCallback callback = nullptr;
    void* context = nullptr;
    int32_t channels = 2;
    int32_t rate = 48000;
    bool audioStarted = false;
};

struct MCAudioInputUnit
{
    SDL_AudioDeviceID device = 0;
    MCAudioInputCallback callback = nullptr;
    void* context = nullptr;
};

namespace
{
// The one open output, for the music players' lock and rate.
std::atomic<MCAudioUnit*> s_OpenOutput{nullptr};

// The order matters: the block is silenced first, so frames the callback leaves alone stay quiet,
// and the music is mixed in last, so the callback cannot overwrite it.
void RenderBlock(void* userdata, Uint8* stream, int len)
{
    MCAudioUnit* unit = static_cast<MCAudioUnit*>(userdata);
    float* out = reinterpret_cast<float*>(stream);
    // For stereo, a block of 8192 bytes holds 8192 / (4 * 2) = 1024 frames.
    const int32_t frames = len / int32_t(sizeof(float) * unit->channels);
    SDL_memset(stream, 0, static_cast<size_t>(len));
    unit->callback(unit->context, out, frames);
    MCSound_MixInto(out, frames, unit->channels, unit->rate);
}

void InputBlock(void* userdata, Uint8* stream, int len)
{
    MCAudioInputUnit* unit = static_cast<MCAudioInputUnit*>(userdata);
    unit->callback(unit->context, stream, len);
}

// SDL counts these starts, so each successful one needs its own SDL_QuitSubSystem.
bool StartAudioSystem()
{
    return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
}
} // namespace

MCAudioUnit* MCAudio_NewOutputUnit()
{
    if (!StartAudioSystem()) return nullptr;
    MCAudioUnit* unit = new MCAudioUnit;
    unit->audioStarted = true;
    return unit;
}

bool MCAudio_ConfigureOutput(MCAudioUnit* unit, MCAudioRenderCallback callback, void* context, int32_t* sampleRate,
                             int32_t* channels)
{
    // A unit is configured at most once successfully; after a failed open its device is still 0
    // and it may be tried again.
    if (unit == nullptr || unit->device != 0) return false;
    unit->callback = callback;
    unit->context = context;
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = RenderBlock;
    want.userdata = unit;
    // With no allowed changes (the last 0), SDL converts for the hardware and the callback gets
    // the requested format. The device opens paused, so the rate and channels are stored before
    // RenderBlock first reads them.
    unit->device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (unit->device == 0) return false;
    unit->rate = have.freq;
    unit->channels = have.channels;
    *sampleRate = have.freq;
    *channels = have.channels;
    s_OpenOutput.store(unit);
    return true;
}

bool MCAudio_StartOutput(MCAudioUnit* unit)
{
    if (unit == nullptr || unit->device == 0) return false;
    SDL_PauseAudioDevice(unit->device, 0);
    return true;
}

bool MCAudio_StopOutput(MCAudioUnit* unit)
{
    if (unit == nullptr || unit->device == 0) return false;
    SDL_PauseAudioDevice(unit->device, 1);
    return true;
}

void MCAudio_DisposeOutputUnit(MCAudioUnit* unit)
{
    if (unit == nullptr) return;
    if (unit->device != 0)
    {
        MCAudioUnit* expected = unit;
        // Clears the shared pointer only if it still names this unit, so disposing of one output
        // leaves another one registered.
        s_OpenOutput.compare_exchange_strong(expected, nullptr);
        // Closing ends the callbacks, so it has to come before the unit is deleted.
        SDL_CloseAudioDevice(unit->device);
    }
    if (unit->audioStarted) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete unit;
}

// Lock and unlock each look up the open output, so it must stay the same one between the two
// calls.
void MCAudio_LockOutput()
{
    if (MCAudioUnit* unit = s_OpenOutput.load()) SDL_LockAudioDevice(unit->device);
}

void MCAudio_UnlockOutput()
{
    if (MCAudioUnit* unit = s_OpenOutput.load()) SDL_UnlockAudioDevice(unit->device);
}

int32_t MCAudio_OutputRate()
{
    MCAudioUnit* unit = s_OpenOutput.load();
    return unit != nullptr ? unit->rate : 48000;
}

MCAudioInputUnit* MCAudio_NewInputUnit(MCAudioInputCallback callback, void* context, int32_t requestedRate,
                                       int32_t* hardwareRate)
{
    if (!StartAudioSystem()) return nullptr;
    MCAudioInputUnit* unit = new MCAudioInputUnit;
    unit->callback = callback;
    unit->context = context;
    SDL_AudioSpec want{}, have{};
    want.freq = requestedRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = InputBlock;
    want.userdata = unit;
    // The second argument, 1, asks for a capture device. It too opens paused, and no bytes arrive
    // until MCAudio_StartInput.
    unit->device = SDL_OpenAudioDevice(nullptr, 1, &want, &have, 0);
    if (unit->device == 0)
    {
        delete unit;
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    *hardwareRate = have.freq;
    return unit;
}

bool MCAudio_StartInput(MCAudioInputUnit* unit)
{
    if (unit == nullptr) return false;
    SDL_PauseAudioDevice(unit->device, 0);
    return true;
}

bool MCAudio_StopInput(MCAudioInputUnit* unit)
{
    if (unit == nullptr) return false;
    SDL_PauseAudioDevice(unit->device, 1);
    return true;
}

void MCAudio_DisposeInputUnit(MCAudioInputUnit* unit)
{
    if (unit == nullptr) return;
    SDL_CloseAudioDevice(unit->device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    delete unit;
}
