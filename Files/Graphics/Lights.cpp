/*
 * Keeps a single light state and hands it out by const reference. The define calls fill a light's
 * slot, and the enable call changes its mask bit and then recounts the enabled lights by kind. A
 * slot's colour is stored in any case, but its vector, range and kind, like the mask, change only
 * when GR_D3D_ShadersSupported returns true.
 */
#include "Files/Graphics/Lights.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"

#include <cstring>

namespace
{
constexpr float kChannel = 0.003921569f;
constexpr float kDirectionalRange = 1000000.0f;

SFixedLightState s_Lights = {{0.0f, 0.0f, 0.0f, 1.0f}, {}, {}, {}, {}, 0, 0, 0, 0};

// Scales each byte by about 1/255: 0xFF8000 gives red 0, green about 0.502 and blue 1. Alpha is 1
// whatever the top byte holds.
void ColourToFloats(uint32_t colour, float* out)
{
    out[0] = static_cast<float>(colour & 0xFF) * kChannel;
    out[1] = static_cast<float>((colour >> 8) & 0xFF) * kChannel;
    out[2] = static_cast<float>((colour >> 16) & 0xFF) * kChannel;
    out[3] = 1.0f;
}

void Recount()
{
    s_Lights.directionalCount = 0;
    s_Lights.pointCount = 0;
    for (int i = 0; i < FIXED_LIGHT_COUNT; ++i)
    {
        if ((s_Lights.enabledMask & (1u << i)) == 0) continue;
        if (s_Lights.kind[i] == 0)
            ++s_Lights.directionalCount;
        else if (s_Lights.kind[i] == 1)
            ++s_Lights.pointCount;
    }
    // The larger count, not the sum: 3 directional and 1 point light give 3.
    s_Lights.lightCount =
        s_Lights.directionalCount > s_Lights.pointCount ? s_Lights.directionalCount : s_Lights.pointCount;
}
} // namespace

const SFixedLightState& GR_D3D_GetLightState()
{
    return s_Lights;
}

void GR_D3D_LightDefineAmbient(uint32_t colour)
{
    ColourToFloats(colour, s_Lights.ambient);
}

void GR_D3D_LightDefineDirection(int light, uint32_t colour, float dx, float dy, float dz)
{
    // Keeps the index inside the arrays: 9 selects slot 1 and -1 selects slot 7.
    const int i = light & 7;
    ColourToFloats(colour, s_Lights.colour[i]);
    if (!GR_D3D_ShadersSupported()) return;
    const float v[4] = {dx, dy, dz, 0.0f};
    std::memcpy(s_Lights.vector[i], v, sizeof v);
    s_Lights.range[i] = kDirectionalRange;
    s_Lights.kind[i] = 0;
}

void GR_D3D_LightDefinePoint(int light, uint32_t colour, float x, float y, float z, float range)
{
    const int i = light & 7;
    ColourToFloats(colour, s_Lights.colour[i]);
    if (!GR_D3D_ShadersSupported()) return;
    const float v[4] = {x, y, z, 1.0f};
    std::memcpy(s_Lights.vector[i], v, sizeof v);
    // A zero, negative or NaN range becomes 0.001, so the stored range is above zero.
    s_Lights.range[i] = range > 0.0f ? range : 0.001f;
    s_Lights.kind[i] = 1;
}

void GR_D3D_LightEnable(int light, bool enable)
{
    if (!GR_D3D_ShadersSupported()) return;
    const uint32_t bit = 1u << (light & 7);
    s_Lights.enabledMask = enable ? (s_Lights.enabledMask | bit) : (s_Lights.enabledMask & ~bit);
    Recount();
}
