#pragma once
// Placeholders for the graphics layer's later Parts: shaders and embedded images are consumed, cameras do not exist.

#include <cstdint>

bool EmbeddedImage_LoadChunk(uint8_t* data, uint32_t size, uint8_t* base);
void GR_SetInitialDisplaySize(int width, int height);

// Services other subsystems will provide to the graphics core; each does the least harmless thing until the work
// that builds its Part replaces the calls.
// Runner core: the -intel clear option.
bool Pending_Graphics_IntelClear();
// Custom vertex formats: byte size of a custom format id, or -1 when the id is not a format.
int Pending_Graphics_CustomFormatSize(int id);
// Performance overlay and profiler.
void Pending_Graphics_OverlayFrameStart();
void Pending_Graphics_OverlayDraw();
void Pending_Graphics_ProfilerPush(const char* name);
void Pending_Graphics_ProfilerPop();
// Vertex buffers released at shutdown and device reset.
void Pending_Graphics_ReleaseVertexBuffers();
// Called before a modal message or dialog is shown; empty on this platform.

// Start-up and shutdown services of the graphics layer's later Parts: the tables, built-in families and
// state they set up do not exist yet, so there is nothing to set up or free.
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
// Chooses the checking (true) or the release forms of the vertex-builder built-ins; none is registered yet.
void VertexBuilder_SetMode(bool validating);
