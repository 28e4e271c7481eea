/*
 * Streams Ogg sounds on a worker thread that decodes into two OpenAL buffers per source and
 * refills them as they finish. Callers leave a command in a channel's m_pending under m_pLock;
 * Pass copies the commands out under that lock and carries them out after releasing it. A channel
 * goes from OGG_IDLE to playing or looping, to OGG_ENDED when its data runs out, and back to idle
 * once the source has stopped. Start must succeed before Play is used.
 */
#include "Files/Sound/Audio_Ogg.h"

#include "Files/Sound/Audio_Main.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"

namespace
{
// Ends a channel's stream: source stopped and emptied, decoder closed; busy cleared when asked (under the lock).
void EndChannel(SOggChannel* c, bool clearBusy, Mutex* lock)
{
    Ogg_StopAndUnqueue(c->m_source);
    c->CloseDecoder();
    c->m_state = OGG_IDLE;
    c->m_buffersPlayed = 0;
    if (clearBusy)
    {
        CMutexHold hold(lock);
        c->m_busy = 0;
    }
}

// Fills the first buffer, then the second, queues what got data and starts the source; false when nothing came.
bool Restart(COggThread* w, SOggChannel* c)
{
    // The loop flag comes from m_state, so StartStream has to set the state before calling this.
    const bool loop = c->m_state == OGG_LOOPING;
    c->m_currentHalf = 0;
    if (c->FillBuffer(c->m_buffers[0], loop, &w->m_log, w->m_pLock) <= 0) return false;
    const int n = c->FillBuffer(c->m_buffers[1], loop, &w->m_log, w->m_pLock) > 0 ? 2 : 1;
    alSourceQueueBuffers(c->m_source, n, c->m_buffers);
    return true;
}

// Opens the decoder, resets the source, seeks, and has Restart queue data before playing. If the
// decoder does not open or no data comes, busy is cleared and the channel is left idle.
void StartStream(COggThread* w, SOggChannel* c, uint8_t command)
{
    const int seek = (command & OGG_CMD_SEEK) != 0 ? c->m_seekMilliseconds : 0;
    if (!c->OpenDecoder(&w->m_log, w->m_pLock))
    {
        CMutexHold hold(w->m_pLock);
        c->m_busy = 0;
        return;
    }
    c->m_state = (command & OGG_CMD_LOOP) != 0 ? OGG_LOOPING : OGG_PLAYING;
    c->m_buffersPlayed = 0;
    alGetError();
    alSourcei(c->m_source, AL_BUFFER, 0);
    if (ALenum e = alGetError()) w->m_log.Append(w->m_pLock, "AL Error %x detaching buffer", e);
    // Looping is left to FillBuffer. A source looping its own queue would not mark buffers as
    // processed, and Service would have nothing to refill.
    alSourcei(c->m_source, AL_LOOPING, 0);
    if (ALenum e = alGetError()) w->m_log.Append(w->m_pLock, "AL Error %x set looping to false", e);
    if (seek > 0) ov_time_seek(&c->m_decoder, seek);
    if (!Restart(w, c))
    {
        EndChannel(c, true, w->m_pLock);
        return;
    }
    alSetPlayListenerMask(c->m_listenerMask);
    alSourcePlay(c->m_source);
    // A stream paused before its start came through begins paused.
    if ((command & OGG_CMD_START_PAUSED) != 0) alSourcePause(c->m_source);
}

void SeekStream(COggThread* w, SOggChannel* c)
{
    // Read before the stop, which changes it; a paused stream is played and paused again below, so
    // it stays paused.
    const ALint state = Ogg_SourceInt(c->m_source, AL_SOURCE_STATE);
    Ogg_StopAndUnqueue(c->m_source);
    c->m_buffersPlayed = 0;
    ov_time_seek(&c->m_decoder, c->m_seekMilliseconds);
    if (!Restart(w, c))
    {
        EndChannel(c, true, w->m_pLock);
        return;
    }
    // A stream whose data had ended has data again after a seek back.
    if (c->m_state == OGG_ENDED) c->m_state = OGG_PLAYING;
    alSourcePlay(c->m_source);
    alSourcef(c->m_source, AL_SAMPLE_OFFSET, 0.0f);
    if (state == AL_PAUSED) alSourcePause(c->m_source);
}

// Refills the buffers the source has finished and ends or restarts a stopped source.
void Service(COggThread* w, SOggChannel* c)
{
    for (ALint processed = Ogg_SourceInt(c->m_source, AL_BUFFERS_PROCESSED); processed > 0; --processed)
    {
        ALuint buffer = 0;
        alSourceUnqueueBuffers(c->m_source, 1, &buffer);
        c->m_buffersPlayed++;
        if (c->m_state == OGG_ENDED) continue;
        // The halves follow the buffers: the refilled buffer gets the half it pointed into.
        c->m_currentHalf = buffer == c->m_buffers[0] ? 0 : 1;
        if (c->FillBuffer(buffer, c->m_state == OGG_LOOPING, &w->m_log, w->m_pLock) <= 0)
            c->m_state = OGG_ENDED;
        else
            alSourceQueueBuffers(c->m_source, 1, &buffer);
    }
    // A stop has two causes: the data has all been played, which ends the channel, or the refill
    // came too late, and then playing resumes with the buffers queued above.
    if (Ogg_SourceInt(c->m_source, AL_SOURCE_STATE) != AL_STOPPED) return;
    if (c->m_state == OGG_ENDED)
        EndChannel(c, true, w->m_pLock);
    else
        alSourcePlay(c->m_source); // ran dry while data remains
}
} // namespace

