#pragma once
// Reading the back buffer into memory.

// w x h pixels of the back buffer as RGBA rows, top row first; x and y are window pixels from the top-left. The
// batch is flushed first. Null when w or h is below 1 or memory runs out; the caller frees the block with TK_FREE.
unsigned char* GR_Screen_ReadPixels(int x, int y, int w, int h);
