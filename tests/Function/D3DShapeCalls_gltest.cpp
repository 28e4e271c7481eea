// The 3D vertex and shape built-ins called by name into a recording node: every vertex form puts each of its
// arguments into its own field, and each shape spans its two corners with its repeats, closed or open, in its steps.
// The device is the one this program's environment opens (GifRecorder_gltest.cpp).
#include "Draw/D3DBuiltins.h"
#include "Graphics/DrawFixture.h"
#include "support/RefusedArguments.h"

#include "Files/Graphics/ColourWord.h"
#include "Files/Graphics/Primitive3D.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Recorder.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{
class D3DShapeCalls : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        Ensure3DRegistered();
        m_node = static_cast<SRecorderNode*>(std::calloc(1, sizeof(SRecorderNode)));
        GR_3D_SetRecordingNode(m_node);
    }
    void TearDown() override
    {
        GR_3D_SetRecordingNode(nullptr);
        GR_Model_FreeVertexData(m_node);
        GR_D3D_InitStates();
        DrawGL::TearDown();
    }
    // Records one call into a fresh node: the node holds only what this call drew.
    void Record(const char* name, std::initializer_list<double> args)
    {
        GR_3D_SetRecordingNode(nullptr);
        GR_Model_FreeVertexData(m_node);
        m_node = static_cast<SRecorderNode*>(std::calloc(1, sizeof(SRecorderNode)));
        GR_3D_SetRecordingNode(m_node);
        CallReal(name, args);
    }
    SRecorderNode* m_node = nullptr;
};

struct SBounds
{
    float lo[3] = {1e9f, 1e9f, 1e9f};
    float hi[3] = {-1e9f, -1e9f, -1e9f};
    float maxU = -1e9f, maxV = -1e9f;
};

SBounds BoundsOf(const SRecorderList& list)
{
    SBounds b;
    for (int i = 0; i < list.count; ++i)
    {
        const SVertexPNCT& p = list.verts[i];
        const float at[3] = {p.x, p.y, p.z};
        for (int k = 0; k < 3; ++k)
        {
            b.lo[k] = std::min(b.lo[k], at[k]);
            b.hi[k] = std::max(b.hi[k], at[k]);
        }
        b.maxU = std::max(b.maxU, p.u);
        b.maxV = std::max(b.maxV, p.v);
    }
    return b;
}
} // namespace

