/*
 * Plays Ogg sounds by passing commands to worker threads that feed OpenAL sources. Channels are
 * dealt out in turn: with W workers, channel c belongs to worker c % W at slot c / W. Commands are
 * mostly pending bits or request flags set under the thread's lock, and the caller doesn't wait
 * for their effect. Update brings results back: it prints the threads' messages, releases voices
 * of idle channels, frees destroyed streams and removes failed sync groups. A sync group has a
 * thread and a source of its own. The last two functions work without these threads, reading a
 * sound's format and length or decoding it whole into a buffer.
 */
#include "Files/Sound/Audio_Ogg.h"

#include "Files/Base/StringValue.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/Support/Console.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"

#include <string>
#include <thread>

namespace
{
// Shared with every worker and group thread, which copy it at the start of each pass.
std::atomic<bool> s_Suspended{false};

} // namespace

// Threads are ended before the objects they work on are deleted. The source names are borrowed and
// stay with the caller.
COggAudio::~COggAudio()
{
    for (int i = 0; i < m_workerCount; ++i)
        if (m_pWorkers[i].m_started) m_pWorkers[i].Shutdown();
    delete[] m_pWorkers;
    for (int i = 0; i < m_groupCount; ++i)
        DestroySyncGroup(i);
    delete[] m_pGroups;
}

// No thread starts here; each worker is started when one of its channels is first used. The total
// is rounded down to a multiple of the workers: 30 channels over 4 workers give 28, and channels
// 28 and 29 are turned down. The sources array must outlive this object.
void COggAudio::Init(int workers, int channels, const ALuint* sources, int sourceCount)
{
    m_workerCount = std::max(1, workers);
    m_pWorkers = new COggThread[m_workerCount];
    m_channelTotal = (channels / m_workerCount) * m_workerCount;
    m_pSources = sources;
    m_sourceCount = sourceCount;
}

// Channel 9 with 4 workers is slot 2 of worker 1. Null means that the channel is out of range or
// the thread did not start, so callers have to check.
COggThread* COggAudio::StartedWorker(int channel)
{
    if (channel < 0 || channel >= m_channelTotal) return nullptr;
    COggThread* w = &m_pWorkers[channel % m_workerCount];
    if (!w->m_started &&
        !w->Start(channel % m_workerCount, m_workerCount, m_channelTotal / m_workerCount, m_pSources, m_sourceCount))
        return nullptr;
    return w;
}

// Without a sync group the answer is the slot within the worker, 2 for channel 9 of 4 workers. A
// streamed sound without a resolved path gives -1, the one value that Audio_StartVoice takes as a
// failure.
int COggAudio::PlaySound(int channel, CAudioSound* sound, bool loop, uint32_t listenerMask, int groupIndex,
                         float seekSeconds)
{
    if (sound->m_streamed && sound->m_pResolvedPath == nullptr)
    {
        DebugConsole->Output("COggAudio::PlaySound- could not find audio file for sound %s\n",
                             sound->m_pName != nullptr ? sound->m_pName : "");
        return -1;
    }
    if (groupIndex == -1)
    {
        COggThread* w = StartedWorker(channel);
        if (w != nullptr) w->Play(channel / m_workerCount, sound, loop, listenerMask, seekSeconds);
        return channel / m_workerCount;
    }
    OggSyncThread* group = SyncGroup(groupIndex);
    return group != nullptr ? group->AddSound(sound, loop, listenerMask, seekSeconds) : 0;
}

void COggAudio::StopSound(int channel)
{
    COggThread* w = StartedWorker(channel);
    if (w == nullptr) return;
    CMutexHold hold(w->m_pLock);
    // Assigned and not added, so a play or seek that is still pending is dropped.
    w->m_pChannels[channel / m_workerCount].m_pending = OGG_CMD_STOP;
}

void COggAudio::SetPosition(int channel, float seconds)
{
    COggThread* w = StartedWorker(channel);
    if (w == nullptr) return;
    CMutexHold hold(w->m_pLock);
    SOggChannel& c = w->m_pChannels[channel / m_workerCount];
    // Added to what is pending, so a play posted just before is kept. The bit and its time are
    // written under one hold of the lock and belong together.
    c.m_pending |= OGG_CMD_SEEK;
    c.m_seekSeconds = seconds;
}

// A playing source is paused directly. One that hasn't started has nothing to pause, so its
// pending play is marked to come up paused; with no play pending, nothing happens.
void COggAudio::PauseSound(int channel)
{
    COggThread* w = StartedWorker(channel);
    if (w == nullptr) return;
    SOggChannel& c = w->m_pChannels[channel / m_workerCount];
    const ALint state = Ogg_SourceInt(c.m_source, AL_SOURCE_STATE);
    if (state == AL_PAUSED) return;
    if (state == AL_PLAYING)
    {
        alSourcePause(c.m_source);
        return;
    }
    CMutexHold hold(w->m_pLock);
    if ((c.m_pending & OGG_CMD_PLAY) != 0) c.m_pending |= OGG_CMD_START_PAUSED;
}

