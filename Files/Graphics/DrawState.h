#pragma once
// The drawing state as a whole: font, text alignment and draw colour back to their start values at game end, and
// released at shutdown.

// Current font -1, alignments 0, draw colour opaque black.
void Draw_ResetState();
// Deletes the default font, then resets as Draw_ResetState does.
void Draw_FreeState();
