/*
 * Registers a fixed list of built-ins that share one function, Inert, which answers real 0. A name
 * that is already registered is skipped, so InitPendingMenuFunctions has to run after the families
 * that bring the real versions.
 */
#include "Files/Pending/Pending_MenuBuiltins.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

namespace
{
void Inert(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    // Kind and value are both written, since the kind decides how the value is read.
    result.kind = KIND_REAL;
    result.val = 0.0;
}

struct SPlaceholder
{
    const char* name;
    int argCount;
};

constexpr SPlaceholder kPlaceholders[] = {
    {"audio_channel_num", 1},     {"audio_falloff_set_model", 1}, {"device_mouse_check_button_pressed", 2},
    {"display_get_dpi_x", 0},     {"display_get_dpi_y", 0},       {"display_get_gui_height", 0},
    {"display_get_gui_width", 0}, {"display_set_gui_size", 2},    {"extension_stubfunc_real", -1},
    {"ovl_release_mode", 1},
};
} // namespace

void InitPendingMenuFunctions()
{
    for (const SPlaceholder& p : kPlaceholders)
    {
        int id = -1;
        if (!Builtin_FindByName(p.name, &id)) Builtin_Register(p.name, Inert, p.argCount, false);
    }
}
