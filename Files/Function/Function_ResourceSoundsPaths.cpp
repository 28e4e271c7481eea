// The sound-resource and path built-ins of the resource family.
#include "Files/Function/Function_Resource.h"
#include "Files/Code/Builtins.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Path/Path.h"
#include "Files/Path/PathTable.h"
#include "Files/Option/Options.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"

namespace
{
using namespace ResourceArgs;
using Args = RValue*;

// Sounds: the audio engine or the legacy table, as the game's options choose.
TK_BUILTIN(F_SoundExists)
{
    // The same index is looked up in one of two separate tables, so the option decides what it
    // refers to.
    const bool exists = Options_UseNewAudio() ? Audio_Exists(I(args, 0)) : Sound_Exists(I(args, 0));
    Game_SetReal(result, exists ? 1.0 : 0.0);
}
TK_BUILTIN(F_SoundGetName)
{
    const int index = I(args, 0);
    // The engine is asked for the name directly, while the legacy table is asked only after the
    // sound is known to exist.
    if (Options_UseNewAudio())
        Resource_SetName(result, Audio_GetName(index));
    else
        Resource_SetName(result, Sound_Exists(index) ? Sound_GetName(index) : nullptr);
}
// The kind and the preload flag come from the legacy table with either engine.
TK_BUILTIN(F_SoundGetKind)
{
    const CSound* sound = Sound_Data(I(args, 0));
    // A missing sound gives -1.
    Game_SetReal(result, sound != nullptr ? sound->m_kind : -1);
}
TK_BUILTIN(F_SoundGetPreload)
{
    const CSound* sound = Sound_Data(I(args, 0));
    // A missing sound gives 0, the same as a sound whose preload flag is clear; only the kind
    // tells the two apart.
    Game_SetReal(result, sound != nullptr && sound->m_preload != 0 ? 1.0 : 0.0);
}
TK_BUILTIN(F_SoundDiscard)
{
    CSound* sound = Sound_Data(I(args, 0));
    // With the new audio engine this does nothing, even when the legacy table holds the sound.
    if (!Options_UseNewAudio() && sound != nullptr) sound->Discard();
}
TK_BUILTIN(F_SoundRestore)
{
    CSound* sound = Sound_Data(I(args, 0));
    // The counterpart of sound_discard: it loads the legacy sound again under the same two
    // conditions.
    if (!Options_UseNewAudio() && sound != nullptr) sound->Load();
}
TK_BUILTIN(F_SoundAdd)
{
    // With the new audio engine nothing is added and result is left untouched, so the caller does
    // not get an index.
    if (!Options_UseNewAudio()) Game_SetReal(result, Sound_Add(TKGS(args, 0), I(args, 1), TKGB(args, 2)));
}
TK_BUILTIN(F_SoundReplace)
{
    // This early return also leaves result unset; only the legacy engine gives 1 or 0.
    if (Options_UseNewAudio()) return;
    // The existence test short-circuits, so Sound_Replace is not called for a missing sound. That
    // case gives 0 without a report, unlike sound_delete.
    const bool done = Sound_Exists(I(args, 0)) && Sound_Replace(I(args, 0), TKGS(args, 1), I(args, 2), TKGB(args, 3));
    Game_SetReal(result, done ? 1.0 : 0.0);
}
TK_BUILTIN(F_SoundDelete)
{
    // The name audio_delete is registered to this function too, so it also has no effect while the
    // new audio engine is in use.
    if (Options_UseNewAudio()) return;
    if (!Sound_Exists(I(args, 0)))
    {
        Resource_Report("Trying to delete non-existing sound.");
        Game_SetReal(result, 0);
        return;
    }
    Game_SetReal(result, Sound_Delete(I(args, 0)) ? 1.0 : 0.0);
}

// Paths: getters give -1 (the closed flag 0) for a missing path; setters do nothing.
template <typename F> void EditPath(Args a, F edit)
{
    // The path is looked up once and handed over by reference, so the edits need no null test of
    // their own. Inside this template F is the type of the edit and hides the argument reader F
    // that the callers use in their lambdas.
    if (CPath* p = Path_Get(I(a, 0))) edit(*p);
}

TK_BUILTIN(F_PathExists)
{
    Game_SetReal(result, Path_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_PathGetName)
{
    // The index goes straight to Path_GetName, without the existence test that the script and
    // time-line getters make first.
    Resource_SetName(result, Path_GetName(I(args, 0)));
}
TK_BUILTIN(F_PathGetLength)
{
    // The getters share this shape: look up the path, name the value for a missing one, and pass a
    // lambda that reads from a path known to exist.
    Resource_Get(result, Path_Get(I(args, 0)), -1, [](const CPath& p) { return p.GetLength(); });
}
TK_BUILTIN(F_PathGetTime)
{
    const float n = F(args, 1);
    // The path's own time is scaled by the second argument. If GetTime gives 40 and the argument
    // is 0.5, the result is 20.
    Resource_Get(result, Path_Get(I(args, 0)), -1, [n](const CPath& p) { return p.GetTime() * n; });
}
TK_BUILTIN(F_PathGetKind)
{
    Resource_Get(result, Path_Get(I(args, 0)), -1, [](const CPath& p) { return p.GetKind(); });
}
TK_BUILTIN(F_PathGetPrecision)
{
    Resource_Get(result, Path_Get(I(args, 0)), -1, [](const CPath& p) { return p.GetPrecision(); });
}
TK_BUILTIN(F_PathGetNumber)
{
    Resource_Get(result, Path_Get(I(args, 0)), -1, [](const CPath& p) { return p.GetNumber(); });
}
TK_BUILTIN(F_PathGetClosed)
{
    // The fallback is 0 here, so a missing path cannot be told from an open one.
    Resource_Get(result, Path_Get(I(args, 0)), 0, [](const CPath& p) { return p.GetClosed() ? 1 : 0; });
}
TK_BUILTIN(F_PathGetPointX)
{
    const int n = I(args, 1);
    // The point number is passed on as it came, with no range test here, so GetPoint decides what
    // a number outside the path gives.
    Resource_Get(result, Path_Get(I(args, 0)), -1, [n](const CPath& p) { return p.GetPoint(n).x; });
}
TK_BUILTIN(F_PathGetPointY)
{
    const int n = I(args, 1);
    Resource_Get(result, Path_Get(I(args, 0)), -1, [n](const CPath& p) { return p.GetPoint(n).y; });
}
TK_BUILTIN(F_PathGetPointSpeed)
{
    const int n = I(args, 1);
    Resource_Get(result, Path_Get(I(args, 0)), -1, [n](const CPath& p) { return p.GetPoint(n).speed; });
}
TK_BUILTIN(F_PathGetX)
{
    const float t = F(args, 1);
    // The argument is read as a float and selects a position along the path, where
    // path_get_point_x takes the whole number of a point.
    Resource_Get(result, Path_Get(I(args, 0)), -1, [t](const CPath& p) { return p.GetX(t); });
}
TK_BUILTIN(F_PathGetY)
{
    const float t = F(args, 1);
    Resource_Get(result, Path_Get(I(args, 0)), -1, [t](const CPath& p) { return p.GetY(t); });
}
TK_BUILTIN(F_PathGetSpeed)
{
    const float t = F(args, 1);
    Resource_Get(result, Path_Get(I(args, 0)), -1, [t](const CPath& p) { return p.GetSpeed(t); });
}
TK_BUILTIN(F_PathSetKind)
{
    // The cast turns a negative argument into a large unsigned value: -1 becomes 4294967295.
    // SetKind has to deal with such values.
    EditPath(args, [args](CPath& p) { p.SetKind(static_cast<uint32_t>(I(args, 1))); });
}
TK_BUILTIN(F_PathSetPrecision)
{
    EditPath(args, [args](CPath& p) { p.SetPrecision(I(args, 1)); });
}
TK_BUILTIN(F_PathSetClosed)
{
    // The lambda captures the args pointer, not the values behind it. This works because EditPath
    // runs the edit before it returns, and for a missing path the argument is not read at all.
    EditPath(args, [args](CPath& p) { p.SetClosed(TKGB(args, 1)); });
}
TK_BUILTIN(F_PathAdd)
{
    Game_SetReal(result, Path_Add());
}
TK_BUILTIN(F_PathDuplicate)
{
    // A missing source is reported and gives 0, not the -1 that the getters use.
    if (!Path_Exists(I(args, 0)))
    {
        Resource_Report("Trying to duplicate non-existing path.");
        Game_SetReal(result, 0);
        return;
    }
    Game_SetReal(result, Path_Duplicate(I(args, 0)));
}
TK_BUILTIN(F_PathAssign)
{
    // Argument 0 goes in first and argument 1 second. Failure shows only as a report, because
    // result is not set on either path.
    if (!Path_Assign(I(args, 0), I(args, 1))) Resource_Report("Error assigning a path.");
}
TK_BUILTIN(F_PathAppend)
{
    CPath* target = Path_Get(I(args, 0));
    const CPath* source = Path_Get(I(args, 1));
    // The target is tested before the source, so when both are missing only the target is
    // reported. Giving the same path twice passes both tests and hands Append the path itself.
    if (target == nullptr)
        Resource_Report("Appending to non-existing path.");
    else if (source == nullptr)
        Resource_Report("Appending a non-existing path.");
    else
        target->Append(source);
}
TK_BUILTIN(F_PathDelete)
{
    // The test is made here so that a missing path is reported; a failed deletion of an existing
    // one gives 0 without a report.
    if (!Path_Exists(I(args, 0)))
    {
        Resource_Report("Trying to delete non-existing path.");
        Game_SetReal(result, 0);
        return;
    }
    Game_SetReal(result, Path_Delete(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_PathAddPoint)
{
    // The three numbers start at argument 1, since an added point needs no position number.
    EditPath(args, [args](CPath& p) { p.AddPoint(F(args, 1), F(args, 2), F(args, 3)); });
}
TK_BUILTIN(F_PathInsertPoint)
{
    // Argument 1 is the point number, which moves the three values one place up compared with
    // path_add_point.
    EditPath(args, [args](CPath& p) { p.InsertPoint(I(args, 1), F(args, 2), F(args, 3), F(args, 4)); });
}
TK_BUILTIN(F_PathChangePoint)
{
    // Takes the same argument layout as path_insert_point, but changes the point with that number.
    EditPath(args, [args](CPath& p) { p.ChangePoint(I(args, 1), F(args, 2), F(args, 3), F(args, 4)); });
}
TK_BUILTIN(F_PathDeletePoint)
{
    EditPath(args, [args](CPath& p) { p.DeletePoint(I(args, 1)); });
}
TK_BUILTIN(F_PathClearPoints)
{
    EditPath(args, [](CPath& p) { p.Clear(); });
}
TK_BUILTIN(F_PathReverse)
{
    EditPath(args, [](CPath& p) { p.Reverse(); });
}
TK_BUILTIN(F_PathMirror)
{
    EditPath(args, [](CPath& p) { p.Mirror(); });
}
TK_BUILTIN(F_PathFlip)
{
    EditPath(args, [](CPath& p) { p.Flip(); });
}
TK_BUILTIN(F_PathRotate)
{
    EditPath(args, [args](CPath& p) { p.Rotate(F(args, 1)); });
}
TK_BUILTIN(F_PathRescale)
{
    // Two separate factors are passed, so the axes can be scaled by different amounts.
    EditPath(args, [args](CPath& p) { p.Scale(F(args, 1), F(args, 2)); });
}
TK_BUILTIN(F_PathShift)
{
    EditPath(args, [args](CPath& p) { p.Shift(F(args, 1), F(args, 2)); });
}

// The argument counts include the path itself: path_insert_point has 5, for the path, the point
// number and three values. The names sound_name and path_name are second names for the getters,
// and audio_delete shares the function of sound_delete.
const SBuiltinEntry kBuiltins[] = {
    {"sound_exists", F_SoundExists, 1, false},
    {"sound_get_name", F_SoundGetName, 1, false},
    {"sound_name", F_SoundGetName, 1, false},
    {"sound_get_kind", F_SoundGetKind, 1, false},
    {"sound_get_preload", F_SoundGetPreload, 1, false},
    {"sound_discard", F_SoundDiscard, 1, false},
    {"sound_restore", F_SoundRestore, 1, false},
    {"sound_add", F_SoundAdd, 3, false},
    {"sound_replace", F_SoundReplace, 4, false},
    {"sound_delete", F_SoundDelete, 1, false},
    {"audio_delete", F_SoundDelete, 1, false},
    {"path_exists", F_PathExists, 1, false},
    {"path_get_name", F_PathGetName, 1, false},
    {"path_name", F_PathGetName, 1, false},
    {"path_get_length", F_PathGetLength, 1, false},
    {"path_get_time", F_PathGetTime, 2, false},
    {"path_get_kind", F_PathGetKind, 1, false},
    {"path_get_closed", F_PathGetClosed, 1, false},
    {"path_get_precision", F_PathGetPrecision, 1, false},
    {"path_get_number", F_PathGetNumber, 1, false},
    {"path_get_point_x", F_PathGetPointX, 2, false},
    {"path_get_point_y", F_PathGetPointY, 2, false},
    {"path_get_point_speed", F_PathGetPointSpeed, 2, false},
    {"path_get_x", F_PathGetX, 2, false},
    {"path_get_y", F_PathGetY, 2, false},
    {"path_get_speed", F_PathGetSpeed, 2, false},
    {"path_set_kind", F_PathSetKind, 2, false},
    {"path_set_closed", F_PathSetClosed, 2, false},
    {"path_set_precision", F_PathSetPrecision, 2, false},
    {"path_add", F_PathAdd, 0, false},
    {"path_duplicate", F_PathDuplicate, 1, false},
    {"path_assign", F_PathAssign, 2, false},
    {"path_append", F_PathAppend, 2, false},
    {"path_delete", F_PathDelete, 1, false},
    {"path_add_point", F_PathAddPoint, 4, false},
    {"path_insert_point", F_PathInsertPoint, 5, false},
    {"path_change_point", F_PathChangePoint, 5, false},
    {"path_delete_point", F_PathDeletePoint, 2, false},
    {"path_clear_points", F_PathClearPoints, 1, false},
    {"path_reverse", F_PathReverse, 1, false},
    {"path_mirror", F_PathMirror, 1, false},
    {"path_flip", F_PathFlip, 1, false},
    {"path_rotate", F_PathRotate, 2, false},
    {"path_rescale", F_PathRescale, 3, false},
    {"path_shift", F_PathShift, 3, false},
};
} // namespace

// Registers the whole table whatever the audio option says, because the sound functions test that
// option on each call.
void Resource_RegisterSoundPathFunctions()
{
    Builtin_RegisterTable(kBuiltins);
}
