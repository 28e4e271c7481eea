/*
 * Moves the current room's views each frame, hands their values to the graphics code, and sizes
 * the screen from the room or its view ports. The update makes two passes over the view slots: the
 * first lets each visible view follow its object or update its camera, the second passes the view
 * and port values on and gathers the bounds of the ports. Null slots and hidden views are skipped,
 * and both entry points do nothing without a current room.
 */
#include "Files/Room/RoomViews.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Instance/Instance.h"
#include "Files/Run/RunState.h"
#include "Files/Room/RoomDraw.h"
#include "Files/Room/Room_Class.h"
#include "Files/Runner/HeaderChunk.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace
{
// A legacy view follows its object: the view moves so that the followed instance stays inside its borders.
void FollowObject(const CRoom* room, SRoomView* view)
{
    if (view->object == -1) return;
    float ix, iy;
    if (!Instance_GetFollowedPosition(view->object, &ix, &iy)) return;
    // Each axis is handled by itself with its own border, speed and room size; the instance
    // position is floored to whole pixels first.
    view->xview = Camera_FollowAxis(std::floor(ix), static_cast<float>(view->hborder), view->xview, view->wview,
                                    static_cast<float>(view->hspeed), static_cast<float>(room->m_width));
    view->yview = Camera_FollowAxis(std::floor(iy), static_cast<float>(view->vborder), view->yview, view->hview,
                                    static_cast<float>(view->vspeed), static_cast<float>(room->m_height));
}
} // namespace

void Room_UpdateViews()
{
    CRoom* room = g_CurrentRoom;
    if (room == nullptr) return;
    if (!room->m_enableViews)
    {
        for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
            GR_View_ClearTransform(i);
        return;
    }
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
    {
        SRoomView* view = room->m_pViews[i];
        if (view == nullptr || !view->visible) continue;
        if (g_bNewFormatData)
        {
            // The view index is set while the camera updates and returns to 0 afterwards, so it
            // does not outlast the loop.
            view_current = i;
            if (CCamera* camera = g_CameraManager.GetCamera(view->camera)) camera->Update();
            view_current = 0;
        }
        else
            FollowObject(room, view);
    }
    float minX = 999999, maxX = -999999, minY = 999999, maxY = -999999;
    for (int i = 0; i < ROOM_VIEW_COUNT; ++i)
    {
        // Clearing comes before the visibility test, so a view hidden since the last frame does
        // not keep its old transform.
        GR_View_ClearTransform(i);
        const SRoomView* v = room->m_pViews[i];
        if (v == nullptr || !v->visible) continue;
        const float px = static_cast<float>(v->xport), py = static_cast<float>(v->yport);
        const float pw = static_cast<float>(v->wport), ph = static_cast<float>(v->hport);
        GR_View_SetTransform(i, v->surface, v->camera, px, py, pw, ph, v->xview, v->yview, v->wview, v->hview,
                             v->angle);
        minX = std::min(minX, px);
        maxX = std::max(maxX, px + pw);
        minY = std::min(minY, py);
        maxY = std::max(maxY, py + ph);
    }
    // The scale is surface size over port span: ports at 0 and 640, each 640 wide, span 1280, so a
    // 640-wide surface gives 0.5.
    GR_View_SetPortScale(static_cast<float>(GR_AppSurface_GetWidth()) / (maxX - minX),
                         static_cast<float>(GR_AppSurface_GetHeight()) / (maxY - minY));
}

namespace
{
// The far edge of a port; ports from the file may lie anywhere, so the sum is held within the int range.
int PortEnd(int position, int size)
{
    const int64_t end = static_cast<int64_t>(position) + size;
    return static_cast<int>(std::clamp<int64_t>(end, INT32_MIN, INT32_MAX));
}
} // namespace

void Room_FitWindow()
{
    const CRoom* room = g_CurrentRoom;
    if (room == nullptr) return;
    int w, h;
    if (room->m_enableViews)
    {
        const SRoomView* first = room->m_pViews[0];
        if (first != nullptr && first->visible)
        {
            // Only far edges count, measured from 0: a port at 100 that is 200 wide asks for 300.
            // The minimum of 8 also covers ports whose far edge is zero or negative.
            w = std::max(PortEnd(first->xport, first->wport), 8);
            h = std::max(PortEnd(first->yport, first->hport), 8);
        }
        else
            w = h = 8;
        for (int i = 1; i < ROOM_VIEW_COUNT; ++i)
        {
            const SRoomView* v = room->m_pViews[i];
            if (v == nullptr || !v->visible) continue;
            w = std::max(w, PortEnd(v->xport, v->wport));
            h = std::max(h, PortEnd(v->yport, v->hport));
        }
    }
    else
    {
        w = room->m_width;
        h = room->m_height;
    }
    w = std::min(w, GR_D3D_GetDisplayWidth());
    h = std::min(h, GR_D3D_GetDisplayHeight());
    int cw, ch;
    GR_D3D_GetScreenSize(&cw, &ch);
    if (w != cw || h != ch) GR_D3D_SetScreenSize(w, h);
}
