// The GIF recorder: recordings of surface frames written with giflib into a growing buffer and saved as a file.
// Its operations have built-in signatures but are registered under no name.
#pragma once
#include "Files/Code/Builtins.h"

struct RValue;
class CInstance;

// (width, height): the slot of the new recording, -1 on failure.
TK_BUILTIN(GifRecorder_Create);
// (slot, surface, delay in hundredths of a second): 0 when a frame was added, -1 otherwise.
TK_BUILTIN(GifRecorder_AddFrame);
// (slot, file name): writes the GIF into the save area and frees the slot; 0, or -1 for a bad slot.
TK_BUILTIN(GifRecorder_Save);
