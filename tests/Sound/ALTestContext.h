// A context over a device that never renders by itself: tests drive the mixer with ALu_MixData directly.
#pragma once

#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALInternal.h"
#include "Files/Sound/VUZoviVA/ALu.h"

#include <gtest/gtest.h>
#include <vector>

class CALTestContext
{
public:
    explicit CALTestContext(uint32_t format = AL_FORMAT_STEREO_FLOAT32, uint32_t frequency = 48000)
    {
        m_device.format = format;
        m_device.frequency = frequency;
        ALu_InitPanning(&m_device);
        m_pContext = alcCreateContext(&m_device, nullptr);
        alcMakeContextCurrent(m_pContext);
        AL_SetLastMixTime(0);
        AL_SetPlayTimeStamp(0);
    }
    ~CALTestContext() { alcDestroyContext(m_pContext); }

    ALCdevice_struct& Device() { return m_device; }
    ALCcontext* Context() { return m_pContext; }

    // A buffer over the given bytes (kept by the caller) and a source playing it.
    ALuint Buffer(ALenum format, const void* data, int size, int frequency = 48000)
    {
        ALuint b = 0;
        alGenBuffers(1, &b);
        alBufferData(b, format, data, size, frequency);
        EXPECT_EQ(alGetError(), AL_NO_ERROR);
        return b;
    }
    ALuint Source(ALuint buffer, bool direct)
    {
        ALuint s = 0;
        alGenSources(1, &s);
        if (buffer != 0) alSourcei(s, AL_BUFFER, static_cast<ALint>(buffer));
        alSourcei(s, AL_SOURCE_DIRECT, direct ? 1 : 0);
        return s;
    }
    // Mixes and advances one block; the interleaved floats of the device format.
    std::vector<float> Mix(int frames)
    {
        std::vector<float> out(size_t(frames) * AL_FormatChannels(m_device.format), -99.0f);
        ALu_MixData(&m_device, out.data(), frames);
        ALu_AdvanceSources(&m_device, frames);
        AL_SetLastMixTime(0);
        return out;
    }
    ALint State(ALuint source)
    {
        ALint v = 0;
        alGetSourcei(source, AL_SOURCE_STATE, &v);
        return v;
    }

private:
    ALCdevice_struct m_device;
    ALCcontext* m_pContext = nullptr;
};
