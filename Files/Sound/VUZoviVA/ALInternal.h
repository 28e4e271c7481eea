// Records of the own OpenAL subset, shared by the al* calls, the devices and the mixer.
#pragma once

#include "Files/Sound/VUZoviVA/ALC.h"
#include "Platform/Mutex.h"

#include <atomic>

struct ALbuffer
{
    ALbuffer* next = nullptr; // in the context's buffer list
    ALbuffer* prev = nullptr;
    ALbuffer* queueNext = nullptr; // in the one source queue it sits in
    ALbuffer* queuePrev = nullptr;
    uint8_t* data = nullptr; // the caller's bytes unless the owner bit is set
    int32_t size = 0;
    uint32_t format = 0;
    int32_t frequency = 0;
    int32_t bytesPerFrame = 0;
    int32_t startFrame = 0; // where a source starts and where a looping source wraps to
    int32_t frameCount = 0;
    uint32_t flags = 0;
    uint32_t id = 0;
    char* name = nullptr; // null shows as "test"
};

inline constexpr uint32_t AL_BUFFER_FLAG_OWNED = 1;
inline constexpr const char* AL_BUFFER_DEFAULT_NAME = "test";
inline constexpr int AL_MAX_CHANNELS = 9;
inline constexpr int AL_FRACTION_BITS = 14;
inline constexpr uint32_t AL_FRACTION_ONE = 1u << AL_FRACTION_BITS;
inline constexpr uint32_t AL_FRACTION_MASK = AL_FRACTION_ONE - 1;

struct ALsource
{
    ALsource* next = nullptr; // in the active list, or in the free list
    ALsource* prev = nullptr;
    ALbuffer* queueHead = nullptr;
    ALbuffer* queueTail = nullptr;
    int32_t buffersQueued = 0;
    int32_t buffersProcessed = 0;
    uint32_t listenerMask = 1;
    uint32_t id = 0;
    uint32_t state = AL_INITIAL;
    uint8_t justStarted = 0;
    uint8_t direct = 0;
    float mixGains[AL_MAX_CHANNELS] = {};
    float mixPitch = 1.0f;
    int64_t startTimeStamp = 0;
    int32_t framesToAdvance = 0;
    float pitch = 1.0f;
    float appliedGain = 1.0f;
    float gain = 1.0f;
    float coneOuterGain = 0.0f;
    float minGain = 0.0f;
    float maxGain = 1.0f;
    float coneInnerAngle = 360.0f;
    float coneOuterAngle = 360.0f;
    float referenceDistance = 1.0f;
    float maxDistance = 3.4028235e38f;
    float rolloffFactor = 1.0f;
    float position[3] = {};
    float velocity[3] = {};
    float direction[3] = {};
    uint8_t relative = 0;
    uint8_t looping = 0;
    uint32_t distanceModel = AL_INVERSE_DISTANCE_CLAMPED;
    uint32_t playPosition = 0;
    uint32_t playFraction = 0;
    float dopplerScale = 1.0f;
    ALbuffer* buffer = nullptr;
    uint32_t sourceType = AL_UNDETERMINED;
};

struct ALCcontext_struct
{
    std::atomic<uint32_t> lastError{AL_NO_ERROR};
    uint32_t distanceModel = 0;
    float listenerPosition[3] = {};
    float listenerVelocity[3] = {};
    float listenerUp[3] = {0.0f, 1.0f, 0.0f};
    float listenerAt[3] = {0.0f, 0.0f, -1.0f};
    float listenerGain = 1.0f;
    float dopplerFactor = 1.0f;
    float dopplerVelocity = 1.0f;
    float speedOfSound = 343.3f;
    uint32_t playListenerMask = 1;
    Mutex* lock = nullptr;
    ALsource* sourceHead = nullptr;
    ALsource* sourceTail = nullptr;
    uint32_t nextSourceId = 1;
    ALsource* freeSources = nullptr;
    ALbuffer* bufferHead = nullptr;
    ALbuffer* bufferTail = nullptr;
    uint32_t nextBufferId = 1;
    ALCdevice_struct* device = nullptr;
};

// The one current context (read by the mixer on the device's thread).
ALCcontext_struct* AL_CurrentContext();

// Channels and bytes per sample of a format (0 and 0 for one outside the table).
int AL_FormatChannels(uint32_t format);
int AL_FormatBytesPerSample(uint32_t format);

// Lookups by id in the context's lists (linear walks); null when the id names nothing.
ALsource* AL_FindSource(ALCcontext_struct* context, ALuint id);
ALbuffer* AL_FindBuffer(ALCcontext_struct* context, ALuint id);
// Records the latest failure in the context's error word.
void AL_SetError(ALCcontext_struct* context, ALenum error);

// Holds the current context's "ALC" lock for a call; context() is null when none is current.
class CALContextLock
{
public:
    CALContextLock();
    ~CALContextLock();
    CALContextLock(const CALContextLock&) = delete;
    CALContextLock& operator=(const CALContextLock&) = delete;
    ALCcontext_struct* context() const { return m_pContext; }

private:
    ALCcontext_struct* m_pContext;
};
