/*
 * Holds the current context and the state of the listener, and offers the lookups and the lock
 * that the other AL functions build on. A call takes CALContextLock, checks that it found a
 * context, and then reads or changes the record. The current context pointer, the last error and
 * the two time stamps are atomic instead, so they can be read without the lock. Destroying a
 * context releases its sources and buffers as well.
 */
#include "Files/Sound/VUZoviVA/ALInternal.h"
#include "Files/Support/MemoryManager.h"

namespace
{
std::atomic<ALCcontext_struct*> g_CurrentContext{nullptr};
std::atomic<int64_t> g_PlayTimeStamp{0};
std::atomic<int64_t> g_LastMixTime{0};

struct SFormatInfo
{
    uint32_t format;
    int channels;
    int bytes;
};
// The columns are format, channels, and bytes for one sample of one channel. A frame is their
// product: AL_FORMAT_STEREO16 has 2 * 2 = 4 bytes.
const SFormatInfo kFormats[] = {
    {AL_FORMAT_MONO8, 1, 1},           {AL_FORMAT_MONO16, 1, 2},
    {AL_FORMAT_STEREO8, 2, 1},         {AL_FORMAT_STEREO16, 2, 2},
    {AL_FORMAT_QUAD8, 4, 1},           {AL_FORMAT_QUAD16, 4, 2},
    {AL_FORMAT_QUAD32, 4, 4},          {AL_FORMAT_51CHN8, 6, 1},
    {AL_FORMAT_51CHN16, 6, 2},         {AL_FORMAT_51CHN32, 6, 4},
    {AL_FORMAT_61CHN8, 7, 1},          {AL_FORMAT_61CHN16, 7, 2},
    {AL_FORMAT_61CHN32, 7, 4},         {AL_FORMAT_71CHN8, 8, 1},
    {AL_FORMAT_71CHN16, 8, 2},         {AL_FORMAT_71CHN32, 8, 4},
    {AL_FORMAT_QUAD8_LOKI, 4, 1},      {AL_FORMAT_QUAD16_LOKI, 4, 2},
    {AL_FORMAT_MONO_FLOAT32, 1, 4},    {AL_FORMAT_STEREO_FLOAT32, 2, 4},
    {AL_FORMAT_MONO_DOUBLE_EXT, 1, 8}, {AL_FORMAT_STEREO_DOUBLE_EXT, 2, 8},
};

const SFormatInfo* FindFormat(uint32_t format)
{
    for (const SFormatInfo& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}
} // namespace

ALCcontext_struct* AL_CurrentContext()
{
    // Acquire pairs with the release store in alcMakeContextCurrent, so a thread that sees the
    // pointer also sees the finished context behind it.
    return g_CurrentContext.load(std::memory_order_acquire);
}

int AL_FormatChannels(uint32_t format)
{
    const SFormatInfo* f = FindFormat(format);
    // An unknown format gives 0 here and in AL_FormatBytesPerSample, so callers must not divide by
    // the result unchecked.
    return f != nullptr ? f->channels : 0;
}

int AL_FormatBytesPerSample(uint32_t format)
{
    const SFormatInfo* f = FindFormat(format);
    return f != nullptr ? f->bytes : 0;
}

// Searches the active sources only; one on the recycled list is not found. Id 0 means no source.
// The caller should hold the context lock, since the list may change otherwise.
ALsource* AL_FindSource(ALCcontext_struct* context, ALuint id)
{
    if (context == nullptr || id == 0) return nullptr;
    for (ALsource* s = context->sourceHead; s != nullptr; s = s->next)
        if (s->id == id) return s;
    return nullptr;
}

ALbuffer* AL_FindBuffer(ALCcontext_struct* context, ALuint id)
{
    if (context == nullptr || id == 0) return nullptr;
    for (ALbuffer* b = context->bufferHead; b != nullptr; b = b->next)
        if (b->id == id) return b;
    return nullptr;
}

void AL_SetError(ALCcontext_struct* context, ALenum error)
{
    if (context != nullptr) context->lastError.store(static_cast<uint32_t>(error));
}

// Remembers the context it locked, so the destructor unlocks that same one even if another has
// become current meanwhile. Without a current context nothing is locked, and context() has to be
// checked for null.
CALContextLock::CALContextLock() : m_pContext(AL_CurrentContext())
{
    if (m_pContext != nullptr) m_pContext->lock->Lock();
}

CALContextLock::~CALContextLock()
{
    if (m_pContext != nullptr) m_pContext->lock->Unlock();
}

ALCcontext* alcCreateContext(ALCdevice* device, const ALCint*)
{
    ALCcontext_struct* context = new ALCcontext_struct;
    context->lock = new Mutex(MUTEX_NAME_AUDIO);
    context->device = device;
    return context;
}

ALCboolean alcMakeContextCurrent(ALCcontext* context)
{
    g_CurrentContext.store(context, std::memory_order_release);
    return ALC_TRUE;
}

ALCcontext* alcGetCurrentContext()
{
    return AL_CurrentContext();
}

// The lock is deleted along with the context, so no other thread may still be inside an AL call
// and the device must have stopped mixing.
void alcDestroyContext(ALCcontext* context)
{
    if (context == nullptr) return;
    if (AL_CurrentContext() == context) alcMakeContextCurrent(nullptr);
    // The context owns its records: sources (active and recycled), buffers with the memory they own, the lock.
    for (int list = 0; list < 2; ++list)
        for (ALsource* s = list == 0 ? context->sourceHead : context->freeSources; s != nullptr;)
        {
            // Read before the delete, which takes the link with it.
            ALsource* next = s->next;
            delete s;
            s = next;
        }
    for (ALbuffer* b = context->bufferHead; b != nullptr;)
    {
        ALbuffer* next = b->next;
        if ((b->flags & AL_BUFFER_FLAG_OWNED) != 0) MemoryManager::Free(b->data);
        MemoryManager::Free(b->name);
        delete b;
        b = next;
    }
    delete context->lock;
    delete context;
}

ALCdevice* alcGetContextsDevice(ALCcontext* context)
{
    return context != nullptr ? context->device : nullptr;
}

ALenum alGetError()
{
    ALCcontext_struct* context = AL_CurrentContext();
    if (context == nullptr) return AL_NO_ERROR;
    // Reads and clears in one step, so an error set by another thread at that moment is either
    // returned or kept for the next call.
    return static_cast<ALenum>(context->lastError.exchange(AL_NO_ERROR));
}

void alListenerf(ALenum param, ALfloat value)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    if (param != AL_GAIN)
        AL_SetError(c, AL_INVALID_ENUM);
    else if (!(value >= 0.0f))
        AL_SetError(c, AL_INVALID_VALUE);
    else
        c->listenerGain = value;
}

