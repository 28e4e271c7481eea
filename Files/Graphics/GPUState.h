#pragma once

#include <cstdint>

// The Direct3D-style GPU state block: 36 render states and 10 sampler states for each of 8 texture stages.
// Setters only record values; the vertex batch applies the dirty ones to OpenGL before it draws.

constexpr int GPU_RENDER_STATE_COUNT = 36;
constexpr int GPU_SAMPLER_STAGE_COUNT = 8;
constexpr int GPU_SAMPLER_STATES_PER_STAGE = 10;
constexpr int GPU_SAMPLER_ENTRY_COUNT = GPU_SAMPLER_STAGE_COUNT * GPU_SAMPLER_STATES_PER_STAGE;
constexpr int GPU_STATE_STACK_DEPTH = 32;

enum ERenderState
{
    RS_ZEnable = 1,
    RS_Shading = 3,
    RS_ZWriteEnable = 4,
    RS_AlphaTestEnable = 5,
    RS_SrcBlend = 6,
    RS_DestBlend = 7,
    RS_CullMode = 8,
    RS_ZFunc = 9,
    RS_AlphaRef = 10,
    RS_AlphaFunc = 11,
    RS_AlphaBlendEnable = 12,
    RS_FogEnable = 13,
    RS_FogColour = 15,
    RS_FogMode = 16,
    RS_FogStart = 17,
    RS_FogEnd = 18,
    RS_Lighting = 21,
    RS_ColourWriteEnable = 24,
    RS_StencilEnable = 25,
    RS_StencilFail = 26,
    RS_StencilZFail = 27,
    RS_StencilPass = 28,
    RS_StencilFunc = 29,
    RS_StencilRef = 30,
    RS_StencilReadMask = 31,
    RS_StencilWriteMask = 32,
    RS_SeparateAlphaBlend = 33,
    RS_SrcBlendAlpha = 34,
    RS_DestBlendAlpha = 35,
};

enum ESamplerState
{
    SS_MagFilter = 0,
    SS_MinFilter = 1,
    SS_AddressU = 2,
    SS_AddressV = 3,
    SS_MipFilter = 4,
    SS_MinMip = 5,
    SS_MaxMip = 6,
    SS_MipBias = 7,
    SS_MaxAniso = 8,
    SS_MipEnable = 9,
};

struct SGPUState
{
    uint64_t renderDirty;
    uint64_t samplerDirty;
    int32_t appliedRender[GPU_RENDER_STATE_COUNT];
    int32_t appliedSampler[GPU_SAMPLER_ENTRY_COUNT];
    int32_t render[GPU_RENDER_STATE_COUNT];
    int32_t sampler[GPU_SAMPLER_ENTRY_COUNT];
    uint64_t anyDirty;
    int32_t stack[GPU_STATE_STACK_DEPTH][GPU_RENDER_STATE_COUNT + GPU_SAMPLER_ENTRY_COUNT];
    int32_t stackDepth;
};

extern SGPUState g_GPUState;

void GR_D3D_SetRenderState(int state, int32_t value);
void GR_D3D_SetSamplerState(int stage, int state, int32_t value);
int32_t GR_D3D_GetRenderState(int state);
int32_t GR_D3D_GetSamplerState(int stage, int state);
int GR_D3D_PushState();
void GR_D3D_PopState();
void GR_D3D_ApplyDirtyStates();
void GR_D3D_ForceApplyStates();
void GR_D3D_InitStates();
// Writes render states 1-35 as little-endian int32 into out (35 * 4 bytes); returns 35.
int GR_D3D_WriteRenderStates(uint8_t* out);

// Float states (fog start/end, mip levels and bias) hold the bit pattern of a 32-bit float.
int32_t GR_FloatBits(float value);
float GR_BitsFloat(int32_t bits);

// Convenience setters behind the draw_set_*, d3d_set_* and texture_set_* built-ins.
void GR_D3D_SetBlendMode(int mode);
void GR_D3D_SetBlendModeExt(int source, int destination);
void GR_D3D_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha);
void GR_D3D_SetCulling(bool cull);
void GR_D3D_SetHidden(bool hidden);
void GR_D3D_SetLighting(bool lighting);
void GR_D3D_SetShading(bool smooth);
void GR_D3D_SetFog(bool enable, int32_t colour, int16_t start, int16_t end);
void GR_D3D_SetZWriteEnable(bool enable);
void GR_D3D_SetAlphaTest(bool enable);
bool GR_D3D_GetAlphaTest();
void GR_D3D_SetAlphaTestRef(int32_t ref);
int32_t GR_D3D_GetAlphaTestRef();
void GR_D3D_SetPerspective(bool perspective);
bool GR_D3D_GetPerspective();
void GR_D3D_SetInterpolation(bool linear);
void GR_D3D_SetInterpolationExt(int stage, bool linear);
void GR_D3D_SetRepeat(bool repeat);
void GR_D3D_SetRepeatExt(int stage, bool repeat);
bool GR_D3D_GetRepeat();
bool GR_D3D_GetInterpolation();
void GR_D3D_SetTextureBlending(bool enable);
int GR_D3D_GetFogMode();
// Other device state of the setters: per-stage interpolation and repeat flags, the depth-test request of
// d3d_set_hidden, the perspective flag and the stored fog settings of d3d_set_fog.
struct SGPUStateFlags
{
    uint8_t interpolate[GPU_SAMPLER_STAGE_COUNT];
    uint8_t repeat[GPU_SAMPLER_STAGE_COUNT];
    bool hiddenRequest;
    bool perspective;
    bool fogEnable;
    int32_t fogColour;
    float fogStart;
    float fogEnd;
};
extern SGPUStateFlags g_GPUStateFlags;
void GR_D3D_ResetStateFlags();
// Device start and reset: re-establishes blend, depth test, fog, filtering and wrapping, then force-applies.
void GR_D3D_ReapplyStates();

// The OpenGL translators: a render state into GL calls or shader-side values, a sampler state into the
// texture manager's per-stage table.
void GR_GL_SetRenderState(int state, int32_t value);
void GR_GL_SetSamplerState(int stage, int state, int32_t value);
// The same in two steps, for many states at once: each stored in the table, then each stage's table applied once.
void GR_GL_StoreSamplerState(int stage, int state, int32_t value);
void GR_GL_ApplySamplerStage(int stage);

// Shader-side values written by the translator and read by program selection and uniform upload.
struct SGLShaderSideState
{
    bool alphaTest;
    float alphaRef;
    bool fog;
    int32_t fogColour;
    float fogStart;
    float fogEnd;
    bool lighting;
    int32_t cull;
};
extern SGLShaderSideState g_GLShaderSide;
// Applies the last cull value again (its front face depends on the vertical flip sign).
void GR_GL_ReapplyCull();
// GL constants of the translation tables.
uint32_t GR_GL_CompareFunc(int32_t value);
uint32_t GR_GL_BlendFactor(int32_t value);
uint32_t GR_GL_StencilOp(int32_t value);
