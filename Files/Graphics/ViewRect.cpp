/*
 * Points one shared work camera at a view rectangle and makes it the active camera. For a 2D
 * camera the finished result is kept in a small cache, so a rectangle seen before is copied back
 * instead of rebuilt; otherwise a perspective view is computed on each call. Room_CreateWorkCamera
 * has to run first, as without the camera nothing is applied.
 */
#include "Files/Graphics/ViewRect.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics/Timing.h"

#include <cmath>

namespace
{
int s_WorkCamera = -1;

// The cache cameras use their target field as the frame of last use; -1 marks a free entry.
CCamera* Cache()
{
    static CCamera s_Cache[CAMERA_CACHE_SIZE];
    return s_Cache;
}

// Adjacent floats near 1 are already about 1e-7 apart, so for ordinary coordinates this means
// equality; only values very close to zero get any tolerance.
bool Near(float a, float b)
{
    return std::fabs(a - b) <= 1e-10f;
}
} // namespace

void Room_CreateWorkCamera()
{
    s_WorkCamera = g_CameraManager.CreateCamera()->GetID();
    g_DefaultCameraId = s_WorkCamera;
}

int Room_GetWorkCameraId()
{
    return s_WorkCamera;
}

CCamera* CameraCache_Find(float x, float y, float w, float h, float angle)
{
    CCamera* cache = Cache();
    for (int i = 0; i < CAMERA_CACHE_SIZE; ++i)
    {
        CCamera& c = cache[i];
        if (c.GetViewTarget() == -1) continue;
        if (Near(c.GetViewX(), x) && Near(c.GetViewY(), y) && Near(c.GetViewWidth(), w) && Near(c.GetViewHeight(), h) &&
            Near(c.GetViewAngle(), angle))
        {
            // A hit counts as a use, which keeps the entry from being the next one replaced.
            c.SetViewTarget(static_cast<int>(Timing_FrameCounter()));
            return &c;
        }
    }
    return nullptr;
}

// Takes the first free entry, or else the one with the oldest stamp; on equal stamps the lower
// index goes. It does not look for duplicates, so call it only after CameraCache_Find has missed.
void CameraCache_Store(const CCamera* camera)
{
    CCamera* cache = Cache();
    int slot = -1;
    for (int i = 0; i < CAMERA_CACHE_SIZE && slot < 0; ++i)
        if (cache[i].GetViewTarget() == -1) slot = i;
    if (slot < 0)
    {
        slot = 0;
        for (int i = 1; i < CAMERA_CACHE_SIZE; ++i)
            if (cache[i].GetViewTarget() < cache[slot].GetViewTarget()) slot = i;
    }
    cache[slot].CopyFrom(*camera);
    // Stamped after the copy, so that the frame number stands whatever target the copy brought.
    cache[slot].SetViewTarget(static_cast<int>(Timing_FrameCounter()));
}

void Room_ApplyViewRect(float x, float y, float w, float h, float angle)
{
    CCamera* work = g_CameraManager.GetCamera(s_WorkCamera);
    if (!work) return;
    if (work->Is2D())
    {
        if (CCamera* cached = CameraCache_Find(x, y, w, h, angle))
            work->CopyFrom(*cached);
        else
        {
            work->SetViewX(x);
            work->SetViewY(y);
            work->SetViewWidth(w);
            work->SetViewHeight(h);
            work->SetViewAngle(angle);
            work->BuildOrthoView(x + w * 0.5f, y + h * 0.5f);
            work->Apply();
            // Stored only once the matrices are built, so a later hit needs no rebuilding.
            CameraCache_Store(work);
        }
    }
    else
    {
        float a = angle * -0.0174533f;
        // For a 640 by 480 rectangle at the origin the eye is at (320, 240, -640). The near plane
        // is 1 wide and 0.75 high at distance 1, so at z = 0 the view spans exactly 640 by 480;
        // the minus sign on the height flips y.
        float eye[3] = {x + w * 0.5f, y + h * 0.5f, -w}, at[3] = {x + w * 0.5f, y + h * 0.5f, 0.0f};
        float up[3] = {std::sin(a), std::cos(a), 0.0f};
        float view[16], proj[16];
        Matrix_BuildLookAt(view, eye, at, up);
        Matrix_BuildPerspective(proj, 1.0f, -(h / w), 1.0f, 32000.0f);
        work->SetViewMat(view);
        work->SetProjMat(proj);
        work->Apply();
        GR_D3D_SetViewRect(x, y, w, h, angle);
    }
    g_CameraManager.SetActiveCamera(s_WorkCamera);
    work->Apply();
}
