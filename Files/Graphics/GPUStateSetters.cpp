/*
 * Turns drawing settings into render and sampler states, and keeps in g_GPUStateFlags the requests
 * that have to be sent again later. The setters for depth, fog, filtering and repeat write the
 * flags and then send the states; blending, culling, lighting and shading are sent without being
 * stored, and perspective is stored without being sent. GR_D3D_ReapplyStates reads the depth, fog
 * and repeat requests back from the flags and sends them again.
 */
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/DrawMode.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <cmath>

SGPUStateFlags g_GPUStateFlags;

// Touches the flags and sends nothing; the depth, fog and repeat defaults reach the device when
// GR_D3D_ReapplyStates runs.
void GR_D3D_ResetStateFlags()
{
    SGPUStateFlags& f = g_GPUStateFlags;
    for (int i = 0; i < GPU_SAMPLER_STAGE_COUNT; ++i)
    {
        f.interpolate[i] = 1;
        f.repeat[i] = 0;
    }
    f.hiddenRequest = true;
    f.perspective = true;
    f.fogEnable = false;
    f.fogColour = 0;
    f.fogStart = 0.0f;
    f.fogEnd = 1.0f;
}

void GR_D3D_SetBlendMode(int mode)
{
    // The pair 5 and 6 stands unless a mode replaces part of it: mode 1 sends 5 and 2, mode 2
    // sends 5 and 4, mode 3 sends 1 and 4, and mode 0 or an unknown mode keeps 5 and 6.
    int src = 5, dst = 6;
    switch (mode)
    {
        case 1:
            dst = 2;
            break;
        case 2:
            dst = 4;
            break;
        case 3:
            src = 1;
            dst = 4;
            break;
        default:
            break;
    }
    GR_D3D_SetBlendModeExt(src, dst);
}

void GR_D3D_SetBlendModeExt(int source, int destination)
{
    GR_D3D_SetRenderState(RS_SrcBlend, source);
    GR_D3D_SetRenderState(RS_DestBlend, destination);
    GR_D3D_SetRenderState(RS_SrcBlendAlpha, source);
    GR_D3D_SetRenderState(RS_DestBlendAlpha, destination);
}

void GR_D3D_SetColourWriteEnable(bool red, bool green, bool blue, bool alpha)
{
    // One bit per channel: red and alpha alone give 1 | 8 = 9, all four give 15.
    GR_D3D_SetRenderState(RS_ColourWriteEnable, (red ? 1 : 0) | (green ? 2 : 0) | (blue ? 4 : 0) | (alpha ? 8 : 0));
}

void GR_D3D_SetCulling(bool cull)
{
    GR_D3D_SetRenderState(RS_CullMode, cull ? 2 : 0);
}

void GR_D3D_SetHidden(bool hidden)
{
    // The request is kept even outside 3D mode, where the state stays 0, so that
    // GR_D3D_ReapplyStates can turn it on once 3D mode is active.
    g_GPUStateFlags.hiddenRequest = hidden;
    GR_D3D_SetRenderState(RS_ZEnable, (GR_D3D_Get3DMode() && hidden) ? 1 : 0);
}

void GR_D3D_SetLighting(bool lighting)
{
    GR_D3D_SetRenderState(RS_Lighting, lighting ? 1 : 0);
}
void GR_D3D_SetShading(bool smooth)
{
    GR_D3D_SetRenderState(RS_Shading, smooth ? 2 : 1);
}

void GR_D3D_SetFog(bool enable, int32_t colour, int16_t start, int16_t end)
{
    SGPUStateFlags& f = g_GPUStateFlags;
    f.fogEnable = enable;
    // The top byte is forced to 255 whatever the caller passes, so sending the stored colour
    // through here again leaves it unchanged.
    f.fogColour = static_cast<int32_t>((static_cast<uint32_t>(colour) & 0xFFFFFF) | 0xFF000000u);
    f.fogStart = start;
    f.fogEnd = end;
    // Switching fog off still stores the colour and range above, but leaves the other fog states
    // on the device as they were.
    if (!enable)
    {
        GR_D3D_SetRenderState(RS_FogEnable, 0);
        return;
    }
    GR_D3D_SetRenderState(RS_FogEnable, 1);
    GR_D3D_SetRenderState(RS_FogMode, 3);
    GR_D3D_SetRenderState(RS_FogColour, f.fogColour);
    // Render states are integers, so the float range goes through GR_FloatBits instead of a
    // numeric cast.
    GR_D3D_SetRenderState(RS_FogStart, GR_FloatBits(f.fogStart));
    GR_D3D_SetRenderState(RS_FogEnd, GR_FloatBits(f.fogEnd));
}

