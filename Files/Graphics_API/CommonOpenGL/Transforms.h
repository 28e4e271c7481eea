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
void GR_D3D_Clear(uint32_t colour, int stencil, int flags, float depth);
// Clears the matrices (device start).
void GR_D3D_ResetMatrices();
