// The display_ and window_ built-ins, the screen-saving built-ins and the timing, draw-event and vector
// anti-aliasing switches. Most are thin: this platform shows one window on the main display.
#include "Files/Base/StringValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Command/Command.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowControl.h"
#include "Files/Run/RunState.h"
#include "Files/Support/Time.h"

namespace
{
// Both values are stored for others to read through Graphics_GetSwfAA and Graphics_GetSwfAALevel;
// nothing here draws with them. The level starts at 1, the top of its range, so switching
// anti-aliasing on without setting a level gives the highest one.
bool s_SwfAA = false;
float s_SwfAALevel = 1.0f;
// Keeps its starting value of 1, because window_set_visible is registered on Ignore and never
// reaches it. A script that hides the window and then asks still reads 1.
uint8_t s_WindowVisible = 1;

// Answers 0 without reading the arguments, which lets one routine serve getters and one-argument
// setters alike.
TK_BUILTIN(SetZero)
{
    Graphics_SetReal(result, 0);
}
// Unlike SetZero this leaves result untouched, so the script sees whatever the caller put there
// before the call.
TK_BUILTIN(Ignore) {}

TK_BUILTIN(F_DisplayGetWidth)
{
    Graphics_SetReal(result, GR_D3D_GetDisplayWidth());
}
TK_BUILTIN(F_DisplayGetHeight)
{
    Graphics_SetReal(result, GR_D3D_GetDisplayHeight());
}
TK_BUILTIN(F_DisplayGetColourDepth)
{
    // A fixed answer: after display_set_colordepth(16) a script still reads 32 here. The frequency
    // getter holds to 60 in the same way.
    Graphics_SetReal(result, 32);
}
TK_BUILTIN(F_DisplayGetFrequency)
{
    Graphics_SetReal(result, 60);
}
// The display mode cannot change here: the request is accepted and the device reset all the same.
void AcceptAndReset(RValue& result)
{
    // The answer is 1 whatever became of the request. The reset runs at once, inside the built-in,
    // whereas display_reset and window_set_fullscreen only raise a flag for later.
    Graphics_SetReal(result, 1);
    GR_D3D_ResetDevice();
}
TK_BUILTIN(F_DisplaySetSize)
{
    // The two -1 values fill the places of the settings that display_set_size does not carry;
    // display_set_all supplies them.
    GR_D3D_SetDisplayMode(TKGI32(args, 0), TKGI32(args, 1), -1, -1);
    AcceptAndReset(result);
}
TK_BUILTIN(F_DisplaySetColourDepth)
{
    // The argument is read and its value dropped, since the depth getter answers a constant
    // anyway.
    TKGI32(args, 0);
    AcceptAndReset(result);
}
TK_BUILTIN(F_DisplaySetFrequency)
{
    TKGI32(args, 0);
    AcceptAndReset(result);
}
TK_BUILTIN(F_DisplaySetAll)
{
    // The last two script arguments go over in swapped order, index 3 before index 2. A call with
    // (640, 480, 60, 32) passes on 640, 480, 32, 60.
    GR_D3D_SetDisplayMode(TKGI32(args, 0), TKGI32(args, 1), TKGI32(args, 3), TKGI32(args, 2));
    AcceptAndReset(result);
}
TK_BUILTIN(F_DisplayTestAll)
{
    // The four arguments are not looked at, so whatever mode a script tests is reported as
    // available.
    Graphics_SetReal(result, 1);
}
// display_reset(antialias, vsync): the vertical-sync flag becomes the least swap interval and the frame loop resets
// the device at its next step.
TK_BUILTIN(F_DisplayReset)
{
    const int antialias = TKGI32(args, 0);
    const bool vsync = TKGB(args, 1);
    // The new settings are stored before the request flag is raised, so the reset that answers the
    // flag finds them in place. The flag form of vsync is kept in g_VSyncFlag as well as in the
    // swap interval, and the two must agree.
    GR_D3D_SetDisplayReset(antialias, vsync ? 1 : 0);
    g_VSyncFlag = vsync ? 1 : 0;
    g_bGraphicsResetRequested = true;
}
TK_BUILTIN(F_DisplaySetTimingMethod)
{
    const int method = TKGI32(args, 0);
    // A method other than 0 or 1 matches neither test and leaves the timing as it was; 2, for
    // example, changes nothing.
    if (method == 0) g_bSleepOnlyTiming = true;
    if (method == 1) g_bSleepOnlyTiming = false;
}
// Answers in the setter's numbering, so that reading and setting again keeps the state.
TK_BUILTIN(F_DisplayGetTimingMethod)
{
    Graphics_SetReal(result, g_bSleepOnlyTiming ? 0 : 1);
}
TK_BUILTIN(F_DisplaySetSleepMargin)
{
    // No range is imposed on the margin; it is stored as the script gives it.
    g_SleepMargin = TKGI32(args, 0);
}
TK_BUILTIN(F_DisplayGetSleepMargin)
{
    // The cast makes the answer unsigned: margins from 0 up read back as they were set, while a
    // negative one reads back as a large positive number.
    Graphics_SetReal(result, static_cast<uint32_t>(g_SleepMargin));
}
TK_BUILTIN(F_DrawEnableDrawEvent)
{
    g_bDrawEvents = TKGB(args, 0);
}
TK_BUILTIN(F_DrawEnableSwfAA)
{
    s_SwfAA = TKGB(args, 0);
}
TK_BUILTIN(F_DrawSetSwfAALevel)
{
    float level = TKGF(args, 0);
    // Clamps to 0..1, so -0.5 becomes 0, 3 becomes 1 and 0.25 stays. Readers of the level can rely
    // on that range.
    s_SwfAALevel = level < 0.0f ? 0.0f : (level > 1.0f ? 1.0f : level);
}
TK_BUILTIN(F_DrawGetSwfAALevel)
{
    Graphics_SetReal(result, s_SwfAALevel);
}

TK_BUILTIN(F_WindowGetVisible)
{
    Graphics_SetReal(result, s_WindowVisible);
}
TK_BUILTIN(F_WindowSetFullscreen)
{
    GR_Window_SetFullscreen(TKGB(args, 0));
    // Raised on each call, even when the window is already in the state asked for, so a repeated
    // call costs another reset request.
    g_bGraphicsResetRequested = true;
}
TK_BUILTIN(F_WindowGetFullscreen)
{
    Graphics_SetReal(result, GR_Window_GetFullscreen() ? 1 : 0);
}
TK_BUILTIN(F_WindowSetCaption)
{
    const char* text = TKGS(args, 0);
    // A null text becomes an empty caption here, because F_WindowSetCaption_Direct hands its
    // pointer on without a test.
    F_WindowSetCaption_Direct(text != nullptr ? text : "");
}
TK_BUILTIN(F_WindowGetCaption)
{
    const char* caption = GR_Window_GetCaption();
    // The window may give no caption at all; the script then gets an empty string and not an unset
    // result.
    RValue_SetString(&result, caption != nullptr ? caption : "");
}
TK_BUILTIN(F_WindowSetCursor)
{
    GR_Window_SetCursor(TKGI32(args, 0));
}
TK_BUILTIN(F_WindowGetCursor)
{
    Graphics_SetReal(result, GR_Window_GetCursor());
}
TK_BUILTIN(F_WindowSetColour)
{
    // Script colours use the low 24 bits. The top byte is forced to 0xFF here and masked off again
    // in the getter, so 0x0000FF goes to the window as 0xFF0000FF.
    GR_Window_SetColour(static_cast<uint32_t>(TKGI32(args, 0)) | 0xFF000000u);
}
TK_BUILTIN(F_WindowGetColour)
{
    // Without the mask the top byte would show up in the number, and comparing it with a 24-bit
    // script colour would fail.
    Graphics_SetReal(result, GR_Window_GetColour() & 0xFFFFFFu);
}
TK_BUILTIN(F_WindowSetMinWidth)
{
    GR_Window_SetMinWidth(TKGI32(args, 0));
}
TK_BUILTIN(F_WindowSetMaxWidth)
{
    GR_Window_SetMaxWidth(TKGI32(args, 0));
}
TK_BUILTIN(F_WindowSetMinHeight)
{
    GR_Window_SetMinHeight(TKGI32(args, 0));
}
TK_BUILTIN(F_WindowSetMaxHeight)
{
    GR_Window_SetMaxHeight(TKGI32(args, 0));
}
TK_BUILTIN(F_WindowSetPosition)
{
    GR_Window_SetPosition(TKGI32(args, 0), TKGI32(args, 1));
}
void SetSizeWhenPositive(int w, int h)
{
    // Both sides must be positive or the whole request is dropped: (0, 480) changes neither width
    // nor height.
    if (w > 0 && h > 0) GR_Window_SetSize(w, h);
}
TK_BUILTIN(F_WindowSetSize)
{
    SetSizeWhenPositive(TKGI32(args, 0), TKGI32(args, 1));
}
TK_BUILTIN(F_WindowSetRectangle)
{
    // The move is made before the size is judged and stands even if the size is refused. With (10,
    // 20, 0, 480) the window moves to 10, 20 and keeps its size.
    GR_Window_SetPosition(TKGI32(args, 0), TKGI32(args, 1));
    SetSizeWhenPositive(TKGI32(args, 2), TKGI32(args, 3));
}
TK_BUILTIN(F_WindowCenter)
{
    GR_Window_Center();
}
TK_BUILTIN(F_WindowGetX)
{
    Graphics_SetReal(result, GR_Window_GetX());
}
TK_BUILTIN(F_WindowGetY)
{
    Graphics_SetReal(result, GR_Window_GetY());
}
TK_BUILTIN(F_WindowGetWidth)
{
    Graphics_SetReal(result, GR_Window_GetCurrentWidth());
}
TK_BUILTIN(F_WindowGetHeight)
{
    Graphics_SetReal(result, GR_Window_GetCurrentHeight());
}
TK_BUILTIN(F_WindowGetVisibleRects)
{
    double* rects = nullptr;
    // The callee allocates the array and hands it over through rects, so it has to be freed here.
    // The arguments are cut towards zero, 10.9 counting as 10.
    const int screens =
        GR_Window_GetVisibleRects(&rects, static_cast<int>(TKGR(args, 0)), static_cast<int>(TKGR(args, 1)),
                                  static_cast<int>(TKGR(args, 2)), static_cast<int>(TKGR(args, 3)));
    // With no array there is nothing to convert or free, and result stays as the caller left it.
    if (rects == nullptr) return;
    // Eight reals go with each screen, so two screens make an array of 16. The buffer is released
    // only after the result has been built from it.
    RValue_MakeRealArray(result, screens * 8, rects);
    delete[] rects;
}
TK_BUILTIN(F_WindowMouseGetX)
{
    Graphics_SetReal(result, g_IOMouseX[0]);
}
TK_BUILTIN(F_WindowMouseGetY)
{
    Graphics_SetReal(result, g_IOMouseY[0]);
}
TK_BUILTIN(F_WindowMouseSet)
{
    GR_Window_SetMousePosition(TKGI32(args, 0), TKGI32(args, 1));
}
// The mouse of device 0 through one view; the window position itself for a view outside 0..31 or not active.
void ViewMouse(RValue& result, RValue* args, bool wantX)
{
    const int view = TKGI32(args, 0);
    // Starting from the window position makes it the answer whenever no conversion takes place
    // below.
    int rx = g_IOMouseX[0], ry = g_IOMouseY[0];
    // The range test comes before the lookup, so GR_View_GetTransform is not asked about a view
    // such as -1 or 32. A null transform then leads to the fallback.
    const SViewTransform* transform = view >= 0 && view < VIEW_TRANSFORM_COUNT ? GR_View_GetTransform(view) : nullptr;
    // Both coordinates are converted even though one is returned, as the conversion takes the
    // point as a whole.
    if (transform != nullptr && transform->active) GR_View_WindowToRoom(view, g_IOMouseX[0], g_IOMouseY[0], &rx, &ry);
    Graphics_SetReal(result, wantX ? rx : ry);
}
TK_BUILTIN(F_WindowViewMouseGetX)
{
    ViewMouse(result, args, true);
}
TK_BUILTIN(F_WindowViewMouseGetY)
{
    ViewMouse(result, args, false);
}
TK_BUILTIN(F_WindowViewsMouseGetX)
{
    // No view number comes from the script here; finding the room position for mouse 0 is left to
    // GR_View_MouseRoomX.
    Graphics_SetReal(result, GR_View_MouseRoomX(0));
}
TK_BUILTIN(F_WindowViewsMouseGetY)
{
    Graphics_SetReal(result, GR_View_MouseRoomY(0));
}
TK_BUILTIN(F_ScreenSave)
{
    Command_ScreenSave(TKGS(args, 0));
}
TK_BUILTIN(F_ScreenSavePart)
{
    const char* name = TKGS(args, 0);
    Command_ScreenSavePart(name, TKGI32(args, 1), TKGI32(args, 2), TKGI32(args, 3), TKGI32(args, 4));
}

// A row holds the script name, its routine, the argument count and a flag. The routines index args
// without looking at argc, so the count must cover the highest index read: display_set_all reads
// up to args[3] and is registered with 4. Colour and color spellings share one routine, so a
// change there reaches both names.
const SBuiltinEntry kRows[] = {
    {"display_get_width", F_DisplayGetWidth, 0, false},
    {"display_get_height", F_DisplayGetHeight, 0, false},
    {"display_get_colordepth", F_DisplayGetColourDepth, 0, false},
    {"display_get_frequency", F_DisplayGetFrequency, 0, false},
    {"display_get_orientation", SetZero, 0, false},
    {"display_set_size", F_DisplaySetSize, 2, true},
    {"display_set_colordepth", F_DisplaySetColourDepth, 1, true},
    {"display_set_frequency", F_DisplaySetFrequency, 1, true},
    {"display_set_all", F_DisplaySetAll, 4, true},
    {"display_test_all", F_DisplayTestAll, 4, true},
    {"display_reset", F_DisplayReset, 2, true},
    {"display_mouse_get_x", SetZero, 0, false},
    {"display_mouse_get_y", SetZero, 0, false},
    {"display_mouse_set", Ignore, 2, false},
    {"display_get_windows_vertex_buffer_method", SetZero, 0, false},
    {"display_get_windows_alternate_sync", SetZero, 0, false},
    {"display_set_windows_vertex_buffer_method", SetZero, 1, false},
    {"display_set_windows_alternate_sync", SetZero, 1, false},
    {"display_set_ui_visibility", SetZero, 1, false},
    {"display_set_timing_method", F_DisplaySetTimingMethod, 1, false},
    {"display_get_timing_method", F_DisplayGetTimingMethod, 0, false},
    {"display_set_sleep_margin", F_DisplaySetSleepMargin, 1, false},
    {"display_get_sleep_margin", F_DisplayGetSleepMargin, 0, false},
    {"draw_enable_drawevent", F_DrawEnableDrawEvent, 1, false},
    {"draw_enable_swf_aa", F_DrawEnableSwfAA, 1, true},
    {"draw_set_swf_aa_level", F_DrawSetSwfAALevel, 1, true},
    {"draw_get_swf_aa_level", F_DrawGetSwfAALevel, 0, true},
    {"window_set_visible", Ignore, 1, false},
    {"window_set_showborder", Ignore, 1, false},
    {"window_set_showicons", Ignore, 1, false},
    {"window_set_stayontop", Ignore, 1, false},
    {"window_set_sizeable", Ignore, 1, false},
    {"window_default", Ignore, 0, false},
    {"window_get_visible", F_WindowGetVisible, 0, false},
    {"window_get_showborder", SetZero, 0, false},
    {"window_get_showicons", SetZero, 0, false},
    {"window_get_stayontop", SetZero, 0, false},
    {"window_get_sizeable", SetZero, 0, false},
    {"window_set_fullscreen", F_WindowSetFullscreen, 1, false},
    {"window_get_fullscreen", F_WindowGetFullscreen, 0, false},
    {"window_set_caption", F_WindowSetCaption, 1, false},
    {"window_get_caption", F_WindowGetCaption, 0, false},
    {"window_set_cursor", F_WindowSetCursor, 1, false},
    {"window_get_cursor", F_WindowGetCursor, 0, false},
    {"window_set_colour", F_WindowSetColour, 1, false},
    {"window_set_color", F_WindowSetColour, 1, false},
    {"window_get_colour", F_WindowGetColour, 0, false},
    {"window_get_color", F_WindowGetColour, 0, false},
    {"window_set_min_width", F_WindowSetMinWidth, 1, false},
    {"window_set_max_width", F_WindowSetMaxWidth, 1, false},
    {"window_set_min_height", F_WindowSetMinHeight, 1, false},
    {"window_set_max_height", F_WindowSetMaxHeight, 1, false},
    {"window_set_position", F_WindowSetPosition, 2, false},
    {"window_set_size", F_WindowSetSize, 2, false},
    {"window_set_rectangle", F_WindowSetRectangle, 4, false},
    {"window_center", F_WindowCenter, 0, false},
    {"window_get_x", F_WindowGetX, 0, false},
    {"window_get_y", F_WindowGetY, 0, false},
    {"window_get_width", F_WindowGetWidth, 0, false},
    {"window_get_height", F_WindowGetHeight, 0, false},
    {"window_get_visible_rects", F_WindowGetVisibleRects, 4, false},
    {"window_mouse_get_x", F_WindowMouseGetX, 0, false},
    {"window_mouse_get_y", F_WindowMouseGetY, 0, false},
    {"window_mouse_set", F_WindowMouseSet, 2, false},
    {"window_view_mouse_get_x", F_WindowViewMouseGetX, 1, false},
    {"window_view_mouse_get_y", F_WindowViewMouseGetY, 1, false},
    {"window_views_mouse_get_x", F_WindowViewsMouseGetX, 0, false},
    {"window_views_mouse_get_y", F_WindowViewsMouseGetY, 0, false},
    {"window_view_mouse_set", Ignore, 3, false},
    {"window_views_mouse_set", Ignore, 2, false},
    {"screen_save", F_ScreenSave, 1, false},
    {"screen_save_part", F_ScreenSavePart, 5, false},
};
} // namespace

void GraphicsWindow_RegisterBuiltins()
{
    Builtin_RegisterTable(kRows);
}

// Entry for C++ callers that have plain text and no script values. The pointer is passed on as it
// is, so replacing null is up to the caller.
void F_WindowSetCaption_Direct(const char* text)
{
    GR_Window_SetCaption(text);
}

bool Graphics_GetSwfAA()
{
    return s_SwfAA;
}

// Lies within 0..1, since the starting value does and the setter clamps.
float Graphics_GetSwfAALevel()
{
    return s_SwfAALevel;
}

uint8_t Graphics_GetWindowVisible()
{
    return s_WindowVisible;
}
