/*
 * Connects scripts to the host platform: on-screen virtual keys, opening addresses, device and
 * system queries, and restarting into another game. Most handlers are thin: they read their
 * arguments and pass them to the Shell() object or to an input or file helper. The url_open forms
 * and outside callers meet in Tamrik_OpenURL, which sorts local files from addresses before
 * anything is opened. InitTamrikFunctions prepares achievements and callbacks and then registers
 * the tables, Tamrik_Tick moves the platform and the achievements on, and Tamrik_Shutdown saves
 * the achievement cache before freeing it.
 */
#include "Files/Function/Function_Tamrik.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Function/Function_Achievements.h"
#include "Files/Support/Support_DS.h"
#include "Files/Function/Function_GUI.h"
#include "Files/Function/Function_InertPlatform.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/AchievementQueue.h"
#include "Files/IO/Mac/LoadSave.h"
#include "Files/IO/PauseEvent.h"
#include "Files/IO/PlatformSystem.h"
#include "Files/IO/ScriptCallbacks.h"
#include "Files/IO/VirtualKeys.h"
#include "Files/Javascript/JS_GlobalSupport.h"
#include "Files/Option/OptionsIni.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Runner/ReleaseMode.h"
#include "Files/Runner/Startup.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Support/Time.h"
#include "Files/Shell/Shell.h"
#include "Platform/Mutex.h"

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace
{

constexpr double OS_MACOSX = 1.0;
// Includes the terminating zero, so the longest address OpenFileName can build has 1023
// characters.
constexpr int URL_BUFFER_SIZE = 1024;
constexpr int MAP_PATH_SIZE = 2048;
// Reported in three cases: a text without a scheme that names no known file, a file whose address
// is too long, and a malformed scheme.
constexpr const char* MESSAGE_PROTOCOL_MISSING = "Protocol missing from URL. Should start with http, https, mailto etc "
                                                 "or reference a saved or included file.";

// ---- virtual keys ----

bool VirtualKeyHandleValid(int handle)
{
    // Handles run from 1 to g_VirtualKeyCount and stand for array index handle - 1, so 0 is not a
    // handle. Callers must get true from this before they index the array.
    if (handle < 1 || handle > g_VirtualKeyCount || g_pVirtualKeys == nullptr)
    {
        Error_ReportWithContext("Illegal virtual key handle", false);
        return false;
    }
    return true;
}

TK_BUILTIN(F_VirtualKeyAdd)
{
    // Set first, so that a call that finds no free slot returns -1.
    Result_SetReal(result, -1);
    SVirtualKey* slot = IO_VirtualKeyFindFree();
    if (slot == nullptr) return;
    slot->x = TKGI32(args, 0);
    slot->y = TKGI32(args, 1);
    slot->width = TKGI32(args, 2);
    slot->height = TKGI32(args, 3);
    slot->key = TKGI32(args, 4);
    // The far edges are stored beside the size: x 10 with width 50 gives right 60. Code that moves
    // or resizes a key has to update both.
    slot->right = slot->x + slot->width;
    slot->bottom = slot->y + slot->height;
    // Clears what an earlier key may have left in the slot.
    slot->u = slot->v = slot->button = 0;
    // Assigned, not or-ed, so a new key starts without the shown flag until virtual_key_show sets
    // it.
    slot->flags = VIRTUAL_KEY_IN_USE;
    // The slot id counts from 0 and the handle from 1, matching the handle - 1 used by the
    // functions below.
    Result_SetReal(result, slot->id + 1);
}

TK_BUILTIN(F_VirtualKeyDelete)
{
    const int handle = TKGI32(args, 0);
    // Clears the in-use and shown flags together; the position and size stay in the slot until it
    // is filled again.
    if (VirtualKeyHandleValid(handle)) g_pVirtualKeys[handle - 1].flags = 0;
}

TK_BUILTIN(F_VirtualKeyShow)
{
    const int handle = TKGI32(args, 0);
    // Or-ing keeps the in-use flag, so the slot stays taken.
    if (VirtualKeyHandleValid(handle)) g_pVirtualKeys[handle - 1].flags |= VIRTUAL_KEY_SHOWN;
}

TK_BUILTIN(F_VirtualKeyHide)
{
    const int handle = TKGI32(args, 0);
    // Only the shown flag goes; the key keeps its slot and handle and can be shown again.
    if (VirtualKeyHandleValid(handle)) g_pVirtualKeys[handle - 1].flags &= ~VIRTUAL_KEY_SHOWN;
}

// ---- URLs ----

// The absolute path of a mapped file name (the mapping may give a relative one).
std::string AbsolutePath(const char* mapped)
{
    // realpath may write up to PATH_MAX bytes. It fails when the file cannot be resolved, and the
    // mapped name is then returned as it came.
    char resolved[PATH_MAX];
    if (realpath(mapped, resolved) != nullptr) return resolved;
    return mapped;
}

void OpenFileName(const char* text)
{
    char mapped[MAP_PATH_SIZE] = {0};
    // The save area is asked first, so a saved file hides a bundled one of the same name.
    if (LoadSave_SaveFileExists(text))
        LoadSave_MapToSaveArea(mapped, sizeof mapped, text);
    else if (LoadSave_BundleFileExists(text))
        LoadSave_MapToBundle(mapped, sizeof mapped, text);
    else
    {
        Error_ReportWithContext(MESSAGE_PROTOCOL_MISSING, false);
        return;
    }
    // A mapping that yields nothing ends the call without a report.
    if (mapped[0] == 0) return;
    const std::string path = AbsolutePath(mapped);
    char url[URL_BUFFER_SIZE];
    const int length = std::snprintf(url, sizeof url, "file://%s", path.c_str());
    // A path whose URL would not fit is refused rather than opened cut short.
    if (length < 0 || length >= URL_BUFFER_SIZE)
    {
        Error_ReportWithContext(MESSAGE_PROTOCOL_MISSING, false);
        return;
    }
    // Goes straight to the platform, because Tamrik_OpenURL refuses file addresses.
    Shell().Platform_OpenURL(url);
}

// Shared by the one, two and three argument forms. Only the first argument is used; the rest are
// counted and then ignored. The result is 0 whether or not something opens.
void F_UrlOpen(RValue& result, CInstance*, CInstance*, int argc, RValue* args, int expected)
{
    Result_SetReal(result, 0);
    if (argc != expected)
    {
        Error_ReportWithContext("Illegal argument count", false);
        return;
    }
    // Checked before reading, so a number is refused instead of being taken as a text.
    if (!Arg_IsString(args, 0))
    {
        Error_ReportWithContext("Illegal argument type", false);
        return;
    }
    Tamrik_OpenURL(TKGS(args, 0));
}

// A table entry has no room for an expected count, so it is fixed by the template argument.
template <int expected> TK_BUILTIN(F_UrlOpenN)
{
    F_UrlOpen(result, self, other, argc, args, expected);
}

TK_BUILTIN(F_UrlGetDomain)
{
    Result_SetString(result, "localhost");
}

// ---- device and operating-system queries ----

template <int value> TK_BUILTIN(F_Constant)
{
    // Serves queries whose answer is fixed on this platform, such as 0 for tilt and keypad and 1
    // for code_is_compiled.
    Result_SetReal(result, value);
}

TK_BUILTIN(F_GetTimer)
{
    // A double holds whole numbers exactly up to 2^53, about 285 years of microseconds, so no
    // precision is lost in practice.
    Result_SetReal(result, static_cast<double>(Time_GetMicroseconds()));
}

TK_BUILTIN(F_GetDevice)
{
    Result_SetReal(result, Platform_GetDeviceType());
}

TK_BUILTIN(F_OSGetConfig)
{
    Result_SetString(result, g_GameHeader.configName.c_str());
}

TK_BUILTIN(F_OSGetInfo)
{
    // The platform hands back the handle of a map, which gets the device id added and is then the
    // result.
    const int map = Shell().Platform_GetGLInfo();
    char* udid = nullptr;
    Shell().Platform_GetUDID(&udid);
    // The placeholder text means the platform has no id. The map then simply lacks the "udid" key,
    // so scripts have to test for it.
    if (udid != nullptr && std::strcmp(udid, "NOT YET SUPPORTED") != 0)
    {
        char text[2048];
        // At most 2047 characters are copied, which with the terminating zero fills the buffer
        // exactly.
        std::snprintf(text, sizeof text, "%.*s", 2047, udid);
        RValue cell;
        RValue_CreateString(&cell, text);
        // The lock covers only the change to the map. The cell is made before it and freed after
        // it, so the lock is held briefly.
        DS_GetMutex()->Lock();
        DS_MapAdd(map, "udid", cell);
        DS_GetMutex()->Unlock();
        RValue_Free(&cell);
    }
    // The text from Platform_GetUDID belongs to this function and is freed whether or not it was
    // used.
    MemoryManager::Free(udid);
    Result_SetReal(result, map);
}

TK_BUILTIN(F_OSGetLanguage)
{
    Result_SetString(result, Shell().Platform_GetLanguage());
}

TK_BUILTIN(F_OSGetRegion)
{
    Result_SetString(result, Shell().Platform_GetRegion());
}

TK_BUILTIN(F_DisplayGetDPIX)
{
    Result_SetReal(result, Shell().Platform_GetDPIX());
}

TK_BUILTIN(F_DisplayGetDPIY)
{
    Result_SetReal(result, Shell().Platform_GetDPIY());
}

TK_BUILTIN(F_MouseCheckButton)
{
    // The script's second argument goes first and its first argument second; the pressed and
    // released forms swap them in the same way.
    IO_MouseCheckButton(result, TKGI32(args, 1), TKGI32(args, 0));
}

TK_BUILTIN(F_MouseCheckButtonPressed)
{
    IO_MouseCheckButtonPressed(result, TKGI32(args, 1), TKGI32(args, 0));
}

TK_BUILTIN(F_MouseCheckButtonReleased)
{
    IO_MouseCheckButtonReleased(result, TKGI32(args, 1), TKGI32(args, 0));
}

TK_BUILTIN(F_DeviceMouseX)
{
    Result_SetReal(result, GR_View_MouseRoomX(TKGI32(args, 0)));
}

TK_BUILTIN(F_DeviceMouseY)
{
    Result_SetReal(result, GR_View_MouseRoomY(TKGI32(args, 0)));
}

TK_BUILTIN(F_OSIsNetworkConnected)
{
    Result_SetReal(result, Shell().Platform_IsNetworkConnected() ? 1 : 0);
}

TK_BUILTIN(F_OSLockOrientation)
{
    // The platform ignores the orientations here; the flags are still worked out as on a device that honours them.
    if (TKGR(args, 0) > 0)
    {
        // Allows only the orientation now in use. The flags stand for landscape, portrait, flipped
        // landscape and flipped portrait, so a current value of 1 gives false, true, false, false.
        const int current = Shell().Platform_GetOrientation();
        Shell().Platform_SetAllowedOrientations(current == 0, current == 1, current == 2, current == 3);
    }
    else
    {
        // Zero or a negative argument unlocks: the orientations from the game's own settings are
        // allowed again.
        Shell().Platform_SetAllowedOrientations(g_bOrientLandscape, g_bOrientPortrait, g_bOrientLandscapeFlipped,
                                                g_bOrientPortraitFlipped);
    }
    Result_SetReal(result, 0);
}

// ---- runner control ----

TK_BUILTIN(F_OvlReleaseMode)
{
    // A true argument turns the checks off.
    Runner_SetReleaseMode(!(TKGR(args, 0) < 0.5));
}

TK_BUILTIN(F_PlayerRun)
{
    const char* name = TKGS(args, 0);
    if (name == nullptr) return;
    char mapped[MAP_PATH_SIZE] = {0};
    // The bundle is used only when the save area has no file of that name. If neither has one, the
    // save area path is still passed on.
    if (!LoadSave_SaveFileExists(name) && LoadSave_BundleFileExists(name))
        LoadSave_MapToBundle(mapped, sizeof mapped, name);
    else
        LoadSave_MapToSaveArea(mapped, sizeof mapped, name);
    // The current game's file name goes along with the new one. Of the four script arguments only
    // the first is read.
    Runner_RequestChain(mapped, g_GameFileName);
    DebugConsole->Output("Launching game from tkg_player_run..\n");
}

TK_BUILTIN(F_PlayerRestarted)
{
    // The flag is stored in the negative, so it is turned round for the script.
    Result_SetReal(result, g_bNotRestarted ? 0 : 1);
}

TK_BUILTIN(F_PlayerLaunchArgs)
{
    Result_SetString(result, g_pszLaunchArgs);
}

// Both names of each function share one handler, so a change to the handler reaches both.
const SBuiltinEntry kVirtualKeys[] = {
    {"virtual_key_add", F_VirtualKeyAdd, 5, false},       {"Tamrik_AddVirtualKey", F_VirtualKeyAdd, 5, false},
    {"virtual_key_delete", F_VirtualKeyDelete, 1, false}, {"Tamrik_DeleteVirtualKey", F_VirtualKeyDelete, 1, false},
    {"virtual_key_show", F_VirtualKeyShow, 1, false},     {"Tamrik_ShowVirtualKey", F_VirtualKeyShow, 1, false},
    {"virtual_key_hide", F_VirtualKeyHide, 1, false},     {"Tamrik_HideVirtualKey", F_VirtualKeyHide, 1, false},
};

// The template number has to equal the argument count beside it, or F_UrlOpen would refuse every
// call of that name.
const SBuiltinEntry kURLs[] = {
    {"url_open", F_UrlOpenN<1>, 1, false},        {"Tamrik_OpenURL", F_UrlOpenN<1>, 1, false},
    {"url_open_ext", F_UrlOpenN<2>, 2, false},    {"Tamrik_OpenURL_ext", F_UrlOpenN<2>, 2, false},
    {"url_open_full", F_UrlOpenN<3>, 3, false},   {"Tamrik_OpenURL_full", F_UrlOpenN<3>, 3, false},
    {"url_get_domain", F_UrlGetDomain, 1, false},
};

// Mixes live queries with fixed answers through F_Constant. The 1 given for Tamrik_GetPlatform is
// the same number GetOSType returns. The two lambdas are one-line forwards to the shell with no
// use elsewhere.
const SBuiltinEntry kDeviceQueries[] = {
    {"get_timer", F_GetTimer, 0, false},
    {"Tamrik_GetTimer", F_GetTimer, 0, false},
    {"Tamrik_GetPlatform", F_Constant<1>, 0, false},
    {"Tamrik_GetDevice", F_GetDevice, 0, false},
    {"Tamrik_GetCPUDetails",
     [](RValue& result, CInstance*, CInstance*, int, RValue*)
     { Result_SetReal(result, Shell().Platform_GetCPUDetails()); },
     0, false},
    {"os_get_config", F_OSGetConfig, 0, false},
    {"Tamrik_GetConfig", F_OSGetConfig, 0, false},
    {"Tamrik_GetSessionKey", F_Constant<0>, 0, false},
    {"os_get_info", F_OSGetInfo, 0, false},
    {"os_get_language", F_OSGetLanguage, 0, false},
    {"os_get_region", F_OSGetRegion, 0, false},
    {"os_request_permission", F_Constant<0>, 1, false},
    {"os_check_permission", F_Constant<0>, 1, false},
    {"code_is_compiled", F_Constant<1>, 0, false},
    {"display_get_dpi_x", F_DisplayGetDPIX, 0, false},
    {"display_get_dpi_y", F_DisplayGetDPIY, 0, false},
    {"device_get_tilt_x", F_Constant<0>, 0, false},
    {"device_get_tilt_y", F_Constant<0>, 0, false},
    {"device_get_tilt_z", F_Constant<0>, 0, false},
    {"Tamrik_GetTiltX", F_Constant<0>, 0, false},
    {"Tamrik_GetTiltY", F_Constant<0>, 0, false},
    {"Tamrik_GetTiltZ", F_Constant<0>, 0, false},
    {"device_is_keypad_open", F_Constant<0>, 0, false},
    {"Tamrik_IsKeypadOpen", F_Constant<0>, 0, false},
    {"device_mouse_check_button", F_MouseCheckButton, 2, false},
    {"Tamrik_MouseCheckButton", F_MouseCheckButton, 2, false},
    {"device_mouse_check_button_pressed", F_MouseCheckButtonPressed, 2, false},
    {"Tamrik_MouseCheckButtonPressed", F_MouseCheckButtonPressed, 2, false},
    {"device_mouse_check_button_released", F_MouseCheckButtonReleased, 2, false},
    {"Tamrik_MouseCheckButtonReleased", F_MouseCheckButtonReleased, 2, false},
    {"device_mouse_x", F_DeviceMouseX, 1, false},
    {"Tamrik_MouseX", F_DeviceMouseX, 1, false},
    {"device_mouse_y", F_DeviceMouseY, 1, false},
    {"Tamrik_MouseY", F_DeviceMouseY, 1, false},
    {"os_is_network_connected", F_OSIsNetworkConnected, 0, false},
    {"os_powersave_enable",
     [](RValue&, CInstance*, CInstance*, int, RValue* args) { Shell().Platform_PowerSaveEnable(TKGB(args, 0)); }, 1,
     false},
    {"os_lock_orientation", F_OSLockOrientation, 1, false},
};

const SBuiltinEntry kRunnerControl[] = {
    {"ovl_release_mode", F_OvlReleaseMode, 1, true},
    {"tkg_player_run", F_PlayerRun, 4, false},
    {"tkg_player_restarted", F_PlayerRestarted, 0, false},
    {"tkg_player_launch_args", F_PlayerLaunchArgs, 0, false},
};

bool HasScheme(const char* text)
{
    const char* colon = std::strchr(text, ':');
    // A colon at index 1 follows a single letter, as in the drive of "C:/a.txt", so such a text
    // counts as a file name. A leading colon passes here and is turned down later by ValidScheme.
    return colon != nullptr && colon != text + 1;
}

// A scheme is a letter followed by letters, digits, '+', '-' or '.' (so the opener never sees a text that starts
// like one of its own options).
bool ValidScheme(const char* text)
{
    const char* colon = std::strchr(text, ':');
    if (colon == text || !std::isalpha(static_cast<unsigned char>(text[0]))) return false;
    for (const char* p = text; p < colon; ++p)
        if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '+' && *p != '-' && *p != '.') return false;
    return true;
}

} // namespace

