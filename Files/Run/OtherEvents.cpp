#include "Files/Run/EventStages.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Debug/Profiler.h"
#include "Files/Code/Event.h"
#include "Files/Graphics/Camera.h"
#include "Files/Instance/Instance.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/EventWalk.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Sprite/SpriteTable.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

struct SPoint
{
    float x, y;
};

// A view's room rectangle; a rotated view also keeps its corners in order, whose edges bound it exactly.
struct SViewArea
{
    int left = 0, top = 0, right = 0, bottom = 0;
    bool rotated = false;
    SPoint corners[4] = {};
};

bool HasShape(const CInstance* instance)
{
    return Sprite_Exists(instance->m_spriteIndex) || Sprite_Exists(instance->m_maskIndex);
}

const SInstanceBBox& Box(CInstance* instance)
{
    if (instance->m_bboxDirty) instance->ComputeBoundingBox(true);
    return instance->m_bbox;
}

// The sign of the corners' winding: the inner side of every edge.
float Winding(const SViewArea& area)
{
    const SPoint& a = area.corners[0];
    const SPoint& b = area.corners[1];
    const SPoint& c = area.corners[2];
    return ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x)) >= 0.0f ? 1.0f : -1.0f;
}

// Positive inside edge i, negative outside it.
float EdgeSide(const SViewArea& area, int i, float x, float y)
{
    const SPoint& a = area.corners[i];
    const SPoint& b = area.corners[(i + 1) % 4];
    return Winding(area) * ((b.x - a.x) * (y - a.y) - (b.y - a.y) * (x - a.x));
}

bool PointOutsideEdges(const SViewArea& area, float x, float y)
{
    for (int i = 0; i < 4; ++i)
        if (EdgeSide(area, i, x, y) < 0.0f) return true;
    return false;
}

void BoxCorners(const SInstanceBBox& box, SPoint out[4])
{
    const auto l = static_cast<float>(box.left), t = static_cast<float>(box.top);
    const auto r = static_cast<float>(box.right), b = static_cast<float>(box.bottom);
    out[0] = {l, t};
    out[1] = {r, t};
    out[2] = {r, b};
    out[3] = {l, b};
}

// All four corners of the box on the outer side of one edge: the box cannot touch the view.
bool BoxOutsideEdges(const SViewArea& area, const SInstanceBBox& box)
{
    SPoint corners[4];
    BoxCorners(box, corners);
    for (int i = 0; i < 4; ++i)
    {
        bool allOut = true;
        for (const SPoint& p : corners)
            allOut = allOut && EdgeSide(area, i, p.x, p.y) < 0.0f;
        if (allOut) return true;
    }
    return false;
}

// A corner of the box not strictly inside every edge: the box crosses the view's border.
bool BoxCrossesEdges(const SViewArea& area, const SInstanceBBox& box)
{
    SPoint corners[4];
    BoxCorners(box, corners);
    for (const SPoint& p : corners)
        for (int i = 0; i < 4; ++i)
            if (EdgeSide(area, i, p.x, p.y) <= 0.0f) return true;
    return false;
}

// Corners worked out through a camera's inverse matrices or through sine and cosine are a few millionths of a pixel
// off: held to a 1/1024 pixel grid, a corner meant to lie on a whole pixel lies on it, so that points and boxes on a
// view's edge count as they do for an unrotated view.
float SnapToGrid(float v)
{
    return std::round(v * 1024.0f) / 1024.0f;
}

void SetBoundsFromCorners(SViewArea* area)
{
    for (SPoint& p : area->corners)
        p = {SnapToGrid(p.x), SnapToGrid(p.y)};
    float l = area->corners[0].x, r = l, t = area->corners[0].y, b = t;
    for (const SPoint& p : area->corners)
    {
        l = std::min(l, p.x);
        r = std::max(r, p.x);
        t = std::min(t, p.y);
        b = std::max(b, p.y);
    }
    // Views from the file may lie anywhere: the bounds are held within the int range.
    area->left = Real_ClampToInt32(l);
    area->top = Real_ClampToInt32(t);
    area->right = Real_ClampToInt32(r);
    area->bottom = Real_ClampToInt32(b);
    area->rotated = true;
}

SViewArea ViewArea(const SRoomView& view)
{
    SViewArea area;
    if (g_bNewFormatData)
    {
        CCamera* camera = g_CameraManager.GetCamera(view.camera);
        if (camera == nullptr) return area;
        if (camera->IsDirty()) camera->Update();
        const float* m = camera->InvViewProj();
        const SPoint ndc[4] = {{-1.0f, -1.0f}, {1.0f, -1.0f}, {1.0f, 1.0f}, {-1.0f, 1.0f}};
        for (int i = 0; i < 4; ++i)
            area.corners[i] = {ndc[i].x * m[0] + ndc[i].y * m[4] + m[12], ndc[i].x * m[1] + ndc[i].y * m[5] + m[13]};
        SetBoundsFromCorners(&area);
        return area;
    }
    if (view.angle <= 0.0001f)
    {
        area.left = static_cast<int>(std::lrint(view.xview));
        area.top = static_cast<int>(std::lrint(view.yview));
        area.right = static_cast<int>(std::lrint(view.xview + view.wview));
        area.bottom = static_cast<int>(std::lrint(view.yview + view.hview));
        return area;
    }
    const float cx = view.xview + view.wview / 2.0f, cy = view.yview + view.hview / 2.0f;
    const float a = view.angle * kDegreesToRadians, c = std::cos(a), s = std::sin(a);
    const SPoint local[4] = {{-view.wview / 2, -view.hview / 2},
                             {view.wview / 2, -view.hview / 2},
                             {view.wview / 2, view.hview / 2},
                             {-view.wview / 2, view.hview / 2}};
    for (int i = 0; i < 4; ++i)
        area.corners[i] = {cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c};
    SetBoundsFromCorners(&area);
    return area;
}

