// The transform and matrix built-ins: d3d_transform_ and its stack (old-format data), matrix_ builders, products and
// point transforms (both formats), matrix_stack_ (new-format data), and the view frustum's planes and sphere test.
#include "Files/Function/Function_3D.h"

#include "Files/Base/RValueConvert.h"
#include "Files/Base/ValueArray.h"
#include "Files/Code/ArgReaders.h"
#include "Files/Code/Builtins.h"
#include "Files/Code/ErrorRaise.h"
#include "Files/Code/ErrorReport.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Transform3D.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"

#include <cmath>
#include <cstring>

namespace
{
constexpr float kDegToRad = 0.017453292f;
// One base slot plus room for 50 pushes.
constexpr int kStackDepth = 51;

// The slots start as zeros, not identities, so Matrix_ResetStack has to run before the top is
// first used.
float s_MatrixStack[kStackDepth][16];
// Index of the current matrix, not a count: 0 means that only the base slot is in use. It stays
// within 0 to kStackDepth - 1.
int s_MatrixStackTop = 0;
// Left, right, top, bottom, near, far; before the first frustum_build every plane is (-99999, -99999, -99999, 0).
constexpr float kUnbuiltPlane[4] = {-99999.0f, -99999.0f, -99999.0f, 0.0f};
float s_Frustum[6][4] = {{-99999.0f, -99999.0f, -99999.0f, 0.0f}, {-99999.0f, -99999.0f, -99999.0f, 0.0f},
                         {-99999.0f, -99999.0f, -99999.0f, 0.0f}, {-99999.0f, -99999.0f, -99999.0f, 0.0f},
                         {-99999.0f, -99999.0f, -99999.0f, 0.0f}, {-99999.0f, -99999.0f, -99999.0f, 0.0f}};

// The first row of an array argument when it holds 16 cells.
bool ReadMatrix(RValue* arg, float* out)
{
    // Every shape check comes before the first write, so a refused argument leaves out untouched.
    // Callers must not use out after false.
    if (arg->Kind() != KIND_ARRAY || arg->pArray == nullptr || arg->pArray->m_RowCount < 1) return false;
    const SValueArrayRow& row = arg->pArray->m_pRows[0];
    if (row.m_Length != 16) return false;
    for (int i = 0; i < 16; ++i)
        out[i] = static_cast<float>(RValue_ToReal(&row.m_pCells[i]));
    return true;
}

void ReturnMatrix(RValue& result, const float* m)
{
    double cells[16];
    for (int i = 0; i < 16; ++i)
        cells[i] = m[i];
    RValue_MakeRealArray(result, 16, cells);
}

void ReturnPoint(RValue& result, float x, float y, float z)
{
    const double cells[3] = {x, y, z};
    RValue_MakeRealArray(result, 3, cells);
}

void TransformPoint(const float* m, float x, float y, float z, float* out)
{
    // Treats the point as a row vector with w = 1, so the translation sits in m[12] to m[14]: with
    // (10, 0, 0) there and an identity elsewhere, (1, 2, 3) becomes (11, 2, 3). The fourth column
    // is ignored and there is no divide by w, so a projection matrix does not give screen
    // positions here.
    out[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
    out[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
    out[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
}

// World transform -----------------------------------------------------------------------------------------------

TK_BUILTIN(F_TransformSetIdentity)
{
    // The d3d_transform_ built-ins keep no state of their own here: they hand their arguments to
    // the GR_D3D_ layer. Their stack is separate from s_MatrixStack, which only the matrix_stack_
    // built-ins use.
    GR_D3D_TransformSetIdentity();
}

TK_BUILTIN(F_TransformSetTranslation)
{
    GR_D3D_TransformSetTranslation(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

TK_BUILTIN(F_TransformSetScaling)
{
    GR_D3D_TransformSetScaling(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

TK_BUILTIN(F_TransformSetRotationX)
{
    GR_D3D_TransformSetRotationX(TKGF(args, 0));
}

TK_BUILTIN(F_TransformSetRotationY)
{
    GR_D3D_TransformSetRotationY(TKGF(args, 0));
}

TK_BUILTIN(F_TransformSetRotationZ)
{
    GR_D3D_TransformSetRotationZ(TKGF(args, 0));
}

TK_BUILTIN(F_TransformSetRotationAxis)
{
    GR_D3D_TransformSetRotationAxis(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
}

TK_BUILTIN(F_TransformAddTranslation)
{
    GR_D3D_TransformAddTranslation(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

TK_BUILTIN(F_TransformAddScaling)
{
    GR_D3D_TransformAddScaling(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2));
}

TK_BUILTIN(F_TransformAddRotationX)
{
    GR_D3D_TransformAddRotationX(TKGF(args, 0));
}

TK_BUILTIN(F_TransformAddRotationY)
{
    GR_D3D_TransformAddRotationY(TKGF(args, 0));
}

TK_BUILTIN(F_TransformAddRotationZ)
{
    GR_D3D_TransformAddRotationZ(TKGF(args, 0));
}

TK_BUILTIN(F_TransformAddRotationAxis)
{
    GR_D3D_TransformAddRotationAxis(TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
}

TK_BUILTIN(F_TransformStackClear)
{
    GR_D3D_TransformStackClear();
}

TK_BUILTIN(F_TransformStackEmpty)
{
    // The stack built-ins turn the layer's bool into a real 1 or 0 for the script.
    Graphics_SetReal(result, GR_D3D_TransformStackEmpty() ? 1.0 : 0.0);
}

TK_BUILTIN(F_TransformStackPush)
{
    Graphics_SetReal(result, GR_D3D_TransformStackPush() ? 1.0 : 0.0);
}

TK_BUILTIN(F_TransformStackPop)
{
    Graphics_SetReal(result, GR_D3D_TransformStackPop() ? 1.0 : 0.0);
}

TK_BUILTIN(F_TransformStackTop)
{
    Graphics_SetReal(result, GR_D3D_TransformStackTop() ? 1.0 : 0.0);
}

TK_BUILTIN(F_TransformStackDiscard)
{
    Graphics_SetReal(result, GR_D3D_TransformStackDiscard() ? 1.0 : 0.0);
}

TK_BUILTIN(F_TransformVertex)
{
    float x = TKGF(args, 0), y = TKGF(args, 1), z = TKGF(args, 2);
    // The layer rewrites the three locals in place, and they are then returned as an array of
    // three.
    GR_D3D_TransformVertex(&x, &y, &z);
    ReturnPoint(result, x, y, z);
}

// Matrices ------------------------------------------------------------------------------------------------------

bool MatrixType(RValue* a, int* type)
{
    *type = TKGI32(a, 0);
    // A range test is enough only while the valid types are consecutive from MATRIX_VIEW to
    // MATRIX_WORLD. The value is stored in *type even when it is refused, so callers must check
    // the return value.
    if (*type >= MATRIX_VIEW && *type <= MATRIX_WORLD) return true;
    Error_ReportWithContext("Illegal matrix type", true);
    return false;
}

TK_BUILTIN(F_MatrixGet)
{
    int type;
    if (!MatrixType(args, &type)) return;
    float m[16];
    GR_D3D_GetMatrix(type, m);
    ReturnMatrix(result, m);
}

TK_BUILTIN(F_MatrixSet)
{
    int type;
    if (!MatrixType(args, &type)) return;
    float m[16];
    // The matrix is read into a local first, so an illegal one leaves the current transform
    // unchanged.
    if (!ReadMatrix(&args[1], m))
    {
        Error_ReportWithContext("Illegal matrix", true);
        return;
    }
    GR_D3D_SetMatrix(type, m);
    // Only a new world matrix invalidates the cull rectangle here; view and projection changes
    // skip this call.
    if (type == MATRIX_WORLD) GR_D3D_InvalidateCullRect();
}

TK_BUILTIN(F_MatrixBuildIdentity)
{
    float m[16];
    Matrix_BuildIdentity(m);
    ReturnMatrix(result, m);
}

TK_BUILTIN(F_MatrixBuild)
{
    if (argc != 9)
    {
        Error_ReportWithContext("Illegal argument count or type", true);
        return;
    }
    float v[9];
    // Arguments 0 to 2 are the translation, 3 to 5 the angles in degrees about x, y and z, and 6
    // to 8 the scale.
    for (int i = 0; i < 9; ++i)
        v[i] = TKGF(args, i);
    const float ax = v[3] * kDegToRad, ay = v[4] * kDegToRad, az = v[5] * kDegToRad;
    const float sx = std::sin(ax), cx = std::cos(ax), sy = std::sin(ay), cy = std::cos(ay);
    const float sz = std::sin(az), cz = std::cos(az);
    const float xs = v[6], ys = v[7], zs = v[8];
    // For row vectors this is the product of the rotations about y, x and z in that order, then
    // the scale, then the translation. Each scale factor multiplies a column, so scaling acts
    // along the fixed axes after rotation: with z = 90 and scale (2, 3, 1), the point (1, 0, 0)
    // goes to (0, -3, 0). The translation row is not scaled.
    const float m[16] = {(cz * cy + sz * sx * sy) * xs,
                         (cz * sx * sy - sz * cy) * ys,
                         cx * sy * zs,
                         0.0f,
                         sz * cx * xs,
                         cz * cx * ys,
                         -sx * zs,
                         0.0f,
                         (sz * sx * cy - cz * sy) * xs,
                         (sz * sy + cz * sx * cy) * ys,
                         cx * cy * zs,
                         0.0f,
                         v[0],
                         v[1],
                         v[2],
                         1.0f};
    ReturnMatrix(result, m);
}

TK_BUILTIN(F_MatrixBuildLookAt)
{
    // The nine arguments are three points of three: eye, target and up vector.
    const float eye[3] = {TKGF(args, 0), TKGF(args, 1), TKGF(args, 2)};
    const float target[3] = {TKGF(args, 3), TKGF(args, 4), TKGF(args, 5)};
    const float up[3] = {TKGF(args, 6), TKGF(args, 7), TKGF(args, 8)};
    float m[16];
    Matrix_BuildLookAt(m, eye, target, up);
    ReturnMatrix(result, m);
}

TK_BUILTIN(F_MatrixBuildOrtho)
{
    float m[16];
    Matrix_BuildOrtho(m, TKGF(args, 0), TKGF(args, 1), TKGF(args, 2), TKGF(args, 3));
    ReturnMatrix(result, m);
}

// A zero or not-a-number value.
bool Degenerate(float v)
{
    // Negative values pass; only zero of either sign and NaN are refused.
    return v == 0.0f || std::isnan(v);
}

TK_BUILTIN(F_MatrixBuildPerspective)
{
    const float w = TKGF(args, 0), h = TKGF(args, 1);
    if (Degenerate(w) || Degenerate(h))
    {
        Error_ReportWithContext("matrix_build_projection_perspective() - can't have width or height of zero", true);
        return;
    }
    float m[16];
    Matrix_BuildPerspective(m, w, h, TKGF(args, 2), TKGF(args, 3));
    ReturnMatrix(result, m);
}

TK_BUILTIN(F_MatrixBuildPerspectiveFov)
{
    const float fov = TKGF(args, 0), aspect = TKGF(args, 1);
    if (Degenerate(fov) || Degenerate(aspect))
    {
        Error_ReportWithContext("matrix_build_projection_perspective_fov() - can't have fov or aspect of zero", true);
        return;
    }
    float m[16];
    // Scripts give the field of view in degrees while the builder is handed radians: 60 becomes
    // about 1.0472. The aspect is passed on as it is.
    Matrix_BuildPerspectiveFov(m, fov * kDegToRad, aspect, TKGF(args, 2), TKGF(args, 3));
    ReturnMatrix(result, m);
}

TK_BUILTIN(F_MatrixMultiply)
{
    if (argc != 2)
    {
        VM_Error("Illegal argument count expected 2 got %d", argc);
        return;
    }
    // Checked apart from ReadMatrix so that a non-array and an array of the wrong length raise
    // different messages.
    if (args[0].Kind() != KIND_ARRAY || args[1].Kind() != KIND_ARRAY)
    {
        VM_Error("Illegal argument type expected array");
        return;
    }
    float x[16], y[16], m[16];
    if (!ReadMatrix(&args[0], x) || !ReadMatrix(&args[1], y))
    {
        VM_Error("Illegal matrix expected array with 16 elements");
        return;
    }
    // The order of operands matters, since matrix products do not commute; F_FrustumBuild likewise
    // puts the matrix that acts first, the view, on the left.
    Matrix_Multiply(m, x, y);
    ReturnMatrix(result, m);
}

TK_BUILTIN(F_MatrixTransformVertex)
{
    float m[16];
    if (!ReadMatrix(&args[0], m))
    {
        Error_ReportWithContext("Illegal argument type", true);
        return;
    }
    float p[3];
    TransformPoint(m, TKGF(args, 1), TKGF(args, 2), TKGF(args, 3), p);
    ReturnPoint(result, p[0], p[1], p[2]);
}

TK_BUILTIN(F_FrustumBuild)
{
    // Takes a snapshot: the planes do not follow later changes of view or projection, so a script
    // has to call frustum_build again after moving the camera and before testing spheres.
    float view[16], projection[16], m[16];
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    Matrix_Multiply(m, view, projection);
    // With row vectors, each clip coordinate is the point's dot product with one column, so
    // columns 0 to 3 yield x, y, z and w.
    auto column = [&m](int k, float* out)
    {
        for (int i = 0; i < 4; ++i)
            out[i] = m[4 * i + k];
    };
    float c0[4], c1[4], c2[4], c3[4];
    column(0, c0);
    column(1, c1);
    column(2, c2);
    column(3, c3);
    for (int i = 0; i < 4; ++i)
    {
        // Each plane is a clip condition rewritten as a value that is not negative inside: x >= -w
        // gives c3 + c0, x <= w gives c3 - c0. The near plane is c2 alone because depth runs from
        // 0 to w, not from -w.
        s_Frustum[0][i] = c3[i] + c0[i];
        s_Frustum[1][i] = c3[i] - c0[i];
        s_Frustum[2][i] = c3[i] - c1[i];
        s_Frustum[3][i] = c3[i] + c1[i];
        s_Frustum[4][i] = c2[i];
        s_Frustum[5][i] = c3[i] - c2[i];
    }
    for (float* plane : s_Frustum)
    {
        // Dividing all four numbers by the normal's length turns the plane equation into a true
        // distance, which the sphere test needs in order to add a radius. (0, 0, 2, -10) becomes
        // (0, 0, 1, -5).
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        // A plane without a normal is left as it is, which avoids a division by zero.
        if (length == 0.0f) continue;
        for (int i = 0; i < 4; ++i)
            plane[i] /= length;
    }
    Graphics_SetReal(result, 0.0);
}

TK_BUILTIN(F_FrustumTestSphere)
{
    const float x = TKGF(args, 0), y = TKGF(args, 1), z = TKGF(args, 2), radius = TKGF(args, 3);
    for (const float* p : s_Frustum)
    {
        // Rejects the sphere once it lies wholly behind one plane. For (0, 0, 1, -5) and radius 1,
        // z = 3 gives -1 and is out, while z = 4 gives 0, just touches, and counts as in. The test
        // is conservative: a sphere beyond a corner but not fully behind a single plane still
        // returns 1.
        if (p[0] * x + p[1] * y + p[2] * z + p[3] + radius < 0.0f)
        {
            Graphics_SetReal(result, 0.0);
            return;
        }
    }
    Graphics_SetReal(result, 1.0);
}

// Matrix stack --------------------------------------------------------------------------------------------------

TK_BUILTIN(F_MatrixStackPush)
{
    // The push writes one slot above the top, so the last slot must still be free.
    if (s_MatrixStackTop >= kStackDepth - 1)
    {
        Error_ReportWithContext("matrix_stack_push() - stack is full", true);
        return;
    }
    const float* top = s_MatrixStack[s_MatrixStackTop];
    // Without an argument the top is duplicated, which saves the current matrix for a later pop.
    if (argc == 0)
    {
        std::memcpy(s_MatrixStack[s_MatrixStackTop + 1], top, sizeof s_MatrixStack[0]);
        ++s_MatrixStackTop;
        return;
    }
    if (args[0].Kind() != KIND_ARRAY)
    {
        Error_ReportWithContext("matrix_stack_push() - argument must be matrix", false);
        return;
    }
    float m[16];
    if (!ReadMatrix(&args[0], m))
    {
        Error_ReportWithContext("matrix_stack_multiply() - matrix not valid", true);
        return;
    }
    // The new matrix goes on the left, so it acts before the transforms already on the stack, as a
    // child's local transform does inside its parent. The product is written straight into the
    // next slot, and the top moves only afterwards; the error exits above therefore leave the
    // stack as it was.
    Matrix_Multiply(s_MatrixStack[s_MatrixStackTop + 1], m, top);
    ++s_MatrixStackTop;
}

TK_BUILTIN(F_MatrixStackPop)
{
    // The base slot cannot be removed: popping at the bottom resets it to the identity and keeps
    // the index from going below zero.
    if (s_MatrixStackTop > 0)
        --s_MatrixStackTop;
    else
        Matrix_BuildIdentity(s_MatrixStack[0]);
}

TK_BUILTIN(F_MatrixStackSet)
{
    if (argc != 1 || args[0].Kind() != KIND_ARRAY)
    {
        Error_ReportWithContext("matrix_stack_set() - expects matrix", false);
        return;
    }
    float m[16];
    if (!ReadMatrix(&args[0], m))
    {
        Error_ReportWithContext("matrix_stack_set() - Illegal matrix", true);
        return;
    }
    // Replaces the top outright, without multiplying it by the slot below as a push does.
    std::memcpy(s_MatrixStack[s_MatrixStackTop], m, sizeof m);
}

TK_BUILTIN(F_MatrixStackClear)
{
    Matrix_ResetStack();
}

TK_BUILTIN(F_MatrixStackTop)
{
    ReturnMatrix(result, s_MatrixStack[s_MatrixStackTop]);
}

TK_BUILTIN(F_MatrixStackIsEmpty)
{
    // Empty tells only that nothing is pushed; matrix_stack_set may still have put a matrix other
    // than the identity in the base slot.
    Graphics_SetReal(result, s_MatrixStackTop == 0 ? 1.0 : 0.0);
}

const SBuiltinEntry kTransformRows[] = {
    {"d3d_transform_set_identity", F_TransformSetIdentity, 0, true},
    {"d3d_transform_set_translation", F_TransformSetTranslation, 3, true},
    {"d3d_transform_set_scaling", F_TransformSetScaling, 3, true},
    {"d3d_transform_set_rotation_x", F_TransformSetRotationX, 1, true},
    {"d3d_transform_set_rotation_y", F_TransformSetRotationY, 1, true},
    {"d3d_transform_set_rotation_z", F_TransformSetRotationZ, 1, true},
    {"d3d_transform_set_rotation_axis", F_TransformSetRotationAxis, 4, true},
    {"d3d_transform_add_translation", F_TransformAddTranslation, 3, true},
    {"d3d_transform_add_scaling", F_TransformAddScaling, 3, true},
    {"d3d_transform_add_rotation_x", F_TransformAddRotationX, 1, true},
    {"d3d_transform_add_rotation_y", F_TransformAddRotationY, 1, true},
    {"d3d_transform_add_rotation_z", F_TransformAddRotationZ, 1, true},
    {"d3d_transform_add_rotation_axis", F_TransformAddRotationAxis, 4, true},
    {"d3d_transform_stack_clear", F_TransformStackClear, 0, true},
    {"d3d_transform_stack_empty", F_TransformStackEmpty, 0, true},
    {"d3d_transform_stack_push", F_TransformStackPush, 0, true},
    {"d3d_transform_stack_pop", F_TransformStackPop, 0, true},
    {"d3d_transform_stack_top", F_TransformStackTop, 0, true},
    {"d3d_transform_stack_discard", F_TransformStackDiscard, 0, true},
    {"d3d_transform_vertex", F_TransformVertex, 3, true},
};
const SBuiltinEntry kMatrixRows[] = {
    {"matrix_get", F_MatrixGet, 1, true},
    {"matrix_set", F_MatrixSet, 2, true},
    {"matrix_build_identity", F_MatrixBuildIdentity, 0, true},
    {"matrix_build", F_MatrixBuild, 9, true},
    {"matrix_build_lookat", F_MatrixBuildLookAt, 9, true},
    {"matrix_build_projection_ortho", F_MatrixBuildOrtho, 4, true},
    {"matrix_build_projection_perspective", F_MatrixBuildPerspective, 4, true},
    {"matrix_build_projection_perspective_fov", F_MatrixBuildPerspectiveFov, 4, true},
    {"matrix_multiply", F_MatrixMultiply, 2, true},
    {"matrix_transform_vertex", F_MatrixTransformVertex, 4, true},
    {"frustum_build", F_FrustumBuild, 0, true},
    {"frustum_test_sphere", F_FrustumTestSphere, 4, true},
};
// matrix_stack_push has the count -1 because its matrix is optional; F_MatrixStackPush looks at
// argc to tell the two forms apart.
const SBuiltinEntry kStackRows[] = {
    {"matrix_stack_push", F_MatrixStackPush, -1, true}, {"matrix_stack_pop", F_MatrixStackPop, 0, true},
    {"matrix_stack_set", F_MatrixStackSet, 1, true},    {"matrix_stack_clear", F_MatrixStackClear, 0, true},
    {"matrix_stack_top", F_MatrixStackTop, 0, true},    {"matrix_stack_is_empty", F_MatrixStackIsEmpty, 0, true},
};

} // namespace

// The three tables are registered separately so that a caller can add the transform, matrix and
// stack groups independently for each data format.
void Matrix_RegisterTransformBuiltins()
{
    Builtin_RegisterTable(kTransformRows);
}

void Matrix_RegisterMatrixBuiltins()
{
    Builtin_RegisterTable(kMatrixRows);
}

void Matrix_RegisterStackBuiltins()
{
    Builtin_RegisterTable(kStackRows);
}

void Matrix_ResetStack()
{
    // Only the base slot needs a value: every higher slot is written by a push before the top
    // index reaches it.
    s_MatrixStackTop = 0;
    Matrix_BuildIdentity(s_MatrixStack[0]);
}

// Returns this code's static state, both the stack and the frustum, to its starting condition, so
// that planes built before a restart cannot affect sphere tests after it. The transform stack
// behind GR_D3D_ is not touched here.
void Matrix_ResetForRestart()
{
    Matrix_ResetStack();
    for (float* plane : s_Frustum)
        std::memcpy(plane, kUnbuiltPlane, sizeof kUnbuiltPlane);
}
