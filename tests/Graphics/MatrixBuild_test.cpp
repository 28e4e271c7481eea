// Every element of the rotation, projection and view matrices, the transpose, and the inverse of a dense matrix.
#include "Files/Graphics/Matrix.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares all 16 elements and keeps going after a mismatch, so one run lists each wrong element.
// The tolerance is absolute; callers pass 0 where the result must be exact.
void ExpectMatrix(const float* got, const float* want, float tolerance = 1e-5f)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(got[i], want[i], tolerance) << "element " << i;
}

// A row vector times the matrix, the way the renderer applies them.
void RowTimes(const float* m, const float* p, float* out)
{
    // Column c of the matrix gives output c, so elements 12 to 14 act as the translation when p[3]
    // is 1. p is read again for each column, so out must not overlap it.
    for (int c = 0; c < 4; ++c)
        out[c] = p[0] * m[c] + p[1] * m[4 + c] + p[2] * m[8 + c] + p[3] * m[12 + c];
}
} // namespace

TEST(MatrixBuild, RotationsAboutEachAxisByThirtyDegrees)
{
    // The builders take degrees; the factor is pi / 180, for the radians that cos and sin expect.
    const float c = std::cos(30.0f * 0.017453292f), s = std::sin(30.0f * 0.017453292f);
    float m[16];
    Matrix_BuildRotationX(m, 30);
    const float x[16] = {1, 0, 0, 0, 0, c, -s, 0, 0, s, c, 0, 0, 0, 0, 1};
    ExpectMatrix(m, x);
    Matrix_BuildRotationY(m, 30);
    const float y[16] = {c, 0, s, 0, 0, 1, 0, 0, -s, 0, c, 0, 0, 0, 0, 1};
    ExpectMatrix(m, y);
    Matrix_BuildRotationZ(m, 30);
    // With row vectors, row 0 is where the x axis lands: (c, -s, 0), so a positive angle turns x
    // towards -y.
    const float z[16] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(m, z);
}

TEST(MatrixBuild, RotationAboutEachUnitAxisMatchesTheAxisRotation)
{
    // The axis lengths 3, 2 and 7 show that the builder normalises its axis, since an unscaled one
    // would distort the matrix.
    struct
    {
        float axis[3];
        void (*build)(float*, float);
    } cases[] = {
        {{3, 0, 0}, Matrix_BuildRotationX}, {{0, 2, 0}, Matrix_BuildRotationY}, {{0, 0, 7}, Matrix_BuildRotationZ}};
    for (auto& c : cases)
    {
        float a[16], b[16];
        Matrix_BuildRotationAxis(a, c.axis, 40);
        // The axis builder turns the opposite way to the single-axis builders, hence 40 against
        // -40.
        c.build(b, -40);
        ExpectMatrix(a, b);
    }
}

TEST(MatrixBuild, RotationAboutADiagonalAxisKeepsTheAxisAndTurnsTheRest)
{
    float axis[3] = {1, 1, 1}, m[16];
    Matrix_BuildRotationAxis(m, axis, 120);
    const float k = 1.0f / std::sqrt(3.0f);
    // The builder writes the normalised axis back into the caller's array, so the array cannot be
    // const.
    EXPECT_NEAR(axis[0], k, 1e-6f);
    EXPECT_NEAR(axis[1], k, 1e-6f);
    EXPECT_NEAR(axis[2], k, 1e-6f);
    // A third of a turn about (1, 1, 1) cycles the coordinate axes.
    const float want[16] = {0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1};
    ExpectMatrix(m, want);
}

TEST(MatrixBuild, TransposeSwapsRowsAndColumns)
{
    float m[16], t[16];
    for (int i = 0; i < 16; ++i)
        m[i] = static_cast<float>(i);
    Matrix_Transpose(t, m);
    const float want[16] = {0, 4, 8, 12, 1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15};
    ExpectMatrix(t, want, 0.0f);
}

TEST(MatrixBuild, MultiplyDenseMatrices)
{
    float a[16], b[16], out[16];
    for (int i = 0; i < 16; ++i)
    {
        a[i] = static_cast<float>(i + 1);
        b[i] = static_cast<float>(16 - i);
    }
    // The two products differ by order: element 0 is 1*16 + 2*12 + 3*8 + 4*4 = 80 here, but 386
    // for b times a, so swapped operands would show.
    Matrix_Multiply(out, a, b);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
        {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[4 * r + k] * b[4 * k + c];
            EXPECT_FLOAT_EQ(out[4 * r + c], sum) << r << "," << c;
        }
}

TEST(MatrixBuild, InvertADenseMatrix)
{
    // Every element non-zero, so each term of each cofactor counts; in the second no two elements are equal, so a
    // term that takes the wrong element counts too.
    const float dense[2][16] = {{2, 1, 3, 4, 1, 5, 2, 3, 3, 2, 6, 1, 4, 3, 1, 7},
                                {4, 9, 2, 15, 3, 5, 7, 11, 8, 1, 6, 13, 16, 12, 10, 14}};
    for (const float* m : dense)
    {
        float inv[16], left[16], right[16], identity[16];
        ASSERT_TRUE(Matrix_Invert(inv, m));
        Matrix_BuildIdentity(identity);
        Matrix_Multiply(left, inv, m);
        Matrix_Multiply(right, m, inv);
        // The inverse is checked on both sides. The tolerance is looser because rounding from the
        // inversion and the multiplication adds up.
        ExpectMatrix(left, identity, 1e-4f);
        ExpectMatrix(right, identity, 1e-4f);
    }
}

