#pragma once
// Placeholders for graphics-layer work not built yet: the display size is not recorded, and the default shaders are
// not freed at shutdown. The work that replaces each entry deletes it here.

#include <cstdint>

void GR_SetInitialDisplaySize(int width, int height);

// Shutdown: the default shaders are not freed here; the GL context that holds them goes with the device.
void GR_FreeDefaultShaders();
