// The 3D group's registration by data format, the d3d_ switches, projections, world transforms and their stack, the
// matrix built-ins, and the lights, on a real device.
#include "D3DBuiltins.h"

#include "Graphics/DrawFixture.h"

#include "Files/Function/Function_Light.h"
#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/DrawState.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Lights.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"

#include <algorithm>
#include <cmath>

namespace
{
// Calls the 3D built-ins by name on a real device and compares render states, matrices, the light
// table and drawn pixels with worked values. Both name sets are registered once per program, so a
// test can call names of either format although SetUp leaves the flag at the old one. Transforms,
// stacks, frustum and lights are global state: TearDown leaves 3D mode, clears the transform stack
// and resets the render states, and several tests undo more themselves. Matrices are listed row by
// row with vertices multiplied from the left, so a translation sits in cells 12 to 14.
class D3DBuiltins : public DrawGL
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
        // These calls work on the state of the device, so they have to run before the base class
        // tears its part down.
        CallReal("d3d_end");
        CallReal("d3d_transform_stack_clear");
        CallReal("d3d_transform_set_identity");
        GR_D3D_InitStates();
        DrawGL::TearDown();
    }
};

bool Has(const std::vector<std::string>& names, const char* name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

int IndexOf(const std::vector<std::string>& names, const char* name)
{
    auto it = std::find(names.begin(), names.end(), name);
    return it == names.end() ? -1 : static_cast<int>(it - names.begin());
}

// Rounds to four decimals, so that the tiny remainders in sines and cosines of 90 degrees compare
// equal to whole numbers; adding 0.0 turns a negative zero into plain zero.
std::vector<double> Rounded(std::vector<double> v)
{
    for (double& x : v)
        x = std::round(x * 1e4) / 1e4 + 0.0;
    return v;
}
} // namespace

TEST_F(D3DBuiltins, TheD3DNamesExistOnlyWithOldFormatData)
{
    const S3DRegistration& r = Ensure3DRegistered();
    for (const char* name : {"d3d_set_culling", "d3d_set_depth", "d3d_set_hidden", "d3d_set_perspective",
                             "d3d_set_shading", "d3d_set_zwriteenable", "d3d_set_lighting", "d3d_start",
                             "d3d_model_draw", "d3d_transform_vertex", "draw_enable_alphablend"})
    {
        EXPECT_TRUE(Has(r.oldFormat, name)) << name;
        EXPECT_FALSE(Has(r.newFormat, name)) << name;
    }
    for (const char* name : {"gpu_set_blendenable", "matrix_stack_push", "draw_light_get", "draw_set_lighting"})
    {
        EXPECT_FALSE(Has(r.oldFormat, name)) << name;
        EXPECT_TRUE(Has(r.newFormat, name)) << name;
    }
    for (const char* name : {"matrix_get", "frustum_test_sphere", "draw_flush", "draw_texture_flush"})
        EXPECT_TRUE(Has(r.oldFormat, name) && Has(r.newFormat, name)) << name;

    // Old format: the drawing names first, the lights, the alpha-blend switch, then the names of both formats.
    EXPECT_EQ(r.oldFormat.front(), "d3d_start");
    EXPECT_LT(IndexOf(r.oldFormat, "d3d_set_projection_perspective"),
              IndexOf(r.oldFormat, "d3d_transform_set_identity"));
    EXPECT_LT(IndexOf(r.oldFormat, "d3d_model_ellipsoid"), IndexOf(r.oldFormat, "d3d_light_define_ambient"));
    // A difference of 1 means direct neighbours: nothing may be registered between the two names,
    // here or in the next check.
    EXPECT_EQ(IndexOf(r.oldFormat, "Tamrik_EnableAlphaBlend"), IndexOf(r.oldFormat, "d3d_set_lighting") + 1);
    EXPECT_EQ(IndexOf(r.oldFormat, "matrix_get"), IndexOf(r.oldFormat, "draw_enable_alphablend") + 1);
    EXPECT_EQ(r.oldFormat.back(), "draw_flush");
    // New format: the names of both formats, then matrix_stack_, gpu_ and draw_light_.
    EXPECT_EQ(r.newFormat.front(), "matrix_get");
    EXPECT_LT(IndexOf(r.newFormat, "matrix_stack_is_empty"), IndexOf(r.newFormat, "gpu_set_blendenable"));
    EXPECT_EQ(r.newFormat.back(), "draw_get_lighting");
}

