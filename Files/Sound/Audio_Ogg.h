// The Ogg Vorbis streaming engine: worker threads that own channels and decode each playing stream into two
// alternating OpenAL buffers queued on the channel's source, and sync groups that mix several streams sample-locked
// into one source of their own. The audio engine drives both from the main thread through pending commands.
#pragma once

#include "Files/Sound/Audio_Sound.h"
#include "Files/Sound/VUZoviVA/AL.h"
#include "Platform/Mutex.h"
#include "Platform/Thread.h"

#include <atomic>
#include <cstdint>
#include <tremor/ivorbisfile.h>

inline constexpr int OGG_HALF_BYTES = 16384;
inline constexpr int OGG_LOG_BYTES = 2048;

// Pending command bits of a channel.
inline constexpr uint8_t OGG_CMD_PLAY = 0x01;
inline constexpr uint8_t OGG_CMD_LOOP = 0x02;
inline constexpr uint8_t OGG_CMD_START_PAUSED = 0x04;
inline constexpr uint8_t OGG_CMD_STOP = 0x08;
inline constexpr uint8_t OGG_CMD_SEEK = 0x10;

// Play states of a channel.
inline constexpr int OGG_IDLE = 0;
inline constexpr int OGG_PLAYING = 1;
inline constexpr int OGG_LOOPING = 2;
inline constexpr int OGG_ENDED = 3; // the data ended; the queued buffers are still playing

// Text a thread collects during its passes; the main thread prints and empties it.
struct SOggLog
{
    char text[OGG_LOG_BYTES] = {};
    bool has = false;
    void Append(Mutex* lock, const char* format, ...) __attribute__((format(printf, 3, 4)));
};

// The read position of a decoder over compressed bytes in memory.
struct SOggMemSource
{
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    uint32_t position = 0;
};

// Opens a decoder on a sound's stream: its file when streamed, else its bytes through the memory source. The
// failure text goes to the log when one is given. 0 when open, else the decoder's error code.
int Ogg_OpenDecoder(OggVorbis_File* decoder, CAudioSound* sound, SOggMemSource* memory, SOggLog* log, Mutex* lock);

// AL_* integer of a source.
ALint Ogg_SourceInt(ALuint source, ALenum param);
// Stops the source and takes every queued buffer off it.
void Ogg_StopAndUnqueue(ALuint source);
// Sets the quit flag under the lock, waits for the thread and frees its record.
void Ogg_QuitThread(CThread*& thread, Mutex* lock, bool* quit);

struct SOggChannel
{
    // Takes the source (none in a sync group), makes the two buffers and the sample memory.
    bool Init(ALuint source, int channelIndex);
    void Free();
    // Opens the decoder on the current sound; false (with a log line) when it cannot.
    bool OpenDecoder(SOggLog* log, Mutex* lock);
    void CloseDecoder();
    // Decodes up to 16 KB into the current half (rewinding at the end when looping) and toggles the half; loads the
    // bytes into the buffer when one is given. The bytes read, 0 on a read error.
    int FillBuffer(ALuint buffer, bool loop, SOggLog* log, Mutex* lock);
    uint8_t* CurrentHalf() { return m_pSamples + m_currentHalf * OGG_HALF_BYTES; }

    OggVorbis_File m_decoder{};
    bool m_decoderOpen = false;
    int m_streamChannels = 0;
    int m_streamRate = 0;
    uint8_t* m_pSamples = nullptr; // two halves of 16 KB
    int m_currentHalf = 0;
    ALuint m_buffers[2] = {};
    bool m_hasBuffers = false;
    ALuint m_source = 0;
    int m_channelIndex = -1;
    CAudioSound* m_pSound = nullptr;
    SOggMemSource m_memory;
    int m_state = OGG_IDLE;
    uint8_t m_busy = 0;
    uint8_t m_pending = 0;
    CAudioSound* m_pPendingSound = nullptr;
    uint32_t m_listenerMask = 1;
    int m_buffersPlayed = 0;
    int m_seekMilliseconds = 0;
    float m_seekSeconds = 0.0f;
    float m_currentGain = 1.0f;
    int64_t m_totalFrames = INT64_MAX;
};

// One worker: a thread and the channels it owns.
struct COggThread
{
    bool Start(int worker, int workers, int channels, const ALuint* sources, int sourceCount);
    void Shutdown();
    // Sets a play command on the slot (under the lock).
    void Play(int slot, CAudioSound* sound, bool loop, uint32_t listenerMask, float seekSeconds);
    static void* ThreadProc(CThread* thread);
    void Pass();

