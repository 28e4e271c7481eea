/*
 * Keeps the current 2D colour, alpha and depth for the drawing code to read. The alpha byte is
 * stored both by itself and in the top byte of the colour word, and each alpha setter updates both
 * copies.
 */
#include "Files/Graphics/DrawColour.h"

#include "Files/Graphics/ColourWord.h"

namespace
{
uint32_t s_Alpha = 255;
uint32_t s_Colour = 0xFF000000u;
float s_Depth = 0.0f;
} // namespace

void GR_Draw_SetColour(uint32_t colour)
{
    // The top byte of the argument is dropped in favour of the current alpha.
    s_Colour = Colour_WithAlpha(colour, s_Alpha);
}

void GR_Draw_SetAlpha(double alpha)
{
    s_Alpha = Colour_AlphaToByte(static_cast<float>(alpha));
    s_Colour = Colour_WithAlpha(s_Colour, s_Alpha);
}

void GR_Draw_SetColourAlpha(int red, int green, int blue, double alpha)
{
    s_Alpha = Colour_AlphaToByte(static_cast<float>(alpha));
    s_Colour =
        Colour_Pack(static_cast<uint32_t>(red), static_cast<uint32_t>(green), static_cast<uint32_t>(blue), s_Alpha);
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
    // Alpha comes back in steps of 1/255: setting 0.5 stores 127 and returns about 0.498.
    return static_cast<float>(s_Alpha) / 255.0f;
}

uint32_t GR_Draw_GetAlphaByte()
{
    return s_Alpha;
}

void GR_Draw_SetDepth(float depth)
{
    s_Depth = depth;
}

float GR_Draw_GetDepth()
{
    return s_Depth;
}
