/*
 * Reads and writes single parameters of a source, picked by enum. A setter finds the source under
 * the context lock and, where a range applies, either stores the value or records AL_INVALID_VALUE
 * and leaves the field as it was; an enum it does not handle gives AL_INVALID_ENUM. On an unknown
 * id a setter returns without setting an error itself, whereas the getters go through
 * GetterSource, which records one. Stored values take effect when the mixer next reads the source.
 */
#include "Files/Sound/VUZoviVA/ALInternal.h"

#include <cmath>

namespace
{
bool InRange(float v, float low, float high)
{
    return v >= low && v <= high; // NaN fails both
}

// Play position from an offset: only with a current buffer.
void SetOffsetFrames(ALsource* s, double frames)
{
    // Without a buffer the offset is dropped and no error is recorded. The part of a frame is cut
    // off: 0.25 s at 22050 Hz is 5512.5 and gives frame 5512.
    if (s->buffer == nullptr) return;
    s->playPosition = static_cast<uint32_t>(frames);
    s->playFraction = 0;
}

// A float field that both getters read, or null.
float* FloatField(ALsource* s, ALenum param)
{
    // Pitch and the gains are absent, so only alGetSourcef reads them; alGetSourcei answers them
    // with AL_INVALID_ENUM.
    switch (param)
    {
        case AL_CONE_INNER_ANGLE:
            return &s->coneInnerAngle;
        case AL_CONE_OUTER_ANGLE:
            return &s->coneOuterAngle;
        case AL_REFERENCE_DISTANCE:
            return &s->referenceDistance;
        case AL_ROLLOFF_FACTOR:
            return &s->rolloffFactor;
        case AL_MAX_DISTANCE:
            return &s->maxDistance;
        case AL_SOURCE_DOPPLER_SCALE:
            return &s->dopplerScale;
        default:
            return nullptr;
    }
}

bool Active(const ALsource* s)
{
    return s->state == AL_PLAYING || s->state == AL_PAUSED;
}

double SecondsPlayed(const ALsource* s)
{
    // alSourceStop leaves playPosition standing, so the state test is what makes a stopped source
    // report 0. The frequency test guards the division.
    if (!Active(s) || s->buffer == nullptr || s->buffer->frequency <= 0) return 0.0;
    return static_cast<double>(s->playPosition) / s->buffer->frequency;
}

// Resolves the source of a getter call, recording the getter's failures; null when the call is done.
ALsource* GetterSource(ALCcontext_struct* c, ALuint source, const void* out)
{
    if (c == nullptr) return nullptr;
    // Tested before the id, so a null pointer together with an unknown id yields AL_INVALID_VALUE.
    if (out == nullptr)
    {
        AL_SetError(c, AL_INVALID_VALUE);
        return nullptr;
    }
    ALsource* s = AL_FindSource(c, source);
    if (s == nullptr) AL_SetError(c, AL_INVALID_NAME);
    return s;
}
} // namespace

void alSourcef(ALuint source, ALenum param, ALfloat value)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    ALsource* s = AL_FindSource(c, source);
    if (s == nullptr) return;
    bool ok = true;
    switch (param)
    {
        case AL_CONE_INNER_ANGLE:
        case AL_CONE_OUTER_ANGLE:
            ok = InRange(value, 0.0f, 360.0f);
            if (ok) (param == AL_CONE_INNER_ANGLE ? s->coneInnerAngle : s->coneOuterAngle) = value;
            break;
        case AL_PITCH:
            // NaN fails this comparison too and is refused.
            ok = value >= 0.0f;
            // The floor keeps the source moving: pitch 0 becomes 0.001, which with equal buffer
            // and device rates is a step of 16 in ALu_Step, not 0.
            if (ok) s->pitch = value <= 0.001f ? 0.001f : value;
            break;
        case AL_GAIN:
            ok = value >= 0.0f;
            if (ok) s->gain = value;
            break;
        case AL_MIN_GAIN:
        case AL_MAX_GAIN:
        case AL_CONE_OUTER_GAIN:
            ok = InRange(value, 0.0f, 1.0f);
            if (ok) (param == AL_MIN_GAIN ? s->minGain : param == AL_MAX_GAIN ? s->maxGain : s->coneOuterGain) = value;
            break;
        case AL_REFERENCE_DISTANCE:
        case AL_ROLLOFF_FACTOR:
        case AL_MAX_DISTANCE:
            ok = value >= 0.0f;
            // These three enums are all in FloatField's table, so the pointer is not null here.
            if (ok) *FloatField(s, param) = value;
            break;
        case AL_SEC_OFFSET:
            ok = value >= 0.0f;
            // The frequency is read before SetOffsetFrames can make its own test, hence the extra
            // check for a buffer. 0.5 s at 44100 Hz gives frame 22050.
            if (ok && s->buffer != nullptr) SetOffsetFrames(s, static_cast<double>(s->buffer->frequency) * value);
            break;
        case AL_SAMPLE_OFFSET:
            ok = value >= 0.0f;
            if (ok) SetOffsetFrames(s, value);
            break;
        case AL_BYTE_OFFSET:
            ok = value >= 0.0f;
            break;
        case AL_SOURCE_DOPPLER_SCALE:
            ok = InRange(value, 0.0f, 1.0f);
            if (ok) s->dopplerScale = value;
            break;
        default:
            AL_SetError(c, AL_INVALID_ENUM);
            return;
    }
    if (!ok) AL_SetError(c, AL_INVALID_VALUE);
}

