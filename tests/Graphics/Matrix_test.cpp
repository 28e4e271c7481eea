/*
 * Checks the matrix builders, product and inverse against values worked out by hand. The tests
 * share the local Transform, which fixes the convention they rely on: a point is a row multiplied
 * from the left, so a translation sits in elements 12 to 14. Some tests send a point through a
 * matrix, others compare its elements directly.
 */
#include "Files/Graphics/Matrix.h"

#include <gtest/gtest.h>

namespace
{
void Transform(const float* m, const float* p, float* out)
{
    // Element 4 * r + c is row r, column c; p[3] = 1 lets the translation row count.
    for (int c = 0; c < 4; ++c)
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
}
} // namespace

TEST(Matrix, OrthoMapsTheViewCornerToClipSpace)
{
    float m[16], out[4];
    Matrix_BuildOrtho(m, 640, 480, 1, 32000);
    const float p[4] = {320, 240, 1, 1};
    Transform(m, p, out);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 1.0f);
    // A point on the near plane gets depth 0, not -1.
    EXPECT_NEAR(out[2], 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(out[3], 1.0f);
}

TEST(Matrix, ProjectionGuardsGiveIdentity)
{
    float identity[16], m[16];
    Matrix_BuildIdentity(identity);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct
    {
        // In turn: no width, no height, near equal to far, and a width that is not a number.
        float w, h, n, f;
    } cases[] = {{0, 480, 1, 100}, {640, 0, 1, 100}, {640, 480, 5, 5}, {nan, 480, 1, 100}};
    for (const auto& c : cases)
    {
        Matrix_BuildPerspective(m, c.w, c.h, c.n, c.f);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], identity[i]);
        Matrix_BuildOrtho(m, c.w, c.h, c.n, c.f);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(m[i], identity[i]);
    }
    Matrix_BuildPerspectiveFov(m, 0, 1, 1, 100);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m[i], identity[i]);
}

TEST(Matrix, PerspectiveValues)
{
    float m[16];
    Matrix_BuildPerspective(m, 2, 4, 1, 11);
    EXPECT_FLOAT_EQ(m[0], 1.0f);
    EXPECT_FLOAT_EQ(m[5], 0.5f);
    // far / (far - near) = 11 / 10; element 14 is that times -near, so depth is 0 at the near
    // plane.
    EXPECT_FLOAT_EQ(m[10], 1.1f);
    EXPECT_FLOAT_EQ(m[11], 1.0f);
    EXPECT_FLOAT_EQ(m[14], -1.1f);
    EXPECT_FLOAT_EQ(m[15], 0.0f);
}

TEST(Matrix, LookAtAlongZIsIdentityRotation)
{
    float m[16];
    const float eye[3] = {0, 0, -10}, target[3] = {0, 0, 0}, up[3] = {0, 1, 0};
    Matrix_BuildLookAt(m, eye, target, up);
    // The 10 moves the eye from z -10 to the origin.
    const float expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 10, 1};
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-5f) << i;
}

TEST(Matrix, RotationZBy90)
{
    float m[16], out[4];
    Matrix_BuildRotationZ(m, 90);
    const float p[4] = {1, 0, 0, 1};
    Transform(m, p, out);
    EXPECT_NEAR(out[0], 0.0f, 1e-6f);
    EXPECT_NEAR(out[1], -1.0f, 1e-6f);
}

TEST(Matrix, RotationAxisNormalisesItsAxisAndMatchesZ)
{
    float axis[3] = {0, 0, 5}, a[16], z[16];
    Matrix_BuildRotationAxis(a, axis, 30);
    // The builder writes the unit axis back into the caller's array: 5 becomes 1.
    EXPECT_FLOAT_EQ(axis[2], 1.0f);
    // The two builders turn in opposite senses, hence 30 against -30.
    Matrix_BuildRotationZ(z, -30);
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(a[i], z[i], 1e-6f) << i;
}

TEST(Matrix, MultiplyAppliesLeftFirstAndInvertUndoes)
{
    float t[16], r[16], tr[16], inv[16], back[16];
    Matrix_BuildIdentity(t);
    t[12] = 5;
    t[13] = -2;
    Matrix_BuildRotationZ(r, 90);
    Matrix_Multiply(tr, t, r);
    float p[4] = {1, 0, 0, 1}, out[4];
    Transform(tr, p, out); // translate to (6, -2), then rotate by 90: (x, y) -> (y, -x)
    EXPECT_NEAR(out[0], -2.0f, 1e-5f);
    EXPECT_NEAR(out[1], -6.0f, 1e-5f);
    ASSERT_TRUE(Matrix_Invert(inv, tr));
    Matrix_Multiply(back, tr, inv);
    // Indexes 0, 5, 10 and 15 are the diagonal.
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(back[i], (i % 5 == 0) ? 1.0f : 0.0f, 1e-5f);
    float zero[16] = {};
    EXPECT_FALSE(Matrix_Invert(inv, zero));
}
