#include "IO/InputFixture.h"

#include "Files/IO/RawInput.h"
#include "Files/IO/VirtualKeys.h"

#include <string>

namespace
{

using InputStateTest = InputTest;

TEST_F(InputStateTest, KeyPressedAndReleasedBetweenFramesShowsBothButNotDown)
{
    IORaw_KeyDown('A', 'a');
    IORaw_KeyUp('A');
    IO_Update();
    EXPECT_FALSE(IO_KeyDown('A'));
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_TRUE(IO_KeyReleased('A'));
    // Pressed and released last one frame.
    IO_Update();
    EXPECT_FALSE(IO_KeyPressed('A'));
    EXPECT_FALSE(IO_KeyReleased('A'));
}

TEST_F(InputStateTest, HeldKeyIsPressedOnceAndTypesOneCharacter)
{
    for (int repeat = 0; repeat < 3; ++repeat)
        IORaw_KeyDown('A', 'a');
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed('A'));
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");
    IORaw_KeyDown('A', 'a');
    IO_Update();
    EXPECT_TRUE(IO_KeyDown('A'));
    EXPECT_FALSE(IO_KeyPressed('A'));
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "a");
    EXPECT_EQ(IO_GetCurrentKey(), 'A');
}

// A modifier is a key of its own: pressed once however long it is held, released only when it was down, and the
// current key while it is the last key to go down; letting it go takes the current key back only when that is it.
TEST_F(InputStateTest, AModifierLetGoTakesBackOnlyItsOwnCurrentKey)
{
    IORaw_ModifierDown(16);
    IORaw_ModifierDown(16);
    IO_Update();
    EXPECT_TRUE(IO_KeyDown(16));
    EXPECT_TRUE(IO_KeyPressed(16));
    EXPECT_EQ(IO_GetCurrentKey(), 16);
    EXPECT_EQ(IO_GetLastKey(), 16);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "") << "a modifier types nothing";

    IORaw_KeyDown('A', 'a');
    IORaw_ModifierUp(16);
    IO_Update();
    EXPECT_FALSE(IO_KeyDown(16));
    EXPECT_TRUE(IO_KeyReleased(16));
    EXPECT_EQ(IO_GetCurrentKey(), 'A') << "the key pressed after the modifier stays the current key";

    IORaw_ModifierDown(17);
    IORaw_ModifierUp(17);
    IORaw_ModifierUp(18); // never down: no release
    IO_Update();
    EXPECT_TRUE(IO_KeyPressed(17));
    EXPECT_TRUE(IO_KeyReleased(17));
    EXPECT_FALSE(IO_KeyReleased(18));
    EXPECT_EQ(IO_GetCurrentKey(), 0) << "the modifier let go was the current key";
    EXPECT_EQ(IO_GetLastKey(), 17);

    IORaw_ModifierDown(-1); // keys outside the table are ignored
    IORaw_ModifierUp(IO_KEY_COUNT);
    IO_Update();
    EXPECT_EQ(IO_GetLastKey(), 17);
}

TEST_F(InputStateTest, MouseClickWithinOneFrameIsPressedAndReleasedLikeAKey)
{
    // Down and up between two frames: pressed and released in the next frame, never down.
    IORaw_SetButton(0, true);
    IORaw_SetButton(0, false);
    IO_Update();
    EXPECT_TRUE(IO_ButtonPressed(1, 0));
    EXPECT_TRUE(IO_ButtonReleased(1, 0));
    EXPECT_FALSE(IO_ButtonDown(1, 0));
    IO_Update();
    EXPECT_FALSE(IO_ButtonPressed(1, 0));
    EXPECT_FALSE(IO_ButtonReleased(1, 0));

    // A held button is pressed once; a quick release and press while held shows both and stays down.
    IORaw_SetButton(1, true);
    IO_Update();
    EXPECT_TRUE(IO_ButtonPressed(2, 0));
    EXPECT_TRUE(IO_ButtonDown(2, 0));
    IORaw_SetButton(1, true); // a drag repeats the bit
    IO_Update();
    EXPECT_FALSE(IO_ButtonPressed(2, 0));
    EXPECT_FALSE(IO_ButtonReleased(2, 0));
    EXPECT_TRUE(IO_ButtonDown(2, 0));
    IORaw_SetButton(1, false);
    IORaw_SetButton(1, true);
    IO_Update();
    EXPECT_TRUE(IO_ButtonPressed(2, 0));
    EXPECT_TRUE(IO_ButtonReleased(2, 0));
    EXPECT_TRUE(IO_ButtonDown(2, 0));
    IORaw_SetButton(1, false);
    IO_Update();
    EXPECT_FALSE(IO_ButtonPressed(2, 0));
    EXPECT_TRUE(IO_ButtonReleased(2, 0));
    EXPECT_FALSE(IO_ButtonDown(2, 0));
}

