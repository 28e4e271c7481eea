// The legacy sound built-ins (they act only while the game does not use the audio engine), their effect and 3D
// forms, which this platform cannot render, and the CD and MCI built-ins, which find no drive.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Result.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Option/Options.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Main.h"

namespace
{
// The handlers below that call this do so before reading any argument, so while the legacy system
// is off a call reports no missing sound and leaves the result as its caller set it.
bool LegacyOff()
{
    return g_bNoAudio || Options_UseNewAudio();
}

// The sound of the first argument; reports the missing sound.
CSound* SoundArg(RValue* args)
{
    // The lookup gives null for an index without a sound. Null is still returned after the report,
    // so callers test the pointer before using it.
    CSound* sound = Sound_Data(TKGI32(args, 0));
    if (sound == nullptr) Error_ReportWithContext("Sound does not exist.", false);
    return sound;
}

// Common body of sound_play and sound_loop, which differ only in the loop flag handed to SND_Play.
void Play(RValue* args, bool loop)
{
    if (LegacyOff()) return;
    CSound* sound = SoundArg(args);
    if (sound == nullptr) return;
    const int slot = sound->GetSoundId();
    // SND_Play takes no volume, so the stored one has to follow each start. That is how a level
    // set by sound_volume while the sound was silent takes effect at the next play. The 1 fills
    // the parameter that F_SoundFade takes from its third argument.
    SND_Play(sound->m_pFileName, slot, loop);
    SND_SetVolume(slot, 1, sound->m_volume);
}

// The hardware slot of the first argument's sound for the effect and 3D forms, -1 when missing.
int SlotArg(RValue* args)
{
    // Folds a missing sound into a negative slot, so callers need one sign test. The error has
    // been reported by then. A sound whose own id is negative is skipped in the same way, but
    // without a report.
    CSound* sound = SoundArg(args);
    return sound != nullptr ? sound->GetSoundId() : -1;
}
} // namespace

static TK_BUILTIN(F_SoundPlay)
{
    Play(args, false);
}

static TK_BUILTIN(F_SoundLoop)
{
    Play(args, true);
}

static TK_BUILTIN(F_SoundStop)
{
    if (LegacyOff()) return;
    // The file name and the slot are both handed over, the same pair that Play started the sound
    // with.
    if (CSound* sound = SoundArg(args)) SND_Stop(sound->m_pFileName, sound->GetSoundId());
}

static TK_BUILTIN(F_SoundStopAll)
{
    // Reads no argument and looks up no sound, so there is nothing to report when nothing is
    // playing.
    if (!LegacyOff()) SND_StopAll();
}

static TK_BUILTIN(F_SoundIsPlaying)
{
    if (LegacyOff()) return;
    // Looks the sound up directly rather than through SoundArg: asking about a sound that does not
    // exist answers 0 and reports no error.
    CSound* sound = Sound_Data(TKGI32(args, 0));
    Result_SetReal(result, sound != nullptr && SND_IsPlaying(sound->m_pFileName, sound->GetSoundId()) ? 1.0 : 0.0);
}

static TK_BUILTIN(F_SoundVolume)
{
    if (LegacyOff()) return;
    CSound* sound = SoundArg(args);
    if (sound == nullptr) return;
    // Stored before it is applied, because Play reads m_volume again at each start. The value is
    // kept as given, with no clamping here.
    sound->m_volume = TKGR(args, 1);
    SND_SetVolume(sound->GetSoundId(), 1, sound->m_volume);
}

static TK_BUILTIN(F_SoundFade)
{
    if (LegacyOff()) return;
    CSound* sound = SoundArg(args);
    if (sound == nullptr) return;
    // The target volume goes to the slot only and m_volume stays as it was. With a stored volume
    // of 1, a fade to 0 followed by sound_play starts the sound at 1 again.
    const double volume = TKGR(args, 1);
    SND_SetVolume(sound->GetSoundId(), TKGI32(args, 2), volume);
}

static TK_BUILTIN(F_SoundPan)
{
    if (LegacyOff()) return;
    CSound* sound = SoundArg(args);
    // The pan is sent to the slot and not kept in the CSound, so Play has no value to send again
    // as it does for the volume.
    if (sound != nullptr) SND_SetPan(sound->GetSoundId(), TKGR(args, 1));
}

static TK_BUILTIN(F_SoundBackgroundTempo)
{
    // Takes no sound: the first argument is already the tempo.
    if (!LegacyOff()) SND_SetTempo(TKGR(args, 0));
}

