#pragma once
// Placeholder for the loaders of the drawing work that is being built now: sprites, backgrounds and fonts made from
// image and font files, from the screen and surfaces, and the bitmap operations on them. Each answers failure (no new
// resource, nothing changed, no bitmap) until that work replaces it with its own header.
class CSprite;
class CBackground;
class CBitmap32;

int Sprite_Add(const char* file, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorig,
               int yorig);
bool Sprite_Replace(int index, const char* file, int frames, bool precise, bool transparent, bool smooth, bool preload,
                    int xorig, int yorig);
int Sprite_AddAlpha(const char* file, int frames, bool precise, bool preload, int xorig, int yorig);
bool Sprite_ReplaceAlpha(int index, const char* file, int frames, bool precise, bool preload, int xorig, int yorig);
bool Sprite_CreateFromBitmap(CSprite* sprite, CBitmap32* bitmap, bool precise, bool transparent, bool smooth,
                             bool preload, int xorig, int yorig, bool removeBackground);
bool Sprite_AddFrameFromBitmap(CSprite* sprite, CBitmap32* bitmap, bool transparent, bool smooth,
                               bool removeBackground);
bool Sprite_Merge(CSprite* target, const CSprite* source);
bool Sprite_SetAlphaFromSprite(CSprite* target, const CSprite* source);
// The frame's pixels as a bitmap the caller frees with Bitmap32_Free; null without bitmap data.
CBitmap32* Sprite_GetFrameBitmap(const CSprite* sprite, int frame);

// A rectangle of the screen or of a surface as a new bitmap; null when nothing can be read.
CBitmap32* GR_Screen_GrabBitmap(int x, int y, int width, int height);
CBitmap32* GR_Surface_GrabBitmap(int surface, int x, int y, int width, int height);
void Bitmap32_Free(CBitmap32* bitmap);

int Background_Add(const char* file, bool transparent, bool smooth, bool preload);
bool Background_Replace(int index, const char* file, bool transparent, bool smooth, bool preload);
int Background_AddAlpha(const char* file, bool smooth);
bool Background_ReplaceAlpha(int index, const char* file, bool smooth);
int Background_Duplicate(int index);
bool Background_Assign(int index, int source);
bool Background_CreateColour(CBackground* background, int width, int height, int colour, bool preload);
bool Background_CreateGradient(CBackground* background, int width, int height, int colour1, int colour2, int kind,
                               bool preload);
bool Background_CreateFromBitmap(CBackground* background, CBitmap32* bitmap, bool transparent, bool smooth,
                                 bool preload, bool removeBackground);
bool Background_SetAlphaFromBackground(CBackground* target, const CBackground* source);

// A font made from a font file at a size, for the characters first..last, anti-aliased or not; -1 on failure.
int Font_Add(const char* name, int size, bool bold, bool italic, int first, int last, bool antialias);
