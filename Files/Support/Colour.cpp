/*
 * Packs, converts and blends 24-bit colours. The HSV conversions scale bytes to floats in 0..1,
 * work there, and come back through Colour_ToByte, which clamps. Colour_ToHSV leaves the hue in
 * the low byte, while Colour_FromHSV reads it from the first byte of its array.
 */
#include "Files/Support/Colour.h"

#include <algorithm>
#include <cmath>

namespace
{

// Single-precision constants: the results depend on these exact values.
constexpr float kOneOver255 = 0.003921569f;
constexpr float kSixtyOver255 = 0.23529413f;
constexpr float k255Over360 = 0.7083333f;
constexpr float kSixOver255 = 0.023529414f;
constexpr float k360Over255 = 1.4117647f;

// Cuts toward zero before clamping, so callers add 0.5 first to round: 254.4 arrives as 254.9 and
// gives 254, 254.6 arrives as 255.1 and gives 255.
uint32_t Colour_ToByte(float value)
{
    int32_t n = static_cast<int32_t>(value);
    if (n > 254) return 255;
    if (n < 0) return 0;
    return static_cast<uint32_t>(n);
}

} // namespace

uint32_t Colour_FromRGB(int32_t r, int32_t g, int32_t b)
{
    return (uint32_t(r) & 0xFF) | (uint32_t(g) & 0xFF) << 8 | uint32_t(b) << 16;
}

// The first argument goes to bits 16-23, the reverse of Colour_FromRGB: (1, 2, 3) gives 0x010203
// here and 0x030201 there.
uint32_t Colour_PackRGB(int32_t r, int32_t g, int32_t b)
{
    return uint32_t(r) << 16 | ((uint32_t(g) << 8) & 0xFFFF) | (uint32_t(b) & 0xFF);
}

uint32_t Colour_FromBytes(const uint8_t bytes[3])
{
    return uint32_t(bytes[0]) << 16 | uint32_t(bytes[1]) << 8 | bytes[2];
}

uint32_t Colour_SwapRB(const uint32_t* colour)
{
    uint32_t c = *colour;
    return (c & 0xFF00) | (c << 16) | ((c >> 16) & 0xFF);
}

uint32_t Colour_ToHSV(uint32_t colour)
{
    float r = float(colour & 0xFF);
    float g = float((colour >> 8) & 0xFF);
    float b = float((colour >> 16) & 0xFF);
    float R = r * kOneOver255, G = g * kOneOver255, B = b * kOneOver255;

    float max = std::max(R, std::max(G, B));
    float min = std::min(R, std::min(G, B));
    float delta = max - min;
    float s = max != 0.0f ? delta / max : 0.0f;

    float hue = 0.0f;
    // For greys and black s is 0 and so is delta; skipping them avoids dividing by zero and leaves
    // their hue at 0.
    if (s != 0.0f)
    {
        // The differences use the unscaled channels because kSixtyOver255 already contains the
        // division by 255. For r 255, g 128, b 0 the hue is about 30.1 degrees, stored as 21.
        if (R == max)
            hue = (g - b) * kSixtyOver255 / delta;
        else if (G == max)
            hue = (b - r) * kSixtyOver255 / delta + 120.0f;
        else
            hue = (r - g) * kSixtyOver255 / delta + 240.0f;
        // Happens when red is the largest and blue exceeds green: r 255, g 0, b 255 gives -60,
        // which becomes 300.
        if (hue < 0.0f) hue += 360.0f;
    }

    uint32_t V = Colour_ToByte(std::trunc(max * 255.0f + 0.5f));
    uint32_t S = Colour_ToByte(std::trunc(s * 255.0f + 0.5f));
    uint32_t H = Colour_ToByte(std::trunc(hue * k255Over360 + 0.5f));
    return V << 16 | S << 8 | H;
}

uint32_t Colour_FromHSV(const uint8_t hsv[3])
{
    float S = hsv[1] * kOneOver255;
    float V = hsv[2] * kOneOver255;
    float red, green, blue;
    if (S == 0.0f)
    {
        red = green = blue = V;
    }
    else
    {
        // Hue 255 is a full turn and counts as 0 degrees.
        float f = hsv[0] * k360Over255 == 360.0f ? 0.0f : hsv[0] * kSixOver255;
        // f counts sixths of the turn: hue byte 100 gives about 2.35, so i is 2 and frac is 0.35.
        int i = static_cast<int>(f);
        float frac = f - float(i);
        float p = V * (1.0f - S);
        float q = V * (1.0f - frac * S);
        // p is the lowest channel, q falls and t rises within a sixth. At frac 0 q equals V and t
        // equals p, so neighbouring sixths join without a jump.
        float t = V * (1.0f - (1.0f - frac) * S);
        switch (i)
        {
            case 0:
                red = V, green = t, blue = p;
                break;
            case 1:
                red = q, green = V, blue = p;
                break;
            case 2:
                red = p, green = V, blue = t;
                break;
            case 3:
                red = p, green = q, blue = V;
                break;
            case 4:
                red = t, green = p, blue = V;
                break;
            default:
                red = V, green = p, blue = q;
                break;
        }
    }
    uint32_t colour = Colour_ToByte(red * 255.0f + 0.5f) | Colour_ToByte(green * 255.0f + 0.5f) << 8 |
                      Colour_ToByte(blue * 255.0f + 0.5f) << 16;
    return colour & 0xFFFFFF;
}

uint32_t Colour_Merge(uint32_t a, uint32_t b, float t)
{
    uint32_t result = 0;
    for (int shift = 0; shift < 24; shift += 8)
    {
        float ac = float((a >> shift) & 0xFF);
        float bc = float((b >> shift) & 0xFF);
        float mixed = bc * t + ac * (1.0f - t);
        // lrint takes ties to the even number in the default rounding mode: 127.5 gives 128, but
        // 0.5 gives 0. The mask keeps a value outside 0..255, possible when t is outside 0..1,
        // from spilling into the next channel.
        result |= (uint32_t(std::lrint(double(mixed))) & 0xFF) << shift;
    }
    return result;
}
