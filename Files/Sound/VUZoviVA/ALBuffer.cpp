/*
 * Keeps the sound buffers of the current context in a doubly linked list that is looked up by id.
 * Except for the helpers, which rely on their caller's lock, each function holds the context lock
 * while it works, and without a current context the calls do nothing or answer false. A buffer is
 * generated, given its samples and format, and then optionally marked as owner of that memory or
 * given a name. Deletion first checks the active sources, then clears the recycled ones, and only
 * then frees the record.
 */
#include "Files/Base/StringValue.h"
#include "Files/Sound/VUZoviVA/ALInternal.h"
#include "Files/Support/MemoryManager.h"

#include <cstring>

namespace
{
// Bytes per frame of the formats alBufferData takes; 0 refuses the format.
int BytesPerFrame(ALenum format)
{
    switch (format)
    {
        case AL_FORMAT_MONO8:
            return 1;
        case AL_FORMAT_MONO16:
        case AL_FORMAT_STEREO8:
            return 2;
        case AL_FORMAT_STEREO16:
        case AL_FORMAT_MONO_FLOAT32:
            return 4;
        case AL_FORMAT_STEREO_FLOAT32:
        case AL_FORMAT_MONO_DOUBLE_EXT:
            return 8;
        case AL_FORMAT_STEREO_DOUBLE_EXT:
            return 16;
        default:
            return 0;
    }
}

// Compares addresses, not ids, and looks at both the source's current buffer and its queue, so a
// match in either place counts.
bool SourceHolds(const ALsource* s, const ALbuffer* b)
{
    if (s->buffer == b) return true;
    for (const ALbuffer* q = s->queueHead; q != nullptr; q = q->queueNext)
        if (q == b) return true;
    return false;
}

// Whether an active source plays the buffer or holds it in its queue.
bool BufferInUse(ALCcontext_struct* c, const ALbuffer* b)
{
    for (ALsource* s = c->sourceHead; s != nullptr; s = s->next)
        if (SourceHolds(s, b)) return true;
    return false;
}

// A recycled source keeps its fields and may be generated again: it forgets a buffer that is deleted.
void ForgetInRecycledSources(ALCcontext_struct* c, const ALbuffer* b)
{
    for (ALsource* s = c->freeSources; s != nullptr; s = s->next)
    {
        if (!SourceHolds(s, b)) continue;
        // The queue links live in the buffers themselves, so next must be read before they are
        // cleared. The whole queue is dropped, not just b, and the counters and play position
        // return to zero with it.
        for (ALbuffer* q = s->queueHead; q != nullptr;)
        {
            ALbuffer* next = q->queueNext;
            q->queueNext = q->queuePrev = nullptr;
            q = next;
        }
        s->queueHead = s->queueTail = nullptr;
        s->buffer = nullptr;
        s->buffersQueued = s->buffersProcessed = 0;
        s->playPosition = s->playFraction = 0;
    }
}

void FreeName(ALbuffer* b)
{
    if (b->name != nullptr) MemoryManager::Free(b->name);
    // alBufferName goes on using the record after this, so the pointer must not be left on freed
    // memory.
    b->name = nullptr;
}
} // namespace

void alGenBuffers(ALsizei n, ALuint* buffers)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    for (ALsizei i = 0; i < n; ++i)
    {
        ALbuffer* b = new ALbuffer;
        // Ids come from a counter that deletion does not wind back, so until it wraps a stale id
        // finds nothing rather than a newer buffer.
        b->id = c->nextBufferId++;
        b->prev = c->bufferTail;
        if (c->bufferTail != nullptr)
            c->bufferTail->next = b;
        else
            c->bufferHead = b;
        c->bufferTail = b;
        buffers[i] = b->id;
    }
}

