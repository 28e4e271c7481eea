#pragma once

// The application surface's per-frame handling: the room drawer creates it lazily at the start of each frame's
// drawing, applies a pending resize, frees it while it is switched off, and brings it back at its saved size.

// The size restored when the surface is switched on again (-1 x -1 until a size is saved).
void GR_AppSurface_SaveSize(int width, int height);
// A resize of the application surface carried out at the next frame's handling (surface_resize on it).
void GR_AppSurface_RequestResize(int width, int height);
// Whether the room drawer draws the application surface onto the window each frame (application_surface_draw_enable).
void GR_AppSurface_SetAutoDraw(bool on);
bool GR_AppSurface_GetAutoDraw();
// The start of a frame's drawing: makes the surface follow the enabled switch; the state in effect becomes the
// requested one.
void GR_AppSurface_Prepare();
// Start values: no pending resize, no saved size, automatic drawing on.
void GR_AppSurface_ResetState();