// Undoes both ways of pausing: a paused source plays on, and a play still pending loses its
// start-paused mark.
void COggAudio::ResumeSound(int channel)
{
    COggThread* w = StartedWorker(channel);
    if (w == nullptr) return;
    SOggChannel& c = w->m_pChannels[channel / m_workerCount];
    const ALint state = Ogg_SourceInt(c.m_source, AL_SOURCE_STATE);
    if (state == AL_PLAYING) return;
    if (state == AL_PAUSED)
    {
        alSourcePlay(c.m_source);
        return;
    }
    CMutexHold hold(w->m_pLock);
    c.m_pending &= static_cast<uint8_t>(~OGG_CMD_START_PAUSED);
}

// Only looks and starts no thread, so null can also mean that the channel's worker hasn't been
// used yet. Within a sync group, channels are searched by m_channelIndex, as their slots don't
// follow from the number.
SOggChannel* COggAudio::FindChannel(int channel, int groupIndex)
{
    if (groupIndex == -1)
    {
        COggThread* w = Worker(channel);
        return w != nullptr ? &w->m_pChannels[channel / m_workerCount] : nullptr;
    }
    OggSyncThread* group = SyncGroup(groupIndex);
    if (group == nullptr) return nullptr;
    for (int i = 0; i < group->m_capacity; ++i)
        if (group->m_pChannels[i].m_channelIndex == channel) return &group->m_pChannels[i];
    return nullptr;
}

void COggAudio::Update(const SOggEngineView& view)
{
    for (int i = 0; i < m_workerCount; ++i)
    {
        COggThread* w = &m_pWorkers[i];
        if (!w->m_started) continue;
        {
            CMutexHold hold(w->m_pLock);
            if (w->m_log.has) DebugConsole->Output("(%d): %s", w->m_firstChannel, w->m_log.text);
            // Cleared under the same lock as the print, so no message is printed twice or lost in
            // between.
            w->m_log.text[0] = '\0';
            w->m_log.has = false;
        }
        for (int slot = 0; slot < w->m_channelCount; ++slot)
        {
            const int voice = w->m_pChannels[slot].m_channelIndex;
            // Ending the loop here relies on m_channelIndex rising with the slot. Worker 1 of 4
            // serves channels 1, 5, 9, 13 and so on, so with 10 voices it ends at 13.
            if (voice >= view.voiceCount) break;
            // Copied out so that releaseVoice runs without the worker's lock.
            bool busy;
            {
                CMutexHold hold(w->m_pLock);
                busy = w->m_pChannels[slot].m_busy != 0;
            }
            if (!busy && view.voiceIsActiveStream != nullptr && view.voiceIsActiveStream(voice))
                view.releaseVoice(voice);
        }
    }
    for (int slot = view.streamCount - 1; slot >= 0; --slot)
    {
        CAudioSound* sound = view.stream(slot);
        if (sound == nullptr || !sound->m_destroyed) continue;
        // freeStream deletes the sound, so it has to wait while a worker channel is busy with it;
        // the next Update tries again.
        bool inUse = false;
        for (int i = 0; i < m_workerCount && !inUse; ++i)
        {
            COggThread* w = &m_pWorkers[i];
            if (!w->m_started) continue;
            CMutexHold hold(w->m_pLock);
            for (int c = 0; c < w->m_channelCount; ++c)
                if (w->m_pChannels[c].m_busy != 0 && w->m_pChannels[c].m_pSound == sound) inUse = true;
        }
        if (!inUse) view.freeStream(slot);
    }
    for (int i = 0; i < m_groupCount; ++i)
    {
        OggSyncThread* g = m_pGroups[i];
        if (g == nullptr) continue;
        // Copied out because the group is deleted below, which must not happen while its lock is
        // held.
        bool error;
        {
            CMutexHold hold(g->m_pLock);
            if (g->m_log.has) DebugConsole->Output("(%d): %s", i, g->m_log.text);
            g->m_log.text[0] = '\0';
            g->m_log.has = false;
            error = g->m_error;
        }
        if (error) DestroySyncGroup(i);
    }
}