void Tamrik_OpenURL(const char* text)
{
    if (text == nullptr) return;
    // Without a scheme the text is looked up as a saved or bundled file; nothing below applies to
    // it.
    if (!HasScheme(text))
    {
        OpenFileName(text);
        return;
    }
    static const char FILE_PREFIX[] = "file:/";
    // The length test comes first, so the loop reads only characters that exist. Letters are
    // lowered before comparing, so "FILE:/" matches as well.
    bool isFile = std::strlen(text) >= 6;
    for (int i = 0; isFile && i < 6; ++i)
        isFile = std::tolower(static_cast<unsigned char>(text[i])) == FILE_PREFIX[i];
    if (isFile)
    {
        Error_ReportWithContext("file URI protocol not support.", false);
        return;
    }
    // Last check before the platform gets the text, so a scheme with a space or a leading digit is
    // reported and not opened.
    if (!ValidScheme(text))
    {
        Error_ReportWithContext(MESSAGE_PROTOCOL_MISSING, false);
        return;
    }
    Shell().Platform_OpenURL(text);
}

void InitTamrikFunctions()
{
    // Achievements and script callbacks are set up before the saved cache is loaded and the
    // platform's achievements start. Keep these four calls in this order, ahead of the tables.
    Achievements_Init();
    ScriptCallback_Init();
    Achievements_LoadCache();
    Shell().Platform_InitAchievements();
    Builtin_RegisterTable(kVirtualKeys);
    InitAchievementFunctions();
    Builtin_RegisterTable(kURLs);
    Builtin_RegisterTable(kDeviceQueries);
    InitGUIFunctions();
    InitInertPlatformFunctions();
    InitTamrikDigestFunctions();
    Builtin_RegisterTable(kRunnerControl);
    InitOtherPlatformFunctions();
    InitJSSupportFunctions();
}

void Tamrik_Tick()
{
    // The platform goes first, so whatever it delivers can be picked up by the achievement and
    // pause steps within the same tick.
    Shell().Platform_Tick();
    Achievements_Step();
    PauseEvent_Tick();
}

void Tamrik_Shutdown()
{
    // Saving has to come before freeing, which drops the data to be saved. The platform is shut
    // down last, so it is still there during both steps.
    Achievements_SaveCache();
    Achievements_Free();
    Shell().Platform_Shutdown();
}

double GetOSType()
{
    return OS_MACOSX;
}
