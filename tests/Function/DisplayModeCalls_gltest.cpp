// The display-mode built-ins on the program's device (opened by GifRecorder_gltest.cpp): the mode cannot change
// here, so each accepts the request and resets the device through the platform; the fixed answers of the display
// and window queries that have nothing to ask.
#include "Draw/GraphicsBuiltins.h"
#include "Graphics/DrawFixture.h"
#include "support/ConsoleCapture.h"

namespace
{
class DisplayModeCalls : public DrawGL
{
protected:
    void SetUp() override
    {
        DrawGL::SetUp();
        EnsureGraphicsRegistered();
    }
};
} // namespace

TEST_F(DisplayModeCalls, EachRequestIsAcceptedAndResetsTheDevice)
{
    const struct
    {
        const char* name;
        std::initializer_list<double> args;
    } cases[] = {
        {"display_set_colordepth", {16}},
        {"display_set_frequency", {75}},
        {"display_set_all", {640, 480, 75, 16}},
        {"display_set_size", {640, 480}},
    };
    for (const auto& c : cases)
    {
        CDebugConsoleCapture capture;
        EXPECT_EQ(CallReal(c.name, c.args), 1) << c.name;
        EXPECT_TRUE(capture.Contains("Calling GraphicsResetM")) << c.name;
    }
    // The mode it reports stays the one it has.
    EXPECT_EQ(CallReal("display_get_colordepth"), 32);
    EXPECT_EQ(CallReal("display_get_frequency"), 60);
}

TEST_F(DisplayModeCalls, QueriesWithNothingToAskAnswerZero)
{
    const struct
    {
        const char* name;
        std::initializer_list<double> args;
    } cases[] = {
        {"display_mouse_get_x", {}},
        {"display_mouse_get_y", {}},
        {"display_get_orientation", {}},
        {"display_get_windows_vertex_buffer_method", {}},
        {"display_get_windows_alternate_sync", {}},
        {"display_set_windows_vertex_buffer_method", {1}},
        {"display_set_windows_alternate_sync", {1}},
        {"display_set_ui_visibility", {1}},
        {"window_get_showborder", {}},
        {"window_get_showicons", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CallReal(c.name, c.args), 0) << c.name;
}
