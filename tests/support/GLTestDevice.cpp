/*
 * Creates the hidden surface before initialising the device on it, and on closing shuts the device
 * down and frees textures before dropping the surface.
 */
#include "support/GLTestDevice.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"

bool CGLTestDevice::Open(int size)
{
    if (!MCOpenGL_CreateHiddenSurface(size, size, m_surface)) return false;
    GR_Window_RecordSize(size, size);
    return GR_D3D_Init(nullptr, size, size, 0);
}

void CGLTestDevice::Close()
{
    GR_D3D_Shutdown();
    GR_D3D_ReleaseResources();
    GR_Texture_FreeAll();
    m_surface = {};
}
