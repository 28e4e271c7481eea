// The graphics group's registration and the built-ins that need no drawing: colour numbers, switches, window and
// display answers, tiles and the texture global scale.
#include "GraphicsBuiltins.h"

#include "Code/ValueFixture.h"

#include "Files/Background/BackgroundTable.h"
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/InputState.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"

#include <map>
#include <set>
#include <string>

namespace
{
// Checks the graphics group in two ways: the rows that registration adds, and the answers of the
// built-ins when called by name through CallReal and CallGraphics. Many of the built-ins write
// runner globals, so a check reads either the matching getter or the global and engine function
// behind it. That state outlives a test, which is why the tests save and restore values, or set a
// fixed one, before they end. The tile tests also need a current room and a background, which
// their fixture supplies and removes again.
struct SRow
{
    std::string name;
    int argc;
    bool flag;
};

// The group's rows: the registry's entries added by one registration.
std::vector<SRow> GroupRows()
{
    // The count before the call marks where the new rows start, so built-ins that were registered
    // earlier stay out of the result.
    int before = g_BuiltinCount;
    InitGraphicFunctions();
    std::vector<SRow> rows;
    for (int i = before; i < g_BuiltinCount; ++i)
        rows.push_back({g_pBuiltins[i].name, g_pBuiltins[i].argCount, g_pBuiltins[i].flag != 0});
    return rows;
}
} // namespace

TEST(GraphicsGroup, RegistersEveryNameOnceWithItsCountAndFlag)
{
    const std::vector<SRow> rows = GroupRows();
    // emplace keeps the first row of a name and reports false for a second one, so a repeated name
    // fails here while the lookups below still work.
    std::map<std::string, SRow> byName;
    for (const SRow& r : rows)
        EXPECT_TRUE(byName.emplace(r.name, r).second) << r.name << " registered twice";
    // This counts rows, not distinct names, and both spellings of a colour name are rows of their
    // own. Adding or removing a built-in in the group means changing this number.
    EXPECT_EQ(rows.size(), 306u);

    // Every colour name has its color twin with the same count and flag.
    for (const SRow& r : rows)
    {
        // The check runs one way: draw_set_colour must have draw_set_color, but a color name
        // without a colour twin would pass.
        const size_t at = r.name.find("colour");
        if (at == std::string::npos) continue;
        std::string twin = r.name;
        twin.replace(at, 6, "color");
        // Stops the test when the twin is missing, because byName[twin] would otherwise insert an
        // empty row and compare against that.
        ASSERT_TRUE(byName.count(twin)) << twin;
        EXPECT_EQ(byName[twin].argc, r.argc) << twin;
        EXPECT_EQ(byName[twin].flag, r.flag) << twin;
    }

    // The twin loop only compares two spellings with each other, so the same wrong count in both
    // would pass it. These fixed rows tie the counts and flags to real values.
    const struct
    {
        const char* name;
        int argc;
        bool flag;
    } expected[] = {
        {"draw_self", 0, false},
        {"draw_sprite", 4, false},
        {"draw_sprite_ext", 9, true},
        {"draw_sprite_stretched", 6, false},
        {"draw_background", 3, false},
        {"draw_background_ext", 8, true},
        {"draw_set_colour", 1, false},
        {"draw_set_alpha", 1, false},
        {"draw_get_color", 0, false},
        {"draw_set_alpha_test", 1, false},
        {"draw_set_alpha_test_ref_value", 1, false},
        {"draw_set_circle_precision", 1, true},
        {"draw_line_width_colour", 7, true},
        {"draw_rectangle_colour", 9, true},
        {"draw_circle_colour", 6, true},
        {"texture_set_interpolation", 1, true},
        {"texture_set_repeat", 1, true},
        {"surface_exists", 1, true},
        {"surface_resize", 3, true},
        {"window_get_fullscreen", 0, false},
        {"window_set_fullscreen", 1, false},
        {"window_get_width", 0, false},
        {"window_get_height", 0, false},
        {"window_set_cursor", 1, false},
        {"display_get_width", 0, false},
        {"display_get_height", 0, false},
        {"draw_text", 3, false},
        {"screen_save", 1, false},
        {"screen_save_part", 5, false},
        {"make_color", 3, false},
        {"draw_healthbar", 11, false},
        {"tile_set_blend", 2, true},
        {"skeleton_get_bounds", 1, true},
        {"draw_skeleton_instance", 11, true},
        {"draw_sprite_general", 16, true},
    };
    for (const auto& e : expected)
    {
        ASSERT_TRUE(byName.count(e.name)) << e.name;
        EXPECT_EQ(byName[e.name].argc, e.argc) << e.name;
        EXPECT_EQ(byName[e.name].flag, e.flag) << e.name;
    }
    // The skeleton rows all carry the flag.
    int skeletonRows = 0;
    // Matches the word anywhere in the name, so draw_skeleton_instance counts as well as
    // skeleton_get_bounds.
    for (const SRow& r : rows)
        if (r.name.find("skeleton") != std::string::npos)
        {
            ++skeletonRows;
            EXPECT_TRUE(r.flag) << r.name;
        }
    // Without the total, the loop above would also pass if no skeleton row were registered at all.
    EXPECT_EQ(skeletonRows, 30);
}