// Position (1, 2, 3), normal (4, 5, 6), texture (7, 8) and colour 0x123456 at alpha 0.25, each form taking the
// arguments it names; a form without a colour carries the draw colour with bit 0 clear, one with a colour sets it.
TEST_F(D3DShapeCalls, EachVertexFormFillsItsOwnFields)
{
    GR_Draw_SetColour(0x00FF0F);
    GR_Draw_SetAlpha(1.0);
    const double colour = 0x123456;
    const uint32_t drawn = 0xFF00FF0Eu;
    const uint32_t given = Colour_WithAlpha(0x123456, Colour_AlphaToByte(0.25f)) | 1u;
    ASSERT_EQ(given >> 24, Colour_AlphaToByte(0.25f));
    struct SCase
    {
        const char* name;
        std::initializer_list<double> args;
        SVertexPNCT expected;
    };
    const SCase cases[] = {
        {"d3d_vertex", {1, 2, 3}, {1, 2, 3, 0, 0, 0, drawn, 0, 0}},
        {"d3d_vertex_colour", {1, 2, 3, colour, 0.25}, {1, 2, 3, 0, 0, 0, given, 0, 0}},
        {"d3d_vertex_texture", {1, 2, 3, 7, 8}, {1, 2, 3, 0, 0, 0, drawn, 7, 8}},
        {"d3d_vertex_texture_colour", {1, 2, 3, 7, 8, colour, 0.25}, {1, 2, 3, 0, 0, 0, given, 7, 8}},
        {"d3d_vertex_normal", {1, 2, 3, 4, 5, 6}, {1, 2, 3, 4, 5, 6, drawn, 0, 0}},
        {"d3d_vertex_normal_colour", {1, 2, 3, 4, 5, 6, colour, 0.25}, {1, 2, 3, 4, 5, 6, given, 0, 0}},
        {"d3d_vertex_normal_texture", {1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, drawn, 7, 8}},
        {"d3d_vertex_normal_texture_colour", {1, 2, 3, 4, 5, 6, 7, 8, colour, 0.25}, {1, 2, 3, 4, 5, 6, given, 7, 8}},
    };
    for (const SCase& c : cases)
        for (bool textured : {false, true})
        {
            SCOPED_TRACE(std::string(c.name) + (textured ? " after primitive_begin_texture" : ""));
            Record(textured ? "d3d_primitive_begin_texture" : "d3d_primitive_begin",
                   textured ? std::initializer_list<double>{PR_POINTLIST, -1}
                            : std::initializer_list<double>{PR_POINTLIST});
            CallReal(c.name, c.args);
            CallReal(c.name, c.args);
            CallReal("d3d_primitive_end");
            ASSERT_EQ(m_node->points.count, 2);
            EXPECT_EQ(m_node->triangles.count + m_node->lines.count, 0);
            const SVertexPNCT& v = m_node->points.verts[1];
            const SVertexPNCT& e = c.expected;
            EXPECT_EQ(v.x, e.x);
            EXPECT_EQ(v.y, e.y);
            EXPECT_EQ(v.z, e.z);
            EXPECT_EQ(v.nx, e.nx);
            EXPECT_EQ(v.ny, e.ny);
            EXPECT_EQ(v.nz, e.nz);
            EXPECT_EQ(v.colour, e.colour);
            EXPECT_EQ(v.u, e.u);
            EXPECT_EQ(v.v, e.v);
        }
    // The kind is the first argument: a triangle list of three vertices records one triangle and no points.
    Record("d3d_primitive_begin_texture", {PR_TRIANGLELIST, -1});
    for (double x : {1, 2, 3})
        CallReal("d3d_vertex", {x, 0, 0});
    CallReal("d3d_primitive_end");
    EXPECT_EQ(m_node->triangles.count, 3);
    EXPECT_EQ(m_node->points.count, 0);
}

// Corners (1, 2, 3) and (11, 22, 33), repeats 2 across and 3 down: every shape lies between the corners and reaches
// both, its texture coordinates run up to the repeats, and its triangle count follows its steps and whether it is
// closed.
TEST_F(D3DShapeCalls, ShapesSpanTheirCornersWithTheirRepeatsAndSteps)
{
    struct SCase
    {
        const char* name;
        std::initializer_list<double> args;
        int triangleVerts;
    };
    const SCase cases[] = {
        {"d3d_draw_block", {1, 2, 3, 11, 22, 33, -1, 2, 3}, 36},
        // Closed, 4 steps: a top fan of 4, a side strip of 8 and a lower fan of 4; open, the side alone.
        {"d3d_draw_cylinder", {1, 2, 3, 11, 22, 33, -1, 2, 3, 1, 4}, 3 * 16},
        {"d3d_draw_cylinder", {1, 2, 3, 11, 22, 33, -1, 2, 3, 0, 4}, 3 * 8},
        {"d3d_draw_cylinder", {1, 2, 3, 11, 22, 33, -1, 2, 3, 0, 8}, 3 * 16},
        // A cone: the side strip of 8 and, closed, the lower fan of 4.
        {"d3d_draw_cone", {1, 2, 3, 11, 22, 33, -1, 2, 3, 1, 4}, 3 * 12},
        {"d3d_draw_cone", {1, 2, 3, 11, 22, 33, -1, 2, 3, 0, 4}, 3 * 8},
        {"d3d_draw_cone", {1, 2, 3, 11, 22, 33, -1, 2, 3, 0, 8}, 3 * 16},
        // 4 steps make 2 bands of 8 triangles, 8 steps 4 bands of 16.
        {"d3d_draw_ellipsoid", {1, 2, 3, 11, 22, 33, -1, 2, 3, 4}, 3 * 16},
        {"d3d_draw_ellipsoid", {1, 2, 3, 11, 22, 33, -1, 2, 3, 8}, 3 * 64},
        {"d3d_draw_wall", {1, 2, 3, 11, 22, 33, -1, 2, 3}, 6},
        {"d3d_draw_floor", {1, 2, 3, 11, 22, 33, -1, 2, 3}, 6},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + " with " + std::to_string(c.args.size()) + " arguments, last " +
                     std::to_string(*(c.args.end() - 1)) + ", before it " + std::to_string(*(c.args.end() - 2)));
        Record(c.name, c.args);
        EXPECT_EQ(m_node->triangles.count, c.triangleVerts);
        const SBounds b = BoundsOf(m_node->triangles);
        const float lo[3] = {1, 2, 3}, hi[3] = {11, 22, 33};
        for (int k = 0; k < 3; ++k)
        {
            EXPECT_NEAR(b.lo[k], lo[k], 1e-4) << "axis " << k;
            EXPECT_NEAR(b.hi[k], hi[k], 1e-4) << "axis " << k;
        }
        EXPECT_NEAR(b.maxU, 2, 1e-5);
        EXPECT_NEAR(b.maxV, 3, 1e-5);
    }
}

