/*
 * Keeps the world, view and projection matrices together with their two products, and clears the
 * current render target. Both setters flush the vertex batch first, copy their input, rebuild the
 * products that depend on it and send all five matrices to the user shader. A clear also flushes
 * first, then either calls glClear under temporary render states or draws a quad through the same
 * batch and matrix functions, and restores the state afterwards.
 */
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"

#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Timing.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Runner/CommandLine.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace
{
float s_Matrices[MATRIX_COUNT][16];

// With worldView false the stored world-view product is reused, which is enough when only the
// projection changed.
void UpdateProducts(bool worldView)
{
    if (worldView) Matrix_Multiply(s_Matrices[MATRIX_WORLD_VIEW], s_Matrices[MATRIX_WORLD], s_Matrices[MATRIX_VIEW]);
    Matrix_Multiply(s_Matrices[MATRIX_WORLD_VIEW_PROJECTION], s_Matrices[MATRIX_WORLD_VIEW],
                    s_Matrices[MATRIX_PROJECTION]);
}

void ClearWithQuad(uint32_t colour, int flags, float depth)
{
    float world[16], view[16], projection[16], identity[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    GR_D3D_PushState();
    int shader = ShaderManager_GetCurrentProgram();
    ShaderManager_SetPendingProgram(-1);
    GR_D3D_SetRenderState(RS_ZEnable, 0);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    GR_D3D_SetRenderState(RS_AlphaTestEnable, 0);
    GR_D3D_SetRenderState(RS_Lighting, 0);
    GR_D3D_SetRenderState(RS_CullMode, 0);
    GR_D3D_SetRenderState(RS_ColourWriteEnable, (flags & GR_CLEAR_COLOUR) ? 15 : 0);
    GR_D3D_SetRenderState(RS_ZWriteEnable, (flags & GR_CLEAR_DEPTH) ? 1 : 0);
    Matrix_BuildIdentity(identity);
    // Identity matrices make the corners below clip coordinates, so -1 to 1 spans the viewport.
    // The flush inside this call also applies the states and program chosen above.
    GR_D3D_SetMatrices(identity, identity, identity);
    auto* v = static_cast<SVertexPC*>(GR_Batch_AllocVerts(PR_TRIANGLESTRIP, nullptr, 16, 4));
    if (v)
    {
        const float corners[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
        for (int i = 0; i < 4; ++i)
            v[i] = {corners[i][0], corners[i][1], depth, colour};
    }
    // The quad has to be drawn before the saved states and matrices return.
    GR_Batch_Flush();
    GR_D3D_PopState();
    GR_D3D_SetMatrices(world, view, projection);
    ShaderManager_SetPendingProgram(shader);
}
} // namespace

void GR_D3D_ResetMatrices()
{
    // Leaves zeros, not identity matrices, and uploads nothing.
    std::memset(s_Matrices, 0, sizeof s_Matrices);
}

void GR_D3D_GetMatrix(int index, float* out)
{
    // The index is not checked here: it must be 0 to 4.
    std::memcpy(out, s_Matrices[index], sizeof s_Matrices[index]);
}

const float* GR_D3D_GetMatrices()
{
    return &s_Matrices[0][0];
}

void GR_D3D_UploadMatricesToUserShader()
{
    SShaderProgram* p = Shader_GetProgram(ShaderManager_GetCurrentProgram());
    // Location -1 means the program has no such uniform.
    if (p && p->uniforms[SU_Matrices] != -1)
        glUniformMatrix4fv(p->uniforms[SU_Matrices], MATRIX_COUNT, GL_FALSE, GR_D3D_GetMatrices());
}

void GR_D3D_SetMatrix(int index, const float* matrix)
{
    if (!GR_D3D_IsInitialised() || index < 0 || index >= MATRIX_COUNT) return;
    // Queued vertices must be drawn with the matrices they were queued under.
    GR_Batch_Flush();
    std::memcpy(s_Matrices[index], matrix, sizeof s_Matrices[index]);
    if (index == MATRIX_PROJECTION)
    {
        UpdateProducts(false);
        GR_GL_ReapplyCull();
    }
    else
    {
        UpdateProducts(true);
    }
    GR_D3D_UploadMatricesToUserShader();
}

// A null argument keeps that matrix; changing several here costs one flush and one upload.
void GR_D3D_SetMatrices(const float* world, const float* view, const float* projection)
{
    if (!GR_D3D_IsInitialised()) return;
    GR_Batch_Flush();
    if (world) std::memcpy(s_Matrices[MATRIX_WORLD], world, sizeof s_Matrices[0]);
    if (view) std::memcpy(s_Matrices[MATRIX_VIEW], view, sizeof s_Matrices[0]);
    if (projection) std::memcpy(s_Matrices[MATRIX_PROJECTION], projection, sizeof s_Matrices[0]);
    UpdateProducts(world || view);
    if (projection) GR_GL_ReapplyCull();
    GR_D3D_UploadMatricesToUserShader();
}

void GR_D3D_Clear(uint32_t colour, int stencil, int flags, float depth)
{
    if (flags == 0 || !GR_D3D_IsInitialised()) return;
    if (g_bIntelClear)
    {
        GR_Batch_Flush();
        ClearWithQuad(colour, flags, depth);
        return;
    }
    // Pending vertices belong under the clear, so they are drawn first.
    GR_Batch_Flush();
    GR_D3D_PushState();
    GR_D3D_SetRenderState(RS_ColourWriteEnable, 15);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 0);
    GR_D3D_SetRenderState(RS_StencilWriteMask, -1);
    GR_D3D_SetRenderState(RS_ZWriteEnable, 1);
    GR_D3D_SetRenderState(RS_StencilEnable, 1);
    GLbitfield mask = 0;
    if (flags & GR_CLEAR_COLOUR)
    {
        // Red is the low byte: 0x80FF0000 gives red 0, green 0, blue 1 and alpha 128/255, about
        // 0.5.
        glClearColor(static_cast<float>(colour & 0xFF) / 255.0f, static_cast<float>((colour >> 8) & 0xFF) / 255.0f,
                     static_cast<float>((colour >> 16) & 0xFF) / 255.0f, static_cast<float>(colour >> 24) / 255.0f);
        mask |= GL_COLOR_BUFFER_BIT;
    }
    if (flags & GR_CLEAR_DEPTH)
    {
        glClearDepth(1.0);
        glClearStencil(stencil);
        mask |= GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    }
    // glClear obeys the write masks, so the states set above must reach GL before it.
    GR_D3D_ApplyDirtyStates();
    Timing_Begin(TIMING_CLEAR, "Clear");
    int vx, vy, vw, vh, fw, fh;
    GR_D3D_GetAppliedViewport(&vx, &vy, &vw, &vh);
    GetCurrentTargetSize(&fw, &fh);
    bool whole = vx == 0 && vy == 0 && (vw == fw || vh == fw) && (vh == fh || vw == fh);
    // glClear ignores the viewport but obeys the scissor box, so the scissor test is lifted only
    // when the viewport counts as the whole target.
    if (whole) glDisable(GL_SCISSOR_TEST);
    if (mask) glClear(mask);
    if (whole) glEnable(GL_SCISSOR_TEST);
    Timing_End();
    GR_D3D_PopState();
}
