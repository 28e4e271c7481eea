/*
 * Holds the cameras, which turn a view rectangle, angle and target into view and projection
 * matrices and hand them to the device. Update runs a camera's script or follows its target,
 * Rebuild derives the matrices from the rectangle, and Apply sends them on. The matrix setters
 * refresh the inverses and the combined matrices, so these stay in step. The manager owns the
 * cameras in an array sorted by id, with a cache of those used by the views, and keeps a
 * placeholder instance for camera scripts between StartRoom and EndRoom.
 */
#include "Files/Graphics/Camera.h"

#include "Files/Base/RValue.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Code/Event.h"
#include "Files/Instance/Instance.h"
#include "Files/Object/ObjectAccess.h"
#include "Files/Room/RoomTable.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Script/Script.h"
#include "Files/Variable/GlobalObject.h"

#include <cmath>
#include <cstring>

CCameraManager g_CameraManager;
// The camera RefreshViewCache puts in slot 0; -1 stands for none.
int32_t g_DefaultCameraId = -1;

namespace
{
// Length through a reciprocal-square-root estimate refined by one Newton-Raphson step.
float FastLength(float sq)
{
    // Leaves before the division by zero. For 25 the estimate r is 0.2, and 25 * 0.2 * 0.5 * (3 -
    // 1) gives 5.
    if (sq <= 0.0f) return 0.0f;
    float r = 1.0f / std::sqrt(sq);
    return sq * r * 0.5f * (3.0f - sq * r * r);
}

// A vector of length zero comes out as three zeros instead of dividing by zero.
void Normalised(float* out, float a, float b, float c)
{
    float len = FastLength(a * a + b * b + c * c);
    float k = len > 0.0f ? 1.0f / len : 0.0f;
    out[0] = a * k, out[1] = b * k, out[2] = c * k;
}
} // namespace

// An id of -1 means none for the camera, its target and its scripts. The combined matrices stay
// zero until a matrix setter first runs Recompute.
CCamera::CCamera()
    : m_id(-1), m_viewProj{}, m_invViewProj{}, m_viewX(0), m_viewY(0), m_viewW(0), m_viewH(0), m_speedX(0), m_speedY(0),
      m_borderX(0), m_borderY(0), m_angle(0), m_target(-1), m_beginScript(-1), m_endScript(-1), m_updateScript(-1),
      m_is2D(true), m_dirty(false)
{
    Matrix_BuildIdentity(m_proj);
    Matrix_BuildIdentity(m_view);
    Matrix_BuildIdentity(m_invProj);
    Matrix_BuildIdentity(m_invView);
}

// Expects m_view and m_proj to be current and leaves their own inverses to the setters. The camera
// counts as 2D when the tested off-axis and perspective terms of the projection are exactly zero
// and view depth does not depend on world x or y.
void CCamera::Recompute()
{
    Matrix_Multiply(m_viewProj, m_view, m_proj);
    Matrix_Invert(m_invViewProj, m_viewProj);
    const float* p = m_proj;
    m_is2D = p[1] == 0 && p[2] == 0 && p[4] == 0 && p[6] == 0 && p[8] == 0 && p[9] == 0 && p[11] == 0 &&
             m_view[2] == 0 && m_view[6] == 0;
}

// Replaces the matrix only: the view rectangle and angle keep their values, so a later Rebuild
// overwrites what was set here.
void CCamera::SetViewMat(const float* m)
{
    std::memcpy(m_view, m, sizeof m_view);
    Matrix_Invert(m_invView, m_view);
    Recompute();
}

void CCamera::SetProjMat(const float* m)
{
    std::memcpy(m_proj, m, sizeof m_proj);
    Matrix_Invert(m_invProj, m_proj);
    Recompute();
}

