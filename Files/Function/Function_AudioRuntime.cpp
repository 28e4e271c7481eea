// The audio engine's built-ins for run-time sounds: buffer sounds, play queues, streams, recording and sync groups.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Result.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Audio_Runtime.h"

// Every audio built-in leaves its result untouched under -noaudio.
#define AUDIO_GUARD()                                                                                                  \
    if (g_bNoAudio) return;                                                                                            \
    (void)args;                                                                                                        \
    (void)result

// A built-in of one integer argument whose answer is the back end's number.
#define AUDIO_INT_QUERY(fn, call)                                                                                      \
    static TK_BUILTIN(fn)                                                                                              \
    {                                                                                                                  \
        AUDIO_GUARD();                                                                                                 \
        Result_SetReal(result, static_cast<double>(call(TKGI32(args, 0))));                                            \
    }
// A built-in of one integer argument with no answer.
#define AUDIO_INT_ACTION(fn, call)                                                                                     \
    static TK_BUILTIN(fn)                                                                                              \
    {                                                                                                                  \
        AUDIO_GUARD();                                                                                                 \
        call(TKGI32(args, 0));                                                                                         \
    }

// Makes a sound from a script buffer. The six values are read in order into locals and handed on
// unchanged; this function checks no range, so an unusable offset or length is for the back end to
// answer, and its number becomes the result.
static TK_BUILTIN(F_AudioCreateBufferSound)
{
    AUDIO_GUARD();
    const int buffer = TKGI32(args, 0), type = TKGI32(args, 1), rate = TKGI32(args, 2);
    const int offset = TKGI32(args, 3), length = TKGI32(args, 4), channels = TKGI32(args, 5);
    Result_SetReal(result, Audio_CreateBufferSound(buffer, type, rate, offset, length, channels));
}

static TK_BUILTIN(F_AudioCreatePlayQueue)
{
    AUDIO_GUARD();
    // Type and rate come first, as they do after the buffer in audio_create_buffer_sound; argument
    // 2 is read last, in the call.
    const int type = TKGI32(args, 0), rate = TKGI32(args, 1);
    Result_SetReal(result, Audio_CreatePlayQueue(type, rate, TKGI32(args, 2)));
}

static TK_BUILTIN(F_AudioQueueSound)
{
    AUDIO_GUARD();
    // The queue, buffer and offset are read before argument 3, so the reads keep the script's
    // order. The back end's number is returned as it is.
    const int queue = TKGI32(args, 0), buffer = TKGI32(args, 1), offset = TKGI32(args, 2);
    Result_SetReal(result, Audio_QueueSound(queue, buffer, offset, TKGI32(args, 3)));
}

static TK_BUILTIN(F_AudioGetRecorderCount)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_GetRecorderCount());
}

