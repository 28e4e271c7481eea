/*
 * Plays several sounds as one sample-locked stream on a thread of its own. Sounds and requests are
 * left under the lock by other threads, and each pass takes them in one go and then works without
 * it. Every channel decodes at the position given by the group's count of submitted frames, and
 * the results are added into one half of the mix memory, which is loaded into one of two buffers
 * queued in turn. Sounds must be added before the play request that is to start them. Stop joins
 * the thread before it frees anything.
 */
#include "Files/Sound/Audio_Ogg.h"

#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Two halves of 16384 bytes plus 127 spare bytes, the most that rounding up to a 128-byte boundary
// can use.
constexpr size_t kMixMemoryBytes = 32895;

} // namespace

bool OggSyncThread::Start(int channels)
{
    m_capacity = channels;
    m_pChannels = new SOggChannel[channels];
    // The channels get no source, as their samples reach OpenAL only through the group's mix.
    for (int i = 0; i < channels; ++i)
        m_pChannels[i].Init(0, -1);
    m_pMixMemory = static_cast<uint8_t*>(TK_ALLOC_CLEAR(kMixMemoryBytes));
    // Rounds up to the next multiple of 128: 0x1010 + 127 is 0x108F, which is masked to 0x1080.
    // Only m_pMixMemory may be freed, never this pointer.
    m_pHalves = reinterpret_cast<uint8_t*>((reinterpret_cast<uintptr_t>(m_pMixMemory) + 127) & ~uintptr_t(127));
    alGenSources(1, &m_source);
    alSourcef(m_source, AL_GAIN, 0.0f);
    alSourcei(m_source, AL_SOURCE_DISTANCE_MODEL, 0);
    alSourcei(m_source, AL_SOURCE_DIRECT, 1);
    alGenBuffers(2, m_buffers);
    m_pCommands = static_cast<uint8_t*>(TK_ALLOC_CLEAR(size_t(16) * channels));
    m_pLock = new Mutex(MUTEX_NAME_OGG);
    m_pThread = new CThread;
    // Set before the thread starts, so that it cannot overwrite the false a thread writes when it
    // ends.
    m_alive = true;
    if (Thread_Start(m_pThread, &OggSyncThread::ThreadProc, this, 0))
    {
        m_started = true;
        return true;
    }
    DebugConsole->Output("Error %d creating ogg thread\n", m_pThread->m_CreateError);
    // With the pointer null, Stop skips the join of a thread that never ran and frees the rest. A
    // failed Start has therefore already cleaned up.
    delete m_pThread;
    m_pThread = nullptr;
    m_alive = false;
    Stop();
    return false;
}

// Runs once per successful Start, since the channel array is gone afterwards while the capacity
// stays.
void OggSyncThread::Stop()
{
    Ogg_QuitThread(m_pThread, m_pLock, &m_quit);
    if (m_log.has) DebugConsole->Output("(%d): %s", m_groupIndex, m_log.text);
    // The thread has been joined, so the source is no longer refilled. The buffers must come off
    // it before they can be deleted.
    Ogg_StopAndUnqueue(m_source);
    alDeleteBuffers(2, m_buffers);
    alDeleteSources(1, &m_source);
    for (int i = 0; i < m_capacity; ++i)
        m_pChannels[i].Free();
    delete[] m_pChannels;
    m_pChannels = nullptr;
    MemoryManager::Free(m_pMixMemory);
    MemoryManager::Free(m_pCommands);
    m_pMixMemory = m_pHalves = m_pCommands = nullptr;
    delete m_pLock;
    m_pLock = nullptr;
}

