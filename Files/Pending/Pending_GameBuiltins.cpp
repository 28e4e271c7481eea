#include "Files/Pending/Pending_GameBuiltins.h"

#include "Files/Base/RValue.h"
#include "Files/Base/StringValue.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/PlatformTestSeams.h"

#include <cmath>
#include <cstring>
#include <string>

namespace
{
void Real(RValue& result, double value)
{
    RValue_Release(&result);
    result.val = value;
    result.kind = KIND_REAL;
}

double ArgReal(RValue* args, int argc, int i)
{
    if (i >= argc) return 0;
    const RValue& v = args[i];
    switch (v.Kind())
    {
        case KIND_REAL:
        case KIND_BOOL:
            return v.val;
        case KIND_INT32:
            return v.v32;
        case KIND_INT64:
            return static_cast<double>(v.v64);
        default:
            return 0;
    }
}

int ArgInt(RValue* args, int argc, int i)
{
    return static_cast<int>(std::trunc(ArgReal(args, argc, i)));
}

const char* ArgText(RValue* args, int argc, int i)
{
    if (i >= argc || args[i].Kind() != KIND_STRING || args[i].pString == nullptr) return "";
    return args[i].pString->m_pText;
}

// Platform services.
void F_ExtensionStubReal(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    if (!Platform_TakeExtensionAnswer(r)) Real(r, 0);
}
void F_ExtensionStubString(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    if (!Platform_TakeExtensionAnswer(r)) RValue_SetString(&r, "");
}
void F_OsIsPaused(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, 0);
}
void F_DeviceMouseCheckButton(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    IO_MouseCheckButton(r, ArgInt(args, argc, 1), ArgInt(args, argc, 0));
}
void F_DeviceMouseX(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    Real(r, GR_View_MouseRoomX(ArgInt(args, argc, 0)));
}
// The GUI layer's mapping belongs to the display services; until they land the GUI position is not known.
void F_DeviceMouseToGui(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, 0);
}

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

void F_Base64Encode(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    const std::string in = ArgText(args, argc, 0);
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3)
    {
        uint32_t n = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) n |= static_cast<uint8_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) n |= static_cast<uint8_t>(in[i + 2]);
        out += kBase64[(n >> 18) & 63];
        out += kBase64[(n >> 12) & 63];
        out += i + 1 < in.size() ? kBase64[(n >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kBase64[n & 63] : '=';
    }
    RValue_SetString(&r, out.c_str());
}

// Decodes up to the first character outside the alphabet, the incomplete group in front of it included; the text
// ends at its first NUL byte.
void F_Base64Decode(RValue& r, CInstance*, CInstance*, int argc, RValue* args)
{
    const char* in = ArgText(args, argc, 0);
    std::string out;
    uint32_t bits = 0;
    int count = 0;
    for (const char* p = in; *p != '\0'; ++p)
    {
        const char* at = std::strchr(kBase64, *p);
        if (at == nullptr) break;
        bits = (bits << 6) | static_cast<uint32_t>(at - kBase64);
        count += 6;
        if (count >= 8)
        {
            count -= 8;
            out += static_cast<char>((bits >> count) & 0xFF);
        }
    }
    RValue_SetString(&r, out.c_str());
}
} // namespace

void Pending_RegisterPlatformBuiltins()
{
    Builtin_Register("extension_stubfunc_real", F_ExtensionStubReal, -1, false);
    Builtin_Register("extension_stubfunc_string", F_ExtensionStubString, -1, false);
    Builtin_Register("os_is_paused", F_OsIsPaused, 0, false);
    Builtin_Register("device_mouse_check_button", F_DeviceMouseCheckButton, 2, false);
    Builtin_Register("device_mouse_x", F_DeviceMouseX, 1, false);
    Builtin_Register("device_mouse_x_to_gui", F_DeviceMouseToGui, 1, false);
    Builtin_Register("device_mouse_y_to_gui", F_DeviceMouseToGui, 1, false);
    Builtin_Register("base64_encode", F_Base64Encode, 1, false);
    Builtin_Register("base64_decode", F_Base64Decode, 1, false);
}
