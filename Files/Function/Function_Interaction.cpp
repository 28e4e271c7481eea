/*
 * Handles the keyboard, mouse and splash calls of game code: the handlers read their arguments
 * with the TKG readers and either write a real into result or change input or splash state. Key
 * checks go through KeyCheck over the g_IOFrame arrays and mouse checks through ButtonCheck with a
 * query function, and both understand codes for none and any. Splash setters store into
 * g_SplashSettings, and the show handlers use those values when they call the Splash functions.
 * The tables bind script names to handlers, and InitInteractionFunctions hands them to the
 * registry.
 */
#include "Files/Function/Function_Interaction.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowControl.h"
#include "Files/Option/Splash.h"
#include "Files/Function/Function_Dialogs.h"
#include "Files/Function/Function_Gesture.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Base/StringValue.h"
#include "Files/Support/MemoryManager.h"
#include "Files/Shell/Shell.h"

#include <cstdlib>

SSplashSettings g_SplashSettings = {};

namespace
{

constexpr int KEY_NONE = 0;
constexpr int KEY_ANY = 1;
constexpr int BUTTON_NONE = 0;
// Any is -1 here, not 1 as for keys, because 1 is a real button that ButtonCheck queries.
constexpr int BUTTON_ANY = -1;

// Stored by device_mouse_dbclick_enable; nothing reads it.
bool g_DoubleClickEnabled = false;

// Overwrites the three fields without releasing an earlier value, so result must not own a string
// or other counted data when it gets here. LayerBuiltin_SetReal is the variant that releases
// first.
void SetReal(RValue& result, double value)
{
    result.val = value;
    result.flags = 0;
    result.kind = KIND_REAL;
}

// keyboard_check over one of the frame key arrays: 0 asks whether no key is set, 1 whether any is.
double KeyCheck(const uint8_t* keys, int key)
{
    if (key == KEY_NONE || key == KEY_ANY)
    {
        bool any = false;
        for (int k = 0; k < IO_KEY_COUNT; ++k)
            any = any || keys[k] != 0;
        // One comparison serves both codes: with a key set, any is true, so code 1 gives true ==
        // true, 1.0, and code 0 gives false == true, 0.0; with none set the answers swap.
        return (key == KEY_ANY) == any ? 1.0 : 0.0;
    }
    // The range test comes before the array read, so a negative or too large key from a script
    // answers 0 instead of reading outside the array.
    return key >= 2 && key < IO_KEY_COUNT && keys[key] != 0 ? 1.0 : 0.0;
}

using ButtonQuery = bool (*)(int button, int device);

// Takes the query as a parameter so that down, pressed and released share the handling of the
// special codes. Only buttons 1 to 3 are asked for those; a further button does not count as any.
double ButtonCheck(ButtonQuery query, int button, int device)
{
    if (button == BUTTON_NONE || button == BUTTON_ANY)
    {
        bool any = query(1, device) || query(2, device) || query(3, device);
        return (button == BUTTON_ANY) == any ? 1.0 : 0.0;
    }
    return query(button, device) ? 1.0 : 0.0;
}

TK_BUILTIN(F_KeyboardCheck)
{
    SetReal(result, KeyCheck(g_IOFrame.keysDown, TKGI32(args, 0)));
}

TK_BUILTIN(F_KeyboardCheckPressed)
{
    SetReal(result, KeyCheck(g_IOFrame.keysPressed, TKGI32(args, 0)));
}

TK_BUILTIN(F_KeyboardCheckReleased)
{
    SetReal(result, KeyCheck(g_IOFrame.keysReleased, TKGI32(args, 0)));
}

TK_BUILTIN(F_KeyboardSetMap)
{
    IO_SetKeyMap(TKGI32(args, 0), TKGI32(args, 1));
}

TK_BUILTIN(F_KeyboardGetMap)
{
    SetReal(result, IO_MapKey(TKGI32(args, 0)));
}

TK_BUILTIN(F_KeyboardUnsetMap)
{
    IO_ResetKeyMap();
}

TK_BUILTIN(F_KeyboardKeyPress)
{
    Shell().Mac_FakeKeyDown(TKGI32(args, 0));
}

TK_BUILTIN(F_KeyboardKeyRelease)
{
    Shell().Mac_FakeKeyUp(TKGI32(args, 0));
}

TK_BUILTIN(F_KeyboardClear)
{
    IO_ClearKey(TKGI32(args, 0));
}

// The script call has no device argument and is fixed to device 0; code that needs another device
// calls IO_MouseCheckButton itself.
TK_BUILTIN(F_MouseCheckButton)
{
    IO_MouseCheckButton(result, TKGI32(args, 0), 0);
}

TK_BUILTIN(F_MouseCheckButtonPressed)
{
    IO_MouseCheckButtonPressed(result, TKGI32(args, 0), 0);
}

TK_BUILTIN(F_MouseCheckButtonReleased)
{
    IO_MouseCheckButtonReleased(result, TKGI32(args, 0), 0);
}

TK_BUILTIN(F_MouseWheelUp)
{
    SetReal(result, IO_WheelUp(0) ? 1.0 : 0.0);
}

TK_BUILTIN(F_MouseWheelDown)
{
    SetReal(result, IO_WheelDown(0) ? 1.0 : 0.0);
}

TK_BUILTIN(F_MouseClear)
{
    int button = TKGI32(args, 0);
    // Button -1 clears 1 to IO_BUTTON_COUNT one by one, inclusive because buttons count from 1.
    // Button 0 has no special meaning here and is passed on like a single button.
    if (button == BUTTON_ANY)
    {
        for (int b = 1; b <= IO_BUTTON_COUNT; ++b)
            IO_ClearButton(b, 0);
    }
    else
    {
        IO_ClearButton(button, 0);
    }
}

TK_BUILTIN(F_IOClear)
{
    IO_Clear();
}

TK_BUILTIN(F_DeviceMouseDbclickEnable)
{
    // The table entry declares no arguments, so the count is checked before args[0] is read; a
    // call without one leaves the flag unchanged.
    if (argc > 0) g_DoubleClickEnabled = TKGB(args, 0);
}

// Built-ins registered for old games that do nothing here; the result stays as the caller prepared it.
TK_BUILTIN(F_NoEffect) {}

TK_BUILTIN(F_SplashSetCaption)
{
    MemoryManager::Free(g_SplashSettings.caption);
    const char* text = TKGS(args, 0);
    // The text is duplicated because the setting outlives the call and frees its copy at the next
    // change; a null text becomes an empty one.
    g_SplashSettings.caption = String_Dup(text != nullptr ? text : "");
}

// The member pointer is a template argument, so each flag gets its own function with the plain
// built-in signature that the table needs, and no field has to be looked up at run time.
template <bool SSplashSettings::*Field> TK_BUILTIN(F_SplashSetFlag)
{
    g_SplashSettings.*Field = TKGB(args, 0);
}

TK_BUILTIN(F_SplashSetSize)
{
    g_SplashSettings.width = TKGI32(args, 0);
    g_SplashSettings.height = TKGI32(args, 1);
}

TK_BUILTIN(F_SplashSetColor)
{
    g_SplashSettings.colour = TKGI32(args, 0);
}

TK_BUILTIN(F_SplashSetScale)
{
    g_SplashSettings.scale = TKGR(args, 0);
}

TK_BUILTIN(F_SplashShowVideo)
{
    Splash_ShowVideo(TKGS(args, 0), g_SplashSettings.fullScreen, TKGB(args, 1));
    // Runs after the splash call returns, so key and button state gathered before that point is
    // dropped rather than seen by later checks.
    IO_Clear();
}

TK_BUILTIN(F_SplashShowImage)
{
    Splash_ShowImage(TKGS(args, 0), g_SplashSettings.fullScreen, TKGI32(args, 1));
    IO_Clear();
}

TK_BUILTIN(F_SplashShowText)
{
    Splash_ShowText(TKGS(args, 0), TKGI32(args, 1));
    IO_Clear();
}

// show_image, show_video and show_text store full screen and its negation as the main setting first.
void StoreShowFullScreen(RValue* args)
{
    // Full screen is stored first, as main is derived from it: argument true gives fullScreen true
    // and main false. Both outlast the call, so a later splash_show_image uses this fullScreen
    // too.
    g_SplashSettings.fullScreen = TKGB(args, 1);
    g_SplashSettings.main = !g_SplashSettings.fullScreen;
}

TK_BUILTIN(F_ShowImage)
{
    StoreShowFullScreen(args);
    Splash_ShowImage(TKGS(args, 0), g_SplashSettings.fullScreen, TKGI32(args, 2));
    IO_Clear();
}

TK_BUILTIN(F_ShowVideo)
{
    StoreShowFullScreen(args);
    Splash_ShowVideo(TKGS(args, 0), g_SplashSettings.fullScreen, TKGB(args, 2));
    IO_Clear();
}

TK_BUILTIN(F_ShowText)
{
    StoreShowFullScreen(args);
    // Splash_ShowText gets neither the colour nor the full-screen flag as a parameter, so both are
    // stored before it is called.
    g_SplashSettings.colour = TKGI32(args, 2);
    Splash_ShowText(TKGS(args, 0), TKGI32(args, 3));
    IO_Clear();
}

// The number is the argument count and has to cover the highest index a handler reads, since these
// handlers do not look at argc: F_ShowText reads args[3], so show_text declares 4.
const SBuiltinEntry kSplash[] = {
    {"splash_set_caption", F_SplashSetCaption, 1, true},
    {"splash_set_fullscreen", F_SplashSetFlag<&SSplashSettings::fullScreen>, 1, true},
    {"splash_set_border", F_SplashSetFlag<&SSplashSettings::border>, 1, true},
    {"splash_set_size", F_SplashSetSize, 2, true},
    {"splash_set_adapt", F_SplashSetFlag<&SSplashSettings::adapt>, 1, true},
    {"splash_set_top", F_SplashSetFlag<&SSplashSettings::top>, 1, true},
    {"splash_set_color", F_SplashSetColor, 1, true},
    {"splash_set_main", F_SplashSetFlag<&SSplashSettings::main>, 1, true},
    {"splash_set_scale", F_SplashSetScale, 1, true},
    {"splash_set_cursor", F_SplashSetFlag<&SSplashSettings::cursor>, 1, true},
    {"splash_set_interrupt", F_SplashSetFlag<&SSplashSettings::interrupt>, 1, true},
    {"splash_set_stop_key", F_SplashSetFlag<&SSplashSettings::stopKey>, 1, true},
    {"splash_set_stop_mouse", F_SplashSetFlag<&SSplashSettings::stopMouse>, 1, true},
    {"splash_show_video", F_SplashShowVideo, 2, true},
    {"splash_show_image", F_SplashShowImage, 2, true},
    {"splash_show_text", F_SplashShowText, 2, true},
    {"show_image", F_ShowImage, 3, true},
    {"show_video", F_ShowVideo, 3, true},
    {"show_text", F_ShowText, 4, true},
};

const SBuiltinEntry kKeyboardMouse[] = {
    {"keyboard_get_numlock", F_NoEffect, 0, false},
    {"keyboard_set_numlock", F_NoEffect, 1, false},
    {"keyboard_key_press", F_KeyboardKeyPress, 1, false},
    {"keyboard_key_release", F_KeyboardKeyRelease, 1, false},
    {"keyboard_set_map", F_KeyboardSetMap, 2, false},
    {"keyboard_get_map", F_KeyboardGetMap, 1, false},
    {"keyboard_unset_map", F_KeyboardUnsetMap, 0, false},
    {"keyboard_check", F_KeyboardCheck, 1, false},
    {"keyboard_check_pressed", F_KeyboardCheckPressed, 1, false},
    {"keyboard_check_released", F_KeyboardCheckReleased, 1, false},
    {"keyboard_check_direct", F_NoEffect, 1, false},
    {"mouse_check_button", F_MouseCheckButton, 1, false},
    {"mouse_check_button_pressed", F_MouseCheckButtonPressed, 1, false},
    {"mouse_check_button_released", F_MouseCheckButtonReleased, 1, false},
    {"mouse_wheel_up", F_MouseWheelUp, 0, false},
    {"mouse_wheel_down", F_MouseWheelDown, 0, false},
};

const SBuiltinEntry kVirtualKeyboard[] = {
    {"keyboard_virtual_show", F_NoEffect, 4, false},
    {"keyboard_virtual_hide", F_NoEffect, 0, false},
    {"keyboard_virtual_status", F_NoEffect, 0, false},
    {"keyboard_virtual_height", F_NoEffect, 0, false},
};

const SBuiltinEntry kJoystick[] = {
    {"joystick_exists", F_NoEffect, 1, false},       {"joystick_direction", F_NoEffect, 1, false},
    {"joystick_name", F_NoEffect, 1, false},         {"joystick_axes", F_NoEffect, 1, false},
    {"joystick_buttons", F_NoEffect, 1, false},      {"joystick_has_pov", F_NoEffect, 1, false},
    {"joystick_check_button", F_NoEffect, 2, false}, {"joystick_xpos", F_NoEffect, 1, false},
    {"joystick_ypos", F_NoEffect, 1, false},         {"joystick_zpos", F_NoEffect, 1, false},
    {"joystick_rpos", F_NoEffect, 1, false},         {"joystick_upos", F_NoEffect, 1, false},
    {"joystick_vpos", F_NoEffect, 1, false},         {"joystick_pov", F_NoEffect, 1, false},
};

const SBuiltinEntry kIO[] = {
    {"keyboard_clear", F_KeyboardClear, 1, false},
    {"mouse_clear", F_MouseClear, 1, false},
    {"io_clear", F_IOClear, 0, false},
    {"io_handle", F_NoEffect, 0, false},
    {"device_mouse_dbclick_enable", F_DeviceMouseDbclickEnable, 0, false},
    {"keyboard_wait", F_NoEffect, 0, false},
    {"mouse_wait", F_NoEffect, 0, false},
    {"browser_input_capture", F_NoEffect, 1, false},
    {"gpio_set", F_NoEffect, 2, false},
    {"gpio_clear", F_NoEffect, 1, false},
    {"gpio_get", F_NoEffect, 1, false},
    {"gpio_set_mode", F_NoEffect, 2, false},
    {"F_GPIO_Set_Function", F_NoEffect, 2, false},
};

} // namespace

