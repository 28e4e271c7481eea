#pragma once

#include <cstdint>

// The current drawing colour and alpha (colour words hold red in the low byte and alpha in the top byte), and the
// z given to every 2D vertex.

void GR_Draw_SetColour(uint32_t colour);
void GR_Draw_SetAlpha(double alpha);
void GR_Draw_SetColourAlpha(int red, int green, int blue, double alpha);
uint32_t GR_MakeColour(int red, int green, int blue);
uint32_t GR_Draw_GetColour();
float GR_Draw_GetAlpha();
// The current alpha as its byte (0-255).
uint32_t GR_Draw_GetAlphaByte();
// The z of 2D vertices (d3d_set_depth).
void GR_Draw_SetDepth(float depth);
float GR_Draw_GetDepth();
