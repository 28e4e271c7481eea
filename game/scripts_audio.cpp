// The sound wrappers (the runner's sound built-ins with "_2": asset wrappers take the asset's name last and do not
// pass it on), the volume settings applied to every sound asset by group, and stopping the announcer and zombie
// voices.
#include "game/ResourceIds.h"
#include "game/UnitBuiltins.h"
#include "game/UnitHelpers.h"

// Sound, priority and loop flag go through, and the caller gets the handle of the new sound back.
// The name in args[3] is ignored. The number of arguments isn't checked, so a caller must pass at
// least these three.
RValue& ovl_Script_audio_play_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_play_sound, self, other, result, {args[0], args[1], args[2]});
}

// The answer of the built-in is handed back, as Player_TriggerHeld needs it to avoid starting the
// spin-up sound twice.
RValue& ovl_Script_audio_is_playing_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_playing, self, other, result, {args[0]});
}

// Same call as for an asset, because the built-in takes either a sound asset or the handle of one
// playing sound. With a handle the answer concerns that one sound only.
RValue& ovl_Script_audio_is_playing_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_playing, self, other, result, {args[0]});
}

namespace
{
// A wrapper whose answer is 0: the built-in's result is dropped.
RValue& CallAnswerZero(const SNameId& function, CInstance* self, CInstance* other, RValue& result,
                       std::initializer_list<const RValue*> arguments)
{
    // The result is set up before the call and the built-in's own answer never reaches it, so
    // scripts see the same value whatever the built-in returns.
    Unit_ScriptResult(result);
    Unit_CallBuiltin(function, self, other, arguments);
    return result;
}
} // namespace

// Arguments are the sound, the gain and the time in milliseconds over which the gain is reached; a
// fourth, the name, is not read.
RValue& ovl_Script_audio_sound_gain_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_sound_gain, self, other, result, {args[0], args[1], args[2]});
}

RValue& ovl_Script_audio_sound_gain_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // This form takes no time argument, so only args[0] and args[1] may be read, and the change
    // happens at once. The value is a named local because its address is passed on and must stay
    // valid during the call.
    const CUnitValue now(0.0);
    return CallAnswerZero(g_Fn_audio_sound_gain, self, other, result, {args[0], args[1], &now});
}

// Given an asset, the built-in stops each playing copy of that sound, which is what the voice
// stopping at the end relies on.
RValue& ovl_Script_audio_stop_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_stop_sound, self, other, result, {args[0]});
}

// Takes the handle that playing a sound returned, so other copies of the same sound play on.
// Player_TriggerReleased uses it to silence one player's minigun.
RValue& ovl_Script_audio_stop_sound_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_stop_sound, self, other, result, {args[0]});
}

// Pausing an asset holds its playing copies where they are, and resuming continues from there; a
// stopped sound would have to be started again.
RValue& ovl_Script_audio_pause_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_pause_sound, self, other, result, {args[0]});
}

// Pauses the single sound behind the handle; to go on it needs a resume with the same handle, or
// one that covers its asset or all sounds.
RValue& ovl_Script_audio_pause_sound_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_pause_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_resume_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_resume_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_resume_sound_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_resume_sound, self, other, result, {args[0]});
}

// Unlike the pause and resume wrappers, this one passes the built-in's answer back, since the
// answer is the whole point of the call.
RValue& ovl_Script_audio_is_paused_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_paused, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_is_paused_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_paused, self, other, result, {args[0]});
}

// Scales the overall output on top of the gains that scr_volume gives to single sounds, so the two
// settings multiply.
RValue& ovl_Script_audio_master_gain_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_master_gain, self, other, result, {args[0]});
}

// Reads no arguments, so it can be called with none; the built-in gets an empty list.
RValue& ovl_Script_audio_pause_all_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_pause_all, self, other, result, {});
}

// Resumes paused sounds without regard to which call paused them, including any paused one by one
// through the wrappers above.
RValue& ovl_Script_audio_resume_all_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_resume_all, self, other, result, {});
}

// Ends looping sounds and music along with the rest, and resume-all cannot bring them back.
RValue& ovl_Script_audio_stop_all_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_stop_all, self, other, result, {});
}