void CCamera::GetViewMat(float* out) const
{
    std::memcpy(out, m_view, sizeof m_view);
}
void CCamera::GetProjMat(float* out) const
{
    std::memcpy(out, m_proj, sizeof m_proj);
}
void CCamera::GetViewProjMat(float* out) const
{
    std::memcpy(out, m_viewProj, sizeof m_viewProj);
}
void CCamera::GetInvViewMat(float* out) const
{
    std::memcpy(out, m_invView, sizeof m_invView);
}
void CCamera::GetInvProjMat(float* out) const
{
    std::memcpy(out, m_invProj, sizeof m_invProj);
}
void CCamera::GetInvViewProjMat(float* out) const
{
    std::memcpy(out, m_invViewProj, sizeof m_invViewProj);
}

// The last row of the inverse view matrix is its translation, which is where the camera stands in
// the world.
void CCamera::GetPosition(float* out) const
{
    out[0] = m_invView[12], out[1] = m_invView[13], out[2] = m_invView[14];
}
// The third column of the view matrix is the viewing axis in world space; up and right come from
// the second and first columns in the same way.
void CCamera::GetViewDirection(float* out) const
{
    Normalised(out, m_view[2], m_view[6], m_view[10]);
}
void CCamera::GetUpDirection(float* out) const
{
    Normalised(out, m_view[1], m_view[5], m_view[9]);
}
void CCamera::GetRightDirection(float* out) const
{
    Normalised(out, m_view[0], m_view[4], m_view[8]);
}

void CCamera::BuildOrthoView(float cx, float cy)
{
    // Degrees to radians with the sign turned: 90 gives about -1.571, so up becomes (-1, 0, 0).
    float a = m_angle * -0.017453292f;
    // The eye stands 16000 in front of the z = 0 plane. With clip distances of 1 and 32000, depths
    // from -15999 to 16000 are in range.
    float eye[3] = {cx, cy, -16000.0f}, at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(a), std::cos(a), 0.0f};
    float view[16], proj[16];
    Matrix_BuildLookAt(view, eye, at, up);
    Matrix_BuildOrtho(proj, m_viewW, m_viewH, 1.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_dirty = false;
}

void CCamera::BuildPerspectiveView(float cx, float cy)
{
    float a = m_angle * -0.017453292f;
    // The eye's distance is the view width, and the height below is given relative to a width of
    // 1: a 640 by 480 view passes -0.75. The width must not be 0, as it is the divisor.
    float eye[3] = {cx, cy, -m_viewW}, at[3] = {cx, cy, 0.0f}, up[3] = {std::sin(a), std::cos(a), 0.0f};
    float view[16], proj[16];
    Matrix_BuildLookAt(view, eye, at, up);
    Matrix_BuildPerspective(proj, 1.0f, -(m_viewH / m_viewW), 1.0f, 32000.0f);
    SetViewMat(view);
    SetProjMat(proj);
    m_dirty = false;
}

// Takes the centre of the view, not its corner: a view at x 100 that is 640 wide passes 420.
void CCamera::Rebuild(float cx, float cy)
{
    if (IsOrthographic())
        BuildOrthoView(cx, cy);
    else
        BuildPerspectiveView(cx, cy);
}

