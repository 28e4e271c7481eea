// The device and operating-system queries of the platform-service family on this platform: the fixed answers, and
// every older Tamrik_ name answering as the name it stands for.
#include "Platform/PlatformFixture.h"

#include "Files/IO/InputState.h"
#include "Files/IO/RawInput.h"
#include "Files/Runner/Startup.h"
#include "Files/Shell/Shell.h"
#include "Files/Support/Time.h"

namespace
{
// Asks built-ins by name and compares the answers with a table, with replaced shell functions or
// with the runtime's clock. Mouse state goes in as raw buttons and is taken over at IO_Update. For
// shell answers a test copies the installed services, replaces some entries, installs the copy and
// puts the old table back before it ends. The checks in between are EXPECTs, which go on after a
// failure, so the restoring lines still run.
class PlatformQueries : public PlatformTest
{
};
} // namespace

TEST_F(PlatformQueries, FixedAnswersOfThisPlatform)
{
    // The tkg_player_restarted row is worked out from g_bNotRestarted as the table is built: 0 if
    // the flag is set, 1 if not.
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
    // Raw button 0 is button 1 of the built-ins, so (0, 1) answers 1 below while (0, 2) and (1, 1)
    // answer 0.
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
    // No IO_Update runs inside the loop, so the press still counts as new for both names.
    for (const auto& c : cases)
    {
        EXPECT_EQ(Real(c.name, {c.device, c.button}), c.answer) << c.name << " " << c.device << " " << c.button;
        // This has to stand before the call by the older name, so that it looks at the newer one's
        // result.
        EXPECT_EQ(m_result.flags, 0u) << c.name << ": a plain real, with no property or ownership bits";
        EXPECT_EQ(Real(c.older, {c.device, c.button}), c.answer) << c.older << " " << c.device << " " << c.button;
    }
    IORaw_SetButton(0, false);
    // Button 1 was down at the last update and is up at this one, which makes it released; button
    // 2 was never down and answers 0.
    IO_Update();
    EXPECT_EQ(Real("device_mouse_check_button_released", {0.0, 1.0}), 1);
    EXPECT_EQ(Real("Tamrik_MouseCheckButtonReleased", {0.0, 1.0}), 1);
    EXPECT_EQ(Real("Tamrik_MouseCheckButtonReleased", {0.0, 2.0}), 0);
    EXPECT_EQ(Text("os_get_config"), Text("Tamrik_GetConfig"));
}

// The region, the vertical density and the network state are the shell's answers; the timer is the runtime's clock in
// microseconds; the launch arguments are those of the command line.
TEST_F(PlatformQueries, AnswersOfTheShellTheClockAndTheCommandLine)
{
    const SShellServices* installed = &Shell();
    SShellServices mine = *installed;
    mine.Platform_GetRegion = [] { return "NZ"; };
    // The two densities differ, so an answer taken from the wrong axis would fail.
    mine.Platform_GetDPIX = [] { return 96.0f; };
    mine.Platform_GetDPIY = [] { return 144.0f; };
    mine.Platform_IsNetworkConnected = [] { return true; };
    Shell_Install(&mine);
    EXPECT_EQ(Text("os_get_region"), "NZ");
    EXPECT_EQ(Real("display_get_dpi_x"), 96);
    EXPECT_EQ(Real("display_get_dpi_y"), 144);
    EXPECT_EQ(Real("os_is_network_connected"), 1);
    // The change takes effect without a second Shell_Install, so the shell reads this very table.
    // It is a local, which is why the old one must be back before the test returns.
    mine.Platform_IsNetworkConnected = [] { return false; };
    EXPECT_EQ(Real("os_is_network_connected"), 0);
    Shell_Install(installed);

    for (const char* name : {"get_timer", "Tamrik_GetTimer"})
    {
        // Two clock readings enclose the call; equal values pass, since the clock need not advance
        // in between.
        const int64_t before = Time_GetMicroseconds();
        const double timer = Real(name);
        const int64_t after = Time_GetMicroseconds();
        EXPECT_GE(timer, static_cast<double>(before)) << name;
        EXPECT_LE(timer, static_cast<double>(after)) << name;
    }

    char* const saved = g_pszLaunchArgs;
    // A writable array, as g_pszLaunchArgs points to plain char; the saved pointer goes back
    // before the array is gone.
    char launch[] = "level=3 -fast";
    g_pszLaunchArgs = launch;
    EXPECT_EQ(Text("tkg_player_launch_args"), "level=3 -fast");
    g_pszLaunchArgs = saved;
}

// The power-save switch and the social-login queries are the shell's.
TEST_F(PlatformQueries, PowerSaveAndSocialLoginGoToTheShell)
{
    // Static, so that the lambda can write it without a capture. It starts at -1, which the lambda
    // never stores, so a call that did not get through would fail the first check.
    static int s_powerSave = -1;
    const SShellServices* installed = &Shell();
    SShellServices mine = *installed;
    mine.Platform_PowerSaveEnable = [](bool enable) { s_powerSave = enable ? 1 : 0; };
    mine.Platform_FacebookUserId = [] { return "user_42"; };
    mine.Platform_FacebookAccessToken = [] { return "token_7"; };
    mine.Platform_FacebookInit = [] { return 3; };
    mine.Platform_FacebookLogout = [] { return 5; };
    Shell_Install(&mine);
    CallWith("os_powersave_enable", {1.0});
    EXPECT_EQ(s_powerSave, 1);
    CallWith("os_powersave_enable", {0.0});
    EXPECT_EQ(s_powerSave, 0);
    EXPECT_EQ(Text("facebook_user_id"), "user_42");
    EXPECT_EQ(Text("facebook_accesstoken"), "token_7");
    EXPECT_EQ(Real("facebook_init"), 3);
    EXPECT_EQ(Real("facebook_logout"), 5);
    Shell_Install(installed);
}