TEST_F(InputStateTest, WheelUpAndDownInOneFrameCountAsUp)
{
    IORaw_Scroll(1);
    IORaw_Scroll(-1);
    IO_Update();
    EXPECT_TRUE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
    IORaw_Scroll(0);
    IO_Update();
    EXPECT_FALSE(IO_WheelUp(0));
    EXPECT_FALSE(IO_WheelDown(0));
}

TEST_F(InputStateTest, KeyboardStringEditorKeepsItsLimits)
{
    IORaw_AppendCharacter(127); // nothing to delete
    EXPECT_EQ(g_IORaw.stringLength, 0);
    for (int i = 0; i < 1024; ++i)
        IORaw_AppendCharacter('a' + i % 26);
    IO_Update();
    // The 1023rd and 1024th characters.
    std::string expected = {static_cast<char>('a' + 1022 % 26), static_cast<char>('a' + 1023 % 26)};
    EXPECT_EQ(std::string(IO_GetKeyboardString()), expected);
    IORaw_AppendCharacter(127);
    IORaw_AppendCharacter(13); // control characters type nothing and clear the last character
    IO_Update();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), expected.substr(0, 1));
    EXPECT_EQ(IO_GetLastChar(), 0);
    IORaw_AppendCharacter('(');
    IO_Update();
    EXPECT_EQ(std::string(IO_GetKeyboardString()), expected.substr(0, 1) + "(");
}

TEST_F(InputStateTest, VariableSettersFollowTheirRules)
{
    IO_SetKeyboardString(std::string(2000, 'x').c_str());
    EXPECT_EQ(std::string(IO_GetKeyboardString()), std::string(1024, 'x'));
    IO_SetKeyboardString("\xC3\xA9t\xE2\x82\xAC"); // é t €
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "\xC3\xA9t\xE2\x82\xAC");
    IO_Update(); // the raw string took the new text too
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "\xC3\xA9t\xE2\x82\xAC");

    IORaw_KeyDown('B', 'b');
    IO_Update();
    IO_SetCurrentKey(300);
    EXPECT_EQ(IO_GetCurrentKey(), 'B');
    IO_SetLastKey(7);
    EXPECT_EQ(IO_GetLastKey(), 7); // at once, in this frame
    IO_Update();
    EXPECT_EQ(IO_GetCurrentKey(), 0);
    EXPECT_EQ(IO_GetLastKey(), 7);

    IO_SetMouseButton(4, 0);
    EXPECT_EQ(IO_GetMouseButton(0), 0);
    IO_SetMouseButton(2, 0);
    EXPECT_EQ(IO_GetMouseButton(0), 2);
    EXPECT_EQ(IO_GetMouseButton(10), 0);
}

TEST_F(InputStateTest, QueriesOutsideTheirRangesAnswerFalse)
{
    for (int k = 0; k < IO_KEY_COUNT; ++k)
        g_IOFrame.keysDown[k] = 1;
    EXPECT_FALSE(IO_KeyDown(-1));
    EXPECT_FALSE(IO_KeyDown(256));
    EXPECT_FALSE(IO_ButtonDown(0, 0));
    EXPECT_FALSE(IO_ButtonDown(4, 0));
    EXPECT_FALSE(IO_ButtonDown(1, 10));
    EXPECT_FALSE(IO_WheelUp(-1));
    EXPECT_EQ(IO_MapKey(300), 300);
}

