// The drawing-state setters and the render and sampler states each one writes: blend modes, colour write mask,
// culling, hidden surfaces, lighting, shading, fog, depth writes, the alpha reference, and the filtering and
// wrapping of one stage or all.
#include "Files/Graphics/GPUState.h"

#include "Files/Graphics/DrawMode.h"

#include <gtest/gtest.h>

namespace
{
// The render states and the flags are both global, so both are put back before and after each
// test; otherwise the result of one test would depend on which ran before it.
class GPUStateSetters : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GR_D3D_InitStates();
        GR_D3D_ResetStateFlags();
    }
    void TearDown() override
    {
        GR_D3D_InitStates();
        GR_D3D_ResetStateFlags();
    }
};

struct SBlend
{
    int src, dst;
};

// Reads the current colour blend factors and, on the way, expects the alpha factors to equal them,
// so every use also checks that a setter wrote both pairs.
SBlend Blend()
{
    EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlendAlpha), GR_D3D_GetRenderState(RS_SrcBlend));
    EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlendAlpha), GR_D3D_GetRenderState(RS_DestBlend));
    return {GR_D3D_GetRenderState(RS_SrcBlend), GR_D3D_GetRenderState(RS_DestBlend)};
}
} // namespace

TEST_F(GPUStateSetters, BlendModes)
{
    const struct
    {
        // Modes 9 and -1 lie outside the 0 to 3 listed and give the same factors as mode 0, which
        // are 5 and 6.
        int mode, src, dst;
    } cases[] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {9, 5, 6}, {-1, 5, 6}};
    for (const auto& c : cases)
    {
        // Factors 11 and 12 appear in no case, so a mode that wrote nothing would leave them
        // behind and fail instead of passing on the previous case's values.
        GR_D3D_SetBlendModeExt(11, 12);
        GR_D3D_SetBlendMode(c.mode);
        const SBlend b = Blend();
        EXPECT_EQ(b.src, c.src) << "mode " << c.mode;
        EXPECT_EQ(b.dst, c.dst) << "mode " << c.mode;
    }
    GR_D3D_SetBlendModeExt(7, 9);
    const SBlend b = Blend();
    EXPECT_EQ(b.src, 7);
    EXPECT_EQ(b.dst, 9);
}

TEST_F(GPUStateSetters, SwitchesWriteTheirRenderStates)
{
    GR_D3D_SetColourWriteEnable(true, false, true, false);
    // Each argument is one bit of the mask, the first being the lowest: first and third give 1 + 4
    // = 5, second and fourth give 2 + 8 = 10, all four give 15.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 5);
    GR_D3D_SetColourWriteEnable(false, true, false, true);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 10);
    GR_D3D_SetColourWriteEnable(true, true, true, true);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 15);

    const struct
    {
        void (*set)(bool);
        // The values are not plain booleans for every state: culling goes between 2 and 0, and
        // shading between 2 and 1.
        int state, on, off;
        const char* name;
    } cases[] = {
        {GR_D3D_SetCulling, RS_CullMode, 2, 0, "culling"},
        {GR_D3D_SetLighting, RS_Lighting, 1, 0, "lighting"},
        {GR_D3D_SetShading, RS_Shading, 2, 1, "shading"},
        {GR_D3D_SetZWriteEnable, RS_ZWriteEnable, 1, 0, "depth writes"},
    };
    // On is checked before off, so the off value has to replace the on value and cannot just be
    // what the reset left.
    for (const auto& c : cases)
    {
        c.set(true);
        EXPECT_EQ(GR_D3D_GetRenderState(c.state), c.on) << c.name;
        c.set(false);
        EXPECT_EQ(GR_D3D_GetRenderState(c.state), c.off) << c.name;
    }

    // Hidden-surface removal is asked for, and only tests depth in 3D mode.
    ASSERT_FALSE(GR_D3D_Get3DMode());
    GR_D3D_SetHidden(false);
    EXPECT_FALSE(g_GPUStateFlags.hiddenRequest);
    GR_D3D_SetHidden(true);
    EXPECT_TRUE(g_GPUStateFlags.hiddenRequest);
    // The request is kept in the flags, but the depth test state stays 0 because 3D mode is off,
    // as asserted above.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ZEnable), 0);

    GR_D3D_SetAlphaTestRef(77);
    EXPECT_EQ(GR_D3D_GetAlphaTestRef(), 77);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaRef), 77);
    GR_D3D_SetPerspective(false);
    EXPECT_FALSE(GR_D3D_GetPerspective());
    GR_D3D_SetPerspective(true);
    EXPECT_TRUE(GR_D3D_GetPerspective());
    EXPECT_EQ(GR_D3D_GetFogMode(), 1);
}

