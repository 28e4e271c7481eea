/*
 * Builds and blends 32-bit colour words by plain arithmetic, keeping no state between calls.
 */
#include "Files/Graphics/ColourWord.h"

#include <cmath>

uint32_t Colour_AlphaToByte(float alpha)
{
    // Written so that a NaN alpha gives 0.
    const float clamped = alpha > 0.0f ? (alpha < 1.0f ? alpha : 1.0f) : 0.0f;
    return static_cast<uint32_t>(clamped * 255.0f);
}

uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte)
{
    return (colour & 0xFFFFFFu) | (alphaByte << 24);
}

uint32_t Colour_Pack(uint32_t a, uint32_t b, uint32_t c, uint32_t d)
{
    return (a & 0xFFu) << 16 | (b & 0xFFu) << 8 | (c & 0xFFu) | d << 24;
}

uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t)
{
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        const double ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // Halfway from 0 to 255 is 127.5, which rounds to the even 128; halfway from 0 to 1 is
        // 0.5, which rounds to 0.
        out |= (static_cast<uint32_t>(std::lrint(cb * t + ca * (1.0 - t))) & 0xFF) << shift;
    }
    return out;
}
