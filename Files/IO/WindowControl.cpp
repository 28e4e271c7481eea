/*
 * Carries out the window operations: size, position, caption, full screen and pointer. The
 * GR_Window_ functions work on the shared window record or forward to a Mac_ function, which acts
 * on the shell's window. There may be no window yet, so the functions that use it test for null. A
 * full-screen change takes two steps: the setter only records the wish, and GraphicsResetM applies
 * it later.
 */
#include "Files/Graphics/Views.h"
#include "Files/IO/WindowControl.h"

#include "Files/Base/StringValue.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/WindowRecord.h"
#include "Files/Shell/Shell.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"
#include "MacCompat/MCScreen.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

bool g_bWindowNeedsResize = false;

namespace
{

constexpr int CURSOR_NONE = -1;
constexpr int CURSOR_HIDDEN = -5;
constexpr int NAME_BUFFER_SIZE = 512;

char g_Copyright[NAME_BUFFER_SIZE];

// Copies a name into a 512-byte buffer; a name in double quotes loses them.
void Mac_CopyName(char (&buffer)[NAME_BUFFER_SIZE], const char* text)
{
    // At most 511 characters are copied. strncpy adds no terminator when the text fills that
    // space, so the last byte is set by hand.
    std::strncpy(buffer, text != nullptr ? text : "", NAME_BUFFER_SIZE - 1);
    buffer[NAME_BUFFER_SIZE - 1] = '\0';
    size_t length = std::strlen(buffer);
    if (buffer[0] == '"')
    {
        // A lone quote leaves an empty name (there is no last character to drop after it).
        size_t inner = length >= 2 ? length - 2 : 0;
        // The name "Game" in quotes has length 6 and inner 4: the four letters move down by one
        // and the terminator goes to index 4. The ranges overlap, which memmove allows and memcpy
        // does not.
        std::memmove(buffer, buffer + 1, inner);
        buffer[inner] = '\0';
    }
}

// The record, the game header and the graphics layer each hold the size; changing it here keeps
// them in step.
void Window_SetRequestedSize(int w, int h)
{
    g_WindowRecord.requestedWidth = w;
    g_WindowRecord.requestedHeight = h;
    g_GameHeader.windowWidth = w;
    g_GameHeader.windowHeight = h;
    GR_Window_RecordSize(w, h);
}

} // namespace

void GR_Window_SetCaption(const char* text)
{
    MemoryManager::Free(g_WindowRecord.caption);
    g_WindowRecord.caption = String_Dup(text != nullptr ? text : "");
    Mac_SetGameName(g_WindowRecord.caption);
}

// The pointer belongs to the record and is valid only until the caption is next set or the record
// is freed.
const char* GR_Window_GetCaption()
{
    return g_WindowRecord.caption != nullptr ? g_WindowRecord.caption : "";
}

void GR_Window_SetFullscreen(bool fullScreen)
{
    g_WindowRecord.fullScreen = fullScreen ? 1 : 0;
    // Nothing happens to the window here; the flag stays set until GraphicsResetM runs with a
    // window present.
    g_WindowRecord.modeChangePending = 1;
}

bool GR_Window_GetFullscreen()
{
    return g_WindowRecord.fullScreen != 0;
}

void GR_Window_SetMousePosition(int x, int y)
{
    Mac_SetMousePosition(x, y);
}

void GR_Window_Center()
{
    Mac_CenterWindow();
}

void GR_Window_SetPosition(int x, int y)
{
    Mac_SetWindowPosition(x, y);
}

void GR_Window_SetSize(int w, int h)
{
    if (w <= 0 || h <= 0) return;
    Mac_SetWindowSize(w, h);
    GR_Window_RecordSize(w, h);
}

int GR_Window_GetX()
{
    return Mac_GetWindowX();
}

int GR_Window_GetY()
{
    return Mac_GetWindowY();
}

int GR_Window_GetCurrentWidth()
{
    return g_WindowPixelWidth;
}

int GR_Window_GetCurrentHeight()
{
    return g_WindowPixelHeight;
}

