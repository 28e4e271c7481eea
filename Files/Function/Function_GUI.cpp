/*
 * Lets scripts set and query the GUI coordinate space, map pointer positions into it and switch
 * the application surface. The setters change size and maximise settings kept by the GUI transform
 * code, and while the GUI is being drawn they also reapply the transform at once. Pointer queries
 * read the shared g_IOMouseX and g_IOMouseY arrays; the GUI variants then pass the position
 * through DeviceToGUI. InitGUIFunctions makes all of these callable by name.
 */
#include "Files/Function/Function_GUI.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/BuiltinResult.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/InputState.h"
#include "Files/IO/PauseEvent.h"
#include "Files/IO/PlatformSystem.h"
#include "Files/Base/ArrayOps.h"
#include "Files/Graphics/AppSurface.h"

#include <cmath>

namespace
{

constexpr int GUI_DEVICE_LAST = IO_DEVICE_COUNT - 1;

bool RawDeviceValid(int device)
{
    return device >= 0 && device < IO_POSITION_COUNT;
}

float FiniteOrZero(float value)
{
    return std::isfinite(value) ? value : 0.0f;
}

// An explicit size replaces maximise mode, so maximise is switched off with its scales back at 1
// and its offsets unset. Outside GUI drawing only the settings change.
TK_BUILTIN(F_DisplaySetGUISize)
{
    GUI_SetSize(TKGI32(args, 0), TKGI32(args, 1));
    GUI_SetMaximise(false, 1.0f, 1.0f, GUI_OFFSET_UNSET, GUI_OFFSET_UNSET);
    if (g_bDrawingGUI) GUI_ApplyTransform();
    Result_SetReal(result, 0);
}

// Reads as many of (x scale, y scale, x offset, y offset) as the call passes.
TK_BUILTIN(F_DisplaySetGUIMaximise)
{
    float values[4] = {1.0f, 1.0f, GUI_OFFSET_UNSET, GUI_OFFSET_UNSET};
    // Arguments not passed keep their defaults: a call with 2 sets the scales and leaves both
    // offsets unset. Any beyond the fourth are ignored.
    for (int i = 0; i < argc && i < 4; ++i)
        values[i] = TKGF(args, i);
    GUI_SetSize(-1, -1);
    GUI_SetMaximise(true, values[0], values[1], values[2], values[3]);
    if (g_bDrawingGUI) GUI_ApplyTransform();
}

TK_BUILTIN(F_DisplayGetGUIWidth)
{
    int w, h;
    GUI_GetSize(&w, &h);
    // A negative width, as display_set_gui_maximise stores, means no size is set and the window's
    // width is reported. A width of 0 counts as set.
    Result_SetReal(result, w >= 0 ? w : Platform_GetWindowWidth());
}

TK_BUILTIN(F_DisplayGetGUIHeight)
{
    int w, h;
    GUI_GetSize(&w, &h);
    Result_SetReal(result, h >= 0 ? h : Platform_GetWindowHeight());
}

TK_BUILTIN(F_DeviceMouseRawX)
{
    Result_SetReal(result, GetDeviceMouseRawX(TKGI32(args, 0)));
}

TK_BUILTIN(F_DeviceMouseRawY)
{
    Result_SetReal(result, GetDeviceMouseRawY(TKGI32(args, 0)));
}

TK_BUILTIN(F_DeviceMouseXToGUI)
{
    // The unsigned cast lets one comparison reject both ends: device -1 becomes 4294967295 and
    // fails like an index that is too large. The result is then left unwritten.
    const uint32_t device = static_cast<uint32_t>(TKGI32(args, 0));
    if (device > GUI_DEVICE_LAST) return;
    float gx, gy;
    DeviceToGUI(static_cast<float>(g_IOMouseX[device]), static_cast<float>(g_IOMouseY[device]), &gx, &gy);
    // Floor rounds towards the left on both sides of the origin: -0.5 gives -1, where truncation
    // would give 0.
    Result_SetReal(result, std::floor(gx));
}

TK_BUILTIN(F_DeviceMouseYToGUI)
{
    const uint32_t device = static_cast<uint32_t>(TKGI32(args, 0));
    if (device > GUI_DEVICE_LAST) return;
    float gx, gy;
    DeviceToGUI(static_cast<float>(g_IOMouseX[device]), static_cast<float>(g_IOMouseY[device]), &gx, &gy);
    Result_SetReal(result, std::floor(gy));
}

TK_BUILTIN(F_ApplicationSurfaceEnable)
{
    // The size is saved before the switch, while the surface is still enabled. If it is already
    // off, the saved size is left alone.
    if (GR_AppSurface_IsEnabled()) GR_AppSurface_SaveSize(GR_AppSurface_GetWidth(), GR_AppSurface_GetHeight());
    GR_AppSurface_SetEnabled(TKGR(args, 0) > 0.5);
}

TK_BUILTIN(F_ApplicationSurfaceIsEnabled)
{
    Result_SetReal(result, GR_AppSurface_IsEnabled() ? 1 : 0);
}

TK_BUILTIN(F_ApplicationSurfaceDrawEnable)
{
    GR_AppSurface_SetAutoDraw(TKGR(args, 0) > 0.5);
}

TK_BUILTIN(F_ApplicationGetPosition)
{
    int x1, y1, x2, y2;
    GR_AppSurface_GetPosition(&x1, &y1, &x2, &y2);
    const double corners[4] = {double(x1), double(y1), double(x2), double(y2)};
    // Drops what the result held before it becomes an array. Filling from index 3 down makes the
    // first write reach the full length.
    RValue_Release(&result);
    for (int i = 3; i >= 0; --i)
    {
        RValue value;
        value.val = corners[i];
        value.flags = 0;
        value.kind = KIND_REAL;
        Array_SetValue(&result, &value, i);
    }
}

TK_BUILTIN(F_OSIsPaused)
{
    Result_SetReal(result, PauseEvent_IsPausedThisFrame() ? 1 : 0);
}

TK_BUILTIN(F_WindowHasFocus)
{
    Result_SetReal(result, 1);
}

const SBuiltinEntry kGUIFunctions[] = {
    {"display_set_gui_size", F_DisplaySetGUISize, 2, false},
    {"display_get_gui_width", F_DisplayGetGUIWidth, 0, false},
    {"display_get_gui_height", F_DisplayGetGUIHeight, 0, false},
    {"display_set_gui_maximise", F_DisplaySetGUIMaximise, 2, false},
    {"display_set_gui_maximize", F_DisplaySetGUIMaximise, 2, false},
    {"device_mouse_raw_x", F_DeviceMouseRawX, 1, false},
    {"device_mouse_raw_y", F_DeviceMouseRawY, 1, false},
    {"Tamrik_MouseXRaw", F_DeviceMouseRawX, 1, false},
    {"Tamrik_MouseYRaw", F_DeviceMouseRawY, 1, false},
    {"device_mouse_x_to_gui", F_DeviceMouseXToGUI, 1, false},
    {"device_mouse_y_to_gui", F_DeviceMouseYToGUI, 1, false},
    {"application_surface_draw_enable", F_ApplicationSurfaceDrawEnable, 1, true},
    {"application_get_position", F_ApplicationGetPosition, 0, false},
    {"application_surface_enable", F_ApplicationSurfaceEnable, 1, true},
    {"application_surface_is_enabled", F_ApplicationSurfaceIsEnabled, 0, true},
    {"Tamrik_OSPauseEvent", F_OSIsPaused, 0, false},
    {"os_is_paused", F_OSIsPaused, 0, false},
    {"window_has_focus", F_WindowHasFocus, 0, false},
};

} // namespace

void InitGUIFunctions()
{
    Builtin_RegisterTable(kGUIFunctions);
}

int GetDeviceMouseRawX(int device)
{
    return RawDeviceValid(device) ? g_IOMouseX[device] : 0;
}

int GetDeviceMouseRawY(int device)
{
    return RawDeviceValid(device) ? g_IOMouseY[device] : 0;
}

void DeviceToGUI(float windowX, float windowY, float* guiX, float* guiY)
{
    // The matrix is column-major, with z taken as 0 and no divide by w. For a GUI scale of 2 and
    // offset of 10, m[0] is 0.5 and m[12] is -5, so window x 110 maps to 50.
    const float* m = GUI_InverseMatrix();
    *guiX = FiniteOrZero(m[0] * windowX + m[4] * windowY + m[12]);
    *guiY = FiniteOrZero(m[1] * windowX + m[5] * windowY + m[13]);
}
