// The "3D" built-in group: 3D mode and its switches, 3D primitives, shapes and projections (this file), the
// transforms and matrices, the lights, the models and the GPU-state rows, registered by the data's format.
#pragma once

// Registers the group: the d3d_ names only without new-format data; matrix_stack_, gpu_ and draw_light_ names only
// with it.
void Init3DFunctions();

// Rows of the group's families, in registration order.
void D3D_RegisterDrawingBuiltins();
void Matrix_RegisterTransformBuiltins();
void Matrix_RegisterMatrixBuiltins();
void Matrix_RegisterStackBuiltins();
void Model_RegisterBuiltins();
// Makes the matrix stack's bottom entry the identity (after the new-format rows are registered).
void Matrix_ResetStack();
// At game end: the matrix stack back to its identity bottom entry and the frustum planes to their start values.
void Matrix_ResetForRestart();
