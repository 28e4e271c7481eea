/*
 * Builds view, projection and world matrices from camera, rectangle and transform arguments and
 * hands them to the device. Matrices are for row vectors, with the translation in elements 12 to
 * 14. The set forms replace the world matrix, while the add forms read it back from the device,
 * multiply and store it again, so the device holds the only current copy. A fixed stack keeps
 * saved world matrices, and its push, pop and top work on that same device matrix.
 */
#include "Files/Graphics/Transform3D.h"

#include "Files/Graphics/DrawMode.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kDegToRad = 0.017453292f;

float s_Stack[TRANSFORM_STACK_DEPTH][16];
// Index of the newest saved matrix, -1 when the stack is empty.
int s_StackTop = -1;

void SetMatrixAndInvalidate(int index, const float* m)
{
    GR_D3D_SetMatrix(index, m);
    GR_D3D_InvalidateCullRect();
}

void SetLookAt(float ex, float ey, float ez, float tx, float ty, float tz, float ux, float uy, float uz)
{
    const float eye[3] = {ex, ey, ez}, target[3] = {tx, ty, tz}, up[3] = {ux, uy, uz};
    float view[16];
    Matrix_BuildLookAt(view, eye, target, up);
    SetMatrixAndInvalidate(MATRIX_VIEW, view);
}

// Order matters: with a world that scales by 2, adding a translation of 10 takes x = 3 to 16;
// adding the scale to the translation instead gives 26.
void AddToWorld(const float* m)
{
    float world[16], product[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    Matrix_Multiply(product, world, m);
    SetMatrixAndInvalidate(MATRIX_WORLD, product);
}

void BuildTranslation(float* out, float x, float y, float z)
{
    Matrix_BuildIdentity(out);
    out[12] = x;
    out[13] = y;
    out[14] = z;
}

void BuildScaling(float* out, float x, float y, float z)
{
    Matrix_BuildIdentity(out);
    out[0] = x;
    out[5] = y;
    out[10] = z;
}

// The angle is negated here and nowhere else, so the set and add forms turn the same way. Unlike
// the projection angles, it is not converted by kDegToRad.
void BuildAxis(float* out, float x, float y, float z, float angle)
{
    float axis[3] = {x, y, z};
    Matrix_BuildRotationAxis(out, axis, -angle);
}

void SetProjectionKind(bool orthographic, float znear, float zfar)
{
    GR_D3D_SetNoCull(orthographic);
    GR_D3D_SetProjectionInfo(orthographic, znear, zfar);
}
} // namespace

// Moves the camera only: the projection matrix, the culling setting and the near and far values
// stay as the last projection call left them.
void GR_D3D_SetProjection(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup, float yup,
                          float zup)
{
    SetLookAt(xfrom, yfrom, zfrom, xto, yto, zto, xup, yup, zup);
}

void GR_D3D_SetProjectionExt(float xfrom, float yfrom, float zfrom, float xto, float yto, float zto, float xup,
                             float yup, float zup, float angle, float aspect, float znear, float zfar)
{
    SetLookAt(xfrom, yfrom, zfrom, xto, yto, zto, xup, yup, zup);
    const float s = static_cast<float>(g_VerticalFlipSign);
    float projection[16];
    // The flip sign goes into both angle and aspect. In the usual formula the y scale is cot(angle
    // / 2) and the x scale is that divided by aspect, so a sign of -1 turns y over while the two
    // signs cancel in x.
    Matrix_BuildPerspectiveFov(projection, angle * kDegToRad * s, aspect * s, znear, zfar);
    SetMatrixAndInvalidate(MATRIX_PROJECTION, projection);
    SetProjectionKind(false, znear, zfar);
}

void GR_D3D_SetProjectionOrtho(float x, float y, float w, float h, float angle)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f, a = -angle * kDegToRad;
    // The up vector is turned in the plane by the negated angle: 0 degrees gives (0, 1, 0) and 90
    // degrees gives (-1, 0, 0). From z = -16000, a depth range of 1 to 32000 covers z from -15999
    // to 16000, so both sides of the z = 0 plane are visible.
    SetLookAt(cx, cy, -16000.0f, cx, cy, 0.0f, std::sin(a), std::cos(a), 0.0f);
    float projection[16];
    Matrix_BuildOrtho(projection, w, -(static_cast<float>(g_VerticalFlipSign) * h), 1.0f, 32000.0f);
    SetMatrixAndInvalidate(MATRIX_PROJECTION, projection);
    SetProjectionKind(true, 1.0f, 32000.0f);
}

