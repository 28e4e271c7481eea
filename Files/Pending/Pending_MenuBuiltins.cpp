#include "Files/Pending/Pending_MenuBuiltins.h"

#include "Files/Base/RValue.h"
#include "Files/Code/Builtins.h"

namespace
{
void Inert(RValue& result, CInstance*, CInstance*, int, RValue*)
{
    result.kind = KIND_REAL;
    result.val = 0.0;
}

struct SPlaceholder
{
    const char* name;
    int argCount;
};

constexpr SPlaceholder kPlaceholders[] = {
    {"audio_channel_num", 1},
    {"audio_falloff_set_model", 1},
    {"d3d_set_culling", 1},
    {"d3d_set_depth", 1},
    {"d3d_set_hidden", 1},
    {"d3d_set_lighting", 1},
    {"d3d_set_perspective", 1},
    {"d3d_set_shading", 1},
    {"d3d_set_zwriteenable", 1},
    {"device_mouse_check_button_pressed", 2},
    {"display_get_dpi_x", 0},
    {"display_get_dpi_y", 0},
    {"display_get_gui_height", 0},
    {"display_get_gui_width", 0},
    {"display_set_gui_size", 2},
    {"effect_clear", 0},
    {"extension_stubfunc_real", -1},
    {"ovl_release_mode", 1},
    {"part_emitter_create", 1},
    {"part_emitter_destroy_all", 1},
    {"part_emitter_region", 8},
    {"part_emitter_stream", 4},
    {"part_system_automatic_draw", 2},
    {"part_system_automatic_update", 2},
    {"part_system_create", 0},
    {"part_system_depth", 2},
    {"part_system_destroy", 1},
    {"part_system_position", 3},
    {"part_system_update", 1},
    {"part_type_alpha2", 3},
    {"part_type_colour1", 2},
    {"part_type_create", 0},
    {"part_type_destroy", 1},
    {"part_type_direction", 5},
    {"part_type_life", 3},
    {"part_type_shape", 2},
    {"part_type_size", 5},
    {"part_type_speed", 5},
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