// Shares KeyCheck with the registered built-in, so codes 0 and 1 work here too: key 1 is true
// while any key is down.
bool F_KeyboardCheck_Direct(int key)
{
    return KeyCheck(g_IOFrame.keysDown, key) != 0.0;
}

void IO_MouseCheckButton(RValue& result, int button, int device)
{
    SetReal(result, ButtonCheck(IO_ButtonDown, button, device));
}

void IO_MouseCheckButtonPressed(RValue& result, int button, int device)
{
    SetReal(result, ButtonCheck(IO_ButtonPressed, button, device));
}

void IO_MouseCheckButtonReleased(RValue& result, int button, int device)
{
    SetReal(result, ButtonCheck(IO_ButtonReleased, button, device));
}

// g_GameHeader and g_bNewFormatData have to be filled before this runs: the caption comes from the
// first, and the second picks between the on-screen keyboard and joystick tables and decides on
// the gestures.
void InitInteractionFunctions()
{
    GR_Window_SetCaption(g_GameHeader.displayName.c_str());
    // The splash setters, show pictures and show texts carry the flag; every other entry has it clear.
    Builtin_RegisterTable(kSplash);
    InitDialogFunctions();
    Builtin_RegisterTable(kKeyboardMouse);
    if (g_bNewFormatData)
        Builtin_RegisterTable(kVirtualKeyboard);
    else
        Builtin_RegisterTable(kJoystick);
    Builtin_RegisterTable(kIO);
    if (g_bNewFormatData) InitGestureFunctions();
}
