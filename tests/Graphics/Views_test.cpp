#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/InputState.h"
#include "Files/Runner/HeaderChunk.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
class Views : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GR_View_InitTransforms();
        GR_View_SetPortScale(1, 1);
        GR_View_SetWindowMetrics(640, 480, 640, 480);
        GR_AppSurface_SetSize(640, 480);
        g_bNewFormatData = false;
    }
    void TearDown() override { g_bNewFormatData = false; }
};
} // namespace

TEST_F(Views, WindowPositionsConvertThroughEachOfTwoViews)
{
    // View 0 shows room (0, 0, 320, 240) on the left half; view 1 shows room (1000, 500, 160, 120) at double size on
    // the right half.
    GR_View_SetTransform(0, -1, -1, 0, 0, 320, 480, 0, 0, 320, 240, 0);
    GR_View_SetTransform(1, -1, -1, 320, 0, 320, 240, 1000, 500, 160, 120, 0);
    EXPECT_EQ(GR_View_ActiveCount(), 2);
    int rx = -7, ry = -7;
    GR_View_WindowToRoom(0, 100, 200, &rx, &ry);
    EXPECT_EQ(rx, 100);
    EXPECT_EQ(ry, 100);
    GR_View_WindowToRoom(1, 420, 100, &rx, &ry);
    EXPECT_EQ(rx, 1050);
    EXPECT_EQ(ry, 550);
    int wx, wy;
    GR_View_RoomToWindow(1, &wx, &wy, 1050, 550);
    EXPECT_EQ(wx, 420);
    EXPECT_EQ(wy, 100);

    // A cleared entry converts nothing and answers the rounded input, ties to even.
    GR_View_ClearTransform(1);
    EXPECT_EQ(GR_View_ActiveCount(), 1);
    rx = ry = -7;
    GR_View_WindowToRoom(1, 420, 100, &rx, &ry);
    EXPECT_EQ(rx, -7);
    GR_View_RoomToWindow(1, &wx, &wy, 2.5f, 3.5f);
    EXPECT_EQ(wx, 2);
    EXPECT_EQ(wy, 4);

    // The mouse queries of a view go through the same conversion.
    g_IOMouseX[0] = 100;
    g_IOMouseY[0] = 200;
    EXPECT_EQ(GR_View_GetMouseX(0), 100);
    EXPECT_EQ(GR_View_GetMouseY(0), 100);
    // A cleared view answers 0 for both.
    EXPECT_EQ(GR_View_GetMouseX(1), 0);
    EXPECT_EQ(GR_View_GetMouseY(1), 0);
    EXPECT_EQ(GR_Window_GetMouseX(), 100);
    EXPECT_EQ(GR_View_MouseRoomX(10), 0);
    // Without a room the window position is the room position.
    EXPECT_EQ(GR_View_MouseRoomX(0), 100);
    EXPECT_EQ(GR_View_FindAtWindowPos(100, 200), -1);
}

TEST_F(Views, PortsBeyondTheIntRangeConvertWithoutOverflow)
{
    // A port at 3e9 (from a game file) converts to the machine's out-of-range integer; the window position minus it
    // is taken wide and held within the range, and the room position beyond the range converts to that integer again.
    GR_View_SetTransform(0, -1, -1, 3e9f, -3e9f, 320, 240, 0, 0, 320, 240, 0);
    int rx = -7, ry = -7;
    GR_View_WindowToRoom(0, 0, 0, &rx, &ry);
    EXPECT_EQ(rx, INT32_MIN);
    EXPECT_EQ(ry, INT32_MIN);
}

TEST_F(Views, RotatedViewConvertsBackToTheSamePosition)
{
    GR_View_SetTransform(0, -1, -1, 0, 0, 200, 200, 50, 50, 200, 200, 90);
    for (int wx : {10, 100, 150})
    {
        int rx, ry, bx, by;
        GR_View_WindowToRoom(0, wx, 30, &rx, &ry);
        GR_View_RoomToWindow(0, &bx, &by, static_cast<float>(rx), static_cast<float>(ry));
        EXPECT_NEAR(bx, wx, 1);
        EXPECT_NEAR(by, 30, 1);
    }
}

