// Every key the platform layer knows, pressed on a real window: the SDL key event goes through the run loop, the
// platform layer's key codes, the view and its key table, and the game sees that key under its own key code and no
// other.
#include "IO/InputFixture.h"

#include "Files/IO/InputState.h"

#include "MacCompat/MCApplication.h"
#include "MacCompat/MCEventInjection.h"
#include "MacCompat/MCKeyCodes.h"
#include "MacCompat/MCWindow.h"
#include "Mac_Runner/TKGLView.h"

#include <map>
#include <memory>
#include <set>
#include <string>

namespace
{

// USB-HID scancodes (SDL's numbering) and the key codes the game reads for them.
const std::map<int, std::set<int>> kKeyCodes = {
    // letters A to Z
    {4, {65}},
    {5, {66}},
    {6, {67}},
    {7, {68}},
    {8, {69}},
    {9, {70}},
    {10, {71}},
    {11, {72}},
    {12, {73}},
    {13, {74}},
    {14, {75}},
    {15, {76}},
    {16, {77}},
    {17, {78}},
    {18, {79}},
    {19, {80}},
    {20, {81}},
    {21, {82}},
    {22, {83}},
    {23, {84}},
    {24, {85}},
    {25, {86}},
    {26, {87}},
    {27, {88}},
    {28, {89}},
    {29, {90}},
    // digit row 1 to 9, 0
    {30, {49}},
    {31, {50}},
    {32, {51}},
    {33, {52}},
    {34, {53}},
    {35, {54}},
    {36, {55}},
    {37, {56}},
    {38, {57}},
    {39, {48}},
    // return, escape, backspace, tab, space
    {40, {13}},
    {41, {27}},
    {42, {8}},
    {43, {9}},
    {44, {32}},
    // - = [ ] \ ; ' ` , . /
    {45, {109}},
    {46, {187}},
    {47, {219}},
    {48, {221}},
    {49, {220}},
    {51, {186}},
    {52, {222}},
    {53, {192}},
    {54, {188}},
    {55, {190}},
    {56, {191}},
    // F1 to F12
    {58, {112}},
    {59, {113}},
    {60, {114}},
    {61, {115}},
    {62, {116}},
    {63, {117}},
    {64, {118}},
    {65, {119}},
    {66, {120}},
    {67, {121}},
    {68, {122}},
    {69, {123}},
    // print screen, scroll lock, pause, insert, home, page up, delete, end, page down, arrows right left down up
    {70, {44}},
    {71, {145}},
    {72, {19}},
    {73, {45}},
    {74, {36}},
    {75, {33}},
    {76, {46}},
    {77, {35}},
    {78, {34}},
    {79, {39}},
    {80, {37}},
    {81, {40}},
    {82, {38}},
    // num lock and the keypad: / * - + enter 1 to 9, 0 . and =
    {83, {144}},
    {84, {111}},
    {85, {106}},
    {86, {109}},
    {87, {107}},
    {88, {13}},
    {89, {97}},
    {90, {98}},
    {91, {99}},
    {92, {100}},
    {93, {101}},
    {94, {102}},
    {95, {103}},
    {96, {104}},
    {97, {105}},
    {98, {96}},
    {99, {110}},
    {103, {146}},
    // the key beside the left shift of ISO keyboards
    {100, {226}},
    // F13 to F20: the first three share their places, and so their codes, with print screen, scroll lock and pause
    {104, {44}},
    {105, {145}},
    {106, {19}},
    {107, {127}},
    {108, {128}},
    {109, {129}},
    {110, {130}},
    {111, {131}},
    // mute, volume up, volume down
    {127, {173}},
    {128, {175}},
    {129, {174}},
    // control, shift, alt, command: the modifier and its side
    {224, {17, 162}},
    {225, {16, 160}},
    {226, {18, 164}},
    {227, {92}},
    {228, {17, 163}},
    {229, {16, 161}},
    {230, {18, 165}},
    {231, {91}},
};
constexpr int kCapsLock = 57;
constexpr int kPause = 72;
constexpr int kScancodes = 512;

class ViewKeysTest : public InputTest
{
protected:
    void SetUp() override
    {
        InputTest::SetUp();
        g_bCommandLineParsed = true;
        m_window = MCWindow::Create(64, 48, "keys", true);
        ASSERT_TRUE(m_window);
        m_view = std::make_unique<TKGLView>(*m_window);
        ASSERT_TRUE(m_view->bContextCreated);
        MCApplication::Shared().AddWindow(m_window.get());
    }

