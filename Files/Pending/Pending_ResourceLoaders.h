#pragma once
// Placeholder for the resource-table loaders not built yet: sprites added or replaced from image files and URLs,
// backgrounds made from files, colours, gradients and captured pictures, and the background copies. Each answers
// failure (no new resource, nothing changed) until the work that builds them replaces it with its own header.
#include <cstdint>

class CBackground;

int Sprite_Add(const char* file, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorig,
               int yorig);
bool Sprite_Replace(int index, const char* file, int frames, bool precise, bool transparent, bool smooth, bool preload,
                    int xorig, int yorig);
int Sprite_AddAlpha(const char* file, int frames, bool precise, bool preload, int xorig, int yorig);
bool Sprite_ReplaceAlpha(int index, const char* file, int frames, bool precise, bool preload, int xorig, int yorig);

int Background_Add(const char* file, bool transparent, bool smooth, bool preload);
bool Background_Replace(int index, const char* file, bool transparent, bool smooth, bool preload);
int Background_AddAlpha(const char* file, bool smooth);
bool Background_ReplaceAlpha(int index, const char* file, bool smooth);
int Background_Duplicate(int index);
bool Background_Assign(int index, int source);
bool Background_CreateColour(CBackground* background, int width, int height, int colour, bool preload);
bool Background_CreateGradient(CBackground* background, int width, int height, int colour1, int colour2, int kind,
                               bool preload);
// A captured picture of 32-bit words (red in the lowest byte) becomes the background's image.
bool Background_CreateFromPixels(CBackground* background, const uint32_t* pixels, int width, int height,
                                 bool transparent, bool smooth, bool preload, bool keepAlpha);
bool Background_SetAlphaFromBackground(CBackground* target, const CBackground* source);
