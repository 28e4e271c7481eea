// SDL events pushed on the queue travel through the application's run loop, the window and the view into the raw
// input state, and reach the built-ins in the frames they belong to.
#include "IO/InputFixture.h"

#include "Files/IO/WindowRecord.h"
#include "MacCompat/MCApplication.h"
#include "MacCompat/MCEventInjection.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/TKGLView.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{

// USB-HID scancodes.
constexpr int SC_A = 4;
constexpr int SC_B = 5;
constexpr int SC_BACKSPACE = 42;
constexpr int SC_LEFT_SHIFT = 225;
constexpr int SC_RIGHT_SHIFT = 229;
constexpr int SC_LEFT_CTRL = 224;
// SDL mouse buttons.
constexpr int SDL_LEFT = 1, SDL_MIDDLE = 2, SDL_RIGHT = 3;
// SDL's masks of held buttons in a motion event.
constexpr uint32_t LEFT_HELD = 1, RIGHT_HELD = 4;

// Sets up a real window with its view on top of the input fixture. The tests push events addressed
// to that window, or call the view directly, and read the result through the built-ins and the
// input globals.
class ViewInputTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        g_bCommandLineParsed = true;
        m_window = MCWindow::Create(64, 48, "input", true);
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        ASSERT_TRUE(m_view->bContextCreated);
        MCApplication::Shared().AddWindow(m_window.get());
        m_id = m_window->WindowID();
    }

    void TearDown() override
    {
        // The application was given a plain pointer to the window, so it must let go before the
        // window is destroyed. The view was made from a reference to the window and therefore goes
        // before it.
        MCApplication::Shared().RemoveWindow(m_window.get());
        m_view.reset();
        m_window.reset();
        InputTest::TearDown();
    }

    // One frame: the run loop delivers the queued events, the delegate's event update and the input stage run.
    void Frame()
    {
        // The order matters: events have to reach the raw state before IO_Update turns it into the
        // state the built-ins read. With IO_Update first, an event would show up one frame late.
        MCApplication::Shared().RunLoopPass();
        m_view->updateEvents();
        IO_Update();
    }

    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
    uint32_t m_id = 0;
};

TEST_F(ViewInputTest, InjectedKeysReachTheChecksInTheirFrames)
{
    MCInject_Key(m_id, SC_A, true, false);
    // The key event drives the key checks and the text event drives the typed string, which is why
    // the key reads as 'A' and the character as 'a'.
    MCInject_Text(m_id, "a");
    Frame();
    EXPECT_EQ(Call("keyboard_check", {'A'}), 1);
    EXPECT_EQ(Call("keyboard_check_pressed", {'A'}), 1);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");
    EXPECT_EQ(IO_GetLastChar(), 'a');

    // Auto-repeat keeps the key down without pressing it again or typing.
    MCInject_Key(m_id, SC_A, true, true);
    MCInject_Text(m_id, "a");
    Frame();
    EXPECT_EQ(Call("keyboard_check", {'A'}), 1);
    EXPECT_EQ(Call("keyboard_check_pressed", {'A'}), 0);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");

    MCInject_Key(m_id, SC_A, false, false);
    Frame();
    EXPECT_EQ(Call("keyboard_check", {'A'}), 0);
    EXPECT_EQ(Call("keyboard_check_released", {'A'}), 1);
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    EXPECT_EQ(IO_GetLastKey(), 'A');

    Frame();
    EXPECT_EQ(Call("keyboard_check_released", {'A'}), 0);
    // Key 0 stands for no key, so it reads as down once nothing is held.
    EXPECT_EQ(Call("keyboard_check", {0}), 1);
}

TEST_F(ViewInputTest, BackspaceDeletesTheLastCharacter)
{
    // All six events fall into one frame. The string still gets both characters in the order of
    // the events, and the capital B comes from the text event, as no Shift is down.
    MCInject_Key(m_id, SC_A, true, false);
    MCInject_Text(m_id, "a");
    MCInject_Key(m_id, SC_A, false, false);
    MCInject_Key(m_id, SC_B, true, false);
    MCInject_Text(m_id, "B");
    MCInject_Key(m_id, SC_B, false, false);
    Frame();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "aB");
    // No text event goes with this one: the key alone, scancode 42 turned into key 8, cuts "aB" to
    // "a".
    MCInject_Key(m_id, SC_BACKSPACE, true, false);
    Frame();
    EXPECT_EQ(Call("keyboard_check_pressed", {8}), 1);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");
}

