/*
 * Supplies raw mouse positions by device, window points mapped into GUI space, and a fixed screen
 * resolution.
 */
#include "Files/Pending/Pending_GestureInputs.h"

#include "Files/Graphics/GUITransform.h"
#include "Files/IO/InputState.h"

namespace
{

constexpr float kFixedDPI = 96.0f;

} // namespace

int GetDeviceMouseRawX(int device)
{
    // The range check runs before the array read, so a negative or too large device gives 0
    // instead of an outside element.
    return device >= 0 && device < IO_DEVICE_COUNT ? g_IOMouseX[device] : 0;
}

int GetDeviceMouseRawY(int device)
{
    return device >= 0 && device < IO_DEVICE_COUNT ? g_IOMouseY[device] : 0;
}

void DeviceToGUI(float wx, float wy, float* gx, float* gy)
{
    // The matrix is stored by columns, with the translation in m[12] and m[13]. With a plain scale
    // of 0.5 and no offset, window point (200, 100) becomes (100, 50).
    const float* m = GUI_InverseMatrix();
    *gx = m[0] * wx + m[4] * wy + m[12];
    *gy = m[1] * wx + m[5] * wy + m[13];
}

float Platform_GetDPIX()
{
    return kFixedDPI;
}

float Platform_GetDPIY()
{
    return kFixedDPI;
}
