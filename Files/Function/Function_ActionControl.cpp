// The instance, sound, room, timing, message, resource and code actions.
#include "Files/Function/Function_ActionFamily.h"
#include "Files/Code/Builtins.h"

#include "Files/Background/Background.h"
#include "Files/Background/BackgroundTable.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/CodeExecute.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/Debug/InputQuery.h"
#include "Files/Function/Function_Game.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/InputState.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Option/Options.h"
#include "Files/Option/Splash.h"
#include "Files/Background/BackgroundAdd.h"
#include "Files/Sprite/SpriteAdd.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/CollisionQueries.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Script/Script.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/SoundHardware.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Filename.h"
#include "Files/Support/Random.h"
#include "Files/Support/Time.h"
#include "Files/Shell/Shell.h"

#include <cmath>
#include <string>

namespace
{
constexpr int kRandomObjectCount = 4;
constexpr int kScriptActionArgs = 5;

// Creation as the action blocks do it: the object must exist; relative coordinates; the motion form sets speed and
// then direction before the new instance's events run.
void CreateObject(CInstance* self, int object, float x, float y, const float* motion)
{
    if (!Object_Exists(object))
    {
        Error_ReportWithContext(("Creating instance for non-existing object: " + std::to_string(object)).c_str(),
                                false);
        return;
    }
    if (g_CurrentRoom == nullptr) return;
    CInstance* created = g_CurrentRoom->AddInstance(object, Action_X(self, x), Action_Y(self, y));
    if (motion != nullptr)
    {
        created->SetSpeed(motion[0]);
        created->SetDirection(motion[1]);
    }
    Command_InstanceRunCreationEvents(created);
}

// The audio engine serves the sound actions when the game uses it; otherwise the legacy layer does, unless sound is
// switched off altogether.
bool LegacySoundOn()
{
    return !g_bNoAudio && !Options_UseNewAudio();
}

// The legacy record of a sound action, reporting the message when it is missing.
CSound* LegacySound(RValue* args, const char* missing)
{
    CSound* sound = Sound_Data(TKGI32(args, 0));
    if (sound == nullptr) Error_ReportWithContext(missing, false);
    return sound;
}

float RelativeTo(float value, float current)
{
    return static_cast<float>(Action_Relative(value, current));
}

// The replacing actions check the resource, then the file, reporting the first that is missing.
bool CanReplace(bool exists, const char* file)
{
    if (!exists)
    {
        Error_ReportWithContext("Trying to replace non-existing resource.", false);
        return false;
    }
    if (!File_Exists(file))
    {
        Error_ReportWithContext("File does not exist.", false);
        return false;
    }
    return true;
}
} // namespace

// Destroy and clean-up events run once.
TK_BUILTIN(F_ActionKillObject)
{
    if (self != nullptr) Command_InstanceDestroy(self);
}

TK_BUILTIN(F_ActionCreateObject)
{
    CreateObject(self, TKGI32(args, 0), TKGF(args, 1), TKGF(args, 2), nullptr);
}

// action_create_object_motion(object, x, y, speed, direction)
TK_BUILTIN(F_ActionCreateObjectMotion)
{
    const float motion[2] = {TKGF(args, 3), TKGF(args, 4)};
    CreateObject(self, TKGI32(args, 0), TKGF(args, 1), TKGF(args, 2), motion);
}

// action_create_object_random(object 1 .. 4, x, y): draws until it picks one that exists; nothing when none does.
TK_BUILTIN(F_ActionCreateObjectRandom)
{
    int objects[kRandomObjectCount];
    bool any = false;
    for (int i = 0; i < kRandomObjectCount; ++i)
    {
        objects[i] = TKGI32(args, i);
        any = any || Object_Exists(objects[i]);
    }
    if (!any) return;
    int pick = 0;
    do
        pick = objects[Random_Int(kRandomObjectCount)];
    while (!Object_Exists(pick));
    CreateObject(self, pick, TKGF(args, 4), TKGF(args, 5), nullptr);
}

TK_BUILTIN(F_ActionChangeObject)
{
    if (self != nullptr) Command_InstanceChange(self, TKGI32(args, 0), TKGB(args, 1));
}

TK_BUILTIN(F_ActionKillPosition)
{
    Command_PositionDestroy(Action_X(self, TKGF(args, 0)), Action_Y(self, TKGF(args, 1)));
}

