/*
 * Holds a table of view entries and converts positions between window pixels and the room through
 * them. Going into the room, a position loses its letterbox bars, is scaled to application surface
 * pixels, is made relative to the view's port, and then goes through the camera's inverse matrix
 * in new-format data, or through the view's rectangle and angle in older data. The hit test and
 * the mouse queries are built on that path. Results depend on the window metrics, port scale and
 * entries stored here beforehand, so these must be current before a position is asked for.
 */
#include "Files/Graphics/Views.h"

#include "Files/Base/RValueConvert.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowControl.h"
#include "Files/Room/RoomTable.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Shell/Shell.h"

#include <cmath>

namespace
{
SViewTransform s_Views[VIEW_TRANSFORM_COUNT];
// Number of entries whose active flag is set. GR_View_SetTransform and GR_View_ClearTransform
// adjust it just when the flag changes, so overwriting or clearing an entry twice does not upset
// the count.
int s_ActiveCount = 0;
bool s_AppEnabled = true;
bool s_AppInUse = true;
float s_PortScaleX = 1.0f, s_PortScaleY = 1.0f;
// The window size decides the letterbox and the surface position, while the drawable size decides
// the scale into port space. The recorded size below is separate and is what GR_Window_GetWidth
// and GR_Window_GetHeight return.
int s_WindowW = 640, s_WindowH = 480, s_DrawableW = 640, s_DrawableH = 480;
int s_RecordedW = 640, s_RecordedH = 480;
int s_MinW = -1, s_MaxW = -1, s_MinH = -1, s_MaxH = -1;
uint32_t s_WindowColour = 0xFF000000u;

int Nearest(float v)
{
    return static_cast<int>(std::lrint(v));
}

struct SLetterbox
{
    int x, y;
};

// Offset of the first bar when the surface keeps its aspect in the window. A 640x480 surface in a
// 1280x720 window fills the height at 960 wide, so x is (1280 - 960) / 2 = 160. In a 640x960
// window it fills the width at 480 high, so y is 240.
SLetterbox Letterbox()
{
    if (!GR_D3D_GetKeepAspectOption() || !s_AppInUse) return {0, 0};
    float sw = static_cast<float>(GR_AppSurface_GetWidth()), sh = static_cast<float>(GR_AppSurface_GetHeight());
    float aspect = sw / sh;
    if (s_WindowW / aspect >= s_WindowH) return {static_cast<int>((s_WindowW - s_WindowH * aspect) * 0.5f), 0};
    return {0, static_cast<int>((s_WindowH - s_WindowW * (sh / sw)) * 0.5f)};
}

// Window pixels to the application surface's (port) space.
void ToPortSpace(int wx, int wy, const SLetterbox& lb, int* X, int* Y)
{
    float sw = static_cast<float>(GR_AppSurface_GetWidth()), sh = static_cast<float>(GR_AppSurface_GetHeight());
    // The bars are taken off both sides before scaling. With a 640 wide surface, a 1280 wide
    // drawable, no bars and a scale of 1, window x 320 becomes 160.
    float dw = (s_DrawableW - 2 * lb.x) * s_PortScaleX, dh = (s_DrawableH - 2 * lb.y) * s_PortScaleY;
    // A window with no drawable area (minimised) maps everything to the origin instead of dividing by zero.
    *X = dw > 0 ? static_cast<int>(sw / dw * (wx - lb.x)) : 0;
    *Y = dh > 0 ? static_cast<int>(sh / dh * (wy - lb.y)) : 0;
}

bool Usable(int n)
{
    return n >= 0 && n < VIEW_TRANSFORM_COUNT && s_Views[n].active;
}

bool Qualifies(int n)
{
    // The table has 32 entries, but just views 0 to 7 take part in the hit test.
    return Usable(n) && n < 8 && Room_ViewDrawsToScreen(n);
}

// The view under a window position (-1 when none is hit); last holds the lowest qualifying view tried.
int Search(int wx, int wy, int* rx, int* ry, int* last)
{
    *last = -1;
    SLetterbox lb = Letterbox();
    // Counting down lets the higher-numbered view win where two of them cover the position.
    for (int n = VIEW_TRANSFORM_COUNT - 1; n >= 0; --n)
    {
        if (!Qualifies(n)) continue;
        const SViewTransform& v = s_Views[n];
        // This may leave rx and ry unwritten, in which case they keep the values of the view tried
        // before. After a miss they hold the last position that was converted, which
        // GR_View_WindowPosToRoom uses.
        GR_View_WindowToRoom(n, wx, wy, rx, ry);
        *last = n;
        bool hit;
        if (g_bNewFormatData)
        {
            int X, Y;
            ToPortSpace(wx, wy, lb, &X, &Y);
            // The far edges are excluded, so touching ports do not share a pixel: a port at 0 of
            // width 320 takes X 319 and leaves 320 to its neighbour.
            hit = X >= v.portX && X < v.portX + v.portW && Y >= v.portY && Y < v.portY + v.portH;
        }
        else
            hit = *rx >= v.viewX && *rx < v.viewX + v.viewW && *ry >= v.viewY && *ry < v.viewY + v.viewH;
        if (hit) return n;
    }
    return -1;
}
} // namespace

