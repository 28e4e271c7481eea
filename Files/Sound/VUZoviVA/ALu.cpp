/*
 * Mixes the audible sources of the current context into one output block and then moves their
 * positions on. ALu_MixData fetches each source at the device rate into a scratch buffer, adds it
 * with ramped gains to a float mix buffer and converts the sum to the device's sample size. It
 * leaves the play positions alone, so ALu_AdvanceSources must follow with the same frame count, or
 * the next block repeats the same audio. Each of the two takes the context lock for itself.
 */
#include "Files/Sound/VUZoviVA/ALu.h"

#include "Files/Sound/VUZoviVA/ALCdevice.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <cmath>
#include <cstring>

namespace
{
// Grown once a block needs more, never shrunk; used only under the context lock.
float* s_MixBuffer = nullptr;
size_t s_MixFloats = 0;
float* s_Scratch = nullptr;
size_t s_ScratchFloats = 0;

// Frees before allocating, so old contents are lost. After a failed allocation have is 0 and the
// next block tries again.
void Reserve(float*& buffer, size_t& have, size_t floats)
{
    if (floats <= have) return;
    MemoryManager::Free(buffer);
    buffer =
        static_cast<float*>(MemoryManager::Alloc(floats * sizeof(float), "Files/Sound/VUZoviVA/ALu", __LINE__, true));
    have = buffer != nullptr ? floats : 0;
}

// How much of source channel i reaches output channel j.
float ChannelMapping(int sourceChannels, int i, int outputChannels, int j)
{
    if (sourceChannels == 1) return 1.0f;
    switch (outputChannels)
    {
        case 1:
            return 0.5f;
        case 2:
            return i == j ? 1.0f : 0.0f;
        case 4:
            return (j % 2) == i ? 1.0f : 0.0f;
        case 6:
        case 8:
            // Stereo to six channels: source channel 0 gets the weights 1, 0, 0.5, 0.5, 1, 0 and
            // channel 1 gets 0, 1, 0.5, 0.5, 0, 1.
            if (j == 2 || j == 3) return 0.5f;
            return (j % 2) == i ? 1.0f : 0.0f;
        default:
            return 0.0f;
    }
}

bool Audible(const ALsource* s, const ALCdevice_struct* device)
{
    return s->state == AL_PLAYING && s->buffer != nullptr && (s->listenerMask & device->listenerMask) != 0;
}

void StopAtEnd(ALsource* s, bool dropBuffer)
{
    s->state = AL_STOPPED;
    s->playPosition = 0;
    s->playFraction = 0;
    if (dropBuffer) s->buffer = nullptr;
}
} // namespace

// Adds to destination, frame k with the gain from + k * step. Going from 0.2 to 0.6 over 4 frames
// gives 0.2, 0.3, 0.4, 0.5; the target itself is where the next block starts.
void ALu_MixSource(int sourceChannels, const float* scratch, int outputChannels, float* destination,
                   const float* currentGains, const float* targetGains, int32_t rampLength, int32_t frames)
{
    // A mono source on a stereo device whose two gains hold steady: one pass writes both channels. Each output
    // sample gets the very same product added as in the per-channel passes below.
    if (sourceChannels == 1 && outputChannels == 2)
    {
        const float from0 = currentGains[0], from1 = currentGains[1];
        const float step0 = rampLength != 0 ? (targetGains[0] - from0) / static_cast<float>(rampLength) : 0.0f;
        const float step1 = rampLength != 0 ? (targetGains[1] - from1) / static_cast<float>(rampLength) : 0.0f;
        // Both gains must exceed 0.001 because the passes below skip a steady channel that does
        // not, and this loop cannot skip just one.
        if (std::fabs(step0) <= 1.1920929e-7f && std::fabs(step1) <= 1.1920929e-7f && std::fabs(from0) > 0.001f &&
            std::fabs(from1) > 0.001f)
        {
            for (int32_t k = 0; k < frames; ++k)
            {
                const float v = scratch[k];
                destination[2 * k] += v * from0;
                destination[2 * k + 1] += v * from1;
            }
            return;
        }
    }
    for (int i = 0; i < sourceChannels; ++i)
        for (int j = 0; j < outputChannels; ++j)
        {
            const float m = ChannelMapping(sourceChannels, i, outputChannels, j);
            const float from = currentGains[j] * m;
            const float to = targetGains[j] * m;
            const float step = rampLength != 0 ? (to - from) / static_cast<float>(rampLength) : 0.0f;
            // A mapping of 0 makes from and step both 0, so neither branch runs for that pair.
            if (std::fabs(step) > 1.1920929e-7f)
            {
                // Frames past the ramp get nothing from this pass, so a ramp other than 0 must be
                // at least as long as frames; ALu_MixData passes the whole block.
                const int32_t n = std::min(rampLength, frames);
                for (int32_t k = 0; k < n; ++k)
                    destination[k * outputChannels + j] +=
                        scratch[k * sourceChannels + i] * (from + static_cast<float>(k) * step);
            }
            else if (std::fabs(from) > 0.001f)
            {
                for (int32_t k = 0; k < frames; ++k)
                    destination[k * outputChannels + j] += scratch[k * sourceChannels + i] * from;
            }
        }
}

