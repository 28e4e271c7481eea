/*
 * Plays through the platform's default output unit, which calls Render whenever it needs frames.
 * Opening creates the unit, reset attaches the callback and takes over the rate and channel count
 * reported for it, and start sets it running. Pausing disposes of the unit altogether, so resuming
 * repeats the whole sequence.
 */
#include "Files/Sound/VUZoviVA/ALCdevice.h"

#include "Files/Sound/VUZoviVA/ALu.h"
#include "Files/Support/Console.h"
#include "MacCompat/MCAudio.h"

namespace
{
void Render(void* context, float* output, int32_t frames)
{
    ALCdevice_struct* device = static_cast<ALCdevice_struct*>(context);
    // Mixes first, then moves the sources on by the same number of frames, so that the next call
    // continues where this one ended.
    ALu_MixData(device, output, frames);
    ALu_AdvanceSources(device, frames);
}

// Maps a channel count to the matching 32-bit format; a count without one, such as 3, is logged
// and treated as stereo.
uint32_t FormatForChannels(int32_t channels)
{
    switch (channels)
    {
        case 1:
            return AL_FORMAT_MONO_FLOAT32;
        case 2:
            return AL_FORMAT_STEREO_FLOAT32;
        case 4:
            return AL_FORMAT_QUAD32;
        case 6:
            return AL_FORMAT_51CHN32;
        case 7:
            return AL_FORMAT_61CHN32;
        case 8:
            return AL_FORMAT_71CHN32;
        default:
            DebugConsole->Output("Warning: unhandled channel count %d, using Stereo\n", channels);
            return AL_FORMAT_STEREO_FLOAT32;
    }
}
} // namespace

bool ALCdevice_coreaudio::openPlayback(const char*)
{
    m_pUnit = MCAudio_NewOutputUnit();
    if (m_pUnit == nullptr)
    {
        DebugConsole->Output("Error: AudioComponentFindNext unable to find a default audio output device\n");
        return false;
    }
    return true;
}

void ALCdevice_coreaudio::closePlayback()
{
    MCAudio_DisposeOutputUnit(m_pUnit);
    // The destructor calls this again after alcCloseDevice has done so; cleared, the pointer
    // cannot hand over a unit already disposed of.
    m_pUnit = nullptr;
}

bool ALCdevice_coreaudio::resetPlayback()
{
    int32_t rate = 0, channels = 0;
    if (!MCAudio_ConfigureOutput(m_pUnit, Render, this, &rate, &channels))
    {
        DebugConsole->Output("Error: resetPlayback : AudioUnitSetProperty (set callback) failed err=%08x\n", -1);
        return false;
    }
    // Replaces the defaults of the base class, so the mixer sees the rate in use.
    frequency = static_cast<uint32_t>(rate);
    format = FormatForChannels(channels);
    return true;
}

bool ALCdevice_coreaudio::startPlayback()
{
    if (MCAudio_StartOutput(m_pUnit)) return true;
    DebugConsole->Output("Error: startPlayback : AudioOutputUnitStart failed err=%08x\n", -1);
    return false;
}

void ALCdevice_coreaudio::stopPlayback()
{
    if (!MCAudio_StopOutput(m_pUnit))
        DebugConsole->Output("Error: stopPlayback : AudioOutputUnitStop failed err=%08x\n", -1);
}

void ALCdevice_coreaudio::pausePlayback()
{
    closePlayback();
}

void ALCdevice_coreaudio::resumePlayback()
{
    // A new unit has no callback yet, so it has to be configured again before it starts; rate and
    // format are read afresh too.
    openPlayback("null");
    ALu_InitPanning(this);
    resetPlayback();
    startPlayback();
}