void alSourcei(ALuint source, ALenum param, ALint value)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    ALsource* s = AL_FindSource(c, source);
    if (s == nullptr) return;
    switch (param)
    {
        case AL_SOURCE_RELATIVE:
        case AL_LOOPING:
            // The cast turns negative values into large ones, so one comparison leaves only 0 and
            // 1.
            if (static_cast<uint32_t>(value) > 1)
                AL_SetError(c, AL_INVALID_VALUE);
            else
                (param == AL_LOOPING ? s->looping : s->relative) = static_cast<uint8_t>(value);
            break;
        case AL_BUFFER:
        {
            // A playing or paused source keeps its buffer, since its play position refers to it;
            // the caller has to stop the source first.
            if (s->state != AL_STOPPED && s->state != AL_INITIAL)
            {
                AL_SetError(c, AL_INVALID_VALUE);
                break;
            }
            // An id that names no buffer detaches the current one and is not an error.
            ALbuffer* b = AL_FindBuffer(c, static_cast<ALuint>(value));
            if (b != nullptr)
            {
                s->buffer = b;
                s->playPosition = static_cast<uint32_t>(b->startFrame);
            }
            else
            {
                s->buffer = nullptr;
                s->buffersProcessed = 0;
                s->playPosition = 0;
            }
            s->playFraction = 0;
            break;
        }
        case AL_SOURCE_DISTANCE_MODEL:
            s->distanceModel = static_cast<uint32_t>(value);
            break;
        case AL_SOURCE_DIRECT:
            s->direct = value != 0 ? 1 : 0;
            break;
        default:
            AL_SetError(c, AL_INVALID_ENUM);
            break;
    }
}

void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    ALsource* s = AL_FindSource(c, source);
    if (s == nullptr) return;
    float* v = param == AL_POSITION    ? s->position
               : param == AL_VELOCITY  ? s->velocity
               : param == AL_DIRECTION ? s->direction
                                       : nullptr;
    if (v == nullptr)
    {
        AL_SetError(c, AL_INVALID_ENUM);
        return;
    }
    // All three components change under one hold of the lock, so the mixer does not see a vector
    // half old and half new.
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

void alGetSourcei(ALuint source, ALenum param, ALint* value)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    ALsource* s = GetterSource(c, source, value);
    if (s == nullptr) return;
    // Tried first, so the switch holds only what is not a plain float field. The cast drops the
    // fraction: a rolloff of 0.75 reads as 0.
    if (const float* f = FloatField(s, param))
    {
        *value = static_cast<ALint>(*f);
        return;
    }
    switch (param)
    {
        case AL_SOURCE_RELATIVE:
            *value = s->relative;
            break;
        case AL_LOOPING:
            *value = s->looping;
            break;
        // Tells only whether a buffer is attached; the 1 is not a buffer id.
        case AL_BUFFER:
            *value = s->buffer != nullptr ? 1 : 0;
            break;
        case AL_SOURCE_STATE:
            *value = static_cast<ALint>(s->state);
            break;
        case AL_BUFFERS_QUEUED:
            *value = s->buffersQueued;
            break;
        case AL_BUFFERS_PROCESSED:
            *value = s->buffersProcessed;
            break;
        // Whole seconds: 66150 frames at 44100 Hz are 1.5 s and read as 1.
        case AL_SEC_OFFSET:
            *value = static_cast<ALint>(SecondsPlayed(s));
            break;
        case AL_SAMPLE_OFFSET:
            *value = Active(s) ? static_cast<ALint>(s->playPosition) : 0;
            break;
        case AL_BYTE_OFFSET:
            *value = 0;
            break;
        case AL_SOURCE_TYPE:
            *value = static_cast<ALint>(s->sourceType);
            break;
        case AL_SOURCE_DISTANCE_MODEL:
            *value = static_cast<ALint>(s->distanceModel);
            break;
        default:
            AL_SetError(c, AL_INVALID_ENUM);
            break;
    }
}

void alGetSourcef(ALuint source, ALenum param, ALfloat* value)
{
    CALContextLock hold;
    ALCcontext_struct* c = hold.context();
    ALsource* s = GetterSource(c, source, value);
    if (s == nullptr) return;
    if (const float* f = FloatField(s, param))
    {
        *value = *f;
        return;
    }
    switch (param)
    {
        case AL_PITCH:
            *value = s->pitch;
            break;
        case AL_MIN_GAIN:
            *value = s->minGain;
            break;
        case AL_MAX_GAIN:
            *value = s->maxGain;
            break;
        case AL_CONE_OUTER_GAIN:
            *value = s->coneOuterGain;
            break;
        // The gain of the last mix, not the one last set: ALu_MixData copies gain to appliedGain,
        // so after alSourcef the old value is read until the source has been mixed.
        case AL_GAIN:
            *value = s->appliedGain;
            break;
        case AL_SEC_OFFSET:
            *value = static_cast<float>(SecondsPlayed(s));
            break;
        case AL_SAMPLE_OFFSET:
            *value = Active(s) ? static_cast<float>(s->playPosition) : 0.0f;
            break;
        case AL_BYTE_OFFSET:
            *value = 0.0f;
            break;
        default:
            AL_SetError(c, AL_INVALID_ENUM);
            break;
    }
}
