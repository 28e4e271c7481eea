// Splash picture helpers of the OpenGL view: load a picture into a texture and draw it over the view.
#pragma once

#include <cstddef>

struct TKTexture
{
    int width = 0;
    int height = 0;
    unsigned int tid = 0;
};

// Uploads pixels (1 luminance, 2 luminance-alpha, 3 RGB, 4 RGBA bytes per pixel; others read as RGB).
bool TKOpenGLUtility_LoadTextureData(const unsigned char* pixels, int width, int height, int bpp, TKTexture& into);
// Decodes PNG bytes and uploads them; a picture that cannot be decoded leaves an empty texture.
bool TKOpenGLUtility_LoadTextureBytes(const unsigned char* bytes, size_t size, TKTexture& into);
// Loads a PNG file; a path that does not exist is looked up among the bundle's resources.
bool TKOpenGLUtility_LoadTextureFile(const char* path, TKTexture& into);
// Draws the texture centred over a view of the given size at the largest size that keeps its aspect ratio
// (shader pipeline).
void TKOpenGLUtility_RenderFullScreenProportional(const TKTexture& texture, double viewWidth, double viewHeight);
// Releases the splash program.
void TKOpenGLUtility_FreeProgram();
