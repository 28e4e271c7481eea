// The window and display built-ins on the program's hidden window (opened by GifRecorder_gltest.cpp) read each
// argument from its own place: undefined in a place is refused as that argument, a place not read as nothing.
#include "Draw/GraphicsBuiltins.h"
#include "support/RefusedArguments.h"

#include "Files/IO/WindowControl.h"
#include "Files/Run/RunState.h"

namespace
{
class WindowArgumentPlaces : public ::testing::Test
{
protected:
    void SetUp() override { EnsureGraphicsRegistered(); }
    void TearDown() override
    {
        for (const char* limit :
             {"window_set_min_width", "window_set_max_width", "window_set_min_height", "window_set_max_height"})
            CallReal(limit, {-1});
        g_bGraphicsResetRequested = false;
    }
};
} // namespace

TEST_F(WindowArgumentPlaces, EachArgumentIsReadFromItsPlace)
{
    const TTestArg none = -1.0, zero = 0.0, size = 128.0;
    const struct
    {
        const char* name;
        std::vector<TTestArg> args;
        std::vector<std::string> refused;
    } cases[] = {
        {"window_set_min_width", {none}, {"1"}},
        {"window_set_max_width", {none}, {"1"}},
        {"window_set_min_height", {none}, {"1"}},
        {"window_set_max_height", {none}, {"1"}},
        {"window_set_position", {zero, zero}, {"1", "2"}},
        {"window_set_size", {size, size}, {"1", "2"}},
        {"window_set_rectangle", {zero, zero, size, size}, {"1", "2", "3", "4"}},
        {"window_mouse_set", {zero, zero}, {"1", "2"}},
        {"window_set_cursor", {zero}, {"1"}},
        {"window_set_colour", {zero}, {"1"}},
        {"window_set_color", {zero}, {"1"}},
        {"window_get_visible_rects", {zero, zero, size, size}, {"1", "2", "3", "4"}},
        {"window_view_mouse_get_x", {zero}, {"1"}},
        {"window_view_mouse_get_y", {zero}, {"1"}},
        {"display_reset", {zero, zero}, {"1", "2"}},
        {"display_set_timing_method", {1.0}, {"1"}},
        {"display_set_sleep_margin", {10.0}, {"1"}},
        {"draw_enable_drawevent", {1.0}, {"1"}},
        {"draw_enable_swf_aa", {zero}, {"1"}},
        {"draw_set_swf_aa_level", {1.0}, {"1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Test_RefusedArguments(c.name, c.args), c.refused) << c.name;
}

// window_get_x and window_get_y answer where the window is, each its own coordinate.
TEST_F(WindowArgumentPlaces, ThePositionGettersAnswerTheWindowsPlace)
{
    const int x = GR_Window_GetX(), y = GR_Window_GetY();
    CallReal("window_set_position", {37, 21});
    EXPECT_EQ(CallReal("window_get_x"), GR_Window_GetX());
    EXPECT_EQ(CallReal("window_get_y"), GR_Window_GetY());
    GR_Window_SetPosition(x, y);
}