// Runs under -noaudio too, so a recording started before can always be stopped.
static TK_BUILTIN(F_AudioStopRecording)
{
    // With no guard above it, this call writes result in both modes, whereas the other built-ins
    // here leave it alone under -noaudio. Putting AUDIO_GUARD in for consistency would break the
    // rule stated above.
    Result_SetReal(result, Audio_StopRecording(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioCreateSyncGroup)
{
    AUDIO_GUARD();
    // The back end takes a bool, and only numbers above zero count as true: 1 gives true, while 0
    // and -1 both give false.
    Result_SetReal(result, Audio_CreateSyncGroup(TKGI32(args, 0) > 0));
}

static TK_BUILTIN(F_AudioPlayInSyncGroup)
{
    AUDIO_GUARD();
    const int group = TKGI32(args, 0);
    // The group is argument 0 and the sound argument 1; the back end's number is the script's
    // answer.
    Result_SetReal(result, Audio_PlayInSyncGroup(group, TKGI32(args, 1)));
}

static TK_BUILTIN(F_AudioSyncGroupIsPlaying)
{
    AUDIO_GUARD();
    // Written out instead of using AUDIO_INT_QUERY so that the answer is stated as exactly 1 or 0.
    Result_SetReal(result, Audio_SyncGroupIsPlaying(TKGI32(args, 0)) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioCreateStream)
{
    AUDIO_GUARD();
    // The one built-in in this group that takes a string; it is read with TKGS and passed straight
    // on.
    Result_SetReal(result, Audio_CreateStream(TKGS(args, 0)));
}

// The choice of macro decides whether a script gets an answer. The QUERY rows, which include
// freeing a buffer sound or queue and destroying a stream, return the back end's number converted
// to a double. The ACTION rows, among them destroying a sync group, leave result untouched. The
// second macro argument is the function to call and must accept one integer.
AUDIO_INT_QUERY(F_AudioFreeBufferSound, Audio_FreeBufferSound)
AUDIO_INT_QUERY(F_AudioFreePlayQueue, Audio_FreePlayQueue)
AUDIO_INT_QUERY(F_AudioStartRecording, Audio_StartRecording)
AUDIO_INT_QUERY(F_AudioGetRecorderInfo, Audio_GetRecorderInfo)
AUDIO_INT_QUERY(F_AudioSyncGroupGetTrackPos, Audio_SyncGroupTrackPos)
AUDIO_INT_QUERY(F_AudioDestroyStream, Audio_DestroyStream)
AUDIO_INT_ACTION(F_AudioDestroySyncGroup, Audio_DestroySyncGroup)
AUDIO_INT_ACTION(F_AudioStartSyncGroup, Audio_StartSyncGroup)
AUDIO_INT_ACTION(F_AudioStopSyncGroup, Audio_StopSyncGroup)
AUDIO_INT_ACTION(F_AudioPauseSyncGroup, Audio_PauseSyncGroup)
AUDIO_INT_ACTION(F_AudioResumeSyncGroup, Audio_ResumeSyncGroup)
AUDIO_INT_ACTION(F_AudioSyncGroupDebug, Audio_SyncGroupDebug)

namespace
{
// The built-ins made by the two macros read argument 0 alone, so their rows carry a count of 1.
// For the handwritten ones the count is the highest index read plus one: F_AudioCreateBufferSound
// reads 0 to 5 and has 6. A macro line without a row here would define a function that scripts
// cannot reach through this table.
const SBuiltinEntry kRuntimeBuiltins[] = {
    {"audio_create_buffer_sound", F_AudioCreateBufferSound, 6, false},
    {"audio_free_buffer_sound", F_AudioFreeBufferSound, 1, false},
    {"audio_create_play_queue", F_AudioCreatePlayQueue, 3, false},
    {"audio_free_play_queue", F_AudioFreePlayQueue, 1, false},
    {"audio_queue_sound", F_AudioQueueSound, 4, false},
    {"audio_start_recording", F_AudioStartRecording, 1, false},
    {"audio_stop_recording", F_AudioStopRecording, 1, false},
    {"audio_get_recorder_count", F_AudioGetRecorderCount, 0, false},
    {"audio_get_recorder_info", F_AudioGetRecorderInfo, 1, false},
    {"audio_create_sync_group", F_AudioCreateSyncGroup, 1, false},
    {"audio_destroy_sync_group", F_AudioDestroySyncGroup, 1, false},
    {"audio_play_in_sync_group", F_AudioPlayInSyncGroup, 2, false},
    {"audio_start_sync_group", F_AudioStartSyncGroup, 1, false},
    {"audio_stop_sync_group", F_AudioStopSyncGroup, 1, false},
    {"audio_pause_sync_group", F_AudioPauseSyncGroup, 1, false},
    {"audio_resume_sync_group", F_AudioResumeSyncGroup, 1, false},
    {"audio_sync_group_get_track_pos", F_AudioSyncGroupGetTrackPos, 1, false},
    {"audio_sync_group_is_playing", F_AudioSyncGroupIsPlaying, 1, false},
    {"audio_sync_group_debug", F_AudioSyncGroupDebug, 1, false},
    {"audio_create_stream", F_AudioCreateStream, 1, false},
    {"audio_destroy_stream", F_AudioDestroyStream, 1, false},
};
} // namespace

// The last of the registrations made by InitSoundFunctions.
void InitAudioRuntimeFunctions()
{
    Builtin_RegisterTable(kRuntimeBuiltins);
}
