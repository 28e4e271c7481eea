// mouse_clear of one button clears that button alone, held and pressed; the others stay as they were.
#include "IO/InputFixture.h"

#include "Files/IO/RawInput.h"

namespace
{
using MouseClearCalls = InputTest;
} // namespace

TEST_F(MouseClearCalls, OneButtonIsClearedAndNoOther)
{
    IORaw_SetButton(0, true);
    IORaw_SetButton(1, true);
    IO_Update();
    ASSERT_EQ(Call("mouse_check_button", {1}), 1);
    ASSERT_EQ(Call("mouse_check_button", {2}), 1);
    Call("mouse_clear", {1});
    EXPECT_EQ(Call("mouse_check_button", {1}), 0);
    EXPECT_EQ(Call("mouse_check_button_pressed", {1}), 0);
    EXPECT_EQ(Call("mouse_check_button", {2}), 1);
    EXPECT_EQ(Call("mouse_check_button_pressed", {2}), 1);
    Call("mouse_clear", {2});
    EXPECT_EQ(Call("mouse_check_button", {2}), 0);
}