void CCamera::Apply()
{
    // Changes still waiting must reach the matrices before they are read below.
    if (m_dirty) Rebuild(m_viewX + m_viewW * 0.5f, m_viewY + m_viewH * 0.5f);
    float x, y, w, h, angle = 0;
    if (IsOrthographic())
    {
        // Each of the first two rows is the world step for one unit of clip space. Clip space runs
        // from -1 to 1, so the size is twice the row's length, and the 4 is that 2 squared: a step
        // of 320 gives a width of 640.
        const float* i = m_invViewProj;
        w = FastLength(4 * (i[0] * i[0] + i[1] * i[1] + i[2] * i[2]));
        h = FastLength(4 * (i[4] * i[4] + i[5] * i[5] + i[6] * i[6]));
        x = m_invView[12] - w * 0.5f;
        y = m_invView[13] - h * 0.5f;
        if (h != 0.0f)
        {
            // Rounding can push the cosine just past 1, where acos would give NaN, hence the
            // clamp. acos covers only 0 to 180 degrees, so the sign of i[4] picks the other half,
            // turning 90 into 270.
            float c = std::acos(std::fmax(-1.0f, std::fmin(1.0f, 2 * i[5] / h)));
            if (2 * i[4] / h < 0) c = 2.0f * static_cast<float>(M_PI) - c;
            angle = c * 57.295776f;
        }
    }
    else
    {
        int rw, rh;
        // A perspective view has no flat rectangle to derive, so the whole room stands in for it,
        // or 1 by 1 when no room size is available.
        x = y = 0;
        if (Room_CurrentSize(&rw, &rh))
            w = static_cast<float>(rw), h = static_cast<float>(rh);
        else
            w = h = 1;
    }
    GR_D3D_SetViewRect(x, y, w, h, angle);
    // The flip is made on a copy; negating m_proj itself would put it out of step with its inverse
    // and flip it back on the next call.
    float proj[16];
    std::memcpy(proj, m_proj, sizeof proj);
    if (g_VerticalFlipSign != -1)
        for (int r = 0; r < 4; ++r)
            proj[4 * r + 1] = -proj[4 * r + 1];
    GR_D3D_SetMatrices(nullptr, m_view, proj);
}

// Gives the new view start along one axis. With p 500, border 100, view 0, size 320 and room 1000
// the far border is crossed and the result is 500 + 100 - 320 = 280; a speed of 4 would limit that
// to 4. Borders that fill the view centre it on p instead.
float Camera_FollowAxis(float p, float border, float view, float size, float speed, float roomSize)
{
    float n;
    if (2 * border >= size)
        n = p - size * 0.5f;
    else if (p - border < view)
        n = p - border;
    else if (p + border > view + size)
        n = p + border - size;
    else
        n = view;
    // The far edge is applied after the near one and wins: a view of 320 in a room of 200 starts
    // at -120.
    n = std::fmax(n, 0.0f);
    if (roomSize < n + size) n = roomSize - size;
    // A negative speed means no limit, while a speed of 0 holds the view where it is.
    if (speed >= 0)
    {
        if (n < view && view - n > speed) n = view - speed;
        if (n > view && n - view > speed) n = view + speed;
    }
    return n;
}

// An update script replaces target following altogether. If the target yields no position, the
// rectangle is left alone, and only waiting changes cause a rebuild.
void CCamera::Update()
{
    if (m_updateScript != -1)
        RunScript(m_updateScript);
    else if (m_target >= 0)
    {
        float ix, iy;
        int rw = 0, rh = 0;
        if (Instance_GetFollowedPosition(m_target, &ix, &iy))
        {
            Room_CurrentSize(&rw, &rh);
            float px = std::floor(ix), py = std::floor(iy);
            m_viewX = Camera_FollowAxis(px, m_borderX, m_viewX, m_viewW, m_speedX, static_cast<float>(rw));
            m_viewY = Camera_FollowAxis(py, m_borderY, m_viewY, m_viewH, m_speedY, static_cast<float>(rh));
            Rebuild(m_viewX + m_viewW * 0.5f, m_viewY + m_viewH * 0.5f);
        }
    }
    if (m_dirty) Rebuild(m_viewX + m_viewW * 0.5f, m_viewY + m_viewH * 0.5f);
}

void CCamera::RunScript(int script)
{
    if (script == -1) return;
    // Camera scripts run on the global instance with ECMAScript data, else on the table's placeholder instance.
    CInstance* self = (g_GameHeader.flags & kHeaderFlagECMAScript) ? Instance_FromObject(g_pGlobalObject)
                                                                   : g_CameraManager.GetPlaceholderInstance();
    if (self == nullptr) return;
    // The script sees this camera's id as the current event object. The old value is put back
    // afterwards, so a script started from within another event does not disturb it.
    int saved = g_CurrentEventObject;
    g_CurrentEventObject = m_id;
    RValue result;
    Script_Execute(script, self, self, 0, &result, nullptr);
    RValue_Release(&result);
    g_CurrentEventObject = saved;
}

