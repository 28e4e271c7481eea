// The cache of 2D view cameras: a rectangle found again counts as used in that frame, and a new rectangle takes the
// place of the one used longest ago once every entry is taken.
#include "DrawFixture.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/ViewRect.h"

#include <cmath>

namespace
{
using CameraCacheGL = DrawGL;

void NextFrame()
{
    End_Frame(false);
    Start_Frame();
}

void Store(int i)
{
    CCamera c;
    c.SetViewX(static_cast<float>(1000 + i));
    c.SetViewY(7);
    c.SetViewWidth(30);
    c.SetViewHeight(40);
    CameraCache_Store(&c);
}

CCamera* Find(int i)
{
    return CameraCache_Find(static_cast<float>(1000 + i), 7, 30, 40, 0);
}
} // namespace

TEST_F(CameraCacheGL, TheRectangleUsedLongestAgoMakesRoom)
{
    // One rectangle a frame fills every entry (older entries of earlier frames go first).
    for (int i = 0; i < CAMERA_CACHE_SIZE; ++i)
    {
        Store(i);
        NextFrame();
    }
    // Rectangle 0, the oldest, is used again; rectangle 1 is now the one used longest ago.
    ASSERT_NE(Find(0), nullptr);
    EXPECT_EQ(Find(0)->GetViewX(), 1000.0f);
    NextFrame();
    Store(CAMERA_CACHE_SIZE);
    EXPECT_EQ(Find(1), nullptr);
    for (int i : {0, 2, CAMERA_CACHE_SIZE - 1, CAMERA_CACHE_SIZE})
        EXPECT_NE(Find(i), nullptr) << i;
    // A rectangle differing in any of its five values is another rectangle.
    EXPECT_EQ(CameraCache_Find(1002, 8, 30, 40, 0), nullptr);
    EXPECT_EQ(CameraCache_Find(1002, 7, 31, 40, 0), nullptr);
    EXPECT_EQ(CameraCache_Find(1002, 7, 30, 40, 1), nullptr);
}

// A perspective work camera shows the view rectangle from in front of its middle, as far away as the rectangle is
// wide, with its up turned by the angle.
TEST_F(CameraCacheGL, APerspectiveWorkCameraLooksAtTheMiddleOfTheRectangle)
{
    const int savedDefault = g_DefaultCameraId;
    Room_CreateWorkCamera();
    CCamera* work = g_CameraManager.GetCamera(Room_GetWorkCameraId());
    ASSERT_NE(work, nullptr);
    float projection[16];
    Matrix_BuildPerspective(projection, 1, 1, 1, 32000);
    work->SetProjMat(projection);
    ASSERT_FALSE(work->Is2D());
    auto toView = [&](const float p[3], float out[3])
    {
        float v[16];
        work->GetViewMat(v);
        for (int r = 0; r < 3; ++r)
            out[r] = v[r] * p[0] + v[4 + r] * p[1] + v[8 + r] * p[2] + v[12 + r];
    };
    for (const float angle : {0.0f, 90.0f})
    {
        SCOPED_TRACE(angle);
        Room_ApplyViewRect(100, 50, 40, 30, angle);
        const float middle[3] = {120, 65, 0}, below[3] = {120, 75, 0};
        float m[3], b[3];
        toView(middle, m);
        toView(below, b);
        EXPECT_NEAR(m[0], 0, 1e-3);
        EXPECT_NEAR(m[1], 0, 1e-3);
        EXPECT_NEAR(m[2], 40, 1e-3);
        // Ten below the middle: straight down the view at no angle, across it turned a quarter.
        EXPECT_NEAR(std::fabs(b[0]), angle == 0 ? 0 : 10, 1e-3);
        EXPECT_NEAR(std::fabs(b[1]), angle == 0 ? 10 : 0, 1e-3);
    }
    g_CameraManager.DestroyCamera(Room_GetWorkCameraId());
    g_DefaultCameraId = savedDefault;
}

// A 2D work camera takes the view rectangle's five values and becomes the active camera; the rectangle is cached under
// those values, so that showing it again, after another rectangle, gives the work camera the same values back.
TEST_F(CameraCacheGL, A2DWorkCameraTakesTheRectangleAndCachesIt)
{
    const int savedDefault = g_DefaultCameraId;
    const CCamera* savedActive = g_CameraManager.GetActiveCamera();
    Room_CreateWorkCamera();
    CCamera* work = g_CameraManager.GetCamera(Room_GetWorkCameraId());
    ASSERT_NE(work, nullptr);
    ASSERT_TRUE(work->Is2D());
    auto expectRect = [&](float x, float y, float w, float h, float angle)
    {
        EXPECT_EQ(work->GetViewX(), x);
        EXPECT_EQ(work->GetViewY(), y);
        EXPECT_EQ(work->GetViewWidth(), w);
        EXPECT_EQ(work->GetViewHeight(), h);
        EXPECT_EQ(work->GetViewAngle(), angle);
        EXPECT_EQ(g_CameraManager.GetActiveCamera(), work);
        CCamera* cached = CameraCache_Find(x, y, w, h, angle);
        ASSERT_NE(cached, nullptr);
        EXPECT_EQ(cached->GetViewY(), y);
        // The middle of the rectangle is the middle of the view.
        float v[16];
        work->GetViewMat(v);
        const float mx = x + w * 0.5f, my = y + h * 0.5f;
        EXPECT_NEAR(v[0] * mx + v[4] * my + v[12], 0, 1e-2);
        EXPECT_NEAR(v[1] * mx + v[5] * my + v[13], 0, 1e-2);
    };
    Room_ApplyViewRect(3117, 2203, 64, 48, 0);
    expectRect(3117, 2203, 64, 48, 0);
    Room_ApplyViewRect(5, 9, 32, 24, 30);
    expectRect(5, 9, 32, 24, 30);
    Room_ApplyViewRect(3117, 2203, 64, 48, 0);
    expectRect(3117, 2203, 64, 48, 0);
    g_CameraManager.DestroyCamera(Room_GetWorkCameraId());
    g_CameraManager.SetActiveCamera(savedActive ? savedActive->GetID() : -1);
    g_DefaultCameraId = savedDefault;
}
