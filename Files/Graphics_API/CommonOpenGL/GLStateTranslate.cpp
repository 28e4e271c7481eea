/*
 * Translates numbered render and sampler states into OpenGL. States with a GL counterpart are
 * applied at once, while alpha test, fog and lighting are only recorded in g_GLShaderSide, which
 * program selection reads at the next draw. Where one GL call covers several states, the changed
 * one comes from the argument and the rest from g_GPUState.render. Sampler values are stored per
 * stage and take effect when the stage is selected again.
 */
#include "Files/Graphics/GPUState.h"

#include "Files/Graphics_API/CommonOpenGL/Textures.h"

#include <GL/gl.h>
#include <GL/glext.h>

SGLShaderSideState g_GLShaderSide = {false, 0.0f, false, 0, 0.0f, 1.0f, false, 0};

// Relies on GL's comparison constants being consecutive from GL_NEVER: 4 gives GL_NEVER + 3, which
// is GL_LEQUAL. Values outside 1 to 7 let everything pass.
uint32_t GR_GL_CompareFunc(int32_t value)
{
    if (value >= 1 && value <= 7) return GL_NEVER + static_cast<uint32_t>(value - 1);
    return GL_ALWAYS;
}

// Values count from 1, hence the shift by one: 5 gives GL_SRC_ALPHA and 6 GL_ONE_MINUS_SRC_ALPHA.
// Anything outside 1 to 11 becomes GL_ZERO.
uint32_t GR_GL_BlendFactor(int32_t value)
{
    static const uint32_t kFactors[] = {GL_ZERO,
                                        GL_ONE,
                                        GL_SRC_COLOR,
                                        GL_ONE_MINUS_SRC_COLOR,
                                        GL_SRC_ALPHA,
                                        GL_ONE_MINUS_SRC_ALPHA,
                                        GL_DST_ALPHA,
                                        GL_ONE_MINUS_DST_ALPHA,
                                        GL_DST_COLOR,
                                        GL_ONE_MINUS_DST_COLOR,
                                        GL_SRC_ALPHA_SATURATE};
    if (value >= 1 && value <= 11) return kFactors[value - 1];
    return GL_ZERO;
}

// Values outside the table leave the stencil contents as they are.
uint32_t GR_GL_StencilOp(int32_t value)
{
    static const uint32_t kOps[] = {GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR, GL_DECR, GL_INVERT, GL_INCR, GL_DECR};
    if (value >= 1 && value <= 8) return kOps[value - 1];
    return GL_KEEP;
}

namespace
{
void ApplyCull(int32_t value)
{
    if (value == 2 || value == 1)
    {
        glEnable(GL_CULL_FACE);
        // Flipping the picture vertically reverses the winding of each triangle, so the front face
        // swaps with it. Mode 2 gives GL_CW when the sign is 1 and GL_CCW otherwise; mode 1 gives
        // the opposite.
        bool clockwise = (value == 2) == (g_VerticalFlipSign == 1);
        glFrontFace(clockwise ? GL_CW : GL_CCW);
    }
    else
    {
        glDisable(GL_CULL_FACE);
    }
}

void SetEnabled(GLenum cap, bool on)
{
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}
} // namespace

// Has to follow a change of g_VerticalFlipSign, since the front face set earlier was worked out
// from the old sign.
void GR_GL_ReapplyCull()
{
    ApplyCull(g_GLShaderSide.cull);
}

