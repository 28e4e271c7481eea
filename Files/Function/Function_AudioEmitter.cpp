// The audio engine's built-ins for positional sound: emitters, plays at a position, falloff, listener, master gain
// and listener masks.
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Result.h"
#include "Files/Function/Function_Sound.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Sound/Audio_Emitter.h"
#include "Files/Sound/Audio_Main.h"

// Every audio built-in leaves its result untouched under -noaudio.
#define AUDIO_GUARD()                                                                                                  \
    if (g_bNoAudio) return;                                                                                            \
    (void)args;                                                                                                        \
    (void)result

namespace
{
// Reads the argument as a double and narrows it to the nearest float, the type used here for
// coordinates, falloff values and gains. A script's 0.1 therefore arrives with float precision.
float F(RValue* args, int index)
{
    return static_cast<float>(TKGR(args, index));
}

// An emitter getter: the field of an emitter slot, or the neutral value for an index that names none.
template <typename G> void EmitterGet(RValue& result, RValue* args, double neutral, G get)
{
    // The getters look the slot up with Audio_EmitterAt, while audio_emitter_exists asks
    // Audio_GetEmitter. They are separate calls, so a change to one lookup does not carry over to
    // the other.
    const CAudioEmitter* em = Audio_EmitterAt(TKGI32(args, 0));
    // A null slot is answered with the neutral value and get is not called, so the lambdas passed
    // in may dereference em without a test. As neutral is a double, the conditional turns a float
    // or integer field into a double as well.
    Result_SetReal(result, em != nullptr ? get(em) : neutral);
}
} // namespace

static TK_BUILTIN(F_AudioPlaySoundOn)
{
    AUDIO_GUARD();
    // Declarators in one statement are initialised from left to right, so arguments 0, 1 and 2 are
    // read in order, and argument 3 after them in the call.
    const int emitter = TKGI32(args, 0), sound = TKGI32(args, 1), loop = TKGI32(args, 2);
    Result_SetReal(result, Audio_PlaySound(emitter, sound, loop, TKGR(args, 3)));
}

static TK_BUILTIN(F_AudioPlaySoundAt)
{
    AUDIO_GUARD();
    // The nine arguments are read in script order: sound, three coordinates, three falloff values,
    // then the loop value and argument 8. Only the last is read inside the call, which keeps the
    // sequence fixed.
    const int sound = TKGI32(args, 0);
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3);
    const float reference = F(args, 4), maximum = F(args, 5), factor = F(args, 6);
    const int loop = TKGI32(args, 7);
    Result_SetReal(result, Audio_PlaySoundAt(sound, x, y, z, reference, maximum, factor, loop, TKGR(args, 8)));
}

