/*
 * Debug built-ins for scripts: printing messages, running diagnostic commands and handing out
 * native window pointers. Printed messages go to ErrorConsole and debug_event texts to the memory
 * manager's event log; both are then offered to the debugger through Debug_TagIfAllowed. The text
 * of debug_event doubles as a command when it begins like an entry of kDebugCommands. The
 * remaining names are stubs that keep calls written for other platforms working, and the Windows 8
 * ones are registered separately from the rest.
 */
#include "Files/Function/Function_Debug.h"

#include "Files/Base/ObjectBase.h"
#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueString.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/CallStack.h"
#include "Files/Code/VMVariableRef.h"
#include "Files/Function/Function_Result.h"
#include "Files/Function/Function_Type.h"
#include "Files/Debug/Debug_Link.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Shell/Shell.h"

#include <cstring>

void Debug_TagIfAllowed(const char* text)
{
    // The text goes in as an argument to "%s" and not as the format itself, so percent signs in it
    // stay literal.
    if (g_bNewFormatData && !g_GameHeader.debugOff) Debug_AddTag(1, "%s", text);
}

namespace
{
// The characters sent per piece; the buffer adds one byte for the terminator.
constexpr size_t kDebugPiece = 1023;

TK_BUILTIN(F_ShowDebugMessage)
{
    // Set only when a non-string value had to be converted. A string's own text is borrowed from
    // the argument and must not be freed here.
    char* made = nullptr;
    const char* text;
    if (args[0].Kind() == KIND_STRING)
        text = args[0].pString != nullptr ? args[0].pString->m_pText : nullptr;
    else
        text = made = RValue_ToNewText(&args[0]);
    // A string without text prints as an empty line.
    if (text == nullptr) text = "";
    size_t remaining = std::strlen(text);
    const char* p = text;
    // Long texts are sent in pieces. One of 2500 characters goes out as 1023, 1023 and a last 454,
    // while one of up to 1024 skips the loop and goes out whole.
    if (remaining > kDebugPiece + 1)
    {
        char piece[kDebugPiece + 1];
        while (remaining > kDebugPiece)
        {
            std::memcpy(piece, p, kDebugPiece);
            piece[kDebugPiece] = 0;
            // No line break here, so the pieces join up; only the last output below ends the line.
            ErrorConsole->Output("%s", piece);
            p += kDebugPiece;
            remaining -= kDebugPiece;
        }
    }
    ErrorConsole->Output("%s\n", p);
    // The debugger gets the whole text, not the pieces. This must come before the free, as text
    // may point to the converted copy.
    Debug_TagIfAllowed(text);
    if (made != nullptr) MemoryManager::Free(made);
}

TK_BUILTIN(F_ShowDebugOverlay)
{
    // Only the bit of value 2 changes; the other display flags keep their state.
    g_DebugDisplayFlags = TKGB(args, 0) ? g_DebugDisplayFlags | 2u : g_DebugDisplayFlags & ~2u;
}

struct SDebugCommand
{
    const char* name;
    // How many leading characters of the script's text must match the name.
    size_t compared;
    void (*run)();
};

// Matching is by prefix, so text after a command is ignored: "VMTraceOn now" still turns tracing
// on. DumpMemory compares only 6 characters, so anything beginning with "DumpMe" runs it. No
// entry's prefix matches another's, so their order does not matter.
const SDebugCommand kDebugCommands[] = {
    {"DumpMemory", 6, [] { MemoryManager::DumpMemory(); }},
    {"VMTraceOn", 9, [] { ObjectBase_SetTraceEnabled(true); }},
    {"VMTraceOff", 10, [] { ObjectBase_SetTraceEnabled(false); }},
    {"VMBadRefsIgnore", 15, [] { BadReferenceSwitch = true; }},
    {"VMBadRefsCrash", 14, [] { BadReferenceSwitch = false; }},
};

TK_BUILTIN(F_DebugEvent)
{
    const char* text = TKGS(args, 0);
    if (text == nullptr) text = "";
    // The text is logged whether or not it turns out to be a command.
    MemoryManager::LogEvent("%s", text);
    for (const SDebugCommand& command : kDebugCommands)
        if (std::strncmp(text, command.name, command.compared) == 0)
        {
            command.run();
            break;
        }
    Debug_TagIfAllowed(text);
}

// Overwrites the value's fields directly without releasing what it held, so result must not arrive
// owning anything.
void SetPointer(RValue& result, void* pointer)
{
    result.ptr = pointer;
    result.flags = 0;
    result.kind = KIND_PTR;
}

TK_BUILTIN(F_WindowHandle)
{
    SetPointer(result, Shell().Mac_GetWindow());
}

TK_BUILTIN(F_WindowDevice)
{
    // On this platform the device handed to scripts is the OpenGL context.
    SetPointer(result, Shell().Mac_GetGLContext());
}

// Names kept for other platforms: nothing happens and the result stays undefined.
TK_BUILTIN(F_NoEffect) {}

TK_BUILTIN(F_Win8Stub)
{
    DebugConsole->Output("Windows8 functionality not supported\n");
    // Unlike F_NoEffect, the stub gives a real 0, so scripts that use the result get a number.
    Result_SetReal(result, 0);
}

// The names share one stub that reads no arguments; the counts differ only to fit each call as
// scripts write it.
const SBuiltinEntry kWin8Names[] = {
    {"win8_livetile_tile_notification", F_Win8Stub, 4, false},
    {"win8_livetile_tile_clear", F_Win8Stub, 0, false},
    {"win8_livetile_badge_notification", F_Win8Stub, 1, false},
    {"win8_livetile_badge_clear", F_Win8Stub, 0, false},
    {"win8_livetile_queue_enable", F_Win8Stub, 1, false},
    {"win8_appbar_enable", F_Win8Stub, 1, false},
    {"win8_appbar_add_element", F_Win8Stub, 6, false},
    {"win8_appbar_remove_element", F_Win8Stub, 1, false},
    {"win8_share_image", F_Win8Stub, 3, false},
    {"win8_share_screenshot", F_Win8Stub, 2, false},
    {"win8_share_file", F_Win8Stub, 3, false},
    {"win8_share_url", F_Win8Stub, 3, false},
    {"win8_share_text", F_Win8Stub, 3, false},
    {"win8_settingscharm_add_entry", F_Win8Stub, 2, false},
    {"win8_settingscharm_add_html_entry", F_Win8Stub, 3, false},
    {"win8_settingscharm_add_xaml_entry", F_Win8Stub, 4, false},
    {"win8_settingscharm_set_xaml_property", F_Win8Stub, 4, false},
    {"win8_settingscharm_get_xaml_property", F_Win8Stub, 3, false},
    {"win8_settingscharm_remove_entry", F_Win8Stub, 1, false},
    {"win8_search_enable", F_Win8Stub, 1, false},
    {"win8_search_disable", F_Win8Stub, 0, false},
    {"win8_search_add_suggestions", F_Win8Stub, 1, false},
    {"win8_device_touchscreen_available", F_Win8Stub, 0, false},
    {"win8_secondarytile_pin", F_Win8Stub, 8, false},
    {"win8_secondarytile_delete", F_Win8Stub, 1, false},
    {"win8_secondarytile_badge_notification", F_Win8Stub, 2, false},
    {"win8_livetile_notification_begin", F_Win8Stub, 1, false},
    {"win8_livetile_notification_secondary_begin", F_Win8Stub, 2, false},
    {"win8_livetile_notification_expiry", F_Win8Stub, 1, false},
    {"win8_livetile_notification_tag", F_Win8Stub, 1, false},
    {"win8_livetile_notification_text_add", F_Win8Stub, 1, false},
    {"win8_livetile_notification_image_add", F_Win8Stub, 1, false},
    {"win8_livetile_notification_end", F_Win8Stub, 0, false},
};
} // namespace

const SBuiltinEntry kDebugBuiltins[] = {
    {"show_debug_message", F_ShowDebugMessage, 1, false},
    {"show_debug_overlay", F_ShowDebugOverlay, 1, false},
    {"debug_event", F_DebugEvent, 1, false},
    {"debug_get_callstack", F_DebugGetCallstack, 0, false},
    {"window_handle", F_WindowHandle, 0, false},
    {"window_device", F_WindowDevice, 0, false},
    {"set_program_priority", F_NoEffect, 1, false},
    {"set_application_title", F_NoEffect, 1, false},
    {"clipboard_has_text", F_NoEffect, 0, false},
    {"clipboard_get_text", F_NoEffect, 0, false},
    {"clipboard_set_text", F_NoEffect, 1, false},
};

void InitDebugFunctions()
{
    Builtin_RegisterTable(kDebugBuiltins);
}

void InitWin8Functions()
{
    Builtin_RegisterTable(kWin8Names);
}