void ALu_MixData(ALCdevice_struct* device, void* output, int32_t frames)
{
    ALCcontext_struct* c = AL_CurrentContext();
    if (c == nullptr || frames <= 0) return;
    CMutexHold hold(c->lock);

    const int outChannels = AL_FormatChannels(device->format);
    const int outBytes = AL_FormatBytesPerSample(device->format);
    Reserve(s_MixBuffer, s_MixFloats, size_t(outChannels) * frames);
    // Two floats per frame are enough, as ALu_GetFetch serves mono and stereo only.
    Reserve(s_Scratch, s_ScratchFloats, size_t(2) * frames);
    if (s_MixBuffer == nullptr || s_Scratch == nullptr) return;
    // ALu_MixSource only adds, so the block has to start at silence.
    std::memset(s_MixBuffer, 0, sizeof(float) * size_t(outChannels) * frames);

    const int64_t lastMix = AL_GetLastMixTime();
    for (ALsource* s = c->sourceHead; s != nullptr; s = s->next)
    {
        if (!Audible(s, device)) continue;
        ALbuffer* buffer = s->buffer;

        // A source started between two mixes begins inside this block, as far in as its start came after the mix.
        int32_t offset = 0;
        s->framesToAdvance = 0;
        // Only a start after the last mix moves in; a longer gap than a second cannot fall inside this block.
        if (s->playPosition == 0 && lastMix > 0 && s->startTimeStamp > lastMix && s->startTimeStamp - lastMix < 1000000)
        {
            // The product can exceed 32 bits. For a 48000 Hz buffer started 5000 microseconds
            // after the last mix, e is 240000000 and offset 240; a block of 512 then has 272
            // frames left.
            const int64_t e = int64_t(buffer->frequency) * (s->startTimeStamp - lastMix);
            if (e >= 1000000 && e / 1000000 < frames)
            {
                offset = static_cast<int32_t>(e / 1000000);
                s->framesToAdvance = frames - offset;
            }
        }
        const int32_t count = frames - offset;

        const bool justStarted = s->justStarted != 0;
        // Gains kept from an earlier play would cause a ramp, so a fresh start takes its own gains
        // and a ramp length of 0. mixPitch must be set before the fetch, which reads it through
        // ALu_Step.
        if (justStarted)
        {
            s->appliedGain = s->gain;
            SALuSourceParams now;
            ALu_CalcSourceParams(s, c, device, s->gain, &now);
            std::memcpy(s->mixGains, now.gains, sizeof(now.gains));
            s->mixPitch = now.pitch;
            s->justStarted = 0;
        }
        SALuSourceParams target;
        ALu_CalcSourceParams(s, c, device, s->gain, &target);

        const int channels = AL_FormatChannels(buffer->format);
        const int bytes = AL_FormatBytesPerSample(buffer->format);
        ALuFetchFunc fetch = ALu_GetFetch(channels, bytes);
        if (fetch == nullptr)
        {
            DebugConsole->Output("no mixing function for %d source channels %d source bytes\n", channels, bytes);
            continue;
        }
        // Fewer frames than count come back when the buffers run out, and only those are mixed.
        const int32_t got = fetch(s_Scratch, count, buffer, s, device);
        ALu_MixSource(channels, s_Scratch, outChannels, s_MixBuffer + size_t(offset) * outChannels, s->mixGains,
                      target.gains, justStarted ? 0 : frames, std::min(count, got));
        std::memcpy(s->mixGains, target.gains, sizeof(target.gains));
        s->mixPitch = target.pitch;
        s->appliedGain = s->gain;
    }

    const size_t samples = size_t(outChannels) * frames;
    if (outBytes == 4)
        std::memcpy(output, s_MixBuffer, samples * sizeof(float));
    else if (outBytes == 2)
    {
        int16_t* out = static_cast<int16_t*>(output);
        for (size_t i = 0; i < samples; ++i)
        {
            const float v = s_MixBuffer[i] * 32768.0f;
            // 1.0 scales to 32768, one more than int16_t holds, and becomes 32767. The clamp
            // precedes the cast because converting a float out of range is undefined.
            out[i] = v >= 32767.0f ? 32767 : v <= -32768.0f ? -32768 : static_cast<int16_t>(v);
        }
    }
    AL_SetLastMixTime(Time_PeekMicroseconds());
}