// Only records the sound; the decoder is opened by the thread in the pass that handles the play
// request. The slot is returned even when the group is full, so a result at or above the capacity
// means the sound was not added.
int OggSyncThread::AddSound(CAudioSound* sound, bool loop, uint32_t listenerMask, float seekSeconds)
{
    CMutexHold hold(m_pLock);
    const int slot = m_soundsAdded++;
    if (slot >= m_capacity)
    {
        DebugConsole->Output("Too many sounds added to sync group, not adding this one.\n");
        return slot;
    }
    SOggChannel& c = m_pChannels[slot];
    c.m_pending = OGG_CMD_PLAY | (loop ? OGG_CMD_LOOP : 0) | (seekSeconds > 0.0f ? OGG_CMD_SEEK : 0);
    c.m_seekSeconds = seekSeconds > 0.0f ? seekSeconds : 0.0f;
    c.m_pPendingSound = sound;
    c.m_listenerMask = listenerMask;
    // MixChannels passes over a channel that is not busy, and ClearChannel resets this when the
    // stream gives no more data.
    c.m_busy = 1;
    c.m_buffersPlayed = 0;
    return slot;
}

void OggSyncThread::ClearChannel(SOggChannel* c)
{
    c->CloseDecoder();
    c->m_state = OGG_IDLE;
    c->m_buffersPlayed = 0;
    // Only the busy flag needs the lock, because AddSound writes it from outside the thread. The
    // sound pointer stays, and the closed decoder is what keeps the channel out of later mixes.
    CMutexHold hold(m_pLock);
    c->m_busy = 0;
}

int OggSyncThread::DecodeAndMix(SOggChannel* c, bool loop)
{
    // Taken before FillBuffer, which switches the halves.
    const int16_t* in = reinterpret_cast<const int16_t*>(c->CurrentHalf());
    const int bytes = c->FillBuffer(0, loop, &m_log, m_pLock);
    int16_t* out = reinterpret_cast<int16_t*>(m_pHalves + m_currentHalf * OGG_HALF_BYTES);
    const int s = bytes / 2;
    // The gain is read once and approached in a straight line over the block, so a change makes no
    // audible step. Going from 0.5 to 1.0 over 8192 samples, sample 4096 is scaled by 0.75.
    const float from = c->m_currentGain, to = c->m_pSound->m_gain;
    for (int i = 0; i < s; ++i)
    {
        const float v =
            static_cast<float>(in[i]) * (from + (to - from) * static_cast<float>(i) / static_cast<float>(s)) +
            static_cast<float>(out[i]);
        const int32_t t = static_cast<int32_t>(v);
        // The sum is limited after each channel is added: 30000 + 10000 becomes 32767 instead of
        // wrapping to a negative sample.
        out[i] = static_cast<int16_t>(std::clamp(t, -32767, 32767));
    }
    c->m_currentGain = to;
    return bytes;
}

void OggSyncThread::MixChannels()
{
    for (int i = 0; i < m_channelsInUse; ++i)
    {
        SOggChannel* c = &m_pChannels[i];
        if (c->m_pSound == nullptr || !c->m_decoderOpen) continue;
        // Both gains must be low, so a channel fading to silence is decoded for one more block to
        // finish its ramp.
        if (c->m_currentGain < 0.01f && c->m_pSound->m_gain < 0.01f) continue; // silent channels are not decoded
        bool busy;
        {
            CMutexHold hold(m_pLock);
            busy = c->m_busy != 0;
        }
        if (!busy) continue;
        c->m_buffersPlayed++;
        // m_framesSubmitted must still be the first frame of the block being mixed, so callers
        // advance it only afterwards. With 262144 frames submitted, a sound of 100000 frames
        // belongs at 62144.
        const int64_t p = c->m_totalFrames > 0 ? m_framesSubmitted % c->m_totalFrames : 0;
        // A channel that was skipped while silent has fallen behind and is moved to the group's
        // position here; one in step avoids the costly seek.
        if (ov_pcm_tell(&c->m_decoder) != p) ov_pcm_seek(&c->m_decoder, p);
        if (DecodeAndMix(c, m_loop) == 0) ClearChannel(c);
    }
}