static TK_BUILTIN(F_SoundGlobalVolume)
{
    // Read as a float, unlike the per-sound volumes. It leaves each sound's m_volume alone.
    if (!LegacyOff()) SND_SetMasterVolume(TKGF(args, 0));
}

static TK_BUILTIN(F_SoundSetSearchDirectory)
{
    if (!LegacyOff()) SND_SetSearchDirectory(TKGS(args, 0));
}

static TK_BUILTIN(F_SoundEffectSet)
{
    if (LegacyOff()) return;
    const int slot = SlotArg(args);
    // Unlike the effect forms generated below, this one does reach the sound layer, with the
    // second argument passed on as it is.
    if (slot >= 0) SND_SetEffect(slot, TKGI32(args, 1));
}

// The DirectX-era effects: the arguments are read, the sound must exist, and nothing is rendered.
#define SOUND_EFFECT(fn, count)                                                                                        \
    static TK_BUILTIN(fn)                                                                                              \
    {                                                                                                                  \
        (void)result;                                                                                                  \
        if (LegacyOff()) return;                                                                                       \
        if (SlotArg(args) < 0) return;                                                                                 \
        for (int i = 1; i < count; ++i)                                                                                \
            TKGR(args, i);                                                                                             \
    }
// The number counts all arguments including the sound at index 0, so the macro's loop starts at 1:
// chorus with 8 reads indexes 1 to 7. Keep each number equal to the argument count of the same
// function in kLegacyBuiltins, or the loop would read too few arguments or run past the last one.
SOUND_EFFECT(F_SoundEffectChorus, 8)
SOUND_EFFECT(F_SoundEffectCompressor, 7)
SOUND_EFFECT(F_SoundEffectEcho, 6)
SOUND_EFFECT(F_SoundEffectFlanger, 8)
SOUND_EFFECT(F_SoundEffectGargle, 3)
SOUND_EFFECT(F_SoundEffectEqualizer, 4)
SOUND_EFFECT(F_SoundEffectReverb, 5)

static TK_BUILTIN(F_Sound3DSetSoundPosition)
{
    if (LegacyOff()) return;
    const int slot = SlotArg(args);
    // A negative slot means SlotArg found nothing to act on, so the three coordinates are not even
    // read.
    if (slot >= 0) SND_Set3DPosition(slot, TKGR(args, 1), TKGR(args, 2), TKGR(args, 3));
}

static TK_BUILTIN(F_Sound3DSetSoundVelocity)
{
    if (g_bNoAudio) return;
    const int slot = SlotArg(args);
    if (slot >= 0) SND_Set3DVelocity(slot, TKGR(args, 1), TKGR(args, 2), TKGR(args, 3));
}

static TK_BUILTIN(F_Sound3DSetSoundDistance)
{
    if (g_bNoAudio) return;
    const int slot = SlotArg(args);
    // Two values follow the sound here, against three for position and velocity.
    if (slot >= 0) SND_Set3DDistance(slot, TKGR(args, 1), TKGR(args, 2));
}

static TK_BUILTIN(F_Sound3DSetSoundCone)
{
    if (g_bNoAudio) return;
    const int slot = SlotArg(args);
    // Indexes 4 and 5 are read as integers and the other four values as reals, so the order of the
    // script arguments has to stay as it is in this call.
    if (slot >= 0)
        SND_Set3DCone(slot, TKGR(args, 1), TKGR(args, 2), TKGR(args, 3), TKGI32(args, 4), TKGI32(args, 5),
                      TKGR(args, 6));
}

// The call text is pasted into the body, so it can name args itself, as the CD_Play line does with
// its two integers. The casts to void only silence unused-parameter warnings. The result is left
// untouched, and no audio flag is tested, so these run whichever sound system the game uses.
#define CD_ACTION(fn, call)                                                                                            \
    static TK_BUILTIN(fn)                                                                                              \
    {                                                                                                                  \
        (void)result;                                                                                                  \
        (void)args;                                                                                                    \
        call;                                                                                                          \
    }
// As CD_ACTION, but the value of the call becomes the result. The cast lets one macro serve calls
// of different arithmetic return types.
#define CD_QUERY(fn, call)                                                                                             \
    static TK_BUILTIN(fn)                                                                                              \
    {                                                                                                                  \
        (void)args;                                                                                                    \
        Result_SetReal(result, static_cast<double>(call));                                                             \
    }
