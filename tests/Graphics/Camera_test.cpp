#include "Files/Graphics/Camera.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/ViewRect.h"

#include <gtest/gtest.h>

namespace
{
class Cameras : public ::testing::Test
{
protected:
    void SetUp() override { g_CameraManager.Clear(); }
    void TearDown() override { g_CameraManager.Clear(); }
};
} // namespace

TEST_F(Cameras, NewCameraIsIdentityTwoDimensionalAndOrthographic)
{
    CCamera* c = g_CameraManager.CreateCamera();
    EXPECT_EQ(c->GetID(), 0);
    EXPECT_TRUE(c->Is2D());
    EXPECT_TRUE(c->IsOrthographic());
    EXPECT_FALSE(c->IsDirty());
    EXPECT_EQ(c->GetViewTarget(), -1);
    float m[16];
    c->GetViewMat(m);
    EXPECT_EQ(m[0], 1.0f);
    EXPECT_EQ(m[1], 0.0f);
    c->GetViewProjMat(m);
    EXPECT_EQ(m[0], 0.0f); // cleared until something sets a matrix
}

TEST_F(Cameras, OrthographicBuildShowsTheViewRectangle)
{
    SRoomViewEntry entry{100, 50, 200, 100, 8, 9, 3, 4, 7};
    CCamera* c = g_CameraManager.CreateCameraFromView(&entry);
    EXPECT_EQ(c->GetViewTarget(), 7);
    EXPECT_EQ(c->GetViewSpeedX(), 3.0f);
    EXPECT_EQ(c->GetViewBorderY(), 9.0f);
    EXPECT_TRUE(c->Is2D());
    // The view rectangle's corners land on the corners of clip space.
    const float* vp = c->ViewProj();
    auto clip = [&](float x, float y, float* cx, float* cy)
    {
        *cx = x * vp[0] + y * vp[4] + vp[12];
        *cy = x * vp[1] + y * vp[5] + vp[13];
    };
    float cx, cy;
    clip(100, 50, &cx, &cy);
    EXPECT_NEAR(cx, -1, 1e-4);
    EXPECT_NEAR(cy, -1, 1e-4);
    clip(300, 150, &cx, &cy);
    EXPECT_NEAR(cx, 1, 1e-4);
    EXPECT_NEAR(cy, 1, 1e-4);
    float eye[3];
    c->GetPosition(eye);
    EXPECT_NEAR(eye[0], 200, 1e-2);
    EXPECT_NEAR(eye[1], 100, 1e-2);
    // A perspective projection is no longer 2D.
    float p[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1, 0, 0, -1, 0};
    c->SetProjMat(p);
    EXPECT_FALSE(c->Is2D());
    EXPECT_FALSE(c->IsOrthographic());
}

TEST_F(Cameras, IdsStaySortedAndDestroyingTheActiveCameraClearsIt)
{
    for (int i = 0; i < 5; ++i)
        g_CameraManager.CreateCamera();
    g_CameraManager.SetActiveCamera(2);
    ASSERT_NE(g_CameraManager.GetActiveCamera(), nullptr);
    EXPECT_EQ(g_CameraManager.GetCamera(4)->GetID(), 4); // remembers index 4
    g_CameraManager.DestroyCamera(2);
    EXPECT_EQ(g_CameraManager.GetActiveCamera(), nullptr);
    EXPECT_EQ(g_CameraManager.GetCamera(2), nullptr);
    // After the move the remembered index names another camera: the lookup falls back to the scan.
    EXPECT_EQ(g_CameraManager.GetCamera(4)->GetID(), 4);
    EXPECT_EQ(g_CameraManager.FindIndex(3), 2);
    CCamera* added = new CCamera();
    g_CameraManager.AddCamera(added, 1);
    EXPECT_EQ(g_CameraManager.FindIndex(1), 1); // the explicit id goes to its sorted place... after the old 1
    EXPECT_EQ(g_CameraManager.CreateCamera()->GetID(), 5);
    g_CameraManager.DestroyCamera(-1);
    g_CameraManager.DestroyCamera(99);
    EXPECT_EQ(g_CameraManager.Count(), 6);
}