TEST_F(D3DBuiltins, SwitchesSetTheRenderStates)
{
    struct SCase
    {
        const char* name;
        int state;
        int onValue;
        int offValue;
    };
    // On and off are not simply 1 and 0: culling goes between 2 and 0, shading between 2 and 1.
    // Turning each switch on first makes sure that the off value is really written.
    const SCase cases[] = {
        {"d3d_set_culling", RS_CullMode, 2, 0},
        {"d3d_set_shading", RS_Shading, 2, 1},
        {"d3d_set_zwriteenable", RS_ZWriteEnable, 1, 0},
        {"d3d_set_lighting", RS_Lighting, 1, 0},
    };
    for (const SCase& c : cases)
    {
        CallReal(c.name, {1});
        EXPECT_EQ(GR_D3D_GetRenderState(c.state), c.onValue) << c.name;
        CallReal(c.name, {0});
        EXPECT_EQ(GR_D3D_GetRenderState(c.state), c.offValue) << c.name;
    }
    CallReal("d3d_set_lighting", {1});
    EXPECT_EQ(Light_GetTable().lighting, 1);
    CallReal("d3d_set_lighting", {0});

    // Depth testing only while 3D mode and hidden-surface removal are both on.
    CallReal("d3d_set_hidden", {1});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ZEnable), 0);
    EXPECT_EQ(CallReal("d3d_start"), 1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ZEnable), 1);
    CallReal("d3d_set_hidden", {0});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ZEnable), 0);
    CallReal("d3d_set_hidden", {1});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ZEnable), 1);

    CallReal("d3d_set_perspective", {0});
    EXPECT_FALSE(GR_D3D_GetPerspective());
    CallReal("d3d_set_perspective", {1});
    EXPECT_TRUE(GR_D3D_GetPerspective());

    // A depth of 20000 is cut to 16000, while -12.5 passes unchanged. Once 3D mode has ended, the
    // depth reads 0 even after 50 is asked for.
    CallReal("d3d_set_depth", {20000});
    EXPECT_EQ(GR_Draw_GetDepth(), 16000.0f);
    CallReal("d3d_set_depth", {-12.5});
    EXPECT_EQ(GR_Draw_GetDepth(), -12.5f);
    EXPECT_EQ(CallReal("d3d_end"), 1);
    CallReal("d3d_set_depth", {50});
    EXPECT_EQ(GR_Draw_GetDepth(), 0.0f);

    // The colour 255 is red in the lowest byte and gains full alpha. The distances become whole
    // 16-bit numbers: 10.7 loses its fraction, and 70000 wraps to 70000 - 65536 = 4464.
    CallReal("d3d_set_fog", {1, 255, 10.7, 70000});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogEnable), 1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogMode), 3);
    EXPECT_EQ(static_cast<uint32_t>(GR_D3D_GetRenderState(RS_FogColour)), 0xFF0000FFu);
    EXPECT_EQ(GR_BitsFloat(GR_D3D_GetRenderState(RS_FogStart)), 10.0f);
    EXPECT_EQ(GR_BitsFloat(GR_D3D_GetRenderState(RS_FogEnd)), 4464.0f);
    CallReal("d3d_set_fog", {0, 0, 0, 0});
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogEnable), 0);
}

// The batch's vertex count shows whether a flush happened: the waiting rectangle must survive the
// second d3d_start, which changes no mode, and be gone after d3d_end, which does.
TEST_F(D3DBuiltins, StartingThreeDModeTwiceFlushesOnce)
{
    CallReal("d3d_start");
    GR_Draw_Rectangle(false, 0, 0, 4, 4);
    const int pending = g_VertexBatch.count;
    ASSERT_GT(pending, 0);
    EXPECT_EQ(CallReal("d3d_start"), 1);
    EXPECT_EQ(g_VertexBatch.count, pending);
    EXPECT_EQ(CallReal("d3d_end"), 1);
    EXPECT_EQ(g_VertexBatch.count, 0);
}

