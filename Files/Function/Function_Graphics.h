// The graphics built-in group: display and window, colour and primitives, textures, sprite and background drawing,
// tiles and surfaces (one file per theme), registered together by InitGraphicFunctions.
#pragma once
#include "Files/Base/RValue.h"

#include <cstdint>

class CInstance;

// Registers the group's names with their argument counts and flags (the colour names twice, with color).
void InitGraphicFunctions();

// Each theme's rows of the group, in registration order.
void GraphicsWindow_RegisterBuiltins();
void GraphicsDraw_RegisterBuiltins();
void GraphicsTexture_RegisterBuiltins();
void GraphicsSprite_RegisterBuiltins();
void GraphicsTile_RegisterBuiltins();
void GraphicsSurface_RegisterBuiltins();
void GraphicsSkeleton_RegisterBuiltins();

// Makes result a one-row array of n reals filled in order.
void RValue_MakeRealArray(RValue& result, int n, const double* values);
// The same with (real, text) pairs: a cell is the text when one is given, else the real.
struct SRealOrString
{
    double real;
    const char* text;
};
void RValue_MakeRealOrStringArray(RValue& result, int n, const SRealOrString* values);
// The current room's size as reals (0 without a room): the area the tiled drawing forms cover.
float Graphics_RoomWidth();
float Graphics_RoomHeight();
// A colour argument: the 32-bit integer reading of the value.
uint32_t Graphics_ColourArg(RValue* args, int index);
// A debugger tag of category 4 (graphics): sent only with new-format data whose header keeps debugging on.
void Graphics_AddDebugTag(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Releases the result and makes it the real value.
void Graphics_SetReal(RValue& result, double value);

// Settings of the group read elsewhere: the vector sprite drawer's anti-aliasing switch and level.
bool Graphics_GetSwfAA();
float Graphics_GetSwfAALevel();
// The window-visible flag of window_get_visible.
uint8_t Graphics_GetWindowVisible();

// The texture global scale read by the image loaders: a positive power of two, 1 at start.
int32_t Graphics_GetTextureGlobalScale();

// Typed entry points for compiled code.
void F_WindowSetCaption_Direct(const char* text);
void F_DrawSetBlendMode_Direct(int mode);
uint32_t F_MakeColour_Direct(int red, int green, int blue);
int F_ColourGetRed_Direct(int colour);
int F_ColourGetGreen_Direct(int colour);
int F_ColourGetBlue_Direct(int colour);
void F_DrawSelf_Direct(CInstance* self);
void F_DrawSprite_Direct(CInstance* self, int sprite, int subimg, float x, float y);
void F_DrawSpriteExt_Direct(CInstance* self, int sprite, int subimg, float x, float y, float xscale, float yscale,
                            float rot, int colour, float alpha);
void F_DrawSpritePart_Direct(CInstance* self, int sprite, int subimg, float left, float top, float w, float h, float x,
                             float y);
bool F_SurfaceSetTarget_Direct(int id);
