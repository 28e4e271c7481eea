/*
 * Drives virtual controllers and checks, through the script functions a game calls, what the pad
 * slots report. Changes on a virtual controller reach the slots when IO_Update polls the devices,
 * so the tests go round in the order change, update, read. Pressed and released states last one
 * update, while threshold and dead zone act at once when a value is read. Connection events pile
 * up until TakeConnectionEvents fetches them, so each check sees only what happened since the last
 * one.
 */
#include "Gamepad/GamepadFixture.h"

#include "Files/Code/ErrorReport.h"
#include "Files/IO/GamePad.h"
#include "Files/IO/GamepadDevices.h"
#include "Files/IO/GamepadMapping.h"
#include "Files/Runner/Paths.h"
#include "MacCompat/MCGameController.h"

#include <filesystem>
#include <fstream>

namespace
{

// Script codes of buttons and axes, kept as doubles because they go into the argument lists of
// Call next to slot numbers.
constexpr double gp_face1 = 32769, gp_face2 = 32770, gp_shoulderlb = 32775, gp_start = 32778, gp_select = 32779,
                 gp_padu = 32781, gp_axislh = 32785, gp_axislv = 32786;

using GamepadDeviceTest = GamepadTest;

TEST_F(GamepadDeviceTest, NoControllerGivesFourEmptySlots)
{
    IO_Update();
    EXPECT_EQ(Call("gamepad_is_supported"), 1);
    EXPECT_EQ(Call("gamepad_get_device_count"), 4);
    for (int slot = 0; slot < 4; ++slot)
    {
        EXPECT_EQ(Call("gamepad_is_connected", {double(slot)}), 0);
        EXPECT_EQ(Call("gamepad_button_count", {double(slot)}), 0);
        EXPECT_EQ(Call("gamepad_axis_count", {double(slot)}), 0);
    }
    // Slot 4 is one past the last: the read functions answer with 0 or an empty text.
    EXPECT_EQ(Call("gamepad_button_check", {4, gp_face1}), 0);
    EXPECT_EQ(CallText("gamepad_get_description", {Real(4)}), "");
    EXPECT_TRUE(TakeConnectionEvents().empty());
}

TEST_F(GamepadDeviceTest, WithoutThePlugInTheControllerRoadTakesOverQuietly)
{
    // A bundle of our own: the plug-in is looked for in Contents/Frameworks beside Contents/MacOS.
    const std::filesystem::path bundle = std::filesystem::path(testing::TempDir()) / "tk_pads.app/Contents";
    std::filesystem::create_directories(bundle / "MacOS");
    const std::string executable = (bundle / "MacOS/Pads").string();
    // The executable path is shared by the whole process, so it is kept here and put back at the
    // end.
    const std::string previous = GetExecutablePath();
    Runner_SetExecutablePath(executable.c_str());

    CConsoleCapture console;
    // Shuts down first, which brings the device count to 0, so that the 4 after GamepadInitM comes
    // from the new start.
    GamepadQuitM();
    EXPECT_EQ(console.m_Text, "GamepadQuitM\n");
    EXPECT_EQ(Call("gamepad_get_device_count"), 0);
    console.m_Text.clear();
    GamepadInitM();
    EXPECT_EQ(console.m_Text, "Attempting to set gamepadcount to 4\nGamepadInitM");
    EXPECT_EQ(Call("gamepad_get_device_count"), 4);

    // A plug-in file that is there but does not load is reported, and the controller road serves all the same.
    std::filesystem::create_directories(bundle / "Frameworks");
    // Plain text under the plug-in's name: the file is found, but loading it as a library fails.
    std::ofstream(bundle / "Frameworks/libTamrikGamepad.so") << "not a library";
    GamepadQuitM();
    console.m_Text.clear();
    GamepadInitM();
    // Finding the text at position 0 is a test for the beginning only, since the system's own
    // error message follows. Cutting 4 characters removes "Pads" and leaves the path of the MacOS
    // folder with its slash.
    EXPECT_EQ(console.m_Text.rfind("Unable to find libTamrikGamepad.so at path " +
                                       executable.substr(0, executable.size() - 4) +
                                       "../Frameworks/libTamrikGamepad.so. Error ",
                                   0),
              0u)
        << console.m_Text;
    EXPECT_EQ(Call("gamepad_get_device_count"), 4);

    Runner_SetExecutablePath(previous.c_str());
    // The variable names the Contents folder, so its parent is removed to take the whole bundle
    // away.
    std::filesystem::remove_all(bundle.parent_path());
}

TEST_F(GamepadDeviceTest, PadsKeepTheirSlotsWhenAnotherLeaves)
{
    CVirtualGamepad first;
    ASSERT_TRUE(first.Plugged());
    // An update between the two controllers settles the order: the first takes slot 0 before the
    // second exists.
    IO_Update();
    CVirtualGamepad second;
    IO_Update();
    EXPECT_EQ(TakeConnectionEvents(),
              (std::vector<SConnectionEvent>{{"gamepad discovered", 0}, {"gamepad discovered", 1}}));
    EXPECT_EQ(CallText("gamepad_get_description", {Real(0)}), "iOS Extended Controller");
    EXPECT_EQ(Call("gamepad_button_count", {0}), 23);
    EXPECT_EQ(Call("gamepad_axis_count", {1}), 4);

    // Pressed before the other pad leaves, so the check of slot 1 below shows that it still
    // follows its own controller after slot 0 is emptied.
    second.SetButton(MC_VBUTTON_A, true);
    first.Unplug();
    IO_Update();
    EXPECT_EQ(TakeConnectionEvents(), (std::vector<SConnectionEvent>{{"gamepad lost", 0}}));
    EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);
    EXPECT_EQ(CallText("gamepad_get_description", {Real(0)}), "");
    EXPECT_EQ(Call("gamepad_is_connected", {1}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {1, gp_face1}), 1);

