/*
 * Creates, recycles and starts sources and handles their buffer queues. Sources in use sit in a
 * doubly linked list that the mixer walks; deleting one moves it to a singly linked free list,
 * which alGenSources draws on first. Starting, pausing and stopping only change fields of the
 * source, and the mixer acts on them at its next block. Each al* call holds the context lock
 * throughout, so the mixer does not meet a half-linked list.
 */
#include "Files/Sound/VUZoviVA/ALInternal.h"

namespace
{
void Unlink(ALCcontext_struct* c, ALsource* s)
{
    if (s->prev != nullptr)
        s->prev->next = s->next;
    else
        c->sourceHead = s->next;
    if (s->next != nullptr)
        s->next->prev = s->prev;
    else
        c->sourceTail = s->prev;
    s->next = s->prev = nullptr;
}

void Append(ALCcontext_struct* c, ALsource* s)
{
    s->next = nullptr;
    s->prev = c->sourceTail;
    if (c->sourceTail != nullptr)
        c->sourceTail->next = s;
    else
        c->sourceHead = s;
    c->sourceTail = s;
}

// A paused source resumes where it was; from any other state, playing included, it starts at frame
// 0. justStarted makes the mixer take up the gains at once instead of ramping from old ones.
void Play(ALCcontext_struct* c, ALsource* s, int64_t stamp)
{
    const uint32_t oldState = s->state;
    s->state = AL_PLAYING;
    s->listenerMask = c->playListenerMask;
    s->startTimeStamp = stamp;
    s->justStarted = 1;
    if (oldState != AL_PAUSED) s->playPosition = s->playFraction = 0;
    s->framesToAdvance = 0;
}
} // namespace

void alGenSources(ALsizei n, ALuint* sources)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    for (ALsizei i = 0; i < n; ++i)
    {
        ALsource* s = c->freeSources;
        if (s != nullptr)
            c->freeSources = s->next; // a recycled source keeps its id and every setting
        else
        {
            s = new ALsource;
            s->id = c->nextSourceId++;
        }
        Append(c, s);
        sources[i] = s->id;
    }
}

void alDeleteSources(ALsizei n, const ALuint* sources)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    for (ALsizei i = 0; i < n; ++i)
    {
        ALsource* s = AL_FindSource(c, sources[i]);
        if (s == nullptr) continue;
        Unlink(c, s);
        // Unlink has to come first, because the free list reuses the next field that closes the
        // gap in the active list.
        s->next = c->freeSources;
        c->freeSources = s;
    }
}

void alSourcePlay(ALuint source)
{
    CALContextLock hold;
    ALsource* s = AL_FindSource(hold.context(), source);
    if (s != nullptr) Play(hold.context(), s, AL_GetPlayTimeStamp());
}

void alSourcePlayv(ALsizei n, const ALuint* sources)
{
    CALContextLock hold;
    // One stamp for the whole group, so the mixer measures the same delay for each of them.
    const int64_t stamp = AL_GetPlayTimeStamp();
    for (ALsizei i = 0; i < n; ++i)
    {
        ALsource* s = AL_FindSource(hold.context(), sources[i]);
        if (s != nullptr) Play(hold.context(), s, stamp);
    }
}

void alSourcePause(ALuint source)
{
    CALContextLock hold;
    ALsource* s = AL_FindSource(hold.context(), source);
    if (s != nullptr) s->state = AL_PAUSED;
}

void alSourceStop(ALuint source)
{
    CALContextLock hold;
    ALsource* s = AL_FindSource(hold.context(), source);
    if (s == nullptr) return;
    s->state = AL_STOPPED;
    // Counting the whole queue as processed lets alSourceUnqueueBuffers take back every buffer.
    s->buffersProcessed = s->buffersQueued;
}

void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    ALsource* s = AL_FindSource(c, source);
    if (s == nullptr) return;
    for (ALsizei i = 0; i < n; ++i)
    {
        ALbuffer* b = AL_FindBuffer(c, buffers[i]);
        if (b == nullptr) continue;
        // A buffer has one pair of queue links, so it must leave its queue before it is queued
        // again.
        b->queueNext = nullptr;
        b->queuePrev = s->queueTail;
        if (s->queueTail != nullptr)
            s->queueTail->queueNext = b;
        else
            s->queueHead = b;
        s->queueTail = b;
        s->buffersQueued++;
    }
    if (s->buffer == nullptr) s->buffer = s->queueHead;
}

void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    ALsource* s = AL_FindSource(c, source);
    if (s == nullptr) return;
    // With 3 queued and 2 processed, n = 2 leaves counts of 1 and 0, while n = 3 changes nothing
    // but the error.
    if (s->buffersProcessed < n)
    {
        AL_SetError(c, AL_INVALID_VALUE);
        return;
    }
    for (ALsizei i = 0; i < n && s->queueHead != nullptr; ++i)
    {
        ALbuffer* b = s->queueHead;
        s->queueHead = b->queueNext;
        if (s->queueHead != nullptr)
            s->queueHead->queuePrev = nullptr;
        else
            s->queueTail = nullptr;
        b->queueNext = b->queuePrev = nullptr;
        // After alSourceStop the current buffer can be among those taken out, and the source must
        // not keep pointing at it.
        if (s->buffer == b) s->buffer = nullptr;
        buffers[i] = b->id;
    }
    s->buffersQueued -= n;
    s->buffersProcessed -= n;
}

// Play overwrites the mask with the context's playListenerMask, so a source's own mask must be set
// again after each start.
void alSourceListenerMask(ALuint source, ALuint mask)
{
    CALContextLock hold;
    ALsource* s = AL_FindSource(hold.context(), source);
    if (s != nullptr) s->listenerMask = mask;
}
