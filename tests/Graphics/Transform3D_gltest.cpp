// The 3D world transforms on a real device: each rotation, scaling and translation set and added after the current
// world (applied after it), the look-at view of every projection, and the orthographic and perspective projections
// with their near and far planes.
#include "Graphics/DrawFixture.h"

#include "Files/Graphics/Transform3D.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"

#include <algorithm>
#include <cmath>

namespace
{
// The world, the matrix stack and the render states are reached through free functions, not
// through the fixture, so what one test sets is still there for the next. TearDown puts them back;
// StackKeepsCopiesOfTheWorld relies on this, since it begins by expecting an empty stack.
class Transform3D : public DrawGL
{
protected:
    void TearDown() override
    {
        GR_D3D_TransformStackClear();
        GR_D3D_TransformSetIdentity();
        GR_D3D_InitStates();
        DrawGL::TearDown();
    }

    // The world transform of a point, each coordinate rounded to 1e-4.
    static std::vector<float> Moved(float x, float y, float z)
    {
        // The point is transformed in place: the results come back through the same three
        // pointers.
        GR_D3D_TransformVertex(&x, &y, &z);
        std::vector<float> out{x, y, z};
        // Rounding lets the tests compare with exact whole numbers, as the cosine of 90 degrees in
        // floats is a tiny value near 1e-8, not 0. Adding 0.0f turns a negative zero into a plain
        // one.
        for (float& v : out)
            v = std::round(v * 1e4f) / 1e4f + 0.0f;
        return out;
    }
    // The sixteen elements come in row order for row vectors: a translation sits in elements 12 to
    // 14, and the axes of a view are read down the columns.
    static std::vector<float> Matrix(int index)
    {
        float m[16];
        GR_D3D_GetMatrix(index, m);
        return std::vector<float>(m, m + 16);
    }
};

using V = std::vector<float>;

// The tolerance is absolute up to a magnitude of 1 and relative above it: 1e-4 for an expected 1,
// but 1.6 for an expected 16000. The size check returns before the loop can index past the shorter
// vector.
void ExpectNear(const V& got, const V& want)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f * std::max(1.0f, std::fabs(want[i]))) << "element " << i;
}
} // namespace

TEST_F(Transform3D, SetTransformsReplaceTheWorld)
{
    // This offset must vanish with the next set call; had the rotation been added to it, the
    // results below would carry it.
    GR_D3D_TransformSetTranslation(50, 60, 70);
    GR_D3D_TransformSetRotationX(90);
    EXPECT_EQ(Moved(0, 1, 0), (V{0, 0, -1}));
    EXPECT_EQ(Moved(0, 0, 1), (V{0, 1, 0}));
    GR_D3D_TransformSetRotationY(90);
    EXPECT_EQ(Moved(1, 0, 0), (V{0, 0, 1}));
    EXPECT_EQ(Moved(0, 0, 1), (V{-1, 0, 0}));
    GR_D3D_TransformSetRotationZ(90);
    EXPECT_EQ(Moved(1, 0, 0), (V{0, -1, 0}));
    // An axis rotation turns the same way as the rotation about that axis.
    GR_D3D_TransformSetRotationAxis(2, 0, 0, 90);
    EXPECT_EQ(Moved(0, 1, 0), (V{0, 0, -1}));
    // The axis need not have unit length: (0, 3, 0) gives the same quarter turn as the rotation
    // about y.
    GR_D3D_TransformSetRotationAxis(0, 3, 0, 90);
    EXPECT_EQ(Moved(1, 0, 0), (V{0, 0, 1}));
    GR_D3D_TransformSetScaling(2, 3, 4);
    EXPECT_EQ(Moved(1, 1, 1), (V{2, 3, 4}));
    // (1, 1, 1) moves to (2, 3, 4) again, now by addition. Had the scaling stayed in the world,
    // the result would be (3, 5, 7).
    GR_D3D_TransformSetTranslation(1, 2, 3);
    EXPECT_EQ(Moved(1, 1, 1), (V{2, 3, 4}));
    GR_D3D_TransformSetIdentity();
    EXPECT_EQ(Moved(5, 6, 7), (V{5, 6, 7}));
}

