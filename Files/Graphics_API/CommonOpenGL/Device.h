#pragma once

#include <cstdint>

// The graphics device: the OpenGL layer under all drawing (start-up, probe, viewport, 2D view, frames).

struct SDeviceCaps
{
    int maxTextureSize;
    bool nonPowerOfTwo;
    bool vertexBuffers;
    bool depth24;
    bool packedDepthStencil;
    bool separateStencil;
    bool anisotropic;
    int maxAnisotropy;
    bool lodRange;
    bool lodBias;
    char* glslVersion;
};
extern SDeviceCaps g_DeviceCaps;

struct SGLTexture;

bool GR_D3D_Init(void* window, int width, int height, uint32_t options);
bool GR_D3D_IsInitialised();
void GR_D3D_ProbeCaps();
// Whether the current context lists the extension by its whole name.
bool GR_GL_HasExtension(const char* name);
void GR_D3D_SetViewport(int x, int y, int w, int h);
void GR_D3D_ApplyViewport(int x, int y, int w, int h);
void GR_D3D_GetViewport(int* x, int* y, int* w, int* h);
void GR_D3D_GetAppliedViewport(int* x, int* y, int* w, int* h);
// The viewport as GL holds it: rows counted from the bottom, the size within GL's largest viewport.
void GR_D3D_GetGLViewport(int* x, int* y, int* w, int* h);
void GR_D3D_SetScreenSize(int w, int h);
void GR_D3D_GetScreenSize(int* w, int* h);
void GR_D3D_SetView2D(float x, float y, float w, float h, float angle);
void GR_D3D_SetViewRect(float x, float y, float w, float h, float angle);
void GR_D3D_GetViewRect(int* x1, int* y1, int* x2, int* y2);
// The part of the view rectangle whose port pixels land on the render target (drawing elsewhere is clipped away);
// false when none do.
bool GR_D3D_GetVisibleViewRect(int* x1, int* y1, int* x2, int* y2);
void GR_D3D_GetView2D(float* x, float* y, float* w, float* h, float* angle);
void GR_D3D_InvalidateCullRect();
void GR_D3D_UpdateCullRect();
void GR_D3D_GetCullRect(int* x1, int* y1, int* x2, int* y2);
bool GR_D3D_ResetDevice();
bool Start_Frame();
bool End_Frame(bool present);
// The number of frames ended so far (the glyph caches' frame stamps).
uint32_t GR_D3D_GetFrameNumber();
bool GR_D3D_PresentRequested();
int64_t GR_D3D_LastEndFrameMicros();
// The display size the OpenGL view records (the screen's size); it stands from then on.
void GR_D3D_SetDisplaySize(int w, int h);
// The game header's window size, which serves as the display size until the view records one.
void GR_SetInitialDisplaySize(int w, int h);
int GR_D3D_GetDisplayWidth();
int GR_D3D_GetDisplayHeight();
int GR_D3D_GetDisplayFrequency();
int GR_D3D_GetColourDepth();
bool GR_D3D_SetDisplayMode(int w, int h, int depth, int frequency);
void GR_D3D_SetDisplayReset(int antialias, int vsync);
int GR_D3D_GetVSync();
void GR_D3D_PrepareForMessage();
bool GR_D3D_ShadersSupported();
void GR_D3D_CheckGLError(const char* label);
void GR_D3D_Shutdown();
void GR_D3D_ReleaseResources();
bool GR_D3D_GetInterpolateOption();
bool GR_D3D_GetKeepAspectOption();
// Projection description of the last 2D view or overlay projection.
bool GR_D3D_IsOrthographic();
void GR_D3D_SetProjectionInfo(bool orthographic, float znear, float zfar);
void GR_D3D_GetProjectionInfo(bool* orthographic, float* znear, float* zfar);
// The device's one-pixel white texture used by every untextured primitive.
int GR_D3D_GetWhiteTextureIndex();
SGLTexture* GR_D3D_GetWhiteTexture();