TEST_F(ViewInputTest, BothShiftKeysAreKeySixteenWithTheirOwnSideKeys)
{
    MCInject_Key(m_id, SC_LEFT_SHIFT, true, false);
    Frame();
    EXPECT_EQ(Call("keyboard_check_pressed", {16}), 1);
    EXPECT_EQ(Call("keyboard_check_pressed", {160}), 1);
    EXPECT_EQ(Call("keyboard_check", {161}), 0);
    MCInject_Key(m_id, SC_RIGHT_SHIFT, true, false);
    Frame();
    EXPECT_EQ(Call("keyboard_check_pressed", {16}), 0); // already down
    EXPECT_EQ(Call("keyboard_check_pressed", {161}), 1);
    MCInject_Key(m_id, SC_LEFT_SHIFT, false, false);
    Frame();
    // Shift is still held by the right key, so only the left side key goes up.
    EXPECT_EQ(Call("keyboard_check_released", {160}), 1);
    EXPECT_EQ(Call("keyboard_check", {16}), 1);
    MCInject_Key(m_id, SC_RIGHT_SHIFT, false, false);
    Frame();
    EXPECT_EQ(Call("keyboard_check_released", {16}), 1);
    EXPECT_EQ(Call("keyboard_check_released", {161}), 1);
}

TEST_F(ViewInputTest, MouseButtonsPositionAndWheel)
{
    MCInject_MouseMotion(m_id, 32, 12, 0);
    MCInject_MouseButton(m_id, SDL_LEFT, true, 32, 12);
    MCInject_Wheel(m_id, 1);
    // The steps of Frame are run by hand, because the touch record has to be read between the
    // view's update and IO_Update.
    MCApplication::Shared().RunLoopPass();
    m_view->updateEvents();
    // A new press held: device touch record 0 follows the mouse.
    EXPECT_EQ(g_DeviceTouch[0].flags, 0x80000003u);
    // The product comes before the integer division to keep the scale: with a pixelWidth of 96, 32
    // * 96 / 64 is 48, while dividing 96 by 64 first would give 1 and so 32.
    EXPECT_EQ(g_DeviceTouch[0].x, 32 * g_WindowRecord.pixelWidth / 64);
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 1);
    EXPECT_EQ(Call("mouse_wheel_up"), 1);
    EXPECT_EQ(g_IOMouseX[0], 32 * g_WindowRecord.pixelWidth / 64);
    EXPECT_EQ(g_IOMouseY[0], 12 * g_WindowRecord.pixelHeight / 48);

    // Nothing is injected for this frame. The button stays down because no release came, while the
    // press, the wheel step and bit 0 of the touch flags last a single frame.
    MCApplication::Shared().RunLoopPass();
    m_view->updateEvents();
    EXPECT_EQ(g_DeviceTouch[0].flags, 0x80000002u) << "held, no longer new";
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 0);
    EXPECT_EQ(Call("mouse_wheel_up"), 0);

    MCInject_MouseButton(m_id, SDL_LEFT, false, 32, 12);
    Frame();
    EXPECT_EQ(Call("mouse_check_button_released", {1}), 1);
    EXPECT_EQ(g_DeviceTouch[0].flags, 0u);
}

// Both events arrive before the input stage runs once, so the click would be lost if press and
// release were derived from the held state alone.
TEST_F(ViewInputTest, AClickWithinOneFrameIsPressedAndReleased)
{
    MCInject_MouseButton(m_id, SDL_LEFT, true, 20, 20);
    MCInject_MouseButton(m_id, SDL_LEFT, false, 20, 20);
    Frame();
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button_released", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button", {1}), 0);
    Frame();
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 0);
    EXPECT_EQ(Call("mouse_check_button_released", {1}), 0);
}

TEST_F(ViewInputTest, ControlClickIsTheRightButtonAndTheMiddleButtonIsIgnored)
{
    MCInject_Key(m_id, SC_LEFT_CTRL, true, false);
    MCInject_MouseButton(m_id, SDL_LEFT, true, 5, 5);
    Frame();
    EXPECT_EQ(Call("mouse_check_button_pressed", {2}), 1);
    EXPECT_EQ(Call("mouse_check_button", {1}), 0);
    // The button goes up while Control is still down, so press and release both count as button 2.
    MCInject_MouseButton(m_id, SDL_LEFT, false, 5, 5);
    MCInject_Key(m_id, SC_LEFT_CTRL, false, false);
    Frame();
    EXPECT_EQ(Call("mouse_check_button_released", {2}), 1);

    MCInject_MouseButton(m_id, SDL_MIDDLE, true, 5, 5);
    Frame();
    EXPECT_EQ(Call("mouse_check_button", {-1}), 0);
    MCInject_MouseButton(m_id, SDL_MIDDLE, false, 5, 5);
    // SDL numbers the right button 3, the built-ins number it 2.
    MCInject_MouseButton(m_id, SDL_RIGHT, true, 5, 5);
    Frame();
    EXPECT_EQ(Call("mouse_check_button", {2}), 1);
}

