#pragma once

#include <cstdint>

// The table of images compiled into the executable. Layout, all integers 32-bit little-endian:
//   0: count of entries; 4 + 8n: size of entry n; 8 + 8n: offset of entry n's data from the start of the table.
// Entries 1-14 are the particle shapes, 15 the debug font image and 17 the start-up splash.
constexpr int EMBEDDED_SPLASH_ENTRY = 17;

// The table built into this program (generated at build time by tools/embedded-resources).
extern const unsigned char g_EmbeddedResourceTable[];
// The debug font's glyphs for characters 32 to 136 on entry 15: x, y, width (also the advance), height.
extern const unsigned char g_DebugFontGlyphs[105][4];

void EmbeddedResources_Init(const void* table);
int32_t EmbeddedResources_GetSize(int32_t n);
const void* EmbeddedResources_GetData(int32_t n);

// The splash image that the load state hands to the view, and its size.
const void* Runner_GetSplashData(int32_t* size);
