#pragma once
// Moving pixels between textures, surfaces and memory: reading a texture or a surface, writing into a surface, and
// copying part of a texture into a surface. Each flushes the batch first. Blocks are RGBA rows of w x 4 bytes,
// allocated with TK_ALLOC; the caller frees them.

// w x h pixels at (x, y) of a texture-table entry: its decoded pixels when it has no framebuffer and no GL texture
// (or the global texture scale is not 1), else read from GL. Null when the block does not lie inside the texture or
// the texture has neither.
unsigned char* GR_Texture_ReadPixels(int texture, int x, int y, int w, int h);
// w x h pixels at (x, y) of the texture-table entry's render target, top row first. Null when the texture has no
// framebuffer, the block does not lie inside it or memory runs out.
unsigned char* GR_Surface_ReadPixels(int texture, int x, int y, int w, int h);
// Writes a w x h block of pixels into the texture at (x, y), clipped to the texture.
void GR_Surface_WritePixels(const unsigned char* pixels, int texture, int x, int y, int w, int h);
// Draws the w x h block at (xs, ys) of the source texture at (x, y) of the destination's framebuffer with the
// current render states; the matrices, the viewport and the framebuffer of drawing are restored afterwards.
void GR_Surface_Copy(int destTexture, int x, int y, int srcTexture, int xs, int ys, int w, int h);
