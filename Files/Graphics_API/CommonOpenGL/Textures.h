#pragma once

#include <cstdint>

// The GL texture manager: one SGLTexture per texture, lazy upload on first bind, mip levels on demand,
// binding to 8 texture stages with their sampler settings, framebuffers for render targets and the stack of
// render targets.

enum EGLTextureFlags
{
    GLTEX_NOSCALE = 0x2,
    GLTEX_NPOT = 0x4,
    GLTEX_WANTMIPS = 0x10,
    GLTEX_HASMIPS = 0x20,
    GLTEX_FROMIMAGE = 0x40,
    // The image data did not decode; it is not tried again (its bytes never change).
    GLTEX_DECODEFAILED = 0x80,
};

// Flag of CreateGLTexture asking for a render target.
constexpr int GLTEX_CREATE_FRAMEBUFFER = 0x2;

struct SGLTexture
{
    int format;
    int width;
    int height;
    int extra;
    int flags;
    int glName;
    int framebuffer;
    int depthBuffer;
    int stencilBuffer;
    uint32_t* pixelAlloc;
    uint32_t* pixels;
    const uint8_t* source;
    int sourceSize;
    SGLTexture* next;
    // Made-once number of this texture: a texture made after another was freed can get its address, never its serial.
    uint64_t serial;
};

struct STextureInfo
{
    int width;
    int height;
    int bitsPerPixel;
    int format;
};

constexpr int TEXTURE_STAGE_COUNT = 8;
constexpr int SAMPLER_SETTINGS_PER_STAGE = 9;
constexpr int RENDER_TARGET_STACK = 100;

// Vertical flip sign: +1 while drawing to the window, -1 while a surface is the render target.
extern int g_VerticalFlipSign;

SGLTexture* CreateGLTexture(int width, int height, int extra, int flags, int format);
SGLTexture* CreateTextureFromData(const void* data, int size, STextureInfo* info, int format, bool scalable);
SGLTexture* CreateTextureFromPixels(const uint32_t* pixels, int width, int height, STextureInfo* info);
bool SetTexturePixels(SGLTexture* texture, int width, int height, const uint32_t* pixels);
void LoadTexture(SGLTexture* texture, bool resetStage, int mipMode);
void LoadTextureData(SGLTexture* texture, bool resetStage, int mipMode);
int LoadTextureFromPNG(SGLTexture* texture, int mipMode);
void CreateTexture(SGLTexture* texture, int width, int height);
void SetTexture(int stage, SGLTexture* texture);
void ApplyTextureSampler();
void SelectTextureStage(int stage);
void BindDefaultTexture();
void PrefetchTexture(SGLTexture* texture);
void FlushTexture(SGLTexture* texture);
void FreeGLTexture(SGLTexture* texture);
bool UpdateTextureRect(SGLTexture* texture, int x, int y, int width, int height);
const uint32_t* GetTexturePixels(SGLTexture* texture, bool* mustFree);
int GetMaxTextureSize();
void CreateDefaultTexture();
void FreeDefaultTexture();
SGLTexture* GetDefaultTexture();
// The list of all textures, newest first.
SGLTexture* GetTextureList();
// Texture of a stage (null: the default texture or nothing) and the current stage.
SGLTexture* GetStageTexture(int stage);
int GetCurrentTextureStage();
// Forgets what the current stage holds (frame end).
void ClearCurrentStageRecord();
// Sampler settings 0-8 of a stage, written by the GPU state translator.
void SetTextureSamplerSetting(int stage, int state, int32_t value);
void SetTextureForceFlush(bool force);
uint32_t GetTextureBindCount();
void GenerateMipMaps(SGLTexture* texture, int width, int height, int bytesPerPixel, const uint8_t* pixels);

// Render targets.
bool PushRenderTarget();
bool PushSurfaceTarget();
void PopRenderTarget();
void SetFramebufferTarget(int framebuffer, int width, int height);
bool SetSurfaceTarget(int slot, SGLTexture* texture);
bool ResetSurfaceTarget();
void SetDrawBuffers();
void BindFramebuffer(int framebuffer);
int GetRenderTargetIndex();
// True when the texture is the current target of drawing (its framebuffer or an extra colour target).
bool IsTextureCurrentTarget(const SGLTexture* texture);
int GetCurrentFramebuffer();
void GetCurrentTargetSize(int* width, int* height);
// Viewport saved by PushSurfaceTarget.
void GetSavedSurfaceViewport(int* viewport);
// Forgets every GL object of the render-target bookkeeping (context loss, tests).
void ResetRenderTargets();
