// The device and operating-system queries of the platform-service family on this platform: the fixed answers, and
// every older Tamrik_ name answering as the name it stands for.
#include "Platform/PlatformFixture.h"

#include "Files/IO/InputState.h"
#include "Files/IO/RawInput.h"

namespace
{
class PlatformQueries : public PlatformTest
{
};
} // namespace

TEST_F(PlatformQueries, FixedAnswersOfThisPlatform)
{
    const struct
    {
        const char* name;
        std::vector<TArg> args;
        double answer;
    } cases[] = {
        {"Tamrik_GetPlatform", {}, 1},
        {"Tamrik_GetDevice", {}, -1},
        {"Tamrik_GetCPUDetails", {}, 0},
        {"Tamrik_GetSessionKey", {}, 0},
        {"os_request_permission", {"a"}, 0},
        {"os_check_permission", {"a"}, 0},
        {"code_is_compiled", {}, 1},
        {"device_get_tilt_x", {}, 0},
        {"device_get_tilt_y", {}, 0},
        {"device_get_tilt_z", {}, 0},
        {"Tamrik_GetTiltX", {}, 0},
        {"Tamrik_GetTiltY", {}, 0},
        {"Tamrik_GetTiltZ", {}, 0},
        {"device_is_keypad_open", {}, 0},
        {"Tamrik_IsKeypadOpen", {}, 0},
        {"os_lock_orientation", {1.0}, 0},
        {"os_lock_orientation", {0.0}, 0},
        {"tkg_player_restarted", {}, g_bNotRestarted ? 0.0 : 1.0},
        {"url_open", {"https://example.invalid/"}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Real(c.name, c.args), c.answer) << c.name;
    EXPECT_EQ(Text("url_get_domain", {0.0}), "localhost");
}

// The device mouse checks read (device, button), the older names as the newer ones: the left button down on device 0.
TEST_F(PlatformQueries, DeviceMouseChecksAndTheirOlderNames)
{
    IORaw_SetButton(0, true);
    IO_Update();
    const struct
    {
        const char* name;
        const char* older;
        double device, button, answer;
    } cases[] = {
        {"device_mouse_check_button", "Tamrik_MouseCheckButton", 0, 1, 1},
        {"device_mouse_check_button", "Tamrik_MouseCheckButton", 0, 2, 0},
        {"device_mouse_check_button", "Tamrik_MouseCheckButton", 1, 1, 0},
        {"device_mouse_check_button_pressed", "Tamrik_MouseCheckButtonPressed", 0, 1, 1},
        {"device_mouse_check_button_pressed", "Tamrik_MouseCheckButtonPressed", 1, 1, 0},
        {"device_mouse_check_button_released", "Tamrik_MouseCheckButtonReleased", 0, 1, 0},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(Real(c.name, {c.device, c.button}), c.answer) << c.name << " " << c.device << " " << c.button;
        EXPECT_EQ(m_result.flags, 0u) << c.name << ": a plain real, with no property or ownership bits";
        EXPECT_EQ(Real(c.older, {c.device, c.button}), c.answer) << c.older << " " << c.device << " " << c.button;
    }
    IORaw_SetButton(0, false);
    IO_Update();
    EXPECT_EQ(Real("device_mouse_check_button_released", {0.0, 1.0}), 1);
    EXPECT_EQ(Real("Tamrik_MouseCheckButtonReleased", {0.0, 1.0}), 1);
    EXPECT_EQ(Real("Tamrik_MouseCheckButtonReleased", {0.0, 2.0}), 0);
    EXPECT_EQ(Text("os_get_config"), Text("Tamrik_GetConfig"));
}
