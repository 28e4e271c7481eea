// Surfaces as drawing targets of a slot, on the program's device (opened by GifRecorder_gltest.cpp): a slot of 0 to 3
// takes an existing surface, any other slot or a missing surface is refused; the special form makes a surface like
// the plain one; the corner-id switch of the shaders.
#include "Draw/GraphicsBuiltins.h"
#include "Graphics/DrawFixture.h"

#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureDraw.h"

namespace
{
class SurfaceTargets : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        EnsureGraphicsRegistered();
    }
    void TearDown() override
    {
        while (GR_Surface_StackLength() > 0)
            GR_Surface_ResetTarget();
        GR_Draw_SetCornerId(false);
        GR_Surface_FreeAll();
        DrawGL::TearDown();
    }
};
} // namespace

TEST_F(SurfaceTargets, SlotsZeroToThreeTakeAnExistingSurface)
{
    const double id = CallReal("surface_create", {8, 8});
    ASSERT_GE(id, 0);
    const struct
    {
        double slot, surface, answer;
    } cases[] = {
        {0, id, 1}, {3, id, 1}, {-1, id, 0}, {4, id, 0}, {1, id + 100, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CallReal("surface_set_target_ext", {c.slot, c.surface}), c.answer) << c.slot << " " << c.surface;
        if (c.answer == 1) CallReal("surface_reset_target");
    }
}

TEST_F(SurfaceTargets, TheSpecialFormMakesASurfaceOfTheSizeAsked)
{
    const double id = CallReal("surface_create_special", {12, 6, 0});
    ASSERT_GE(id, 0);
    EXPECT_EQ(CallReal("surface_exists", {id}), 1);
    EXPECT_EQ(CallReal("surface_get_width", {id}), 12);
    EXPECT_EQ(CallReal("surface_get_height", {id}), 6);
}

TEST_F(SurfaceTargets, TheCornerIdSwitch)
{
    CallReal("shader_enable_corner_id", {1});
    EXPECT_TRUE(GR_Draw_GetCornerId());
    CallReal("shader_enable_corner_id", {0});
    EXPECT_FALSE(GR_Draw_GetCornerId());
}