// Copies the matrices, rectangle and angle. The id, follow settings and scripts stay those of this
// camera, unlike in CloneCamera, which carries over all but the id.
void CCamera::CopyFrom(const CCamera& o)
{
    std::memcpy(m_proj, o.m_proj, sizeof m_proj);
    std::memcpy(m_view, o.m_view, sizeof m_view);
    std::memcpy(m_viewProj, o.m_viewProj, sizeof m_viewProj);
    std::memcpy(m_invProj, o.m_invProj, sizeof m_invProj);
    std::memcpy(m_invView, o.m_invView, sizeof m_invView);
    std::memcpy(m_invViewProj, o.m_invViewProj, sizeof m_invViewProj);
    m_viewX = o.m_viewX, m_viewY = o.m_viewY, m_viewW = o.m_viewW, m_viewH = o.m_viewH;
    m_angle = o.m_angle;
}

void CCameraManager::Append(CCamera* camera)
{
    if (!m_cameras || m_count == m_capacity)
    {
        // With no array yet, m_capacity is already the size to start with, so it is doubled only
        // when a full array grows.
        int capacity = m_cameras ? m_capacity * 2 : m_capacity;
        auto** grown = new CCamera*[static_cast<size_t>(capacity)]();
        for (int i = 0; i < m_count; ++i)
            grown[i] = m_cameras[i];
        delete[] m_cameras;
        m_cameras = grown;
        m_capacity = capacity;
    }
    // Ids only grow, except through AddCamera with an explicit id: keep the array sorted.
    int at = m_count;
    while (at > 0 && m_cameras[at - 1]->GetID() > camera->GetID())
    {
        m_cameras[at] = m_cameras[at - 1];
        --at;
    }
    m_cameras[at] = camera;
    ++m_count;
}

CCamera* CCameraManager::CreateCamera()
{
    auto* camera = new CCamera();
    camera->SetID(m_nextId++);
    Append(camera);
    return camera;
}

// Tries the index of the last hit first; its range check matters because removals shrink the
// count. The scan relies on ascending ids: among 2, 5 and 9, a search for 7 stops at 9.
int CCameraManager::FindIndex(int id) const
{
    if (id == -1) return -1;
    if (m_lastIndex < m_count && m_cameras[m_lastIndex]->GetID() == id) return m_lastIndex;
    for (int i = 0; i < m_count; ++i)
    {
        int cid = m_cameras[i]->GetID();
        if (cid == id) return i;
        if (cid > id) break;
    }
    return -1;
}

// The view cache is searched before the array, so it must not keep a pointer to a deleted camera.
CCamera* CCameraManager::GetCamera(int id)
{
    for (CCamera* c : m_viewCache)
        if (c && c->GetID() == id) return c;
    int index = FindIndex(id);
    if (index < 0) return nullptr;
    m_lastIndex = index;
    return m_cameras[index];
}

void CCameraManager::SetActiveCamera(int id)
{
    m_active = id == -1 ? nullptr : GetCamera(id);
}

void CCameraManager::DestroyCamera(int id)
{
    int index = FindIndex(id);
    if (index < 0) return;
    CCamera* camera = m_cameras[index];
    // Neither the active pointer nor the view cache may outlive the camera. The cache is rebuilt
    // last, once the gap is closed and the count lowered, so that it is filled from the remaining
    // cameras.
    if (m_active == camera) m_active = nullptr;
    delete camera;
    for (int i = index; i + 1 < m_count; ++i)
        m_cameras[i] = m_cameras[i + 1];
    --m_count;
    RefreshViewCache();
}

// Takes ownership: DestroyCamera and Clear delete the camera, so it must come from new. An id of
// -1 asks for the next free number.
void CCameraManager::AddCamera(CCamera* camera, int id)
{
    if (!camera) return;
    camera->SetID(id == -1 ? m_nextId++ : id);
    Append(camera);
}