// action_sound(sound, loop)
TK_BUILTIN(F_ActionSound)
{
    if (Options_UseNewAudio())
    {
        Audio_PlaySimpleSound(TKGI32(args, 0), TKGB(args, 1) ? 1 : 0, 1.0);
        return;
    }
    if (!LegacySoundOn()) return;
    if (CSound* sound = LegacySound(args, "Trying to play non-existing sound."))
        SND_Play(sound->m_pFileName, sound->GetSoundId(), TKGB(args, 1));
}

TK_BUILTIN(F_ActionEndSound)
{
    if (Options_UseNewAudio())
    {
        Audio_StopSound(TKGI32(args, 0));
        return;
    }
    if (!LegacySoundOn()) return;
    if (CSound* sound = LegacySound(args, "Trying to stop non-existing sound."))
        SND_Stop(sound->m_pFileName, sound->GetSoundId());
}

TK_BUILTIN(F_ActionIfSound)
{
    bool playing = false;
    if (Options_UseNewAudio())
        playing = Audio_IsPlaying(TKGI32(args, 0));
    else if (LegacySoundOn())
    {
        CSound* sound = Sound_Data(TKGI32(args, 0));
        playing = sound != nullptr && SND_IsPlaying(sound->m_pFileName, sound->GetSoundId());
    }
    Game_SetReal(result, playing ? 1.0 : 0.0);
}

TK_BUILTIN(F_ActionPreviousRoom)
{
    Command_RoomGotoPrevious();
}

TK_BUILTIN(F_ActionNextRoom)
{
    Command_RoomGotoNext();
}

TK_BUILTIN(F_ActionCurrentRoom)
{
    Command_RoomRestart();
}

TK_BUILTIN(F_ActionAnotherRoom)
{
    Command_RoomGoto(TKGI32(args, 0));
}

TK_BUILTIN(F_ActionIfPreviousRoom)
{
    Game_SetReal(result, g_CurrentRoomIndex == Room_First() ? 0.0 : 1.0);
}

TK_BUILTIN(F_ActionIfNextRoom)
{
    Game_SetReal(result, g_CurrentRoomIndex == Room_Last() ? 0.0 : 1.0);
}

TK_BUILTIN(F_ActionEndGame)
{
    Command_GameEnd();
}

TK_BUILTIN(F_ActionRestartGame)
{
    Command_GameRestart();
}

TK_BUILTIN(F_ActionSaveGame)
{
    Action_CallBuiltin("game_save", result, self, other, 1, args);
}

TK_BUILTIN(F_ActionLoadGame)
{
    Action_CallBuiltin("game_load", result, self, other, 1, args);
}

// action_set_alarm(steps, alarm): relative adds to an alarm that is counting (0 or more).
TK_BUILTIN(F_ActionSetAlarm)
{
    if (self == nullptr) return;
    const int alarm = TKGI32(args, 1);
    int steps = TKGI32(args, 0);
    const int current = self->GetAlarm(alarm);
    if (Action_GetRelative() && current >= 0) steps += current;
    self->SetAlarm(alarm, steps);
}

// action_sleep(milliseconds, redraw): with redraw the room is drawn and presented before the wait.
TK_BUILTIN(F_ActionSleep)
{
    const double milliseconds = TKGR(args, 0);
    if (TKGB(args, 1))
    {
        DrawRoom();
        End_Frame(true);
        Start_Frame();
    }
    Time_SleepMicroseconds(static_cast<int64_t>(std::llround(milliseconds * 1000.0)));
}

TK_BUILTIN(F_ActionSetTimeline)
{
    if (self == nullptr) return;
    self->m_timelineIndex = TKGI32(args, 0);
    self->m_timelinePosition = TKGF(args, 1);
    self->m_timelineRunning = true;
}

TK_BUILTIN(F_ActionSetTimelinePosition)
{
    if (self != nullptr) self->m_timelinePosition = RelativeTo(TKGF(args, 0), self->m_timelinePosition);
}

TK_BUILTIN(F_ActionSetTimelineSpeed)
{
    if (self != nullptr) self->m_timelineSpeed = RelativeTo(TKGF(args, 0), self->m_timelineSpeed);
}

// action_timeline_set(time line, position, start option, loop option): start option 0 runs it, loop option 1 loops.
TK_BUILTIN(F_ActionTimelineSet)
{
    if (self == nullptr) return;
    self->m_timelineIndex = TKGI32(args, 0);
    self->m_timelinePosition = TKGF(args, 1);
    self->m_timelineRunning = TKGI32(args, 2) == 0;
    self->m_timelineLoop = TKGI32(args, 3) == 1;
}

