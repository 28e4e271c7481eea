// The audio engine: a pool of OpenAL sources, the voices that borrow them, the sounds in their id spaces (assets
// from 0, buffer sounds from 100000, play queues from 200000, streams from 300000, voices from 400000), emitters,
// the listener and audio groups. Streamed and compressed sounds play through the Ogg streaming engine.
#pragma once

#include "Files/Sound/Audio_Sound.h"

#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr int AUDIO_BUFFER_SOUND_BASE = 100000;
inline constexpr int AUDIO_QUEUE_BASE = 200000;
inline constexpr int AUDIO_STREAM_BASE = 300000;
inline constexpr int AUDIO_VOICE_BASE = 400000;

struct CAudioEmitter;

struct CAudioVoice
{
    bool m_loop = false;
    bool m_active = false;
    int32_t m_stopping = 0; // 1, 2, 3 while a soft stop runs its ticks
    bool m_streamed = false;
    bool m_stopRequested = false;
    int32_t m_sourceSlot = -1;
    int32_t m_voiceId = 0;
    int32_t m_soundId = -1;
    float m_priority = 0.0f;
    float m_pitch = 1.0f;
    float m_gain = 1.0f;
    float m_fadeStep = 0.0f;
    int32_t m_fadeTicks = 0;
    int32_t m_channelGroup = -1;
    int32_t m_listenerMask = 1;
    CAudioEmitter* m_pEmitter = nullptr;
};

// True while the engine serves the audio_ built-ins: the game asks for it and -noaudio is not given.
bool Audio_EngineOn();

// Start-up after the sound device opened, shutdown before it closes, and the per-frame update.
void Audio_Init();
void Audio_Quit();
void Audio_Tick();
bool Audio_IsSuspended();
void Audio_Suspend();
void Audio_Resume();
// Prints a pending OpenAL error with the step's text (or without one for null).
void Audio_CheckError(const char* text);

// Makes the pool of n sources and restarts the streaming engine over them.
void Audio_CreateSources(int n);
CAudioSound* Audio_GetSound(int id);
CAudioVoice* Audio_FindVoice(int voiceId);
CAudioVoice* Audio_AllocVoice(int soundId, float priority);
bool Audio_StartVoice(CAudioSound* sound, CAudioVoice* voice);
// A streamed sound named by a file in the bundle gets its resolved path (the whole mapped path, however long) when it
// has none yet and the file is there. Answers the mapped path it looked at, or an empty text when it looked nowhere.
std::string Audio_ResolveStreamedPath(CAudioSound* sound);
void Audio_StopVoice(CAudioVoice* voice, bool hard);
void Audio_ReleaseVoice(CAudioVoice* voice);
void Audio_PauseVoice(CAudioVoice* voice);
void Audio_ResumeVoice(CAudioVoice* voice);
bool Audio_VoiceIsPlaying(const CAudioVoice* voice);
// The source name of a voice (0 for a slot outside the pool).
uint32_t Audio_VoiceSource(const CAudioVoice* voice);
int Audio_NextVoiceId();

int Audio_PlaySimpleSound(int id, int loop, double priority);
void Audio_StopSound(int id);
void Audio_StopAll(bool hard);
void Audio_PauseSound(int id);
void Audio_ResumeSound(int id);
void Audio_PauseAll();
void Audio_ResumeAll();
bool Audio_IsPlaying(int id);
bool Audio_IsPaused(int id);
bool Audio_Exists(int id);
void Audio_SetChannelCount(int count);
int Audio_SourceCount();
int Audio_VoiceCount();
CAudioVoice* Audio_VoiceAt(int index);

// Which listeners hear voices started without an emitter.
int Audio_DefaultListenerMask();
void Audio_SetDefaultListenerMask(int mask);
int Audio_FalloffModel();
void Audio_StoreFalloffModel(int model);

// Sound assets and the chunks of the game file.
bool Audio_Load(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize);
bool Audio_WAVs(uint8_t* data, uint32_t size, uint8_t* base, int key, size_t imageSize);
bool AudioGroup_Load(uint8_t* data, uint32_t size, uint8_t* base, size_t imageSize);
void Audio_PrepareSounds();
void Audio_PrepareSound(CAudioSound* sound, int key);
// Drops a sound's OpenAL buffer and the pointers into the file image its data came from.
void Audio_UnprepareSound(CAudioSound* sound);
void Audio_FreeSoundData(CAudioSound* sound);
int Audio_AssetCount();
CAudioSound* Audio_Asset(int index);
int Audio_FindSound(const char* name);
const char* Audio_GetName(int id);
int Audio_GetType(int id);
void Audio_SoundGain(int id, float gain, int milliseconds);
float Audio_SoundGetGain(int id);
void Audio_SoundPitch(int id, float pitch);
float Audio_SoundGetPitch(int id);
float Audio_SoundLength(int id);
float Audio_GetTrackPos(int id);
void Audio_SetTrackPosition(int id, float seconds);
// Ticks a fade of the given length in milliseconds lasts at the game's current frame rate.
int Audio_FadeTicks(int milliseconds);
// Empties the asset and name tables (shutdown).
void Audio_FreeAssets();
