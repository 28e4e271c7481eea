// The settings screen's volume items: sound (object 51), voice (52) and music (53). Each steps its volume by 0.2,
// wrapping at the ends, applies the volumes, stores the value at once and plays a sample at the new volume.
#include "game/ResourceIds.h"
#include "game/SettingsItem.h"

namespace
{

// Steps three volume globals and shows them as bars. A record ties a global to its settings key
// and sample, so sound and voice share Raise and Lower: ChangeVolume alters the global, then
// AfterChange applies, stores and plays. Music alters its own global, since the menu track must be
// started or stopped around the change, and joins the others at AfterChange. Step and mouse
// handlers do not touch a volume; they fire user events, whose numbers differ for sound because it
// keeps user event 0 for its highlight.
struct SVolume
{
    int global;
    const char* key;
    int sample; // -1: the music item plays none
    const char* sampleName;
};
constexpr SVolume kSound = {Slot::vol_sound, "Sound", Snd::snd_submichenegun, "snd_submichenegun"};
constexpr SVolume kVoice = {Slot::voice, "Voice", Snd::snd_vc_next, "snd_vc_next"};
// Used for AfterChange alone: the music events do their own stepping, so Raise and Lower are not
// given this record.
constexpr SVolume kMusic = {Slot::music, "Music", -1, nullptr};

void ChangeVolume(const SVolume& item, double delta)
{
    // A reference, so the assignments below change the global itself. The end test looks at the
    // value before the step: raising 0.8 gives 1 and raising 1 gives 0, while lowering 0 gives 1.
    RValue& v = Unit_Global(item.global);
    if (delta > 0)
        v = Unit_Below(v, 1) ? CUnitValue(Unit_Real(v) + delta) : CUnitValue(0.0);
    else
        v = Unit_Above(v, 0) ? CUnitValue(Unit_Real(v) + delta) : CUnitValue(1.0);
}

bool MusicPlaying(CInstance* self, CInstance* other)
{
    return Unit_True(Unit_CallScript(ovl_Script_audio_is_playing_2, self, other, Snd::snd_music, "snd_music"));
}
void StartMusic(CInstance* self, CInstance* other)
{
    // Volume steps call this again and again; without the test a further copy of the track could
    // start on top of the one playing.
    if (!MusicPlaying(self, other))
        Unit_CallScript(ovl_Script_audio_play_sound_2, self, other, Snd::snd_music, 1, 1, "snd_music");
}
void StopMusic(CInstance* self, CInstance* other)
{
    Unit_CallScript(ovl_Script_audio_stop_sound_2, self, other, Snd::snd_music, "snd_music");
}

// What every raise and lower event does after the change: apply, store, sample.
void AfterChange(CInstance* self, CInstance* other, const SVolume& item, CUnitFrame& frame)
{
    frame.Line(1);
    // The global must already hold the new volume here, and the sample further down must come
    // after this call, or it would be heard at the old level.
    Unit_CallScript(ovl_Script_scr_volume, self, other);
    frame.Line(2);
    const CUnitValue v = Unit_Global(item.global);
    Settings_Store(self, other, item.key, v);
    frame.Line(3);
    // A raise from 1 wraps to 0 and stays silent, as there is nothing to hear. The test for -1
    // comes first, so the music record's null sample name is not passed on.
    if (item.sample >= 0 && Unit_Above(v, 0))
        Unit_CallScript(ovl_Script_audio_play_sound_2, self, other, item.sample, 1, 0, item.sampleName);
}

void Raise(CInstance* self, CInstance* other, const SVolume& item, CUnitFrame& frame)
{
    ChangeVolume(item, 0.2);
    AfterChange(self, other, item, frame);
}
void Lower(CInstance* self, CInstance* other, const SVolume& item, CUnitFrame& frame)
{
    ChangeVolume(item, -0.2);
    AfterChange(self, other, item, frame);
}

// The Step of a volume item: down, up, then raise (confirm or right, whole numbers), then lower (left).
void VolumeStep(CInstance* self, CInstance* other, int raiseEvent, int lowerEvent)
{
    // A false result ends the step before any volume change. The 0 and 1 are the down and up
    // alarms.
    if (!Menu_StepMoves(self, false, 0, 1)) return;
    // Confirm counts as a raise, so a single button can reach all levels through the wrap. If
    // right and left are both set, right wins.
    if (Settings_Whole(Slot::button_pressed) || Settings_Whole(Slot::select_right))
        Menu_UserEvent(self, other, raiseEvent);
    else if (Menu_Flag(Slot::select_left))
        Menu_UserEvent(self, other, lowerEvent);
}

void VolumeDraw(CInstance* self, CInstance* other, int global)
{
    Call_draw_self(self, other);
    Menu_LabelState(self, other, MENU_YELLOW);
    Menu_DrawLabel(self, other, Slot::str_label);
    // The volume picks the frame of the bar sprite, which sits 92 to the right of the item and 16
    // above its origin.
    Call_draw_sprite(self, other, Spr::spr_volume_bar, Settings_BarFrame(self, other, Unit_Global(global)),
                     Menu_X(self) + 92, Menu_Y(self) - 16);
    Menu_DrawGlyph(self, other);
}
} // namespace

// ---- sound (object 51), the screen's first item

void ovl_Object_obj_sound_Create_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    // On the way back from the credits the highlight stays off, as set above; from any other room
    // user event 0 lets the shared rule decide.
    if (!Unit_Equals(Unit_Global(Slot::prev_room), Room::rm_credits)) Menu_UserEvent(self, other, 0);
    frame.Line(2);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Sonido", "Sound"));
}

