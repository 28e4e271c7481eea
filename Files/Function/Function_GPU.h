// The GPU-state built-ins: the gpu_ setters and getters, the state stack and the state as a ds_map (new-format
// data), the alpha-blend switch (old-format data) and the flushes (both).
#pragma once

// The rows of each format, registered by the 3D group in its order: the alpha-blend switch (old-format data), the
// two flushes (both formats), the gpu_ setters, getters and state stack (new-format data).
void GPU_RegisterOldFormatBuiltins();
void GPU_RegisterCommonBuiltins();
void GPU_RegisterNewFormatBuiltins();
