// The test-pad switch: pad files as the playback tool writes them, read back by the runner, and the virtual pads they
// drive seen by the game while a playback file gives the rest of the input.
#include "Gamepad/GamepadFixture.h"

#include "Files/IO/TestPads.h"
#include "Files/Support/TestSwitches.h"
#include "support/ProgramRun.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace
{
constexpr double gp_face1 = 32769, gp_axislh = 32785;

TEST(TestPadFile, LinesAreReadOrTheWholeFileIsRefused)
{
    std::vector<STestPadEvent> events;
    // Fields are frame, pad, event and the event's own values. The blank line is skipped, and
    // several events may share a frame.
    ASSERT_TRUE(TestPads_Parse("0 1 plug\n\n4 1 button 2 1\n4 1 axis 5 -32768\n9 1 unplug\n", events));
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].kind, STestPadEvent::Plug);
    EXPECT_EQ(events[1].kind, STestPadEvent::Button);
    EXPECT_EQ(events[1].index, 2);
    EXPECT_EQ(events[1].value, 1);
    EXPECT_EQ(events[2].kind, STestPadEvent::Axis);
    EXPECT_EQ(events[2].value, -32768);
    EXPECT_EQ(events[3].frame, 9);
    EXPECT_EQ(events[3].kind, STestPadEvent::Unplug);

    // The refused values lie just past the limits: pad 8, button 15, button state 2, axis 6 and
    // axis value 32768. Frames may not run backwards, even when the events belong to the same pad.
    for (const char* bad :
         {"1 0 plug\n0 0 unplug\n", "0 8 plug\n", "0 0 button 15 1\n", "0 0 button 1 2\n", "0 0 axis 6 0\n",
          "0 0 axis 0 32768\n", "0 0 wiggle\n", "0 0 plug extra\n", "x 0 plug\n", "-1 0 plug\n",
          // A bad pad or frame order refuses the line whatever the event's own words.
          "0 8 button 0 1\n", "0 8 axis 0 0\n", "-1 0 axis 0 0\n", "2 0 plug\n1 0 axis 0 0\n"})
    {
        EXPECT_FALSE(TestPads_Parse(bad, events)) << bad;
        // The vector still held the events of the good text at the first refusal, so this also
        // shows that a refusal empties it.
        EXPECT_TRUE(events.empty()) << bad;
    }
}

class TestPadsTest : public GamepadTest
{
protected:
    void TearDown() override
    {
        // The switch is read again once the variable is gone, so later tests do not inherit the
        // pad file. The playback flag and file name are reset only after the base class has called
        // IO_Quit, and the folder is removed last.
        unsetenv("TK_TEST_PAD_SCRIPT");
        TestSwitches_Read();
        GamepadTest::TearDown();
        g_bPlayback = false;
        g_pszIOFileName = nullptr;
        std::filesystem::remove_all(m_dir);
    }
    std::filesystem::path m_dir = std::filesystem::temp_directory_path() / ("tk_testpads_" + std::to_string(getpid()));
    // Owns the characters g_pszIOFileName points to, so it must not change or die while that
    // pointer is in use.
    std::string m_file;
};

TEST_F(TestPadsTest, PadsFromTheirFileArePlayedBesideAPlayback)
{
    std::filesystem::create_directories(m_dir);
    const std::filesystem::path playback = m_dir / "run.rec", pads = m_dir / "pads.txt";
    ASSERT_TRUE(ProgramRun_MakePlayback(m_dir,
                                        "frames 5\nat 0 key down A\n"
                                        "at 1 pad 0 plug\nat 2 pad 0 button a down\nat 2 pad 0 axis leftx 1\n"
                                        "at 3 pad 0 button a up\nat 4 pad 0 unplug\n",
                                        playback, "--pads '" + pads.string() + "'"));
    setenv("TK_TEST_PAD_SCRIPT", pads.c_str(), 1);
    // The variable must be set before this call, and the switch read before the devices start
    // again below.
    TestSwitches_Read();
    // SetUp already started the input without a playback, so it is stopped and started again with
    // the file name and flag in place.
    IO_Quit();
    m_file = playback.string();
    g_pszIOFileName = m_file.data();
    g_bPlayback = true;
    IO_Init();
    InitGamepadFunctions();

    // Each update plays one frame, beginning with frame 0: key A goes down there, while the pad is
    // plugged in only at frame 1.
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);
    IO_Update();
    EXPECT_EQ(Call("gamepad_is_connected", {0}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face1}), 0);
    IO_Update();
    EXPECT_EQ(Call("gamepad_button_check_pressed", {0, gp_face1}), 1);
    // The pad file stores axis values as whole numbers, so the tolerance allows for the
    // conversion.
    EXPECT_NEAR(Call("gamepad_axis_value", {0, gp_axislh}), 1, 0.01);
    IO_Update();
    EXPECT_EQ(Call("gamepad_button_check_released", {0, gp_face1}), 1);
    IO_Update();
    EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);
    // The script never releases A, so the key stays held after the pad has gone.
    EXPECT_TRUE(IO_KeyDown('A'));
}
} // namespace
