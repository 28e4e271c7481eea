#pragma once

#include <cstdint>

// View conversion: one entry per room view mapping its room rectangle to a port on the application surface, the
// conversions between window pixels and room positions through them, the mouse and window queries built on them,
// and the window settings of the graphics layer.

struct SViewTransform
{
    uint8_t active;
    float viewX, viewY, viewW, viewH;
    float portX, portY, portW, portH;
    float angle;
    int32_t surfaceId;
    int32_t cameraId;
};

constexpr int VIEW_TRANSFORM_COUNT = 32;
constexpr int MOUSE_DEVICE_COUNT = 10;

void GR_View_InitTransforms();
void GR_View_SetTransform(int n, int surfaceId, int cameraId, float portX, float portY, float portW, float portH,
                          float viewX, float viewY, float viewW, float viewH, float angle);
void GR_View_ClearTransform(int n);
const SViewTransform* GR_View_GetTransform(int n);
int GR_View_ActiveCount();

void GR_AppSurface_GetPosition(int* x1, int* y1, int* x2, int* y2);
void GR_View_WindowToRoom(int n, int wx, int wy, int* rx, int* ry);
void GR_View_RoomToWindow(int n, int* wx, int* wy, float rx, float ry);
int GR_View_FindAtWindowPos(int wx, int wy);
void GR_View_WindowPosToRoom(int wx, int wy, int* rx, int* ry);
int GR_View_MouseRoomX(int device);
int GR_View_MouseRoomY(int device);
int GR_View_GetMouseX(int n);
int GR_View_GetMouseY(int n);
int GR_Window_GetMouseX();
int GR_Window_GetMouseY();

// Application surface switch (application_surface_enable) and whether this frame draws through it.
void GR_AppSurface_SetEnabled(bool enabled);
bool GR_AppSurface_IsEnabled();
void GR_AppSurface_SetInUse(bool inUse);
bool GR_AppSurface_IsInUse();
// Port scale factors (application surface size over the union of the visible ports).
void GR_View_SetPortScale(float sx, float sy);
void GR_View_GetPortScale(float* sx, float* sy);
// Window size and drawable size in pixels, refreshed by the platform view every frame.
void GR_View_SetWindowMetrics(int windowWidth, int windowHeight, int drawableWidth, int drawableHeight);
// Mouse positions of devices 0-9 in window pixels, written by the input update.
void GR_View_SetMousePosition(int device, int x, int y);

// Window settings.
int GR_Window_GetWidth();
int GR_Window_GetHeight();
void GR_Window_RecordSize(int width, int height);
void GR_Window_SetMinWidth(int w);
void GR_Window_SetMaxWidth(int w);
void GR_Window_SetMinHeight(int h);
void GR_Window_SetMaxHeight(int h);
void GR_Window_GetLimits(int* minW, int* maxW, int* minH, int* maxH);
void GR_Window_SetRectangle(int x, int y, int w, int h);
void GR_Window_SetColour(uint32_t colour);
uint32_t GR_Window_GetColour();