void GR_View_InitTransforms()
{
    s_AppEnabled = s_AppInUse = true;
    for (SViewTransform& v : s_Views)
        v = {};
    s_ActiveCount = 0;
}

void GR_View_SetTransform(int n, int surfaceId, int cameraId, float portX, float portY, float portW, float portH,
                          float viewX, float viewY, float viewW, float viewH, float angle)
{
    if (n < 0 || n >= VIEW_TRANSFORM_COUNT) return;
    SViewTransform& v = s_Views[n];
    if (!v.active) ++s_ActiveCount;
    v = {1, viewX, viewY, viewW, viewH, portX, portY, portW, portH, angle, surfaceId, cameraId};
}

void GR_View_ClearTransform(int n)
{
    if (n < 0 || n >= VIEW_TRANSFORM_COUNT) return;
    if (s_Views[n].active) --s_ActiveCount;
    // Just the flag is dropped. The other values remain in the entry and can still be read through
    // GR_View_GetTransform.
    s_Views[n].active = 0;
}

// Points into the table itself, so later changes show through the pointer. Inactive entries are
// returned too, and the caller has to test active.
const SViewTransform* GR_View_GetTransform(int n)
{
    return n >= 0 && n < VIEW_TRANSFORM_COUNT ? &s_Views[n] : nullptr;
}

int GR_View_ActiveCount()
{
    return s_ActiveCount;
}

// Corners of the surface in the window. The 640x480 surface in a 1280x720 window gives 160, 0,
// 1120, 720; without aspect keeping it covers the whole window.
void GR_AppSurface_GetPosition(int* x1, int* y1, int* x2, int* y2)
{
    if (GR_D3D_GetKeepAspectOption() && s_AppInUse)
    {
        float sw = static_cast<float>(GR_AppSurface_GetWidth()), sh = static_cast<float>(GR_AppSurface_GetHeight());
        float aspect = sw / sh;
        SLetterbox lb = Letterbox();
        if (s_WindowW / aspect >= s_WindowH)
        {
            *x1 = lb.x, *y1 = 0, *x2 = static_cast<int>(lb.x + s_WindowH * aspect), *y2 = s_WindowH;
            return;
        }
        *x1 = 0, *y1 = lb.y, *x2 = s_WindowW, *y2 = static_cast<int>(lb.y + s_WindowW * sh / sw);
        return;
    }
    *x1 = 0, *y1 = 0, *x2 = s_WindowW, *y2 = s_WindowH;
}