TEST_F(Transform3D, AddedTransformsApplyAfterTheWorld)
{
    // The order shows at the origin: it moves to (0, 5, 0) first and is then turned to (0, 0, -5).
    // A rotation applied first would leave the origin in place and end at (0, 5, 0).
    GR_D3D_TransformSetTranslation(0, 5, 0);
    GR_D3D_TransformAddRotationX(90);
    EXPECT_EQ(Moved(0, 0, 0), (V{0, 0, -5}));
    GR_D3D_TransformSetTranslation(5, 0, 0);
    GR_D3D_TransformAddRotationY(90);
    EXPECT_EQ(Moved(0, 0, 0), (V{0, 0, 5}));
    GR_D3D_TransformSetTranslation(5, 0, 0);
    GR_D3D_TransformAddRotationAxis(0, 1, 0, 90);
    EXPECT_EQ(Moved(0, 0, 0), (V{0, 0, 5}));
    GR_D3D_TransformSetTranslation(1, 2, 3);
    GR_D3D_TransformAddScaling(2, 3, 4);
    EXPECT_EQ(Moved(0, 0, 0), (V{2, 6, 12}));
    EXPECT_EQ(Moved(1, 1, 1), (V{4, 9, 16}));
    // (1, 0, 0) turns to (0, -1, 0), then (3, 4, 5) is added, giving (3, 3, 5).
    GR_D3D_TransformSetRotationZ(90);
    GR_D3D_TransformAddTranslation(3, 4, 5);
    EXPECT_EQ(Moved(1, 0, 0), (V{3, 3, 5}));
    GR_D3D_TransformSetScaling(2, 2, 2);
    GR_D3D_TransformAddRotationZ(90);
    EXPECT_EQ(Moved(1, 0, 0), (V{0, -2, 0}));
}

TEST_F(Transform3D, StackKeepsCopiesOfTheWorld)
{
    EXPECT_TRUE(GR_D3D_TransformStackEmpty());
    EXPECT_FALSE(GR_D3D_TransformStackPop());
    EXPECT_FALSE(GR_D3D_TransformStackTop());
    EXPECT_FALSE(GR_D3D_TransformStackDiscard());
    GR_D3D_TransformSetTranslation(1, 0, 0);
    ASSERT_TRUE(GR_D3D_TransformStackPush());
    EXPECT_FALSE(GR_D3D_TransformStackEmpty());
    GR_D3D_TransformSetTranslation(2, 0, 0);
    ASSERT_TRUE(GR_D3D_TransformStackPush());
    GR_D3D_TransformSetIdentity();
    // Top copies the saved world back but keeps it on the stack. The discard below then drops that
    // entry, so the pop reaches the first world, x = 1.
    EXPECT_TRUE(GR_D3D_TransformStackTop());
    EXPECT_EQ(Moved(0, 0, 0), (V{2, 0, 0}));
    GR_D3D_TransformSetIdentity();
    EXPECT_TRUE(GR_D3D_TransformStackDiscard());
    EXPECT_TRUE(GR_D3D_TransformStackPop());
    EXPECT_EQ(Moved(0, 0, 0), (V{1, 0, 0}));
    EXPECT_TRUE(GR_D3D_TransformStackEmpty());
    // The stack holds a fixed number of worlds.
    int pushed = 0;
    // The loop ends only because a push on a full stack returns false, and the count equals the
    // depth only because the stack was just emptied.
    while (GR_D3D_TransformStackPush())
        ++pushed;
    EXPECT_EQ(pushed, TRANSFORM_STACK_DEPTH);
    GR_D3D_TransformStackClear();
    EXPECT_TRUE(GR_D3D_TransformStackEmpty());
}

TEST_F(Transform3D, OrthographicProjectionLooksAtTheCentre)
{
    GR_D3D_SetProjectionOrtho(100, 50, 200, 100, 0);
    const float flip = static_cast<float>(g_VerticalFlipSign);
    // The centre is (100 + 200 / 2, 50 + 100 / 2) = (200, 100), seen from z = -16000. The
    // projection maps depth 1 to 0 and depth 32000 to 1, hence the divisor 31999.
    ExpectNear(Matrix(MATRIX_VIEW), V{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -200, -100, 16000, 1});
    ExpectNear(Matrix(MATRIX_PROJECTION),
               V{2.0f / 200, 0, 0, 0, 0, 2.0f / (-flip * 100), 0, 0, 0, 0, 1.0f / 31999, 0, 0, 0, 1.0f / -31999, 1});
    // The flag starts at the opposite of the expected answer, so a call that writes nothing fails
    // the test.
    bool orthographic = false;
    float znear = 0, zfar = 0;
    GR_D3D_GetProjectionInfo(&orthographic, &znear, &zfar);
    EXPECT_TRUE(orthographic);
    EXPECT_EQ(znear, 1.0f);
    EXPECT_EQ(zfar, 32000.0f);

    // A quarter turn of the view: the up direction follows the angle.
    GR_D3D_SetProjectionOrtho(0, 0, 10, 10, 90);
    const V view = Matrix(MATRIX_VIEW);
    // Up is (sin(-90), cos(-90), 0) = (-1, 0, 0): the view's y axis points along world -x.
    EXPECT_NEAR(view[1], -1.0f, 1e-5f);
    EXPECT_NEAR(view[5], 0.0f, 1e-5f);
    // The view's x axis is up cross forward, (-1, 0, 0) x (0, 0, 1) = (0, 1, 0), found in elements
    // 0, 4 and 8.
    EXPECT_NEAR(view[0], 0.0f, 1e-5f);
    EXPECT_NEAR(view[4], 1.0f, 1e-5f);
}

