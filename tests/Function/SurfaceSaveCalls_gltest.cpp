// surface_save_part writes the named rectangle of a surface to a PNG file of the save area, and a surface of no width
// or height is never made (on the program's device, opened by GifRecorder_gltest.cpp).
#include "Draw/GraphicsBuiltins.h"
#include "support/PngFile.h"
#include "Graphics/DrawFixture.h"
#include "support/TempSaveArea.h"

#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/ImageDecode.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

namespace fs = std::filesystem;

namespace
{
class SurfaceSaveCalls : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        EnsureGraphicsRegistered();
        m_area = std::make_unique<CTempSaveArea>();
        fs::create_directories(m_area->SaveFolder());
    }
    void TearDown() override
    {
        while (GR_Surface_StackLength() > 0)
            GR_Surface_ResetTarget();
        GR_Surface_FreeAll();
        m_area.reset();
        DrawGL::TearDown();
    }
    static double Call(const char* name, const std::vector<TTestArg>& args)
    {
        RValue r = Test_CallBuiltinValue(name, args);
        const double v = r.Kind() == KIND_REAL ? r.val : -999;
        RValue_Release(&r);
        return v;
    }

    std::unique_ptr<CTempSaveArea> m_area;
};
} // namespace

TEST_F(SurfaceSaveCalls, APartIsTheRectangleItNames)
{
    const double s = Call("surface_create", {16.0, 8.0});
    ASSERT_GE(s, 0);
    Call("surface_set_target", {s});
    Call("draw_clear_alpha", {static_cast<double>(0xFF0000), 1.0}); // blue everywhere
    Call("draw_set_colour", {255.0});
    Call("draw_rectangle", {3.0, 2.0, 3.0, 2.0, 0.0}); // one red pixel at (3, 2)
    Call("draw_set_colour", {16777215.0});
    Call("surface_reset_target", {});

    const std::string file = m_area->SaveFolder() + "part.png";
    Call("surface_save_part", {s, file, 2.0, 1.0, 5.0, 3.0});
    int w = 0, h = 0;
    const std::vector<uint8_t> px = Test_DecodePngFile(file, &w, &h);
    ASSERT_EQ(w, 5);
    ASSERT_EQ(h, 3);
    // The red pixel lies one right of and one below the part's corner; the rest is blue.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
        {
            const uint8_t* p = &px[static_cast<size_t>(y * w + x) * 4];
            const bool red = x == 1 && y == 1;
            EXPECT_EQ(p[0], red ? 255 : 0) << x << "," << y;
            EXPECT_EQ(p[2], red ? 0 : 255) << x << "," << y;
        }

    // No name, no file.
    Call("surface_save_part", {s, std::string(""), 0.0, 0.0, 4.0, 4.0});
    EXPECT_EQ(std::distance(fs::directory_iterator(m_area->SaveFolder()), fs::directory_iterator()), 1);
}

TEST_F(SurfaceSaveCalls, ASurfaceOfNoWidthOrHeightIsNeverMade)
{
    ErrorCapture errors;
    EXPECT_EQ(Call("surface_create", {0.0, 8.0}), -1);
    EXPECT_TRUE(errors.Contains("Can't create a surface with either a width or height of 0")) << errors.Text();
    errors.Clear();
    EXPECT_EQ(Call("surface_create", {8.0, 0.0}), -1);
    EXPECT_TRUE(errors.Contains("Can't create a surface with either a width or height of 0")) << errors.Text();
}
