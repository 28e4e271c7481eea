#pragma once
// Stand-in for the pixel read-back of surfaces until the graphics periphery builds it: the surface's framebuffer is
// read whole, row 0 at the top.

// A tracked block of width x height 32-bit pixels (red in bits 0-7, green 8-15, blue 16-23, alpha 24-31) and the
// surface's size; null (sizes 0) when the surface does not exist. The caller frees the block with TK_FREE.
unsigned int* GR_Surface_ReadPixels(int surface, int* width, int* height);
