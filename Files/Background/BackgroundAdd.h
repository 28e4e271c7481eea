// Run-time backgrounds added to or replaced in the background table: from image files (the save area first, then
// the game folder) and from URLs (loaded asynchronously, the game told by an image-loaded event); copies.
#pragma once
#include <cstdint>

class HTTP_REQ_CONTEXT;

// A new background from a file or an "http://" / "https://" URL; the new index, or -1 when the file is missing or does
// not load. A URL gives its index at once and fills the background when the data arrives.
int Background_Add(const char* name, bool transparent, bool smooth, bool preload);
// Loads a file or URL into an existing slot; true when a file loaded (a URL gives false at once).
bool Background_Replace(int index, const char* name, bool transparent, bool smooth, bool preload);
// The same keeping the picture's own alpha (no background removal, no smoothing); files only.
int Background_AddAlpha(const char* name, bool preload);
bool Background_ReplaceAlpha(int index, const char* name, bool preload);
// A copy in a new slot owning its image (a game-data background is read back from its page); -1 unless the index
// holds a background.
int Background_Duplicate(int index);
// Copies the source into the destination slot (made when empty); a game-data source stays shared through its page.
bool Background_Assign(int destination, int source);

// Completion and clean-up of a URL load on the request list.
int Background_AddAsyncCallback(HTTP_REQ_CONTEXT* record, void* userData, int32_t* map);
void Background_AddAsyncCleanup(HTTP_REQ_CONTEXT* record);