    // A new controller takes the lowest free slot.
    CVirtualGamepad third;
    IO_Update();
    EXPECT_EQ(TakeConnectionEvents(), (std::vector<SConnectionEvent>{{"gamepad discovered", 0}}));

    // A restart announces the connected pads again without changing anything.
    GamePadRestart();
    EXPECT_EQ(TakeConnectionEvents(),
              (std::vector<SConnectionEvent>{{"gamepad discovered", 0}, {"gamepad discovered", 1}}));
}

TEST_F(GamepadDeviceTest, ButtonsFollowTheControllerWithThreshold)
{
    CVirtualGamepad pad;
    IO_Update();
    pad.SetButton(MC_VBUTTON_A, true);
    pad.SetButton(MC_VBUTTON_DPAD_UP, true);
    IO_Update();
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face1}), 1);
    EXPECT_EQ(Call("gamepad_button_check_pressed", {0, gp_face1}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face2}), 0);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_padu}), 1);
    EXPECT_EQ(Call("gamepad_button_check", {0, 0}), 1); // raw code: A's value
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_select}), 0);
    // Another update without a change: A is still held, but the pressed state belonged to the
    // previous frame alone.
    IO_Update();
    EXPECT_EQ(Call("gamepad_button_check_pressed", {0, gp_face1}), 0);
    pad.SetButton(MC_VBUTTON_A, false);
    IO_Update();
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face1}), 0);
    EXPECT_EQ(Call("gamepad_button_check_released", {0, gp_face1}), 1);

    // The trigger is an axis on the device but is read as a button with a value between 0 and 1.
    // Its 0.4 is below the starting threshold, so it counts as up until the threshold is lowered
    // to 0.3.
    pad.SetStick(MC_VAXIS_TRIGGERLEFT, 0.4);
    IO_Update();
    EXPECT_NEAR(Call("gamepad_button_value", {0, gp_shoulderlb}), 0.4, 0.01);
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_shoulderlb}), 0);
    Call("gamepad_set_button_threshold", {0, 0.3});
    // No update is needed in between, because the value is compared with the threshold at the time
    // of the call.
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_shoulderlb}), 1);
    Call("gamepad_set_button_threshold", {0, 1});
    EXPECT_EQ(Call("gamepad_get_button_threshold", {0}), 1);
    // 1 is the highest threshold accepted. Anything above raises a script error and leaves the old
    // value; the flag is cleared afterwards so that it does not carry over.
    Call("gamepad_set_button_threshold", {0, 1.01});
    EXPECT_EQ(Call("gamepad_get_button_threshold", {0}), 1);
    EXPECT_TRUE(g_bErrorOccurred);
    g_bErrorOccurred = false;
    Call("gamepad_set_button_threshold", {0, 0});
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face2}), 1); // threshold 0: every button is down
    EXPECT_EQ(Call("gamepad_button_check", {4, gp_face2}), 0); // slot equal to the device count
}

TEST_F(GamepadDeviceTest, AxesAreDownPositiveWithDeadZone)
{
    CVirtualGamepad pad;
    pad.SetStick(MC_VAXIS_LEFTX, 0.5);
    pad.SetStick(MC_VAXIS_LEFTY, 0.5); // down on the device
    IO_Update();
    EXPECT_NEAR(Call("gamepad_axis_value", {0, gp_axislh}), 0.5, 1e-4);
    EXPECT_NEAR(Call("gamepad_axis_value", {0, gp_axislv}), 0.5, 1e-4);
    Call("gamepad_set_axis_deadzone", {0, 0.25});
    // The rest of the range is stretched: (0.5 - 0.25) / (1 - 0.25) = 1/3. The -0.2 set next lies
    // inside the zone and reads 0.
    EXPECT_NEAR(Call("gamepad_axis_value", {0, gp_axislh}), 1.0 / 3.0, 1e-4);
    pad.SetStick(MC_VAXIS_LEFTX, -0.2);
    IO_Update();
    EXPECT_EQ(Call("gamepad_axis_value", {0, gp_axislh}), 0);
    pad.SetStick(MC_VAXIS_LEFTX, -1);
    IO_Update();
    Call("gamepad_set_axis_deadzone", {0, 1});
    // Full deflection still counts at a dead zone of 1, the one value that gets through.
    EXPECT_EQ(Call("gamepad_axis_value", {0, gp_axislh}), -1);
    Call("gamepad_set_axis_deadzone", {0, 1.5});
    EXPECT_EQ(Call("gamepad_get_axis_deadzone", {0}), 1);
    EXPECT_EQ(Call("gamepad_axis_value", {0, 32790}), 0); // no such axis code
}

