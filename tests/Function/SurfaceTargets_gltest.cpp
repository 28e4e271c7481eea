// Surfaces as drawing targets of a slot, on the program's device (opened by GifRecorder_gltest.cpp): a slot of 0 to 3
// takes an existing surface, any other slot or a missing surface is refused; the special form makes a surface like
// the plain one; the corner-id switch of the shaders; the debugger's tags of surface changes.
#include "Draw/GraphicsBuiltins.h"
#include "Graphics/DrawFixture.h"

#include "Files/Buffer/IBuffer.h"
#include "Files/Debug/Debug_State.h"
#include "Files/Graphics/Surface.h"
#include "Files/Runner/HeaderChunk.h"
#include "Files/Graphics/TextureDraw.h"

#include <string>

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

// With the debugger's data on (new-format data, debugging not off), making, resizing and freeing a surface are tagged
// for it; otherwise nothing is.
TEST_F(SurfaceTargets, SurfaceChangesAreTaggedForTheDebugger)
{
    const bool savedFormat = g_bNewFormatData, savedOff = g_GameHeader.debugOff;
    // The tags written for the debugger while a surface is made, resized and freed; id is the surface's.
    const auto tagged = [](bool on, int* id)
    {
        g_bNewFormatData = on;
        g_GameHeader.debugOff = !on;
        Debug_ClearCollected();
        *id = static_cast<int>(CallReal("surface_create", {8, 4}));
        CallReal("surface_resize", {double(*id), 16, 2});
        CallReal("surface_free", {double(*id)});
        IBuffer tags(256, BUFFER_GROW, 1);
        Debug_WriteTags(&tags, true);
        Debug_ClearCollected();
        return std::string(reinterpret_cast<const char*>(tags.m_pData), static_cast<size_t>(tags.m_Position));
    };
    int id = -1, unused = -1;
    const std::string on = tagged(true, &id), off = tagged(false, &unused);
    g_bNewFormatData = savedFormat;
    g_GameHeader.debugOff = savedOff;
    ASSERT_GE(on.size(), 2u);
    EXPECT_EQ(static_cast<uint8_t>(on[0]) | static_cast<uint8_t>(on[1]) << 8, 3) << "three tags";
    const std::string n = std::to_string(id);
    for (const std::string& text :
         {"Create 8x4 surface (id " + n + ")", "Resize surface to 16x2 (id " + n + ")", "Free surface (id " + n + ")"})
        EXPECT_NE(on.find(text), std::string::npos) << text;
    EXPECT_EQ(off, std::string(2, '\0')) << "no tags";
}