TEST_F(Transform3D, PerspectiveProjections)
{
    const float flip = static_cast<float>(g_VerticalFlipSign);
    GR_D3D_SetProjectionPerspective(0, 0, 400, 300, 0);
    // The eye stands as far from z = 0 as the area is wide, 400. With an x scale of 2, a point 200
    // from the centre lands on 200 * 2 / 400 = 1, so the area exactly fills the width.
    ExpectNear(Matrix(MATRIX_VIEW), V{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -200, -150, 400, 1});
    const float h = flip * 300.0f / 400.0f;
    ExpectNear(Matrix(MATRIX_PROJECTION),
               V{2, 0, 0, 0, 0, 2 / h, 0, 0, 0, 0, 32000.0f / 31999, 1, 0, 0, -32000.0f / 31999, 0});
    bool orthographic = true;
    float znear = 0, zfar = 0;
    GR_D3D_GetProjectionInfo(&orthographic, &znear, &zfar);
    EXPECT_FALSE(orthographic);
    EXPECT_EQ(znear, 1.0f);
    EXPECT_EQ(zfar, 32000.0f);

    GR_D3D_SetProjectionExt(1, 2, 3, 1, 2, 13, 0, 1, 0, 60, 1.5f, 2, 102);
    ExpectNear(Matrix(MATRIX_VIEW), V{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, -1, -2, -3, 1});
    // The flip sign negates the angle and so k. Dividing by the flip again in the x element
    // cancels it, so only y is mirrored: x is 1.732 / 1.5 = 1.155 for either sign.
    const float k = 1.0f / std::tan(60.0f * 0.017453292f * flip / 2.0f);
    ExpectNear(Matrix(MATRIX_PROJECTION),
               V{k / (1.5f * flip), 0, 0, 0, 0, k, 0, 0, 0, 0, 102.0f / 100, 1, 0, 0, -204.0f / 100, 0});
    GR_D3D_GetProjectionInfo(&orthographic, &znear, &zfar);
    EXPECT_FALSE(orthographic);
    EXPECT_EQ(znear, 2.0f);
    EXPECT_EQ(zfar, 102.0f);

    // The plain form sets only the view.
    const V projection = Matrix(MATRIX_PROJECTION);
    GR_D3D_SetProjection(0, 0, 0, 10, 0, 0, 0, 1, 0);
    // Looking along +x with y up, the view's z axis is world +x (element 2) and its x axis is
    // world -z (element 8).
    ExpectNear(Matrix(MATRIX_VIEW), V{0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 0, 1});
    EXPECT_EQ(Matrix(MATRIX_PROJECTION), projection);
}

// Culling keeps the faces that turn the same way on the screen when the target flips the picture vertically: a new
// projection (set after the target changes) sets the winding again; the other matrices leave it.
TEST_F(Transform3D, ANewProjectionSetsTheCulledWindingForTheTargetsFlip)
{
    float identity[16];
    Matrix_BuildIdentity(identity);
    auto frontFace = []
    {
        GLint v = 0;
        glGetIntegerv(GL_FRONT_FACE, &v);
        return v;
    };
    const int flip = g_VerticalFlipSign;
    GR_D3D_SetRenderState(RS_CullMode, 2);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, identity);
    // This is the last check that can leave the test early, and it comes before the flip sign
    // changes; the later ones are EXPECTs, so the sign is put back even when they fail.
    ASSERT_EQ(frontFace(), flip == 1 ? GL_CW : GL_CCW);
    g_VerticalFlipSign = -flip;
    GR_D3D_SetMatrix(MATRIX_VIEW, identity);
    // With null in the third place, the projection's, this call must leave the winding alone.
    GR_D3D_SetMatrices(identity, identity, nullptr);
    EXPECT_EQ(frontFace(), flip == 1 ? GL_CW : GL_CCW);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, identity);
    EXPECT_EQ(frontFace(), flip == 1 ? GL_CCW : GL_CW);
    g_VerticalFlipSign = flip;
    // The projection given alone through this form must set the winding too, here for the restored
    // sign.
    GR_D3D_SetMatrices(nullptr, nullptr, identity);
    EXPECT_EQ(frontFace(), flip == 1 ? GL_CW : GL_CCW);
    GR_D3D_SetRenderState(RS_CullMode, 0);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, identity);
}