// Returns once each started worker has either reported itself suspended or ended. Sync groups
// share the flag but are not waited for.
void COggAudio::Suspend()
{
    s_Suspended = true;
    // Only workers whose thread still runs can see the flag; an ended one would be waited for for ever.
    for (int i = 0; i < m_workerCount; ++i)
    {
        COggThread* w = &m_pWorkers[i];
        if (!w->m_started) continue;
        while (w->m_alive && !w->m_suspended)
            std::this_thread::yield();
        DebugConsole->Output("Ogg thread %d suspended\n", w->m_firstChannel);
    }
}

void COggAudio::Unsuspend()
{
    s_Suspended = false;
}

bool COggAudio::IsSuspended()
{
    return s_Suspended.load();
}

// The message appears only when a file was looked for and not found; lookedAt is empty for a path
// already known or a sound that isn't streamed. Ogg_ReadInfo is tried either way.
void COggAudio::GetOggInfo(CAudioSound* sound)
{
    const std::string lookedAt = Audio_ResolveStreamedPath(sound);
    if (!lookedAt.empty() && sound->m_pResolvedPath == nullptr)
        DebugConsole->Output("can't find file for %s at %s\n", sound->m_pFileName, lookedAt.c_str());
    Ogg_ReadInfo(sound);
}

// Takes the first free index: with groups 0 and 2 in use, that is 1. The table grows by one only
// when it is full. A group enters it only after its thread has started, so a failed start leaves a
// null slot for the next call.
int COggAudio::CreateSyncGroup(bool loop)
{
    int index = 0;
    while (index < m_groupCount && m_pGroups[index] != nullptr)
        ++index;
    if (index == m_groupCount)
    {
        OggSyncThread** grown = new OggSyncThread*[m_groupCount + 1];
        for (int i = 0; i < m_groupCount; ++i)
            grown[i] = m_pGroups[i];
        grown[m_groupCount++] = nullptr;
        delete[] m_pGroups;
        m_pGroups = grown;
    }
    OggSyncThread* group = new OggSyncThread;
    group->m_autoSlot = true;
    group->m_loop = loop;
    group->m_groupIndex = index;
    if (!group->Start(std::max(1, m_channelTotal / m_workerCount)))
    {
        delete group;
        return -1;
    }
    m_pGroups[index] = group;
    return index;
}

COggThread* COggAudio::Worker(int channel)
{
    if (channel < 0 || channel >= m_channelTotal) return nullptr;
    COggThread* w = &m_pWorkers[channel % m_workerCount];
    return w->m_started ? w : nullptr;
}

OggSyncThread* COggAudio::SyncGroup(int index)
{
    return (index >= 0 && index < m_groupCount) ? m_pGroups[index] : nullptr;
}

// The slot becomes null and the table keeps its length, so the other groups' indices stay valid.
void COggAudio::DestroySyncGroup(int index)
{
    OggSyncThread* g = SyncGroup(index);
    if (g == nullptr) return;
    g->Stop();
    delete g;
    m_pGroups[index] = nullptr;
}

void COggAudio::PlaySyncGroup(int index)
{
    OggSyncThread* g = SyncGroup(index);
    if (g == nullptr) return;
    CMutexHold hold(g->m_pLock);
    g->m_requestPlay = true;
    // Set here as well as requested, so that IsSyncGroupPlaying can answer true at once. A group
    // without sounds keeps just the request.
    if (g->m_soundsAdded > 0) g->m_playing = true;
}

void COggAudio::StopSyncGroup(int index)
{
    OggSyncThread* g = SyncGroup(index);
    if (g == nullptr) return;
    CMutexHold hold(g->m_pLock);
    g->m_requestStop = true;
    g->m_playing = false;
}

// m_playing isn't touched, so a pause request alone doesn't make IsSyncGroupPlaying answer false.
void COggAudio::PauseSyncGroup(int index)
{
    OggSyncThread* g = SyncGroup(index);
    if (g == nullptr) return;
    CMutexHold hold(g->m_pLock);
    g->m_requestPause = true;
}

void COggAudio::ResumeSyncGroup(int index)
{
    OggSyncThread* g = SyncGroup(index);
    if (g == nullptr) return;
    CMutexHold hold(g->m_pLock);
    g->m_requestResume = true;
}

bool COggAudio::IsSyncGroupPlaying(int index)
{
    OggSyncThread* g = SyncGroup(index);
    if (g == nullptr) return false;
    CMutexHold hold(g->m_pLock);
    return g->m_playing;
}

// Adds the frames already reported to the offset within the source and divides by the first
// sound's rate: 88200 and 22050 frames at 44100 give 2.5 seconds. An unknown rate falls back to
// 44100, so the division never meets zero. Without a group the answer is -1.
double COggAudio::GetSyncGroupPosition(int index)
{
    OggSyncThread* g = SyncGroup(index);
    if (g == nullptr) return -1.0;
    CAudioSound* first = g->m_pChannels[0].m_pSound;
    double rate = 44100.0;
    if (first != nullptr)
    {
        if (first->m_sampleRate <= 0) GetOggInfo(first);
        rate = first->m_sampleRate > 0 ? first->m_sampleRate : 44100.0;
    }
    return static_cast<double>(g->m_framesReported.load() + Ogg_SourceInt(g->m_source, AL_SAMPLE_OFFSET)) / rate;
}