// Colour numbers hold red in the lowest byte, then green, then blue: (255, 128, 0) is 255 + 128 *
// 256 = 33023. After the pure conversions the test goes through the draw state, where later checks
// build on the colour and alpha set earlier, and finally resets the render states.
TEST(GraphicsColour, NumbersAndConversions)
{
    // Worked values: 16711680 is 255 * 65536, so its blue is 255; 33023 / 256 is 128, its green; a
    // half merge of black and white gives 128 in all three channels, 128 * 65793 = 8421504. An
    // amount of 0 returns the first colour unchanged.
    const struct
    {
        const char* name;
        std::initializer_list<double> args;
        double want;
    } cases[] = {
        {"make_colour_rgb", {255, 128, 0}, 33023},
        {"make_color", {256, 0, 0}, 256}, // no clamping: the red spills into green
        {"colour_get_red", {-1}, -1},     // the remainder keeps the sign of the colour
        {"color_get_green", {-65536}, 0},
        {"colour_get_blue", {16711680}, 255},
        {"colour_get_green", {33023}, 128},
        {"merge_colour", {0, 16777215, 0.5}, 8421504}, // 127.5 rounds to the even 128
        {"merge_color", {255, 16711680, 0}, 255},
        {"colour_get_value", {255}, 255},
        {"colour_get_saturation", {16777215}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallReal(c.name, c.args), c.want) << c.name;
    // Compares two calls instead of a number: a hue of 256, one past the byte range, must give the
    // same colour as hue 0 when saturation and value are 0.
    EXPECT_EQ(CallReal("make_colour_hsv", {256, 0, 0}), CallReal("make_colour_hsv", {0, 0, 0}));
    EXPECT_EQ(CallReal("make_color_hsv", {0, 255, 255}), 255);
    EXPECT_EQ(F_MakeColour_Direct(255, 128, 0), 33023u);
    // -16777216 / 65536 is -256, and the remainder by 256 is 0; the expected side spells out that
    // calculation.
    EXPECT_EQ(F_ColourGetBlue_Direct(-16777216), -256 % 256);

    GR_Draw_SetAlpha(1.0);
    CallReal("draw_set_colour", {0x1234567});
    // The colour passed has a 25th bit set (0x1234567). Only the low 24 bits come back, so the
    // extra bit does not spill into the alpha byte.
    EXPECT_EQ(CallReal("draw_get_color"), 0x234567);
    CallReal("draw_set_alpha", {0.5});
    EXPECT_EQ(CallReal("draw_get_alpha"), static_cast<double>(127.0f / 255.0f)); // truncated, not 0.5
    // 0.5 * 255 = 127.5 is cut to 127, which is 0x7F in the top byte. The colour below it is
    // untouched by the alpha change.
    EXPECT_EQ(GR_Draw_GetColour(), 0x7F234567u);
    CallReal("draw_set_alpha", {7});
    // An alpha above 1 is limited to 1, which also leaves the draw state opaque for what follows.
    EXPECT_EQ(CallReal("draw_get_alpha"), 1.0);

    const struct
    {
        // The pairs describe a limit to 4..64 and rounding down to a multiple of 4: 30 becomes 28,
        // 2 is raised to 4 and 100 is lowered to 64.
        double in, want;
    } precision[] = {{2, 4}, {30, 28}, {100, 64}, {24, 24}};
    for (const auto& p : precision)
    {
        CallReal("draw_set_circle_precision", {p.in});
        EXPECT_EQ(GR_Draw_GetCirclePrecision(), p.want) << p.in;
    }
    CallReal("draw_set_circle_precision", {24});

    CallReal("draw_set_alpha_test_ref_value", {200});
    EXPECT_EQ(CallReal("draw_get_alpha_test_ref_value"), 200);
    CallReal("draw_set_colour_write_enable", {1, 0, 1, 0});
    // The four switches become bits 0 to 3 in argument order, so 1, 0, 1, 0 gives 1 + 4 = 5.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 5);
    CallReal("draw_set_blend_mode", {1});
    // Mode 1 moves the destination blend to 2 first, so the 6 expected below proves that the
    // unknown mode was applied and not just ignored.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlend), 2);
    CallReal("draw_set_blend_mode", {9}); // unknown modes select normal
    EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlend), 5);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlend), 6);
    // Render states are shared, so the write mask of 5 set above must not reach another test.
    GR_D3D_InitStates();
}

