// Run-time sprites added to or replaced in the sprite table: from image files (the save area first, then the game
// folder), from URLs (loaded asynchronously, the game told by an image-loaded event), and from pixels.
#pragma once
#include <cstdint>

class HTTP_REQ_CONTEXT;

// A new sprite from a file or an "http://" / "https://" URL; the new index, or -1 when the file is missing or does not
// load. A URL gives its index at once and fills the sprite when the data arrives.
int Sprite_Add(const char* name, int frames, bool precise, bool transparent, bool smooth, bool preload, int xorig,
               int yorig);
// Loads a file or URL into an existing slot; true when a file loaded (a URL gives false at once).
bool Sprite_Replace(int index, const char* name, int frames, bool precise, bool transparent, bool smooth, bool preload,
                    int xorig, int yorig);
// The same keeping the picture's own alpha (no background removal, no smoothing); files only.
int Sprite_AddAlpha(const char* name, int frames, bool precise, int xorig, int yorig);
bool Sprite_ReplaceAlpha(int index, const char* name, int frames, bool precise, int xorig, int yorig);
// A new sprite from RGBA pixels cut into frames, keeping their alpha; -1 when they do not load.
int Sprite_AddFromPixels(const uint8_t* rgba, int width, int height, int frames, bool precise, bool smooth, int xorig,
                         int yorig);

// Completion and clean-up of a URL load on the request list.
int Sprite_AddAsyncCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
void Sprite_AddAsyncCleanup(HTTP_REQ_CONTEXT* record);

// Every active and deactivated instance of the current room drawing the sprite gets its bounding box recomputed and
// its place in the spatial index refreshed.
void Sprite_MarkInstancesDirty(int sprite);
