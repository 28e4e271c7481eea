// The platform's sound-file player: an MP3 file decoded into memory and mixed into the default output after the
// OpenAL mix, with volume, current time, loop flag, play, stop, pause, resume and the playing state.
#pragma once

#include <cstdint>

struct MCSound;

// A sound made from the file's contents (not by reference); null when the file cannot be read or decoded.
MCSound* MCSound_CreateFromFile(const char* path);
void MCSound_Release(MCSound* sound);
void MCSound_SetVolume(MCSound* sound, float volume);
void MCSound_SetCurrentTime(MCSound* sound, double seconds);
double MCSound_CurrentTime(MCSound* sound);
void MCSound_SetLoops(MCSound* sound, bool loops);
void MCSound_Play(MCSound* sound);
void MCSound_Stop(MCSound* sound);
void MCSound_Pause(MCSound* sound);
void MCSound_Resume(MCSound* sound);
bool MCSound_IsPlaying(MCSound* sound);

// Adds every playing sound into an interleaved float block of the output (called by the output unit).
void MCSound_MixInto(float* output, int32_t frames, int32_t channels, int32_t rate);
