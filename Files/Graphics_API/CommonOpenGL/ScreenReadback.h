#pragma once
// Reading the back buffer into memory.
#include <cstdint>

// w x h pixels of the back buffer as RGBA rows, top row first; x and y are window pixels from the top-left. The
// batch is flushed first. Null when w or h is below 1 or memory runs out; the caller frees the block with TK_FREE.
unsigned char* GR_Screen_ReadPixels(int x, int y, int w, int h);
// The pixel at window pixel (x, y) as a word with red in the low byte; 0 when it cannot be read.
uint32_t GR_Screen_GetPixel(int x, int y);
// A 32-bit platform bitmap of the w x h block at (x, y), the block clipped to the current view rectangle (x and y
// below 0 become 0 without shrinking w or h); null when nothing is left. The caller deletes it.
class TBitmap;
TBitmap* GR_Screen_GrabBitmap(int x, int y, int w, int h);