TEST(GraphicsDisplay, SwitchesAndFixedAnswers)
{
    // The old value is saved because the calls change the global. The checks up to the restore are
    // EXPECTs, which let the test run on, so a failure does not skip the restore.
    const bool sleepOnly = g_bSleepOnlyTiming;
    CallReal("display_set_timing_method", {0});
    EXPECT_TRUE(g_bSleepOnlyTiming);
    EXPECT_EQ(CallReal("display_get_timing_method"), 0); // the setter's numbering
    CallReal("display_set_timing_method", {2});
    EXPECT_TRUE(g_bSleepOnlyTiming);
    // Feeds the getter's answer back into the setter. A getter that returned the flag itself would
    // answer 1 here, and 1 turns sleep-only timing off.
    CallReal("display_set_timing_method", {CallReal("display_get_timing_method")});
    EXPECT_TRUE(g_bSleepOnlyTiming);
    CallReal("display_set_timing_method", {1});
    EXPECT_FALSE(g_bSleepOnlyTiming);
    EXPECT_EQ(CallReal("display_get_timing_method"), 1);
    g_bSleepOnlyTiming = sleepOnly;

    const int margin = g_SleepMargin;
    CallReal("display_set_sleep_margin", {4});
    EXPECT_EQ(CallReal("display_get_sleep_margin"), 4);
    g_SleepMargin = margin;

    CallReal("draw_set_swf_aa_level", {1.7});
    // The level is cut to a whole number, 1.7 to 1, and the negative level below ends at 0.
    EXPECT_EQ(CallReal("draw_get_swf_aa_level"), 1);
    CallReal("draw_set_swf_aa_level", {-3});
    EXPECT_EQ(CallReal("draw_get_swf_aa_level"), 0);
    CallReal("draw_enable_swf_aa", {1});
    EXPECT_TRUE(Graphics_GetSwfAA());

    CallReal("draw_enable_drawevent", {0});
    EXPECT_FALSE(g_bDrawEvents);
    CallReal("draw_enable_drawevent", {1});
    EXPECT_TRUE(g_bDrawEvents);

    const struct
    {
        const char* name;
        double want;
    } fixed[] = {{"display_get_colordepth", 32}, {"display_get_frequency", 60}, {"display_get_orientation", 0},
                 {"display_mouse_get_x", 0},     {"window_get_visible", 1},     {"window_get_stayontop", 0},
                 {"display_test_all", 1}};
    for (const auto& f : fixed)
        EXPECT_EQ(CallReal(f.name), f.want) << f.name;
    CallReal("window_set_sizeable", {1});
    // The setter can be called, but the getter keeps answering 0.
    EXPECT_EQ(CallReal("window_get_sizeable"), 0);

    // Cleared before each call under test, so that a request seen afterwards must come from that
    // call.
    g_bGraphicsResetRequested = false;
    CallReal("display_reset", {0, 0});
    EXPECT_TRUE(g_bGraphicsResetRequested);
    EXPECT_EQ(g_VSyncFlag, 0);
    g_bGraphicsResetRequested = false;
    CallReal("window_set_fullscreen", {1});
    EXPECT_EQ(CallReal("window_get_fullscreen"), 1);
    EXPECT_TRUE(g_bGraphicsResetRequested);
    CallReal("window_set_fullscreen", {0});
    // Drops any request still pending and sets the sync flag back to 1, since display_reset left
    // it at 0.
    g_bGraphicsResetRequested = false;
    g_VSyncFlag = 1;

    const int width = GR_Window_GetWidth(), height = GR_Window_GetHeight();
    CallReal("window_set_size", {0, 300}); // ignored unless both are above 0
    // The height is the half to check: a call that took the valid part of (0, 300) would have
    // changed it to 300.
    EXPECT_EQ(GR_Window_GetHeight(), height);
    CallReal("window_set_rectangle", {0, 0, 200, 150});
    EXPECT_EQ(GR_Window_GetWidth(), 200);
    EXPECT_EQ(GR_Window_GetHeight(), 150);
    // Puts the recorded size back directly, so tests that read the window size do not see 200 by
    // 150.
    GR_Window_RecordSize(width, height);

    CallReal("window_set_colour", {0x123456});
    // Set under one spelling and read under the other, so both must share one value.
    EXPECT_EQ(CallReal("window_get_color"), 0x123456);
    CallReal("window_set_cursor", {-1});
    EXPECT_EQ(CallReal("window_get_cursor"), -1);
    CallReal("window_set_cursor", {0});

    CCallResult caption;
    CallGraphics(caption, "window_set_caption", {TextArg("Kestrova")});
    CallGraphics(caption, "window_get_caption", {});
    // The kind must be a string before pString is read, so a wrong kind ends the test here.
    ASSERT_EQ(caption.Kind(), KIND_STRING);
    EXPECT_STREQ(caption.m_value.pString->m_pText, "Kestrova");
}

