#pragma once
// Stand-in for the performance overlay's flag word until the graphics core's overlay is built: the word is kept
// here and nothing draws it. Bit value 2 is the frame-rate display.
#include <cstdint>

uint32_t Overlay_GetFlags();
void Overlay_SetFlags(uint32_t flags);
