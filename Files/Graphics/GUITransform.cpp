/*
 * Maps the GUI's coordinate space onto the window and draws the application surface there. The
 * size and maximise settings are held in file-level variables, and GUI_ComputeTransform turns them
 * into a world matrix and its inverse. GUI_SetProjection installs world, view, projection and
 * viewport together, while GUI_ApplyTransform replaces the world matrix alone; both save the
 * inverse for GUI_InverseMatrix and then refresh the cull rectangle. Room_DrawApplicationSurface
 * works apart from these matrices and records the horizontal offset that
 * Room_GetAppSurfaceScreenOffset returns.
 */
#include "Files/Graphics/GUITransform.h"

#include "Files/Graphics/DrawColour.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/ShaderManager.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceCopy.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"

#include <cmath>
#include <initializer_list>

bool g_bDrawingGUI = false;

namespace
{
// -1 means no size was set, and GUI_ComputeTransform then picks one.
int s_GuiWidth = -1, s_GuiHeight = -1;
bool s_Maximise = false;
float s_MaxScaleX = 1, s_MaxScaleY = 1;
float s_MaxOffsetX = GUI_OFFSET_UNSET, s_MaxOffsetY = GUI_OFFSET_UNSET;
// All zeros until the first GUI phase builds it: every position maps to GUI (0, 0) before then.
float s_Inverse[16] = {};
int s_ScreenOffsetX = 0;

bool HasAppSurface()
{
    return GR_Surface_Exists(GR_AppSurface_GetId());
}

// The cull rectangle is the window in the GUI's centred space taken back through the GUI world matrix.
void SetCullRect()
{
    int ww, wh;
    GR_View_GetWindowSize(&ww, &wh);
    float w = static_cast<float>(ww), h = static_cast<float>(wh);
    // The rectangle is centred on the origin: an 800 x 600 window gives -400, -300, 800, 600. The
    // cached cull rectangle depends on it and on the world matrix, so callers set the matrix
    // first.
    GR_D3D_SetViewRect(-w / 2, -h / 2, w, h, 0);
    GR_D3D_InvalidateCullRect();
}

// With the states switched off for the surface's quad, a quad of the surface's own size drawn in the surface's
// texels is a copy: made as one, where nothing else (a shader, a colour write mask) would change what is drawn.
bool CopyTexelForPixel(const SSurface* s, float x, float y, float w, float h)
{
    const STexturePage* page = GR_Texture_GetPage(s->texture);
    // The texture page must be exactly the surface's size, so that texels and surface pixels match
    // one to one.
    if (page == nullptr || page->width != s->width || page->height != s->height) return false;
    if (w != static_cast<float>(s->width) || h != static_cast<float>(s->height)) return false;
    if (ShaderManager_GetCurrentProgram() != -1 || GR_D3D_GetRenderState(RS_ColourWriteEnable) != 15) return false;
    SSurfaceCopyRect rect;
    // The copy is tried only when a rectangle was found for it; a false from either step makes the
    // caller draw the quad instead.
    return GR_GL_FindSurfaceCopy(x, y, x + w, y + h, GR_Draw_GetDepth(), s->width, s->height, &rect) &&
           GR_GL_CopySurfaceToWindow(GR_Texture_GetGLTexture(s->texture), s->width, s->height, rect);
}
} // namespace

void GUI_ResetSettings()
{
    // s_Inverse is left alone, so position lookups use the last transform until the next one is
    // computed.
    s_GuiWidth = s_GuiHeight = -1;
    s_Maximise = false;
    s_MaxScaleX = s_MaxScaleY = 1;
    s_MaxOffsetX = s_MaxOffsetY = GUI_OFFSET_UNSET;
    g_bDrawingGUI = false;
}

void GUI_SetSize(int width, int height)
{
    s_GuiWidth = width;
    s_GuiHeight = height;
    // Setting a size ends maximise mode, so the later of GUI_SetSize and GUI_SetMaximise decides
    // which branch GUI_ComputeTransform takes.
    s_Maximise = false;
}

void GUI_GetSize(int* width, int* height)
{
    *width = s_GuiWidth;
    *height = s_GuiHeight;
}

void GUI_SetMaximise(bool on, float xscale, float yscale, float xoffset, float yoffset)
{
    s_Maximise = on;
    s_MaxScaleX = xscale;
    s_MaxScaleY = yscale;
    s_MaxOffsetX = xoffset;
    s_MaxOffsetY = yoffset;
}