// The port scale is 1 and the window and application surface have the same size, so only the
// view's own mapping changes a position. For x that is 1000 + (420 - 320) * 160 / 320 = 1050, and
// for y 500 + 100 * 120 / 240 = 550.
TEST(GraphicsWindow, MouseInTheWindowAndThroughAView)
{
    GR_View_InitTransforms();
    GR_View_SetPortScale(1, 1);
    GR_View_SetWindowMetrics(640, 480, 640, 480);
    GR_AppSurface_SetSize(640, 480);
    // View 1 shows room (1000, 500, 160, 120) at double size on the right half of the window.
    GR_View_SetTransform(1, -1, -1, 320, 0, 320, 240, 1000, 500, 160, 120, 0);
    g_IOMouseX[0] = 420;
    g_IOMouseY[0] = 100;
    EXPECT_EQ(CallReal("window_mouse_get_x"), 420);
    EXPECT_EQ(CallReal("window_mouse_get_y"), 100);
    EXPECT_EQ(CallReal("window_view_mouse_get_x", {1}), 1050);
    EXPECT_EQ(CallReal("window_view_mouse_get_y", {1}), 550);
    // A view that is not active, or one outside 0..31, answers the window position.
    for (double view : {0.0, 31.0, 32.0, -1.0})
    {
        // 0 and 31 are the ends of the view range and 32 and -1 the first numbers beyond it, so a
        // bounds test that is off by one would show here.
        EXPECT_EQ(CallReal("window_view_mouse_get_x", {view}), 420) << view;
        EXPECT_EQ(CallReal("window_view_mouse_get_y", {view}), 100) << view;
    }
    // Without a room the position over the views is the window position.
    EXPECT_EQ(CallReal("window_views_mouse_get_x"), 420);
    EXPECT_EQ(CallReal("window_views_mouse_get_y"), 100);
    g_IOMouseX[0] = g_IOMouseY[0] = 0;
    GR_View_InitTransforms();
}

TEST(GraphicsTexture, GlobalScaleKeepsOnlyPowersOfTwo)
{
    ErrorCapture errors;
    CallReal("texture_global_scale", {4});
    EXPECT_EQ(Graphics_GetTextureGlobalScale(), 4);
    for (double bad : {3.0, 0.0, -2.0})
    {
        // The scale stays at the 4 set before, so a refused value is not stored. 0 needs the
        // positive check of its own, because the usual bit test n & (n - 1) lets it through.
        CallReal("texture_global_scale", {bad});
        EXPECT_EQ(Graphics_GetTextureGlobalScale(), 4) << bad;
    }
    EXPECT_TRUE(errors.Contains("texture global scale needs to be a positive power of 2 integer"));
    CallReal("texture_global_scale", {1});

    CCallResult uvs;
    CallGraphics(uvs, "texture_get_uvs", {RealArg(-1)});
    // With no texture behind -1 the answer is the full 0..1 range, given twice, in eight cells.
    EXPECT_EQ(uvs.Reals(), (std::vector<double>{0, 0, 1, 1, 0, 0, 1, 1}));
    EXPECT_EQ(CallReal("texture_exists", {-1}), 0);
    EXPECT_EQ(CallReal("texture_get_width", {-1}), 1);
}

