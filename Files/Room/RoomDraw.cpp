// The draw stage: application surface, the window-level draw passes, the room once per view, the application
// surface onto the window, the GUI pass and the cursor sprite.
#include "Files/Room/RoomDraw.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/ViewRect.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Run/RunState.h"
#include "Files/Debug/Profiler.h"
#include "Files/Room/RoomViews.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/Sprite.h"
#include "Files/Sprite/SpriteTable.h"
#include "Files/Variable/GlobalVariables.h"

int32_t view_current = 0;
CInstance* g_pDrawInstance = nullptr;

namespace
{
void WindowSize(int* w, int* h)
{
    GR_View_GetWindowSize(w, h);
}

// Viewport and view over the whole window, for the window-level passes.
void SetWholeWindowView()
{
    int w, h;
    WindowSize(&w, &h);
    GR_D3D_SetViewport(0, 0, w, h);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (g_bNewFormatData)
        Room_ApplyViewRect(0, 0, fw, fh, 0);
    else
        GR_D3D_SetView2D(0, 0, fw, fh, 0);
}

void ClearWithWindowColour()
{
    // The OR forces full opacity: a window colour of 0x102030 clears with 0xFF102030.
    GR_Draw_Clear(0xFF000000u | GR_Window_GetColour());
}

// One visible view: its target and viewport, its camera or 2D view, then the room.
void DrawView(const SRoomView* view)
{
    float sx, sy;
    // The port scale turns view ports into target pixels: with sx at 1.5, an xport of 100 becomes
    // 150. It is read here so that it can be put back once the view is drawn.
    GR_View_GetPortScale(&sx, &sy);
    // A view whose surface is unset or no longer exists falls back to its port on the current
    // target.
    const bool toSurface = view->surface != -1 && GR_Surface_Exists(view->surface);
    if (toSurface)
    {
        // Vertices still queued belong to the previous target, so they are flushed before the
        // switch.
        GR_Batch_Flush();
        GR_Surface_SetTarget(0, view->surface);
        // On its own surface the view fills the whole surface, and its port rectangle is ignored.
        GR_D3D_SetViewport(0, 0, GR_Surface_GetWidth(view->surface), GR_Surface_GetHeight(view->surface));
    }
    else
        GR_D3D_SetViewport(Real_ToInt32(view->xport * sx), Real_ToInt32(view->yport * sy),
                           Real_ToInt32(view->wport * sx), Real_ToInt32(view->hport * sy));
    if (g_bNewFormatData)
    {
        g_CameraManager.SetActiveCamera(view->camera);
        if (CCamera* camera = g_CameraManager.GetActiveCamera())
        {
            camera->RunBeginScript();
            camera->Apply();
        }
    }
    else
        GR_D3D_SetView2D(view->xview, view->yview, view->wview, view->hview, view->angle);
    // The cull rectangle is taken only now, since it depends on the camera or 2D view just
    // applied.
    DrawTheRoom(Room_CurrentCullRect());
    if (toSurface) GR_Surface_ResetTarget();
    GR_View_SetPortScale(sx, sy);
    if (g_bNewFormatData)
    {
        // The active camera is asked for again, not kept from above, because scripts and draw
        // events have run in between.
        if (CCamera* camera = g_CameraManager.GetActiveCamera()) camera->RunEndScript();
        g_CameraManager.SetActiveCamera(-1);
    }
}

void DrawViews(CRoom* room)
{
    if (room->m_enableViews)
    {
        // The clear runs once ahead of the loop. Inside it, each view would wipe the ones drawn
        // before it.
        if (room->m_clearBeforeViews) ClearWithWindowColour();
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
        {
            view_current = i;
            const SRoomView* view = room->m_pViews[i];
            if (view != nullptr && view->visible) DrawView(view);
        }
        GR_Batch_Flush();
        return;
    }
    view_current = 0;
    GR_Batch_Flush();
    // Without views the whole room is stretched over the application surface: a 640 by 480 room on
    // a 1280 by 960 surface is drawn at double size.
    GR_D3D_SetViewport(0, 0, GR_AppSurface_GetWidth(), GR_AppSurface_GetHeight());
    const float rw = static_cast<float>(room->m_width), rh = static_cast<float>(room->m_height);
    if (g_bNewFormatData)
        Room_ApplyViewRect(0, 0, rw, rh, 0);
    else
        GR_D3D_SetView2D(0, 0, rw, rh, 0);
    DrawTheRoom(Room_CurrentCullRect());
}

void DrawCursor()
{
    const int sprite = g_CursorSprite;
    if (!Sprite_Exists(sprite)) return;
    int w, h;
    WindowSize(&w, &h);
    float world[16];
    Matrix_BuildIdentity(world);
    // Elements 12 to 14 hold the translation. In an 800 by 600 window it is -400 and -300, so a
    // mouse at (400, 300) lands on the origin.
    world[12] = -static_cast<float>(w) * 0.5f;
    world[13] = -static_cast<float>(h) * 0.5f;
    world[14] = 16000.0f;
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    GR_D3D_InvalidateCullRect();
    const bool noCull = GR_D3D_GetNoCull();
    GR_D3D_SetNoCull(true);
    // The step counter is passed as the image frame, so the picture of an animated cursor follows
    // the counter.
    Sprite_Data(sprite)->Draw(g_StepCounter, 0xFFFFFF, static_cast<float>(GR_Window_GetMouseX()),
                              static_cast<float>(GR_Window_GetMouseY()), 1, 1, 0, 1);
    GR_D3D_SetNoCull(noCull);
}
} // namespace