TEST_F(GamepadDeviceTest, StartReadsAsButtonSixForExactlyOneFrame)
{
    CVirtualGamepad pad;
    IO_Update();
    pad.SetButton(MC_VBUTTON_START, true);
    IO_Update();
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_start}), 1);
    EXPECT_EQ(Call("gamepad_button_check_pressed", {0, gp_start}), 1);
    // Consuming the press makes the slot see the button go up, so a release is reported although
    // the button is still held on the device.
    IO_Update(); // still held: the press was consumed
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_start}), 0);
    EXPECT_EQ(Call("gamepad_button_check_released", {0, gp_start}), 1);
    // A press and release between two polls still counts once.
    pad.SetButton(MC_VBUTTON_START, false);
    // Lets the slots see the button up, so that the next press is a new one.
    IO_Update();
    pad.SetButton(MC_VBUTTON_START, true);
    // Polls the controllers alone, without updating the slots. The press is noted there and is
    // still found by the next IO_Update, when the button is already up again.
    MCGameController_Poll();
    pad.SetButton(MC_VBUTTON_START, false);
    IO_Update();
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_start}), 1);
}

TEST_F(GamepadDeviceTest, VibrationAndColourAreStoredOnly)
{
    CVirtualGamepad pad;
    IO_Update();
    // The speeds are limited to the range 0 to 1, so 2 becomes 1 and -1 becomes 0. The return
    // value is 0 here, just as for slot 7 below, which does not exist.
    EXPECT_EQ(Call("gamepad_set_vibration", {0, 2, -1}), 0);
    EXPECT_EQ(GamePad_Get(0)->m_leftMotorSpeed, 1.0f);
    EXPECT_EQ(GamePad_Get(0)->m_rightMotorSpeed, 0.0f);
    EXPECT_EQ(Call("gamepad_set_colour", {0, 0xFF0000}), 0);
    EXPECT_EQ(Call("gamepad_set_vibration", {7, 1, 1}), 0);
}

TEST_F(GamepadDeviceTest, UnknownJoystickBecomesAPadThroughItsMapping)
{
    CVirtualGamepad stick(4, 8, 1);
    ASSERT_TRUE(stick.Plugged());
    IO_Update();
    // A joystick without a mapping is plugged in but takes no slot, as nothing says which of its
    // buttons is which.
    EXPECT_EQ(Call("gamepad_is_connected", {0}), 0);

    const std::string guid = stick.LookupGUID();
    ASSERT_EQ(guid.size(), 32u);
    // In this mapping a:b2 makes raw button 2 the A button, h0.2 is hat 0 with mask 2, and the ~
    // turns the axis round. The platform is added separately, because the same body is given to
    // two mapping tables.
    const std::string body = ",Test Stick,a:b2,b:b1,x:b0,y:b3,dpright:h0.2,leftx:a1,lefty:a0~,start:b7,";
    ASSERT_TRUE(MCVirtualGamepad_AddSDLMapping((guid + body + "platform:Linux,").c_str()));
    stick.SetButton(2, true);
    IO_Update();
    IO_Update();
    // Two updates ran, but the pad is announced once.
    EXPECT_EQ(TakeConnectionEvents(), (std::vector<SConnectionEvent>{{"gamepad discovered", 0}}));
    EXPECT_EQ(Call("gamepad_button_check", {0, gp_face1}), 1);

    // The game keeps a mapping table of its own, filled by this script function and searched by
    // the 16 bytes that the 32 hex digits stand for.
    CallText("gamepad_add_hardware_mapping_from_string", {Text((guid + body + "platform:Mac OS X,").c_str())});
    ASSERT_EQ(MCGameController_Controllers().size(), 1u);
    uint8_t bytes[16];
    MCGameController_Controllers()[0]->LookupGUID(bytes);
    const SGamepadMapping* found = SGamepadMapping::FindFromGUID(bytes);
    ASSERT_NE(found, nullptr);
    EXPECT_STREQ(found->m_pName, "Test Stick");
    // Entry 0 is the A button, so its index is the 2 of a:b2; entry 15 is the right direction of
    // the pad and holds the mask from h0.2.
    EXPECT_EQ(found->m_entries[0].index, 2);
    EXPECT_EQ(found->m_entries[15].hatMask, 2);
}

} // namespace
