// The game-controller layer over SDL: controllers appear and go at polls, their elements read Mac-style, and START
// going down runs the controller's pause handler once per press, however often the service was started and stopped.
#include "MacCompat/MCGameController.h"
#include "support/VirtualGamepad.h"

#include <gtest/gtest.h>

#include <cstring>

namespace
{

MCGameController* OnlyController()
{
    const auto& controllers = MCGameController_Controllers();
    return controllers.size() == 1 ? controllers[0] : nullptr;
}

TEST(MCGameControllerLayer, ElementsReadMacStyleAndControllersGoWhenUnplugged)
{
    ASSERT_TRUE(MCGameController_Start());
    {
        CVirtualGamepad pad;
        ASSERT_TRUE(pad.Plugged());
        MCGameController_Poll();
        MCGameController* controller = OnlyController();
        ASSERT_NE(controller, nullptr);
        EXPECT_NE(controller->Name(), nullptr);
        uint8_t guid[16];
        std::memset(guid, 0xFF, sizeof guid);
        controller->LookupGUID(guid);
        EXPECT_EQ(guid[2], 0);
        EXPECT_EQ(guid[3], 0);

        pad.SetButton(MC_VBUTTON_B, true);
        pad.SetButton(MC_VBUTTON_DPAD_LEFT, true);
        pad.SetStick(MC_VAXIS_LEFTY, 1.0);   // down on the device
        pad.SetStick(MC_VAXIS_RIGHTX, -1.0); // left
        pad.SetStick(MC_VAXIS_TRIGGERRIGHT, 1.0);
        MCGameController_Poll();
        const MCExtendedGamepad* e = controller->ExtendedGamepad();
        EXPECT_TRUE(e->buttonB.isPressed);
        EXPECT_EQ(e->buttonB.value, 1.0f);
        EXPECT_FALSE(e->buttonA.isPressed);
        EXPECT_EQ(e->buttonA.value, 0.0f);
        EXPECT_TRUE(e->dpadLeft.isPressed);
        EXPECT_FALSE(e->dpadRight.isPressed);
        EXPECT_NEAR(e->leftThumbstickY, -1.0f, 1e-3); // up is positive
        EXPECT_NEAR(e->leftThumbstickX, 0.0f, 1e-3);
        EXPECT_NEAR(e->rightThumbstickX, -1.0f, 1e-3);
        EXPECT_TRUE(e->rightTrigger.isPressed);
        EXPECT_NEAR(e->rightTrigger.value, 1.0f, 1e-3);
        EXPECT_FALSE(e->leftTrigger.isPressed);
        EXPECT_EQ(e->leftTrigger.value, 0.0f);
    }
    MCGameController_Poll();
    EXPECT_TRUE(MCGameController_Controllers().empty());
    MCGameController_Stop();
}

TEST(MCGameControllerLayer, StartRunsThePauseHandlerOncePerPressAcrossRestarts)
{
    CVirtualGamepad pad;
    ASSERT_TRUE(pad.Plugged());
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        ASSERT_TRUE(MCGameController_Start());
        MCGameController_Poll();
        MCGameController* controller = OnlyController();
        ASSERT_NE(controller, nullptr);
        int pauses = 0;
        controller->SetControllerPausedHandler([&pauses](MCGameController*) { ++pauses; });
        pad.SetButton(MC_VBUTTON_A, true); // other buttons do not pause
        MCGameController_Poll();
        EXPECT_EQ(pauses, 0);
        pad.SetButton(MC_VBUTTON_START, true);
        MCGameController_Poll();
        EXPECT_EQ(pauses, 1);
        pad.SetButton(MC_VBUTTON_START, false); // the release does not pause
        pad.SetButton(MC_VBUTTON_A, false);
        MCGameController_Poll();
        EXPECT_EQ(pauses, 1);
        MCGameController_Stop();
        EXPECT_TRUE(MCGameController_Controllers().empty());
    }
    MCGameController_Stop(); // a stop without a start changes nothing
    EXPECT_TRUE(MCGameController_Controllers().empty());
}

} // namespace
