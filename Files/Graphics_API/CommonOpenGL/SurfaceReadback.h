#pragma once
// Reading a surface's pixels into memory and copying between surfaces.

// w x h pixels at (x, y) of the texture-table entry's render target as RGBA rows, top row first, after the pending
// batch is drawn. Null when the texture has no framebuffer, the block does not lie inside it or memory runs out;
// the caller frees the block with TK_FREE.
unsigned char* GR_Surface_ReadPixels(int texture, int x, int y, int w, int h);
// Draws the ws x hs block at (xs, ys) of the source texture at (x, y) of the current target, which is the
// destination; with blending off (the caller's render states) the destination takes the source's pixels.
void GR_Surface_Copy(int destTexture, int x, int y, int srcTexture, int xs, int ys, int ws, int hs);