TEST(MatrixBuild, InvertRefusesSingularAndNonFiniteMatrices)
{
    float inv[16];
    // A marker value that shows whether a refused call wrote anything.
    for (int i = 0; i < 16; ++i)
        inv[i] = 42;
    // Two equal rows.
    const float singular[16] = {1, 2, 3, 4, 1, 2, 3, 4, 0, 1, 0, 0, 0, 0, 1, 1};
    EXPECT_FALSE(Matrix_Invert(inv, singular));
    float huge[16];
    Matrix_BuildIdentity(huge);
    // Each element is finite, but the determinant would be 1e120, far above the float limit of
    // about 3.4e38.
    huge[0] = huge[5] = huge[10] = huge[15] = 1e30f;
    EXPECT_FALSE(Matrix_Invert(inv, huge));
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(inv[i], 42) << "a refused inverse leaves the output alone";
}

TEST(MatrixBuild, PerspectiveFovValues)
{
    float m[16];
    Matrix_BuildPerspectiveFov(m, 1.0f, 2.0f, 1, 11);
    // The field of view is in radians, unlike the rotation angles, and spans the height; the
    // aspect ratio 2 then halves the x scale. Depth uses 11 / (11 - 1) = 1.1, so z = 1 maps to 0
    // and z = 11 to 11 / 11 = 1 after the divide by w.
    const float k = 1.0f / std::tan(0.5f);
    const float want[16] = {k / 2, 0, 0, 0, 0, k, 0, 0, 0, 0, 1.1f, 1, 0, 0, -1.1f, 0};
    ExpectMatrix(m, want);
    float identity[16];
    Matrix_BuildIdentity(identity);
    // An aspect of zero, or equal near and far planes as below, would divide by zero; the builder
    // gives the identity instead.
    Matrix_BuildPerspectiveFov(m, 1.0f, 0, 1, 11);
    ExpectMatrix(m, identity, 0.0f);
    Matrix_BuildPerspectiveFov(m, 1.0f, 2.0f, 3, 3);
    ExpectMatrix(m, identity, 0.0f);
}

TEST(MatrixBuild, PerspectiveAndOrthoValues)
{
    float m[16];
    Matrix_BuildPerspective(m, 4, 8, 2, 10);
    // Width 4, height 8, near 2, far 10: 2*2/4 = 1, 2*2/8 = 0.5, 10/8 = 1.25 and -2*1.25 = -2.5.
    const float p[16] = {1, 0, 0, 0, 0, 0.5f, 0, 0, 0, 0, 1.25f, 1, 0, 0, -2.5f, 0};
    ExpectMatrix(m, p);
    Matrix_BuildOrtho(m, 4, 8, 2, 10);
    // Here the scales do not depend on the near plane: 2/4, 2/8 and 1/8, with -2/8 moving the near
    // plane to depth 0. w stays 1.
    const float o[16] = {0.5f, 0, 0, 0, 0, 0.25f, 0, 0, 0, 0, 0.125f, 0, 0, 0, -0.25f, 1};
    ExpectMatrix(m, o);
}

TEST(MatrixBuild, LookAtFromAnOffsetEye)
{
    const float eye[3] = {3, 4, 5}, target[3] = {3, 4, 15}, up[3] = {0, 2, 0};
    float m[16];
    Matrix_BuildLookAt(m, eye, target, up);
    // The view axes match the world's, so the last row is simply the negated eye. Up has length 2
    // and must not scale the result.
    const float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -3, -4, -5, 1};
    ExpectMatrix(m, want);
}

TEST(MatrixBuild, LookAtWithAnUpTiltedTowardsTheTargetStillGivesUnitAxes)
{
    // Up leans halfway towards the view direction: only its part across the view counts.
    const float eye[3] = {0, 0, 0}, target[3] = {0, 0, 10}, up[3] = {0, 1, 1};
    float m[16];
    Matrix_BuildLookAt(m, eye, target, up);
    const float want[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    ExpectMatrix(m, want);
}

TEST(MatrixBuild, LookAtSidewaysMapsTheTargetOntoTheViewAxis)
{
    // Looking from the origin along +x with +y up: view z is world x, view x is world -z.
    const float eye[3] = {1, 2, 3}, target[3] = {11, 2, 3}, up[3] = {0, 1, 0};
    float m[16];
    Matrix_BuildLookAt(m, eye, target, up);
    // The view axes stand in the columns, and the last row is minus the eye's dot product with
    // each: 3, -2 and -1.
    const float want[16] = {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1};
    ExpectMatrix(m, want);
    const float t[4] = {11, 2, 3, 1};
    float out[4];
    RowTimes(m, t, out);
    EXPECT_NEAR(out[0], 0, 1e-5f);
    EXPECT_NEAR(out[1], 0, 1e-5f);
    // The target lies 10 units from the eye, and that distance becomes its view z.
    EXPECT_NEAR(out[2], 10, 1e-5f);
}