CD_ACTION(F_CDInit, CD_Init())
CD_QUERY(F_CDPresent, CD_Present())
CD_QUERY(F_CDNumber, CD_Number())
CD_QUERY(F_CDPlaying, CD_Playing())
CD_QUERY(F_CDPaused, CD_Paused())
CD_QUERY(F_CDTrack, CD_Track())
CD_QUERY(F_CDLength, CD_Length())
CD_QUERY(F_CDTrackLength, CD_TrackLength(TKGI32(args, 0)))
CD_QUERY(F_CDPosition, CD_Position())
CD_QUERY(F_CDTrackPosition, CD_TrackPosition())
CD_ACTION(F_CDPlay, CD_Play(TKGI32(args, 0), TKGI32(args, 1)))
CD_ACTION(F_CDStop, CD_Stop())
CD_ACTION(F_CDPause, CD_Pause())
CD_ACTION(F_CDResume, CD_Resume())
CD_ACTION(F_CDSetPosition, CD_SetPosition(TKGI32(args, 0)))
CD_ACTION(F_CDSetTrackPosition, CD_SetTrackPosition(TKGI32(args, 0)))
CD_ACTION(F_CDOpenDoor, CD_OpenDoor())
CD_ACTION(F_CDCloseDoor, CD_CloseDoor())

static TK_BUILTIN(F_MCICommand)
{
    // Answers an empty text whatever the command is; the argument is not read.
    Result_SetString(result, "");
}

namespace
{
// Each row gives the script name, the handler and the argument count. The count must cover the
// highest index the handler reads: sound_3d_set_sound_cone has 7 because its handler reads
// args[6]. A handler that starts reading a further argument needs its row changed too.
const SBuiltinEntry kLegacyBuiltins[] = {
    {"sound_play", F_SoundPlay, 1, false},
    {"sound_loop", F_SoundLoop, 1, false},
    {"sound_stop", F_SoundStop, 1, false},
    {"sound_stop_all", F_SoundStopAll, 0, false},
    {"sound_isplaying", F_SoundIsPlaying, 1, false},
    {"sound_volume", F_SoundVolume, 2, false},
    {"sound_fade", F_SoundFade, 3, false},
    {"sound_pan", F_SoundPan, 2, false},
    {"sound_background_tempo", F_SoundBackgroundTempo, 1, false},
    {"sound_global_volume", F_SoundGlobalVolume, 1, false},
    {"sound_set_search_directory", F_SoundSetSearchDirectory, 1, false},
    {"sound_effect_set", F_SoundEffectSet, 2, true},
    {"sound_effect_chorus", F_SoundEffectChorus, 8, true},
    {"sound_effect_compressor", F_SoundEffectCompressor, 7, true},
    {"sound_effect_echo", F_SoundEffectEcho, 6, true},
    {"sound_effect_flanger", F_SoundEffectFlanger, 8, true},
    {"sound_effect_gargle", F_SoundEffectGargle, 3, true},
    {"sound_effect_equalizer", F_SoundEffectEqualizer, 4, true},
    {"sound_effect_reverb", F_SoundEffectReverb, 5, true},
    {"sound_3d_set_sound_position", F_Sound3DSetSoundPosition, 4, true},
    {"sound_3d_set_sound_velocity", F_Sound3DSetSoundVelocity, 4, true},
    {"sound_3d_set_sound_distance", F_Sound3DSetSoundDistance, 3, true},
    {"sound_3d_set_sound_cone", F_Sound3DSetSoundCone, 7, true},
    {"cd_init", F_CDInit, 0, true},
    {"cd_present", F_CDPresent, 0, true},
    {"cd_number", F_CDNumber, 0, true},
    {"cd_playing", F_CDPlaying, 0, true},
    {"cd_paused", F_CDPaused, 0, true},
    {"cd_track", F_CDTrack, 0, true},
    {"cd_length", F_CDLength, 0, true},
    {"cd_track_length", F_CDTrackLength, 1, true},
    {"cd_position", F_CDPosition, 0, true},
    {"cd_track_position", F_CDTrackPosition, 0, true},
    {"cd_play", F_CDPlay, 2, true},
    {"cd_stop", F_CDStop, 0, true},
    {"cd_pause", F_CDPause, 0, true},
    {"cd_resume", F_CDResume, 0, true},
    {"cd_set_position", F_CDSetPosition, 1, true},
    {"cd_set_track_position", F_CDSetTrackPosition, 1, true},
    {"cd_open_door", F_CDOpenDoor, 0, true},
    {"cd_close_door", F_CDCloseDoor, 0, true},
    {"MCI_command", F_MCICommand, 1, true},
};
} // namespace

// The names are registered whichever audio system is chosen. The handlers test the flags at call
// time, so a script that uses the legacy names still finds them under the new engine.
void InitLegacySoundFunctions()
{
    Builtin_RegisterTable(kLegacyBuiltins);
}
