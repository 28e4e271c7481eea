// The cache of 2D view cameras: a rectangle found again counts as used in that frame, and a new rectangle takes the
// place of the one used longest ago once every entry is taken.
#include "DrawFixture.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/ViewRect.h"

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
