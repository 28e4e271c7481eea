// The runner's own OpenAL subset: the OpenAL 1.1 names and numbers it uses, plus a few calls and source parameters
// of its own. Every sound of the runner is mixed through these calls; no other OpenAL implementation is used.
#pragma once

#include <cstdint>

typedef char ALboolean;
typedef char ALchar;
typedef int32_t ALint;
typedef uint32_t ALuint;
typedef int32_t ALsizei;
typedef int32_t ALenum;
typedef float ALfloat;
typedef double ALdouble;
typedef void ALvoid;

#define AL_NONE 0
#define AL_FALSE 0
#define AL_TRUE 1

// Errors.
#define AL_NO_ERROR 0
#define AL_INVALID_NAME 0xA001
#define AL_INVALID_ENUM 0xA002
#define AL_INVALID_VALUE 0xA003
#define AL_INVALID_OPERATION 0xA004
#define AL_OUT_OF_MEMORY 0xA005

// Source and listener parameters.
#define AL_SOURCE_RELATIVE 0x202
#define AL_CONE_INNER_ANGLE 0x1001
#define AL_CONE_OUTER_ANGLE 0x1002
#define AL_PITCH 0x1003
#define AL_POSITION 0x1004
#define AL_DIRECTION 0x1005
#define AL_VELOCITY 0x1006
#define AL_LOOPING 0x1007
#define AL_BUFFER 0x1009
#define AL_GAIN 0x100A
#define AL_MIN_GAIN 0x100D
#define AL_MAX_GAIN 0x100E
#define AL_ORIENTATION 0x100F
#define AL_SOURCE_STATE 0x1010
#define AL_INITIAL 0x1011
#define AL_PLAYING 0x1012
#define AL_PAUSED 0x1013
#define AL_STOPPED 0x1014
#define AL_BUFFERS_QUEUED 0x1015
#define AL_BUFFERS_PROCESSED 0x1016
#define AL_REFERENCE_DISTANCE 0x1020
#define AL_ROLLOFF_FACTOR 0x1021
#define AL_CONE_OUTER_GAIN 0x1022
#define AL_MAX_DISTANCE 0x1023
#define AL_SEC_OFFSET 0x1024
#define AL_SAMPLE_OFFSET 0x1025
#define AL_BYTE_OFFSET 0x1026
#define AL_SOURCE_TYPE 0x1027
#define AL_STATIC 0x1028
#define AL_STREAMING 0x1029
#define AL_UNDETERMINED 0x1030

// The system's own source parameters: a per-source doppler factor, a per-source distance model and a direct flag
// (played at pitch 1 with the same gain on every speaker, no positional processing).
#define AL_SOURCE_DOPPLER_SCALE 0xC000
#define AL_SOURCE_DISTANCE_MODEL 0xD000
#define AL_SOURCE_DIRECT 0xE000

// Buffer formats and buffer parameters.
#define AL_FORMAT_MONO8 0x1100
#define AL_FORMAT_MONO16 0x1101
#define AL_FORMAT_STEREO8 0x1102
#define AL_FORMAT_STEREO16 0x1103
#define AL_FORMAT_QUAD8_LOKI 0x10004
#define AL_FORMAT_QUAD16_LOKI 0x10005
#define AL_FORMAT_MONO_FLOAT32 0x10010
#define AL_FORMAT_STEREO_FLOAT32 0x10011
#define AL_FORMAT_MONO_DOUBLE_EXT 0x10012
#define AL_FORMAT_STEREO_DOUBLE_EXT 0x10013
#define AL_FORMAT_QUAD8 0x1204
#define AL_FORMAT_QUAD16 0x1205
#define AL_FORMAT_QUAD32 0x1206
#define AL_FORMAT_51CHN8 0x120A
#define AL_FORMAT_51CHN16 0x120B
#define AL_FORMAT_51CHN32 0x120C
#define AL_FORMAT_61CHN8 0x120D
#define AL_FORMAT_61CHN16 0x120E
#define AL_FORMAT_61CHN32 0x120F
#define AL_FORMAT_71CHN8 0x1210
#define AL_FORMAT_71CHN16 0x1211
#define AL_FORMAT_71CHN32 0x1212
#define AL_FREQUENCY 0x2001
#define AL_BITS 0x2002
#define AL_CHANNELS 0x2003
#define AL_SIZE 0x2004

// Context parameters and distance models.
#define AL_DOPPLER_FACTOR 0xC000
#define AL_DOPPLER_VELOCITY 0xC001
#define AL_SPEED_OF_SOUND 0xC003
#define AL_DISTANCE_MODEL 0xD000
#define AL_INVERSE_DISTANCE 0xD001
#define AL_INVERSE_DISTANCE_CLAMPED 0xD002
#define AL_LINEAR_DISTANCE 0xD003
#define AL_LINEAR_DISTANCE_CLAMPED 0xD004
#define AL_EXPONENT_DISTANCE 0xD005
#define AL_EXPONENT_DISTANCE_CLAMPED 0xD006

// The latest failure of a call since the previous alGetError, then AL_NO_ERROR again.
ALenum alGetError();

void alGenBuffers(ALsizei n, ALuint* buffers);
// Deleting a buffer that a source holds (current or queued) records AL_INVALID_OPERATION and deletes nothing.
void alDeleteBuffers(ALsizei n, const ALuint* buffers);
ALboolean alIsBuffer(ALuint buffer);
// The buffer points at data; the bytes are not copied and must outlive the buffer (see alBufferSetOwned).
void alBufferData(ALuint buffer, ALenum format, const ALvoid* data, ALsizei size, ALsizei frequency);
void alGetBufferi(ALuint buffer, ALenum param, ALint* value);
// From now on deleting the buffer frees its sample memory through the memory manager.
void alBufferSetOwned(ALuint buffer);
// A name shown by the debug overlay; the buffer keeps its own copy.
void alBufferName(ALuint buffer, const char* name);

void alGenSources(ALsizei n, ALuint* sources);
void alDeleteSources(ALsizei n, const ALuint* sources);
void alSourcePlay(ALuint source);
void alSourcePlayv(ALsizei n, const ALuint* sources);
void alSourcePause(ALuint source);
void alSourceStop(ALuint source);
void alSourceQueueBuffers(ALuint source, ALsizei n, const ALuint* buffers);
void alSourceUnqueueBuffers(ALuint source, ALsizei n, ALuint* buffers);
void alSourcef(ALuint source, ALenum param, ALfloat value);
void alSourcei(ALuint source, ALenum param, ALint value);
void alSource3f(ALuint source, ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alGetSourcei(ALuint source, ALenum param, ALint* value);
void alGetSourcef(ALuint source, ALenum param, ALfloat* value);
// Which listeners hear the source: the mixer plays it only when the mask shares a bit with the device's.
void alSourceListenerMask(ALuint source, ALuint mask);

void alListenerf(ALenum param, ALfloat value);
void alListener3f(ALenum param, ALfloat x, ALfloat y, ALfloat z);
void alListenerfv(ALenum param, const ALfloat* values);
void alDistanceModel(ALenum model);
// The listener mask copied into every source that starts from now on.
void alSetPlayListenerMask(ALuint mask);

// The play time stamp (microseconds, set by the audio tick) stamped into every source that starts, and the time of
// the last mix; together they place a start inside the next mixed block.
void AL_SetPlayTimeStamp(int64_t microseconds);
int64_t AL_GetPlayTimeStamp();
void AL_SetLastMixTime(int64_t microseconds);
int64_t AL_GetLastMixTime();

// Draws the table of active sources (the audio debug overlay).
void AL_DrawDebugOverlay();