CCamera* CCameraManager::CreateCameraFromView(const SRoomViewEntry* e)
{
    if (!e) return nullptr;
    CCamera* c = CreateCamera();
    c->SetViewX(static_cast<float>(e->x));
    c->SetViewY(static_cast<float>(e->y));
    c->SetViewWidth(static_cast<float>(e->w));
    c->SetViewHeight(static_cast<float>(e->h));
    c->SetViewSpeedX(static_cast<float>(e->hspeed));
    c->SetViewSpeedY(static_cast<float>(e->vspeed));
    c->SetViewBorderX(static_cast<float>(e->hborder));
    c->SetViewBorderY(static_cast<float>(e->vborder));
    c->SetViewAngle(0);
    c->SetViewTarget(e->object);
    // Built from the centre: a view at x 100 and 640 wide gives 420.
    c->BuildOrthoView(e->x + e->w * 0.5f, e->y + e->h * 0.5f);
    return c;
}

CCamera* CCameraManager::CloneCamera(int id)
{
    int index = FindIndex(id);
    if (index < 0) return nullptr;
    CCamera* src = m_cameras[index];
    // Creating the copy may move the pointer array, but src points to the camera itself and stays
    // valid.
    CCamera* c = CreateCamera();
    c->SetViewX(src->GetViewX());
    c->SetViewY(src->GetViewY());
    c->SetViewWidth(src->GetViewWidth());
    c->SetViewHeight(src->GetViewHeight());
    c->SetViewSpeedX(src->GetViewSpeedX());
    c->SetViewSpeedY(src->GetViewSpeedY());
    c->SetViewBorderX(src->GetViewBorderX());
    c->SetViewBorderY(src->GetViewBorderY());
    c->SetViewAngle(src->GetViewAngle());
    c->SetViewTarget(src->GetViewTarget());
    c->SetBeginScript(src->GetBeginScript());
    c->SetEndScript(src->GetEndScript());
    c->SetUpdateScript(src->GetUpdateScript());
    float m[16];
    src->GetViewMat(m);
    // Going through the setters recomputes the copy's inverses and combined matrices, and keeps
    // matrices that were set by hand.
    c->SetViewMat(m);
    src->GetProjMat(m);
    c->SetProjMat(m);
    return c;
}

// Slot 0 is the default camera and slots 1 to 8 belong to views 0 to 7; an id without a camera
// leaves null. It has to run again when a view is given another camera, as the cache does not
// notice by itself.
void CCameraManager::RefreshViewCache()
{
    int index = FindIndex(g_DefaultCameraId);
    m_viewCache[0] = index >= 0 ? m_cameras[index] : nullptr;
    for (int i = 0; i < 8; ++i)
    {
        index = FindIndex(Room_ViewCamera(i));
        m_viewCache[i + 1] = index >= 0 ? m_cameras[index] : nullptr;
    }
}

void CCameraManager::StartRoom()
{
    // An existing placeholder is kept, so starting a room twice does not leak one.
    if (m_placeholder == nullptr) m_placeholder = new CInstance(0.0f, 0.0f, 0, -1, false);
    RefreshViewCache();
}

void CCameraManager::EndRoom()
{
    delete m_placeholder;
    // Set to null so that the next StartRoom makes a new one and RunScript has nothing to run on
    // until then.
    m_placeholder = nullptr;
}

void CCameraManager::Clear()
{
    for (int i = 0; i < m_count; ++i)
        delete m_cameras[i];
    // Ids start from 0 again, so ids kept from before may name new cameras. The pointer array
    // itself is kept for reuse.
    m_nextId = 0;
    m_count = 0;
    m_lastIndex = 0;
    m_active = nullptr;
    delete m_placeholder;
    m_placeholder = nullptr;
    for (CCamera*& c : m_viewCache)
        c = nullptr;
}

// Gives null while no placeholder exists, which is the case before the first StartRoom and after
// EndRoom.
TKObjectBase* Camera_ScriptObject()
{
    return g_CameraManager.GetPlaceholderInstance();
}

void Camera_FreeAll()
{
    g_CameraManager.Clear();
}
