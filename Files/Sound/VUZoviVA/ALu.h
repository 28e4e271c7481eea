// The mixer: turns the playing sources of the current context into the device's output blocks.
#pragma once

#include "Files/Sound/VUZoviVA/ALInternal.h"

struct ALCdevice_struct;

struct SALuSourceParams
{
    float gains[AL_MAX_CHANNELS];
    float pitch;
};

// Speaker order and panning table of the device for its current format.
void ALu_InitPanning(ALCdevice_struct* device);
// Mixes frames of every audible playing source into output, in the device's format.
void ALu_MixData(ALCdevice_struct* device, void* output, int32_t frames);
// Moves every playing source on by the frames of the block just mixed; loops, steps through queues and stops.
void ALu_AdvanceSources(ALCdevice_struct* device, int32_t frames);

void ALu_CalcSourceParams(const ALsource* source, const ALCcontext_struct* context, const ALCdevice_struct* device,
                          float gain, SALuSourceParams* result);
void ALu_MixSource(int sourceChannels, const float* scratch, int outputChannels, float* destination,
                   const float* currentGains, const float* targetGains, int32_t rampLength, int32_t frames);

// The fetch functions: count frames of the source's buffer from its play position, resampled to the device rate,
// into scratch (interleaved by source channel); the result is the frames produced.
using ALuFetchFunc = int32_t (*)(float* scratch, int32_t count, const ALbuffer* buffer, const ALsource* source,
                                 const ALCdevice_struct* device);
ALuFetchFunc ALu_GetFetch(int channels, int bytesPerSample);
int32_t ALu_FetchMono8(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ALu_FetchMono16(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ALu_FetchMonoFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ALu_FetchStereo8(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ALu_FetchStereo16(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);
int32_t ALu_FetchStereoFloat(float*, int32_t, const ALbuffer*, const ALsource*, const ALCdevice_struct*);

// Fixed-point step of the source's buffer for the device at the effective pitch.
int32_t ALu_Step(const ALbuffer* buffer, float pitch, const ALCdevice_struct* device);
