/*
 * Builds, multiplies, transposes and inverts 4x4 float matrices in arrays the caller supplies,
 * with no state kept between calls. The builders zero the output first and then write the elements
 * that matter, so old contents of the array do not show through. The projection builders fall back
 * to the identity when a size or depth range cannot be divided by; the vector-based builders have
 * no such guard.
 */
#include "Files/Graphics/Matrix.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kDegToRad = 0.017453292f;

void Clear(float* out)
{
    std::memset(out, 0, 16 * sizeof(float));
}

// Reciprocal square root refined by one Newton step; zero-length vectors give non-finite elements.
float RecipSqrt(float v)
{
    // The refinement leaves an exact result alone: v = 4 gives r = 0.5, and 0.5 * (1.5 - 0.5 * 4 *
    // 0.25) is 0.5 again.
    float r = 1.0f / std::sqrt(v);
    return r * (1.5f - 0.5f * v * r * r);
}

void Normalise(float* v)
{
    float r = RecipSqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
    v[0] *= r;
    v[1] *= r;
    v[2] *= r;
}

void Cross(float* out, const float* a, const float* b)
{
    out[0] = a[1] * b[2] - a[2] * b[1];
    out[1] = a[2] * b[0] - a[0] * b[2];
    out[2] = a[0] * b[1] - a[1] * b[0];
}

float Dot(const float* a, const float* b)
{
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// A guard fails for 0 and for NaN alike.
bool NonZero(float v)
{
    return v < 0.0f || v > 0.0f;
}
// False for equal values and when either one is NaN, so the projection guards reject both cases
// before dividing by f - n.
bool Differ(float a, float b)
{
    return a < b || a > b;
}
} // namespace

// Each element is row r of a times column c of b. Both inputs are still being read while out is
// written, so out must be a separate array.
void Matrix_Multiply(float* out, const float* a, const float* b)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] =
                a[4 * r] * b[c] + a[4 * r + 1] * b[4 + c] + a[4 * r + 2] * b[8 + c] + a[4 * r + 3] * b[12 + c];
}

// Needs a separate out: in place, the element written at (r, c) would later be read as the source
// for (c, r).
void Matrix_Transpose(float* out, const float* m)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            out[4 * r + c] = m[4 * c + r];
}

void Matrix_BuildIdentity(float* out)
{
    Clear(out);
    out[0] = out[5] = out[10] = out[15] = 1.0f;
}

// Takes degrees. At 90 the row vector (0, 1, 0) becomes (0, 0, -1).
void Matrix_BuildRotationX(float* out, float angle)
{
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    Clear(out);
    out[0] = 1.0f;
    out[5] = c;
    out[6] = -s;
    out[9] = s;
    out[10] = c;
    out[15] = 1.0f;
}

// At 90 degrees the row vector (1, 0, 0) becomes (0, 0, 1).
void Matrix_BuildRotationY(float* out, float angle)
{
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    Clear(out);
    out[0] = c;
    out[2] = s;
    out[5] = 1.0f;
    out[8] = -s;
    out[10] = c;
    out[15] = 1.0f;
}

// At 90 degrees the row vector (1, 0, 0) becomes (0, -1, 0).
void Matrix_BuildRotationZ(float* out, float angle)
{
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad);
    Clear(out);
    out[0] = c;
    out[1] = -s;
    out[4] = s;
    out[5] = c;
    out[10] = 1.0f;
    out[15] = 1.0f;
}

// Normalises the caller's axis in place, so that array is changed on return. With axis (0, 0, 1)
// and 90 degrees, (1, 0, 0) becomes (0, 1, 0), the opposite sense to Matrix_BuildRotationZ.
void Matrix_BuildRotationAxis(float* out, float* axis, float angle)
{
    float c = std::cos(angle * kDegToRad), s = std::sin(angle * kDegToRad), t = 1.0f - c;
    Normalise(axis);
    float x = axis[0], y = axis[1], z = axis[2];
    Clear(out);
    out[0] = t * x * x + c;
    out[1] = t * x * y + s * z;
    out[2] = t * x * z - s * y;
    out[4] = t * x * y - s * z;
    out[5] = t * y * y + c;
    out[6] = t * y * z + s * x;
    out[8] = t * x * z + s * y;
    out[9] = t * y * z - s * x;
    out[10] = t * z * z + c;
    out[15] = 1.0f;
}

