#pragma once

// The 3D camera projections and the world transform of the d3d_ built-ins: projection setters that follow the
// render target's vertical flip, world set and add forms, a stack of up to 51 saved world matrices, and the
// transform of a point by the world matrix. Every change of the view or world matrix invalidates the cull rectangle.

constexpr int TRANSFORM_STACK_DEPTH = 51;

void GR_D3D_SetProjection(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup, float yup,
                          float zup);
void GR_D3D_SetProjectionExt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                             float yup, float zup, float angle, float aspect, float znear, float zfar);
void GR_D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle);
void GR_D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle);

void GR_D3D_TransformSetIdentity();
void GR_D3D_TransformSetTranslation(float x, float y, float z);
void GR_D3D_TransformSetScaling(float x, float y, float z);
void GR_D3D_TransformSetRotationX(float angle);
void GR_D3D_TransformSetRotationY(float angle);
void GR_D3D_TransformSetRotationZ(float angle);
// Rotation about the axis by -angle.
void GR_D3D_TransformSetRotationAxis(float x, float y, float z, float angle);
// The add forms multiply on the right: the new transform applies after the current world transform.
void GR_D3D_TransformAddTranslation(float x, float y, float z);
void GR_D3D_TransformAddScaling(float x, float y, float z);
void GR_D3D_TransformAddRotationX(float angle);
void GR_D3D_TransformAddRotationY(float angle);
void GR_D3D_TransformAddRotationZ(float angle);
void GR_D3D_TransformAddRotationAxis(float x, float y, float z, float angle);

void GR_D3D_TransformStackClear();
bool GR_D3D_TransformStackEmpty();
// False when 51 matrices are held.
bool GR_D3D_TransformStackPush();
// These three are false on an empty stack.
bool GR_D3D_TransformStackPop();
bool GR_D3D_TransformStackTop();
bool GR_D3D_TransformStackDiscard();
// (x, y, z) x world, written back (no division by w).
void GR_D3D_TransformVertex(float* x, float* y, float* z);
