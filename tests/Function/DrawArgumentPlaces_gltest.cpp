// The drawing and colour built-ins read each argument from its own place, on the program's device (opened by
// GifRecorder_gltest.cpp): undefined in a place is refused as that argument and as no other.
#include "Draw/GraphicsBuiltins.h"
#include "Graphics/DrawFixture.h"
#include "support/RefusedArguments.h"

#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "support/DrawGame.h"

namespace
{
// Puts undefined into the arguments of each listed built-in and compares the refusals that
// Test_RefusedArguments collects with the full set Test_EachInItsPlace gives for that argument
// count. SetUp registers the graphics built-ins the calls are looked up among. The first test
// passes only a count, while the second passes starting arguments, because its built-ins need a
// sprite, a background or a surface that exists. The calls can change drawing state, so TearDown
// puts it back.
class DrawArgumentPlaces : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        EnsureGraphicsRegistered();
    }
    void TearDown() override
    {
        // Setters such as draw_set_blend_mode, draw_set_alpha_test and draw_set_circle_precision
        // are among the built-ins called, and the device is shared with other tests. The states
        // are put back while the fixture is still up, before the base class takes its part down.
        GR_D3D_InitStates();
        CallReal("draw_set_circle_precision", {24});
        DrawGL::TearDown();
    }
};
} // namespace

TEST_F(DrawArgumentPlaces, EachArgumentIsReadFromItsPlace)
{
    // The number is the count of all arguments, colours and flags included: draw_line_colour has
    // 6, four coordinates and two colours. It sizes both the call and the expected set, so a new
    // row must give the exact count.
    const std::pair<const char*, int> builtins[] = {
        {"draw_set_colour", 1},
        {"draw_set_alpha", 1},
        {"make_colour_rgb", 3},
        {"make_colour_hsv", 3},
        {"colour_get_red", 1},
        {"colour_get_green", 1},
        {"colour_get_blue", 1},
        {"colour_get_hue", 1},
        {"colour_get_saturation", 1},
        {"colour_get_value", 1},
        {"merge_colour", 3},
        {"draw_set_blend_mode", 1},
        {"draw_set_blend_mode_ext", 2},
        {"draw_set_colour_write_enable", 4},
        {"draw_set_alpha_test", 1},
        {"draw_set_alpha_test_ref_value", 1},
        {"draw_clear", 1},
        {"draw_clear_alpha", 2},
        {"draw_getpixel", 2},
        {"draw_getpixel_ext", 2},
        {"draw_point", 2},
        {"draw_point_colour", 3},
        {"draw_line", 4},
        {"draw_line_width", 5},
        {"draw_line_colour", 6},
        {"draw_line_width_colour", 7},
        {"draw_rectangle", 5},
        {"draw_rectangle_colour", 9},
        {"draw_roundrect", 5},
        {"draw_roundrect_ext", 7},
        {"draw_roundrect_colour", 7},
        {"draw_roundrect_colour_ext", 9},
        {"draw_triangle", 7},
        {"draw_triangle_colour", 10},
        {"draw_circle", 4},
        {"draw_circle_colour", 6},
        {"draw_ellipse", 5},
        {"draw_ellipse_colour", 7},
        {"draw_arrow", 5},
        {"draw_button", 5},
        {"draw_healthbar", 11},
        {"draw_set_circle_precision", 1},
        {"draw_primitive_begin", 1},
        {"draw_primitive_begin_texture", 2},
        {"draw_vertex", 2},
        {"draw_vertex_colour", 4},
        {"draw_vertex_texture", 4},
        {"draw_vertex_texture_colour", 6},
    };
    for (const auto& [name, count] : builtins)
        EXPECT_EQ(Test_RefusedArguments(name, count), Test_EachInItsPlace(count)) << name;
    // The table holds draw_primitive_begin and its texture form, so a primitive may still be open
    // after the loop; ending it keeps it out of the next test.
    CallReal("draw_primitive_end");
}

// The sprite, background and surface drawers on sprite 0, background 0 and a surface, every other argument 0.
TEST_F(DrawArgumentPlaces, SpriteBackgroundAndSurfaceDrawersReadEachArgumentFromItsPlace)
{
    CDrawGame game;
    // Index 0 is asserted for both resources because the argument lists below are filled with 0,
    // which then names this sprite or this background.
    ASSERT_EQ(game.AddSprite({0, 1}), 0);
    ASSERT_EQ(game.AddBackground(2), 0);
    ASSERT_TRUE(game.LoadResources());
    // Surface ids are never handed out twice, so the surface is the one made here whatever ran before.
    const double surface = CallReal("surface_create", {8, 8});
    ASSERT_GE(surface, 0);
    const std::pair<const char*, int> builtins[] = {
        {"draw_sprite", 4},
        {"draw_sprite_ext", 9},
        {"draw_sprite_pos", 11},
        {"draw_sprite_stretched", 6},
        {"draw_sprite_stretched_ext", 8},
        {"draw_sprite_part", 8},
        {"draw_sprite_part_ext", 12},
        {"draw_sprite_general", 16},
        {"draw_sprite_tiled", 4},
        {"draw_sprite_tiled_ext", 8},
        {"draw_background", 3},
        {"draw_background_ext", 8},
        {"draw_background_stretched", 5},
        {"draw_background_stretched_ext", 7},
        {"draw_background_part", 7},
        {"draw_background_part_ext", 11},
        {"draw_background_general", 15},
        {"draw_background_tiled", 3},
        {"draw_background_tiled_ext", 7},
        {"draw_surface", 3},
        {"draw_surface_ext", 8},
        {"draw_surface_stretched", 5},
        {"draw_surface_stretched_ext", 7},
        {"draw_surface_part", 7},
        {"draw_surface_part_ext", 11},
        {"draw_surface_general", 15},
        {"draw_surface_tiled", 3},
        {"draw_surface_tiled_ext", 7},
        {"surface_getpixel", 3},
        {"surface_getpixel_ext", 3},
        {"surface_get_width", 1},
        {"surface_get_height", 1},
        {"surface_exists", 1},
        {"surface_get_texture", 1},
    };
    for (const auto& [name, count] : builtins)
    {
        std::vector<TTestArg> args(static_cast<size_t>(count), 0.0);
        // A surface id need not be 0, so it is put in the first place for names containing
        // "surface": draw_surface starts as {surface, 0, 0}, draw_sprite stays {0, 0, 0, 0}. A
        // surface built-in that takes its id elsewhere would not fit this rule.
        if (std::string(name).find("surface") != std::string::npos) args[0] = surface;
        EXPECT_EQ(Test_RefusedArguments(name, args), Test_EachInItsPlace(count)) << name;
    }
    CallReal("surface_free", {surface});
}
