// The legacy sound hardware: effects played on four OpenAL sources in turn, volume fades counted in frames, music
// played by file name through the platform's sound-file player, the frame's sound stage and the sound start-up and
// shutdown of both sound paths.
#pragma once

#include <cstdint>

class CStream;

// An effect loaded into the OpenAL subset.
struct SEffectRecord
{
    uint32_t buffer = 0;
    uint32_t sources[4] = {};
    int32_t next = 0;
    float volume = 1.0f;
    float fadeStep = 0.0f;
    int32_t fadeTicks = 0;
};

class SoundHardware
{
public:
    static void Init();
    // An effect over a RIFF WAVE image (not copied); null when the image gives no buffer.
    static SEffectRecord* Load(const uint8_t* image, int32_t size);
    static void Play(SEffectRecord* record, bool loop);
    static void Stop(SEffectRecord* record);
    static bool IsPlaying(SEffectRecord* record);
    static void SetVolume(SEffectRecord* record, int milliseconds, double volume);
    static void Tick(float masterVolume);
    static void PlayMP3(const char* name, bool loop);
    static void PlayMIDI(const char* name, bool loop);
    static void StopMusic();
};

// Start-up of the sound device (and the audio engine) for the loaded game, and its shutdown.
void SND_Init();
void SND_Quit();
int SND_AllocSlot(int kind);
// A slot for an AUDO entry (uint32 size, then the image) or none, and for a whole sound file's stream.
int SND_AddFromMemory(const uint8_t* waveEntry, int kind);
int SND_AddFromStream(CStream* stream, int kind);
void SND_Play(const char* name, int slot, bool loop);
void SND_Stop(const char* name, int slot);
bool SND_IsPlaying(const char* name, int slot);
void SND_StopAll();
void SND_SetVolume(int slot, int milliseconds, double volume);
void SND_SetMasterVolume(double volume);
// The name given to OpenAL buffers made from now on (the file name of the sound being loaded).
void SND_SetBufferName(const char* name);
// Stops the slot's sources and deletes its buffer, so that the bytes it played from can be freed.
void SND_ReleaseSlotData(int slot);
// The slot's effect record (null for music, an empty slot or one outside the table).
SEffectRecord* SND_GetRecord(int slot);

// Back ends of the pan, tempo, search-directory, effect and 3D operations: this platform has none of them.
void SND_SetPan(int slot, double pan);
void SND_SetTempo(double factor);
void SND_SetSearchDirectory(const char* directory);
void SND_SetEffect(int slot, int effects);
void SND_Set3DPosition(int slot, double x, double y, double z);
void SND_Set3DVelocity(int slot, double x, double y, double z);
void SND_Set3DDistance(int slot, double minimum, double maximum);
void SND_Set3DCone(int slot, double x, double y, double z, int inside, int outside, double outsideVolume);

// The frame's sound stage: the legacy tick, then the audio engine's.
void SoundTick();

// The start-up step of the runner (the device opens when the game is prepared, in SND_Init) and the step over the
// options file (this platform reads no sound settings from it).
class IniFile;
void SoundHardware_Init();
void SoundHardware_ReadOptions(IniFile* ini);
// Closes the sound device (the runner's device shutdown).
void SoundHardware_Stop();

// The music player of the legacy layer.
void Music_Play(const char* name, bool loop);
void Music_Stop();
void Music_Pause();
void Music_Resume();
bool Music_IsPlaying();
void Music_SetVolume(float volume);
// The music fade (volume level, step per tick, ticks left).
void Music_SetFade(float target, int ticks);
void Music_TickFade();
// Releases the player's sound (the sound shutdown).
void Music_Free();

// The CD-audio back ends: no drive on this platform.
void CD_Init();
bool CD_Present();
int CD_Number();
bool CD_Playing();
bool CD_Paused();
int CD_Track();
int CD_Length();
int CD_TrackLength(int track);
int CD_Position();
int CD_TrackPosition();
void CD_Play(int first, int last);
void CD_Stop();
void CD_Pause();
void CD_Resume();
void CD_SetPosition(int position);
void CD_SetTrackPosition(int position);
void CD_OpenDoor();
void CD_CloseDoor();
