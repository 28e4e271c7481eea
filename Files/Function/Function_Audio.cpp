// The audio engine's built-ins for voices, sounds, groups and the retired music functions.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Result.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Group.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Support/Console.h"

// Every audio built-in leaves its result untouched under -noaudio.
#define AUDIO_GUARD()                                                                                                  \
    if (g_bNoAudio) return;                                                                                            \
    (void)args;                                                                                                        \
    (void)result

// Answers 1 or 0 for whether the engine is on. Under -noaudio the answer is not 0: the guard
// returns first, so the caller sees whatever result held before the call.
static TK_BUILTIN(F_AudioSystem)
{
    // The guard stays the first statement because it can return from the whole built-in; anything
    // placed above it would still run under -noaudio. Its void casts keep the compiler quiet in
    // bodies that use only one of args and result.
    AUDIO_GUARD();
    Result_SetReal(result, Audio_EngineOn() ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioChannelNum)
{
    AUDIO_GUARD();
    Audio_SetChannelCount(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioPlaySound)
{
    AUDIO_GUARD();
    const int sound = TKGI32(args, 0);
    // Scripts pass the priority as argument 1 and another integer as argument 2, but
    // Audio_PlaySimpleSound takes that integer before the priority, so the two swap places in the
    // call. Reading into locals first also fixes the order of the reads, which C++ leaves open
    // among the arguments of one call.
    const double priority = TKGR(args, 1);
    Result_SetReal(result, Audio_PlaySimpleSound(sound, TKGI32(args, 2), priority));
}

static TK_BUILTIN(F_AudioStopSound)
{
    AUDIO_GUARD();
    Audio_StopSound(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioPauseSound)
{
    AUDIO_GUARD();
    Audio_PauseSound(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioResumeSound)
{
    AUDIO_GUARD();
    Audio_ResumeSound(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioPauseAll)
{
    AUDIO_GUARD();
    Audio_PauseAll();
}

static TK_BUILTIN(F_AudioResumeAll)
{
    AUDIO_GUARD();
    Audio_ResumeAll();
}

static TK_BUILTIN(F_AudioStopAll)
{
    AUDIO_GUARD();
    // The flag is not exposed to scripts; calls from this built-in pass false.
    Audio_StopAll(false);
}

static TK_BUILTIN(F_AudioIsPlaying)
{
    AUDIO_GUARD();
    // Script results are reals, so the yes/no answers in these built-ins are written out as 1.0
    // and 0.0.
    Result_SetReal(result, Audio_IsPlaying(TKGI32(args, 0)) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioIsPaused)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_IsPaused(TKGI32(args, 0)) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioExists)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_Exists(TKGI32(args, 0)) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioGetType)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_GetType(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioGetName)
{
    AUDIO_GUARD();
    Result_SetString(result, Audio_GetName(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioSoundGain)
{
    AUDIO_GUARD();
    // The id and gain are read into locals so that the arguments are read in order 0, 1, 2.
    const int id = TKGI32(args, 0);
    const float gain = TKGF(args, 1);
    Audio_SoundGain(id, gain, TKGI32(args, 2));
}

static TK_BUILTIN(F_AudioSoundPitch)
{
    AUDIO_GUARD();
    const int id = TKGI32(args, 0);
    Audio_SoundPitch(id, TKGF(args, 1));
}

static TK_BUILTIN(F_AudioSoundGetGain)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_SoundGetGain(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioSoundGetPitch)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_SoundGetPitch(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioSoundLength)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_SoundLength(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioSoundSetTrackPosition)
{
    AUDIO_GUARD();
    const int id = TKGI32(args, 0);
    Audio_SetTrackPosition(id, TKGF(args, 1));
}

static TK_BUILTIN(F_AudioSoundGetTrackPosition)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_GetTrackPos(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioGroupLoad)
{
    AUDIO_GUARD();
    // The && binds tighter than the ?:, so this is (engine on and load succeeded) ? 1 : 0. With
    // the engine off the test stops early: argument 0 is not read, Load is not called and the
    // script gets 0.
    Result_SetReal(result, Audio_EngineOn() && Audio_Groups().Load(TKGI32(args, 0)) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioGroupUnload)
{
    AUDIO_GUARD();
    // Same short circuit as in the load built-in: with the engine off the group is left alone and
    // the answer is 0.
    Result_SetReal(result, Audio_EngineOn() && Audio_Groups().Unload(TKGI32(args, 0)) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioGroupIsLoaded)
{
    AUDIO_GUARD();
    // Unlike load and unload, the group queries do not ask whether the engine is on; they go
    // straight to the group object.
    Result_SetReal(result, Audio_Groups().IsLoaded(TKGI32(args, 0)) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioGroupLoadProgress)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_Groups().GetProgress(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioGroupName)
{
    AUDIO_GUARD();
    Result_SetString(result, Audio_Groups().GetName(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioGroupStopAll)
{
    AUDIO_GUARD();
    // Stopping and setting the gain go through the engine's own functions, not through
    // Audio_Groups() as the load state and name do.
    Audio_StopGroup(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioGroupSetGain)
{
    AUDIO_GUARD();
    const int group = TKGI32(args, 0);
    const float gain = TKGF(args, 1);
    Audio_SetGroupGain(group, gain, TKGI32(args, 2));
}

// The retired music built-ins print that they are retired and do nothing else.
#define AUDIO_RETIRED(fn, text)                                                                                        \
    static TK_BUILTIN(fn)                                                                                              \
    {                                                                                                                  \
        AUDIO_GUARD();                                                                                                 \
        DebugConsole->Output(text " :: deprecated function\n");                                                        \
    }
// The name must be a string literal, because the macro joins it to the message at compile time:
// this row prints "audio_play_music :: deprecated function". The guard comes first, so nothing is
// printed under -noaudio. These five leave result untouched.
AUDIO_RETIRED(F_AudioPlayMusic, "audio_play_music")
AUDIO_RETIRED(F_AudioStopMusic, "audio_stop_music")
AUDIO_RETIRED(F_AudioPauseMusic, "audio_pause_music")
AUDIO_RETIRED(F_AudioResumeMusic, "audio_resume_music")
AUDIO_RETIRED(F_AudioMusicGain, "audio_music_gain")

static TK_BUILTIN(F_AudioMusicIsPlaying)
{
    AUDIO_GUARD();
    DebugConsole->Output("audio_music_is_playing :: deprecated function\n");
    // This retired built-in is a question, so it still writes an answer: a script that waits for
    // music to end sees 0, not playing.
    Result_SetReal(result, 0.0);
}

namespace
{
// The third column is the argument count. The functions above read args by index without looking
// at argc, so the count has to be at least the highest index read plus one: F_AudioSoundGain reads
// 0, 1 and 2 and is listed with 3. The retired audio_play_music and audio_music_gain keep a count
// of 2 although their bodies read nothing.
const SBuiltinEntry kAudioBuiltins[] = {
    {"audio_system", F_AudioSystem, 0, true},
    {"audio_channel_num", F_AudioChannelNum, 1, true},
    {"audio_play_sound", F_AudioPlaySound, 3, true},
    {"audio_stop_sound", F_AudioStopSound, 1, true},
    {"audio_pause_sound", F_AudioPauseSound, 1, true},
    {"audio_resume_sound", F_AudioResumeSound, 1, true},
    {"audio_pause_all", F_AudioPauseAll, 0, true},
    {"audio_resume_all", F_AudioResumeAll, 0, true},
    {"audio_stop_all", F_AudioStopAll, 0, true},
    {"audio_is_playing", F_AudioIsPlaying, 1, true},
    {"audio_is_paused", F_AudioIsPaused, 1, true},
    {"audio_exists", F_AudioExists, 1, true},
    {"audio_get_type", F_AudioGetType, 1, true},
    {"audio_get_name", F_AudioGetName, 1, true},
    {"audio_sound_gain", F_AudioSoundGain, 3, true},
    {"audio_sound_pitch", F_AudioSoundPitch, 2, true},
    {"audio_sound_get_gain", F_AudioSoundGetGain, 1, true},
    {"audio_sound_get_pitch", F_AudioSoundGetPitch, 1, true},
    {"audio_sound_length", F_AudioSoundLength, 1, true},
    {"audio_sound_set_track_position", F_AudioSoundSetTrackPosition, 2, true},
    {"audio_sound_get_track_position", F_AudioSoundGetTrackPosition, 1, true},
    {"audio_group_load", F_AudioGroupLoad, 1, false},
    {"audio_group_unload", F_AudioGroupUnload, 1, false},
    {"audio_group_is_loaded", F_AudioGroupIsLoaded, 1, false},
    {"audio_group_load_progress", F_AudioGroupLoadProgress, 1, false},
    {"audio_group_name", F_AudioGroupName, 1, false},
    {"audio_group_stop_all", F_AudioGroupStopAll, 1, false},
    {"audio_group_set_gain", F_AudioGroupSetGain, 3, false},
    {"audio_play_music", F_AudioPlayMusic, 2, false},
    {"audio_stop_music", F_AudioStopMusic, 0, true},
    {"audio_pause_music", F_AudioPauseMusic, 0, true},
    {"audio_resume_music", F_AudioResumeMusic, 0, true},
    {"audio_music_is_playing", F_AudioMusicIsPlaying, 0, true},
    {"audio_music_gain", F_AudioMusicGain, 2, true},
};
} // namespace

// Adds only the table above; the emitter and run-time built-ins have tables and Init functions of
// their own.
void InitAudioFunctions()
{
    Builtin_RegisterTable(kAudioBuiltins);
}

// Gathers the registration of the sound built-ins in one call: the legacy set first, then the
// three audio tables. A further table needs its Init function called from here too if it is to
// come along with the others.
void InitSoundFunctions()
{
    InitLegacySoundFunctions();
    InitAudioFunctions();
    InitAudioEmitterFunctions();
    InitAudioRuntimeFunctions();
}