int GR_Window_GetVisibleRects(double** out, int x1, int y1, int x2, int y2)
{
    return Mac_GetVisibleRects(out, x1, y1, x2, y2);
}

void GR_Window_SetCursor(int cursor)
{
    // Stored also for the values that hide the pointer, so GR_Window_GetCursor returns exactly
    // what was set.
    g_WindowRecord.cursor = cursor;
    if (cursor == CURSOR_NONE || cursor == CURSOR_HIDDEN)
        Mac_HidePointer();
    else
        Mac_ShowPointer();
}

int GR_Window_GetCursor()
{
    return g_WindowRecord.cursor;
}

void Mac_HidePointer()
{
    MCCursor_Hide();
}

void Mac_ShowPointer()
{
    MCCursor_Show();
}

void Mac_SetWindowSize(int w, int h)
{
    // Compares with the size last stored, not with the window itself, so a repeated request costs
    // nothing.
    if (w == g_WindowRecord.requestedWidth && h == g_WindowRecord.requestedHeight) return;
    Window_SetRequestedSize(w, h);
    MCWindow* window = Shell().Mac_GetWindow();
    if (window == nullptr)
    {
        // Forgets the request. If the asked size stayed stored, the test at the top would take the
        // same request as done once a window exists.
        Window_SetRequestedSize(0, 0);
        return;
    }
    window->SetContentSize({static_cast<double>(w), static_cast<double>(h)});
    // The stored sizes follow what the window really got.
    MCSize got = window->ContentSize();
    Window_SetRequestedSize(static_cast<int>(static_cast<float>(got.width)),
                            static_cast<int>(static_cast<float>(got.height)));
    // Checks the window's real state and not the record's setting, which may be a wish not yet
    // applied.
    if (MCWindow_IsFullScreen(*window))
    {
        g_bWindowNeedsResize = true;
        DebugConsole->Output("Setting needs resize flag in setwindowsize\n");
    }
}

void Mac_SetWindowPosition(int x, int y)
{
    // Positions are ignored while full screen is set in the record, even if the window has not
    // switched yet.
    if (g_WindowRecord.fullScreen != 0) return;
    if (MCWindow* window = Shell().Mac_GetWindow()) MCWindow_SetPosition(*window, x, y);
}

void Mac_CenterWindow()
{
    if (g_WindowRecord.fullScreen != 0) return;
    MCWindow* window = Shell().Mac_GetWindow();
    if (window == nullptr) return;
    // The index may be negative when no screen is found for the window; the first screen is used
    // then.
    int screen = std::max(0, MCScreen_IndexOfWindow(*window));
    MCRect frame = MCScreen_Frame(screen);
    // On a screen of 1920 by 1080, a size of 640 by 480 gives the position (640, 300).
    MCWindow_SetPosition(*window, static_cast<int>((frame.width - g_WindowRecord.requestedWidth) / 2),
                         static_cast<int>((frame.height - g_WindowRecord.requestedHeight) / 2));
}

int Mac_GetWindowX()
{
    MCWindow* window = Shell().Mac_GetWindow();
    if (window == nullptr) return 0;
    int x = 0, y = 0;
    MCWindow_GetPosition(*window, x, y);
    return x;
}

int Mac_GetWindowY()
{
    MCWindow* window = Shell().Mac_GetWindow();
    if (window == nullptr) return 0;
    int x = 0, y = 0;
    MCWindow_GetPosition(*window, x, y);
    int screen = MCScreen_IndexOfWindow(*window);
    // Makes y relative to the top of the window's screen: y 1180 on a screen that starts at 1080
    // gives 100. Without a screen, y is returned as it is.
    return screen >= 0 ? y - static_cast<int>(MCScreen_Frame(screen).y) : y;
}