TEST_F(ViewInputTest, DraggingMovesThePointerWithItsButtonHeld)
{
    MCInject_MouseButton(m_id, SDL_RIGHT, true, 5, 5);
    Frame();
    EXPECT_EQ(Call("mouse_check_button_pressed", {2}), 1);
    MCInject_MouseMotion(m_id, 40, 30, RIGHT_HELD);
    Frame();
    EXPECT_EQ(g_IOMouseX[0], 40 * g_WindowRecord.pixelWidth / 64);
    EXPECT_EQ(g_IOMouseY[0], 30 * g_WindowRecord.pixelHeight / 48);
    EXPECT_EQ(Call("mouse_check_button", {2}), 1);
    EXPECT_EQ(Call("mouse_check_button", {1}), 0);
    // The release carries a position of its own, and the pointer moves from 40 to 41 with it.
    MCInject_MouseButton(m_id, SDL_RIGHT, false, 41, 31);
    Frame();
    EXPECT_EQ(Call("mouse_check_button_released", {2}), 1);
    EXPECT_EQ(Call("mouse_check_button", {2}), 0);
    EXPECT_EQ(g_IOMouseX[0], 41 * g_WindowRecord.pixelWidth / 64);

    // A drag with the left button holds button 1 where the pointer goes.
    MCInject_MouseMotion(m_id, 10, 20, LEFT_HELD);
    // No press was injected: the mask in the motion event is enough to put button 1 down.
    Frame();
    EXPECT_EQ(Call("mouse_check_button", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button", {2}), 0);
    EXPECT_EQ(g_IOMouseX[0], 10 * g_WindowRecord.pixelWidth / 64);
    MCInject_MouseButton(m_id, SDL_LEFT, false, 10, 20);
    Frame();
    EXPECT_EQ(Call("mouse_check_button", {1}), 0);

    MCInject_Wheel(m_id, -1);
    Frame();
    EXPECT_EQ(Call("mouse_wheel_down"), 1);
    EXPECT_EQ(Call("mouse_wheel_up"), 0);
}

TEST_F(ViewInputTest, FakeKeysFromTheViewAreHeldUntilReleased)
{
    // Goes straight into the view without an SDL event. The second frame, with no further call,
    // shows that the key stays down by itself.
    m_view->fakeKeyDown('K');
    Frame();
    EXPECT_EQ(Call("keyboard_check", {'K'}), 1);
    EXPECT_EQ(Call("keyboard_check_pressed", {'K'}), 1);
    Frame();
    EXPECT_EQ(Call("keyboard_check", {'K'}), 1);
    m_view->fakeKeyUp('K');
    Frame();
    EXPECT_EQ(Call("keyboard_check", {'K'}), 0);
    EXPECT_EQ(Call("keyboard_check_released", {'K'}), 1);
}

TEST_F(ViewInputTest, ARecordingOfInjectedInputPlaysBackToTheSameFrames)
{
    std::string path =
        (std::filesystem::temp_directory_path() / ("tk_view_" + std::to_string(getpid()) + ".rec")).string();
    // The input is stopped and started again around the change of mode, so that IO_Init finds the
    // file name and the recording flag already set. The global points into path, which therefore
    // has to outlive both the recording and the playback.
    IO_Quit();
    g_pszIOFileName = path.data();
    g_bRecording = true;
    IO_Init();

    auto inject = [this](int frame)
    {
        switch (frame)
        {
            case 0:
                MCInject_Key(m_id, SC_A, true, false);
                MCInject_Text(m_id, "a");
                MCInject_MouseMotion(m_id, 10, 20, 0);
                break;
            case 1:
                MCInject_Key(m_id, SC_LEFT_SHIFT, true, false);
                MCInject_MouseButton(m_id, SDL_LEFT, true, 11, 21);
                break;
            case 2:
                MCInject_Key(m_id, SC_A, false, false);
                MCInject_Wheel(m_id, -1);
                break;
            case 3:
                MCInject_MouseButton(m_id, SDL_LEFT, false, 12, 22);
                MCInject_Key(m_id, SC_LEFT_SHIFT, false, false);
                break;
            // Frame 4 injects nothing, so a quiet frame is recorded too.
            default:
                break;
        }
    };
    std::vector<SFrameInput> recorded;
    for (int f = 0; f < 5; ++f)
    {
        inject(f);
        Frame();
        recorded.push_back(g_IOFrame);
    }

    // Ends the recording before the same file is used for playback.
    IO_Quit();
    g_bRecording = false;
    g_bPlayback = true;
    // Wipes what the live input left in the raw state, so that the frames below owe nothing to it.
    std::memset(&g_IORaw, 0, sizeof g_IORaw);
    IO_Init();
    for (int f = 0; f < 5; ++f)
    {
        Frame();
        // Nothing was injected in this loop, so the input has to come from the file. The bytes are
        // compared as a whole, which covers fields that the built-ins do not show.
        EXPECT_EQ(std::memcmp(&g_IOFrame, &recorded[f], sizeof g_IOFrame), 0) << "frame " << f;
    }
    IO_Quit();
    std::filesystem::remove(path);
}

} // namespace