// Builds the view axes from the viewing direction z, then x = up cross z and y = z cross x, and
// stores them as columns. The order of the cross products sets the handedness. An eye equal to the
// target, or an up vector parallel to the view, leaves no usable x axis and gives non-finite
// elements.
void Matrix_BuildLookAt(float* out, const float* eye, const float* target, const float* up)
{
    float u[3] = {up[0], up[1], up[2]};
    float z[3] = {target[0] - eye[0], target[1] - eye[1], target[2] - eye[2]};
    float x[3], y[3];
    Normalise(u);
    Normalise(z);
    Cross(x, u, z);
    Normalise(x);
    Cross(y, z, x);
    Normalise(y);
    Clear(out);
    out[0] = x[0];
    out[1] = y[0];
    out[2] = z[0];
    out[4] = x[1];
    out[5] = y[1];
    out[6] = z[1];
    out[8] = x[2];
    out[9] = y[2];
    out[10] = z[2];
    // Moves the eye to the origin after the rotation. With the eye at (0, 0, -10) looking at the
    // origin, z is (0, 0, 1) and element 14 is 10, so the target lies at depth 10.
    out[12] = -Dot(x, eye);
    out[13] = -Dot(y, eye);
    out[14] = -Dot(z, eye);
    out[15] = 1.0f;
}

// Here w and h are the size of the view at the near plane. Negative sizes pass the guard and
// mirror their axis.
void Matrix_BuildPerspective(float* out, float w, float h, float n, float f)
{
    if (!NonZero(w) || !NonZero(h) || !Differ(n, f))
    {
        Matrix_BuildIdentity(out);
        return;
    }
    Clear(out);
    out[0] = 2.0f * n / w;
    out[5] = 2.0f * n / h;
    // Depth runs from 0 at n to 1 at f after the divide by w, which element 11 sets to the view z.
    // For n = 1 and f = 101, z = 101 gives (102.01 - 1.01) / 101 = 1.
    out[10] = f / (f - n);
    out[11] = 1.0f;
    out[14] = -n * f / (f - n);
}

void Matrix_BuildPerspectiveFov(float* out, float fov, float aspect, float n, float f)
{
    if (!NonZero(fov) || !NonZero(aspect) || !Differ(n, f))
    {
        Matrix_BuildIdentity(out);
        return;
    }
    // The angle is in radians, unlike the rotation builders, and spans the vertical view. A right
    // angle with aspect 2 gives k = 1 and an x scale of 0.5.
    float k = 1.0f / std::tan(fov / 2.0f);
    Clear(out);
    out[0] = k / aspect;
    out[5] = k;
    out[10] = f / (f - n);
    out[11] = 1.0f;
    out[14] = -n * f / (f - n);
}

void Matrix_BuildOrtho(float* out, float w, float h, float n, float f)
{
    if (!NonZero(w) || !NonZero(h) || !Differ(n, f))
    {
        Matrix_BuildIdentity(out);
        return;
    }
    Clear(out);
    out[0] = 2.0f / w;
    out[5] = 2.0f / h;
    // Linear depth without a perspective divide: for n = 1 and f = 5 the terms are 0.25 and -0.25,
    // so z = 1 gives 0 and z = 5 gives 1.
    out[10] = 1.0f / (f - n);
    out[14] = n / (n - f);
    out[15] = 1.0f;
}

// Computes the transposed cofactors and divides them by the determinant. They collect in a local
// array and out is written last, so out may be the same array as m.
bool Matrix_Invert(float* out, const float* m)
{
    double inv[16];
    inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] + m[9] * m[7] * m[14] +
             m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
    inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] - m[8] * m[7] * m[14] -
             m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
    inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] + m[8] * m[7] * m[13] +
             m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
    inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] - m[8] * m[6] * m[13] -
              m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
    inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] - m[9] * m[3] * m[14] -
             m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
    inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] + m[8] * m[3] * m[14] +
             m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
    inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] - m[8] * m[3] * m[13] -
             m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
    inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] + m[8] * m[2] * m[13] +
              m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
    inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] + m[5] * m[3] * m[14] +
             m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
    inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] - m[4] * m[3] * m[14] -
             m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
    inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] + m[4] * m[3] * m[13] +
              m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
    inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] - m[4] * m[2] * m[13] -
              m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
    inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] - m[5] * m[3] * m[10] -
             m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
    inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] + m[4] * m[3] * m[10] +
             m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
    inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] - m[4] * m[3] * m[9] -
              m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
    inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] + m[4] * m[2] * m[9] + m[8] * m[1] * m[6] -
              m[8] * m[2] * m[5];
    // Expands along the first row, reusing the cofactors just computed. A scale by 2 on x, y and z
    // has inv[0] = 4 and det = 8, so out[0] becomes 0.5.
    double det = m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
    // Only an exact zero or a non-finite determinant is refused; a nearly singular matrix still
    // goes through, with large elements.
    if (det == 0.0 || !std::isfinite(det)) return false;
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(inv[i] / det);
    return true;
}