// Gives each tile test an empty background table with one background and a room of its own as the
// current room. The room is a member, so the global pointer is valid only while the fixture lives.
class GraphicsTiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Background_FreeAll();
        m_background = Background_AddEmpty();
        g_CurrentRoom = &m_room;
    }
    void TearDown() override
    {
        // Must be cleared before m_room is destroyed. The window test also relies on there being
        // no current room.
        g_CurrentRoom = nullptr;
        Background_FreeAll();
    }
    // tile_add(background, left, top, width, height, x, y, depth)
    int Add(double x, double y, double w, double h, double depth)
    {
        // The parameters here put the position before the size, while tile_add wants the size
        // first; left and top are fixed at 0.
        return static_cast<int>(CallReal("tile_add", {double(m_background), 0, 0, w, h, x, y, depth}));
    }
    CRoom m_room;
    int m_background = -1;
};

TEST_F(GraphicsTiles, AddFindAndLayers)
{
    ErrorCapture errors;
    const int a = Add(0, 0, 20, 20, 100);
    const int b = Add(8, 8, 20, 20, 100); // overlaps a; its centre (18, 18) is nearer to (15, 15)
    const int c = Add(10, 10, 4, 4, 50);
    EXPECT_NE(a, b);
    EXPECT_EQ(CallReal("tile_get_count"), 3);
    // Both tiles contain (15, 15). The centre of a is (10, 10), about 7.1 away, and that of b
    // about 4.2 away, so b is chosen.
    EXPECT_EQ(CallReal("tile_layer_find", {100, 15, 15}), b);
    EXPECT_EQ(CallReal("tile_layer_find", {100, 2, 2}), a);
    EXPECT_EQ(CallReal("tile_layer_find", {100, 28, 10}), -1); // the right edge is outside
    EXPECT_EQ(CallReal("tile_layer_find", {50, 11, 11}), c);

    // A negative scale puts the box to the left of x.
    CallReal("tile_set_scale", {double(c), -1, 1});
    // The tile is 4 wide at x 10, so with scale -1 it covers 6 to 10 and now contains 7.
    EXPECT_EQ(CallReal("tile_layer_find", {50, 7, 11}), c);
    EXPECT_EQ(CallReal("tile_get_xscale", {double(c)}), -1);

    CCallResult ids;
    CallGraphics(ids, "tile_get_ids_at_depth", {RealArg(100)});
    EXPECT_EQ(ids.Reals(), (std::vector<double>{double(a), double(b)}));
    CallGraphics(ids, "tile_get_ids_at_depth", {RealArg(7)});
    // A depth without tiles gives one cell holding 0, not an empty array, so the length alone does
    // not tell a caller that nothing was found.
    EXPECT_EQ(ids.Reals(), (std::vector<double>{0}));
    CallGraphics(ids, "tile_get_ids", {});
    EXPECT_EQ(ids.Reals(), (std::vector<double>{double(a), double(b), double(c)}));

    // Moving c to a depth of its own lets the hide reach it alone, and keeps it out of the shift
    // and the deletion on layer 100.
    CallReal("tile_set_depth", {double(c), 1000});
    CallReal("tile_layer_hide", {1000});
    EXPECT_EQ(CallReal("tile_get_visible", {double(c)}), 0);
    CallReal("tile_layer_shift", {100, 5, 0});
    // b was added at 8 and the layer moved by 5. Tile a is now at 5, so (14, 14) below still lies
    // in both boxes.
    EXPECT_EQ(CallReal("tile_get_x", {double(b)}), 13);

    CallReal("tile_layer_delete_at", {100, 14, 14}); // under both a and b
    EXPECT_EQ(CallReal("tile_exists", {double(a)}), 0);
    EXPECT_EQ(CallReal("tile_exists", {double(b)}), 0);
    // The index counts the tiles that remain, so c has moved to 0 and 1 is past the end.
    EXPECT_EQ(CallReal("tile_get_id", {0}), c);
    EXPECT_EQ(CallReal("tile_get_id", {1}), -1);

    // Asking whether a deleted tile exists is not an error, but reading its position is. This
    // check has to come before the read, because captured text stays in errors.
    EXPECT_FALSE(errors.Contains("Tile does not exist."));
    EXPECT_EQ(CallReal("tile_get_x", {double(a)}), 0);
    EXPECT_TRUE(errors.Contains("Tile does not exist."));
    CallReal("tile_delete", {double(c)});
    EXPECT_EQ(CallReal("tile_get_count"), 0);
    EXPECT_EQ(CallReal("tile_add", {99, 0, 0, 1, 1, 0, 0, 0}), -1);
    EXPECT_TRUE(errors.Contains("Background does not exist."));
}
