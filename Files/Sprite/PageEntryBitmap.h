// Reading a frame back from its texture page: what duplicating a game-data sprite or background needs to own its
// pixels.
#pragma once

class CBitmap32;
struct TKTPageEntry;

// The scale at which a page holds the entry's image: crop width / source width, at least 1.
int PageEntry_Scale(const TKTPageEntry* entry);
// A new bitmap of the entry's full size divided by its scale, cleared to 0, with the source rectangle copied in at the
// offset divided by the scale (alpha kept); null when the page's pixels cannot be read or the rectangle lies outside.
CBitmap32* PageEntry_ReadBitmap(const TKTPageEntry* entry);
// Multiplies an entry's crop size by the scale and makes its full size the result (a bitmap read at 1/k size is drawn
// at the size of the entry it came from).
void PageEntry_ApplyScale(TKTPageEntry* entry, int scale);
