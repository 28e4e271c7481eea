#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"

#include <cstring>

namespace
{
float Sample8(const uint8_t* p)
{
    return (static_cast<float>(*p) - 128.0f) * 0.0078125f;
}

float Sample16(const uint8_t* p)
{
    int16_t v;
    std::memcpy(&v, p, 2);
    return static_cast<float>(v) * 3.0517578e-05f;
}

float SampleFloat(const uint8_t* p)
{
    float v;
    std::memcpy(&v, p, 4);
    return v;
}

// Where the data goes on after the end of a buffer: the same buffer for a looping source, else the next one queued
// (a buffer set with AL_BUFFER alone has no queue behind it).
const ALbuffer* NextBuffer(const ALbuffer* buffer, const ALsource* source)
{
    if (source->looping) return buffer;
    return source->queueHead != nullptr ? buffer->queueNext : nullptr;
}

template <int Channels, int Bytes, float (*Read)(const uint8_t*), bool Interpolate>
int32_t Fetch(float* scratch, int32_t count, const ALbuffer* buffer, const ALsource* source,
              const ALCdevice_struct* device)
{
    const int32_t step = ALu_Step(buffer, source->mixPitch, device);
    int64_t position = source->playPosition;
    uint32_t fraction = source->playFraction;
    bool first = true;
    if (position >= buffer->frameCount) return 0;
    for (int32_t i = 0; i < count; ++i)
    {
        const int64_t frames = buffer->frameCount;
        int64_t following = position + 1;
        if (following >= frames)
            following = (!first && source->looping) ? buffer->startFrame + (following - frames) : position;
        if (following >= frames) following = position;
        first = false;
        const uint8_t* current = buffer->data + position * Channels * Bytes;
        const uint8_t* next = buffer->data + following * Channels * Bytes;
        const float t = static_cast<float>(fraction) * (1.0f / 16384.0f);
        for (int ch = 0; ch < Channels; ++ch)
        {
            const float c = Read(current + ch * Bytes);
            scratch[i * Channels + ch] = Interpolate ? Read(next + ch * Bytes) * t + c * (1.0f - t) : c;
        }

        fraction += static_cast<uint32_t>(step);
        position += fraction >> AL_FRACTION_BITS;
        fraction &= AL_FRACTION_MASK;
        while (position >= buffer->frameCount)
        {
            const int64_t excess = position - buffer->frameCount;
            const ALbuffer* next = NextBuffer(buffer, source);
            if (next == nullptr || next->frameCount <= next->startFrame) return i + 1;
            buffer = next;
            position = buffer->startFrame + excess;
        }
    }
    return count;
}
} // namespace

int32_t ALu_Step(const ALbuffer* buffer, float pitch, const ALCdevice_struct* device)
{
    const float step = static_cast<float>(buffer->frequency) * pitch / static_cast<float>(device->frequency) * 16384.0f;
    return static_cast<int32_t>(step);
}

int32_t ALu_FetchMono8(float* s, int32_t n, const ALbuffer* b, const ALsource* src, const ALCdevice_struct* d)
{
    return Fetch<1, 1, Sample8, false>(s, n, b, src, d);
}
int32_t ALu_FetchMono16(float* s, int32_t n, const ALbuffer* b, const ALsource* src, const ALCdevice_struct* d)
{
    return Fetch<1, 2, Sample16, true>(s, n, b, src, d);
}
int32_t ALu_FetchMonoFloat(float* s, int32_t n, const ALbuffer* b, const ALsource* src, const ALCdevice_struct* d)
{
    return Fetch<1, 4, SampleFloat, true>(s, n, b, src, d);
}
int32_t ALu_FetchStereo8(float* s, int32_t n, const ALbuffer* b, const ALsource* src, const ALCdevice_struct* d)
{
    return Fetch<2, 1, Sample8, true>(s, n, b, src, d);
}
int32_t ALu_FetchStereo16(float* s, int32_t n, const ALbuffer* b, const ALsource* src, const ALCdevice_struct* d)
{
    return Fetch<2, 2, Sample16, true>(s, n, b, src, d);
}
int32_t ALu_FetchStereoFloat(float* s, int32_t n, const ALbuffer* b, const ALsource* src, const ALCdevice_struct* d)
{
    return Fetch<2, 4, SampleFloat, true>(s, n, b, src, d);
}

ALuFetchFunc ALu_GetFetch(int channels, int bytesPerSample)
{
    static const ALuFetchFunc kTable[3][5] = {
        {},
        {nullptr, ALu_FetchMono8, ALu_FetchMono16, nullptr, ALu_FetchMonoFloat},
        {nullptr, ALu_FetchStereo8, ALu_FetchStereo16, nullptr, ALu_FetchStereoFloat},
    };
    if (channels < 0 || channels > 2 || bytesPerSample < 0 || bytesPerSample > 4) return nullptr;
    return kTable[channels][bytesPerSample];
}
