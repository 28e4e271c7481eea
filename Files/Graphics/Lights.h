#pragma once

#include <cstdint>

// The light state of the fixed-function emulation: an ambient colour and eight directional or point lights with an
// enabled mask. The lit emulation programs read it when they draw geometry with normals.

constexpr int FIXED_LIGHT_COUNT = 8;

struct SFixedLightState
{
    float ambient[4];
    float colour[FIXED_LIGHT_COUNT][4];
    // (x, y, z, 0) direction of a directional light, (x, y, z, 1) position of a point light.
    float vector[FIXED_LIGHT_COUNT][4];
    float range[FIXED_LIGHT_COUNT];
    int32_t kind[FIXED_LIGHT_COUNT]; // 0 directional, 1 point
    uint32_t enabledMask;
    int32_t directionalCount;
    int32_t pointCount;
    int32_t lightCount; // the larger of the two counts
};

const SFixedLightState& GR_D3D_GetLightState();
// Colours are words with red in the low byte; the top byte is not used. The light index is taken modulo 8.
void GR_D3D_LightDefineAmbient(uint32_t colour);
void GR_D3D_LightDefineDirection(int light, uint32_t colour, float dx, float dy, float dz);
void GR_D3D_LightDefinePoint(int light, uint32_t colour, float x, float y, float z, float range);
void GR_D3D_LightEnable(int light, bool enable);
