// frustum_test_sphere against the planes frustum_build takes from the camera (on the program's device, opened by
// GifRecorder_gltest.cpp): each plane weighs the x, y and z of the centre by its own coefficients, so a sphere far out
// along one axis is outside even where the other coordinates would bring it back in.
#include "Draw/D3DBuiltins.h"
#include "Graphics/DrawFixture.h"

namespace
{
class FrustumCalls : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        Ensure3DRegistered();
        g_bNewFormatData = false;
    }
    void TearDown() override
    {
        GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
        GR_D3D_InitStates();
        DrawGL::TearDown();
    }
};
} // namespace

TEST_F(FrustumCalls, EachAxisOfTheCentreCountsOnEveryPlane)
{
    // The eye at z -10 looks along +z with +y up, 90 degrees wide, depth 1 to 100.
    CallReal("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 1, 1, 100});
    ASSERT_EQ(CallReal("frustum_build"), 0);
    const struct
    {
        double x, y, z, r;
        double inside;
    } cases[] = {
        {0, 0, 0, 0, 1},    {3, -3, 0, 1, 1},  {-3, 3, 0, 1, 1},    {0, 0, 80, 1, 1},  {50, -50, 0, 5, 0},
        {-50, 50, 0, 5, 0}, {50, 50, 0, 5, 0}, {-50, -50, 0, 5, 0}, {30, 0, 0, 5, 0},  {-30, 0, 0, 5, 0},
        {0, 30, 0, 5, 0},   {0, -30, 0, 5, 0}, {0, 0, -20, 1, 0},   {0, 0, 200, 1, 0}, {40, 0, 60, 1, 1},
        {0, -40, 60, 1, 1}, {20, 0, 5, 1, 0},  {0, 20, 5, 1, 0},    {12, 0, 0, 5, 1},  {0, 12, 0, 5, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallReal("frustum_test_sphere", {c.x, c.y, c.z, c.r}), c.inside)
            << c.x << ", " << c.y << ", " << c.z << " radius " << c.r;
}
