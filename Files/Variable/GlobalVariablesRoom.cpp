// The current room as the game's code sees it: which room plays (and the request to change it), its size, caption,
// speed, persistence, background colour and its instances.
#include "Files/Variable/GlobalVariables.h"

#include "Files/Base/RValue.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Command/Command.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomTable.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/MemoryManager.h"

#include <cmath>

namespace
{
constexpr int kNoOne = -4;
} // namespace

bool GV_Room(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentRoomIndex);
    return true;
}

// The room changes at the end of the step; a room that does not exist is a fatal error and the game quits. The value
// is converted like every other number (a string or pointer payload is never read as a real).
bool SV_Room(CInstance*, int, RValue* value)
{
    Command_RoomGoto(Variable_Rounded(value));
    return true;
}

bool GV_RoomFirst(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, Room_First());
    return true;
}

bool GV_RoomLast(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, Room_Last());
    return true;
}

bool GV_InstanceCount(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentRoom != nullptr ? g_CurrentRoom->m_Active.m_count : 0);
    return true;
}

bool GV_InstanceId(CInstance*, int arrayIndex, RValue* out)
{
    double id = kNoOne;
    if (g_CurrentRoom != nullptr && arrayIndex >= 0 && arrayIndex < g_CurrentRoom->m_Active.m_count)
    {
        CInstance* instance = g_CurrentRoom->m_Active.m_pFirst;
        for (int i = 0; i < arrayIndex && instance != nullptr; ++i)
            instance = instance->m_pNext;
        if (instance != nullptr) id = instance->m_id;
    }
    Variable_SetReal(out, id);
    return true;
}

// The room fields below read 0 (or no caption) and ignore writes while no room plays.
bool GV_RoomWidth(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentRoom != nullptr ? g_CurrentRoom->m_width : 0);
    return true;
}

bool SV_RoomWidth(CInstance*, int, RValue* value)
{
    const int32_t width = Variable_Rounded(value);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->m_width = width;
    return true;
}

bool GV_RoomHeight(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentRoom != nullptr ? g_CurrentRoom->m_height : 0);
    return true;
}

bool SV_RoomHeight(CInstance*, int, RValue* value)
{
    const int32_t height = Variable_Rounded(value);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->m_height = height;
    return true;
}

bool GV_RoomCaption(CInstance*, int, RValue* out)
{
    RValue_Release(out);
    RValue_CreateString(out, g_CurrentRoom != nullptr ? g_CurrentRoom->m_pCaption : nullptr);
    return true;
}

// A string replaces the caption with a copy of its text; any other kind leaves the room without caption.
bool SV_RoomCaption(CInstance*, int, RValue* value)
{
    if (g_CurrentRoom == nullptr) return true;
    const bool hasText = value->Kind() == KIND_STRING && value->pString != nullptr;
    char* caption = hasText ? String_Dup(value->pString->m_pText) : nullptr;
    TK_FREE(g_CurrentRoom->m_pCaption);
    g_CurrentRoom->m_pCaption = caption;
    return true;
}

// New-format games pace themselves by the game speed timer, older ones by the room's speed.
bool GV_RoomSpeed(CInstance*, int, RValue* out)
{
    double speed = 0;
    if (g_bNewFormatData)
        speed = FrameTimer_GetFPS(&g_GameSpeedTimer);
    else if (g_CurrentRoom != nullptr)
        speed = g_CurrentRoom->m_speed;
    Variable_SetReal(out, speed);
    return true;
}

// The rounded value decides whether the speed is acceptable; the room stores the number truncated.
bool SV_RoomSpeed(CInstance*, int, RValue* value)
{
    const double speed = Variable_Number(value);
    if (std::lrint(speed) < 1)
    {
        Error_ReportWithContext("Trying to set the room speed to a value <= 0.", false);
        return false;
    }
    if (g_bNewFormatData)
        Run_SetGameSpeedTimer(speed);
    else if (g_CurrentRoom != nullptr)
        g_CurrentRoom->m_speed = Real_ClampToInt32(speed);
    return true;
}

bool GV_RoomPersistent(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentRoom != nullptr && g_CurrentRoom->m_persistent ? 1 : 0);
    return true;
}

bool SV_RoomPersistent(CInstance*, int, RValue* value)
{
    const bool persistent = Variable_Flag(value);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->m_persistent = persistent;
    return true;
}

bool GV_BackgroundColor(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentRoom != nullptr ? g_CurrentRoom->m_colour : 0);
    return true;
}

bool SV_BackgroundColor(CInstance*, int, RValue* value)
{
    const int32_t colour = Variable_Rounded(value);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->m_colour = colour;
    return true;
}

bool GV_BackgroundShowcolor(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_CurrentRoom != nullptr && g_CurrentRoom->m_showColour ? 1 : 0);
    return true;
}

bool SV_BackgroundShowcolor(CInstance*, int, RValue* value)
{
    const bool show = Variable_Flag(value);
    if (g_CurrentRoom != nullptr) g_CurrentRoom->m_showColour = show;
    return true;
}
