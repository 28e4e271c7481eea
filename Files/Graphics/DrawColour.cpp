#include "Files/Graphics/DrawColour.h"

#include <algorithm>
#include <cmath>

namespace
{
uint32_t s_Alpha = 255;
uint32_t s_Colour = 0xFF000000u;
float s_Depth = 0.0f;
} // namespace

uint32_t GR_AlphaByte(double alpha)
{
    return static_cast<uint32_t>(std::min(std::max(alpha, 0.0), 1.0) * 255.0);
}

uint32_t GR_ColourWithAlpha(uint32_t colour, uint32_t alphaByte)
{
    return (colour & 0xFFFFFFu) | (alphaByte << 24);
}

void GR_Draw_SetColour(uint32_t colour)
{
    s_Colour = GR_ColourWithAlpha(colour, s_Alpha);
}

void GR_Draw_SetAlpha(double alpha)
{
    s_Alpha = GR_AlphaByte(alpha);
    s_Colour = GR_ColourWithAlpha(s_Colour, s_Alpha);
}

void GR_Draw_SetColourAlpha(int red, int green, int blue, double alpha)
{
    s_Alpha = GR_AlphaByte(alpha);
    uint32_t p = static_cast<uint8_t>(red), q = static_cast<uint8_t>(green), r = static_cast<uint8_t>(blue);
    s_Colour = (p << 16) | (q << 8) | r | (s_Alpha << 24);
}

uint32_t GR_MakeColour(int red, int green, int blue)
{
    return static_cast<uint32_t>(red) | (static_cast<uint32_t>(green) << 8) | (static_cast<uint32_t>(blue) << 16);
}

uint32_t GR_Draw_GetColour()
{
    return s_Colour;
}

float GR_Draw_GetAlpha()
{
    return static_cast<float>(s_Alpha) / 255.0f;
}

uint32_t GR_Draw_GetAlphaByte()
{
    return s_Alpha;
}

uint32_t GR_MergeColour(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        out |= (static_cast<uint32_t>(std::lrint(cb * t + ca * (1.0 - t))) & 0xFF) << shift;
    }
    return out;
}

void GR_Draw_SetDepth(float depth)
{
    s_Depth = depth;
}

float GR_Draw_GetDepth()
{
    return s_Depth;
}