// Sources are dealt out in turn: worker 1 of 4 with 3 channels takes sources 1, 5 and 9, so
// sourceCount must be at least 10. Otherwise nothing is allocated and false is returned.
bool COggThread::Start(int worker, int workers, int channels, const ALuint* sources, int sourceCount)
{
    if (worker + (channels - 1) * workers >= sourceCount) return false;
    m_pChannels = new SOggChannel[channels];
    m_channelCount = channels;
    m_firstChannel = worker;
    for (int i = 0; i < channels; ++i)
    {
        const int index = worker + i * workers;
        m_pChannels[i].Init(sources[index], index);
    }
    m_pCommands = static_cast<uint8_t*>(TK_ALLOC_CLEAR(size_t(16) * channels));
    m_pLock = new Mutex(MUTEX_NAME_OGG);
    m_pThread = new CThread;
    m_quit = false;
    // Set before the thread starts, because ThreadProc clears it on leaving and a later write here
    // could undo that.
    m_alive = true;
    if (!Thread_Start(m_pThread, &COggThread::ThreadProc, this, 0))
    {
        DebugConsole->Output("Error %d creating ogg thread\n", m_pThread->m_CreateError);
        m_alive = false;
        delete m_pThread;
        m_pThread = nullptr;
        Shutdown();
        return false;
    }
    m_started = true;
    return true;
}

void COggThread::Shutdown()
{
    // The thread has to end first, as it uses the channels, commands and lock freed below.
    Ogg_QuitThread(m_pThread, m_pLock, &m_quit);
    for (int i = 0; i < m_channelCount; ++i)
        m_pChannels[i].Free();
    delete[] m_pChannels;
    m_pChannels = nullptr;
    m_channelCount = 0;
    MemoryManager::Free(m_pCommands);
    m_pCommands = nullptr;
    delete m_pLock;
    m_pLock = nullptr;
    m_started = false;
}

// Posts a request for the next Pass. Assigning m_pending replaces a command not yet picked up, so
// the latest request wins.
void COggThread::Play(int slot, CAudioSound* sound, bool loop, uint32_t listenerMask, float seekSeconds)
{
    CMutexHold hold(m_pLock);
    SOggChannel& c = m_pChannels[slot];
    c.m_pending = OGG_CMD_PLAY | (loop ? OGG_CMD_LOOP : 0) | (seekSeconds > 0.0f ? OGG_CMD_SEEK : 0);
    c.m_seekSeconds = seekSeconds > 0.0f ? seekSeconds : 0.0f;
    c.m_pPendingSound = sound;
    c.m_listenerMask = listenerMask;
    c.m_busy = 1;
    c.m_buffersPlayed = 0;
}

void* COggThread::ThreadProc(CThread* thread)
{
    COggThread* w = static_cast<COggThread*>(thread->m_pUserData);
    for (;;)
    {
        const int64_t start = Time_PeekMicroseconds();
        // While suspended no Pass is made and commands wait in m_pending, but a quit request is
        // still seen.
        w->m_suspended = COggAudio::IsSuspended();
        if (!w->m_suspended)
        {
            bool quit;
            {
                CMutexHold hold(w->m_pLock);
                quit = w->m_quit;
            }
            if (quit) break;
            w->Pass();
        }
        else
        {
            CMutexHold hold(w->m_pLock);
            if (w->m_quit) break;
        }
        // Keeps passes about 16 ms apart: one that took 5 ms is followed by a sleep of 11.
        const int64_t took = (Time_PeekMicroseconds() - start) / 1000;
        if (took < 16) Thread_SleepMilliseconds(static_cast<int>(16 - took));
    }
    CMutexHold hold(w->m_pLock);
    for (int i = 0; i < w->m_channelCount; ++i)
    {
        SOggChannel* c = &w->m_pChannels[i];
        if (c->m_state == OGG_IDLE) continue;
        // The lock is already held, so EndChannel is told not to take it and busy is cleared
        // directly.
        EndChannel(c, false, w->m_pLock);
        c->m_busy = 0;
    }
    w->m_alive = false;
    return nullptr;
}

void COggThread::Pass()
{
    {
        CMutexHold hold(m_pLock);
        for (int i = 0; i < m_channelCount; ++i)
        {
            SOggChannel& c = m_pChannels[i];
            m_pCommands[16 * i] = c.m_pending;
            if ((c.m_pending & OGG_CMD_PLAY) != 0) c.m_pSound = c.m_pPendingSound;
            c.m_seekMilliseconds = static_cast<int>(c.m_seekSeconds * 1000.0f);
            c.m_pending = 0;
        }
    }
    for (int i = 0; i < m_channelCount; ++i)
    {
        SOggChannel* c = &m_pChannels[i];
        const uint8_t command = m_pCommands[16 * i];
        if (command == 0 && c->m_state == OGG_IDLE) continue;
        // A play on a running channel ends the old stream but leaves busy set, since it now stands
        // for the new sound; a stop clears it.
        if ((command & OGG_CMD_STOP) != 0 || ((command & OGG_CMD_PLAY) != 0 && c->m_state != OGG_IDLE))
            EndChannel(c, (command & OGG_CMD_STOP) != 0, m_pLock);
        if ((command & OGG_CMD_PLAY) != 0)
            StartStream(this, c, command);
        else if ((command & OGG_CMD_SEEK) != 0 && c->m_state != OGG_IDLE)
            SeekStream(this, c);
        if (c->m_state != OGG_IDLE) Service(this, c);
    }
}
