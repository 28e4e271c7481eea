// What the device reports of the display: a 60 Hz, 32-bit display whose mode changes always succeed, shaders always
// there, and the vertical sync setting kept to its low byte.
#include "Files/Graphics_API/CommonOpenGL/Device.h"

#include <gtest/gtest.h>

TEST(DeviceDisplay, FixedFactsAndTheVSyncByte)
{
    EXPECT_EQ(GR_D3D_GetDisplayFrequency(), 60);
    EXPECT_EQ(GR_D3D_GetColourDepth(), 32);
    EXPECT_TRUE(GR_D3D_SetDisplayMode(800, 600, 32, 60));
    EXPECT_TRUE(GR_D3D_ShadersSupported());
    const int saved = GR_D3D_GetVSync();
    GR_D3D_SetDisplayReset(4, 0x101);
    EXPECT_EQ(GR_D3D_GetVSync(), 1);
    GR_D3D_SetDisplayReset(0, 0);
    EXPECT_EQ(GR_D3D_GetVSync(), 0);
    GR_D3D_SetDisplayReset(0, saved);
}
