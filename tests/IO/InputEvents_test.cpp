/*
 * Checks which events the keyboard and mouse stages raise for a frame, and in what order. Raw
 * input goes in through the IORaw calls, IO_Update turns it into the frame state, and the stages
 * read that state and call a recorder that writes each event as text. The list is emptied before
 * each run, so a comparison covers one frame only.
 */
#include "IO/InputFixture.h"

#include "Files/IO/InputEvents.h"
#include "Files/IO/RawInput.h"

#include <string>
#include <vector>

namespace
{

// The stages' events in order, as "all 5/65", "under 3" and "enterleave".
std::vector<std::string> g_events;

const SInputEventTarget kRecorder = {
    [](int type, int subType) { g_events.push_back("all " + std::to_string(type) + "/" + std::to_string(subType)); },
    [](int subType, float, float) { g_events.push_back("under " + std::to_string(subType)); },
    [](float, float) { g_events.push_back("enterleave"); },
};

class InputEventsTest : public InputTest
{
protected:
    std::vector<std::string> Keyboard()
    {
        g_events.clear();
        IO_RunKeyboardEvents(kRecorder);
        return g_events;
    }
    std::vector<std::string> Mouse(bool newFormat = false)
    {
        g_events.clear();
        IO_RunMouseEvents(kRecorder, 0, 0, newFormat);
        return g_events;
    }
};

using Events = std::vector<std::string>;

// Type 5 is raised for a held key, 9 for a press and 10 for a release. After the key codes each
// type gets a closing event, 1 if some key did it and 0 if none: 9/1 on the first frame, 9/0 on
// the second.
TEST_F(InputEventsTest, HeldKeyRaisesKeyboardEveryFrameAndPressOnlyFirst)
{
    IORaw_KeyDown(65, 'a');
    IO_Update();
    EXPECT_EQ(Keyboard(), (Events{"all 5/65", "all 9/65", "all 5/1", "all 9/1", "all 10/0"}));
    IO_Update();
    EXPECT_EQ(Keyboard(), (Events{"all 5/65", "all 5/1", "all 9/0", "all 10/0"}));
    IORaw_KeyUp(65);
    IO_Update();
    EXPECT_EQ(Keyboard(), (Events{"all 10/65", "all 5/0", "all 9/0", "all 10/1"}));
}

TEST_F(InputEventsTest, KeysBelowEightRaiseNoEvent)
{
    // Key 5 is down and pressed, yet the result is that of an idle keyboard.
    g_IOFrame.keysDown[5] = 1;
    g_IOFrame.keysPressed[5] = 1;
    EXPECT_EQ(Keyboard(), (Events{"all 5/0", "all 9/0", "all 10/0"}));
}

TEST_F(InputEventsTest, MouseStageOrderForOldAndNewFormat)
{
    IO_Update();
    EXPECT_EQ(Mouse(), (Events{"under 3", "enterleave"}));
    IORaw_SetButton(0, true);
    IORaw_Scroll(1);
    IO_Update();
    EXPECT_EQ(Mouse(), (Events{"under 0", "all 6/50", "under 4", "all 6/12", "all 6/53", "enterleave", "all 6/60"}));
    IORaw_SetButton(0, false);
    IO_Update();
    EXPECT_EQ(Mouse(), (Events{"under 3", "under 7", "all 6/13", "all 6/56", "enterleave"}));
    IORaw_SetButton(1, true);
    IO_Update();
    // New-format data raises the held events after the pressed ones.
    EXPECT_EQ(Mouse(true), (Events{"under 5", "all 6/12", "all 6/54", "under 1", "all 6/51", "enterleave"}));
}

TEST_F(InputEventsTest, MiddleButtonHeldSuppressesTheNoButtonEvent)
{
    // Set in the frame directly with no update after it, so the button is held but not pressed:
    // only the held events come, and "under 3" stays away.
    g_IOFrame.buttonsDown[0][2] = 1;
    EXPECT_EQ(Mouse(), (Events{"under 2", "all 6/52", "enterleave"}));
}

} // namespace