void alDeleteBuffers(ALsizei n, const ALuint* buffers)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    // A buffer a source still holds would leave the mixer reading freed memory: refuse the whole call.
    for (ALsizei i = 0; i < n; ++i)
    {
        ALbuffer* b = AL_FindBuffer(c, buffers[i]);
        if (b != nullptr && BufferInUse(c, b))
        {
            AL_SetError(c, AL_INVALID_OPERATION);
            return;
        }
    }
    for (ALsizei i = 0; i < n; ++i)
    {
        // Looked up again on purpose: if an id is listed twice, the first round has unlinked the
        // buffer and the second finds nothing. Unknown ids are skipped without an error.
        ALbuffer* b = AL_FindBuffer(c, buffers[i]);
        if (b == nullptr) continue;
        ForgetInRecycledSources(c, b);
        if (b->prev != nullptr)
            b->prev->next = b->next;
        else
            c->bufferHead = b->next;
        if (b->next != nullptr)
            b->next->prev = b->prev;
        else
            c->bufferTail = b->prev;
        // Sample memory without the flag belongs to the caller and is left alone.
        if ((b->flags & AL_BUFFER_FLAG_OWNED) != 0) MemoryManager::Free(b->data);
        FreeName(b);
        delete b;
    }
}

ALboolean alIsBuffer(ALuint buffer)
{
    CALContextLock hold;
    return AL_FindBuffer(hold.context(), buffer) != nullptr ? AL_TRUE : AL_FALSE;
}

void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    ALbuffer* b = AL_FindBuffer(c, buffer);
    const int bytesPerFrame = BytesPerFrame(format);
    if (b == nullptr)
        AL_SetError(c, AL_INVALID_NAME);
    else if (size < 1)
        AL_SetError(c, AL_INVALID_VALUE);
    else if (bytesPerFrame == 0)
        AL_SetError(c, AL_INVALID_ENUM);
    else if (size % bytesPerFrame != 0)
        AL_SetError(c, AL_INVALID_VALUE);
    else
    {
        // Only the pointer is stored, so the samples must outlive their use by the buffer.
        b->data = static_cast<uint8_t*>(const_cast<void*>(data));
        b->format = static_cast<uint32_t>(format);
        b->size = size;
        b->frequency = frequency;
        b->bytesPerFrame = bytesPerFrame;
        b->startFrame = 0;
        // For example, 4096 bytes of AL_FORMAT_STEREO16 at 4 bytes per frame give 1024 frames;
        // 4098 bytes leave a remainder of 2 and were refused above.
        b->frameCount = size / bytesPerFrame;
    }
}

void alGetBufferi(ALuint buffer, ALenum param, ALint* value)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    ALbuffer* b = AL_FindBuffer(c, buffer);
    if (value == nullptr)
        AL_SetError(c, AL_INVALID_VALUE);
    else if (b == nullptr)
        AL_SetError(c, AL_INVALID_NAME);
    else if (param == AL_FREQUENCY)
        *value = b->frequency;
    else if (param == AL_BITS)
        *value = 8 * AL_FormatBytesPerSample(b->format);
    else if (param == AL_CHANNELS)
        *value = AL_FormatChannels(b->format);
    else if (param == AL_SIZE)
        *value = b->size;
    else
        AL_SetError(c, AL_INVALID_ENUM);
}

void alBufferSetOwned(ALuint buffer)
{
    CALContextLock hold;
    ALbuffer* b = AL_FindBuffer(hold.context(), buffer);
    // From here on alDeleteBuffers and alcDestroyContext release the samples with
    // MemoryManager::Free, so the memory must come from that allocator and the caller must not
    // free it.
    if (b != nullptr) b->flags |= AL_BUFFER_FLAG_OWNED;
}

void alBufferName(ALuint buffer, const char* name)
{
    CALContextLock hold;
    ALbuffer* b = AL_FindBuffer(hold.context(), buffer);
    if (b == nullptr) return;
    // The engine names a buffer on every play: the old copy goes, or memory would grow with every sound played.
    FreeName(b);
    b->name = String_Dup(name != nullptr ? name : "");
}
