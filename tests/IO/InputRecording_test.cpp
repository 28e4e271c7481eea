/*
 * Records frames of input to a file, plays them back and compares the results, then checks the
 * byte layout of a block. Each IO_Update writes or reads one block of fixed size, depending on the
 * mode chosen when IO_Init ran. The tests therefore switch modes through Start, which shuts the
 * input layer down and brings it up again.
 */
#include "IO/InputFixture.h"

#include "Files/IO/RawInput.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

class InputRecordingTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        // The process id keeps test processes running side by side from sharing a file.
        m_path = (std::filesystem::temp_directory_path() / ("tk_io_" + std::to_string(getpid()) + ".rec")).string();
    }
    void TearDown() override
    {
        // The base class shuts the input layer down first, so the file is no longer in use when it
        // is removed.
        InputTest::TearDown();
        std::filesystem::remove(m_path);
    }
    // The flags and the file name must be set before IO_Init, which acts on them. The name is
    // passed as a pointer into m_path, so m_path must not change until the input layer has quit.
    void Start(bool record, bool playback)
    {
        IO_Quit();
        g_bRecording = record;
        g_bPlayback = playback;
        g_pszIOFileName = m_path.data();
        IO_Init();
    }
    std::string m_path;
};

// A few frames of varied input: typing, a modifier, buttons, the wheel and a moving mouse.
void DriveFrame(int frame)
{
    if (frame == 0) IORaw_KeyDown('H', 'h');
    if (frame == 1) IORaw_KeyUp('H');
    if (frame == 1) IORaw_KeyDown('I', 'i');
    // No frame releases this key, so it must still be down after playback ends.
    if (frame == 2) IORaw_ModifierDown(16);
    if (frame == 3) IORaw_SetButton(0, true);
    if (frame == 4) IORaw_Scroll(-1);
    if (frame == 5) IORaw_SetButton(0, false);
    IORaw_SetMousePosition(10 * frame, 7 * frame);
}

TEST_F(InputRecordingTest, PlaybackReproducesTheRecordedFrames)
{
    constexpr int kFrames = 7;
    Start(true, false);
    ASSERT_TRUE(IORecord_IsRecording());
    std::vector<SFrameInput> recorded;
    std::vector<std::pair<int, int>> mouse;
    for (int f = 0; f < kFrames; ++f)
    {
        DriveFrame(f);
        IO_Update();
        recorded.push_back(g_IOFrame);
        mouse.emplace_back(g_IORaw.mouseX, g_IORaw.mouseY);
    }
    // Seven frames make seven blocks. Recording is still on here, so each block must reach the
    // file during its own update, not at the end.
    EXPECT_EQ(std::filesystem::file_size(m_path), static_cast<uintmax_t>(kFrames * IO_RECORD_FRAME_SIZE));

    // Clears what the recording half left in the raw state, so it cannot pass for played-back
    // input.
    std::memset(&g_IORaw, 0, sizeof g_IORaw);
    Start(false, true);
    ASSERT_TRUE(IORecord_IsPlayingBack());
    for (int f = 0; f < kFrames; ++f)
    {
        IORaw_KeyDown('Z', 'z');        // live input is ignored during playback
        IORaw_SetMousePosition(-5, -5); // the live pointer too
        IO_Update();
        EXPECT_EQ(std::memcmp(&g_IOFrame, &recorded[f], sizeof g_IOFrame), 0) << "frame " << f;
        EXPECT_EQ(g_IORaw.mouseX, mouse[f].first);
        EXPECT_EQ(g_IORaw.mouseY, mouse[f].second);
        // The recorded position is where the game reads the mouse.
        EXPECT_EQ(g_IOMouseX[0], mouse[f].first);
        EXPECT_EQ(g_IOMouseY[0], mouse[f].second);
    }
    // Past the end the state keeps its last values apart from the one-frame flags.
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(16));
    EXPECT_FALSE(IO_ButtonReleased(1, 0));
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "hi");
}