void ALu_AdvanceSources(ALCdevice_struct* device, int32_t frames)
{
    ALCcontext_struct* c = AL_CurrentContext();
    if (c == nullptr) return;
    CMutexHold hold(c->lock);
    for (ALsource* s = c->sourceHead; s != nullptr; s = s->next)
    {
        if (s->state != AL_PLAYING || s->buffer == nullptr) continue;
        const int64_t n = s->framesToAdvance > 0 ? s->framesToAdvance : frames;
        // Positions carry 14 fraction bits: a 44100 Hz buffer on a 48000 Hz device at pitch 1 has
        // the step 15052, so 512 frames from fraction 0 give 7706624, which is 470 whole frames
        // and a fraction of 6144.
        const int64_t t = n * ALu_Step(s->buffer, s->mixPitch, device) + s->playFraction;
        int64_t position = int64_t(s->playPosition) + (t >> AL_FRACTION_BITS);
        s->playFraction = static_cast<uint32_t>(t & AL_FRACTION_MASK);
        // One block can run through several short buffers: position 250 over queued buffers of
        // 100, 100 and 300 frames ends at 50 in the third, with two more processed.
        while (s->state == AL_PLAYING && position >= s->buffer->frameCount)
        {
            ALbuffer* b = s->buffer;
            // An empty buffer would never bring position down, so the loop could not end.
            if (b->frameCount == 0)
                StopAtEnd(s, false);
            else if (s->looping)
            {
                // Looping goes before the queue, so the current buffer repeats. With 1000 frames
                // and a start of 200, position 1050 wraps to 250. A start at or past the end would
                // leave nothing to subtract, hence the stop.
                if (b->frameCount <= b->startFrame)
                    StopAtEnd(s, false);
                else
                    position = position - b->frameCount + b->startFrame;
            }
            else if (s->queueHead == nullptr)
                StopAtEnd(s, false);
            else
            {
                position -= b->frameCount;
                s->buffersProcessed++;
                s->buffer = b->queueNext;
                if (s->buffer == nullptr) StopAtEnd(s, true);
            }
            // Keeps the write below from putting back a position that StopAtEnd has cleared.
            if (s->state != AL_PLAYING) position = 0;
        }
        s->playPosition = static_cast<uint32_t>(position);
    }
}