static TK_BUILTIN(F_AudioFalloffSetModel)
{
    AUDIO_GUARD();
    Audio_SetFalloffModel(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioMasterGain)
{
    AUDIO_GUARD();
    // The short form has no listener argument and acts on listener 0, so audio_master_gain(0.5)
    // makes the same engine call as audio_set_master_gain(0, 0.5).
    Audio_SetMasterGain(0, F(args, 0));
}

static TK_BUILTIN(F_AudioSetMasterGain)
{
    AUDIO_GUARD();
    // Here the listener comes first, which moves the gain to argument 1.
    const int listener = TKGI32(args, 0);
    Audio_SetMasterGain(listener, F(args, 1));
}

static TK_BUILTIN(F_AudioGetMasterGain)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_GetMasterGain(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioEmitterCreate)
{
    AUDIO_GUARD();
    // The new emitter's index goes back as a real; scripts pass it as argument 0 to the other
    // emitter built-ins.
    Result_SetReal(result, Audio_CreateEmitter());
}

static TK_BUILTIN(F_AudioEmitterFree)
{
    AUDIO_GUARD();
    Audio_FreeEmitter(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioEmitterExists)
{
    AUDIO_GUARD();
    // Only the pointer's presence is used: null gives 0, anything else 1.
    Result_SetReal(result, Audio_GetEmitter(TKGI32(args, 0)) != nullptr ? 1.0 : 0.0);
}

static TK_BUILTIN(F_AudioEmitterPosition)
{
    AUDIO_GUARD();
    // The index and the coordinates are read into locals first, so the reads happen in the order 0
    // to 3 before the engine is called.
    const int index = TKGI32(args, 0);
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3);
    Audio_EmitterPosition(index, x, y, z);
}

static TK_BUILTIN(F_AudioEmitterVelocity)
{
    AUDIO_GUARD();
    const int index = TKGI32(args, 0);
    const float x = F(args, 1), y = F(args, 2), z = F(args, 3);
    Audio_EmitterVelocity(index, x, y, z);
}

static TK_BUILTIN(F_AudioEmitterGain)
{
    AUDIO_GUARD();
    const int index = TKGI32(args, 0);
    Audio_EmitterGain(index, F(args, 1));
}

static TK_BUILTIN(F_AudioEmitterPitch)
{
    AUDIO_GUARD();
    const int index = TKGI32(args, 0);
    Audio_EmitterPitch(index, F(args, 1));
}

static TK_BUILTIN(F_AudioEmitterFalloff)
{
    AUDIO_GUARD();
    const int index = TKGI32(args, 0);
    // Same order of values as in audio_play_sound_at: reference, maximum, factor.
    const float reference = F(args, 1), maximum = F(args, 2), factor = F(args, 3);
    Audio_EmitterFalloff(index, reference, maximum, factor);
}

static TK_BUILTIN(F_AudioEmitterGetGain)
{
    AUDIO_GUARD();
    // An index without an emitter reads as gain 0, that is, silent.
    EmitterGet(result, args, 0.0, [](const CAudioEmitter* em) { return em->gain; });
}

static TK_BUILTIN(F_AudioEmitterGetPitch)
{
    AUDIO_GUARD();
    // The neutral pitch is 1, not 0, because pitch is a factor and 1 leaves the sound unchanged.
    EmitterGet(result, args, 1.0, [](const CAudioEmitter* em) { return em->pitch; });
}

// The second macro argument is pasted after em->, so it has to be the exact name of a
// CAudioEmitter member. Each use makes a complete built-in with its own guard, and 0 is the answer
// for an index that has no emitter. Gain, pitch and the listener mask are written out by hand;
// pitch and mask need a neutral value of 1.
#define AUDIO_EMITTER_FIELD(fn, field)                                                                                 \
    static TK_BUILTIN(fn)                                                                                              \
    {                                                                                                                  \
        AUDIO_GUARD();                                                                                                 \
        EmitterGet(result, args, 0.0, [](const CAudioEmitter* em) { return em->field; });                              \
    }
// Position and velocity are set three components at a time but read back one by one, hence six
// getters against two setters.
AUDIO_EMITTER_FIELD(F_AudioEmitterGetX, x)
AUDIO_EMITTER_FIELD(F_AudioEmitterGetY, y)
AUDIO_EMITTER_FIELD(F_AudioEmitterGetZ, z)
AUDIO_EMITTER_FIELD(F_AudioEmitterGetVX, vx)
AUDIO_EMITTER_FIELD(F_AudioEmitterGetVY, vy)
AUDIO_EMITTER_FIELD(F_AudioEmitterGetVZ, vz)

static TK_BUILTIN(F_AudioEmitterGetListenerMask)
{
    AUDIO_GUARD();
    // The neutral mask is 1, which has only bit 0 set.
    EmitterGet(result, args, 1.0, [](const CAudioEmitter* em) { return em->listenerMask; });
}

static TK_BUILTIN(F_AudioEmitterSetListenerMask)
{
    AUDIO_GUARD();
    const int index = TKGI32(args, 0);
    Audio_EmitterSetListenerMask(index, TKGI32(args, 1));
}

static TK_BUILTIN(F_AudioListenerPosition)
{
    AUDIO_GUARD();
    // The forms without "set" in their name always act on listener 0 and take their numbers from
    // argument 0 on.
    Audio_ListenerPosition(0, F(args, 0), F(args, 1), F(args, 2));
}

static TK_BUILTIN(F_AudioListenerVelocity)
{
    AUDIO_GUARD();
    Audio_ListenerVelocity(0, F(args, 0), F(args, 1), F(args, 2));
}

static TK_BUILTIN(F_AudioListenerOrientation)
{
    AUDIO_GUARD();
    // Six numbers are passed on in script order; a swap here would turn the listener without any
    // error from this function.
    Audio_ListenerOrientation(0, F(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5));
}

static TK_BUILTIN(F_AudioListenerSetPosition)
{
    AUDIO_GUARD();
    // With an explicit listener in argument 0, each coordinate sits one index higher than in
    // audio_listener_position: x is argument 1 here and argument 0 there.
    Audio_ListenerPosition(TKGI32(args, 0), F(args, 1), F(args, 2), F(args, 3));
}

static TK_BUILTIN(F_AudioListenerSetVelocity)
{
    AUDIO_GUARD();
    Audio_ListenerVelocity(TKGI32(args, 0), F(args, 1), F(args, 2), F(args, 3));
}

static TK_BUILTIN(F_AudioListenerSetOrientation)
{
    AUDIO_GUARD();
    // Seven arguments: the listener, then the same six numbers as in audio_listener_orientation,
    // shifted by one.
    Audio_ListenerOrientation(TKGI32(args, 0), F(args, 1), F(args, 2), F(args, 3), F(args, 4), F(args, 5), F(args, 6));
}

static TK_BUILTIN(F_AudioListenerGetData)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_ListenerData(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioGetListenerCount)
{
    AUDIO_GUARD();
    // The count is a constant and the engine is not asked, although other built-ins here accept a
    // listener index. Support for more listeners would have to change this number as well.
    Result_SetReal(result, 1.0);
}

static TK_BUILTIN(F_AudioGetListenerInfo)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_ListenerInfo(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioGetListenerMask)
{
    AUDIO_GUARD();
    // This pair handles the default mask and names no voice or emitter; the masks of single voices
    // and emitters have their own built-ins.
    Result_SetReal(result, Audio_DefaultListenerMask());
}

static TK_BUILTIN(F_AudioSetListenerMask)
{
    AUDIO_GUARD();
    Audio_SetDefaultListenerMask(TKGI32(args, 0));
}

static TK_BUILTIN(F_AudioSoundGetListenerMask)
{
    AUDIO_GUARD();
    Result_SetReal(result, Audio_SoundGetListenerMask(TKGI32(args, 0)));
}

static TK_BUILTIN(F_AudioSoundSetListenerMask)
{
    AUDIO_GUARD();
    // The voice is read before the mask, in argument order.
    const int voice = TKGI32(args, 0);
    Audio_SoundSetListenerMask(voice, TKGI32(args, 1));
}

namespace
{
// The counts must follow the indices read above, since the bodies do not check argc. The listener
// forms show the pattern: audio_listener_orientation has 6 and audio_listener_set_orientation 7,
// one more for the listener. The component getters named here come from AUDIO_EMITTER_FIELD, so a
// search for their bodies ends at the macro.
const SBuiltinEntry kEmitterBuiltins[] = {
    {"audio_play_sound_on", F_AudioPlaySoundOn, 4, true},
    {"audio_play_sound_at", F_AudioPlaySoundAt, 9, true},
    {"audio_falloff_set_model", F_AudioFalloffSetModel, 1, true},
    {"audio_master_gain", F_AudioMasterGain, 1, true},
    {"audio_set_master_gain", F_AudioSetMasterGain, 2, true},
    {"audio_get_master_gain", F_AudioGetMasterGain, 1, true},
    {"audio_emitter_create", F_AudioEmitterCreate, 0, true},
    {"audio_emitter_free", F_AudioEmitterFree, 1, true},
    {"audio_emitter_exists", F_AudioEmitterExists, 1, true},
    {"audio_emitter_position", F_AudioEmitterPosition, 4, true},
    {"audio_emitter_velocity", F_AudioEmitterVelocity, 4, true},
    {"audio_emitter_gain", F_AudioEmitterGain, 2, true},
    {"audio_emitter_pitch", F_AudioEmitterPitch, 2, true},
    {"audio_emitter_falloff", F_AudioEmitterFalloff, 4, true},
    {"audio_emitter_get_gain", F_AudioEmitterGetGain, 1, true},
    {"audio_emitter_get_pitch", F_AudioEmitterGetPitch, 1, true},
    {"audio_emitter_get_x", F_AudioEmitterGetX, 1, true},
    {"audio_emitter_get_y", F_AudioEmitterGetY, 1, true},
    {"audio_emitter_get_z", F_AudioEmitterGetZ, 1, true},
    {"audio_emitter_get_vx", F_AudioEmitterGetVX, 1, true},
    {"audio_emitter_get_vy", F_AudioEmitterGetVY, 1, true},
    {"audio_emitter_get_vz", F_AudioEmitterGetVZ, 1, true},
    {"audio_listener_position", F_AudioListenerPosition, 3, true},
    {"audio_listener_velocity", F_AudioListenerVelocity, 3, true},
    {"audio_listener_orientation", F_AudioListenerOrientation, 6, true},
    {"audio_listener_set_position", F_AudioListenerSetPosition, 4, true},
    {"audio_listener_set_velocity", F_AudioListenerSetVelocity, 4, true},
    {"audio_listener_set_orientation", F_AudioListenerSetOrientation, 7, true},
    {"audio_listener_get_data", F_AudioListenerGetData, 1, true},
    {"audio_get_listener_count", F_AudioGetListenerCount, 0, true},
    {"audio_get_listener_info", F_AudioGetListenerInfo, 1, true},
    {"audio_get_listener_mask", F_AudioGetListenerMask, 0, true},
    {"audio_set_listener_mask", F_AudioSetListenerMask, 1, true},
    {"audio_sound_get_listener_mask", F_AudioSoundGetListenerMask, 1, true},
    {"audio_sound_set_listener_mask", F_AudioSoundSetListenerMask, 2, true},
    {"audio_emitter_get_listener_mask", F_AudioEmitterGetListenerMask, 1, true},
    {"audio_emitter_set_listener_mask", F_AudioEmitterSetListenerMask, 2, true},
};
} // namespace

// Called from InitSoundFunctions after the voice and group table has been added.
void InitAudioEmitterFunctions()
{
    Builtin_RegisterTable(kEmitterBuiltins);
}
