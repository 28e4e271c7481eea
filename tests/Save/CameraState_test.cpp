/*
 * Fills the global camera manager with three cameras, writes them into a growing buffer, empties
 * the manager and reads the buffer back. Each value checked afterwards is derived from the
 * camera's id, so records restored in the wrong order would fail.
 */
#include "Files/Buffer/BufferValues.h"
#include "Files/Buffer/IBuffer.h"
#include "Files/Graphics/Camera.h"
#include "Files/Support/MemoryManager.h"

#include <gtest/gtest.h>

namespace
{
TEST(CameraState, TheCameraTableComesBackWithIdsScriptsFlagsAndMatrices)
{
    MemoryManager::Init();
    g_CameraManager.Clear();
    for (int i = 0; i < 3; ++i)
    {
        CCamera* camera = g_CameraManager.CreateCamera();
        camera->SetViewX(10.5f * static_cast<float>(i));
        camera->SetViewWidth(320.0f);
        camera->SetBeginScript(i);
        camera->BuildOrthoView(5.0f, 6.0f + static_cast<float>(i));
        // Set after the other setters, so the flag saved is the one chosen here: only camera 1 is
        // dirty.
        camera->SetDirty(i == 1);
    }
    float view[16];
    g_CameraManager.GetCamera(2)->GetViewMat(view);

    Buffer_Standard buffer(0, BUFFER_GROW, 1);
    g_CameraManager.WriteState(&buffer);
    // A four-byte count, then 452 bytes per camera: 4 + 3 * 452 = 1360.
    EXPECT_EQ(buffer.m_Position, 4 + 3 * 452);
    const int written = buffer.m_Position;

    // One camera is left in the table before loading, so the later count of 3, not 4, shows that
    // reading replaces the table.
    g_CameraManager.Clear();
    g_CameraManager.CreateCamera();
    buffer.Seek(0, 0);
    ASSERT_TRUE(g_CameraManager.ReadState(&buffer));
    EXPECT_EQ(buffer.m_Position, written);
    ASSERT_EQ(g_CameraManager.Count(), 3);
    for (int id = 0; id < 3; ++id)
    {
        CCamera* camera = g_CameraManager.GetCamera(id);
        ASSERT_NE(camera, nullptr);
        EXPECT_EQ(camera->GetViewX(), 10.5f * static_cast<float>(id));
        EXPECT_EQ(camera->GetBeginScript(), id);
        EXPECT_EQ(camera->IsDirty(), id == 1);
    }
    float back[16];
    g_CameraManager.GetCamera(2)->GetViewMat(back);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(back[i], view[i]);
    // Later cameras do not repeat a loaded id.
    EXPECT_EQ(g_CameraManager.CreateCamera()->GetID(), 3);

    // A count the remaining bytes cannot hold is damage.
    Buffer_Standard damaged(0, BUFFER_GROW, 1);
    Buffer_WriteS32(&damaged, 1000);
    damaged.Resize(damaged.m_Position);
    EXPECT_FALSE(g_CameraManager.ReadState(&damaged));
    g_CameraManager.Clear();
}
} // namespace
