/*
 * Registers five script built-ins that forward to the window input and view code. The button
 * checks let the IO call write the result, while the numeric answers go through one helper that
 * turns the slot into a real.
 */
#include "Files/Pending/Pending_PlayerInput.h"

#include "Files/Base/RValue.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Interaction.h"
#include "Files/Graphics/Views.h"
#include "Files/IO/WindowRecord.h"

namespace
{
void Real(RValue& result, double value)
{
    // The old value is released while the slot's kind still describes it; changing the kind first
    // would hide what has to be released.
    RValue_Release(&result);
    result.val = value;
    result.kind = KIND_REAL;
}

void F_DeviceMouseCheckButtonPressed(RValue& r, CInstance*, CInstance*, int, RValue* args)
{
    // Scripts pass the device first and the button second, but the IO call takes the button first,
    // hence the swapped indices.
    IO_MouseCheckButtonPressed(r, TKGI32(args, 1), TKGI32(args, 0));
}
void F_DeviceMouseCheckButtonReleased(RValue& r, CInstance*, CInstance*, int, RValue* args)
{
    IO_MouseCheckButtonReleased(r, TKGI32(args, 1), TKGI32(args, 0));
}
void F_DeviceMouseY(RValue& r, CInstance*, CInstance*, int, RValue* args)
{
    Real(r, GR_View_MouseRoomY(TKGI32(args, 0)));
}
void F_DisplayGetGuiWidth(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, g_WindowPixelWidth);
}
void F_DisplayGetGuiHeight(RValue& r, CInstance*, CInstance*, int, RValue*)
{
    Real(r, g_WindowPixelHeight);
}
} // namespace

void Pending_RegisterPlayerInputBuiltins()
{
    // The number is the argument count; the wrappers index args without checking argc, so it must
    // cover the highest index they read.
    Builtin_Register("device_mouse_check_button_pressed", F_DeviceMouseCheckButtonPressed, 2, false);
    Builtin_Register("device_mouse_check_button_released", F_DeviceMouseCheckButtonReleased, 2, false);
    Builtin_Register("device_mouse_y", F_DeviceMouseY, 1, false);
    Builtin_Register("display_get_gui_width", F_DisplayGetGuiWidth, 0, false);
    Builtin_Register("display_get_gui_height", F_DisplayGetGuiHeight, 0, false);
}
