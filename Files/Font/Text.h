// The text layer: current font and alignment, measuring and drawing multi-line text for the built-ins.
#pragma once
#include "Files/Font/Font.h"

#include <cstdint>

void GR_Text_SetFont(int font);
void GR_Text_SetHAlign(int value);
void GR_Text_SetVAlign(int value);
int GR_Text_GetFont();
int GR_Text_GetHAlign();
int GR_Text_GetVAlign();
// The font the operation in progress uses: the current font when it exists, else the default font.
CFontOV* GR_Text_PrepareFont();

int GR_Text_GetWidth(const char* text, int wrapWidth);
int GR_Text_GetHeight(const char* text, int separation, int wrapWidth);

// Drawing (TextDraw.cpp); angles in degrees.
void GR_Text_Draw(const char* text, int separation, int wrapWidth, float x, float y);
void GR_Text_DrawTransformed(const char* text, int separation, int wrapWidth, float x, float y, float xscale,
                             float yscale, float angle);
void GR_Text_DrawColour(const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2, uint32_t c3, float x,
                        float y, float alpha, uint32_t c4);
void GR_Text_DrawTransformedColour(const char* text, int separation, int wrapWidth, uint32_t c1, uint32_t c2,
                                   uint32_t c3, float x, float y, float xscale, float yscale, float angle, float alpha,
                                   uint32_t c4);

// Current font -1, alignments 0 (the draw colour is reset by the graphics core's own reset).
void GR_Text_Reset();
// Deletes the default font, then resets.
void GR_Text_Free();
