/*
 * Saves and loads cameras as a bare sequence of buffer values with no field names. The manager
 * writes a count, then a presence flag ahead of each camera's own record. Reading must take values
 * in exactly the order writing put them, so a new field goes in the same place on both sides and
 * adds its size to kEntryBytes.
 */
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Camera.h"

#include <initializer_list>

namespace
{
// Bytes of one present entry at alignment 1: the flag and the record.
constexpr int kEntryBytes = 452;
} // namespace

void CCamera::WriteState(IBuffer* buffer) const
{
    Buffer_WriteS32(buffer, m_id);
    for (const float* m : {m_proj, m_view, m_viewProj, m_invProj, m_invView, m_invViewProj})
        for (int i = 0; i < 16; ++i)
            Buffer_WriteF32(buffer, m[i]);
    for (float f : {m_viewX, m_viewY, m_viewW, m_viewH, m_speedX, m_speedY, m_borderX, m_borderY, m_angle})
        Buffer_WriteF32(buffer, f);
    for (int32_t v : {m_target, m_beginScript, m_endScript, m_updateScript})
        Buffer_WriteS32(buffer, v);
    Buffer_WriteBool(buffer, m_is2D);
    Buffer_WriteBool(buffer, m_dirty);
}

void CCamera::ReadState(IBuffer* buffer)
{
    m_id = Buffer_ReadS32(buffer);
    for (float* m : {m_proj, m_view, m_viewProj, m_invProj, m_invView, m_invViewProj})
        for (int i = 0; i < 16; ++i)
            m[i] = Buffer_ReadF32(buffer);
    for (float* f : {&m_viewX, &m_viewY, &m_viewW, &m_viewH, &m_speedX, &m_speedY, &m_borderX, &m_borderY, &m_angle})
        *f = Buffer_ReadF32(buffer);
    for (int32_t* v : {&m_target, &m_beginScript, &m_endScript, &m_updateScript})
        *v = Buffer_ReadS32(buffer);
    m_is2D = Buffer_ReadBool(buffer);
    m_dirty = Buffer_ReadBool(buffer);
}

void CCameraManager::WriteState(IBuffer* buffer) const
{
    Buffer_WriteS32(buffer, m_count);
    for (int i = 0; i < m_count; ++i)
    {
        Buffer_WriteS32(buffer, 1);
        m_cameras[i]->WriteState(buffer);
    }
}

bool CCameraManager::ReadState(IBuffer* buffer)
{
    // The old cameras go first, so a section rejected further down leaves only the cameras read up
    // to that point.
    for (int i = 0; i < m_count; ++i)
        delete m_cameras[i];
    m_count = 0;
    m_lastIndex = 0;
    m_active = nullptr;
    RefreshViewCache();
    const int32_t count = Buffer_ReadS32(buffer);
    // Each entry has at least its 4-byte flag, so with 40 bytes left a count above 10 is rejected.
    if (count < 0 || count > Buffer_Remaining(buffer) / 4) return false;
    for (int32_t i = 0; i < count; ++i)
    {
        if (!Buffer_ReadBool(buffer)) continue;
        // The flag is already read, leaving 448 bytes: id 4, matrices 384, nine floats 36, four
        // integers 16 and two bools 8.
        if (Buffer_Remaining(buffer) < kEntryBytes - 4) return false;
        auto* camera = new CCamera();
        camera->ReadState(buffer);
        // A stored id of -1 is replaced by a fresh one.
        if (camera->GetID() == -1) camera->SetID(m_nextId++);
        // Later cameras must not repeat a loaded id.
        if (camera->GetID() >= m_nextId) m_nextId = camera->GetID() + 1;
        Append(camera);
    }
    return true;
}
