#pragma once
// Placeholder for the lookup of the game's embedded images (EMBI) until their reader is built: the game has none.
struct TKTPageEntry;

// The texture-page entry of the first embedded image whose name contains the text; null when there is none.
TKTPageEntry* EmbeddedImage_FindContaining(const char* text);