void ovl_Object_obj_sound_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, Menu_HighlightRule(self, other) ? 1 : 0);
}

void ovl_Object_obj_sound_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Raise and lower are user events 1 and 2, that is Other_11 and Other_12, because 0 is taken
    // by the highlight.
    VolumeStep(self, other, 1, 2);
}

void ovl_Object_obj_sound_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Voice does not remove itself, so there is no list of possible items to go through.
    Settings_PassFirst(self, other, {}, Obj::obj_voice_vol);
}

void ovl_Object_obj_sound_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // Up from the top wraps to the bottom, so the list runs from the last item upwards: blood if
    // it is there, else the touch sticks, and so on. Music closes the list as an item that does
    // not remove itself, so no separate last argument is given.
    Settings_PassFirst(self, other,
                       {Obj::obj_blood_setting, Obj::obj_touch_joy_setting, Obj::obj_touch_setting,
                        Obj::obj_fullscreen_setting, Obj::obj_rumble, Obj::obj_music});
}

// Both buttons raise. Lower levels are still in reach, since a press at 1 goes to 0 and the next
// one to 0.2.
void ovl_Object_obj_sound_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_sound_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 1);
}

void ovl_Object_obj_sound_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    Raise(self, other, kSound, frame);
}

void ovl_Object_obj_sound_Other_12(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    Lower(self, other, kSound, frame);
}

void ovl_Object_obj_sound_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    VolumeDraw(self, other, Slot::vol_sound);
}

// ---- voice (object 52)

void ovl_Object_obj_voice_vol_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Voz", "Voice"));
}

void ovl_Object_obj_voice_vol_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // With no highlight event of its own, voice uses user events 0 and 1, so its raise is Other_10
    // where sound's is Other_11.
    VolumeStep(self, other, 0, 1);
}

void ovl_Object_obj_voice_vol_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Settings_PassFirst(self, other, {}, Obj::obj_music);
}

void ovl_Object_obj_voice_vol_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Settings_PassFirst(self, other, {}, Obj::obj_sound);
}

void ovl_Object_obj_voice_vol_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_voice_vol_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_voice_vol_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    Raise(self, other, kVoice, frame);
}

void ovl_Object_obj_voice_vol_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    Lower(self, other, kVoice, frame);
}

void ovl_Object_obj_voice_vol_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    VolumeDraw(self, other, Slot::voice);
}

// ---- music (object 53): the menu music itself is heard, started and stopped with the volume

void ovl_Object_obj_music_Create_0(CInstance* self, CInstance*)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_Select(self, 0);
    Unit_Slot(self, Slot::str_label) = CUnitValue(Menu_Text("Música", "Music"));
}

void ovl_Object_obj_music_Step_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    VolumeStep(self, other, 0, 1);
}

void ovl_Object_obj_music_Alarm_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    // The first item below that is present takes the highlight, from rumble down to blood; if none
    // is, it wraps to sound.
    Settings_PassFirst(self, other,
                       {Obj::obj_rumble, Obj::obj_fullscreen_setting, Obj::obj_touch_setting,
                        Obj::obj_touch_joy_setting, Obj::obj_blood_setting},
                       Obj::obj_sound);
}

void ovl_Object_obj_music_Alarm_1(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Settings_PassFirst(self, other, {}, Obj::obj_voice_vol);
}

void ovl_Object_obj_music_Mouse_4(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_music_Mouse_5(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    Menu_UserEvent(self, other, 0);
}

void ovl_Object_obj_music_Other_10(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    // Repeats the raise rule of ChangeVolume so that the track can follow the value: below 1 the
    // music must play, and at 1 the wrap to 0 stops it.
    if (Unit_Below(Unit_Global(Slot::music), 1))
    {
        // From 0 the track has been stopped and has to start again; from 0.2 upwards it is
        // normally playing and the call does nothing. It comes before AfterChange so that the
        // volume is applied to a running track.
        StartMusic(self, other);
        Unit_Global(Slot::music) = CUnitValue(Unit_Real(Unit_Global(Slot::music)) + 0.2);
    }
    else
    {
        StopMusic(self, other);
        Unit_Global(Slot::music) = CUnitValue(0.0);
    }
    AfterChange(self, other, kMusic, frame);
}

void ovl_Object_obj_music_Other_11(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    if (Unit_Above(Unit_Global(Slot::music), 0))
    {
        Unit_Global(Slot::music) = CUnitValue(Unit_Real(Unit_Global(Slot::music)) - 0.2);
        // Tested again after the subtraction, since the step itself may reach silence: 0.2 goes to
        // 0 and the track stops, while 1 goes to 0.8 and it plays on.
        if (!Unit_Above(Unit_Global(Slot::music), 0))
            StopMusic(self, other);
        else
            StartMusic(self, other);
    }
    else
    {
        // Lowering from 0 wraps to full volume, so the stopped track is started first.
        StartMusic(self, other);
        Unit_Global(Slot::music) = CUnitValue(1.0);
    }
    // Both branches meet here to apply and store the value. No sample is played, as the track
    // itself lets the player hear the change.
    AfterChange(self, other, kMusic, frame);
}

void ovl_Object_obj_music_Draw_0(CInstance* self, CInstance* other)
{
    CUnitFrame frame(__func__);
    frame.Line(1);
    VolumeDraw(self, other, Slot::music);
}
