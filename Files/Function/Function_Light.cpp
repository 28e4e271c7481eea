/*
 * Keeps a table of eight fixed lights, an ambient colour and a lighting switch that scripts can
 * write and read. Each setter converts its arguments, stores them in s_Table and passes the change
 * on to the GR_D3D_ layer, so both must be kept in step. Defining a light does not enable it: the
 * definition and the enabled flag are separate writes and may come in either order. The getters
 * answer from the table alone.
 */
#include "Files/Function/Function_Light.h"

#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Lights.h"

#include <cmath>

namespace
{
constexpr float kChannel = 0.003921569f;

// Ambient starts as opaque white; the zeros make every slot a disabled, black, directional light
// and leave lighting off.
SLightTable s_Table = {0xFFFFFFFFu, {}, {}, {}, {}, {}, 0};

bool CheckIndex(int index)
{
    // The table's arrays have eight slots, so callers must stop on false before they index them.
    if (index >= 0 && index < FIXED_LIGHT_COUNT) return true;
    Error_ReportWithContext("Light index out of range - must be between 0 and 7 (inclusive)", false);
    return false;
}

void StoreColour(int index, uint32_t colour)
{
    // Red sits in the lowest byte: 0x0000FF gives (1, 0, 0, 1). The top byte is dropped and the
    // fourth cell is fixed at 1.
    float* c = s_Table.colour[index];
    c[0] = static_cast<float>(colour & 0xFF) * kChannel;
    c[1] = static_cast<float>((colour >> 8) & 0xFF) * kChannel;
    c[2] = static_cast<float>((colour >> 16) & 0xFF) * kChannel;
    c[3] = 1.0f;
}

void SetVector(float* v, float x, float y, float z, float w)
{
    v[0] = x;
    v[1] = y;
    v[2] = z;
    v[3] = w;
}

TK_BUILTIN(F_LightDefineAmbient)
{
    const uint32_t colour = Graphics_ColourArg(args, 0);
    s_Table.ambient = colour;
    GR_D3D_LightDefineAmbient(colour);
}

TK_BUILTIN(F_LightDefineDirection)
{
    const int index = TKGI32(args, 0);
    float dx = TKGF(args, 1), dy = TKGF(args, 2), dz = TKGF(args, 3);
    const uint32_t colour = Graphics_ColourArg(args, 4);
    if (!CheckIndex(index)) return;
    // A zero direction stays zero: such a light lights nothing.
    const float lengthSq = dx * dx + dy * dy + dz * dz;
    // Scales to unit length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The test also
    // prevents a division by zero.
    if (lengthSq > 0.0f)
    {
        const float r = 1.0f / std::sqrt(lengthSq);
        dx *= r;
        dy *= r;
        dz *= r;
    }
    // The table holds the reversed vector, while the device call below gets the unit direction
    // unreversed.
    SetVector(s_Table.direction[index], -dx, -dy, -dz, 1.0f);
    SetVector(s_Table.positionRange[index], 0.0f, 0.0f, 0.0f, 0.0f);
    StoreColour(index, colour);
    s_Table.type[index] = 0;
    GR_D3D_LightDefineDirection(index, colour | 0xFF000000u, dx, dy, dz);
}

TK_BUILTIN(F_LightDefinePoint)
{
    const int index = TKGI32(args, 0);
    const float x = TKGF(args, 1), y = TKGF(args, 2), z = TKGF(args, 3), range = TKGF(args, 4);
    const uint32_t colour = Graphics_ColourArg(args, 5);
    if (!CheckIndex(index)) return;
    // Clearing the other kind's vector keeps a slot that changes type from holding stale values.
    SetVector(s_Table.direction[index], 0.0f, 0.0f, 0.0f, 0.0f);
    SetVector(s_Table.positionRange[index], x, y, z, range);
    StoreColour(index, colour);
    s_Table.type[index] = 1;
    GR_D3D_LightDefinePoint(index, colour | 0xFF000000u, x, y, z, range);
}

TK_BUILTIN(F_LightEnable)
{
    const int index = TKGI32(args, 0);
    const bool enable = TKGB(args, 1);
    if (!CheckIndex(index)) return;
    s_Table.enabled[index] = enable ? 1.0f : 0.0f;
    GR_D3D_LightEnable(index, enable);
}

TK_BUILTIN(F_SetLighting)
{
    const bool on = TKGB(args, 0);
    s_Table.lighting = on ? 1 : 0;
    GR_D3D_SetLighting(on);
}

TK_BUILTIN(F_LightGetAmbient)
{
    Graphics_SetReal(result, static_cast<double>(s_Table.ambient));
}

TK_BUILTIN(F_LightGet)
{
    if (argc != 1)
    {
        Error_ReportWithContext("draw_light_get() - wrong number of arguments - should take light index", false);
        return;
    }
    const int index = TKGI32(args, 0);
    if (index < 0 || index >= FIXED_LIGHT_COUNT)
    {
        Error_ReportWithContext("draw_light_get() - light index out of range", false);
        return;
    }
    // A directional light therefore returns its stored, reversed direction followed by 1.
    const float* v = s_Table.type[index] == 1 ? s_Table.positionRange[index] : s_Table.direction[index];
    const float* c = s_Table.colour[index];
    double colour = 0.0;
    // Packs the cells back into bytes, red lowest. kChannel is a hair above 1/255, so truncation
    // still returns the stored byte: pure red yields 255 + 255 * 2^24 = 4278190335.
    for (int k = 0; k < 4; ++k)
        colour += static_cast<double>(static_cast<uint32_t>(c[k] * 255.0f)) * std::ldexp(1.0, 8 * k);
    const double cells[7] = {
        s_Table.enabled[index], static_cast<double>(s_Table.type[index]), v[0], v[1], v[2], v[3], colour};
    RValue_MakeRealArray(result, 7, cells);
}

TK_BUILTIN(F_GetLighting)
{
    Graphics_SetReal(result, s_Table.lighting ? 1.0 : 0.0);
}

const SBuiltinEntry kOldFormatRows[] = {
    {"d3d_light_define_ambient", F_LightDefineAmbient, 1, true},
    {"d3d_light_define_direction", F_LightDefineDirection, 5, true},
    {"d3d_light_define_point", F_LightDefinePoint, 6, true},
    {"d3d_light_enable", F_LightEnable, 2, true},
    {"d3d_set_lighting", F_SetLighting, 1, true},
};
const SBuiltinEntry kNewFormatRows[] = {
    {"draw_light_define_ambient", F_LightDefineAmbient, 1, true},
    {"draw_light_define_direction", F_LightDefineDirection, 5, true},
    {"draw_light_define_point", F_LightDefinePoint, 6, true},
    {"draw_light_enable", F_LightEnable, 2, true},
    {"draw_set_lighting", F_SetLighting, 1, true},
    {"draw_light_get_ambient", F_LightGetAmbient, 0, true},
    {"draw_light_get", F_LightGet, 1, true},
    {"draw_get_lighting", F_GetLighting, 0, true},
};
} // namespace

// Refers to the live table, so a caller sees later changes without asking again.
const SLightTable& Light_GetTable()
{
    return s_Table;
}

void Light_RegisterOldFormatBuiltins()
{
    Builtin_RegisterTable(kOldFormatRows);
}

void Light_RegisterNewFormatBuiltins()
{
    Builtin_RegisterTable(kNewFormatRows);
}
