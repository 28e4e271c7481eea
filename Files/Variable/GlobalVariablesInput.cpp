// Mouse and keyboard state, frame rates, the event action, the application surface and the font page size.
#include "Files/Variable/GlobalVariables.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Font/FontTable.h"
#include "Files/Font/TextCodec.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/InputState.h"
#include "Files/Run/RunState.h"
#include "Files/Graphics/Timing.h"

namespace
{
// All the mouse variables here use this one device; they ignore the array index, so it cannot
// select another.
constexpr int kMouseDevice = 0;

void SetText(RValue* out, const char* text)
{
    RValue_Release(out);
    RValue_CreateString(out, text);
}

// Null stands for any value without text, and the callers treat it differently:
// SV_KeyboardLastchar leaves the old character, while SV_KeyboardString passes the null on.
const char* TextOf(const RValue* value)
{
    return value->Kind() == KIND_STRING && value->pString != nullptr ? value->pString->m_pText : nullptr;
}
} // namespace

bool GV_MouseX(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, GR_View_MouseRoomX(kMouseDevice));
    return true;
}

bool GV_MouseY(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, GR_View_MouseRoomY(kMouseDevice));
    return true;
}

bool GV_MouseButton(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, IO_GetMouseButton(kMouseDevice));
    return true;
}

bool SV_MouseButton(CInstance*, int, RValue* value)
{
    // The number is rounded like other integer variables and handed on without a range check here;
    // the last-button and key setters do the same.
    IO_SetMouseButton(Variable_Rounded(value), kMouseDevice);
    return true;
}

bool GV_MouseLastbutton(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, IO_GetMouseLastButton(kMouseDevice));
    return true;
}

bool SV_MouseLastbutton(CInstance*, int, RValue* value)
{
    IO_SetMouseLastButton(Variable_Rounded(value), kMouseDevice);
    return true;
}

bool GV_KeyboardKey(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, IO_GetCurrentKey());
    return true;
}

bool SV_KeyboardKey(CInstance*, int, RValue* value)
{
    IO_SetCurrentKey(Variable_Rounded(value));
    return true;
}

bool GV_KeyboardLastkey(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, IO_GetLastKey());
    return true;
}

bool SV_KeyboardLastkey(CInstance*, int, RValue* value)
{
    IO_SetLastKey(Variable_Rounded(value));
    return true;
}

bool GV_KeyboardLastchar(CInstance*, int, RValue* out)
{
    // The braces build a sequence of one 16-bit unit, so only the low 16 bits of the character
    // count. The text can be longer than one byte: 0x00E9 encodes as the two bytes C3 A9.
    const std::string text = Text_EncodeUTF8({static_cast<uint16_t>(IO_GetLastChar())});
    SetText(out, text.c_str());
    return true;
}

// Only the first byte of the text is kept, read as a signed character.
bool SV_KeyboardLastchar(CInstance*, int, RValue* value)
{
    const char* text = TextOf(value);
    // An empty string stores 0, because its first byte is the terminator. A value that is not a
    // string changes nothing.
    if (text != nullptr) IO_SetLastChar(static_cast<signed char>(text[0]));
    return true;
}

bool GV_KeyboardString(CInstance*, int, RValue* out)
{
    SetText(out, IO_GetKeyboardString());
    return true;
}

bool SV_KeyboardString(CInstance*, int, RValue* value)
{
    IO_SetKeyboardString(TextOf(value));
    return true;
}

bool GV_Fps(CInstance*, int, RValue* out)
{
    // Reads a stored figure, whereas GV_FpsReal asks the timing code at each read, so the two can
    // differ within one frame.
    Variable_SetReal(out, g_Fps);
    return true;
}

bool GV_FpsReal(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, Timing_RealFrameRate());
    return true;
}

bool GV_EventAction(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, g_ActionNumber);
    return true;
}

bool GV_ApplicationSurface(CInstance*, int, RValue* out)
{
    // The id is fetched at each read instead of being kept here, so the result follows whatever
    // the surface code currently reports.
    Variable_SetReal(out, GR_AppSurface_GetId());
    return true;
}

bool GV_FontTexturePageSize(CInstance*, int, RValue* out)
{
    Variable_SetReal(out, FontTexturePageSize);
    return true;
}

bool SV_FontTexturePageSize(CInstance*, int, RValue* value)
{
    // Goes through the script argument reader, with value treated as an argument list and 0 as the
    // position in it, so its conversion rules apply here and not those of Variable_Rounded. The
    // setter only stores the size.
    FontTexturePageSize = TKGI32(value, 0);
    return true;
}
