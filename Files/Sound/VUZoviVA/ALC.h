// Devices and the context of the runner's own OpenAL subset.
#pragma once

#include "Files/Sound/VUZoviVA/AL.h"

struct ALCdevice_struct;
struct ALCcontext_struct;
typedef ALCdevice_struct ALCdevice;
typedef ALCcontext_struct ALCcontext;
typedef char ALCboolean;
typedef char ALCchar;
typedef int32_t ALCint;
typedef uint32_t ALCuint;
typedef int32_t ALCsizei;
typedef int32_t ALCenum;

#define ALC_FALSE 0
#define ALC_TRUE 1
#define ALC_DEVICE_SPECIFIER 0x1005
#define ALC_CAPTURE_DEVICE_SPECIFIER 0x310
#define ALC_CAPTURE_SAMPLES 0x312

// The output device: the platform's default output, or the null device (no hardware, paced by the clock) when
// that cannot be opened or a test clock is installed. Never null.
ALCdevice* alcOpenDevice(const ALCchar* name);
ALCboolean alcCloseDevice(ALCdevice* device);
ALCcontext* alcCreateContext(ALCdevice* device, const ALCint* attributes);
ALCboolean alcMakeContextCurrent(ALCcontext* context);
ALCcontext* alcGetCurrentContext();
// Frees the context record only; its sources and buffers stay where they are.
void alcDestroyContext(ALCcontext* context);
ALCdevice* alcGetContextsDevice(ALCcontext* context);
const ALCchar* alcGetString(ALCdevice* device, ALCenum param);
void alcGetIntegerv(ALCdevice* device, ALCenum param, ALCsizei size, ALCint* values);
void alcPauseCurrentDevice();
void alcResumeCurrentDevice();

// Recording: one capture device for the process, mono 16-bit at 16000 Hz.
ALCdevice* alcCaptureOpenDevice(const ALCchar* name, ALCuint frequency, ALCenum format, ALCsizei bufferSize);
ALCboolean alcCaptureCloseDevice(ALCdevice* device);
void alcCaptureStart(ALCdevice* device);
void alcCaptureStop(ALCdevice* device);
void alcCaptureSamples(ALCdevice* device, ALvoid* buffer, ALCsizei samples);

// The sound start-up's pair: opens the output device with its context and makes it current (false when open
// already, or when exactly one of the two optional arguments is given); closes them again.
bool OpenALDevice_Open(void* first = nullptr, void* second = nullptr);
bool OpenALDevice_Close();