TEST_F(D3DBuiltins, WorldTransformsAndTheirStack)
{
    // An add call acts after the transform already set: (0, 0, 0) first moves to (10, 0, 0), and
    // then a positive quarter turn about z takes +x to -y, giving (0, -10, 0).
    CallReal("d3d_transform_set_translation", {10, 0, 0});
    CallReal("d3d_transform_add_rotation_z", {90});
    EXPECT_EQ(Rounded(CallArrayResult("d3d_transform_vertex", {0, 0, 0})), (std::vector<double>{0, -10, 0}));
    CallReal("d3d_transform_set_rotation_axis", {0, 0, 1, 90});
    EXPECT_EQ(Rounded(CallArrayResult("d3d_transform_vertex", {1, 0, 0})), (std::vector<double>{0, -1, 0}));
    CallReal("d3d_transform_set_rotation_z", {90});
    EXPECT_EQ(Rounded(CallArrayResult("d3d_transform_vertex", {1, 0, 0})), (std::vector<double>{0, -1, 0}));
    // Scaling acts first here and the move second: 1 x 2 + 1, 1 x 3 + 1 and 1 x 4 + 1.
    CallReal("d3d_transform_set_scaling", {2, 3, 4});
    CallReal("d3d_transform_add_translation", {1, 1, 1});
    EXPECT_EQ(Rounded(CallArrayResult("d3d_transform_vertex", {1, 1, 1})), (std::vector<double>{3, 4, 5}));

    EXPECT_EQ(CallReal("d3d_transform_stack_empty"), 1);
    // The stack holds 51 entries. Each gets its own translation, so that the x read back later
    // tells which entry was restored.
    for (int i = 0; i < 51; ++i)
    {
        CallReal("d3d_transform_set_translation", {static_cast<double>(i), 0, 0});
        ASSERT_EQ(CallReal("d3d_transform_stack_push"), 1) << i;
    }
    EXPECT_EQ(CallReal("d3d_transform_stack_push"), 0);
    // Top restores entry 50 and keeps it, discard drops it without touching the transform, and pop
    // then restores 49. That takes two of the 51 entries, so 49 more pops empty the stack.
    EXPECT_EQ(CallReal("d3d_transform_stack_top"), 1);
    EXPECT_EQ(Rounded(CallArrayResult("d3d_transform_vertex", {0, 0, 0})), (std::vector<double>{50, 0, 0}));
    EXPECT_EQ(CallReal("d3d_transform_stack_discard"), 1);
    EXPECT_EQ(CallReal("d3d_transform_stack_pop"), 1);
    EXPECT_EQ(Rounded(CallArrayResult("d3d_transform_vertex", {0, 0, 0})), (std::vector<double>{49, 0, 0}));
    for (int i = 0; i < 49; ++i)
        ASSERT_EQ(CallReal("d3d_transform_stack_pop"), 1) << i;
    EXPECT_EQ(CallReal("d3d_transform_stack_empty"), 1);
    CallReal("d3d_transform_set_translation", {7, 0, 0});
    // On an empty stack the three calls return 0 and must leave the current transform alone, so x
    // stays 7.
    EXPECT_EQ(CallReal("d3d_transform_stack_pop"), 0);
    EXPECT_EQ(CallReal("d3d_transform_stack_top"), 0);
    EXPECT_EQ(CallReal("d3d_transform_stack_discard"), 0);
    EXPECT_EQ(Rounded(CallArrayResult("d3d_transform_vertex", {0, 0, 0})), (std::vector<double>{7, 0, 0}));
}

TEST_F(D3DBuiltins, ProjectionsFollowTheRenderTargetFlip)
{
    CallReal("d3d_set_projection_ortho", {0, 0, 128, 128, 0});
    float projection[16];
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    // The y scale is 2 divided by the view height of 128, negative so that y points down. Its sign
    // follows g_VerticalFlipSign as it stands when the projection is set, not when the matrix is
    // read.
    EXPECT_FLOAT_EQ(projection[5], -2.0f / 128.0f);
    EXPECT_TRUE(GR_D3D_GetNoCull());
    // Room pixels (0, 0)..(128, 128) cover the port with y pointing down.
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, 0, 0, 64, 32);
    EXPECT_EQ(WindowPixel(10, 10), 0xFF0000FFu);
    EXPECT_EQ(WindowPixel(10, 100), 0xFF000000u);

    g_VerticalFlipSign = -1;
    CallReal("d3d_set_projection_ortho", {0, 0, 128, 128, 0});
    // Put back at once, as the flip sign is global and the perspective check below expects it to
    // be 1.
    g_VerticalFlipSign = 1;
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    EXPECT_FLOAT_EQ(projection[5], 2.0f / 128.0f);

    // The eye is at z = -10 and looks at the origin with y up, 90 degrees, aspect 1, near 1 and
    // far 100. The view therefore adds 10 to z, and the y scale is 1 / tan(45 degrees) = 1.
    CallReal("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 1, 1, 100});
    EXPECT_FALSE(GR_D3D_GetNoCull());
    bool ortho = true;
    float znear = 0, zfar = 0;
    GR_D3D_GetProjectionInfo(&ortho, &znear, &zfar);
    EXPECT_FALSE(ortho);
    EXPECT_EQ(znear, 1.0f);
    EXPECT_EQ(zfar, 100.0f);
    float view[16];
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    EXPECT_FLOAT_EQ(view[14], 10.0f);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    EXPECT_NEAR(projection[5], 1.0f, 1e-5);
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}

