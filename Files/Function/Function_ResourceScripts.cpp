// The script, time-line and asset-lookup built-ins of the resource family, with script_execute.
#include "Files/Function/Function_Resource.h"
#include "Files/Code/Builtins.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Constants.h"
#include "Files/Font/FontTable.h"
#include "Files/Graphics/Shader.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectTable.h"
#include "Files/Path/PathTable.h"
#include "Files/Javascript/JS_Runtime.h"
#include "Files/Sound/Audio_Main.h"
#include "Files/Sound/Sound_Main.h"
#include "Files/Room/RoomTable.h"
#include "Files/Script/Script.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/TimeLine/TimeLine.h"
#include "Files/TimeLine/TimeLineTable.h"

#include <algorithm>

namespace
{
using namespace ResourceArgs;
using Args = RValue*;

// The most arguments script_execute passes on after the script.
constexpr int kScriptExecuteMaxArgs = 15;

// Scripts.
TK_BUILTIN(F_ScriptExists)
{
    // Existence tests here come back as the reals 1.0 and 0.0, not as a separate boolean kind.
    Game_SetReal(result, Script_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_ScriptGetName)
{
    // The existence test runs first, so Script_GetName is asked only about a script that is there.
    // A missing one passes null on to Resource_SetName.
    Resource_SetName(result, Script_Exists(I(args, 0)) ? Script_GetName(I(args, 0)) : nullptr);
}
// A missing script and a script without text look the same to the caller: both give an empty
// string and no report.
TK_BUILTIN(F_ScriptGetText)
{
    CScript* script = Script_Data(I(args, 0));
    char* text = script != nullptr ? Script_GetText(script) : nullptr;
    Resource_SetString(result, text != nullptr ? text : "");
    // The text buffer belongs to this function. It is freed only after the result has been set
    // from it, and the literal used in its place must not reach Free.
    if (text != nullptr) MemoryManager::Free(text);
}
// Runs a script given by index or, in instance-reference mode, a callable object. It is registered
// with an argument count of -1, so it must check argc itself before touching args[0].
TK_BUILTIN(F_ScriptExecute)
{
    if (argc < 1)
    {
        Resource_Report("Trying to execute non-existing script.");
        return;
    }
    // This test has to come before the index is read, because a callable object is not a script
    // number. An object that is not callable falls through and is read as an index.
    if (Game_InstanceReferenceMode() && args[0].Kind() == KIND_OBJECT && JS_IsCallable(&args[0]))
    {
        // The callable writes straight into result and gets everything after args[0]. The limit of
        // 15 applies only to the script path below.
        JS_CallValue(self, &result, &args[0], argc - 1, args + 1);
        return;
    }
    const int script = I(args, 0);
    // A bad index is reported and result is left as it came in.
    if (!Script_Exists(script))
    {
        Resource_Report("Trying to execute non-existing script.");
        return;
    }
    // Counted copies of at most 15 arguments; the script call releases them.
    const int count = std::min(argc - 1, kScriptExecuteMaxArgs);
    // The array has a fixed size, which is why count is capped first. With argc 18 there are 17
    // arguments after the script, count becomes 15 and the last two are dropped; with argc 1 count
    // is 0 and nothing is copied.
    RValue values[kScriptExecuteMaxArgs];
    for (int i = 0; i < count; ++i)
        values[i] = args[i + 1];
    // This block only points at values, so the array must outlive the call to Script_Execute.
    SScriptArgs scriptArgs = {count, values};
    RValue value;
    Script_Execute(script, self, other, count, &value, &scriptArgs);
    // Only the first count slots were filled, so only those are released.
    for (int i = 0; i < count; ++i)
        RValue_Release(&values[i]);
    // The script's return value is collected in a local and then assigned to result. The local's
    // own hold is dropped last, after the assignment has been made.
    result = value;
    RValue_Release(&value);
}

// Time lines.
TK_BUILTIN(F_TimeLineExists)
{
    Game_SetReal(result, TimeLine_Exists(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_TimeLineGetName)
{
    Resource_SetName(result, TimeLine_Exists(I(args, 0)) ? TimeLine_GetName(I(args, 0)) : nullptr);
}
TK_BUILTIN(F_TimeLineAdd)
{
    Game_SetReal(result, TimeLine_Add());
}
TK_BUILTIN(F_TimeLineDelete)
{
    // Deleting a missing time line is reported and gives 0, the same value as a deletion that
    // failed.
    if (!TimeLine_Exists(I(args, 0)))
    {
        Resource_Report("Trying to delete non-existing timeline.");
        Game_SetReal(result, 0);
        return;
    }
    Game_SetReal(result, TimeLine_Delete(I(args, 0)) ? 1.0 : 0.0);
}
TK_BUILTIN(F_TimeLineMomentClear)
{
    // A missing time line is skipped silently, and result is not written in either case.
    if (CTimeLine* t = TimeLine_Data(I(args, 0))) t->ClearMoment(I(args, 1));
}
TK_BUILTIN(F_TimeLineClear)
{
    if (CTimeLine* t = TimeLine_Data(I(args, 0))) t->Clear();
}
TK_BUILTIN(F_TimeLineSize)
{
    const CTimeLine* t = TimeLine_Data(I(args, 0));
    // A missing time line gives -1, which keeps it apart from an existing one without moments,
    // whose count is 0.
    Game_SetReal(result, t != nullptr ? t->GetCount() : -1);
}
TK_BUILTIN(F_TimeLineMaxMoment)
{
    const CTimeLine* t = TimeLine_Data(I(args, 0));
    // Moments are numbered from 0, so a time line with 3 moments reads the time at index 2. That
    // is the greatest step only as long as the moments are kept in ascending order.
    Game_SetReal(result, t != nullptr ? t->GetTime(t->GetCount() - 1) : -1);
}
TK_BUILTIN(F_TimeLineMomentAdd)
{
    // The call prints a message and changes neither a time line nor result. The name stays
    // registered with its three arguments, so it still resolves.
    DebugConsole->Output("timeline_moment_add :: deprecated function\n");
}
TK_BUILTIN(F_TimeLineMomentAddScript)
{
    CTimeLine* t = TimeLine_Data(I(args, 0));
    if (t == nullptr) return;
    const int step = I(args, 1), script = I(args, 2);
    // A negative answer from FindMoment means the step has no moment yet, so one is created with
    // the script. Otherwise the script joins the moment that exists, which keeps one step from
    // getting a second moment.
    if (t->FindMoment(step) < 0)
        t->AddMomentScript(step, script);
    else
        t->AddScriptToMoment(step, script);
}

// Assets by name.
TK_BUILTIN(F_AssetGetIndex)
{
    const char* name = TKGS(args, 0);
    RValue value;
    // The lookup goes through the constant table, so the result is whatever value the name
    // resolves to there. A null name is tested first and never reaches the resolver.
    if (name == nullptr || !Code_Constant_Resolve(name, &value))
    {
        RValue_Release(&value);
        Game_SetReal(result, -1);
        return;
    }
    // The local is released on this path as well as on the failing one, after result has been
    // assigned.
    result = value;
    RValue_Release(&value);
}
// Gives a type number for the first table that knows the name, or -1 when the name is null or
// unknown.
TK_BUILTIN(F_AssetGetType)
{
    const char* name = TKGS(args, 0);
    int type = -1;
    if (name != nullptr)
    {
        // The order of the tests decides when a name is in more than one table, and it does not
        // follow the type numbers. A name shared by a time line and a script gives 8, because time
        // lines are asked before scripts. Sounds count whether the legacy table or the audio
        // engine knows them.
        if (Object_Find(name) >= 0)
            type = 0;
        else if (Sprite_Find(name) >= 0)
            type = 1;
        else if (Sound_Find(name) >= 0 || Audio_FindSound(name) >= 0)
            type = 2;
        else if (Background_Find(name) >= 0)
            type = 4;
        else if (Path_Find(name) >= 0)
            type = 5;
        else if (Font_Find(name) >= 0)
            type = 7;
        else if (TimeLine_Find(name) >= 0)
            type = 8;
        else if (Script_Find(name) >= 0)
            type = 6;
        else if (Room_Find(name) >= 0)
            type = 3;
        else if (Shader_Find(name) >= 0)
            type = 10;
    }
    Game_SetReal(result, type);
}

// Each row gives the script-side name, the function and the number of arguments. The functions
// with a fixed count index args without looking at argc, so a count here must cover the highest
// index its function reads. The name timeline_name is a second name for timeline_get_name.
const SBuiltinEntry kBuiltins[] = {
    {"script_exists", F_ScriptExists, 1, false},
    {"script_get_name", F_ScriptGetName, 1, false},
    {"script_get_text", F_ScriptGetText, 1, false},
    {"script_execute", F_ScriptExecute, -1, false},
    {"timeline_exists", F_TimeLineExists, 1, false},
    {"timeline_get_name", F_TimeLineGetName, 1, false},
    {"timeline_name", F_TimeLineGetName, 1, false},
    {"timeline_add", F_TimeLineAdd, 0, false},
    {"timeline_delete", F_TimeLineDelete, 1, false},
    {"timeline_moment_clear", F_TimeLineMomentClear, 2, false},
    {"timeline_clear", F_TimeLineClear, 1, false},
    {"timeline_size", F_TimeLineSize, 1, false},
    {"timeline_max_moment", F_TimeLineMaxMoment, 1, false},
    {"timeline_moment_add", F_TimeLineMomentAdd, 3, false},
    {"timeline_moment_add_script", F_TimeLineMomentAddScript, 3, false},
    {"asset_get_index", F_AssetGetIndex, 1, false},
    {"asset_get_type", F_AssetGetType, 1, false},
};
} // namespace

// The functions and their table are local to this translation unit, so the built-ins become
// reachable only through this call.
void Resource_RegisterScriptFunctions()
{
    Builtin_RegisterTable(kBuiltins);
}