TEST_F(InputRecordingTest, RecordAndPlaybackTogetherOnlyPlayBack)
{
    {
        // The inner block closes the stream, so the whole frame is on disk before playback opens
        // the file.
        std::ofstream out(m_path, std::ios::binary);
        std::vector<char> block(IO_RECORD_FRAME_SIZE, 0);
        block[2060 + 'Q'] = 1; // keys down
        out.write(block.data(), block.size());
    }
    Start(true, true);
    EXPECT_TRUE(IORecord_IsPlayingBack());
    EXPECT_FALSE(IORecord_IsRecording());
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('Q'));
    // Still one block long: the update neither emptied the file nor added to it.
    EXPECT_EQ(std::filesystem::file_size(m_path), static_cast<uintmax_t>(IO_RECORD_FRAME_SIZE));
}

TEST_F(InputRecordingTest, AFileThatCannotBeOpenedLeavesBothOff)
{
    // The directory does not exist, so opening fails and live input has to go on working.
    m_path = "/nonexistent-dir/x.rec";
    Start(false, true);
    EXPECT_FALSE(IORecord_IsPlayingBack());
    IORaw_KeyDown('A', 'a');
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('A'));
}

TEST_F(InputRecordingTest, BlockLayoutPutsFieldsAtTheirOffsets)
{
    SFrameInput frame = {};
    // The two bytes differ so that their order shows: the low byte 0x34 comes first, then 0x12.
    frame.lastChar = 0x1234;
    frame.keyboardString[0] = 'x';
    frame.lastKey = 0x01020304;
    frame.currentKey = -2;
    frame.keysDown[1] = 1;
    frame.keysReleased[2] = 1;
    frame.keysPressed[3] = 1;
    frame.mouseLastButton[9] = 3;
    frame.mouseButton[0] = 2;
    frame.buttonsDown[1][2] = 1;
    frame.buttonsReleased[0][1] = 1;
    frame.buttonsPressed[9][0] = 1;
    frame.wheelUp[4] = 1;
    frame.wheelDown[5] = 1;
    uint8_t block[IO_RECORD_FRAME_SIZE];
    // A fill other than zero exposes bytes the encoder skips, such as the gap from 3018 to 3025
    // that must come out as 0.
    std::memset(block, 0xAA, sizeof block);
    IORecord_Encode(frame, 640, -1, block);
    EXPECT_EQ(block[0], 0x34);
    EXPECT_EQ(block[1], 0x12);
    EXPECT_EQ(block[2], 'x');
    EXPECT_EQ(block[2052], 0x04);
    EXPECT_EQ(block[2055], 0x01);
    // -2 is stored as FE FF FF FF, low byte first.
    EXPECT_EQ(block[2056], 0xFE);
    EXPECT_EQ(block[2060 + 1], 1);
    EXPECT_EQ(block[2316 + 2], 1);
    EXPECT_EQ(block[2572 + 3], 1);
    // Four bytes for each entry put entry 9 at 9 * 4 = 36.
    EXPECT_EQ(block[2828 + 36], 3);
    EXPECT_EQ(block[2868], 2);
    // Button flags take three bytes for each mouse: [1][2] lands at 1 * 3 + 2 = 5, and [9][0]
    // further down at 27.
    EXPECT_EQ(block[2908 + 5], 1);
    EXPECT_EQ(block[2938 + 1], 1);
    EXPECT_EQ(block[2968 + 27], 1);
    EXPECT_EQ(block[2998 + 4], 1);
    EXPECT_EQ(block[3008 + 5], 1);
    for (int i = 3018; i < 3026; ++i)
        EXPECT_EQ(block[i], 0);
    // 640 is 0x280, hence 80 and then 02. The y value starts four bytes on, at 3030, and 3033 is
    // its last byte.
    EXPECT_EQ(block[3026], 0x80);
    EXPECT_EQ(block[3027], 0x02);
    EXPECT_EQ(block[3033], 0xFF);
    SFrameInput back = {};
    int32_t x = 0, y = 0;
    IORecord_Decode(block, back, x, y);
    // Comparing the whole struct also catches a field that is encoded but not read back.
    EXPECT_EQ(std::memcmp(&back, &frame, sizeof frame), 0);
    EXPECT_EQ(x, 640);
    EXPECT_EQ(y, -1);
}

} // namespace