    SOggLog m_log;
    bool m_quit = false;
    bool m_started = false;
    SOggChannel* m_pChannels = nullptr;
    int m_channelCount = 0;
    int m_firstChannel = 0;
    uint8_t* m_pCommands = nullptr; // the command taken this pass, per channel
    Mutex* m_pLock = nullptr;
    CThread* m_pThread = nullptr;
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_suspended{false};
};

// A sync group: several sounds decoded at one sample position and mixed into blocks for one source.
struct OggSyncThread
{
    bool Start(int channels);
    void Stop();
    int AddSound(CAudioSound* sound, bool loop, uint32_t listenerMask, float seekSeconds);
    static void* ThreadProc(CThread* thread);
    // One pass; false when the thread should end.
    bool Pass();
    int DecodeAndMix(SOggChannel* channel, bool loop);
    void MixChannels();
    void ClearChannel(SOggChannel* channel);

    SOggLog m_log;
    bool m_error = false;
    bool m_quit = false;
    bool m_started = false;
    SOggChannel* m_pChannels = nullptr;
    int m_capacity = 0;
    int m_soundsAdded = 0;
    int m_groupIndex = -1;
    int m_channelsInUse = 0;
    std::atomic<int64_t> m_framesReported{0};
    int64_t m_framesSubmitted = 0;
    int32_t m_fails = 0;
    uint8_t* m_pCommands = nullptr;
    Mutex* m_pLock = nullptr;
    CThread* m_pThread = nullptr;
    std::atomic<bool> m_alive{false};
    std::atomic<bool> m_suspended{false};
    bool m_autoSlot = true;
    bool m_requestStop = false, m_requestPlay = false, m_requestPause = false, m_requestResume = false;
    bool m_loop = false;
    bool m_playing = false;
    uint8_t* m_pMixMemory = nullptr;
    uint8_t* m_pHalves = nullptr; // two 16 KB halves on a 128-byte boundary inside the mix memory
    int m_currentHalf = 0;
    ALuint m_buffers[2] = {};
    ALuint m_source = 0;
};

// What the audio engine hands the streaming engine every tick: its voices (by source slot) and its stream table.
struct SOggEngineView
{
    int voiceCount = 0;
    bool (*voiceIsActiveStream)(int voice) = nullptr; // an active voice playing a streamed sound
    void (*releaseVoice)(int voice) = nullptr;        // frees a voice whose stream ended
    int streamCount = 0;
    CAudioSound* (*stream)(int slot) = nullptr; // the record of a stream slot, null when empty
    void (*freeStream)(int slot) = nullptr;     // frees the record's data and the record, empties the slot
};

class COggAudio
{
public:
    COggAudio() = default;
    ~COggAudio();
    COggAudio(const COggAudio&) = delete;
    COggAudio& operator=(const COggAudio&) = delete;

    void Init(int workers, int channels, const ALuint* sources, int sourceCount);
    int PlaySound(int channel, CAudioSound* sound, bool loop, uint32_t listenerMask, int groupIndex, float seekSeconds);
    void StopSound(int channel);
    void SetPosition(int channel, float seconds);
    void PauseSound(int channel);
    void ResumeSound(int channel);
    SOggChannel* FindChannel(int channel, int groupIndex);
    void Update(const SOggEngineView& view);
    void Suspend();
    void Unsuspend();
    static bool IsSuspended();
    void GetOggInfo(CAudioSound* sound);

    int CreateSyncGroup(bool loop);
    void DestroySyncGroup(int index);
    void PlaySyncGroup(int index);
    void StopSyncGroup(int index);
    void PauseSyncGroup(int index);
    void ResumeSyncGroup(int index);
    bool IsSyncGroupPlaying(int index);
    double GetSyncGroupPosition(int index);
    void SetDebugGroup(int index) { m_debugGroup = index; }
    int DebugGroup() const { return m_debugGroup; }
    // The debug text of the debug group (the audio engine draws it while its streaming debug bit is set).
    void DrawDebug();
    OggSyncThread* SyncGroup(int index);
    // The worker that owns the channel when it has started, else null.
    COggThread* Worker(int channel);
    int SyncGroupCount() const { return m_groupCount; }

private:
    // The worker of the channel, started when need be; null when the start is refused or fails.
    COggThread* StartedWorker(int channel);

    COggThread* m_pWorkers = nullptr;
    int m_workerCount = 0;
    int m_channelTotal = 0;
    const ALuint* m_pSources = nullptr;
    int m_sourceCount = 0;
    OggSyncThread** m_pGroups = nullptr;
    int m_groupCount = 0;
    int m_debugGroup = -1;
};

// Reads the length, rate, channels and total frames of a sound's Ogg stream into the record.
void Ogg_ReadInfo(CAudioSound* sound);
// Decodes a whole in-memory stream into a new OpenAL buffer over memory the caller makes the buffer own; 0 on failure.
ALuint DecompressOgg(CAudioSound* sound);