// Every 3D switch, projection, light, transform, vertex and shape built-in reads each argument from its own place.
TEST_F(D3DShapeCalls, EachArgumentIsReadFromItsPlace)
{
    g_bNewFormatData = false;
    const std::pair<const char*, int> builtins[] = {
        {"d3d_set_perspective", 1},
        {"d3d_set_hidden", 1},
        {"d3d_set_depth", 1},
        {"d3d_set_shading", 1},
        {"d3d_set_fog", 4},
        {"d3d_set_culling", 1},
        {"d3d_set_zwriteenable", 1},
        {"d3d_primitive_begin", 1},
        {"d3d_primitive_begin_texture", 2},
        {"d3d_vertex", 3},
        {"d3d_vertex_colour", 5},
        {"d3d_vertex_texture", 5},
        {"d3d_vertex_texture_colour", 7},
        {"d3d_vertex_normal", 6},
        {"d3d_vertex_normal_colour", 8},
        {"d3d_vertex_normal_texture", 8},
        {"d3d_vertex_normal_texture_colour", 10},
        {"d3d_draw_block", 9},
        {"d3d_draw_cylinder", 11},
        {"d3d_draw_cone", 11},
        {"d3d_draw_ellipsoid", 10},
        {"d3d_draw_wall", 9},
        {"d3d_draw_floor", 9},
        {"d3d_set_projection", 9},
        {"d3d_set_projection_ext", 13},
        {"d3d_set_projection_ortho", 5},
        {"d3d_set_projection_perspective", 5},
        {"d3d_light_define_ambient", 1},
        {"d3d_light_define_direction", 5},
        {"d3d_light_define_point", 6},
        {"d3d_light_enable", 2},
        {"d3d_set_lighting", 1},
        {"d3d_transform_set_translation", 3},
        {"d3d_transform_set_scaling", 3},
        {"d3d_transform_set_rotation_x", 1},
        {"d3d_transform_set_rotation_y", 1},
        {"d3d_transform_set_rotation_z", 1},
        {"d3d_transform_set_rotation_axis", 4},
        {"d3d_transform_add_translation", 3},
        {"d3d_transform_add_scaling", 3},
        {"d3d_transform_add_rotation_x", 1},
        {"d3d_transform_add_rotation_y", 1},
        {"d3d_transform_add_rotation_z", 1},
        {"d3d_transform_add_rotation_axis", 4},
        {"d3d_transform_vertex", 3},
    };
    for (const auto& [name, count] : builtins)
        EXPECT_EQ(Test_RefusedArguments(name, count), Test_EachInItsPlace(count)) << name;
    CallReal("d3d_primitive_end");
    CallReal("d3d_transform_set_identity");
    for (int light = 0; light < 8; ++light)
        CallReal("d3d_light_enable", {double(light), 0});
    CallReal("d3d_set_lighting", {0});
}
