/*
 * Keeps the application surface in step with its enabled switch. Setters record a saved size, a
 * pending resize and the automatic drawing flag; GR_AppSurface_Prepare then acts on the sizes,
 * first restoring, then creating, then resizing.
 */
#include "Files/Graphics/AppSurface.h"

#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"

namespace
{
int s_SavedW = -1, s_SavedH = -1;
bool s_ResizePending = false;
int s_ResizeW = 0, s_ResizeH = 0;
bool s_AutoDraw = true;
} // namespace

void GR_AppSurface_SaveSize(int width, int height)
{
    s_SavedW = width;
    s_SavedH = height;
}

void GR_AppSurface_RequestResize(int width, int height)
{
    s_ResizePending = true;
    s_ResizeW = width;
    s_ResizeH = height;
}

void GR_AppSurface_SetAutoDraw(bool on)
{
    s_AutoDraw = on;
}

bool GR_AppSurface_GetAutoDraw()
{
    return s_AutoDraw;
}

void GR_AppSurface_ResetState()
{
    s_SavedW = s_SavedH = -1;
    s_ResizePending = false;
    s_AutoDraw = true;
}

void GR_AppSurface_Prepare()
{
    const bool enabled = GR_AppSurface_IsEnabled();
    if (enabled)
    {
        // A size was saved only when the surface was switched off while on; without one the current size stays.
        if (!GR_AppSurface_IsInUse() && s_SavedW > 0 && s_SavedH > 0) GR_AppSurface_SetSize(s_SavedW, s_SavedH);
        // Covers both a surface never made and one freed elsewhere; the new one takes the current
        // size.
        const int id = GR_AppSurface_GetId();
        if (id < 0 || !GR_Surface_Exists(id))
        {
            const int w = GR_AppSurface_GetWidth(), h = GR_AppSurface_GetHeight();
            const int created = GR_Surface_Create(w, h, -1);
            if (created >= 0)
            {
                GR_AppSurface_SetId(created);
                GR_AppSurface_SetSize(w, h);
                GR_Window_RecordSize(w, h);
            }
        }
        if (s_ResizePending)
        {
            // Cleared before the attempt, so a failed resize is not retried next frame. A request
            // made while the surface is off waits until it is on.
            s_ResizePending = false;
            if (GR_Surface_Resize(GR_AppSurface_GetId(), s_ResizeW, s_ResizeH))
                GR_AppSurface_SetSize(s_ResizeW, s_ResizeH);
        }
    }
    else
    {
        // While switched off, the recorded size follows the window.
        int ww, wh;
        GR_View_GetWindowSize(&ww, &wh);
        GR_AppSurface_SetSize(ww, wh);
        const int id = GR_AppSurface_GetId();
        if (GR_Surface_Exists(id)) GR_Surface_Free(id, true);
        GR_AppSurface_SetId(SURFACE_NO_APPLICATION);
    }
    // Written last, because the restore test above needs the previous frame's state.
    GR_AppSurface_SetInUse(enabled);
}
