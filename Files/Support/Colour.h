#pragma once

#include <cstdint>

// Colours hold red in bits 0-7, green in 8-15 and blue in 16-23. An HSV triple is three bytes h, s, v (0..255; hue
// 255 stands for 360 degrees).
uint32_t Colour_FromRGB(int32_t r, int32_t g, int32_t b);
uint32_t Colour_PackRGB(int32_t r, int32_t g, int32_t b);
uint32_t Colour_FromBytes(const uint8_t bytes[3]);
uint32_t Colour_SwapRB(const uint32_t* colour);
// Returns v << 16 | s << 8 | h.
uint32_t Colour_ToHSV(uint32_t colour);
uint32_t Colour_FromHSV(const uint8_t hsv[3]);
uint32_t Colour_Merge(uint32_t a, uint32_t b, float t);