TEST_F(Views, KeepAspectLetterboxesTheApplicationSurface)
{
    GR_View_SetWindowMetrics(1280, 720, 1280, 720);
    // The device's keep-aspect option is off in this program: no letterbox.
    int x1, y1, x2, y2;
    GR_AppSurface_GetPosition(&x1, &y1, &x2, &y2);
    EXPECT_EQ(x1, 0);
    EXPECT_EQ(x2, 1280);
    EXPECT_EQ(y2, 720);
    // Port scale stretches the whole window onto the surface.
    GR_View_SetTransform(0, -1, -1, 0, 0, 640, 480, 0, 0, 640, 480, 0);
    int rx, ry;
    GR_View_WindowToRoom(0, 640, 360, &rx, &ry);
    EXPECT_EQ(rx, 320);
    EXPECT_EQ(ry, 240);
    // A window with no drawable area converts to the port's origin instead of dividing by zero.
    GR_View_SetWindowMetrics(0, 0, 0, 0);
    GR_View_WindowToRoom(0, 640, 360, &rx, &ry);
    EXPECT_EQ(rx, 0);
    EXPECT_EQ(ry, 0);
}

TEST_F(Views, NewFormatConvertsThroughTheViewsCamera)
{
    g_bNewFormatData = true;
    g_CameraManager.Clear();
    SRoomViewEntry entry{100, 200, 320, 240, 0, 0, -1, -1, -1};
    CCamera* camera = g_CameraManager.CreateCameraFromView(&entry);
    GR_View_SetTransform(0, -1, camera->GetID(), 0, 0, 640, 480, 100, 200, 320, 240, 0);
    int rx, ry;
    GR_View_WindowToRoom(0, 320, 240, &rx, &ry);
    EXPECT_NEAR(rx, 260, 1);
    EXPECT_NEAR(ry, 320, 1);
    GR_View_WindowToRoom(0, 0, 0, &rx, &ry);
    EXPECT_NEAR(rx, 100, 1);
    EXPECT_NEAR(ry, 200, 1);
    int wx, wy;
    GR_View_RoomToWindow(0, &wx, &wy, 260, 320);
    EXPECT_NEAR(wx, 320, 1);
    EXPECT_NEAR(wy, 240, 1);
    // A view whose camera is gone keeps the port-relative position.
    g_CameraManager.DestroyCamera(camera->GetID());
    GR_View_WindowToRoom(0, 30, 40, &rx, &ry);
    EXPECT_EQ(rx, 30);
    EXPECT_EQ(ry, 40);
    g_CameraManager.Clear();
}

TEST(WindowSettings, ColourKeepsItsLow24Bits)
{
    GR_Window_SetColour(0x123456);
    EXPECT_EQ(GR_Window_GetColour(), 0x123456u);
    GR_Window_SetColour(0xAB123456);
    EXPECT_EQ(GR_Window_GetColour(), 0x123456u);
    GR_Window_SetMinWidth(300);
    int minW, maxW, minH, maxH;
    GR_Window_GetLimits(&minW, &maxW, &minH, &maxH);
    EXPECT_EQ(minW, 300);
    EXPECT_EQ(maxW, -1);
    // Each limit keeps its own value.
    GR_Window_SetMaxWidth(900);
    GR_Window_SetMinHeight(200);
    GR_Window_SetMaxHeight(700);
    GR_Window_GetLimits(&minW, &maxW, &minH, &maxH);
    EXPECT_EQ(minW, 300);
    EXPECT_EQ(maxW, 900);
    EXPECT_EQ(minH, 200);
    EXPECT_EQ(maxH, 700);
    GR_Window_SetMinWidth(-1);
    GR_Window_SetMaxWidth(-1);
    GR_Window_SetMinHeight(-1);
    GR_Window_SetMaxHeight(-1);
}

// The application surface is 640 x 480 until the game sizes it: the size its first surface is made at. A process of
// its own shows the run's start.
TEST(ApplicationSurfaceStart, Is640By480UntilTheGameSizesIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            std::fprintf(stderr, "size %d %d\n", GR_AppSurface_GetWidth(), GR_AppSurface_GetHeight());
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "size 640 480\n");
}
