// The light built-ins (d3d_light_ and d3d_set_lighting with old-format data, draw_light_ with new-format data) and
// the light table they keep, which the upload of a user shader's uniforms reads.
#pragma once

#include <cstdint>

struct SLightTable
{
    uint32_t ambient;          // BGR in the low 24 bits, alpha in the top byte
    float direction[8][4];     // (-dx, -dy, -dz, 1) of a directional light, 0 for a point light
    float positionRange[8][4]; // (x, y, z, range) of a point light, 0 for a directional light
    float colour[8][4];        // (red, green, blue, 1), each byte / 255
    float enabled[8];          // 1 or 0
    int32_t type[8];           // 0 directional, 1 point
    uint8_t lighting;
};

const SLightTable& Light_GetTable();

// Registration rows of each format.
void Light_RegisterOldFormatBuiltins();
void Light_RegisterNewFormatBuiltins();
