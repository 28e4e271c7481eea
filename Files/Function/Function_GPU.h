// The GPU-state built-ins: the gpu_ setters and getters, the state stack and the state as a ds_map (new-format
// data), the alpha-blend switch (old-format data) and the flushes (both).
#pragma once

// Registers the rows for the data's format; called by the 3D group's registration.
void GPU_RegisterBuiltins(bool newFormat);
