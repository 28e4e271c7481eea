#pragma once
// Stand-in for the graphics core's write of RGBA rows into a whole texture (the read-back work): a real upload of the
// rows, top row first, until the graphics side offers its own. The work that lands it deletes this file.
#include <cstdint>

void Pending_Surface_WritePixels(int texture, const uint8_t* rgba, int width, int height);
