/*
 * Mouse positions come straight from the per-device input arrays, with the device index
 * range-checked first.
 */
#include "Files/Pending/Pending_Views.h"

#include "Files/IO/InputState.h"

int GR_View_MouseRoomX(int device)
{
    return device >= 0 && device < IO_DEVICE_COUNT ? g_IOMouseX[device] : 0;
}

int GR_View_MouseRoomY(int device)
{
    return device >= 0 && device < IO_DEVICE_COUNT ? g_IOMouseY[device] : 0;
}