// Walks Other subType with a fresh stamp, visiting the instances that handle it.
template <typename TVisit> void WalkOther(int subType, TVisit visit)
{
    Run_ForEachHandler(EVENT_OTHER, subType, Event_TakePass(), visit);
}

bool OutsideRoom(CInstance* instance, const CRoom& room)
{
    const auto w = static_cast<float>(room.m_width), h = static_cast<float>(room.m_height);
    if (!HasShape(instance))
        return instance->m_x < 0.0f || instance->m_x > w || instance->m_y < 0.0f || instance->m_y > h;
    const SInstanceBBox& b = Box(instance);
    return b.right < 0 || b.left > room.m_width || b.bottom < 0 || b.top > room.m_height;
}

bool AtBoundary(CInstance* instance, const CRoom& room)
{
    const auto w = static_cast<float>(room.m_width), h = static_cast<float>(room.m_height);
    if (!HasShape(instance))
        return instance->m_x < 0.0f || instance->m_x > w || instance->m_y < 0.0f || instance->m_y > h;
    const SInstanceBBox& b = Box(instance);
    return b.left < 0 || b.right > room.m_width || b.top < 0 || b.bottom > room.m_height;
}

bool OutsideView(CInstance* instance, const SViewArea& v)
{
    if (!HasShape(instance))
    {
        const float x = instance->m_x, y = instance->m_y;
        if (x < static_cast<float>(v.left) || x > static_cast<float>(v.right) || y < static_cast<float>(v.top) ||
            y > static_cast<float>(v.bottom))
            return true;
        return v.rotated && PointOutsideEdges(v, x, y);
    }
    const SInstanceBBox& b = Box(instance);
    if (b.right < v.left || b.left > v.right || b.bottom < v.top || b.top > v.bottom) return true;
    return v.rotated && BoxOutsideEdges(v, b);
}

bool AtViewBoundary(CInstance* instance, const SViewArea& v)
{
    if (!HasShape(instance)) return false;
    const SInstanceBBox& b = Box(instance);
    if (b.right < v.left || b.left > v.right || b.bottom < v.top || b.top > v.bottom) return false;
    // A box wholly outside one edge of a rotated view is outside it, as it would be beyond an unrotated view's edge.
    if (v.rotated) return !BoxOutsideEdges(v, b) && BoxCrossesEdges(v, b);
    return !(b.right < v.right && b.left > v.left && b.bottom < v.bottom && b.top > v.top);
}
} // namespace

void HandleOther()
{
    CProfileSection profile(PROFILE_HANDLE_OTHER);
    CRoom* room = g_CurrentRoom;
    if (room == nullptr) return;
    WalkOther(EVENT_OTHER_OUTSIDE,
              [room](CInstance* instance)
              {
                  const bool outside = OutsideRoom(instance, *room);
                  const bool fire = outside && !instance->m_wasOutsideRoom;
                  instance->m_wasOutsideRoom = outside;
                  if (fire) PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_OUTSIDE);
              });
    WalkOther(EVENT_OTHER_BOUNDARY,
              [room](CInstance* instance)
              {
                  if (AtBoundary(instance, *room))
                      PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_BOUNDARY);
              });
    if (!room->m_enableViews) return;
    SViewArea areas[ROOM_VIEW_COUNT];
    bool visible[ROOM_VIEW_COUNT] = {};
    for (int n = 0; n < ROOM_VIEW_COUNT; ++n)
    {
        visible[n] = room->m_pViews[n]->visible;
        if (visible[n]) areas[n] = ViewArea(*room->m_pViews[n]);
    }
    for (int n = 0; n < ROOM_VIEW_COUNT; ++n)
    {
        if (!visible[n]) continue;
        const SViewArea& area = areas[n];
        WalkOther(EVENT_OTHER_OUTSIDE_VIEW + n,
                  [&area, n](CInstance* instance)
                  {
                      if (OutsideView(instance, area))
                          PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_OUTSIDE_VIEW + n);
                  });
    }
    for (int n = 0; n < ROOM_VIEW_COUNT; ++n)
    {
        if (!visible[n]) continue;
        const SViewArea& area = areas[n];
        WalkOther(EVENT_OTHER_BOUNDARY_VIEW + n,
                  [&area, n](CInstance* instance)
                  {
                      if (AtViewBoundary(instance, area))
                          PerformEventOn(instance, instance, EVENT_OTHER, EVENT_OTHER_BOUNDARY_VIEW + n);
                  });
    }
}