void GR_View_WindowToRoom(int n, int wx, int wy, int* rx, int* ry)
{
    // The outputs stay untouched here, so callers must set them beforehand. The port sizes are
    // divisors further down.
    if (!Usable(n) || s_Views[n].portW == 0 || s_Views[n].portH == 0) return;
    const SViewTransform& v = s_Views[n];
    int X, Y;
    ToPortSpace(wx, wy, Letterbox(), &X, &Y);
    // Ports far outside the int range: the difference is taken wide and held within the range.
    X = Real_ClampToInt32(static_cast<double>(X) - Real_ToInt32(v.portX));
    Y = Real_ClampToInt32(static_cast<double>(Y) - Real_ToInt32(v.portY));
    *rx = X, *ry = Y;
    // The outputs already hold the position relative to the port, which remains the answer if the
    // camera does not exist.
    if (g_bNewFormatData)
    {
        CCamera* camera = g_CameraManager.GetCamera(v.cameraId);
        if (!camera) return;
        // Port pixels become device coordinates from -1 to 1: X 160 in a 640 wide port gives -0.5.
        // The inverse matrix is then applied with a depth of 0.
        float nx = X / v.portW * 2 - 1, ny = Y / v.portH * 2 - 1;
        const float* m = camera->InvViewProj();
        // Views and cameras far outside the int range map to the machine's out-of-range integer, never undefined.
        *rx = Real_ToInt32(nx * m[0] + ny * m[4] + m[12]);
        *ry = Real_ToInt32(nx * m[1] + ny * m[5] + m[13]);
        return;
    }
    float px = X * v.viewW / v.portW, py = Y * v.viewH / v.portH;
    if (std::fabs(v.angle) < 0.0001f)
    {
        *rx = Nearest(v.viewX + px);
        *ry = Nearest(v.viewY + py);
        return;
    }
    // Turns the point about the view's centre, with the angle negated to undo the turn in
    // GR_View_RoomToWindow. At 90 degrees a point 10 right of the centre comes out 10 below it in
    // the room.
    float a = -v.angle * static_cast<float>(M_PI) / 180.0f, hw = v.viewW / 2, hh = v.viewH / 2;
    float dx = px - hw, dy = py - hh;
    *rx = Nearest(v.viewX + hw + dx * std::cos(a) + dy * std::sin(a));
    *ry = Nearest(v.viewY + hh - dx * std::sin(a) + dy * std::cos(a));
}

void GR_View_RoomToWindow(int n, int* wx, int* wy, float rx, float ry)
{
    *wx = Nearest(rx);
    *wy = Nearest(ry);
    // An unusable view, or one with no size to divide by, answers with the rounded room position.
    if (!Usable(n) || s_Views[n].viewW == 0 || s_Views[n].viewH == 0) return;
    const SViewTransform& v = s_Views[n];
    if (g_bNewFormatData)
    {
        CCamera* camera = g_CameraManager.GetCamera(v.cameraId);
        if (!camera) return;
        const float* m = camera->ViewProj();
        // The division by w below gives perspective cameras their foreshortening. A result of 0
        // lands in the middle of the port.
        float x = rx * m[0] + ry * m[4] + m[12], y = rx * m[1] + ry * m[5] + m[13], w = rx * m[3] + ry * m[7] + m[15];
        *wx = Real_ToInt32((x * 0.5f / w + 0.5f) * v.portW + v.portX);
        *wy = Real_ToInt32((y * 0.5f / w + 0.5f) * v.portH + v.portY);
        return;
    }
    float px = (rx - v.viewX) * v.portW / v.viewW, py = (ry - v.viewY) * v.portH / v.viewH;
    if (std::fabs(v.angle) >= 0.01f)
    {
        float a = v.angle * static_cast<float>(M_PI) / 180.0f, hw = v.portW / 2, hh = v.portH / 2;
        float dx = px - hw, dy = py - hh;
        *wx = Nearest(v.portX + hw + dx * std::cos(a) + dy * std::sin(a));
        *wy = Nearest(v.portY + hh - dx * std::sin(a) + dy * std::cos(a));
        return;
    }
    *wx = Nearest(v.portX + px);
    *wy = Nearest(v.portY + py);
}

int GR_View_FindAtWindowPos(int wx, int wy)
{
    int rw, rh;
    if (!Room_CurrentSize(&rw, &rh)) return -1;
    int rx = 0, ry = 0, last;
    return Search(wx, wy, &rx, &ry, &last);
}

void GR_View_WindowPosToRoom(int wx, int wy, int* rx, int* ry)
{
    SLetterbox lb = Letterbox();
    int rw, rh;
    if (!Room_CurrentSize(&rw, &rh))
    {
        *rx = wx - lb.x;
        *ry = wy - lb.y;
        return;
    }
    int last;
    // Search has filled the outputs on a hit, and also on a miss if some view qualified, so a
    // position outside the views is still given in a view's terms. With no qualifying view the
    // room is stretched over the drawable.
    if (Search(wx, wy, rx, ry, &last) >= 0 || last >= 0) return;
    float dw = static_cast<float>(s_DrawableW - 2 * lb.x), dh = static_cast<float>(s_DrawableH - 2 * lb.y);
    *rx = dw > 0 ? static_cast<int>(static_cast<float>(wx - lb.x) * rw / dw) : 0;
    *ry = dh > 0 ? static_cast<int>(static_cast<float>(wy - lb.y) * rh / dh) : 0;
}

