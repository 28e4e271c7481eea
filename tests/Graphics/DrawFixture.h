#pragma once
// Drawing tests share the hidden window and device of this test program (128 x 128, set up by its environment).
#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

constexpr int kDrawSize = 128;

// The pixel at a room position of the window (y grows downwards), 0xAABBGGRR.
inline uint32_t WindowPixel(int x, int y)
{
    GR_Batch_Flush();
    uint8_t px[4];
    glReadPixels(x, kDrawSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    return px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24);
}

class DrawGL : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(GR_D3D_IsInitialised());
        GR_D3D_InitStates();
        GR_D3D_ReapplyStates();
        GR_D3D_SetInterpolation(false);
        GR_View_SetWindowMetrics(kDrawSize, kDrawSize, kDrawSize, kDrawSize);
        GR_D3D_SetViewport(0, 0, kDrawSize, kDrawSize);
        GR_D3D_SetView2D(0, 0, kDrawSize, kDrawSize, 0);
        float identity[16];
        Matrix_BuildIdentity(identity);
        GR_D3D_SetMatrix(MATRIX_WORLD, identity);
        ASSERT_TRUE(Start_Frame());
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR | GR_CLEAR_DEPTH, 1.0f);
        GR_Draw_SetAlpha(1.0);
        GR_Draw_SetColour(0xFFFFFF);
    }
    void TearDown() override { End_Frame(false); }
};
