// The text built-ins and their typed entry points for compiled code.
#pragma once
#include <cstdint>

// Registers draw_set_font, draw_set_halign/valign, string_width/height(_ext) and the draw_text family (colour and
// color spellings alike); called by the graphics group's registration.
void Text_RegisterBuiltins();

void F_DrawSetFont_Direct(int font);
void F_DrawSetHalign_Direct(int halign);
void F_DrawSetValign_Direct(int valign);
void F_DrawText_Direct(const char* text, float x, float y);
void F_DrawTextTransformed_Direct(const char* text, float x, float y, float xscale, float yscale, float angle);
void F_DrawTextColour_Direct(const char* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x, float y,
                             float alpha);
void F_DrawTextTransformedColour_Direct(const char* text, uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, float x,
                                        float y, float xscale, float yscale, float angle, float alpha);
void F_DrawTextExtColour_Direct(const char* text, int sep, int w, uint32_t c1, uint32_t c2, uint32_t c3, float x,
                                float y, float alpha, uint32_t c4);
void F_DrawTextExtTransformedColour_Direct(const char* text, int sep, int w, uint32_t c1, uint32_t c2, uint32_t c3,
                                           float x, float y, float xscale, float yscale, float angle, float alpha,
                                           uint32_t c4);
