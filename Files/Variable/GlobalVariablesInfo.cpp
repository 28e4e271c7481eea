// Read-only facts about the game and the system: game identity, directories, clock and calendar, the event being
// performed and the fixed values (undefined, pointer_null ...).
#include "Files/Variable/GlobalVariables.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Code/Event.h"
#include "Files/Code/EventNames.h"
#include "Files/Code/StackTrace.h"
#include "Files/Function/Function_Date.h"
#include "Files/Script/Script.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/Paths.h"
#include "Files/Support/Filename.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"
#include "Files/Variable/WorkingDirectory.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

namespace
{
// Shown as the game's name when its header names none.
constexpr char kDefaultDisplayName[] = "Made with TKG";

// Drops the old value of out before the new string is written, as Variable_SetReal does for
// numbers.
void SetText(RValue* out, const char* text)
{
    RValue_Release(out);
    RValue_CreateString(out, text);
}

// The current time broken down by the dates' time-zone setting.
std::tm CurrentTm()
{
    // Each calendar getter calls this anew, so a script reading hour, minute and second gets three
    // separate clock readings. Around a change of minute they may not belong together: 10:59:59
    // can read as hour 10, minute 59, second 0.
    return Date_GetCurrentTm();
}
} // namespace

void Variable_SetDirectoryValue(RValue* out, const char* path)
{
    std::string text = path != nullptr ? path : "";
    // The empty test must come first, since back() is undefined on an empty string. "/tmp" becomes
    // "/tmp/", "/tmp/" stays as it is, and a null or empty path becomes "/".
    if (text.empty() || (text.back() != '/' && text.back() != '\\')) text += '/';
    SetText(out, text.c_str());
}

bool GV_DebugMode(CInstance*, int, RValue* out)
{
    // The header stores the opposite sense, so the flag is inverted: debugOff set reads as 0.
    Variable_SetReal(out, g_GameHeader.debugOff ? 0 : 1);
    return true;
}

bool GV_PointerInvalid(CInstance*, int, RValue* out)
{
    RValue_Release(out);
    // A pointer value with all 64 bits set, which keeps it distinct from pointer_null, whose
    // payload is 0.
    out->v64 = -1;
    out->kind = KIND_PTR;
    return true;
}

bool GV_PointerNull(CInstance*, int, RValue* out)
{
    RValue_Release(out);
    out->v64 = 0;
    out->kind = KIND_PTR;
    return true;
}

bool GV_Undefined(CInstance*, int, RValue* out)
{
    // Nothing is written after the release; the getter relies on RValue_Release to leave out in
    // the undefined state.
    RValue_Release(out);
    return true;
}

bool GV_SecureMode(CInstance*, int, RValue* out)
{
    // A fixed 0, whatever the game or system.
    Variable_SetReal(out, 0);
    return true;
}

bool GV_GameId(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_GameHeader.gameId);
    return true;
}

bool GV_GameGuid(CInstance*, int, RValue* out)
{
    SetText(out, nullptr);
    return true;
}

bool GV_GameDisplayName(CInstance*, int, RValue* out)
{
    SetText(out, g_GameHeader.displayName.empty() ? kDefaultDisplayName : g_GameHeader.displayName.c_str());
    return true;
}

bool GV_GameProjectName(CInstance*, int, RValue* out)
{
    SetText(out, g_GameHeader.projectName.c_str());
    return true;
}

bool GV_GameSaveId(CInstance*, int, RValue* out)
{
    Variable_SetDirectoryValue(out, Runner_GetSaveDirectory());
    return true;
}

bool GV_WorkingDirectory(CInstance*, int, RValue* out)
{
    Variable_SetDirectoryValue(out, WorkingDirectory);
    return true;
}

// The system's temporary directory: $TMPDIR when set, else /tmp.
bool GV_TempDirectory(CInstance*, int, RValue* out)
{
    const char* dir = std::getenv("TMPDIR");
    // A TMPDIR that is set but empty counts as unset; otherwise the directory would come out as
    // "/".
    Variable_SetDirectoryValue(out, dir != nullptr && dir[0] != '\0' ? dir : "/tmp");
    return true;
}

bool GV_ProgramDirectory(CInstance*, int, RValue* out)
{
    // Filename_Dir hands over a buffer that this function must free. That is fine after the call,
    // because Variable_SetDirectoryValue works on its own std::string copy of the path.
    char* dir = Filename_Dir(GetExecutablePath());
    Variable_SetDirectoryValue(out, dir);
    TK_FREE(dir);
    return true;
}

bool GV_CurrentTime(CInstance*, int, RValue* out)
{
    // Microseconds become milliseconds: 2500000 reads as 2500.
    Variable_SetReal(out, double(Time_GetMicroseconds() / 1000));
    return true;
}

bool GV_CurrentYear(CInstance*, int, RValue* out)
{
    // tm_year counts from 1900, so 125 reads as 2025.
    Variable_SetReal(out, CurrentTm().tm_year + 1900);
    return true;
}

bool GV_CurrentMonth(CInstance*, int, RValue* out)
{
    // tm_mon runs from 0 to 11 and scripts see 1 to 12; the day of the month below already starts
    // at 1 and needs no shift.
    Variable_SetReal(out, CurrentTm().tm_mon + 1);
    return true;
}

bool GV_CurrentDay(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, CurrentTm().tm_mday);
    return true;
}

bool GV_CurrentWeekday(CInstance*, int, RValue* out)
{
    // Passed on as the C library counts it, from 0 for Sunday to 6 for Saturday.
    Variable_SetReal(out, CurrentTm().tm_wday);
    return true;
}

bool GV_CurrentHour(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, CurrentTm().tm_hour);
    return true;
}

bool GV_CurrentMinute(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, CurrentTm().tm_min);
    return true;
}

bool GV_CurrentSecond(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, CurrentTm().tm_sec);
    return true;
}

bool GV_EventType(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentEventType);
    return true;
}

bool GV_EventNumber(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentEventSubType);
    return true;
}

bool GV_EventObject(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentEventObject);
    return true;
}