namespace
{
// The name is there only to fill the last argument of the wrappers, which don't read it; the sound
// index picks what is changed or stopped.
struct SSoundGain
{
    int sound;
    const char* name;
};

// The sound effects, the voices and the music, each in the order the volumes are applied.
const SSoundGain kEffects[] = {{Snd::snd_bullet_shell, "snd_bullet_shell"},
                               {Snd::snd_pistol, "snd_pistol"},
                               {Snd::snd_minigun, "snd_minigun"},
                               {Snd::snd_minigun_start, "snd_minigun_start"},
                               {Snd::snd_minigun_stop, "snd_minigun_stop"},
                               {Snd::snd_cross_bow, "snd_cross_bow"},
                               {Snd::snd_assault_rifle, "snd_assault_rifle"},
                               {Snd::snd_rocket_shot, "snd_rocket_shot"},
                               {Snd::snd_rocket_hit, "snd_rocket_hit"},
                               {Snd::snd_sniper, "snd_sniper"},
                               {Snd::snd_shotgun, "snd_shotgun"},
                               {Snd::snd_submichenegun, "snd_submichenegun"},
                               {Snd::snd_fire, "snd_fire"}};
// Announcer lines and zombie cries share this table, so both follow the one voice setting. A new
// voice belongs here, and in the stop list below too if it should be cut off with the others.
const SSoundGain kVoices[] = {{Snd::snd_vc_one, "snd_vc_one"},
                              {Snd::snd_vc_two, "snd_vc_two"},
                              {Snd::snd_vc_three, "snd_vc_three"},
                              {Snd::snd_vc_four, "snd_vc_four"},
                              {Snd::snd_vc_five, "snd_vc_five"},
                              {Snd::snd_vc_six, "snd_vc_six"},
                              {Snd::snd_vc_seven, "snd_vc_seven"},
                              {Snd::snd_vc_eight, "snd_vc_eight"},
                              {Snd::snd_vc_nine, "snd_vc_nine"},
                              {Snd::snd_vc_ten, "snd_vc_ten"},
                              {Snd::snd_vc_next, "snd_vc_next"},
                              {Snd::snd_vc_intro, "snd_vc_intro"},
                              {Snd::snd_vc_survival, "snd_vc_survival"},
                              {Snd::snd_vc_zombie, "snd_vc_zombie"},
                              {Snd::snd_vc_custom, "snd_vc_custom"},
                              {Snd::snd_zm1, "snd_zm1"},
                              {Snd::snd_zm2, "snd_zm2"},
                              {Snd::snd_zm3, "snd_zm3"},
                              {Snd::snd_zm4, "snd_zm4"},
                              {Snd::snd_zm5, "snd_zm5"},
                              {Snd::snd_zm6, "snd_zm6"},
                              {Snd::snd_zm7, "snd_zm7"},
                              {Snd::snd_zm8, "snd_zm8"}};
// The voices that are stopped: every announcer line but "next", then the zombie cries.
const SSoundGain kStoppedVoices[] = {{Snd::snd_vc_one, "snd_vc_one"},
                                     {Snd::snd_vc_two, "snd_vc_two"},
                                     {Snd::snd_vc_three, "snd_vc_three"},
                                     {Snd::snd_vc_four, "snd_vc_four"},
                                     {Snd::snd_vc_five, "snd_vc_five"},
                                     {Snd::snd_vc_six, "snd_vc_six"},
                                     {Snd::snd_vc_seven, "snd_vc_seven"},
                                     {Snd::snd_vc_eight, "snd_vc_eight"},
                                     {Snd::snd_vc_nine, "snd_vc_nine"},
                                     {Snd::snd_vc_ten, "snd_vc_ten"},
                                     {Snd::snd_vc_intro, "snd_vc_intro"},
                                     {Snd::snd_vc_custom, "snd_vc_custom"},
                                     {Snd::snd_vc_zombie, "snd_vc_zombie"},
                                     {Snd::snd_vc_survival, "snd_vc_survival"},
                                     {Snd::snd_zm1, "snd_zm1"},
                                     {Snd::snd_zm2, "snd_zm2"},
                                     {Snd::snd_zm3, "snd_zm3"},
                                     {Snd::snd_zm4, "snd_zm4"},
                                     {Snd::snd_zm5, "snd_zm5"},
                                     {Snd::snd_zm6, "snd_zm6"},
                                     {Snd::snd_zm7, "snd_zm7"},
                                     {Snd::snd_zm8, "snd_zm8"}};

// A time of 0 applies the gain at once. The arguments must keep this order, because the wrapper
// takes the first three by position and leaves the name out.
void SetGain(CInstance* self, CInstance* other, const SSoundGain& sound, double gain)
{
    Unit_CallScript(&ovl_Script_audio_sound_gain_2, self, other, sound.sound, gain, 0, sound.name);
}
} // namespace

// Pushes the three global settings out to the sounds. Changing vol_sound, voice or music has no
// effect on these gains until this runs again.
RValue& ovl_Script_scr_volume(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(1);
    // A sound missing from the table keeps whatever gain it had, so new effects have to be added
    // there to follow the setting.
    for (const SSoundGain& sound : kEffects)
        SetGain(self, other, sound, Unit_Real(Unit_Global(Slot::vol_sound)));
    frame.Line(2);
    for (const SSoundGain& sound : kVoices)
        SetGain(self, other, sound, Unit_Real(Unit_Global(Slot::voice)));
    frame.Line(3);
    // Read once, as the four tracks below all derive their gain from it.
    const double music = Unit_Real(Unit_Global(Slot::music));
    SetGain(self, other, {Snd::snd_music, "snd_music"}, music);
    // The survival track plays at half the level of the others: a music setting of 0.8 gives it
    // 0.4.
    SetGain(self, other, {Snd::snd_survival, "snd_survival"}, music * 0.5);
    SetGain(self, other, {Snd::snd_zombie, "snd_zombie"}, music);
    SetGain(self, other, {Snd::snd_custom, "snd_custom"}, music);
    return result;
}

// Stops by asset and without asking first whether a voice is playing, so several copies of one cry
// end together. Gains are left as they are, and the voices can be started again right away.
RValue& ovl_Script_scr_stop_the_voices(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame(__func__);
    Unit_ScriptResult(result);
    frame.Line(3);
    for (const SSoundGain& sound : kStoppedVoices)
        Unit_CallScript(&ovl_Script_audio_stop_sound_2, self, other, sound.sound, sound.name);
    return result;
}