// Requests are handled in a fixed order: quit or error, play, stop, refill, then pause and resume.
// They are cleared as they are copied, so each one is acted on in one pass at most.
bool OggSyncThread::Pass()
{
    bool error, quit, stop, play, pause, resume;
    // The sound each slot starts with, filled only for a pass with a play request.
    std::vector<CAudioSound*> pendingSounds;
    const int n = m_capacity;
    {
        CMutexHold hold(m_pLock);
        error = m_error;
        quit = m_quit;
        stop = m_requestStop;
        play = m_requestPlay;
        pause = m_requestPause;
        resume = m_requestResume;
        m_requestStop = m_requestPlay = m_requestPause = m_requestResume = false;
        if (play) pendingSounds.assign(static_cast<size_t>(n), nullptr);
        // Sounds added to the group wait for its start: a pass without a play request leaves them pending.
        for (int i = 0; play && i < n; ++i)
        {
            SOggChannel& c = m_pChannels[i];
            m_pCommands[16 * i] = c.m_pending;
            if ((c.m_pending & OGG_CMD_PLAY) != 0) pendingSounds[i] = c.m_pPendingSound;
            c.m_pending = 0;
        }
    }
    if (error || quit)
    {
        Ogg_StopAndUnqueue(m_source);
        for (int i = 0; i < m_capacity; ++i)
            if (m_pChannels[i].m_state != OGG_IDLE) ClearChannel(&m_pChannels[i]);
        m_alive = false;
        return false;
    }

    // Read before play and stop act, so further down this is the state at the start of the pass.
    const ALint state = Ogg_SourceInt(m_source, AL_SOURCE_STATE);
    // At least one channel is assumed, because the count is 0 until a decoder has been opened.
    // Stereo gives 4 bytes a frame and 4096 frames a block.
    const int frameBytes = 2 * std::max(1, m_pChannels[0].m_streamChannels);
    bool started = false;
    if (play)
    {
        if (state == AL_PLAYING)
        {
            m_log.Append(m_pLock, "OggSyncThread already playing, ignoring new play request\n");
            return true;
        }
        // Mixing adds to what the half holds, so it must start from silence.
        std::memset(m_pHalves, 0, 2 * OGG_HALF_BYTES);
        m_framesSubmitted = 0;
        for (int i = 0; i < n; ++i)
            if (pendingSounds[i] != nullptr)
            {
                m_pChannels[i].m_pSound = pendingSounds[i];
                // Ends as the highest filled slot plus one; empty slots below it are possible,
                // hence the null checks on the sound.
                m_channelsInUse = i + 1;
            }
        m_currentHalf = 0;
        for (int i = 0; i < m_channelsInUse; ++i)
        {
            SOggChannel* c = &m_pChannels[i];
            if (c->m_pSound == nullptr) continue;
            c->m_currentGain = c->m_pSound->m_gain;
            if (!c->OpenDecoder(&m_log, m_pLock))
            {
                // Append takes the lock itself, so it comes before the hold. The error flag makes
                // the next pass clear the channels and end the thread.
                m_log.Append(m_pLock, "failed to open stream file!");
                CMutexHold hold(m_pLock);
                m_error = true;
                return true;
            }
            c->m_state = OGG_LOOPING;
            c->m_buffersPlayed = 0;
            c->m_totalFrames = ov_pcm_total(&c->m_decoder, -1);
            if (c->m_pSound->m_gain >= 0.01f && DecodeAndMix(c, true) == 0) ClearChannel(c);
        }
        // The first channel sets the format and rate for the whole mix. Samples are added without
        // conversion, so all sounds of a group need the same channel count and rate.
        const SOggChannel& first = m_pChannels[0];
        const ALenum format = first.m_streamChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        const int64_t f = OGG_HALF_BYTES / (2 * std::max(1, first.m_streamChannels));
        alBufferData(m_buffers[0], format, m_pHalves, OGG_HALF_BYTES, first.m_streamRate);
        // Advanced before the second block is mixed, so MixChannels places the channels at frame
        // 4096 in stereo, right where the first block ended.
        m_framesSubmitted += f;
        m_framesReported = m_framesSubmitted;
        m_currentHalf = 1;
        MixChannels();
        alBufferData(m_buffers[1], format, m_pHalves + OGG_HALF_BYTES, OGG_HALF_BYTES, first.m_streamRate);
        m_framesSubmitted += f;
        alSourceQueueBuffers(m_source, 2, m_buffers);
        m_framesReported = m_framesSubmitted;
        alSourcePlay(m_source);
        alSourcef(m_source, AL_GAIN, 1.0f);
        m_currentHalf = 0;
        started = true;
    }
    if (stop)
    {
        Ogg_StopAndUnqueue(m_source);
        // Zero channels in use keeps a stopped source from being restarted as if it had run dry.
        // If the source was playing, the refill below finds an empty queue and does nothing.
        m_channelsInUse = 0;
    }
    // A stopped source with channels in use has run out of data: two stereo blocks at 44100 Hz
    // last about 186 ms, and no refill came in that time. It is refilled, started again and
    // counted in m_fails.
    if (!started && (state == AL_PLAYING || (state == AL_STOPPED && m_channelsInUse > 0)))
    {
        const SOggChannel& first = m_pChannels[0];
        const ALenum format = first.m_streamChannels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        const int64_t f = OGG_HALF_BYTES / frameBytes;
        for (ALint processed = Ogg_SourceInt(m_source, AL_BUFFERS_PROCESSED); processed > 0; --processed)
        {
            ALuint buffer = 0;
            alSourceUnqueueBuffers(m_source, 1, &buffer);
            m_framesReported = m_framesSubmitted + f;
            // The block goes into the half its buffer points into.
            m_currentHalf = buffer == m_buffers[0] ? 0 : 1;
            std::memset(m_pHalves + m_currentHalf * OGG_HALF_BYTES, 0, OGG_HALF_BYTES);
            MixChannels();
            alBufferData(buffer, format, m_pHalves + m_currentHalf * OGG_HALF_BYTES, OGG_HALF_BYTES,
                         first.m_streamRate);
            m_currentHalf ^= 1;
            // Moved on only after the mix, which needed the old value as its position.
            m_framesSubmitted = m_framesReported;
            alSourceQueueBuffers(m_source, 1, &buffer);
        }
        if (state == AL_STOPPED && m_channelsInUse > 0)
        {
            alSourcePlay(m_source);
            m_fails++;
        }
    }
    // Read again because the steps above may have started or stopped the source. Both requests
    // test this one value, so when both arrive while it plays, only the pause takes effect.
    const ALint now = Ogg_SourceInt(m_source, AL_SOURCE_STATE);
    if (pause && now == AL_PLAYING) alSourcePause(m_source);
    if (resume && now == AL_PAUSED) alSourcePlay(m_source);
    return true;
}

void* OggSyncThread::ThreadProc(CThread* thread)
{
    OggSyncThread* g = static_cast<OggSyncThread*>(thread->m_pUserData);
    for (;;)
    {
        const int64_t start = Time_PeekMicroseconds();
        g->m_suspended = COggAudio::IsSuspended();
        // While suspended no pass runs, so the quit flag is checked here; otherwise Stop would
        // wait on the join until the suspension ended.
        if (g->m_suspended)
        {
            CMutexHold hold(g->m_pLock);
            if (g->m_quit) break;
        }
        else if (!g->Pass())
            return nullptr;
        const int64_t took = (Time_PeekMicroseconds() - start) / 1000;
        // Keeps passes about 16 ms apart: one that took 5 ms sleeps 11, and one that took 16 or
        // more goes straight on.
        if (took < 16) Thread_SleepMilliseconds(static_cast<int>(16 - took));
    }
    g->m_alive = false;
    return nullptr;
}
