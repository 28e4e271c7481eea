/*
 * Feeds button and axis values straight into pad objects and checks what comes back when they are
 * read by code, so no controller is needed. Most pads here are local to their test and get their
 * values through Update; threshold and dead zone are applied when a value is read. The last test
 * also uses the static pad table, which must be given its size before a pad is put into a slot.
 * Connection changes are checked through the events that the fixture hands out.
 */
#include "Gamepad/GamepadFixture.h"

#include "Files/IO/GamePad.h"

namespace
{

// One read: the pad's settings and a code, then the value and the down state they must give. The
// text names the row when it fails.
struct SReadCase
{
    const char* what;
    float threshold, deadZone;
    int32_t code;
    float value;
    bool down;
};

// A pad of 3 buttons {0.2, 0.6, 1} and 2 axes {0.5, -0.1}.
TEST(GamePadTest, ButtonReadsOfButtonsAndAxisHalves)
{
    OVGamePad pad(3, 2);
    const float buttons[] = {0.2f, 0.6f, 1.0f};
    const float axes[] = {0.5f, -0.1f};
    pad.Update(buttons, axes);
    // For button reads, 0x1000 in a code means an axis, 0x2000 its negative half, and the low bits
    // are the index. A value equal to the threshold is down, so at threshold 0 even a value of 0
    // is down, but a code out of range never is. The dead zone only cuts here: -0.1 with a zone of
    // 0.05 reads as 0.1, not rescaled.
    const SReadCase cases[] = {
        {"button below threshold", 0.5f, 0, 0, 0.2f, false},
        {"button at threshold", 0.6f, 0, 1, 0.6f, true},
        {"button out of range", 0, 0, 3, 0, false},
        {"negative code", 0, 0, -1, 0, false},
        {"positive half", 0.5f, 0, 0x1000, 0.5f, true},
        {"negative half of positive value", 0, 0, 0x3000, 0, true},
        {"ignored bit", 0.5f, 0, 0x5000, 0.5f, true},
        {"small negative inside dead zone reads 0 on the positive half", 0.5f, 0.2f, 0x1001, 0, false},
        {"negative half outside dead zone", 0.05f, 0.05f, 0x3001, 0.1f, true},
        {"negative half inside dead zone", 0.05f, 0.2f, 0x3001, 0, false},
        {"axis out of range", 0, 0, 0x1002, 0, false},
    };
    for (const SReadCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        pad.m_buttonThreshold = c.threshold;
        pad.m_axisDeadZone = c.deadZone;
        EXPECT_FLOAT_EQ(pad.ButtonValue(c.code), c.value);
        EXPECT_EQ(pad.ButtonDown(c.code), c.down);
    }
}

TEST(GamePadTest, AxisReadsWithDeadZoneNegationAndButtons)
{
    OVGamePad pad(2, 2);
    const float buttons[] = {0.25f, 1.0f};
    const float axes[] = {0.5f, -1.0f};
    pad.Update(buttons, axes);
    EXPECT_FLOAT_EQ(pad.AxisValue(0), 0.5f);
    EXPECT_FLOAT_EQ(pad.AxisValue(0x8000), -0.5f);
    // In an axis read 0x1000 means a button, the reverse of its meaning in a button read. Here it
    // gives button 0; 0x1002 would be button 2, which this pad lacks, so it gives 0.
    EXPECT_FLOAT_EQ(pad.AxisValue(0x1000), 0.25f);
    EXPECT_FLOAT_EQ(pad.AxisValue(0x1002), 0);
    EXPECT_FLOAT_EQ(pad.AxisValue(2), 0);
    EXPECT_FLOAT_EQ(pad.AxisValue(-5), 0);
    pad.m_axisDeadZone = 0.25f;
    // What lies outside the dead zone is stretched back to the full range: (0.5 - 0.25) / (1 -
    // 0.25) = 1/3.
    EXPECT_NEAR(pad.AxisValue(0), 1.0 / 3.0, 1e-6);
    EXPECT_FLOAT_EQ(pad.AxisValue(1), -1.0f);
    // A dead zone of 1 leaves no range to stretch, so only full deflection gets through: -1 stays
    // -1 and 0.5 becomes 0.
    pad.m_axisDeadZone = 1.0f;
    EXPECT_FLOAT_EQ(pad.AxisValue(1), -1.0f);
    EXPECT_FLOAT_EQ(pad.AxisValue(0), 0.0f);
}

TEST(GamePadTest, CountsResizeKeepingValues)
{
    OVGamePad pad(2, 1);
    const float buttons[] = {0.7f, 0.9f};
    const float axes[] = {0.3f};
    pad.Update(buttons, axes);
    pad.UpdateCounts(1, 1);
    // Shrinking to one button drops the 0.9, so growing again gives new buttons that read 0, while
    // button 0 keeps its 0.7.
    pad.UpdateCounts(3, 1);
    EXPECT_FLOAT_EQ(pad.m_pButtons[0], 0.7f);
    EXPECT_FLOAT_EQ(pad.m_pButtons[1], 0.0f);
    EXPECT_EQ(pad.ButtonCount(), 0); // not connected
    pad.SetDeviceId("A pad");
    EXPECT_STREQ(pad.m_description, "A pad");
    // A null name leaves the present description in place.
    pad.SetDeviceId(nullptr);
    EXPECT_STREQ(pad.m_description, "A pad");
}

using GamePadTableTest = GamepadTest;

TEST_F(GamePadTableTest, ConnectionChangesPostEventsAndClearValues)
{
    // A pad that is not in the table reports slot -1 in its events. Connecting it twice posts one
    // event, and disconnecting clears its values.
    OVGamePad loose(1, 1);
    loose.SetConnected(true);
    const float buttons[] = {1};
    const float axes[] = {1};
    loose.Update(buttons, axes);
    loose.SetConnected(true);
    loose.SetConnected(false);
    EXPECT_FLOAT_EQ(loose.ButtonValue(0), 0);
    EXPECT_EQ(TakeConnectionEvents(),
              (std::vector<SConnectionEvent>{{"gamepad discovered", -1}, {"gamepad lost", -1}}));

    OVGamePad::SetGamePadCount(6);
    EXPECT_EQ(OVGamePad::msGamePadCount, 6);
    EXPECT_EQ(GamePad_Get(5), nullptr);
    OVGamePad::ms_ppGamePads[5] = new OVGamePad(1, 0);
    OVGamePad::ms_ppGamePads[5]->SetConnected(true);
    // Forgetting a connected pad posts its loss with the slot number, so the slot must still be
    // known at that moment.
    ForgetAllGamePads();
    EXPECT_EQ(TakeConnectionEvents(), (std::vector<SConnectionEvent>{{"gamepad discovered", 5}, {"gamepad lost", 5}}));
    OVGamePad::SetGamePadCount(4);
    EXPECT_EQ(GamePad_Get(5), nullptr);
}

} // namespace