int GR_View_MouseRoomX(int device)
{
    // Keeps the index inside the mouse arrays; an unknown device answers 0.
    if (device < 0 || device >= IO_DEVICE_COUNT) return 0;
    int rx = 0, ry = 0;
    GR_View_WindowPosToRoom(g_IOMouseX[device], g_IOMouseY[device], &rx, &ry);
    return rx;
}

int GR_View_MouseRoomY(int device)
{
    if (device < 0 || device >= IO_DEVICE_COUNT) return 0;
    int rx = 0, ry = 0;
    GR_View_WindowPosToRoom(g_IOMouseX[device], g_IOMouseY[device], &rx, &ry);
    return ry;
}

// An unusable view writes nothing, so these answer 0 for it.
int GR_View_GetMouseX(int n)
{
    int rx = 0, ry = 0;
    GR_View_WindowToRoom(n, g_IOMouseX[0], g_IOMouseY[0], &rx, &ry);
    return rx;
}

int GR_View_GetMouseY(int n)
{
    int rx = 0, ry = 0;
    GR_View_WindowToRoom(n, g_IOMouseX[0], g_IOMouseY[0], &rx, &ry);
    return ry;
}

int GR_Window_GetMouseX()
{
    return g_IOMouseX[0];
}

int GR_Window_GetMouseY()
{
    return g_IOMouseY[0];
}

void GR_AppSurface_SetEnabled(bool enabled)
{
    s_AppEnabled = enabled;
}
bool GR_AppSurface_IsEnabled()
{
    return s_AppEnabled;
}
void GR_AppSurface_SetInUse(bool inUse)
{
    // Turning this off removes the letterbox from the conversions and makes the surface position
    // the full window.
    s_AppInUse = inUse;
}
bool GR_AppSurface_IsInUse()
{
    return s_AppInUse;
}

void GR_View_SetPortScale(float sx, float sy)
{
    s_PortScaleX = sx;
    s_PortScaleY = sy;
}

void GR_View_GetPortScale(float* sx, float* sy)
{
    *sx = s_PortScaleX;
    *sy = s_PortScaleY;
}

void GR_View_SetWindowMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight)
{
    s_WindowW = windowWidth;
    s_WindowH = windowHeight;
    s_DrawableW = drawableWidth;
    s_DrawableH = drawableHeight;
}

void GR_View_GetWindowSize(int* width, int* height)
{
    *width = s_WindowW;
    *height = s_WindowH;
}

int GR_Window_GetWidth()
{
    return s_RecordedW;
}

int GR_Window_GetHeight()
{
    return s_RecordedH;
}

void GR_Window_RecordSize(int width, int height)
{
    s_RecordedW = width;
    s_RecordedH = height;
}

void GR_Window_SetMinWidth(int w)
{
    s_MinW = w;
    // All four limits go out together, so the ones set earlier stay in force. A limit that was not
    // set is passed as -1.
    Shell().Mac_ApplyWindowSizeLimits(s_MinW, s_MaxW, s_MinH, s_MaxH);
}
void GR_Window_SetMaxWidth(int w)
{
    s_MaxW = w;
    Shell().Mac_ApplyWindowSizeLimits(s_MinW, s_MaxW, s_MinH, s_MaxH);
}
void GR_Window_SetMinHeight(int h)
{
    s_MinH = h;
    Shell().Mac_ApplyWindowSizeLimits(s_MinW, s_MaxW, s_MinH, s_MaxH);
}
void GR_Window_SetMaxHeight(int h)
{
    s_MaxH = h;
    Shell().Mac_ApplyWindowSizeLimits(s_MinW, s_MaxW, s_MinH, s_MaxH);
}

void GR_Window_GetLimits(int* minW, int* maxW, int* minH, int* maxH)
{
    *minW = s_MinW, *maxW = s_MaxW, *minH = s_MinH, *maxH = s_MaxH;
}

void GR_Window_SetRectangle(int x, int y, int w, int h)
{
    Mac_SetWindowPosition(x, y);
    Mac_SetWindowSize(w, h);
}

void GR_Window_SetColour(uint32_t colour)
{
    // Alpha is forced to full here and stripped again on reading: 0x80123456 is stored as
    // 0xFF123456 and returned as 0x123456.
    s_WindowColour = (colour & 0xFFFFFFu) | 0xFF000000u;
}

uint32_t GR_Window_GetColour()
{
    return s_WindowColour & 0xFFFFFFu;
}