void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    // Position and velocity are the only vectors taken here; orientation needs six values and goes
    // through alListenerfv.
    float* target = param == AL_POSITION ? c->listenerPosition : param == AL_VELOCITY ? c->listenerVelocity : nullptr;
    if (target == nullptr)
    {
        AL_SetError(c, AL_INVALID_ENUM);
        return;
    }
    target[0] = x;
    target[1] = y;
    target[2] = z;
}

void alListenerfv(ALenum param, const ALfloat* values)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    switch (param)
    {
        case AL_POSITION:
        case AL_VELOCITY:
            // The called function takes the context lock again on this thread, so the mutex has to
            // allow nested locking.
            alListener3f(param, values[0], values[1], values[2]);
            break;
        case AL_GAIN:
            alListenerf(param, values[0]);
            break;
        case AL_ORIENTATION:
            // The first three values are the direction faced, the next three the up vector, so the
            // caller must pass six floats.
            for (int i = 0; i < 3; ++i)
            {
                c->listenerAt[i] = values[i];
                c->listenerUp[i] = values[3 + i];
            }
            break;
        default:
            AL_SetError(c, AL_INVALID_ENUM);
            break;
    }
}

void alDistanceModel(ALenum model)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    if (c == nullptr) return;
    // The range test relies on the distance models having consecutive values; AL_NONE lies outside
    // them and is tested by itself.
    if (model == AL_NONE || (model >= AL_INVERSE_DISTANCE && model <= AL_EXPONENT_DISTANCE_CLAMPED))
        c->distanceModel = static_cast<uint32_t>(model);
    else
        AL_SetError(c, AL_INVALID_VALUE);
}

void alSetPlayListenerMask(ALuint mask)
{
    CALContextLock hold;
    if (hold.context() != nullptr) hold.context()->playListenerMask = mask;
}

void AL_SetPlayTimeStamp(int64_t microseconds)
{
    g_PlayTimeStamp.store(microseconds);
}

int64_t AL_GetPlayTimeStamp()
{
    return g_PlayTimeStamp.load();
}

void AL_SetLastMixTime(int64_t microseconds)
{
    g_LastMixTime.store(microseconds);
}

int64_t AL_GetLastMixTime()
{
    return g_LastMixTime.load();
}
