// Drawing of the shown on-screen virtual keys: plain white rectangles in window pixels over the application surface's
// rectangle, after the step and before the frame ends.
#include "Files/IO/VirtualKeys.h"

#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/IO/WindowRecord.h"

#include <initializer_list>

namespace
{
constexpr uint32_t KEY_COLOUR = 0xFFFFFFFFu;
constexpr float KEY_DEPTH = 0.5f;

// The null test is part of the loop condition, so a missing table answers false.
// IO_DrawVirtualKeys relies on that when it indexes the table without a test of its own.
bool AnyShown()
{
    for (int n = 0; g_pVirtualKeys != nullptr && n < g_VirtualKeyCount; ++n)
        if (g_pVirtualKeys[n].flags & VIRTUAL_KEY_SHOWN) return true;
    return false;
}

void PutVertex(SVertexPCT* v, float x, float y)
{
    *v = {x, y, KEY_DEPTH, KEY_COLOUR, 0.0f, 0.0f};
}
} // namespace

void IO_DrawVirtualKeys()
{
    if (!AnyShown()) return;
    const int width = g_WindowPixelWidth, height = g_WindowPixelHeight;
    int guiWidth, guiHeight;
    GUI_GetSize(&guiWidth, &guiHeight);
    // A negative GUI size falls back to the window's size. A size of 0 is kept and stops the
    // drawing below, before it could be a divisor.
    const float gw = static_cast<float>(guiWidth >= 0 ? guiWidth : width);
    const float gh = static_cast<float>(guiHeight >= 0 ? guiHeight : height);
    if (gw <= 0 || gh <= 0 || width <= 0 || height <= 0) return;
    int left, top, right, bottom;
    GR_AppSurface_GetPosition(&left, &top, &right, &bottom);
    // The margins are taken as equal on opposite sides: a window 1000 wide with left at 100 gives
    // a span of 800.
    const float spanX = static_cast<float>(width - 2 * left), spanY = static_cast<float>(height - 2 * top);

    // Window pixel space: the origin at the top-left pixel, one unit per pixel.
    GR_Batch_Flush();
    float saved[3][16];
    // The matrix constants index the array directly, so they must stay distinct and within 0 to 2.
    for (int m : {MATRIX_VIEW, MATRIX_PROJECTION, MATRIX_WORLD})
        GR_D3D_GetMatrix(m, saved[m]);
    int vx, vy, vw, vh;
    GR_D3D_GetViewport(&vx, &vy, &vw, &vh);
    GR_D3D_SetViewport(0, 0, width, height);
    float world[16], view[16], projection[16];
    Matrix_BuildIdentity(view);
    Matrix_BuildIdentity(world);
    // Moves the origin from the centre to the top-left corner: in a window 800 wide, pixel 0 lands
    // at -400 and pixel 800 at 400.
    world[12] = -static_cast<float>(width) * 0.5f;
    world[13] = -static_cast<float>(height) * 0.5f;
    // Added to KEY_DEPTH this gives a depth of 1.5, inside the projection's range, which starts at
    // 1.
    world[14] = 1.0f;
    Matrix_BuildOrtho(projection, static_cast<float>(width), -static_cast<float>(height) * g_VerticalFlipSign, 1.0f,
                      32000.0f);
    GR_D3D_SetMatrices(world, view, projection);

    for (int n = 0; n < g_VirtualKeyCount; ++n)
    {
        const SVirtualKey& key = g_pVirtualKeys[n];
        if ((key.flags & VIRTUAL_KEY_SHOWN) == 0) continue;
        // Scales from GUI units to window pixels: with a GUI width of 400, a span of 800 and left
        // at 100, x 50 becomes 100 + 50 / 400 * 800 = 200.
        const float x1 = left + key.x / gw * spanX, y1 = top + key.y / gh * spanY;
        const float x2 = left + key.right / gw * spanX, y2 = top + key.bottom / gh * spanY;
        auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(GR_D3D_GetWhiteTexture(), 24, 1, QUAD_ROUND));
        // Leaves the loop and not the function, so the matrices and viewport are still restored.
        if (v == nullptr) break;
        PutVertex(&v[0], x1, y1);
        PutVertex(&v[1], x2, y1);
        PutVertex(&v[2], x2, y2);
        PutVertex(&v[3], x1, y2);
    }

    // The quads must be drawn before the old matrices return, or they would be placed with the
    // wrong transform.
    GR_Batch_Flush();
    GR_D3D_SetMatrices(saved[MATRIX_WORLD], saved[MATRIX_VIEW], saved[MATRIX_PROJECTION]);
    GR_D3D_SetViewport(vx, vy, vw, vh);
}