TK_BUILTIN(F_ActionTimelineStart)
{
    if (self != nullptr) self->m_timelineRunning = true;
}

TK_BUILTIN(F_ActionTimelinePause)
{
    if (self != nullptr) self->m_timelineRunning = false;
}

TK_BUILTIN(F_ActionTimelineStop)
{
    if (self == nullptr) return;
    self->m_timelineRunning = false;
    self->m_timelinePosition = 0.0f;
}

// The message window with its one "OK" button; the click that closes it does not reach the game.
TK_BUILTIN(F_ActionMessage)
{
    Shell().Mac_ShowMessageExt(&result, Action_HashText(&args[0]).c_str(), "", "OK", "");
    IO_Clear();
}

// The question panel, waited for: 1 for yes, 0 for no.
TK_BUILTIN(F_ActionIfQuestion)
{
    const int answer = Shell().Mac_AskQuestion(nullptr, Action_HashText(&args[0]).c_str());
    IO_Clear();
    Game_SetReal(result, answer);
}

TK_BUILTIN(F_ActionShowInfo)
{
    IO_Clear();
}

// action_show_video(file, windowed, loop)
TK_BUILTIN(F_ActionShowVideo)
{
    const bool windowed = TKGB(args, 1);
    g_SplashSettings.fullScreen = !windowed;
    g_SplashSettings.main = windowed;
    if (!Splash_ShowVideo(TKGS(args, 0), g_SplashSettings.fullScreen, TKGB(args, 2)))
        Error_ReportWithContext("Video file not found (or name too long).", false);
    IO_Clear();
}

// action_replace_sprite(sprite, file, frames): the sprite keeps its flags and origin.
TK_BUILTIN(F_ActionReplaceSprite)
{
    const int index = TKGI32(args, 0);
    const char* file = TKGS(args, 1);
    if (!CanReplace(Sprite_Exists(index), file)) return;
    const CSprite* sprite = Sprite_Data(index);
    Sprite_Replace(index, file, TKGI32(args, 2), sprite->m_bPrecise, sprite->m_bTransparent, sprite->m_bSmooth,
                   sprite->m_bPreload, sprite->m_xOrigin, sprite->m_yOrigin);
}

// action_replace_sound(sound, file): the sound keeps its kind and preload setting.
TK_BUILTIN(F_ActionReplaceSound)
{
    const int index = TKGI32(args, 0);
    const char* file = TKGS(args, 1);
    const CSound* sound = Sound_Data(index);
    if (!CanReplace(sound != nullptr, file)) return;
    Sound_Replace(index, file, sound->m_kind, sound->m_preload != 0);
}

// action_replace_background(background, file): it keeps its transparent, smooth and preload flags.
TK_BUILTIN(F_ActionReplaceBackground)
{
    const int index = TKGI32(args, 0);
    const char* file = TKGS(args, 1);
    if (!CanReplace(Background_Exists(index), file)) return;
    const CBackground* background = Background_Data(index);
    Background_Replace(index, file, background->GetTransparent(), background->GetSmooth(), background->GetPreload());
}

// action_execute_script(script, five arguments): the script's result is the action's; an error it left is reported
// without ending the game.
TK_BUILTIN(F_ActionExecuteScript)
{
    RValue values[kScriptActionArgs];
    for (int i = 0; i < kScriptActionArgs && i + 1 < argc; ++i)
        values[i] = args[i + 1];
    SScriptArgs scriptArgs = {kScriptActionArgs, values};
    g_bVMErrorFlag = false;
    Script_Execute(TKGI32(args, 0), self, other, kScriptActionArgs, &result, &scriptArgs);
    if (g_bVMErrorFlag)
    {
        const bool text = g_LastError.Kind() == KIND_STRING && g_LastError.pString != nullptr;
        Error_ReportWithContext(text ? g_LastError.pString->m_pText : "Error in action_execute_script", false);
    }
    for (RValue& value : values)
        RValue_Release(&value);
}

TK_BUILTIN(F_ActionInherited)
{
    Action_CallBuiltin("event_inherited", result, self, other, 0, args);
}

TK_BUILTIN(F_ActionSetRelative)
{
    Action_SetRelative(TKGB(args, 0) ? 1 : 0);
}