TEST_F(D3DBuiltins, MatrixBuildersAndProducts)
{
    const struct
    {
        double xr, yr, zr;
        std::vector<double> m;
    } rotations[] = {
        {90, 0, 0, {1, 0, 0, 0, 0, 0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {0, 90, 0, {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1}},
        {0, 0, 90, {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
    };
    for (const auto& c : rotations)
        EXPECT_EQ(Rounded(CallArrayResult("matrix_build", {0, 0, 0, c.xr, c.yr, c.zr, 1, 1, 1})), c.m)
            << c.xr << " " << c.yr << " " << c.zr;

    const float translate[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1};
    CCallResult r;
    CallGraphics(r, "matrix_transform_vertex", {MatrixArg(translate), RealArg(1), RealArg(2), RealArg(3)});
    EXPECT_EQ(r.Reals(), (std::vector<double>{11, 22, 33}));
    // Every cell of the first three columns takes part: x, y and z scale rows 0 to 2, row 3 adds.
    const float general[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // Worked for x: 1 x 1 + 2 x 5 + 3 x 9 + 13 = 51. The second and third columns give y and z in
    // the same way.
    CCallResult g;
    CallGraphics(g, "matrix_transform_vertex", {MatrixArg(general), RealArg(1), RealArg(2), RealArg(3)});
    EXPECT_EQ(g.Reals(), (std::vector<double>{51, 58, 65}));

    const float rotate[16] = {0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CCallResult product;
    CallGraphics(product, "matrix_multiply", {MatrixArg(translate), MatrixArg(rotate)});
    // The first argument acts first: the translation (10, 20, 30) passes through the rotation and
    // becomes (20, -10, 30). With the factors swapped, the last row would stay 10, 20, 30.
    EXPECT_EQ(Rounded(product.Reals()), (std::vector<double>{0, -1, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 20, -10, 30, 1}));

    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    EXPECT_EQ(CallArrayResult("matrix_build_identity"), identity);
    // Degenerate input gives the identity here: a width of 0 in this call, equal near and far
    // planes in the next.
    EXPECT_EQ(CallArrayResult("matrix_build_projection_ortho", {0, 480, 1, 100}), identity);
    EXPECT_EQ(CallArrayResult("matrix_build_projection_perspective", {640, 480, 5, 5}), identity);
    // With width 2, height 4, near 1 and far 3 the cells are 2 x 1 / 2 = 1, 2 x 1 / 4 = 0.5, 3 /
    // (3 - 1) = 1.5 and -1 x 1.5 = -1.5. The 1 in cell 11 carries z into w for the perspective
    // divide.
    const std::vector<double> perspective = CallArrayResult("matrix_build_projection_perspective", {2, 4, 1, 3});
    ASSERT_EQ(perspective.size(), 16u);
    EXPECT_EQ(perspective[0], 1);
    EXPECT_EQ(perspective[5], 0.5);
    EXPECT_EQ(perspective[10], 1.5);
    EXPECT_EQ(perspective[11], 1);
    EXPECT_EQ(perspective[14], -1.5);
    const std::vector<double> fov = Rounded(CallArrayResult("matrix_build_projection_perspective_fov", {90, 2, 1, 3}));
    // The y scale is 1 / tan(45 degrees) = 1, and the x scale is that divided by the aspect of 2.
    EXPECT_EQ(fov[0], 0.5);
    EXPECT_EQ(fov[5], 1);

    // matrix_set and matrix_get through the device.
    CallGraphics(r, "matrix_set", {RealArg(2), MatrixArg(translate)});
    EXPECT_EQ(CallArrayResult("matrix_get", {2}),
              (std::vector<double>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 10, 20, 30, 1}));
}

TEST_F(D3DBuiltins, MatrixErrors)
{
    const float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    struct SCase
    {
        const char* name;
        std::vector<double> args;
        const char* message;
    };
    const SCase cases[] = {
        {"matrix_build_projection_perspective",
         {0, 480, 1, 100},
         "matrix_build_projection_perspective() - can't have width or height of zero"},
        {"matrix_build_projection_perspective_fov",
         {60, 0, 1, 100},
         "matrix_build_projection_perspective_fov() - can't have fov or aspect of zero"},
        {"matrix_build", {1, 2, 3}, "Illegal argument count or type"},
        {"matrix_get", {3}, "Illegal matrix type"},
        {"matrix_multiply", {1}, "Illegal argument count expected 2 got 1"},
        {"matrix_multiply", {1, 2}, "Illegal argument type expected array"},
        {"matrix_transform_vertex", {1, 2, 3, 4}, "Illegal argument type"},
    };
    for (const SCase& c : cases)
    {
        // A new capture for each case keeps one case's message from satisfying the next. The
        // built-in is still found and called; the failure shows in the report and in a result that
        // stays undefined.
        ErrorCapture errors;
        CCallResult r;
        std::vector<RValue> args;
        for (double v : c.args)
            args.push_back(RealArg(v));
        ASSERT_TRUE(Test_InvokeBuiltin(c.name, r.m_value, args.data(), static_cast<int>(args.size()))) << c.name;
        EXPECT_TRUE(errors.Contains(c.message)) << c.name << ": " << errors.Text();
        EXPECT_EQ(r.Kind(), KIND_UNDEFINED) << c.name;
    }
    ErrorCapture errors;
    CCallResult r;
    CallGraphics(r, "matrix_set", {RealArg(1), MatrixArg(m, 15)});
    EXPECT_TRUE(errors.Contains("Illegal matrix"));
    errors.Clear();
    CallGraphics(r, "matrix_multiply", {MatrixArg(m), MatrixArg(m, 4)});
    EXPECT_TRUE(errors.Contains("Illegal matrix expected array with 16 elements"));
}

TEST_F(D3DBuiltins, MatrixStackOfNewFormatData)
{
    const float t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 0, 0, 1};
    const float s[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The stack may hold entries from an earlier test. Empty means that just the bottom entry is
    // left, so matrix_stack_top still has something to return.
    CallReal("matrix_stack_clear");
    EXPECT_EQ(CallReal("matrix_stack_is_empty"), 1);
    CCallResult r;
    CallGraphics(r, "matrix_stack_set", {MatrixArg(t)});
    CallReal("matrix_stack_pop"); // only the bottom entry: it becomes the identity again
    EXPECT_EQ(CallArrayResult("matrix_stack_top"), identity);

    CallGraphics(r, "matrix_stack_set", {MatrixArg(t)});
    CallGraphics(r, "matrix_stack_push", {MatrixArg(s)}); // s first, then t
    EXPECT_EQ(CallReal("matrix_stack_is_empty"), 0);
    const std::vector<double> top = CallArrayResult("matrix_stack_top");
    // The scale is 2 and the move is still 5; had t acted first, the scale would have doubled the
    // move to 10.
    EXPECT_EQ(top[0], 2);
    EXPECT_EQ(top[12], 5);
    CallReal("matrix_stack_pop");
    EXPECT_EQ(CallArrayResult("matrix_stack_top")[12], 5);

    ErrorCapture errors;
    CallGraphics(r, "matrix_stack_push", {RealArg(3)});
    EXPECT_TRUE(errors.Contains("matrix_stack_push() - argument must be matrix"));
    // A matrix of the wrong size is reported under the name matrix_stack_multiply, unlike the
    // wrong kind of argument just above.
    CallGraphics(r, "matrix_stack_push", {MatrixArg(s, 9)});
    EXPECT_TRUE(errors.Contains("matrix_stack_multiply() - matrix not valid"));
    errors.Clear(); // after a fatal report the next ones are only shown once re-armed
    CallGraphics(r, "matrix_stack_set", {RealArg(3)});
    EXPECT_TRUE(errors.Contains("matrix_stack_set() - expects matrix"));
    CallGraphics(r, "matrix_stack_set", {MatrixArg(s, 9)});
    EXPECT_TRUE(errors.Contains("matrix_stack_set() - Illegal matrix"));
    errors.Clear();
    for (int i = 0; i < 50; ++i)
        CallReal("matrix_stack_push");
    EXPECT_FALSE(errors.Contains("stack is full"));
    CallReal("matrix_stack_push");
    EXPECT_TRUE(errors.Contains("matrix_stack_push() - stack is full"));
    CallReal("matrix_stack_clear");
    EXPECT_EQ(CallArrayResult("matrix_stack_top"), identity);
}

TEST_F(D3DBuiltins, FrustumPlanesAndTheSphereTest)
{
    // Before any frustum_build the planes reject every sphere of radius 0 at positive coordinates.
    EXPECT_EQ(CallReal("frustum_test_sphere", {1, 1, 1, 0}), 0);
    CallReal("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 1, 1, 100});
    EXPECT_EQ(CallReal("frustum_build"), 0);
    // The eye is at z = -10 and the far plane lies 100 in front of it, at z = 90, so the origin is
    // inside even with radius 0.
    EXPECT_EQ(CallReal("frustum_test_sphere", {0, 0, 0, 0}), 1);
    EXPECT_EQ(CallReal("frustum_test_sphere", {0, 0, -20, 1}), 0); // behind the eye
    EXPECT_EQ(CallReal("frustum_test_sphere", {0, 0, 200, 1}), 0); // past the far plane
    // At z = 0, 10 in front of the eye, a 90 degree view reaches 10 to each side. A centre at x =
    // 12 lies 2 / 1.414, about 1.4, outside the slanted plane, which is less than its radius of 5;
    // at x = 50 it lies about 28 outside.
    EXPECT_EQ(CallReal("frustum_test_sphere", {50, 0, 0, 5}), 0);  // far to the side
    EXPECT_EQ(CallReal("frustum_test_sphere", {12, 0, 0, 5}), 1);  // touching the side
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
}

// A game's end puts the matrix stack back to its identity bottom entry and the frustum planes back to their start:
// a restarted game sees neither what it pushed nor the frustum it built.
TEST_F(D3DBuiltins, TheGamesEndClearsTheMatrixStackAndTheFrustum)
{
    const float s[16] = {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 1};
    const std::vector<double> identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    CCallResult r;
    CallGraphics(r, "matrix_stack_push", {MatrixArg(s)});
    ASSERT_EQ(CallReal("matrix_stack_is_empty"), 0);
    CallReal("d3d_set_projection_ext", {0, 0, -10, 0, 0, 0, 0, 1, 0, 90, 1, 1, 100});
    CallReal("frustum_build");
    // This has to be 1 first, or the 0 expected after the reset would prove nothing.
    ASSERT_EQ(CallReal("frustum_test_sphere", {1, 1, 1, 0}), 1);

    Draw_ResetState();
    EXPECT_EQ(CallReal("matrix_stack_is_empty"), 1);
    EXPECT_EQ(CallArrayResult("matrix_stack_top"), identity);
    EXPECT_EQ(CallReal("frustum_test_sphere", {1, 1, 1, 0}), 0); // the start planes reject it
    GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
    GR_Draw_SetColour(0xFFFFFF);
}

TEST_F(D3DBuiltins, LightTableAndGetters)
{
    ErrorCapture errors;
    CallReal("draw_light_define_point", {2, 10, 20, 30, 500, 255});
    // The cells are enabled, type, x, y, z, range and colour; type 1 is a point light and 0 a
    // directional one. Colour 255 gains full alpha: 0xFF0000FF is 4278190335.
    EXPECT_EQ(CallArrayResult("draw_light_get", {2}), (std::vector<double>{0, 1, 10, 20, 30, 500, 4278190335.0}));
    CallReal("draw_light_enable", {2, 1});
    EXPECT_EQ(CallArrayResult("draw_light_get", {2})[0], 1);
    // The direction is scaled to length 1 and stored reversed: (0, 0, 2) becomes (0, 0, -1).
    CallReal("draw_light_define_direction", {0, 0, 0, 2, 0xFFFFFF});
    EXPECT_EQ(Rounded(CallArrayResult("draw_light_get", {0})), (std::vector<double>{0, 0, 0, 0, -1, 1, 4294967295.0}));
    // A zero direction stays zero instead of becoming not-a-number.
    CallReal("draw_light_define_direction", {1, 0, 0, 0, 0xFFFFFF});
    EXPECT_EQ(Rounded(CallArrayResult("draw_light_get", {1})), (std::vector<double>{0, 0, 0, 0, 0, 1, 4294967295.0}));

    CallReal("draw_light_define_ambient", {0x00102030});
    EXPECT_EQ(CallReal("draw_light_get_ambient"), static_cast<double>(0x00102030));
    // The ambient colour reads back as an unsigned 32-bit number, so -1 returns as 4294967295.
    // Unlike a light's colour it does not gain full alpha, as 0x00102030 above shows.
    CallReal("draw_light_define_ambient", {-1});
    EXPECT_EQ(CallReal("draw_light_get_ambient"), 4294967295.0);

    EXPECT_TRUE(errors.Text().empty());
    CallReal("draw_light_define_point", {8, 1, 1, 1, 1, 255});
    EXPECT_TRUE(errors.Contains("Light index out of range - must be between 0 and 7 (inclusive)"));
    errors.Clear();
    CallReal("d3d_light_enable", {-1, 1});
    EXPECT_TRUE(errors.Contains("Light index out of range"));
    CCallResult r;
    CallGraphics(r, "draw_light_get", {RealArg(8)});
    EXPECT_TRUE(errors.Contains("draw_light_get() - light index out of range"));
    EXPECT_EQ(r.Kind(), KIND_UNDEFINED);
    CallGraphics(r, "draw_light_get", {});
    EXPECT_TRUE(errors.Contains("draw_light_get() - wrong number of arguments - should take light index"));

    CallReal("draw_set_lighting", {1});
    EXPECT_EQ(CallReal("draw_get_lighting"), 1);
    CallReal("draw_set_lighting", {0});
    EXPECT_EQ(CallReal("draw_get_lighting"), 0);
    CallReal("draw_light_enable", {2, 0});
}

TEST_F(D3DBuiltins, FixedLightCounts)
{
    // A light left on by an earlier test would add to the counts, so the eight lights go off
    // first.
    for (int i = 0; i < 8; ++i)
        GR_D3D_LightEnable(i, false);
    GR_D3D_LightDefineDirection(0, 0xFFFFFF, 0, 0, 1);
    GR_D3D_LightDefinePoint(1, 0xFFFFFF, 0, 0, 0, 10);
    GR_D3D_LightDefinePoint(2, 0xFFFFFF, 0, 0, 0, 0);
    for (int i = 0; i < 3; ++i)
        GR_D3D_LightEnable(i, true);
    // A reference to the live state, so the checks after the later calls see the new values
    // without fetching it again.
    const SFixedLightState& s = GR_D3D_GetLightState();
    EXPECT_EQ(s.directionalCount, 1);
    EXPECT_EQ(s.pointCount, 2);
    // One directional and two point lights give 2 here, not 3: the directional light is not added
    // to this count.
    EXPECT_EQ(s.lightCount, 2);
    // A directional light gets a range of 1000000, and the range of 0 given for light 2 is raised
    // to 0.001.
    EXPECT_EQ(s.range[0], 1000000.0f);
    EXPECT_EQ(s.range[2], 0.001f);
    EXPECT_EQ(s.vector[1][3], 1.0f);
    // Redefined as a point light and enabled again: it moves to the point count.
    GR_D3D_LightDefinePoint(0, 0xFFFFFF, 0, 0, 0, 5);
    GR_D3D_LightEnable(0, true);
    EXPECT_EQ(s.directionalCount, 0);
    EXPECT_EQ(s.pointCount, 3);
    EXPECT_EQ(s.lightCount, 3);
    GR_D3D_LightDefineAmbient(0x7F102030);
    // Red is the lowest byte: 0x30 is 48 and 0x10 is 16, each divided by 255. The alpha of 0x7F is
    // dropped, and the fourth value is 1.
    EXPECT_FLOAT_EQ(s.ambient[0], 48.0f / 255.0f);
    EXPECT_FLOAT_EQ(s.ambient[2], 16.0f / 255.0f);
    EXPECT_EQ(s.ambient[3], 1.0f);
    for (int i = 0; i < 8; ++i)
        GR_D3D_LightEnable(i, false);
    GR_D3D_LightDefineAmbient(0);
}