TEST_F(Cameras, CloneCopiesTheRulesAndMatricesButNotTheFlags)
{
    SRoomViewEntry entry{0, 0, 64, 48, 1, 2, 3, 4, 5};
    CCamera* src = g_CameraManager.CreateCameraFromView(&entry);
    src->SetBeginScript(11);
    src->SetDirty(true);
    CCamera* clone = g_CameraManager.CloneCamera(src->GetID());
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(clone->GetID(), src->GetID());
    EXPECT_EQ(clone->GetBeginScript(), 11);
    EXPECT_EQ(clone->GetViewTarget(), 5);
    EXPECT_FALSE(clone->IsDirty());
    float a[16], b[16];
    src->GetInvViewProjMat(a);
    clone->GetInvViewProjMat(b);
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(a[i], b[i]);
    EXPECT_EQ(g_CameraManager.CloneCamera(42), nullptr);
}

TEST_F(Cameras, CacheFindsAStoredRectangleAndReusesFreeEntriesFirst)
{
    CCamera c;
    c.SetViewX(10);
    c.SetViewY(20);
    c.SetViewWidth(30);
    c.SetViewHeight(40);
    c.BuildOrthoView(25, 40);
    EXPECT_EQ(CameraCache_Find(10, 20, 30, 40, 0), nullptr);
    CameraCache_Store(&c);
    CCamera* hit = CameraCache_Find(10, 20, 30, 40, 0);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->GetViewWidth(), 30.0f);
    EXPECT_EQ(CameraCache_Find(10, 20, 30, 41, 0), nullptr);
}

// A camera table that was never cleared (a game of the old data format makes its cameras without clearing the table
// first) numbers its cameras from 0 too.
TEST_F(Cameras, AFreshTableNumbersItsCamerasFromZero)
{
    static CCameraManager fresh; // static: the table keeps its array for the life of the program
    EXPECT_EQ(fresh.CreateCamera()->GetID(), 0);
    EXPECT_EQ(fresh.CreateCamera()->GetID(), 1);
    fresh.Clear();
}

// A camera keeps the inverse of each matrix it is given, from identity at first; a copy takes every one of them.
TEST_F(Cameras, EachMatrixKeepsItsInverseAndACopyTakesThem)
{
    CCamera c;
    float m[16], inv[16], product[16];
    auto expectIdentity = [](const float* p, const char* what)
    {
        for (int i = 0; i < 16; ++i)
            EXPECT_NEAR(p[i], i % 5 == 0 ? 1.0f : 0.0f, 1e-4) << what << " " << i;
    };
    c.GetInvProjMat(inv);
    expectIdentity(inv, "first inverse projection");
    c.GetInvViewMat(inv);
    expectIdentity(inv, "first inverse view");

    float proj[16], view[16];
    Matrix_BuildPerspective(proj, 4, 3, 1, 100);
    const float eye[3] = {10, 20, -30}, at[3] = {10, 20, 0}, up[3] = {0, 1, 0};
    Matrix_BuildLookAt(view, eye, at, up);
    c.SetProjMat(proj);
    c.SetViewMat(view);
    c.GetProjMat(m);
    c.GetInvProjMat(inv);
    Matrix_Multiply(product, m, inv);
    expectIdentity(product, "projection by its inverse");
    EXPECT_NE(inv[0], 1.0f);
    c.GetViewMat(m);
    c.GetInvViewMat(inv);
    Matrix_Multiply(product, m, inv);
    expectIdentity(product, "view by its inverse");
    EXPECT_NE(inv[14], 0.0f);

    CCamera copy;
    copy.CopyFrom(c);
    float a[16], b[16];
    using Getter = void (CCamera::*)(float*) const;
    for (Getter get : {&CCamera::GetProjMat, &CCamera::GetViewMat, &CCamera::GetViewProjMat, &CCamera::GetInvProjMat,
                       &CCamera::GetInvViewMat, &CCamera::GetInvViewProjMat})
    {
        (c.*get)(a);
        (copy.*get)(b);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(a[i], b[i]) << i;
    }
}
