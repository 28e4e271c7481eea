// The runner's last free at the end of a run shuts the graphics device down: its surfaces and its white texture are
// gone. Checked in a process of its own, since the free takes every table the other tests share.
#include "Files/Graphics/Surface.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Runner/Startup.h"
#include "support/GLTestDevice.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace
{
// 0 when the device was shut down; otherwise the set of what is left.
int DeviceLeftAfterFreeAll()
{
    CGLTestDevice device;
    if (!device.Open(32)) return 64;
    const int surface = GR_Surface_Create(16, 16, -1);
    if (surface < 0 || !GR_Surface_Exists(surface) || GR_D3D_GetWhiteTextureIndex() < 0) return 128;
    Runner_FreeAll();
    int left = 0;
    if (GR_Surface_Exists(surface)) left |= 1;
    if (GR_D3D_GetWhiteTextureIndex() >= 0) left |= 2;
    if (GR_D3D_GetWhiteTexture() != nullptr) left |= 4;
    return left;
}
} // namespace

TEST(RunnerFreeAllDeathTest, TheLastFreeShutsTheGraphicsDeviceDown)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(DeviceLeftAfterFreeAll()), ::testing::ExitedWithCode(0), "");
}
