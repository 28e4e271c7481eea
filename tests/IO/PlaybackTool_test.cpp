// The playback tool writes the same blocks the runner records for the same input, and the runner plays them back.
#include "IO/InputFixture.h"

#include "Files/IO/RawInput.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace
{

// Runs the script tool and restarts the input in record or playback mode. The directory carries
// the process id, so test processes running side by side do not share files.
class PlaybackToolTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        m_dir = std::filesystem::temp_directory_path() / ("tk_playback_" + std::to_string(getpid()));
        std::filesystem::create_directories(m_dir);
    }
    void TearDown() override
    {
        // A test may end with the input still started on a file in m_dir, so the base fixture is
        // torn down before the directory goes.
        InputTest::TearDown();
        std::filesystem::remove_all(m_dir);
    }

    // Runs the tool on a script; returns its exit status.
    int RunTool(const std::string& script, const std::filesystem::path& out)
    {
        std::filesystem::path in = m_dir / "script.txt";
        // The temporary stream closes at the end of this statement, so the script is fully written
        // before the tool reads it.
        std::ofstream(in) << script;
        std::string command = "/usr/bin/python3 '" + std::string(TK_TEST_SOURCE_DIR) +
                              "/tools/playback/make_playback.py' '" + in.string() + "' '" + out.string() +
                              "' 2>/dev/null";
        // This is the status as system() gives it, not the plain exit code: an exit code of 1
        // usually arrives as 256. Compare it only with 0.
        return std::system(command.c_str());
    }

    // Ends the running input session and starts another on the given file. The file name and both
    // mode flags are set before IO_Init so that they are in place when the input starts.
    void StartIO(bool record, bool playback, const std::filesystem::path& file)
    {
        IO_Quit();
        // The global is a bare pointer into this string, so the path is kept in a member; a
        // local's buffer would be gone once this function returns.
        m_file = file.string();
        g_pszIOFileName = m_file.data();
        g_bRecording = record;
        g_bPlayback = playback;
        // Keys or text left in the raw state would otherwise enter the first frame.
        std::memset(&g_IORaw, 0, sizeof g_IORaw);
        IO_Init();
    }

    static std::string Bytes(const std::filesystem::path& file)
    {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    std::filesystem::path m_dir;
    std::string m_file;
};

// The last event is in frame 5, but seven frames are asked for, so frame 6 is an idle one that
// must be written too.
constexpr const char* kScript = R"(# a short session
frames 7
at 0 key down vk_right
at 0 mouse move 100 50
at 1 type Hi!
at 2 key up vk_right
at 2 mouse down left   # held from frame 2
at 2 wheel down
at 3 mouse up left
at 3 mouse down right
at 3 key down vk_shift
at 4 key down A char a
at 4 key down A char a # a repeat types nothing
at 4 wheel up
at 4 wheel down
at 5 mouse down left   # a click within one frame
at 5 mouse up left
)";

// The same input, given to the runner's raw state as the view would.
void DriveRunner(int frame)
{
    // Each case mirrors the script's lines for that frame, in the same order. A change to one side
    // needs the same change to the other, or the files differ. Frame 6 falls to the default.
    switch (frame)
    {
        case 0:
            IORaw_FakeKeyDown(39);
            IORaw_SetMousePosition(100, 50);
            break;
        case 1:
            // Letters go in under their upper-case key code with the typed character beside it, so
            // "i" is key 'I'. The '!' is only appended as a character and presses no key.
            IORaw_KeyDown('H', 'H');
            IORaw_KeyUp('H');
            IORaw_KeyDown('I', 'i');
            IORaw_KeyUp('I');
            IORaw_AppendCharacter('!');
            break;
        case 2:
            IORaw_KeyUp(39);
            IORaw_SetButton(0, true);
            IORaw_Scroll(-1);
            break;
        case 3:
            IORaw_SetButton(0, false);
            IORaw_SetButton(1, true);
            IORaw_ModifierDown(16);
            break;
        case 4:
            IORaw_KeyDown('A', 'a');
            IORaw_KeyDown('A', 'a');
            IORaw_Scroll(1);
            IORaw_Scroll(-1);
            break;
        case 5:
            IORaw_SetButton(0, true);
            IORaw_SetButton(0, false);
            break;
        default:
            break;
    }
}

TEST_F(PlaybackToolTest, ToolFileEqualsARunnerRecordingOfTheSameInput)
{
    std::filesystem::path tool = m_dir / "tool.rec";
    ASSERT_EQ(RunTool(kScript, tool), 0);
    // Every frame takes one block of fixed size, whether or not anything happened in it.
    ASSERT_EQ(std::filesystem::file_size(tool), static_cast<uintmax_t>(7 * IO_RECORD_FRAME_SIZE));

    std::filesystem::path recorded = m_dir / "runner.rec";
    StartIO(true, false, recorded);
    for (int f = 0; f < 7; ++f)
    {
        // A frame's input goes in before the IO_Update that takes it up; the other way round,
        // everything would be recorded one frame late.
        DriveRunner(f);
        IO_Update();
    }
    // The recording is ended before its bytes are read back.
    IO_Quit();
    EXPECT_TRUE(Bytes(tool) == Bytes(recorded));
}

TEST_F(PlaybackToolTest, RunnerPlaysTheToolFileBack)
{
    std::filesystem::path tool = m_dir / "tool.rec";
    ASSERT_EQ(RunTool(kScript, tool), 0);
    StartIO(false, true, tool);
    // Each IO_Update plays one block, so the checks after the first belong to frame 0 of the
    // script, those after the second to frame 1, and so on.
    IO_Update();
    EXPECT_EQ(Call("keyboard_check_pressed", {39}), 1);
    EXPECT_EQ(g_IORaw.mouseX, 100);
    IO_Update();
    EXPECT_EQ(Call("keyboard_check_pressed", {'H'}), 1);
    EXPECT_EQ(Call("keyboard_check_released", {'I'}), 1);
    EXPECT_EQ(Call("keyboard_check", {'H'}), 0);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "Hi!");
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 1);
    EXPECT_EQ(Call("mouse_wheel_down"), 1);
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button_released", {1}), 1);
    // The script's right button is raw button 1 and is read as button 2.
    EXPECT_EQ(Call("mouse_check_button", {2}), 1);
    EXPECT_EQ(Call("keyboard_check", {16}), 1);
    IO_Update();
    // The text carries on from frame 1, and the repeated key down adds only one "a".
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "Hi!a");
    EXPECT_EQ(Call("mouse_wheel_up"), 1);
    EXPECT_EQ(Call("mouse_wheel_down"), 0);
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button_released", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button", {1}), 0);
}

TEST_F(PlaybackToolTest, ToolRefusesBadScripts)
{
    std::filesystem::path out = m_dir / "bad.rec";
    // In turn: an input kind the tool does not take, a key code out of range, a frame that is no
    // number and an unknown button.
    EXPECT_NE(RunTool("at 1 pad down 0 a\n", out), 0);
    EXPECT_NE(RunTool("at 1 key down 300\n", out), 0);
    EXPECT_NE(RunTool("at x key down 3\n", out), 0);
    EXPECT_NE(RunTool("at 1 mouse down sideways\n", out), 0);
    // All four runs name the same output, so this one check shows that none of them left a file
    // behind.
    EXPECT_FALSE(std::filesystem::exists(out));
}

} // namespace