TEST_F(GPUStateSetters, FogKeepsItsSettingsAndWritesThemWhenOn)
{
    GR_D3D_SetFog(true, 0x12345678, 10, 500);
    EXPECT_TRUE(g_GPUStateFlags.fogEnable);
    // The top byte of the given colour is replaced by 0xFF, so 0x12345678 is kept as 0xFF345678.
    // The cast makes the comparison unsigned.
    EXPECT_EQ(static_cast<uint32_t>(g_GPUStateFlags.fogColour), 0xFF345678u);
    EXPECT_EQ(g_GPUStateFlags.fogStart, 10.0f);
    EXPECT_EQ(g_GPUStateFlags.fogEnd, 500.0f);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogEnable), 1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogMode), 3);
    EXPECT_EQ(static_cast<uint32_t>(GR_D3D_GetRenderState(RS_FogColour)), 0xFF345678u);
    // Render states are read as integers, so the distances are compared in the form GR_FloatBits
    // gives and not as floats.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogStart), GR_FloatBits(10.0f));
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogEnd), GR_FloatBits(500.0f));

    // Switching fog off still stores the new colour and distances in the flags, but of the render
    // states only the enable is expected to change: the end flag becomes 2 while RS_FogEnd still
    // holds 500.
    GR_D3D_SetFog(false, 0x00FF00, 1, 2);
    EXPECT_FALSE(g_GPUStateFlags.fogEnable);
    EXPECT_EQ(static_cast<uint32_t>(g_GPUStateFlags.fogColour), 0xFF00FF00u);
    EXPECT_EQ(g_GPUStateFlags.fogStart, 1.0f);
    EXPECT_EQ(g_GPUStateFlags.fogEnd, 2.0f);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogEnable), 0);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogEnd), GR_FloatBits(500.0f)) << "the other fog states stay as they were";
}

TEST_F(GPUStateSetters, FilteringAndWrappingOfOneStageOrAll)
{
    GR_D3D_SetInterpolation(true);
    GR_D3D_SetRepeat(true);
    // The single-stage calls must follow the calls for all stages, which would otherwise overwrite
    // them. Different stages, 3 and 5, show that filtering and wrapping are set independently.
    GR_D3D_SetInterpolationExt(3, false);
    GR_D3D_SetRepeatExt(5, false);
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
    {
        SCOPED_TRACE(stage);
        // The address state is the reverse of the repeat flag: stage 5, with repeat off, has
        // address state 1 and flag 0, and the others have 0 and 1.
        const int linear = stage == 3 ? 0 : 1, clamp = stage == 5 ? 1 : 0;
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_MagFilter), linear);
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_MinFilter), linear);
        EXPECT_EQ(g_GPUStateFlags.interpolate[stage], linear);
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_AddressU), clamp);
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_AddressV), clamp);
        EXPECT_EQ(g_GPUStateFlags.repeat[stage], 1 - clamp);
    }
    // The getters without a stage still report true although stages 3 and 5 were switched off, so
    // they do not mean that every stage agrees.
    EXPECT_TRUE(GR_D3D_GetInterpolation());
    EXPECT_TRUE(GR_D3D_GetRepeat());
    // Stages outside the table are ignored.
    GR_D3D_SetInterpolationExt(GPU_SAMPLER_STAGE_COUNT, false);
    // The two calls try one index past the last stage and one before the first; stage 0 is then
    // read to show that it kept its values.
    GR_D3D_SetRepeatExt(-1, false);
    EXPECT_EQ(GR_D3D_GetSamplerState(0, SS_MagFilter), 1);
    EXPECT_EQ(GR_D3D_GetSamplerState(0, SS_AddressU), 0);

    GR_D3D_SetInterpolation(false);
    GR_D3D_SetRepeat(false);
    EXPECT_FALSE(GR_D3D_GetInterpolation());
    EXPECT_FALSE(GR_D3D_GetRepeat());
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
    {
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_MinFilter), 0) << stage;
        EXPECT_EQ(GR_D3D_GetSamplerState(stage, SS_AddressV), 1) << stage;
    }
}

TEST_F(GPUStateSetters, ResetFlags)
{
    // Each setting is first moved away from its reset value, so the checks below cannot pass
    // merely because the fixture has already reset the flags.
    GR_D3D_SetInterpolation(false);
    GR_D3D_SetRepeat(true);
    GR_D3D_SetHidden(false);
    GR_D3D_SetPerspective(false);
    GR_D3D_SetFog(true, 0xABCDEF, 3, 4);
    GR_D3D_ResetStateFlags();
    for (int stage = 0; stage < GPU_SAMPLER_STAGE_COUNT; ++stage)
    {
        EXPECT_EQ(g_GPUStateFlags.interpolate[stage], 1) << stage;
        EXPECT_EQ(g_GPUStateFlags.repeat[stage], 0) << stage;
    }
    EXPECT_TRUE(g_GPUStateFlags.hiddenRequest);
    EXPECT_TRUE(g_GPUStateFlags.perspective);
    EXPECT_FALSE(g_GPUStateFlags.fogEnable);
    EXPECT_EQ(g_GPUStateFlags.fogColour, 0);
    EXPECT_EQ(g_GPUStateFlags.fogStart, 0.0f);
    // The fog range resets to 0 and 1, not to two zeros, so code relying on the defaults sees an
    // end beyond the start.
    EXPECT_EQ(g_GPUStateFlags.fogEnd, 1.0f);
}
