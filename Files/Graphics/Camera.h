#pragma once

#include <cstdint>

class CInstance;
class IBuffer;
class TKObjectBase;

// Cameras: a view rectangle in room coordinates, the view and projection matrices that show it (with their
// product and inverses) and the rules that move it every frame. All cameras live in one table addressed by ids.

class CCamera
{
public:
    CCamera();

    void BuildOrthoView(float cx, float cy);
    void BuildPerspectiveView(float cx, float cy);
    void Apply();
    void Update();
    void RunBeginScript() { RunScript(m_beginScript); }
    void RunEndScript() { RunScript(m_endScript); }

    void SetViewMat(const float* m);
    void SetProjMat(const float* m);
    void GetViewMat(float* out) const;
    void GetProjMat(float* out) const;
    void GetViewProjMat(float* out) const;
    void GetInvViewMat(float* out) const;
    void GetInvProjMat(float* out) const;
    void GetInvViewProjMat(float* out) const;
    const float* ViewProj() const { return m_viewProj; }
    const float* InvViewProj() const { return m_invViewProj; }
    void GetPosition(float* out) const;
    void GetViewDirection(float* out) const;
    void GetUpDirection(float* out) const;
    void GetRightDirection(float* out) const;

    int GetID() const { return m_id; }
    void SetID(int id) { m_id = id; }
    float GetViewX() const { return m_viewX; }
    void SetViewX(float v) { m_viewX = v; }
    float GetViewY() const { return m_viewY; }
    void SetViewY(float v) { m_viewY = v; }
    float GetViewWidth() const { return m_viewW; }
    void SetViewWidth(float v) { m_viewW = v; }
    float GetViewHeight() const { return m_viewH; }
    void SetViewHeight(float v) { m_viewH = v; }
    float GetViewSpeedX() const { return m_speedX; }
    void SetViewSpeedX(float v) { m_speedX = v; }
    float GetViewSpeedY() const { return m_speedY; }
    void SetViewSpeedY(float v) { m_speedY = v; }
    float GetViewBorderX() const { return m_borderX; }
    void SetViewBorderX(float v) { m_borderX = v; }
    float GetViewBorderY() const { return m_borderY; }
    void SetViewBorderY(float v) { m_borderY = v; }
    float GetViewAngle() const { return m_angle; }
    void SetViewAngle(float v) { m_angle = v; }
    int GetViewTarget() const { return m_target; }
    void SetViewTarget(int v) { m_target = v; }
    int GetBeginScript() const { return m_beginScript; }
    void SetBeginScript(int v) { m_beginScript = v; }
    int GetEndScript() const { return m_endScript; }
    void SetEndScript(int v) { m_endScript = v; }
    int GetUpdateScript() const { return m_updateScript; }
    void SetUpdateScript(int v) { m_updateScript = v; }
    void SetDirty(bool dirty) { m_dirty = dirty; }
    bool IsDirty() const { return m_dirty; }
    bool Is2D() const { return m_is2D; }
    bool IsOrthographic() const { return m_proj[11] == 0.0f; }
    void CopyFrom(const CCamera& other);
    // The camera record of a saved game (CameraState.cpp).
    void WriteState(IBuffer* buffer) const;
    void ReadState(IBuffer* buffer);

private:
    void Rebuild(float cx, float cy);
    void Recompute();
    void RunScript(int script);

    int32_t m_id;
    float m_proj[16];
    float m_view[16];
    float m_viewProj[16];
    float m_invProj[16];
    float m_invView[16];
    float m_invViewProj[16];
    float m_viewX, m_viewY, m_viewW, m_viewH;
    float m_speedX, m_speedY;
    float m_borderX, m_borderY;
    float m_angle;
    int32_t m_target;
    int32_t m_beginScript, m_endScript, m_updateScript;
    bool m_is2D;
    bool m_dirty;
};

// The fields of a room's view record a camera is made from.
struct SRoomViewEntry
{
    int32_t x, y, w, h;
    int32_t hborder, vborder, hspeed, vspeed;
    int32_t object;
};

class CCameraManager
{
public:
    CCamera* CreateCamera();
    CCamera* GetCamera(int id);
    void SetActiveCamera(int id);
    CCamera* GetActiveCamera() const { return m_active; }
    void DestroyCamera(int id);
    int FindIndex(int id) const;
    void AddCamera(CCamera* camera, int id);
    CCamera* CreateCameraFromView(const SRoomViewEntry* entry);
    CCamera* CloneCamera(int id);
    void RefreshViewCache();
    void StartRoom();
    void EndRoom();
    void Clear();
    int Count() const { return m_count; }
    // Self and other of camera scripts while a room runs (none outside a room).
    CInstance* GetPlaceholderInstance() const { return m_placeholder; }
    // The camera section of a saved game: s32 count, then per camera s32 1 and its record. Reading replaces every
    // camera; false when the section is damaged.
    void WriteState(IBuffer* buffer) const;
    bool ReadState(IBuffer* buffer);

private:
    void Append(CCamera* camera);

    int32_t m_nextId = 0;
    CCamera* m_active = nullptr;
    CInstance* m_placeholder = nullptr;
    CCamera** m_cameras = nullptr;
    CCamera* m_viewCache[9] = {};
    int32_t m_capacity = 1;
    int32_t m_count = 0;
    int32_t m_lastIndex = 0;
};

extern CCameraManager g_CameraManager;
// Id of the default camera (-1 while there is none).
extern int32_t g_DefaultCameraId;

// One axis of the follow rule: the new view position that keeps the point p (already floored) inside the border,
// limited to the room and, for a speed of 0 or more, to that many pixels of movement.
float Camera_FollowAxis(float p, float border, float view, float size, float speed, float roomSize);

// The placeholder instance camera scripts run on, as a root of the collector; null outside a room.
TKObjectBase* Camera_ScriptObject();

// Destroys every camera (the game data is being processed again).
void Camera_FreeAll();
