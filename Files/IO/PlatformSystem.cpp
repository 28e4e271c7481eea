/*
 * Answers system and window queries from the system version call and the window record's pixel
 * size.
 */
#include "Files/IO/PlatformSystem.h"

#include "Files/IO/WindowRecord.h"
#include "MacCompat/MCSystemVersion.h"

#include <cstdint>

double Platform_GetOSVersion()
{
    const MCSystemVersion version = MCSystem_Version();
    // Version 14.2.1 gives 234881024 + 8192 + 1 = 234889217. The masks keep a large minor or
    // bug-fix number out of its neighbour's bits.
    const uint32_t packed = (uint32_t(version.major) << 24) | ((uint32_t(version.minor) << 12) & 0xFFF000u) |
                            (uint32_t(version.bugFix) & 0xFFFu);
    return packed;
}

int Platform_GetDeviceType()
{
    return -1;
}

double Platform_GetWindowWidth()
{
    return g_WindowPixelWidth;
}

double Platform_GetWindowHeight()
{
    return g_WindowPixelHeight;
}