// A touched virtual key is pressed, then held, then released, then idle, each state alone in its frame; a key that
// raises a mouse button does the same with that button of device 0.
TEST_F(InputStateTest, ATouchedVirtualKeyIsPressedThenHeldThenReleased)
{
    // Before the first GUI phase the inverse GUI matrix is zero, so every touch lands on GUI point (0, 0).
    const struct
    {
        int32_t key, button;
    } raises[] = {{37, 0}, {0, 2}};
    for (const auto& r : raises)
    {
        SCOPED_TRACE(r.key);
        SVirtualKey* slot = IO_VirtualKeyFindFree();
        ASSERT_NE(slot, nullptr);
        *slot = {VIRTUAL_KEY_IN_USE, slot->id, 0, 0, 10, 10, 10, 10, 0, 0, r.key, r.button};
        auto touch = [] { g_DeviceTouch[0] = {IO_TOUCH_ACTIVE | IO_TOUCH_HELD, 5, 5, {0, 0}}; };
        auto state = [&r]
        {
            if (r.key != 0) return std::vector<bool>{IO_KeyDown(r.key), IO_KeyPressed(r.key), IO_KeyReleased(r.key)};
            return std::vector<bool>{IO_ButtonDown(r.button, 0), IO_ButtonPressed(r.button, 0),
                                     IO_ButtonReleased(r.button, 0)};
        };
        touch();
        IO_Update();
        EXPECT_EQ(state(), (std::vector<bool>{false, true, false})) << "pressed";
        EXPECT_EQ(g_DeviceTouch[0].flags, 0u);
        touch();
        IO_Update();
        EXPECT_EQ(state(), (std::vector<bool>{true, false, false})) << "held";
        IO_Update();
        EXPECT_EQ(state(), (std::vector<bool>{false, false, true})) << "released";
        IO_Update();
        EXPECT_EQ(state(), (std::vector<bool>{false, false, false})) << "idle";
        IO_VirtualKeyDelete(slot->id);
        EXPECT_EQ(IO_VirtualKeyFindFree(), slot);
    }
}

TEST_F(InputStateTest, IOClearForgetsKeysStringAndButtons)
{
    IORaw_KeyDown('C', 'c');
    IORaw_SetButton(0, true);
    IO_Update();
    IO_Clear();
    EXPECT_FALSE(IO_KeyDown('C'));
    EXPECT_FALSE(IO_ButtonDown(1, 0));
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
    EXPECT_EQ(g_IORaw.stringLength, 0);
}

// Both the input start-up and a clear forget the frame's and the raw keys and the typed text, keeping nothing of the
// key, the last key or the last character.
TEST_F(InputStateTest, StartUpAndClearForgetEveryKeyAndTheTypedText)
{
    for (void (*reset)() : {&IO_Init, &IO_Clear})
    {
        IORaw_KeyDown('K', 'k');
        IO_Update();
        g_IOFrame.lastKey = 'L';
        g_IOFrame.lastChar = 'l';
        g_IORaw.lastKey = 'M';
        ASSERT_EQ(IO_GetCurrentKey(), 'K');
        reset();
        EXPECT_EQ(g_IOFrame.currentKey, 0);
        EXPECT_EQ(g_IOFrame.lastKey, 0);
        EXPECT_EQ(g_IOFrame.lastChar, 0);
        EXPECT_EQ(g_IORaw.currentKey, 0);
        EXPECT_EQ(g_IORaw.lastKey, 0);
        EXPECT_EQ(g_IORaw.stringLength, 0);
        EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
        EXPECT_EQ(g_IORaw.keyboardString[0], 0);
        EXPECT_FALSE(IO_KeyDown('K'));
        IORaw_KeyUp('K');
        IO_Update();
    }
}

