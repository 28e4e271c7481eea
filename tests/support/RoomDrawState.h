// The device state a room's drawing starts from in the drawing tests of a program's shared window.
#pragma once

#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/Camera.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/ViewRect.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"

// A size x size window, viewport and application surface (on and in use), nearest-texel sampling, the identity world
// matrix, a black window colour, the default GUI settings and no camera but the room's work camera.
inline void Test_ResetRoomDrawState(int size)
{
    GR_D3D_InitStates();
    GR_D3D_ReapplyStates();
    GR_D3D_SetInterpolation(false);
    GR_View_SetWindowMetrics(size, size, size, size);
    GR_D3D_SetViewport(0, 0, size, size);
    float identity[16];
    Matrix_BuildIdentity(identity);
    GR_D3D_SetMatrix(MATRIX_WORLD, identity);
    GR_Window_SetColour(0);
    GR_AppSurface_ResetState();
    GR_AppSurface_SetEnabled(true);
    GR_AppSurface_SetInUse(true);
    GR_AppSurface_SetSize(size, size);
    GUI_ResetSettings();
    g_CameraManager.Clear();
    Room_CreateWorkCamera();
}
