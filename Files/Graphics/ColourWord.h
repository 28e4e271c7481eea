#pragma once
// Vertex colour words (alpha in the top byte, then blue, green, red) as the drawing primitives build them.
#include <cstdint>

// trunc(clamp(alpha, 0, 1) x 255).
uint32_t Colour_AlphaToByte(float alpha);
// colour's low 24 bits with the given alpha byte.
uint32_t Colour_WithAlpha(uint32_t colour, uint32_t alphaByte);
// (a & 255) << 16 | (b & 255) << 8 | (c & 255) | d << 24.
uint32_t Colour_Pack(uint32_t a, uint32_t b, uint32_t c, uint32_t d);
// Per channel the nearest integer (ties to even) to b x t + a x (1 - t); the alpha byte of the result is 0.
uint32_t Colour_Lerp(uint32_t a, uint32_t b, double t);