// When the decoder can't be opened, the sound's fields are left as they were here.
void Ogg_ReadInfo(CAudioSound* sound)
{
    OggVorbis_File decoder;
    SOggMemSource memory;
    if (Ogg_OpenDecoder(&decoder, sound, &memory, nullptr, nullptr) != 0) return;
    const ogg_int64_t total = ov_pcm_total(&decoder, -1);
    vorbis_info* info = ov_info(&decoder, -1);
    sound->m_sampleRate = info != nullptr ? static_cast<int32_t>(info->rate) : 0;
    sound->m_channels = info != nullptr ? info->channels : 0;
    // 441000 frames at 44100 give 10 seconds. A stream that can't be seeked has no known total,
    // and its length is set to 0.
    sound->m_length = (total == OV_EINVAL || sound->m_sampleRate <= 0)
                          ? 0.0f
                          : static_cast<float>(double(total) / sound->m_sampleRate);
    sound->m_totalFrames = total;
    ov_clear(&decoder);
}

// Answers a new OpenAL buffer with the whole sound, or 0 when there is no data or decoding fails.
ALuint DecompressOgg(CAudioSound* sound)
{
    if (sound->m_pCompressedData == nullptr || sound->m_compressedLength == 0) return 0;
    const char* name = sound->m_pName != nullptr ? sound->m_pName : "";
    DebugConsole->Output("Decoding ogg %s ...\n", name);
    OggVorbis_File decoder;
    SOggMemSource memory;
    // The copy has m_streamed cleared so that the decoder takes the compressed data in memory,
    // while the caller's sound keeps its flag.
    CAudioSound inMemory = *sound;
    inMemory.m_streamed = false;
    if (const int error = Ogg_OpenDecoder(&decoder, &inMemory, &memory, nullptr, nullptr))
    {
        DebugConsole->Output("Error %d opening ogg stream for %s\n", error, name);
        return 0;
    }
    vorbis_info* info = ov_info(&decoder, -1);
    const int channels = info != nullptr ? info->channels : 0;
    // The output is sized by the stream's own channels; streams of more than two channels have no buffer format.
    if (channels < 1 || channels > 2)
    {
        DebugConsole->Output("Ogg %s has %d channels: only mono and stereo can be decoded\n", name, channels);
        ov_clear(&decoder);
        return 0;
    }
    // Two bytes per sample and channel: one second of stereo at 44100 takes 176400 bytes. An
    // unknown total is negative and, like one too large for an int, ends in the failure branch
    // below.
    const int64_t expected = int64_t(ov_pcm_total(&decoder, -1)) * 2 * channels;
    uint8_t* pcm =
        expected > 0 && expected < INT32_MAX
            ? static_cast<uint8_t*>(MemoryManager::Alloc(size_t(expected), "Files/Sound/Audio_Ogg", __LINE__, true))
            : nullptr;
    if (pcm == nullptr)
    {
        DebugConsole->Output("ERROR: failed to allocate buffer of %d bytes for sound %s\n", int(expected), name);
        ov_clear(&decoder);
        return 0;
    }
    int64_t got = 0;
    // ov_read may give fewer bytes than asked for, so it is called until the buffer is full. Zero
    // means the end of the stream and a negative value an error; both end the loop, and what was
    // decoded until then is still used.
    while (got < expected)
    {
        int bitstream = 0;
        const long r =
            ov_read(&decoder, reinterpret_cast<char*>(pcm + got), static_cast<int>(expected - got), &bitstream);
        if (r < 0) DebugConsole->Output("ov_read error: %ld\n", r);
        if (r <= 0) break;
        got += r;
    }
    if (got != expected)
        DebugConsole->Output("Ogg unexpected decompressed size: %d (expected: %d)\n", int(got), int(expected));
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    if (got > 0)
        alBufferData(buffer, channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16, pcm, static_cast<ALsizei>(got),
                     static_cast<ALsizei>(info->rate));
    Audio_CheckError("DecompressOgg: alBufferData");
    // Has to come after alBufferData, since info belongs to the decoder and its rate is read
    // there.
    ov_clear(&decoder);
    if (got <= 0)
    {
        alDeleteBuffers(1, &buffer);
        MemoryManager::Free(pcm);
        return 0;
    }
    return buffer;
}
