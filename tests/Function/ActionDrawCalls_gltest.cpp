// The drawing actions called by name with no instance (absolute positions) on the program's device (opened by
// GifRecorder_gltest.cpp): each shape lands on its own rectangle, filled or outlined as its flag asks, gradients run
// from their first colour to their second in their own direction, the arrow's tip has its size, and the colour
// action sets the draw colour.
#include "Graphics/DrawFixture.h"

#include "Files/Code/Builtins.h"
#include "Files/Font/Text.h"
#include "Files/Function/Function_Action.h"
#include "Files/Graphics/Primitives.h"
#include "support/BuiltinCall.h"

#include <vector>

namespace
{
constexpr uint32_t kBlackPixel = 0xFF000000u, kWhitePixel = 0xFFFFFFFFu, kGreenPixel = 0xFF00FF00u;
constexpr double kRedArg = 0x0000FF, kBlueArg = 0xFF0000, kGreenArg = 0x00FF00;

class ActionDrawCalls : public DrawGL
{
protected:
    static void SetUpTestSuite()
    {
        int id = -1;
        if (!Builtin_FindByName("action_draw_rectangle", &id)) InitActionFunctions();
    }
    void SetUp() override
    {
        DrawGL::SetUp();
        GR_Draw_SetColour(0xFFFFFF);
    }
    static void Act(const char* name, std::initializer_list<double> args) { Test_CallBuiltin(name, args); }
};

int Red(uint32_t pixel)
{
    return static_cast<int>(pixel & 0xFF);
}
int Blue(uint32_t pixel)
{
    return static_cast<int>((pixel >> 16) & 0xFF);
}
bool RedOverBlue(uint32_t pixel)
{
    return Red(pixel) > 160 && Blue(pixel) < 96;
}
bool BlueOverRed(uint32_t pixel)
{
    return Blue(pixel) > 160 && Red(pixel) < 96;
}
// Whether some pixel of the row from x1 to x2 is white.
bool WhiteOnRow(int y, int x1, int x2)
{
    for (int x = x1; x <= x2; ++x)
        if (WindowPixel(x, y) == kWhitePixel) return true;
    return false;
}
bool WhiteAround(int x, int y)
{
    return WhiteOnRow(y - 1, x - 1, x + 1) || WhiteOnRow(y, x - 1, x + 1) || WhiteOnRow(y + 1, x - 1, x + 1);
}
} // namespace

TEST_F(ActionDrawCalls, ShapesFillOrOutlineTheirOwnRectangles)
{
    Act("action_draw_rectangle", {4, 4, 20, 20, 0});
    Act("action_draw_rectangle", {24, 4, 40, 20, 1});
    Act("action_draw_ellipse", {44, 4, 60, 20, 0});
    Act("action_draw_ellipse", {64, 4, 84, 20, 1});
    Act("action_draw_line", {90, 4, 110, 24});
    EXPECT_EQ(WindowPixel(12, 12), kWhitePixel) << "a filled rectangle";
    EXPECT_EQ(WindowPixel(3, 12), kBlackPixel);
    EXPECT_EQ(WindowPixel(12, 22), kBlackPixel);
    EXPECT_EQ(WindowPixel(32, 12), kBlackPixel) << "an outlined rectangle is empty inside";
    EXPECT_TRUE(WhiteOnRow(12, 22, 26)) << "its left side";
    EXPECT_TRUE(WhiteOnRow(12, 38, 42)) << "its right side";
    EXPECT_EQ(WindowPixel(52, 12), kWhitePixel) << "a filled ellipse";
    EXPECT_EQ(WindowPixel(74, 12), kBlackPixel) << "an outlined ellipse is empty inside";
    EXPECT_TRUE(WhiteOnRow(12, 62, 67)) << "its left edge";
    EXPECT_TRUE(WhiteOnRow(12, 81, 86)) << "its right edge";
    EXPECT_TRUE(WhiteAround(100, 14)) << "the line's middle";
    EXPECT_FALSE(WhiteAround(108, 8)) << "off the line";
    EXPECT_TRUE(WhiteAround(109, 23)) << "the line's end";
}

TEST_F(ActionDrawCalls, GradientsRunFromTheFirstColourToTheSecond)
{
    Act("action_draw_gradient_hor", {4, 30, 36, 50, kRedArg, kBlueArg});
    Act("action_draw_gradient_vert", {44, 30, 76, 50, kRedArg, kBlueArg});
    Act("action_draw_ellipse_gradient", {84, 30, 124, 70, kRedArg, kBlueArg});
    const struct
    {
        int x, y;
        bool red; // the first colour rules there, else the second
        const char* where;
    } probes[] = {
        {5, 40, true, "horizontal, left"},      {35, 40, false, "horizontal, right"},
        {60, 31, true, "vertical, top"},        {60, 49, false, "vertical, bottom"},
        {104, 50, true, "ellipse, the centre"}, {86, 50, false, "ellipse, the left edge"},
        {104, 32, false, "ellipse, the top"},
    };
    for (const auto& p : probes)
    {
        const uint32_t pixel = WindowPixel(p.x, p.y);
        EXPECT_TRUE(p.red ? RedOverBlue(pixel) : BlueOverRed(pixel)) << p.where << ": " << std::hex << pixel;
    }
    EXPECT_EQ(WindowPixel(40, 40), kBlackPixel) << "between the gradients";
    EXPECT_EQ(WindowPixel(4, 55), kBlackPixel) << "below them";
}

// An arrow from (10, 100) to (70, 100) with a tip 20 long: the tip's triangle spans x 50 to 70, wide enough at x 54 to
// cover y 103, and nothing but the shaft lies before it.
TEST_F(ActionDrawCalls, TheArrowsTipHasItsSizeAndTheColourActionSetsTheColour)
{
    Act("action_draw_arrow", {10, 100, 70, 100, 20});
    EXPECT_TRUE(WhiteAround(30, 100)) << "the shaft";
    EXPECT_EQ(WindowPixel(54, 103), kWhitePixel) << "inside the tip";
    EXPECT_EQ(WindowPixel(44, 103), kBlackPixel) << "before the tip";
    EXPECT_EQ(WindowPixel(54, 110), kBlackPixel) << "beside the tip";

    Act("action_color", {kGreenArg});
    EXPECT_EQ(GR_Draw_GetColour() & 0xFFFFFFu, 0x00FF00u);
    Act("action_draw_rectangle", {90, 90, 110, 110, 0});
    EXPECT_EQ(WindowPixel(100, 100), kGreenPixel);
}
