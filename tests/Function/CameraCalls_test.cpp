// The active camera and a camera's projection matrix through their built-ins: no active camera answers -1, the
// active one answers its id; the projection set is the one read back, cell for cell.
#include "Code/ValueFixture.h"

#include "Files/Base/ValueArray.h"
#include "Files/Code/Builtins.h"
#include "Files/Function/Function_Camera.h"
#include "Files/Function/Function_Graphics.h"
#include "Files/Graphics/Camera.h"
#include "support/BuiltinCall.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{
// Checks the camera built-ins against g_CameraManager, which the tests also use directly to create
// and activate cameras. Set-up takes -999 from camera_get_active as the sign that the built-ins
// are not registered yet. The manager and the default camera id are global, so both are reset
// before and after each test.
class CameraCalls : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (Test_CallBuiltin("camera_get_active") == -999) Camera_AddBuiltins();
        g_CameraManager.Clear();
        g_DefaultCameraId = -1;
    }
    void TearDown() override
    {
        g_CameraManager.Clear();
        g_DefaultCameraId = -1;
    }
};
} // namespace

TEST_F(CameraCalls, TheActiveCameraAnswersItsId)
{
    EXPECT_EQ(Test_CallBuiltin("camera_get_active"), -1);
    // A first camera is made only so that the active one is not simply the first id handed out.
    g_CameraManager.CreateCamera();
    const int second = g_CameraManager.CreateCamera()->GetID();
    g_CameraManager.SetActiveCamera(second);
    EXPECT_EQ(Test_CallBuiltin("camera_get_active"), second);
    g_CameraManager.SetActiveCamera(-1);
    EXPECT_EQ(Test_CallBuiltin("camera_get_active"), -1);
}

TEST_F(CameraCalls, TheProjectionSetIsTheOneReadBack)
{
    const int camera = g_CameraManager.CreateCamera()->GetID();
    std::vector<double> cells(16);
    // The cells run from -3 to 4.5 in steps of 0.5, all different, so a shifted or transposed cell
    // shows; each is exact in binary, which allows the plain equality below.
    for (int i = 0; i < 16; ++i)
        cells[static_cast<size_t>(i)] = 0.5 * i - 3;
    RValue args[2] = {MakeReal(camera), MakeKind(KIND_UNDEFINED)};
    RValue_MakeRealArray(args[1], 16, cells.data());
    RValue result = MakeKind(KIND_UNDEFINED);
    ASSERT_TRUE(Test_InvokeBuiltin("camera_set_proj_mat", result, args, 2));
    RValue_Release(&result);
    // The test gives up its own array before reading back, so the matrix must come from what the
    // camera kept.
    RValue_Release(&args[1]);

    RValue matrix = Test_CallBuiltinValue("camera_get_proj_mat", {static_cast<double>(camera)});
    ASSERT_EQ(matrix.Kind(), KIND_ARRAY);
    // Both checks end the test on failure, because the loop below reads 16 cells straight from the
    // row.
    ASSERT_EQ(matrix.pArray->m_pRows[0].m_Length, 16);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(matrix.pArray->m_pRows[0].m_pCells[i].val, cells[static_cast<size_t>(i)]) << i;
    RValue_Release(&matrix);
}