void GR_D3D_SetZWriteEnable(bool enable)
{
    GR_D3D_SetRenderState(RS_ZWriteEnable, enable ? 1 : 0);
}

void GR_D3D_SetAlphaTest(bool enable)
{
    if (GR_D3D_IsInitialised()) GR_D3D_SetRenderState(RS_AlphaTestEnable, enable ? 1 : 0);
}

bool GR_D3D_GetAlphaTest()
{
    return GR_D3D_GetRenderState(RS_AlphaTestEnable) != 0;
}
void GR_D3D_SetAlphaTestRef(int32_t ref)
{
    GR_D3D_SetRenderState(RS_AlphaRef, ref);
}
int32_t GR_D3D_GetAlphaTestRef()
{
    return GR_D3D_GetRenderState(RS_AlphaRef);
}
void GR_D3D_SetPerspective(bool perspective)
{
    g_GPUStateFlags.perspective = perspective;
}
bool GR_D3D_GetPerspective()
{
    return g_GPUStateFlags.perspective;
}

void GR_D3D_SetInterpolationExt(int stage, bool linear)
{
    // A stage outside 0 to GPU_SAMPLER_STAGE_COUNT - 1 is dropped before it can index the flag
    // array.
    if (stage < 0 || stage >= GPU_SAMPLER_STAGE_COUNT) return;
    g_GPUStateFlags.interpolate[stage] = linear ? 1 : 0;
    GR_D3D_SetSamplerState(stage, SS_MagFilter, linear ? 1 : 0);
    GR_D3D_SetSamplerState(stage, SS_MinFilter, linear ? 1 : 0);
}

void GR_D3D_SetInterpolation(bool linear)
{
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        GR_D3D_SetInterpolationExt(stage, linear);
}

void GR_D3D_SetRepeatExt(int stage, bool repeat)
{
    if (stage < 0 || stage >= GPU_SAMPLER_STAGE_COUNT) return;
    g_GPUStateFlags.repeat[stage] = repeat ? 1 : 0;
    // The sampler value runs opposite to the flag: repeat stores 1 but sends 0.
    GR_D3D_SetSamplerState(stage, SS_AddressU, repeat ? 0 : 1);
    GR_D3D_SetSamplerState(stage, SS_AddressV, repeat ? 0 : 1);
}

void GR_D3D_SetRepeat(bool repeat)
{
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
        GR_D3D_SetRepeatExt(stage, repeat);
}

bool GR_D3D_GetRepeat()
{
    // Stage 0 answers for all stages; a change made to another stage by GR_D3D_SetRepeatExt does
    // not show here.
    return g_GPUStateFlags.repeat[0] != 0;
}
bool GR_D3D_GetInterpolation()
{
    return g_GPUStateFlags.interpolate[0] != 0;
}
void GR_D3D_SetTextureBlending(bool)
{
    GR_Batch_Flush();
}
int GR_D3D_GetFogMode()
{
    return 1;
}

void GR_D3D_ReapplyStates()
{
    if (!GR_D3D_IsInitialised()) return;
    const SGPUStateFlags& f = g_GPUStateFlags;
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 1);
    GR_D3D_SetRenderState(RS_ZEnable, (f.hiddenRequest && GR_D3D_Get3DMode()) ? 1 : 0);
    GR_D3D_SetFog(f.fogEnable, f.fogColour, static_cast<int16_t>(f.fogStart), static_cast<int16_t>(f.fogEnd));
    SetTexture(0, nullptr);
    // Filtering comes from the interpolate option rather than the stored flags, and this call
    // overwrites those flags on every stage.
    GR_D3D_SetInterpolation(GR_D3D_GetInterpolateOption());
    GR_Batch_Flush();
    GR_D3D_SetTextureBlending(true);
    // Stage 0's repeat flag is spread to every stage, replacing settings made for single stages.
    GR_D3D_SetRepeat(f.repeat[0] != 0);
    GR_D3D_ForceApplyStates();
}