void GUI_ComputeTransform(float* m, float* inv, float* sx, float* sy, float* ox, float* oy)
{
    Matrix_BuildIdentity(m);
    Matrix_BuildIdentity(inv);
    bool app = HasAppSurface();
    int windowW, windowH;
    GR_View_GetWindowSize(&windowW, &windowH);
    // Without a set size the GUI takes the application surface's size, or the window's when there
    // is no such surface.
    float gw = static_cast<float>(s_GuiWidth != -1 ? s_GuiWidth : (app ? GR_AppSurface_GetWidth() : windowW));
    float gh = static_cast<float>(s_GuiHeight != -1 ? s_GuiHeight : (app ? GR_AppSurface_GetHeight() : windowH));
    int x1, y1, x2, y2;
    GR_AppSurface_GetPosition(&x1, &y1, &x2, &y2);
    float ww = static_cast<float>(windowW), wh = static_cast<float>(windowH);
    if (s_Maximise)
    {
        *sx = s_MaxScaleX;
        *sy = s_MaxScaleY;
        // Here the GUI size plays no part: scales come straight from the settings, and offsets
        // count from the window's left and top edges. An offset of 10 in an 800 wide window gives
        // 10 - 400 = -390 in centred space.
        gw = ww;
        gh = wh;
        *ox = (s_MaxOffsetX == GUI_OFFSET_UNSET ? 0.0f : s_MaxOffsetX) - std::floor(ww * 0.5f);
        *oy = (s_MaxOffsetY == GUI_OFFSET_UNSET ? 0.0f : s_MaxOffsetY) - std::floor(wh * 0.5f);
    }
    else
    {
        *sx = static_cast<float>(x2 - x1) / gw;
        *sy = static_cast<float>(y2 - y1) / gh;
        *ox = -std::floor((x2 - x1) * 0.5f);
        *oy = -std::floor((y2 - y1) * 0.5f);
        // From here on gw and gh hold the window size, which the inverse needs to go from window
        // positions to centred space.
        gw = ww;
        gh = wh;
    }
    // Elements 0, 4 and 8 scale x, elements 1, 5 and 9 scale y, and 12 to 14 hold the translation.
    for (int i : {0, 4, 8})
        m[i] *= *sx, inv[i] /= *sx;
    for (int i : {1, 5, 9})
        m[i] *= *sy, inv[i] /= *sy;
    m[12] += *ox;
    m[13] += *oy;
    m[14] += 1;
    // Example: a 640 wide GUI on a 1280 wide rectangle in a 1400 wide window has scale 2 and
    // offset -640, so this entry is -(700 - 640) / 2 = -30. Window x 60 then gives 60 / 2 - 30 =
    // 0, the GUI's left edge, and 1340 gives 640.
    inv[12] -= (gw * 0.5f + *ox) / *sx;
    inv[13] -= (gh * 0.5f + *oy) / *sy;
    inv[14] -= 1;
}

void GUI_ApplyTransform()
{
    float m[16], sx, sy, ox, oy;
    GUI_ComputeTransform(m, s_Inverse, &sx, &sy, &ox, &oy);
    GR_D3D_SetMatrix(MATRIX_WORLD, m);
    SetCullRect();
}

void GUI_SetProjection()
{
    int ww, wh;
    GR_View_GetWindowSize(&ww, &wh);
    GR_D3D_SetViewport(0, 0, ww, wh);
    float proj[16], view[16], m[16], sx, sy, ox, oy;
    Matrix_BuildOrtho(proj, static_cast<float>(ww), -static_cast<float>(wh) * g_VerticalFlipSign, 1.0f, 32000.0f);
    Matrix_BuildIdentity(view);
    GUI_ComputeTransform(m, s_Inverse, &sx, &sy, &ox, &oy);
    GR_D3D_SetMatrices(m, view, proj);
    SetCullRect();
}

const float* GUI_InverseMatrix()
{
    return s_Inverse;
}

void Room_DrawApplicationSurface(int surface, int x, int y, int width, int height, bool keepAspect, bool prepare)
{
    // Vertices already batched must be drawn before the states below change.
    GR_Batch_Flush();
    SSurface* s = GR_Surface_Get(surface);
    if (!s || !GR_Texture_GetGLTexture(s->texture)) return;
    if (prepare)
        for (int state : {RS_CullMode, RS_ZEnable, RS_Lighting, RS_FogEnable, RS_AlphaBlendEnable, RS_AlphaTestEnable,
                          RS_StencilEnable})
            GR_GL_SetRenderState(state, 0);
    float fx = static_cast<float>(x), fy = static_cast<float>(y);
    float fw = static_cast<float>(width), fh = static_cast<float>(height);
    float sw = static_cast<float>(s->width), sh = static_cast<float>(s->height), a = sw / sh;
    float offset = 0;
    // Too tall a target: a 320 x 240 surface in 800 x 800 is drawn 600 high and moved down by 100.
    if (keepAspect && fw / a < fh)
    {
        float drawn = sh / sw * fw;
        fy += (fh - drawn) * 0.5f;
        fh = drawn;
    }
    else if (keepAspect && fw / a > fh)
    {
        // Too wide a target: the same surface in 1000 x 600 is drawn 800 wide, with an offset of
        // 100 on the left.
        float drawn = a * fh;
        offset = (fw - drawn) * 0.5f;
        fx += offset;
        fw = drawn;
    }
    // The direct copy is allowed only with prepare, because it stands in for a quad drawn with
    // those states off.
    if (!prepare || !CopyTexelForPixel(s, fx, fy, fw, fh))
    {
        GR_Surface_DrawStretched(surface, fx, fy, fw, fh, 0xFFFFFF, 1.0f);
        // Flushed here so that the quad is drawn before GR_D3D_ForceApplyStates brings the normal
        // states back.
        GR_Batch_Flush();
    }
    if (prepare)
    {
        // Holds the margin added for the aspect, without x; it is 0 when the surface fills the
        // width.
        s_ScreenOffsetX = static_cast<int>(offset);
        GR_D3D_ForceApplyStates();
    }
}

void Room_GetAppSurfaceScreenOffset(int* x, int* y)
{
    *x = s_ScreenOffsetX;
    *y = 0;
}
