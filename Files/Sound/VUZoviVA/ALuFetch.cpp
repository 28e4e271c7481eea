#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Sound/VUZoviVA/ALu.h"

#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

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

#ifdef __SSE2__
// Interpolated mono 16-bit samples four at a time while the four frames and their followers lie inside the buffer
// (a step of 0 or more keeps the positions rising). Each lane's position and fraction come straight from the first
// lane's (the fraction's carry moves the position on), so the lanes do not wait on one another; a frame and its
// follower are read as one 32-bit word. Each lane does the very operations of the one-at-a-time loop, so the samples
// come out the same to the bit.
void FetchMono16Fours(float* scratch, int32_t count, const uint8_t* data, int64_t frames, int32_t step, int32_t* i,
                      int64_t* position, uint32_t* fraction)
{
    const __m128 scale = _mm_set1_ps(3.0517578e-05f);
    const __m128 weightScale = _mm_set1_ps(1.0f / 16384.0f);
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128i fractionMask = _mm_set1_epi32(static_cast<int32_t>(AL_FRACTION_MASK));
    const uint64_t s = static_cast<uint32_t>(step);
    // The lanes' steps from the first lane; only their low bits reach the fractions, so wrapping does no harm.
    const __m128i laneSteps = _mm_set_epi32(static_cast<int32_t>(static_cast<uint32_t>(3 * s)),
                                            static_cast<int32_t>(static_cast<uint32_t>(2 * s)),
                                            static_cast<int32_t>(static_cast<uint32_t>(s)), 0);
    int64_t pos = *position;
    uint32_t frac = *fraction;
    int32_t k = *i;
    while (count - k >= 4)
    {
        const uint64_t f = frac;
        const int64_t p[4] = {pos, pos + static_cast<int64_t>((f + s) >> AL_FRACTION_BITS),
                              pos + static_cast<int64_t>((f + 2 * s) >> AL_FRACTION_BITS),
                              pos + static_cast<int64_t>((f + 3 * s) >> AL_FRACTION_BITS)};
        if (p[3] + 1 >= frames) break;
        // Each word holds a frame in its low half and its follower in its high half (the SSE2 targets are
        // little-endian).
        int32_t w[4];
        for (int lane = 0; lane < 4; ++lane)
            std::memcpy(&w[lane], data + p[lane] * 2, 4);
        const __m128i pairs = _mm_set_epi32(w[3], w[2], w[1], w[0]);
        const __m128i c = _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 16);
        const __m128i n = _mm_srai_epi32(pairs, 16);
        const __m128i fr =
            _mm_and_si128(_mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(frac)), laneSteps), fractionMask);
        const __m128 current = _mm_mul_ps(_mm_cvtepi32_ps(c), scale);
        const __m128 following = _mm_mul_ps(_mm_cvtepi32_ps(n), scale);
        const __m128 t = _mm_mul_ps(_mm_cvtepi32_ps(fr), weightScale);
        _mm_storeu_ps(scratch + k, _mm_add_ps(_mm_mul_ps(following, t), _mm_mul_ps(current, _mm_sub_ps(one, t))));
        k += 4;
        pos += static_cast<int64_t>((f + 4 * s) >> AL_FRACTION_BITS);
        frac = static_cast<uint32_t>((f + 4 * s) & AL_FRACTION_MASK);
        if (pos + 1 >= frames) break;
    }
    *i = k;
    *position = pos;
    *fraction = frac;
}
#else
void FetchMono16Fours(float*, int32_t, const uint8_t*, int64_t, int32_t, int32_t*, int64_t*, uint32_t*) {}
#endif

template <int Channels, int Bytes, float (*Read)(const uint8_t*), bool Interpolate>
int32_t Fetch(float* scratch, int32_t count, const ALbuffer* buffer, const ALsource* source,
              const ALCdevice_struct* device)
{
    const int32_t step = ALu_Step(buffer, source->mixPitch, device);
    int64_t position = source->playPosition;
    uint32_t fraction = source->playFraction;
    bool first = true;
    if (position >= buffer->frameCount) return 0;
    int32_t i = 0;
    while (i < count)
    {
        const int64_t frames = buffer->frameCount;
        if (position + 1 < frames)
        {
            // A stretch whose frames and their followers all lie inside this buffer: no end to look out for.
            const uint8_t* data = buffer->data;
            if constexpr (Channels == 1 && Bytes == 2 && Interpolate)
                if (step >= 0) FetchMono16Fours(scratch, count, data, frames, step, &i, &position, &fraction);
            while (i < count && position + 1 < frames)
            {
                const uint8_t* current = data + position * Channels * Bytes;
                const float t = static_cast<float>(fraction) * (1.0f / 16384.0f);
                for (int ch = 0; ch < Channels; ++ch)
                {
                    const float c = Read(current + ch * Bytes);
                    scratch[i * Channels + ch] =
                        Interpolate ? Read(current + (Channels + ch) * Bytes) * t + c * (1.0f - t) : c;
                }
                fraction += static_cast<uint32_t>(step);
                position += fraction >> AL_FRACTION_BITS;
                fraction &= AL_FRACTION_MASK;
                ++i;
            }
            first = false;
        }
        else
        {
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
            ++i;
        }
        while (position >= buffer->frameCount)
        {
            const int64_t excess = position - buffer->frameCount;
            const ALbuffer* next = NextBuffer(buffer, source);
            if (next == nullptr || next->frameCount <= next->startFrame) return i;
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