// Places the eye w in front of the z = 0 plane. The near plane is 1 wide at distance 1, so the
// view is w wide at distance w and the rectangle exactly fills it at z = 0. w must not be zero, as
// h is divided by it.
void GR_D3D_SetProjectionPerspective(float x, float y, float w, float h, float angle)
{
    const float cx = x + w * 0.5f, cy = y + h * 0.5f, a = -angle * kDegToRad;
    SetLookAt(cx, cy, -w, cx, cy, 0.0f, std::sin(a), std::cos(a), 0.0f);
    float projection[16];
    Matrix_BuildPerspective(projection, 1.0f, static_cast<float>(g_VerticalFlipSign) * h / w, 1.0f, 32000.0f);
    SetMatrixAndInvalidate(MATRIX_PROJECTION, projection);
    SetProjectionKind(false, 1.0f, 32000.0f);
}

void GR_D3D_TransformSetIdentity()
{
    float m[16];
    Matrix_BuildIdentity(m);
    SetMatrixAndInvalidate(MATRIX_WORLD, m);
}

void GR_D3D_TransformSetTranslation(float x, float y, float z)
{
    float m[16];
    BuildTranslation(m, x, y, z);
    SetMatrixAndInvalidate(MATRIX_WORLD, m);
}

void GR_D3D_TransformSetScaling(float x, float y, float z)
{
    float m[16];
    BuildScaling(m, x, y, z);
    SetMatrixAndInvalidate(MATRIX_WORLD, m);
}

void GR_D3D_TransformSetRotationX(float angle)
{
    float m[16];
    Matrix_BuildRotationX(m, angle);
    SetMatrixAndInvalidate(MATRIX_WORLD, m);
}

void GR_D3D_TransformSetRotationY(float angle)
{
    float m[16];
    Matrix_BuildRotationY(m, angle);
    SetMatrixAndInvalidate(MATRIX_WORLD, m);
}

void GR_D3D_TransformSetRotationZ(float angle)
{
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    SetMatrixAndInvalidate(MATRIX_WORLD, m);
}

void GR_D3D_TransformSetRotationAxis(float x, float y, float z, float angle)
{
    float m[16];
    BuildAxis(m, x, y, z, angle);
    SetMatrixAndInvalidate(MATRIX_WORLD, m);
}

void GR_D3D_TransformAddTranslation(float x, float y, float z)
{
    float m[16];
    BuildTranslation(m, x, y, z);
    AddToWorld(m);
}

void GR_D3D_TransformAddScaling(float x, float y, float z)
{
    float m[16];
    BuildScaling(m, x, y, z);
    AddToWorld(m);
}

void GR_D3D_TransformAddRotationX(float angle)
{
    float m[16];
    Matrix_BuildRotationX(m, angle);
    AddToWorld(m);
}

void GR_D3D_TransformAddRotationY(float angle)
{
    float m[16];
    Matrix_BuildRotationY(m, angle);
    AddToWorld(m);
}

void GR_D3D_TransformAddRotationZ(float angle)
{
    float m[16];
    Matrix_BuildRotationZ(m, angle);
    AddToWorld(m);
}

void GR_D3D_TransformAddRotationAxis(float x, float y, float z, float angle)
{
    float m[16];
    BuildAxis(m, x, y, z, angle);
    AddToWorld(m);
}

// Only the index is reset; the world matrix stays, and later pushes overwrite the old entries.
void GR_D3D_TransformStackClear()
{
    s_StackTop = -1;
}

bool GR_D3D_TransformStackEmpty()
{
    return s_StackTop < 0;
}

// Saves a copy and leaves the world matrix as it is. The last usable index is 50; a push beyond it
// changes nothing.
bool GR_D3D_TransformStackPush()
{
    if (s_StackTop >= TRANSFORM_STACK_DEPTH - 1) return false;
    ++s_StackTop;
    GR_D3D_GetMatrix(MATRIX_WORLD, s_Stack[s_StackTop]);
    return true;
}

// Restores the newest saved matrix and removes it; GR_D3D_TransformStackTop restores it but keeps
// it for another use.
bool GR_D3D_TransformStackPop()
{
    if (s_StackTop < 0) return false;
    SetMatrixAndInvalidate(MATRIX_WORLD, s_Stack[s_StackTop]);
    --s_StackTop;
    return true;
}

bool GR_D3D_TransformStackTop()
{
    if (s_StackTop < 0) return false;
    SetMatrixAndInvalidate(MATRIX_WORLD, s_Stack[s_StackTop]);
    return true;
}

// Removes the newest saved matrix without touching the current world matrix.
bool GR_D3D_TransformStackDiscard()
{
    if (s_StackTop < 0) return false;
    --s_StackTop;
    return true;
}

void GR_D3D_TransformVertex(float* x, float* y, float* z)
{
    float w[16];
    GR_D3D_GetMatrix(MATRIX_WORLD, w);
    // Each result needs all three inputs, so they are copied before the first one is overwritten.
    const float px = *x, py = *y, pz = *z;
    *x = px * w[0] + py * w[4] + pz * w[8] + w[12];
    *y = px * w[1] + py * w[5] + pz * w[9] + w[13];
    *z = px * w[2] + py * w[6] + pz * w[10] + w[14];
}
