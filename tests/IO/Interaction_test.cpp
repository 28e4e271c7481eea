/*
 * Checks the keyboard and mouse functions that game code calls by name. The input tests put raw
 * input in, or call an injecting function, then run IO_Update to turn what arrived into the
 * frame's state and ask through Call. The order matters: a query made before IO_Update still sees
 * the previous frame. Clearing acts on the current frame at once, so those tests ask again without
 * an update.
 */
#include "IO/InputFixture.h"

#include "Files/IO/RawInput.h"

namespace
{

using InteractionTest = InputTest;

TEST_F(InteractionTest, KeyboardChecksTreatNoKeyAnyKeyAndOutOfRange)
{
    IO_Update();
    // Key 0 stands for no key and key 1 for any key, so the two answer opposite ways: 1 and 0
    // while idle, 0 and 1 once the space key is down.
    EXPECT_EQ(Call("keyboard_check", {0}), 1);
    EXPECT_EQ(Call("keyboard_check", {1}), 0);
    EXPECT_EQ(Call("keyboard_check_pressed", {0}), 1);
    IORaw_KeyDown(32, ' ');
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {32}), 1);
    EXPECT_EQ(Call("keyboard_check", {0}), 0);
    EXPECT_EQ(Call("keyboard_check", {1}), 1);
    EXPECT_EQ(Call("keyboard_check_pressed", {0}), 0);
    EXPECT_EQ(Call("keyboard_check_pressed", {1}), 1);
    EXPECT_EQ(Call("keyboard_check_released", {1}), 0);
    // Space is still held here, so a code outside the table is not taken for "any key".
    EXPECT_EQ(Call("keyboard_check", {256}), 0);
    EXPECT_EQ(Call("keyboard_check", {-3}), 0);
    // A key below 8 raises no event but still counts for keyboard_check.
    g_IOFrame.keysDown[5] = 1;
    EXPECT_EQ(Call("keyboard_check", {5}), 1);
    EXPECT_TRUE(F_KeyboardCheck_Direct(32));
}

TEST_F(InteractionTest, KeyPressIsSeenInTheNextFrameOnly)
{
    IO_Update();
    Call("keyboard_key_press", {32});
    // The press has reached only the raw state; the frame's keys change at the next IO_Update.
    EXPECT_EQ(Call("keyboard_check", {32}), 0);
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {32}), 1);
    EXPECT_EQ(Call("keyboard_check_pressed", {32}), 1);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), ""); // an injected key types nothing
    Call("keyboard_key_release", {32});
    IO_Update();
    EXPECT_EQ(Call("keyboard_check", {32}), 0);
    EXPECT_EQ(Call("keyboard_check_released", {32}), 1);
}

TEST_F(InteractionTest, KeyMapRenamesKeysOnArrival)
{
    Call("keyboard_set_map", {65, 66});
    EXPECT_EQ(Call("keyboard_get_map", {65}), 66);
    Call("keyboard_key_press", {65});
    IO_Update();
    // The map is applied as the key arrives, so a press of 65 is stored as 66 and 65 itself is
    // never down.
    EXPECT_EQ(Call("keyboard_check", {66}), 1);
    EXPECT_EQ(Call("keyboard_check", {65}), 0);
    EXPECT_EQ(IO_GetCurrentKey(), 66);
    Call("keyboard_unset_map");
    EXPECT_EQ(Call("keyboard_get_map", {65}), 65);
}

TEST_F(InteractionTest, MouseChecksAndClear)
{
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button", {0}), 1);
    // For the mouse, "any" is -1, because 1 is already a real button. Raw buttons count from 0, so
    // raw button 0 is read back as button 1.
    EXPECT_EQ(Call("mouse_check_button", {-1}), 0);
    IORaw_SetButton(0, true);
    IORaw_Scroll(-2);
    IO_Update();
    EXPECT_EQ(Call("mouse_check_button", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button", {-1}), 1);
    EXPECT_EQ(Call("mouse_check_button", {0}), 0);
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 1);
    EXPECT_EQ(Call("mouse_check_button", {4}), 0);
    EXPECT_EQ(Call("mouse_wheel_down"), 1);
    Call("mouse_clear", {-1});
    EXPECT_EQ(Call("mouse_check_button", {-1}), 0);
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 0);
    EXPECT_EQ(Call("mouse_wheel_down"), 1); // the wheel is not a button
}

TEST_F(InteractionTest, IOClearAndKeyboardClear)
{
    IORaw_KeyDown('A', 'a');
    IORaw_KeyDown('B', 'b');
    IO_Update();
    // Only the named key is cleared. B went down after A, so it stays held and stays the last key.
    Call("keyboard_clear", {'A'});
    EXPECT_EQ(Call("keyboard_check", {'A'}), 0);
    EXPECT_EQ(Call("keyboard_check", {'B'}), 1);
    EXPECT_EQ(g_IOFrame.lastKey, 'B');
    Call("io_clear");
    EXPECT_EQ(Call("keyboard_check", {1}), 0);
    EXPECT_EQ(std::string(IO_GetKeyboardString()), "");
    // keyboard_lastkey and keyboard_key start again from nothing, also in the next frame; keyboard_lastchar is
    // cleared in this frame.
    EXPECT_EQ(g_IOFrame.lastChar, 0);
    // The first pass reads what io_clear left in the frame; the second reads it after an
    // IO_Update, which would bring the old keys back had the raw state kept them.
    for (int frame = 0; frame < 2; ++frame)
    {
        EXPECT_EQ(g_IOFrame.lastKey, 0) << frame;
        EXPECT_EQ(g_IOFrame.currentKey, 0) << frame;
        IO_Update();
    }
}

TEST_F(InteractionTest, RegistrationFollowsTheDataFormat)
{
    int id = -1;
    EXPECT_TRUE(Builtin_FindByName("joystick_exists", &id));
    EXPECT_FALSE(Builtin_FindByName("keyboard_virtual_show", &id));
    bool flag = false;
    ASSERT_TRUE(Builtin_FindByName("show_text", &id));
    Builtin_GetByIndex(id, nullptr, nullptr, nullptr, &flag);
    EXPECT_TRUE(flag);
    ASSERT_TRUE(Builtin_FindByName("keyboard_check", &id));
    Builtin_GetByIndex(id, nullptr, nullptr, nullptr, &flag);
    // The flag still holds true from show_text, so false here also shows that the call writes it.
    EXPECT_FALSE(flag);
}

TEST_F(InteractionTest, ShowTextStoresItsSettingsAndDropsInput)
{
    IORaw_KeyDown('A', 'a');
    IO_Update();
    // The arguments land as main = 0, full screen = 1 and the colour. No IO_Update follows, so the
    // held key must be dropped by the call itself.
    Call("show_text", {0, 1, 0xFF00, 10});
    EXPECT_TRUE(g_SplashSettings.fullScreen);
    EXPECT_FALSE(g_SplashSettings.main);
    EXPECT_EQ(g_SplashSettings.colour, 0xFF00);
    EXPECT_EQ(Call("keyboard_check", {'A'}), 0);
}

} // namespace
