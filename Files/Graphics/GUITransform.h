#pragma once

// The transform of the GUI layer (display_set_gui_size, display_set_gui_maximise): the GUI's own coordinate space
// scaled onto the window rectangle that shows the application surface.

// True while the room drawing runs its GUI pass; resetting the last surface target then restores the GUI projection.
extern bool g_bDrawingGUI;

void GUI_ResetSettings();
void GUI_SetSize(int width, int height);
void GUI_GetSize(int* width, int* height);
// display_set_gui_maximise: on, scales and offsets (an offset of GUI_OFFSET_UNSET counts as 0).
constexpr float GUI_OFFSET_UNSET = 2147483648.0f;
void GUI_SetMaximise(bool on, float xscale, float yscale, float xoffset, float yoffset);
void GUI_ComputeTransform(float* matrix, float* inverse, float* sx, float* sy, float* ox, float* oy);
void GUI_ApplyTransform();
void GUI_SetProjection();
// The inverse of the GUI world matrix (device_mouse_x_to_gui and its kin).
const float* GUI_GetInverseMatrix();

// Draws the application surface onto the window into (x, y, width, height), keeping its aspect when asked, and
// records the horizontal offset at which it was drawn.
void Room_DrawApplicationSurface(int surface, int x, int y, int width, int height, bool keepAspect, bool prepare);
void Room_GetAppSurfaceScreenOffset(int* x, int* y);
