// Applying a camera sets the rectangle that drawing culls against: an orthographic camera's view (the box around it
// when it is rotated), a perspective camera's whole room.
#include "DrawFixture.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"

#include <algorithm>
#include <vector>

namespace
{
using CameraApplyGL = DrawGL;

struct SRect
{
    int x1, y1, x2, y2;
};

SRect AppliedRect(CCamera& camera)
{
    camera.Apply();
    SRect r{};
    GR_D3D_GetViewRect(&r.x1, &r.y1, &r.x2, &r.y2);
    return r;
}

CCamera OrthoCamera(float angle)
{
    CCamera c;
    c.SetViewX(10);
    c.SetViewY(20);
    c.SetViewWidth(100);
    c.SetViewHeight(50);
    c.SetViewAngle(angle);
    c.BuildOrthoView(60, 45);
    return c;
}

void ExpectRect(const SRect& r, int x1, int y1, int x2, int y2)
{
    EXPECT_NEAR(r.x1, x1, 1);
    EXPECT_NEAR(r.y1, y1, 1);
    EXPECT_NEAR(r.x2, x2, 1);
    EXPECT_NEAR(r.y2, y2, 1);
}
} // namespace

TEST_F(CameraApplyGL, OrthographicCameraCullsToItsViewOrTheBoxAroundItsTurn)
{
    struct SCase
    {
        float angle;
        int x1, y1, x2, y2;
    };
    // Unturned, the edges are widened by a pixel; a quarter or three quarters turn swaps width and height about the
    // centre (60, 45); an eighth turn takes the box around the turned view.
    const double d = (100 + 50) * 0.70710678 * 0.5;
    const SCase cases[] = {
        {0, 9, 19, 110, 70},
        {90, 35, -5, 85, 95},
        {270, 35, -5, 85, 95},
        {45, static_cast<int>(60 - d), static_cast<int>(45 - d), static_cast<int>(60 + d), static_cast<int>(45 + d)},
    };
    for (const SCase& k : cases)
    {
        SCOPED_TRACE(k.angle);
        CCamera c = OrthoCamera(k.angle);
        ExpectRect(AppliedRect(c), k.x1, k.y1, k.x2, k.y2);
    }
}

TEST_F(CameraApplyGL, PerspectiveCameraCullsToTheWholeRoomUnturned)
{
    CRoom room;
    room.m_width = 640;
    room.m_height = 480;
    CRoom* before = g_CurrentRoom;
    g_CurrentRoom = &room;
    CCamera c = OrthoCamera(0);
    c.BuildPerspectiveView(60, 45);
    ASSERT_FALSE(c.IsOrthographic());
    const SRect r = AppliedRect(c);
    EXPECT_EQ(r.x1, 0);
    EXPECT_EQ(r.y1, 0);
    EXPECT_EQ(r.x2, 640);
    EXPECT_EQ(r.y2, 480);
    // Without a room the rectangle is one pixel.
    g_CurrentRoom = nullptr;
    const SRect none = AppliedRect(c);
    EXPECT_EQ(none.x1, 0);
    EXPECT_EQ(none.x2, 1);
    EXPECT_EQ(none.y2, 1);
    g_CurrentRoom = before;
    GR_D3D_SetViewRect(0, 0, kDrawSize, kDrawSize, 0);
}

// With a port larger than the target, the visible part of the view is the room the target shows: a mark drawn at
// the middle of each quarter of a turned view lies inside that rectangle exactly when it shows on the target.
TEST_F(CameraApplyGL, TheVisibleViewRectangleHoldsWhatTheTargetShows)
{
    for (const float angle : {0.0f, 90.0f, 180.0f, 270.0f})
    {
        SCOPED_TRACE(angle);
        GR_D3D_SetViewport(0, 0, 2 * kDrawSize, 2 * kDrawSize);
        GR_D3D_SetView2D(0, 0, 2 * kDrawSize, 2 * kDrawSize, angle);
        int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        ASSERT_TRUE(GR_D3D_GetVisibleViewRect(&x1, &y1, &x2, &y2));
        // A quarter of the view, a pixel or so more for rounding.
        EXPECT_LE(x2 - x1, kDrawSize + 4);
        EXPECT_LE(y2 - y1, kDrawSize + 4);
        int shown = 0;
        for (const int qx : {kDrawSize / 2, 3 * kDrawSize / 2})
            for (const int qy : {kDrawSize / 2, 3 * kDrawSize / 2})
            {
                GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
                GR_Draw_SetColour(0xFFFFFF);
                GR_Draw_Rectangle(false, static_cast<float>(qx - 4), static_cast<float>(qy - 4),
                                  static_cast<float>(qx + 4), static_cast<float>(qy + 4));
                GR_Batch_Flush();
                std::vector<uint32_t> px(kDrawSize * kDrawSize);
                glReadPixels(0, 0, kDrawSize, kDrawSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
                const bool onTarget = std::any_of(px.begin(), px.end(), [](uint32_t p) { return p != 0xFF000000u; });
                const bool inside = qx >= x1 && qx <= x2 && qy >= y1 && qy <= y2;
                EXPECT_EQ(inside, onTarget) << qx << "," << qy << " in " << x1 << "," << y1 << " - " << x2 << "," << y2;
                shown += onTarget ? 1 : 0;
            }
        EXPECT_EQ(shown, 1);
    }
    GR_D3D_SetViewport(0, 0, kDrawSize, kDrawSize);
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}

// A transform that cannot be undone (a world matrix that flattens everything) gives no way back from the target to the
// room: the whole view is taken as visible.
TEST_F(CameraApplyGL, AFlatteningTransformLeavesTheWholeViewVisible)
{
    GR_D3D_SetViewport(0, 0, 2 * kDrawSize, 2 * kDrawSize);
    GR_D3D_SetView2D(0, 0, 2 * kDrawSize, 2 * kDrawSize, 0);
    int vx1, vy1, vx2, vy2;
    GR_D3D_GetViewRect(&vx1, &vy1, &vx2, &vy2);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_TRUE(GR_D3D_GetVisibleViewRect(&x1, &y1, &x2, &y2));
    EXPECT_LT(x2 - x1, vx2 - vx1); // with the plain world only the part on the target
    float flat[16] = {};
    flat[15] = 1;
    GR_D3D_SetMatrix(MATRIX_WORLD, flat);
    ASSERT_TRUE(GR_D3D_GetVisibleViewRect(&x1, &y1, &x2, &y2));
    EXPECT_EQ(x1, vx1);
    EXPECT_EQ(y1, vy1);
    EXPECT_EQ(x2, vx2);
    EXPECT_EQ(y2, vy2);
    float identity[16];
    Matrix_BuildIdentity(identity);
    GR_D3D_SetMatrix(MATRIX_WORLD, identity);
    GR_D3D_SetViewport(0, 0, kDrawSize, kDrawSize);
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}