    void TearDown() override
    {
        MCApplication::Shared().RemoveWindow(m_window.get());
        m_view.reset();
        m_window.reset();
        InputTest::TearDown();
    }

    // The key event on the window, then one frame: the run loop delivers it and the input stage reads the view's
    // state.
    void Key(int scancode, bool down)
    {
        MCInject_Key(m_window->WindowID(), scancode, down, false);
        MCApplication::Shared().RunLoopPass();
        m_view->updateEvents();
        IO_Update();
    }

    // The key codes down in this frame (1, any key, left out).
    static std::set<int> KeysDown()
    {
        std::set<int> down;
        for (int key = 2; key < 256; ++key)
            if (IO_KeyDown(key)) down.insert(key);
        return down;
    }

    std::unique_ptr<MCWindow> m_window;
    std::unique_ptr<TKGLView> m_view;
};

TEST_F(ViewKeysTest, EveryKeyReachesTheGameAsItsOwnCode)
{
    // The table covers every key the platform layer gives a code (caps lock is a lock, and no key of the game).
    for (int scancode = 0; scancode < kScancodes; ++scancode)
    {
        if (MCKey_FromScancode(scancode) != MC_KEY_UNKNOWN && scancode != kCapsLock)
        {
            EXPECT_TRUE(kKeyCodes.contains(scancode)) << "no expected code for scancode " << scancode;
        }
    }

    for (const auto& [scancode, codes] : kKeyCodes)
    {
        SCOPED_TRACE("scancode " + std::to_string(scancode));
        Key(scancode, true);
        EXPECT_EQ(KeysDown(), codes);
        Key(scancode, false);
        EXPECT_EQ(KeysDown(), std::set<int>());
    }
}

TEST_F(ViewKeysTest, PauseIsPressedAsThePauseKey)
{
    Key(kPause, true);
    EXPECT_EQ(Call("keyboard_check_pressed", {19}), 1);
    EXPECT_EQ(Call("keyboard_check", {113}), 0) << "not F2";
    Key(kPause, false);
    EXPECT_EQ(Call("keyboard_check_released", {19}), 1);
}

// A modifier pressed while another is held names itself as the key pressed; the held one's change of flags marks no
// key of its own (key code 0 stays up), whichever pair it is.
TEST_F(ViewKeysTest, AModifierPressedWhileAnotherIsHeldIsTheKeyPressed)
{
    const struct
    {
        int scancode, code;
    } modifiers[] = {{224, 162}, {225, 160}, {226, 164}, {227, 92}, {228, 163}, {229, 161}, {230, 165}, {231, 91}};
    for (const auto& held : modifiers)
        for (const auto& pressed : modifiers)
        {
            if (held.scancode == pressed.scancode) continue;
            SCOPED_TRACE("held " + std::to_string(held.scancode) + ", pressed " + std::to_string(pressed.scancode));
            Key(held.scancode, true);
            Key(pressed.scancode, true);
            EXPECT_EQ(g_IORaw.keysDown[0], 0);
            EXPECT_NE(g_IORaw.lastKey, 0);
            EXPECT_TRUE(IO_KeyDown(pressed.code));
            EXPECT_TRUE(IO_KeyDown(held.code));
            Key(pressed.scancode, false);
            Key(held.scancode, false);
            EXPECT_EQ(KeysDown(), std::set<int>());
        }
}

} // namespace
