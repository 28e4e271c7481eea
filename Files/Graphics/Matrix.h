#pragma once

// 4x4 matrices of a left-handed system with row vectors: 16 floats, element (row r, column c) at m[4r + c].
// A point transforms as p x M, so the translation sits in m[12..14] and A x B applies A first.

void Matrix_Multiply(float* out, const float* a, const float* b);
void Matrix_Transpose(float* out, const float* m);
void Matrix_BuildIdentity(float* out);
void Matrix_BuildRotationX(float* out, float angle);
void Matrix_BuildRotationY(float* out, float angle);
void Matrix_BuildRotationZ(float* out, float angle);
void Matrix_BuildRotationAxis(float* out, float* axis, float angle);
void Matrix_BuildLookAt(float* out, const float* eye, const float* target, const float* up);
void Matrix_BuildPerspective(float* out, float width, float height, float znear, float zfar);
void Matrix_BuildPerspectiveFov(float* out, float fov, float aspect, float znear, float zfar);
void Matrix_BuildOrtho(float* out, float width, float height, float znear, float zfar);
// General 4x4 inverse; false (and out unchanged) when the matrix is singular.
bool Matrix_Invert(float* out, const float* m);