// Only characters from the space to the end of the byte range are typed; others clear the last character.
TEST_F(InputStateTest, TypedCharactersRunFromTheSpaceToTheEndOfTheByteRange)
{
    const struct
    {
        int character;
        bool typed;
    } cases[] = {{31, false}, {32, true}, {'q', true}, {255, true}, {256, false}, {-1, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.character);
        IO_SetKeyboardString("");
        IORaw_AppendCharacter('x'); // a last character to replace
        IORaw_AppendCharacter(c.character);
        EXPECT_EQ(g_IORaw.stringLength, c.typed ? 2 : 1);
        EXPECT_EQ(g_IORaw.lastChar, c.typed ? c.character : 0);
    }
}

// Delete takes back the last character (nothing on an empty string); a string of 1023 characters starts again from
// its last one before the next is added.
TEST_F(InputStateTest, DeleteTakesBackAndAFullStringStartsAgain)
{
    IO_SetKeyboardString("");
    IORaw_AppendCharacter(127);
    EXPECT_EQ(g_IORaw.stringLength, 0);
    IORaw_AppendCharacter('a');
    IORaw_AppendCharacter('b');
    IORaw_AppendCharacter(127);
    EXPECT_EQ(g_IORaw.stringLength, 1);
    EXPECT_EQ(g_IORaw.keyboardString[0], 'a');
    EXPECT_EQ(g_IORaw.keyboardString[1], 0);

    IO_SetKeyboardString("");
    for (int i = 0; i < 1022; ++i)
        IORaw_AppendCharacter('m');
    IORaw_AppendCharacter('z');
    EXPECT_EQ(g_IORaw.stringLength, 1023);
    IORaw_AppendCharacter('k');
    EXPECT_EQ(g_IORaw.stringLength, 2);
    EXPECT_EQ(g_IORaw.keyboardString[0], 'z');
    EXPECT_EQ(g_IORaw.keyboardString[1], 'k');
    EXPECT_EQ(g_IORaw.keyboardString[2], 0);
}

} // namespace

#include "Files/Base/IniFile.h"
#include "Files/IO/Mac/LoadSave.h"

#include <filesystem>
#include <vector>
#include <fstream>
#include <unistd.h>

namespace
{

TEST_F(InputStateTest, OptionsFileVirtualKeysSurviveTheInputStartUp)
{
    IO_Quit(); // as at launch: the options are read before IO_Init
    IniFile ini(nullptr, false);
    ASSERT_TRUE(ini.OpenText("[IO_VIRTUAL_BUTTONS]\nNUM_BUTTONS=3\nTEXTURE=buttons.png\n"
                             "[IO_BUTTON_0]\nX=4\nY=6\nW=10\nH=20\nU=3\nV=9\nKEY=p\n"
                             "[IO_BUTTON_1]\nKEY= \n"
                             "[IO_BUTTON_2]\nKEY=MB_LEFT\n"));
    IO_LoadVirtualKeys(&ini);
    IO_Init();

    ASSERT_NE(g_pVirtualKeys, nullptr);
    const SVirtualKey& first = g_pVirtualKeys[0];
    EXPECT_EQ(first.flags, VIRTUAL_KEY_IN_USE);
    EXPECT_EQ(first.key, 'p');
    EXPECT_EQ(first.right, 14);
    EXPECT_EQ(first.bottom, 26);
    EXPECT_EQ(first.x, 4);
    EXPECT_EQ(first.y, 6);
    EXPECT_EQ(first.width, 10);
    EXPECT_EQ(first.height, 20);
    EXPECT_EQ(first.u, 3);
    EXPECT_EQ(first.v, 9);
    EXPECT_EQ(g_pVirtualKeys[1].key, 0); // a blank raises nothing
    EXPECT_EQ(g_pVirtualKeys[2].key, 0); // a button entry raises no key
    EXPECT_EQ(g_pVirtualKeys[2].flags, VIRTUAL_KEY_IN_USE);
    EXPECT_EQ(std::string(g_pVirtualKeyTexture), "buttons.png");
    EXPECT_EQ(IO_VirtualKeyFindFree(), &g_pVirtualKeys[3]);
    IO_VirtualKeysReset();
    EXPECT_EQ(IO_VirtualKeyFindFree(), &g_pVirtualKeys[0]);
}

} // namespace
