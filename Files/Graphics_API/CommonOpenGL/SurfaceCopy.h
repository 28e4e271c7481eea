#pragma once

struct SGLTexture;

// Where a surface's texels land on the window when its quad is drawn texel for pixel, in GL window pixels (rows
// counted from the bottom): (x0, y0) is the corner its first texel row and column go to, (x1, y1) the opposite one.
struct SSurfaceCopyRect
{
    int x0, y0, x1, y1;
};

// Whether a quad from room position (left, top) to (right, bottom) at depth z, textured with a width x height texel
// area from its first texel, lands texel for pixel on the current target under the current transforms: axis-aligned,
// unscaled, on whole pixels, inside the viewport and within the depth range. rect receives where it lands.
bool GR_GL_FindSurfaceCopy(float left, float top, float right, float bottom, float z, int width, int height,
                           SSurfaceCopyRect* rect);

// Copies the surface texture's first width x height texels onto the window's rectangle, as its framebuffer holds
// them; false (nothing done) where the device cannot copy between framebuffers or the window is multisampled.
bool GR_GL_CopySurfaceToWindow(const SGLTexture* texture, int width, int height, const SSurfaceCopyRect& rect);
