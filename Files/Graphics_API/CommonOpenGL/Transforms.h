#pragma once

#include <cstdint>

// The five transform matrices every draw uses (view, projection, world, world-view, world-view-projection),
// stored contiguously so they upload together as ov_Matrices, and clearing of render targets.

enum EMatrixIndex
{
    MATRIX_VIEW = 0,
    MATRIX_PROJECTION = 1,
    MATRIX_WORLD = 2,
    MATRIX_WORLD_VIEW = 3,
    MATRIX_WORLD_VIEW_PROJECTION = 4,
    MATRIX_COUNT = 5
};

void GR_D3D_GetMatrix(int index, float* out);
void GR_D3D_SetMatrix(int index, const float* matrix);
void GR_D3D_SetMatrices(const float* world, const float* view, const float* projection);
// The five matrices, 80 floats in index order.
const float* GR_D3D_GetMatrices();
// Uploads the five matrices to the current user shader when one is current.
void GR_D3D_UploadMatricesToUserShader();
// What GR_D3D_Clear clears, or-ed together: the colour buffer, the depth buffer (the stencil is cleared with it) and
// the stencil's own bit, which callers pass with the others.
constexpr int GR_CLEAR_COLOUR = 1;
constexpr int GR_CLEAR_DEPTH = 2;
constexpr int GR_CLEAR_STENCIL = 4;
constexpr int GR_CLEAR_ALL = GR_CLEAR_COLOUR | GR_CLEAR_DEPTH | GR_CLEAR_STENCIL;
// Clears the current target's parts named by flags (GR_CLEAR_*) to the colour (ABGR), depth and stencil value.
void GR_D3D_Clear(uint32_t colour, int stencil, int flags, float depth);
// Clears the matrices (device start).
void GR_D3D_ResetMatrices();