SCullRect Room_CurrentCullRect()
{
    SCullRect r;
    // Changes to the view or world matrix may only mark the rectangle as stale, so it is brought
    // up to date before being read.
    GR_D3D_UpdateCullRect();
    GR_D3D_GetCullRect(&r.left, &r.top, &r.right, &r.bottom);
    return r;
}

void DrawRoom()
{
    CRoom* room = g_CurrentRoom;
    if (room == nullptr) return;
    CProfileSection profile(PROFILE_DRAW_ROOM);
    GR_AppSurface_Prepare();
    const bool appSurface = GR_AppSurface_IsInUse();

    // Pre-draw pass over the whole window.
    bool mode3D = GR_D3D_Get3DMode();
    // Only the new format leaves 3D mode for the pre-draw pass; the post-draw pass leaves it in
    // both formats.
    if (g_bNewFormatData) GR_D3D_Set3DMode(false);
    SetWholeWindowView();
    GR_View_SetPortScale(1, 1);
    // The clear happens just before the first pre-draw handler, so with no handler nothing is
    // cleared and the result is false.
    const bool preCleared = Room_PerformDrawEventClearing(Room_CurrentCullRect(), EVENT_DRAW, EVENT_DRAW_PRE,
                                                          room->m_clearWindow && appSurface);
    if (g_bNewFormatData) GR_D3D_Set3DMode(mode3D);

    if (appSurface) GR_Surface_SetTarget(0, GR_AppSurface_GetId());
    Room_UpdateViews();
    // The legacy drawing walks the tiles from the deepest forward and relies on this order. Rooms
    // with layers do not take that path.
    if (room->m_pFirstLayer == nullptr) room->SortTiles();
    DrawViews(room);
    if (appSurface) GR_Surface_ResetTarget();

    // Post-draw pass.
    mode3D = GR_D3D_Get3DMode();
    GR_D3D_Set3DMode(false);
    SetWholeWindowView();
    // This is the clear the pre-draw pass did not make. Repeating it after a pre-draw clear would
    // erase what those handlers drew.
    if (room->m_clearWindow && appSurface && !preCleared) ClearWithWindowColour();
    float sx, sy;
    // The scale is saved after the views are drawn, then set to 1 so that post-draw handlers work
    // in window pixels.
    GR_View_GetPortScale(&sx, &sy);
    GR_View_SetPortScale(1, 1);
    Room_PerformDrawEvent(Room_CurrentCullRect(), EVENT_DRAW, EVENT_DRAW_POST);

    // A surface left on the stack is still the target, so the application surface, GUI and cursor
    // are not drawn this frame.
    if (GR_Surface_StackLength() != 0)
    {
        Error_Show("Unbalanced surface stack. You MUST use surface_reset_target() for each set.", false);
        // The 3D mode switched off for the post-draw pass is restored, so that a 3D game keeps drawing in 3D.
        GR_D3D_Set3DMode(mode3D);
        return;
    }
    GR_View_SetPortScale(sx, sy);
    if (g_bNewFormatData) GR_D3D_SetDepth(0);
    if (appSurface && GR_AppSurface_GetAutoDraw())
    {
        int w, h;
        WindowSize(&w, &h);
        Room_DrawApplicationSurface(GR_AppSurface_GetId(), 0, 0, w, h, GR_D3D_GetKeepAspectOption(), true);
    }
    // 3D mode comes back only after the application surface has been copied flat onto the window.
    GR_D3D_Set3DMode(mode3D);

    // GUI pass. The GUI transform and the cursor's translation replace the world matrix; the one in force before
    // them is restored at the end, so that they do not carry into the next frame's room drawing.
    float world[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    const bool perspective = GR_D3D_GetPerspective();
    GR_D3D_Set3DMode(false);
    if (!g_bNewFormatData) GR_D3D_SetDepth(0);
    g_bDrawingGUI = true;
    GUI_SetProjection();
    // The three GUI events share this rectangle, taken once the GUI projection is set.
    const SCullRect gui = Room_CurrentCullRect();
    Room_PerformDrawEvent(gui, EVENT_DRAW, EVENT_DRAW_GUI_BEGIN);
    Room_PerformDrawEvent(gui, EVENT_DRAW, EVENT_DRAW_GUI);
    Room_PerformDrawEvent(gui, EVENT_DRAW, EVENT_DRAW_GUI_END);
    g_bDrawingGUI = false;

    // Drawn after the last GUI event, the cursor lies over the GUI.
    DrawCursor();
    // The cull rectangle is derived from the world matrix, so restoring the matrix also requires
    // the invalidation below.
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    GR_D3D_InvalidateCullRect();
    GR_D3D_Set3DMode(mode3D);
    GR_D3D_SetPerspective(perspective);
    view_current = 0;
}