void GR_GL_SetRenderState(int state, int32_t value)
{
    // The entry for the state being set may still hold its old value, so the cases below use the
    // argument for it.
    const int32_t* current = g_GPUState.render;
    switch (state)
    {
        case RS_ZEnable:
            SetEnabled(GL_DEPTH_TEST, value != 0);
            break;
        case RS_ZWriteEnable:
            glDepthMask(value != 0 ? GL_TRUE : GL_FALSE);
            break;
        case RS_AlphaTestEnable:
            g_GLShaderSide.alphaTest = value != 0;
            break;
        case RS_SrcBlend:
            // Both factors go in one call: setting source 5 while destination 6 is recorded gives
            // ordinary alpha blending.
            glBlendFunc(GR_GL_BlendFactor(value), GR_GL_BlendFactor(current[RS_DestBlend]));
            break;
        case RS_DestBlend:
            glBlendFunc(GR_GL_BlendFactor(current[RS_SrcBlend]), GR_GL_BlendFactor(value));
            break;
        case RS_CullMode:
            g_GLShaderSide.cull = value;
            ApplyCull(value);
            break;
        case RS_ZFunc:
            glDepthFunc(GR_GL_CompareFunc(value));
            break;
        case RS_AlphaRef:
            // Brings the reference to the shader's 0 to 1 alpha scale; 128 becomes about 0.502.
            g_GLShaderSide.alphaRef = static_cast<float>(value) / 255.0f;
            break;
        case RS_AlphaBlendEnable:
            SetEnabled(GL_BLEND, value != 0);
            break;
        case RS_FogEnable:
            g_GLShaderSide.fog = value != 0;
            break;
        case RS_FogColour:
            g_GLShaderSide.fogColour = value;
            break;
        case RS_FogStart:
            // The integer carries the bits of a float, so a numeric cast would give a wrong
            // distance.
            g_GLShaderSide.fogStart = GR_BitsFloat(value);
            break;
        case RS_FogEnd:
            g_GLShaderSide.fogEnd = GR_BitsFloat(value);
            break;
        case RS_Lighting:
            g_GLShaderSide.lighting = value != 0;
            break;
        case RS_ColourWriteEnable:
            // Bits 1, 2, 4 and 8 stand for red, green, blue and alpha; 7 writes colour and leaves
            // alpha untouched.
            glColorMask((value & 1) ? GL_TRUE : GL_FALSE, (value & 2) ? GL_TRUE : GL_FALSE,
                        (value & 4) ? GL_TRUE : GL_FALSE, (value & 8) ? GL_TRUE : GL_FALSE);
            break;
        case RS_StencilEnable:
            SetEnabled(GL_STENCIL_TEST, value != 0);
            break;
        case RS_StencilFail:
        case RS_StencilZFail:
        case RS_StencilPass:
        {
            int32_t ops[3] = {current[RS_StencilFail], current[RS_StencilZFail], current[RS_StencilPass]};
            // Works only while the three state numbers are consecutive in the order fail, depth
            // fail, pass, which is also the argument order of glStencilOp.
            ops[state - RS_StencilFail] = value;
            glStencilOp(GR_GL_StencilOp(ops[0]), GR_GL_StencilOp(ops[1]), GR_GL_StencilOp(ops[2]));
            break;
        }
        case RS_StencilFunc:
        case RS_StencilRef:
        case RS_StencilReadMask:
        {
            int32_t v[3] = {current[RS_StencilFunc], current[RS_StencilRef], current[RS_StencilReadMask]};
            // The same indexing, so function, reference and read mask must be consecutive as well.
            v[state - RS_StencilFunc] = value;
            glStencilFunc(GR_GL_CompareFunc(v[0]), v[1], static_cast<GLuint>(v[2]));
            break;
        }
        case RS_StencilWriteMask:
            glStencilMask(static_cast<GLuint>(value));
            break;
        default:
            break;
    }
}

// Stores and applies in one step, so the new value holds for the texture now on the stage.
void GR_GL_SetSamplerState(int stage, int state, int32_t value)
{
    if (stage < 0 || stage >= TEXTURE_STAGE_COUNT) return;
    GR_GL_StoreSamplerState(stage, state, value);
    GR_GL_ApplySamplerStage(stage);
}

// Changes the stage's table without applying it, so several settings can be stored before one
// GR_GL_ApplySamplerStage. An out-of-range stage or state is ignored.
void GR_GL_StoreSamplerState(int stage, int state, int32_t value)
{
    if (stage >= 0 && stage < TEXTURE_STAGE_COUNT && state >= 0 && state < SAMPLER_SETTINGS_PER_STAGE)
        SetTextureSamplerSetting(stage, state, value);
}

void GR_GL_ApplySamplerStage(int stage)
{
    if (stage < 0 || stage >= TEXTURE_STAGE_COUNT) return;
    // Selecting the stage applies its table to its texture; selecting the previous one again leaves it active.
    int previous = GetCurrentTextureStage();
    SelectTextureStage(stage);
    SelectTextureStage(previous);
}
