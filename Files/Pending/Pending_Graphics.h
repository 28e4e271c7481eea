#pragma once
// Placeholders for graphics-layer work not built yet: embedded images are consumed, the display size is not recorded,
// and the services below do the least harmless thing. The work that replaces each entry deletes it here.

#include <cstdint>

bool EmbeddedImage_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void GR_SetInitialDisplaySize(int width, int height);

// Services other subsystems will provide to the graphics core; each does the least harmless thing until the work
// that replaces it lands.
// Runner core: the -intel clear option.
bool Pending_Graphics_IntelClear();
// Custom vertex formats: byte size of a custom format id, or -1 when the id is not a format.
int Pending_Graphics_CustomFormatSize(int id);
// Performance overlay.
void Pending_Graphics_OverlayFrameStart();
void Pending_Graphics_OverlayDraw();
// Called before a modal message or dialog is shown; empty on this platform.

// Start-up and shutdown services of graphics-layer work not built yet (circle tables, texture stages, the camera and
// vertex-format built-ins, the state stack, the default shaders): nothing is set up or freed until the work that
// replaces them lands.
void GR_InitCircleTables();
void GR_InitTextureStages();
void GR_PrepareGraphicsState();
void InitCameraFunctions();
void InitVertexFormatFunctions();
void GR_FreeStateStack();
void GR_FreeDefaultShaders();
// Frame counter of the timing overlay (the camera cache's last-use stamp); 0 until the overlay exists.
uint32_t Pending_Graphics_FrameCounter();
// The performance overlay's real frame rate (fps_real); 0 until the overlay exists.
float Pending_Graphics_RealFrameRate();
