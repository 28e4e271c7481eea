/*
 * Checks the CPU-side record of render and sampler states and the initial light table, without
 * drawing anything. The fixture restores the default states and zeroes the dirty masks before each
 * test, so a bit set afterwards comes from the test's own calls. Setters change the recorded value
 * and its dirty bit, getters read the record back, and push and pop save and restore it through a
 * stack kept in the shared g_GPUState.
 */
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Lights.h"
#include "support/ConsoleCapture.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

class GPUState : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GR_D3D_InitStates();
        // Pretend everything reached OpenGL.
        g_GPUState.renderDirty = g_GPUState.samplerDirty = g_GPUState.anyDirty = 0;
    }
};

TEST_F(GPUState, ToggleBackToAppliedValueClearsDirtyBit)
{
    // Blending is on by default, so 0 differs from the applied value and sets the bit; going back
    // to 1 leaves nothing to send, and anyDirty must drop too.
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    EXPECT_EQ(g_GPUState.renderDirty, uint64_t(1) << RS_AlphaBlendEnable);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 1);
    EXPECT_EQ(g_GPUState.renderDirty, 0u);
    EXPECT_EQ(g_GPUState.anyDirty, 0u);
}

TEST_F(GPUState, SamplerEntry64SharesBitWithEntry0)
{
    // The mask has 64 bits, so entry 64 wraps to bit 0 (64 % 64) and the mask reads 1.
    GR_D3D_SetSamplerState(6, SS_MipFilter, 0); // entry 64
    EXPECT_EQ(g_GPUState.samplerDirty, 1u);
    EXPECT_EQ(GR_D3D_GetSamplerState(6, SS_MipFilter), 0);
    EXPECT_EQ(GR_D3D_GetSamplerState(8, 0), 0);
    EXPECT_EQ(GR_D3D_GetRenderState(36), 0);
}

TEST_F(GPUState, PushStackHolds32AndPopsInReverse)
{
    for (int i = 0; i < 32; ++i)
    {
        // A different value per level lets the pops below prove their order.
        GR_D3D_SetRenderState(RS_AlphaRef, i);
        EXPECT_EQ(GR_D3D_PushState(), i + 1);
    }
    // 99 is never stored, so the first pop must replace it with 31.
    GR_D3D_SetRenderState(RS_AlphaRef, 99);
    {
        CDebugConsoleCapture console;
        EXPECT_EQ(GR_D3D_PushState(), 32); // the 33rd stores nothing, and says so
        EXPECT_EQ(console.m_Text, "GPU state stack has run out of space\n");
    }
    for (int i = 31; i >= 0; --i)
    {
        GR_D3D_PopState();
        EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaRef), i);
    }
}

TEST_F(GPUState, PopOnEmptyStackKeepsEveryState)
{
    GR_D3D_SetRenderState(RS_AlphaRef, 40);
    GR_D3D_PopState();
    EXPECT_EQ(g_GPUState.stackDepth, 0);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_AlphaRef), 40);
    // These defaults are nonzero, so a pop that copied a blank stack slot would show here.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 15);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlend), 5);
    EXPECT_EQ(GR_D3D_GetSamplerState(0, SS_MagFilter), 1);
}

TEST_F(GPUState, BlendModesAndTranslationTables)
{
    struct
    {
        // Mode 7 expects the same factors as mode 0.
        int mode, src, dst;
    } modes[] = {{0, 5, 6}, {1, 5, 2}, {2, 5, 4}, {3, 1, 4}, {7, 5, 6}};
    for (const auto& m : modes)
    {
        GR_D3D_SetBlendMode(m.mode);
        EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlend), m.src);
        EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlend), m.dst);
        EXPECT_EQ(GR_D3D_GetRenderState(RS_SrcBlendAlpha), m.src);
        EXPECT_EQ(GR_D3D_GetRenderState(RS_DestBlendAlpha), m.dst);
    }
    EXPECT_EQ(GR_GL_BlendFactor(0), GLenum(GL_ZERO));
    EXPECT_EQ(GR_GL_BlendFactor(18), GLenum(GL_ZERO));
    EXPECT_EQ(GR_GL_BlendFactor(14), GLenum(GL_ZERO));
    EXPECT_EQ(GR_GL_BlendFactor(11), GLenum(GL_SRC_ALPHA_SATURATE));
    EXPECT_EQ(GR_GL_CompareFunc(0), GLenum(GL_ALWAYS));
    EXPECT_EQ(GR_GL_CompareFunc(4), GLenum(GL_LEQUAL));
    EXPECT_EQ(GR_GL_StencilOp(7), GLenum(GL_INCR));
    EXPECT_EQ(GR_GL_StencilOp(9), GLenum(GL_KEEP));
}

TEST_F(GPUState, FogAndSamplerSetters)
{
    GR_D3D_SetFog(true, 0x123456, 10, 20);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogEnable), 1);
    EXPECT_EQ(GR_D3D_GetRenderState(RS_FogMode), 3);
    // The setter adds opaque alpha: 0x123456 becomes 0xFF123456.
    EXPECT_EQ(static_cast<uint32_t>(GR_D3D_GetRenderState(RS_FogColour)), 0xFF123456u);
    // Float states are kept as their bit pattern in an integer.
    EXPECT_FLOAT_EQ(GR_BitsFloat(GR_D3D_GetRenderState(RS_FogEnd)), 20.0f);
    GR_D3D_SetRepeat(false);
    GR_D3D_SetInterpolationExt(3, false);
    // Stage 8 must leave the other stages alone.
    GR_D3D_SetInterpolationExt(8, false);
    EXPECT_EQ(GR_D3D_GetSamplerState(7, SS_AddressU), 1);
    EXPECT_EQ(GR_D3D_GetSamplerState(3, SS_MinFilter), 0);
    EXPECT_EQ(GR_D3D_GetSamplerState(2, SS_MinFilter), 1);
    EXPECT_FALSE(GR_D3D_GetRepeat());
    GR_D3D_SetColourWriteEnable(true, false, true, false);
    // The first and third flags give 1 + 4 = 5.
    EXPECT_EQ(GR_D3D_GetRenderState(RS_ColourWriteEnable), 5);
    uint8_t dump[35 * 4];
    EXPECT_EQ(GR_D3D_WriteRenderStates(dump), 35);
    // States count from 1, four bytes each, so state n starts at (n - 1) * 4.
    EXPECT_EQ(dump[(RS_ColourWriteEnable - 1) * 4], 5);
}

// Before a game defines or enables any light, the fixed light table holds none: opaque black ambient, nothing
// enabled, and no lights of either kind counted, so lit drawing starts with the ambient-only program.
TEST(FixedLights, TheTableStartsWithNoLights)
{
    // No fixture resets this table, so no earlier test in the process may enable a light.
    const SFixedLightState& lights = GR_D3D_GetLightState();
    const float ambient[4] = {0, 0, 0, 1};
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(lights.ambient[k], ambient[k]) << k;
    EXPECT_EQ(lights.enabledMask, 0u);
    EXPECT_EQ(lights.directionalCount, 0);
    EXPECT_EQ(lights.pointCount, 0);
    EXPECT_EQ(lights.lightCount, 0);
}
