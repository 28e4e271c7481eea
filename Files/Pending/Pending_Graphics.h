#pragma once
// Placeholders for graphics-layer work not built yet: the display size is not recorded, and the services below do
// the least harmless thing. The work that replaces each entry deletes it here.

#include <cstdint>

void GR_SetInitialDisplaySize(int width, int height);

// Services other subsystems will provide to the graphics core; each does the least harmless thing until the work
// that replaces it lands.
// Vertex buffers released at shutdown and device reset.
void Pending_Graphics_ReleaseVertexBuffers();
// Shutdown: the default shaders are not freed here; the GL context that holds them goes with the device.
void GR_FreeDefaultShaders();
// Chooses the checking (true) or the release forms of the vertex-builder built-ins; none is registered yet.
void VertexBuilder_SetMode(bool validating);
