// The platform's default audio units on SDL audio: the output unit, whose render callback fills every block the
// hardware needs (float32 interleaved, 48000 Hz stereo requested; SDL converts for the hardware), and the input unit
// that delivers recorded mono 16-bit bytes. Music players (MCSound) are mixed into the output after the render
// callback.
#pragma once

#include <cstdint>

struct MCAudioUnit;
struct MCAudioInputUnit;

// Fills frames interleaved float frames of the unit's channel count.
using MCAudioRenderCallback = void (*)(void* context, float* output, int32_t frames);
// Hands over size bytes of recorded mono 16-bit samples at the unit's rate.
using MCAudioInputCallback = void (*)(void* context, const void* bytes, int32_t size);

// The default output unit, or null when the audio system cannot start.
MCAudioUnit* MCAudio_NewOutputUnit();
// Opens the output with the callback; the granted rate and channel count come back. False when no device opens.
bool MCAudio_ConfigureOutput(MCAudioUnit* unit, MCAudioRenderCallback callback, void* context, int32_t* sampleRate,
                             int32_t* channels);
bool MCAudio_StartOutput(MCAudioUnit* unit);
bool MCAudio_StopOutput(MCAudioUnit* unit);
// Closes the device and frees the unit (null is ignored).
void MCAudio_DisposeOutputUnit(MCAudioUnit* unit);
// Runs a function while the output's callback cannot run (a no-op frame when no output is open).
void MCAudio_LockOutput();
void MCAudio_UnlockOutput();
// The rate of the open output (48000 when none is open).
int32_t MCAudio_OutputRate();

// The default input unit recording mono 16-bit at the requested rate (or the hardware's, given back); null when
// no capture device opens. It delivers bytes through the callback once started.
MCAudioInputUnit* MCAudio_NewInputUnit(MCAudioInputCallback callback, void* context, int32_t requestedRate,
                                       int32_t* hardwareRate);
bool MCAudio_StartInput(MCAudioInputUnit* unit);
bool MCAudio_StopInput(MCAudioInputUnit* unit);
void MCAudio_DisposeInputUnit(MCAudioInputUnit* unit);
