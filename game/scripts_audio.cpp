// The sound wrappers (the runner's sound built-ins with "_2": asset wrappers take the asset's name last and do not
// pass it on), the volume settings applied to every sound asset by group, and stopping the announcer and zombie
// voices.
#include "game/UnitBuiltins.h"
#include "game/UnitHelpers.h"

RValue& ovl_Script_audio_play_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_play_sound_2");
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_play_sound, self, other, result, {args[0], args[1], args[2]});
}

RValue& ovl_Script_audio_is_playing_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_is_playing_2");
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_playing, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_is_playing_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_is_playing_id_2");
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_playing, self, other, result, {args[0]});
}

namespace
{
// A wrapper whose answer is 0: the built-in's result is dropped.
RValue& CallAnswerZero(const SNameId& function, CInstance* self, CInstance* other, RValue& result,
                       std::initializer_list<const RValue*> arguments)
{
    Unit_ScriptResult(result);
    Unit_CallBuiltin(function, self, other, arguments);
    return result;
}
} // namespace

RValue& ovl_Script_audio_sound_gain_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_sound_gain_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_sound_gain, self, other, result, {args[0], args[1], args[2]});
}

RValue& ovl_Script_audio_sound_gain_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_sound_gain_id_2");
    frame.Line(1);
    const CUnitValue now(0.0);
    return CallAnswerZero(g_Fn_audio_sound_gain, self, other, result, {args[0], args[1], &now});
}

RValue& ovl_Script_audio_stop_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_stop_sound_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_stop_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_stop_sound_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_stop_sound_id_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_stop_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_pause_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_pause_sound_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_pause_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_pause_sound_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_pause_sound_id_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_pause_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_resume_sound_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_resume_sound_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_resume_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_resume_sound_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_resume_sound_id_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_resume_sound, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_is_paused_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_is_paused_2");
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_paused, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_is_paused_id_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_is_paused_id_2");
    frame.Line(1);
    return Unit_Forward(g_Fn_audio_is_paused, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_master_gain_2(CInstance* self, CInstance* other, RValue& result, int, RValue** args)
{
    CUnitFrame frame("ovl_Script_audio_master_gain_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_master_gain, self, other, result, {args[0]});
}

RValue& ovl_Script_audio_pause_all_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame("ovl_Script_audio_pause_all_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_pause_all, self, other, result, {});
}

RValue& ovl_Script_audio_resume_all_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame("ovl_Script_audio_resume_all_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_resume_all, self, other, result, {});
}

RValue& ovl_Script_audio_stop_all_2(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame("ovl_Script_audio_stop_all_2");
    frame.Line(1);
    return CallAnswerZero(g_Fn_audio_stop_all, self, other, result, {});
}

namespace
{
struct SSoundGain
{
    int sound;
    const char* name;
};

// The sound effects, the voices and the music, each in the order the volumes are applied.
const SSoundGain kEffects[] = {{15, "snd_bullet_shell"},  {16, "snd_pistol"},       {19, "snd_minigun"},
                               {18, "snd_minigun_start"}, {17, "snd_minigun_stop"}, {20, "snd_cross_bow"},
                               {21, "snd_assault_rifle"}, {22, "snd_rocket_shot"},  {23, "snd_rocket_hit"},
                               {24, "snd_sniper"},        {26, "snd_shotgun"},      {27, "snd_submichenegun"},
                               {25, "snd_fire"}};
const SSoundGain kVoices[] = {
    {0, "snd_vc_one"},   {1, "snd_vc_two"},    {2, "snd_vc_three"},     {3, "snd_vc_four"},    {4, "snd_vc_five"},
    {5, "snd_vc_six"},   {6, "snd_vc_seven"},  {7, "snd_vc_eight"},     {8, "snd_vc_nine"},    {9, "snd_vc_ten"},
    {10, "snd_vc_next"}, {11, "snd_vc_intro"}, {12, "snd_vc_survival"}, {13, "snd_vc_zombie"}, {14, "snd_vc_custom"},
    {32, "snd_zm1"},     {33, "snd_zm2"},      {34, "snd_zm3"},         {35, "snd_zm4"},       {36, "snd_zm5"},
    {37, "snd_zm6"},     {38, "snd_zm7"},      {39, "snd_zm8"}};
// The voices that are stopped: every announcer line but "next", then the zombie cries.
const SSoundGain kStoppedVoices[] = {
    {0, "snd_vc_one"},    {1, "snd_vc_two"},     {2, "snd_vc_three"},   {3, "snd_vc_four"},      {4, "snd_vc_five"},
    {5, "snd_vc_six"},    {6, "snd_vc_seven"},   {7, "snd_vc_eight"},   {8, "snd_vc_nine"},      {9, "snd_vc_ten"},
    {11, "snd_vc_intro"}, {14, "snd_vc_custom"}, {13, "snd_vc_zombie"}, {12, "snd_vc_survival"}, {32, "snd_zm1"},
    {33, "snd_zm2"},      {34, "snd_zm3"},       {35, "snd_zm4"},       {36, "snd_zm5"},         {37, "snd_zm6"},
    {38, "snd_zm7"},      {39, "snd_zm8"}};

void SetGain(CInstance* self, CInstance* other, const SSoundGain& sound, double gain)
{
    Unit_CallScript(&ovl_Script_audio_sound_gain_2, self, other, sound.sound, gain, 0, sound.name);
}
} // namespace

RValue& ovl_Script_scr_volume(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame("ovl_Script_scr_volume");
    Unit_ScriptResult(result);
    frame.Line(1);
    for (const SSoundGain& sound : kEffects)
        SetGain(self, other, sound, Unit_Real(Unit_Global(Slot::vol_sound)));
    frame.Line(2);
    for (const SSoundGain& sound : kVoices)
        SetGain(self, other, sound, Unit_Real(Unit_Global(Slot::voice)));
    frame.Line(3);
    const double music = Unit_Real(Unit_Global(Slot::music));
    SetGain(self, other, {28, "snd_music"}, music);
    SetGain(self, other, {29, "snd_survival"}, music * 0.5);
    SetGain(self, other, {30, "snd_zombie"}, music);
    SetGain(self, other, {31, "snd_custom"}, music);
    return result;
}

RValue& ovl_Script_scr_stop_the_voices(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    CUnitFrame frame("ovl_Script_scr_stop_the_voices");
    Unit_ScriptResult(result);
    frame.Line(3);
    for (const SSoundGain& sound : kStoppedVoices)
        Unit_CallScript(&ovl_Script_audio_stop_sound_2, self, other, sound.sound, sound.name);
    return result;
}