void Mac_SetMousePosition(int x, int y)
{
    MCWindow* window = Shell().Mac_GetWindow();
    // The pointer moves only while the window has the keyboard focus, so a game in the background
    // does not pull it away from another application.
    if (window == nullptr || !MCWindow_IsKeyWindow(*window)) return;
    if (MCWindow_IsFullScreen(*window))
    {
        MCCursor_WarpGlobal(x, y);
        return;
    }
    // The point is in window pixels; the pointer moves in points.
    MCSize bounds = window->ContentSize();
    // With 800 points shown as 1600 pixels the factor is 0.5, so pixel 400 becomes point 200. A
    // pixel size of 0 would divide by zero, so the factor is then 1.
    double sx = g_WindowRecord.pixelWidth > 0 ? bounds.width / g_WindowRecord.pixelWidth : 1.0;
    double sy = g_WindowRecord.pixelHeight > 0 ? bounds.height / g_WindowRecord.pixelHeight : 1.0;
    MCCursor_WarpInWindow(*window, x * sx, y * sy);
}

int Mac_GetVisibleRects(double** out, int x1, int y1, int x2, int y2)
{
    *out = nullptr;
    int n = MCScreen_Count();
    if (n <= 0) return 0;
    double* rects = new double[8 * static_cast<size_t>(n)];
    for (int i = 0; i < n; ++i)
    {
        MCRect s = MCScreen_Frame(i);
        double* r = rects + 8 * i;
        // The screen's own rectangle is written whether or not the given one overlaps it.
        r[4] = s.x;
        r[5] = s.y;
        r[6] = s.x + s.width;
        r[7] = s.y + s.height;
        // The comparisons are strict, so rectangles that only share an edge do not overlap and
        // give zeros.
        if (s.x < x2 && s.y < y2 && x1 < s.x + s.width && y1 < s.y + s.height)
        {
            // The overlap runs from the larger of the near edges to the smaller of the far ones.
            // On a screen from (0, 0) to (1920, 1080), the rectangle (1800, 100) to (2000, 300)
            // gives (1800, 100) to (1920, 300).
            r[0] = std::max<double>(s.x, x1);
            r[1] = std::max<double>(y1, s.y);
            r[2] = std::min<double>(s.x + s.width, x2);
            r[3] = std::min<double>(s.y + s.height, y2);
        }
        else
        {
            r[0] = r[1] = r[2] = r[3] = 0;
        }
    }
    *out = rects;
    return n;
}

void Mac_SetGameName(const char* text)
{
    char name[NAME_BUFFER_SIZE];
    Mac_CopyName(name, text);
    // Without a window only the title is skipped; a caption set through GR_Window_SetCaption is
    // still kept in the record.
    if (MCWindow* window = Shell().Mac_GetWindow()) window->SetTitle(name);
}

void Mac_SetCopyright(const char* text)
{
    Mac_CopyName(g_Copyright, text);
}

const char* Mac_GetCopyright()
{
    return g_Copyright;
}

void GraphicsResetM()
{
    if (MCWindow* window = Shell().Mac_GetWindow())
    {
        bool want = g_WindowRecord.fullScreen != 0;
        // The switch is requested only when the window's state differs from the setting, so a
        // reset for another reason leaves the mode alone.
        if (want != MCWindow_IsFullScreen(*window)) MCWindow_SetFullScreen(*window, want);
        // The game reads the state the window really got (a window manager may refuse full screen).
        Shell().Window_FollowFullScreen(*window);
        // Cleared only when there is a window, so a request made before that stays pending.
        g_WindowRecord.modeChangePending = 0;
    }
    DebugConsole->Output("Calling GraphicsResetM\n");
    // Applied with or without a window, since the setting goes to the shell.
    Shell().Mac_SetWaitForVBlank(GR_D3D_GetVSync() != 0);
}

void Mac_CreateWindow(int w, int h)
{
    Mac_SetWindowSize(w, h);
    // Mac_SetWindowSize stores 0 by 0 when there is no window, and otherwise the size the window
    // got. Storing again makes the record start with the size asked for.
    Window_SetRequestedSize(w, h);
    Shell().Window_SetWindowOptions();
    Window_MarkRecordCreated();
}

void Mac_DestroyWindow(void*) {}
