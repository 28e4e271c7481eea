// Placeholders for three ground-floor units until the save scripts and the input layer are written, so that the
// start-up and the menus run without errors before them. Each is a weak definition: the real unit replaces it when
// it is linked; delete this file then.
// - The input manager's Create: start-up, the controller and the menu items read the manager's device and menu
//   globals from their first event on, and a global never set ends the run. They are set as the manager finds a
//   computer with keyboard and mouse, no touchscreen and no pad: mouse input, no menu flag.
// - open_savefile / close_savefile: an empty ini text is opened in memory and dropped on closing, so reads give their
//   defaults and nothing is kept.
#include "Files/Code/Builtins.h"
#include "game/Unit.h"

namespace
{
void CallBuiltin(const char* name, CInstance* self, CInstance* other, int argc, RValue** args)
{
    int id = -1;
    if (!Builtin_FindByName(name, &id)) return;
    CUnitValue result;
    VM_CallBuiltin(self, other, result, argc, id, args);
}
} // namespace

__attribute__((weak)) void ovl_Object_obj_input_mode_Create_0(CInstance*, CInstance*)
{
    CUnitFrame frame("ovl_Object_obj_input_mode_Create_0");
    const struct
    {
        int slot;
        double value;
    } kGlobals[] = {{Slot::keyboard_is_connected, 1},
                    {Slot::mouse_is_connected, 1},
                    {Slot::touchscreen_is_connected, 0},
                    {Slot::input_mode, 3},
                    {Slot::gp_cur, -1},
                    {Slot::spr_gp_buttons_current, 21},
                    {Slot::select_up, 0},
                    {Slot::select_down, 0},
                    {Slot::select_left, 0},
                    {Slot::select_right, 0},
                    {Slot::button_pressed, 0},
                    {Slot::prev_room, 0}};
    for (const auto& g : kGlobals)
        Unit_Global(g.slot) = CUnitValue(g.value);
}

__attribute__((weak)) RValue& ovl_Script_open_savefile(CInstance* self, CInstance* other, RValue& result, int, RValue**)
{
    Unit_ScriptResult(result);
    CUnitFrame frame("ovl_Script_open_savefile");
    CUnitValue empty("");
    RValue* args[] = {&empty};
    CallBuiltin("ini_open_from_string", self, other, 1, args);
    return result;
}

__attribute__((weak)) RValue& ovl_Script_close_savefile(CInstance* self, CInstance* other, RValue& result, int,
                                                        RValue**)
{
    Unit_ScriptResult(result);
    CUnitFrame frame("ovl_Script_close_savefile");
    CallBuiltin("ini_close", self, other, 0, nullptr);
    return result;
}
