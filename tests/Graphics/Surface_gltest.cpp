#include "DrawFixture.h"

#include "Files/Graphics/Camera.h"
#include "Files/Graphics/AppSurface.h"
#include "Files/Graphics/GUITransform.h"
#include "Files/Graphics/Primitives.h"
#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceCopy.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Support/Console.h"
#include "support/ConsoleCapture.h"

#include <string>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

namespace
{
constexpr uint32_t kBlack = 0xFF000000u, kRed = 0xFF0000FFu, kBlue = 0xFFFF0000u;

class Surfaces : public DrawGL
{
protected:
    void TearDown() override
    {
        while (GR_Surface_StackLength() > 0)
            GR_Surface_ResetTarget();
        GR_Surface_FreeAll();
        GUI_ResetSettings();
        DrawGL::TearDown();
    }
};

// The pixel at (x, y) of the surface (read from its framebuffer, row 0 at the top).
uint32_t SurfacePixel(int id, int x, int y)
{
    GR_Batch_Flush();
    SGLTexture* t = GR_Texture_GetGLTexture(GR_Surface_GetTexture(id));
    GLint previous;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(t->framebuffer));
    uint8_t px[4];
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    return px[0] | (px[1] << 8) | (px[2] << 16) | (uint32_t(px[3]) << 24);
}
} // namespace

TEST_F(Surfaces, DrawnIntoAndDrawnBack)
{
    int s = GR_Surface_Create(32, 32, -1);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    EXPECT_EQ(g_VerticalFlipSign, -1);
    GR_Draw_Clear(0xFFFF0000);
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, 0, 0, 7, 7);
    EXPECT_EQ(SurfacePixel(s, 3, 3), kRed);
    EXPECT_EQ(SurfacePixel(s, 20, 20), kBlue);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(g_VerticalFlipSign, 1);
    EXPECT_EQ(GR_Surface_GetTargetSlot(0), -1);
    int vx, vy, vw, vh;
    GR_D3D_GetViewport(&vx, &vy, &vw, &vh);
    EXPECT_EQ(vw, kDrawSize);

    // Back on the window: the surface's top-left is red, the rest blue, in the same orientation.
    GR_Surface_Draw(s, 64, 64);
    EXPECT_EQ(WindowPixel(65, 65), kRed);
    EXPECT_EQ(WindowPixel(71, 71), kRed);
    EXPECT_EQ(WindowPixel(80, 80), kBlue);
    EXPECT_EQ(WindowPixel(60, 60), kBlack);
    GR_Surface_DrawStretched(s, 0, 0, 64, 16, 0xFFFFFF, 1.0f);
    EXPECT_EQ(WindowPixel(10, 2), kRed);
    EXPECT_EQ(WindowPixel(40, 10), kBlue);
    GR_Surface_DrawStretched(s, 0, 100, 0, 16, 0xFFFFFF, 1.0f); // width 0: nothing
    EXPECT_EQ(WindowPixel(5, 105), kBlack);
    EXPECT_TRUE(GR_Surface_DrawPart(s, 0, 0, 4, 4, 100, 0, 1, 1, 0xFFFFFF, 1.0f));
    EXPECT_EQ(WindowPixel(101, 1), kRed);
    EXPECT_EQ(WindowPixel(105, 1), kBlack);
    // Part of a surface that does not exist: refused, with the error reported.
    const bool noBox = g_bErrorsNoMessageBox;
    g_bErrorsNoMessageBox = true;
    CDebugConsoleCapture errors(ErrorConsole);
    EXPECT_FALSE(GR_Surface_DrawPart(9999, 0, 0, 4, 4, 100, 0, 1, 1, 0xFFFFFF, 1.0f));
    g_bErrorsNoMessageBox = noBox;
    EXPECT_TRUE(errors.Contains("Trying to use non-existing surface.")) << errors.m_Text;
}

// On a device without textures of any size a surface's texture is a power of two larger than it: a clear paints
// one more row and column of the texture, the edge that filtering reads, and keeps the surface's viewport.
TEST_F(Surfaces, ClearReachesOnePastASmallerSurfacesEdge)
{
    const bool anySize = g_DeviceCaps.nonPowerOfTwo;
    g_DeviceCaps.nonPowerOfTwo = false;
    const int s = GR_Surface_Create(30, 20, -1);
    g_DeviceCaps.nonPowerOfTwo = anySize;
    ASSERT_GE(s, 0);
    const SGLTexture* t = GR_Texture_GetGLTexture(GR_Surface_GetTexture(s));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->width, 32);
    ASSERT_EQ(t->height, 32);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    GR_Draw_Clear(0xFF0000FF);
    EXPECT_EQ(SurfacePixel(s, 29, 19), kRed);
    EXPECT_EQ(SurfacePixel(s, 30, 5), kRed);
    EXPECT_EQ(SurfacePixel(s, 5, 20), kRed);
    EXPECT_EQ(SurfacePixel(s, 30, 20), kRed);
    EXPECT_NE(SurfacePixel(s, 31, 5), kRed);
    EXPECT_NE(SurfacePixel(s, 5, 21), kRed);
    int vx, vy, vw, vh;
    GR_D3D_GetViewport(&vx, &vy, &vw, &vh);
    EXPECT_EQ(vx, 0);
    EXPECT_EQ(vy, 0);
    EXPECT_EQ(vw, 30);
    EXPECT_EQ(vh, 20);
    ASSERT_TRUE(GR_Surface_ResetTarget());
}

TEST_F(Surfaces, IdsCountOnAndTheTargetStackRestoresWhatWasPushed)
{
    int a = GR_Surface_Create(8, 8, -1), b = GR_Surface_Create(8, 8, -1), c = GR_Surface_Create(8, 8, -1);
    EXPECT_EQ(b, a + 1);
    EXPECT_EQ(c, a + 2);
    GR_Surface_Free(b, false);
    EXPECT_FALSE(GR_Surface_Exists(b));
    EXPECT_EQ(GR_Surface_Create(8, 8, -1), a + 3); // the counter does not go back
    EXPECT_EQ(GR_Surface_Create(8, 8, 999), -1);   // re-creating a missing id
    EXPECT_EQ(GR_Surface_GetWidth(999), -1);

    // The same surface twice, then two resets: the first changes only the stack length.
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    EXPECT_EQ(GR_Surface_StackLength(), 2 * SURFACE_STACK_ENTRY);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_GetTargetSlot(0), a);
    EXPECT_EQ(g_VerticalFlipSign, -1);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_GetTargetSlot(0), -1);
    EXPECT_EQ(g_VerticalFlipSign, 1);
    EXPECT_FALSE(GR_Surface_ResetTarget());

    // An extra slot pushes nothing; resetting the slot-0 entry puts it back.
    ASSERT_TRUE(GR_Surface_SetTarget(0, a));
    ASSERT_TRUE(GR_Surface_SetTarget(2, c));
    EXPECT_EQ(GR_Surface_StackLength(), SURFACE_STACK_ENTRY);
    EXPECT_EQ(GR_Surface_GetTargetSlot(2), c);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_GetTargetSlot(2), -1);
    EXPECT_FALSE(GR_Surface_SetTarget(4, a));
    EXPECT_FALSE(GR_Surface_SetTarget(0, 12345));

    // 36 nested targets fit; the 37th is refused.
    for (int i = 0; i < 36; ++i)
        ASSERT_TRUE(GR_Surface_SetTarget(0, i % 2 ? a : c)) << i;
    EXPECT_FALSE(GR_Surface_SetTarget(0, a));
    for (int i = 0; i < 36; ++i)
        ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_GetTargetSlot(0), -1);
}

TEST_F(Surfaces, ApplicationSurfaceIsFreedOnlyWithForceAndKeepsItsTrackedSize)
{
    int s = GR_Surface_Create(64, 32, -1);
    GR_AppSurface_SetId(s);
    ASSERT_TRUE(GR_Surface_Resize(s, 64, 32));
    EXPECT_EQ(GR_AppSurface_GetWidth(), 64);
    GR_Surface_Free(s, false);
    EXPECT_TRUE(GR_Surface_Exists(s));

    // Drawn onto the 128 x 128 window keeping its 2:1 aspect: full width, centred vertically.
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    GR_Draw_Clear(0xFF0000FF);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    Room_DrawApplicationSurface(s, 0, 0, kDrawSize, kDrawSize, true, true);
    EXPECT_EQ(WindowPixel(5, 40), kRed);
    EXPECT_EQ(WindowPixel(120, 90), kRed);
    EXPECT_EQ(WindowPixel(5, 20), kBlack);
    EXPECT_EQ(WindowPixel(5, 100), kBlack);
    int ox, oy;
    Room_GetAppSurfaceScreenOffset(&ox, &oy);
    EXPECT_EQ(ox, 0);

    GR_Surface_Free(s, true);
    EXPECT_FALSE(GR_Surface_Exists(s));
    EXPECT_EQ(GR_Surface_GetWidth(s), 64);
    GR_Surface_FreeAll();
    EXPECT_EQ(GR_AppSurface_GetId(), SURFACE_NO_APPLICATION);
}

TEST_F(Surfaces, GuiLayerScalesItsOwnSizeOntoTheWindow)
{
    GUI_SetSize(64, 64);
    float m[16], inv[16], sx, sy, ox, oy;
    GUI_ComputeTransform(m, inv, &sx, &sy, &ox, &oy);
    EXPECT_FLOAT_EQ(sx, 2);
    EXPECT_FLOAT_EQ(ox, -64);
    g_bDrawingGUI = true;
    GUI_SetProjection();
    GR_Draw_SetColour(0xFF0000);
    GR_Draw_Rectangle(false, 0, 0, 9, 9); // GUI pixels 0-9 become window pixels 0-19
    EXPECT_EQ(WindowPixel(1, 1), kBlue);
    EXPECT_EQ(WindowPixel(19, 19), kBlue);
    EXPECT_EQ(WindowPixel(21, 21), kBlack);

    // A surface target in the GUI pass comes back to the GUI projection.
    int s = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GR_Draw_Rectangle(false, 30, 0, 39, 9);
    EXPECT_EQ(WindowPixel(61, 1), kBlue);
    EXPECT_EQ(WindowPixel(59, 1), kBlack);
    g_bDrawingGUI = false;

    // The inverse maps a window position back into GUI space.
    const float* gi = GUI_InverseMatrix();
    float wx = 40, wy = 20;
    EXPECT_NEAR(wx * gi[0] + wy * gi[4] + gi[12], 20, 1e-4);
    EXPECT_NEAR(wx * gi[1] + wy * gi[5] + gi[13], 10, 1e-4);
}

TEST_F(Surfaces, CameraProjectionFlipsOnlyForTheWindow)
{
    g_CameraManager.Clear();
    SRoomViewEntry entry{0, 0, 64, 64, 0, 0, -1, -1, -1};
    CCamera* camera = g_CameraManager.CreateCameraFromView(&entry);
    camera->Apply();
    float window[16], surface[16];
    GR_D3D_GetMatrix(MATRIX_PROJECTION, window);
    int s = GR_Surface_Create(16, 16, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    camera->Apply();
    GR_D3D_GetMatrix(MATRIX_PROJECTION, surface);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    for (int i = 0; i < 16; ++i)
        EXPECT_FLOAT_EQ(window[i], i % 4 == 1 ? -surface[i] : surface[i]) << i;
    // Applied again after the reset restored the old view, the camera shows room (0, 0)-(64, 64) over the window.
    camera->Apply();
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, 32, 32, 63, 63);
    EXPECT_EQ(WindowPixel(70, 70), kRed);
    EXPECT_EQ(WindowPixel(60, 60), kBlack);
    g_CameraManager.Clear();
}

// Rectangles still waiting in the vertex batch when the target changes are drawn where they were drawn: on the window
// before a surface is set, and on the surface before it is reset.
TEST_F(Surfaces, BatchedDrawingLandsOnTheTargetItWasDrawnOn)
{
    int s = GR_Surface_Create(32, 32, -1);
    ASSERT_GE(s, 0);
    GR_Draw_SetColour(0xFF0000);
    GR_Draw_Rectangle(false, 40, 40, 47, 47); // blue, on the window
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    GR_Draw_Clear(0xFF000000);
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, 0, 0, 7, 7); // red, on the surface
    ASSERT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(SurfacePixel(s, 3, 3), kRed);
    EXPECT_EQ(SurfacePixel(s, 20, 20), kBlack);
    EXPECT_EQ(WindowPixel(3, 3), kBlack);
    EXPECT_EQ(WindowPixel(43, 43), kBlue);
}

// The application surface's tracked size follows each resize in both dimensions and drops to 1 x 1 while it has no
// texture; another surface's resize changes only that surface.
TEST_F(Surfaces, ApplicationSurfaceSizeFollowsItsResizes)
{
    int app = GR_Surface_Create(64, 32, -1), other = GR_Surface_Create(8, 8, -1);
    GR_AppSurface_SetId(app);
    for (auto [w, h] : {std::pair{48, 24}, std::pair{20, 40}})
    {
        ASSERT_TRUE(GR_Surface_Resize(app, w, h));
        EXPECT_EQ(GR_AppSurface_GetWidth(), w);
        EXPECT_EQ(GR_AppSurface_GetHeight(), h);
        EXPECT_EQ(GR_Surface_GetWidth(app), w);
        EXPECT_EQ(GR_Surface_GetHeight(app), h);
    }
    ASSERT_TRUE(GR_Surface_Resize(other, 16, 12));
    EXPECT_EQ(GR_Surface_GetWidth(other), 16);
    EXPECT_EQ(GR_Surface_GetHeight(other), 12);
    EXPECT_EQ(GR_AppSurface_GetWidth(), 20);
    EXPECT_EQ(GR_AppSurface_GetHeight(), 40);

    ASSERT_TRUE(GR_Surface_ReleaseTexture(app));
    EXPECT_EQ(GR_AppSurface_GetWidth(), 1);
    EXPECT_EQ(GR_AppSurface_GetHeight(), 1);
    ASSERT_TRUE(GR_Surface_ReleaseTexture(other));
    EXPECT_EQ(GR_Surface_GetWidth(other), 0);
    EXPECT_EQ(GR_Surface_GetHeight(other), 0);
    EXPECT_FALSE(GR_Surface_ReleaseTexture(12345));
    GR_Surface_Free(app, true);
}

namespace
{
// The whole window, 0xAABBGGRR, rows from the bottom.
std::vector<uint32_t> WindowPixels()
{
    GR_Batch_Flush();
    std::vector<uint32_t> pixels(static_cast<size_t>(kDrawSize) * kDrawSize);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, kDrawSize, kDrawSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// A surface whose texels all differ, in colour and in alpha, so that a texel landing on the wrong pixel shows.
int PatternSurface(int width, int height)
{
    const int s = GR_Surface_Create(width, height, -1);
    std::vector<uint32_t> texels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texels[static_cast<size_t>(y) * width + x] =
                static_cast<uint32_t>(x * 7 + y * 3) | static_cast<uint32_t>(y * 5 + 11) << 8 |
                static_cast<uint32_t>((x ^ y) * 9) << 16 | static_cast<uint32_t>(255 - (x + y) % 200) << 24;
    // Uploaded behind the texture cache's back: the binding it knows is put back.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(GR_Texture_GetGLTexture(GR_Surface_GetTexture(s))->glName));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(bound));
    return s;
}

// The surface drawn as a quad with the states the application surface's drawing switches off: what a copy of it
// must match.
void DrawSurfaceQuad(int s, float x, float y, float w, float h)
{
    GR_Batch_Flush();
    for (int state : {RS_CullMode, RS_ZEnable, RS_Lighting, RS_FogEnable, RS_AlphaBlendEnable, RS_AlphaTestEnable,
                      RS_StencilEnable})
        GR_GL_SetRenderState(state, 0);
    GR_Surface_DrawStretched(s, x, y, w, h, 0xFFFFFF, 1.0f);
    GR_Batch_Flush();
    GR_D3D_ForceApplyStates();
}

void ShiftWorld(float dx)
{
    float world[16];
    Matrix_BuildIdentity(world);
    world[12] = dx;
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
}
} // namespace

// Drawing the application surface onto the window copies it when its quad would put each texel on one pixel; the
// window then holds what the quad draws, pixel for pixel and alpha too, with either interpolation. A quad that
// scales, lands between pixels or is moved off whole pixels is drawn as one.
TEST_F(Surfaces, ApplicationSurfaceCopyMatchesItsQuad)
{
    struct SCase
    {
        int width, height; // the surface
        int x, y, w, h;    // where it is asked to be drawn
        bool keepAspect, interpolate;
        float shift;          // of the world matrix, in pixels
        float qx, qy, qw, qh; // the quad that drawing comes to
        bool copied;
    };
    const SCase cases[] = {
        {128, 128, 0, 0, 128, 128, false, false, 0, 0, 0, 128, 128, true},
        {128, 128, 0, 0, 128, 128, true, true, 0, 0, 0, 128, 128, true},
        {100, 60, 0, 0, 100, 60, false, true, 0, 0, 0, 100, 60, true},
        {100, 60, 13, 29, 100, 60, false, false, 0, 13, 29, 100, 60, true},
        {37, 90, 91, 38, 37, 90, false, true, 0, 91, 38, 37, 90, true},
        {64, 64, 0, 0, 128, 128, false, true, 0, 0, 0, 128, 128, false},
        {127, 128, 0, 0, 128, 128, true, true, 0, 0.5f, 0, 127, 128, false},
        {100, 60, 10, 10, 100, 60, false, true, 0.5f, 10, 10, 100, 60, false},
        {100, 60, 40, 10, 100, 60, false, false, 0, 40, 10, 100, 60, false}, // runs past the window's right edge
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y << " as " << c.w
                                        << "x" << c.h << (c.keepAspect ? " keeping aspect" : "")
                                        << (c.interpolate ? " interpolated" : "") << " shifted " << c.shift);
        const int s = PatternSurface(c.width, c.height);
        GR_D3D_SetInterpolation(c.interpolate);
        ShiftWorld(c.shift);

        GR_D3D_Clear(0xFF204060, 0, GR_CLEAR_COLOUR, 1.0f);
        DrawSurfaceQuad(s, c.qx, c.qy, c.qw, c.qh);
        const std::vector<uint32_t> quad = WindowPixels();

        GR_D3D_Clear(0xFF204060, 0, GR_CLEAR_COLOUR, 1.0f);
        const uint32_t flushes = GR_Batch_FlushCount();
        Room_DrawApplicationSurface(s, c.x, c.y, c.w, c.h, c.keepAspect, true);
        EXPECT_EQ(GR_Batch_FlushCount() == flushes, c.copied);
        const std::vector<uint32_t> drawn = WindowPixels();

        size_t differing = 0, first = 0;
        for (size_t i = quad.size(); i-- > 0;)
            if (quad[i] != drawn[i]) ++differing, first = i;
        EXPECT_EQ(differing, 0u) << "first at window pixel " << first % kDrawSize << "," << first / kDrawSize
                                 << ": quad " << std::hex << quad[first] << ", drawn " << drawn[first];
        // The pattern reached the window at all: its top-left texel is at the quad's top-left pixel.
        EXPECT_NE(quad[static_cast<size_t>(kDrawSize - 1 - static_cast<int>(c.qy)) * kDrawSize +
                       static_cast<int>(c.qx + c.shift + 0.5f)],
                  0xFF204060u);
        GR_Surface_Free(s, true);
    }
    ShiftWorld(0);
}

// A surface drawn and then freed or resized before the batch is drawn still shows where it was drawn: its quads
// reach the screen before its texture goes.
TEST_F(Surfaces, ASurfaceFreedOrResizedRightAfterDrawingStillShows)
{
    for (bool resize : {false, true})
    {
        SCOPED_TRACE(resize ? "resized" : "freed");
        int s = GR_Surface_Create(16, 16, -1);
        ASSERT_GE(s, 0);
        ASSERT_TRUE(GR_Surface_SetTarget(0, s));
        GR_Draw_Clear(0xFF0000FF);
        ASSERT_TRUE(GR_Surface_ResetTarget());
        GR_D3D_Clear(0xFF000000, 0, GR_CLEAR_COLOUR, 1.0f);
        GR_Surface_Draw(s, 20, 30);
        if (resize)
        {
            ASSERT_TRUE(GR_Surface_Resize(s, 8, 8));
            GR_Surface_Free(s, false);
        }
        else
            GR_Surface_Free(s, false);
        EXPECT_EQ(WindowPixel(24, 34), kRed);
        EXPECT_EQ(WindowPixel(35, 45), kRed);
        EXPECT_EQ(WindowPixel(37, 47), kBlack);
    }
}

// Drawn to keep its aspect in a wider area, the application surface is centred and the offset of its left edge is
// kept for reading positions back; a draw that does not prepare the frame leaves that offset alone.
TEST_F(Surfaces, AnApplicationSurfaceKeptInAspectRecordsItsScreenOffset)
{
    int s = GR_Surface_Create(32, 64, -1);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    GR_Draw_Clear(0xFF0000FF);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    Room_DrawApplicationSurface(s, 0, 0, kDrawSize, kDrawSize, true, true);
    int x = -1, y = -1;
    Room_GetAppSurfaceScreenOffset(&x, &y);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(WindowPixel(31, 60), kBlack);
    EXPECT_EQ(WindowPixel(33, 60), kRed);
    EXPECT_EQ(WindowPixel(94, 60), kRed);
    EXPECT_EQ(WindowPixel(96, 60), kBlack);
    Room_DrawApplicationSurface(s, 0, 0, kDrawSize / 2, kDrawSize, true, false);
    Room_GetAppSurfaceScreenOffset(&x, &y);
    EXPECT_EQ(x, 32);
    Room_DrawApplicationSurface(s, 0, 0, kDrawSize / 2, kDrawSize, true, true);
    Room_GetAppSurfaceScreenOffset(&x, &y);
    EXPECT_EQ(x, 0);
}

namespace
{
// Starts the device to keep the aspect and prints, for a wide and a tall window, where the application surface is
// and what the room and view 0 make of the window position at its middle.
void PrintLetterboxConversions()
{
    if (!GR_D3D_Init(nullptr, kDrawSize, kDrawSize, 0x10)) std::exit(1);
    GR_View_InitTransforms();
    GR_View_SetPortScale(1, 1);
    GR_AppSurface_SetSize(640, 480);
    CRoom room;
    room.m_width = 1000;
    room.m_height = 800;
    g_CurrentRoom = &room;
    const struct
    {
        int w, h, wx, wy;
    } windows[] = {{1280, 480, 640, 240}, {640, 960, 320, 480}};
    for (const auto& c : windows)
    {
        GR_View_SetWindowMetrics(c.w, c.h, c.w, c.h);
        int x1, y1, x2, y2, rx, ry, vx, vy;
        GR_AppSurface_GetPosition(&x1, &y1, &x2, &y2);
        GR_View_ClearTransform(0);
        GR_View_WindowPosToRoom(c.wx, c.wy, &rx, &ry);
        GR_View_SetTransform(0, -1, -1, 0, 0, 640, 480, 100, 50, 320, 240, 0);
        GR_View_WindowToRoom(0, c.wx, c.wy, &vx, &vy);
        std::fprintf(stderr, "%dx%d: at %d %d %d %d, room %d %d, view %d %d\n", c.w, c.h, x1, y1, x2, y2, rx, ry, vx,
                     vy);
    }
    g_CurrentRoom = nullptr;
}
} // namespace

// A device started to keep the aspect letterboxes the application surface in a window of another shape (bars left
// and right of a wide one, above and below a tall one), and window positions convert to the room from inside the
// letterbox, through a view or, with no view drawn, by the room's size. The device takes the option when it starts,
// so a process of its own shows it.
TEST(KeepAspectLetterbox, WindowPositionsConvertFromInsideTheLetterbox)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            PrintLetterboxConversions();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0),
        "1280x480: at 320 0 960 480, room 500 400, view 260 170\n"
        "640x960: at 0 240 640 720, room 500 400, view 260 170\n");
}

// The render-target stack: pushing for a surface saves the GL viewport to restore; it holds a hundred entries, the
// window's included, and a surface target set on a full stack is refused with the error the game sees; forgetting
// it all goes back to the window, unflipped.
TEST_F(Surfaces, TheRenderTargetStackHoldsAHundredAndSavesTheViewport)
{
    const int s = GR_Surface_Create(8, 8, -1);
    ASSERT_GE(s, 0);
    ASSERT_EQ(GetRenderTargetIndex(), 0);
    GLint before[4];
    glGetIntegerv(GL_VIEWPORT, before);
    glViewport(3, 5, 40, 30);
    ASSERT_TRUE(PushSurfaceTarget());
    int saved[4] = {};
    GetSavedSurfaceViewport(saved);
    EXPECT_EQ(std::vector<int>(saved, saved + 4), (std::vector<int>{3, 5, 40, 30}));
    PopRenderTarget();
    glViewport(before[0], before[1], before[2], before[3]);

    int pushed = 0;
    while (pushed < 2 * RENDER_TARGET_STACK && PushRenderTarget())
        ++pushed;
    EXPECT_EQ(pushed, RENDER_TARGET_STACK - 1);
    EXPECT_EQ(GetRenderTargetIndex(), RENDER_TARGET_STACK - 1);
    {
        const bool noBox = g_bErrorsNoMessageBox;
        g_bErrorsNoMessageBox = true;
        CDebugConsoleCapture errors(ErrorConsole);
        EXPECT_FALSE(GR_Surface_SetTarget(0, s));
        g_bErrorsNoMessageBox = noBox;
        EXPECT_NE(errors.m_Text.find("surface stack is full - ensure surface_reset_target() is called for each "
                                     "surface_set_target()."),
                  std::string::npos)
            << errors.m_Text;
    }
    g_VerticalFlipSign = -1;
    ResetRenderTargets();
    EXPECT_EQ(GetRenderTargetIndex(), 0);
    EXPECT_EQ(g_VerticalFlipSign, 1);
    EXPECT_EQ(GetCurrentFramebuffer(), 0);
    ASSERT_TRUE(PushRenderTarget());
    EXPECT_EQ(GetRenderTargetIndex(), 1);
    PopRenderTarget();
    EXPECT_EQ(GetRenderTargetIndex(), 0);
    PopRenderTarget(); // the window's entry stays
    EXPECT_EQ(GetRenderTargetIndex(), 0);
}

// A surface reset whose device target was already popped (the device's stack emptied under it) is refused and keeps
// the surface's slot; once the device holds a target again the reset goes through.
TEST_F(Surfaces, AResetTheDeviceCannotPopIsRefused)
{
    const int s = GR_Surface_Create(8, 8, -1);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    ResetRenderTargets();
    EXPECT_FALSE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_GetTargetSlot(0), s);
    ASSERT_TRUE(PushRenderTarget());
    EXPECT_TRUE(GR_Surface_ResetTarget());
    EXPECT_EQ(GR_Surface_GetTargetSlot(0), -1);
    EXPECT_EQ(GetRenderTargetIndex(), 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Switched off, the application surface is freed at the next preparation and its size follows the window; switched
// on again it is made anew at the size saved when it was switched off, which the window records too.
TEST_F(Surfaces, ApplicationSurfaceSwitchedOffIsFreedAndSwitchedOnIsMadeAgain)
{
    const int windowW = GR_Window_GetWidth(), windowH = GR_Window_GetHeight();
    GR_AppSurface_ResetState();
    GR_View_SetWindowMetrics(96, 80, 96, 80);
    const int app = GR_Surface_Create(32, 16, -1);
    ASSERT_GE(app, 0);
    GR_AppSurface_SetId(app);
    GR_AppSurface_SetSize(32, 16);
    GR_AppSurface_SetInUse(true);
    GR_AppSurface_SetEnabled(false);
    GR_AppSurface_Prepare();
    EXPECT_FALSE(GR_Surface_Exists(app));
    EXPECT_EQ(GR_AppSurface_GetId(), SURFACE_NO_APPLICATION);
    EXPECT_EQ(GR_AppSurface_GetWidth(), 96);
    EXPECT_EQ(GR_AppSurface_GetHeight(), 80);
    EXPECT_FALSE(GR_AppSurface_IsInUse());

    GR_AppSurface_SaveSize(40, 24);
    GR_AppSurface_SetEnabled(true);
    GR_AppSurface_Prepare();
    const int made = GR_AppSurface_GetId();
    ASSERT_TRUE(GR_Surface_Exists(made));
    EXPECT_EQ(GR_Surface_GetWidth(made), 40);
    EXPECT_EQ(GR_Surface_GetHeight(made), 24);
    EXPECT_EQ(GR_AppSurface_GetWidth(), 40);
    EXPECT_EQ(GR_AppSurface_GetHeight(), 24);
    EXPECT_EQ(GR_Window_GetWidth(), 40);
    EXPECT_EQ(GR_Window_GetHeight(), 24);
    EXPECT_TRUE(GR_AppSurface_IsInUse());

    GR_AppSurface_ResetState();
    GR_Window_RecordSize(windowW, windowH);
}

// A render target's depth: one buffer with the stencil where the driver packs them; else a depth buffer of its own
// (24 bits where the driver has them, else 16) and, where the driver allows, a stencil buffer of its own, whose
// number the debug console shows.
TEST_F(Surfaces, ARenderTargetsDepthAndStencilFollowTheDriversBuffers)
{
    const SDeviceCaps saved = g_DeviceCaps;
    const struct
    {
        bool packed, depth24, separate;
        GLint depthFormat;
        bool stencil;
    } cases[] = {{true, true, true, GL_DEPTH24_STENCIL8, false},
                 {false, true, true, GL_DEPTH_COMPONENT24, true},
                 {false, false, true, GL_DEPTH_COMPONENT16, true},
                 {false, true, false, GL_DEPTH_COMPONENT24, false}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.packed << c.depth24 << c.separate);
        g_DeviceCaps.packedDepthStencil = c.packed;
        g_DeviceCaps.depth24 = c.depth24;
        g_DeviceCaps.separateStencil = c.separate;
        CDebugConsoleCapture console;
        SGLTexture* t = CreateGLTexture(8, 8, 1, GLTEX_CREATE_FRAMEBUFFER, 6);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->depthBuffer, -1);
        GLint format = 0;
        glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(t->depthBuffer));
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
        EXPECT_EQ(format, c.depthFormat);
        EXPECT_EQ(t->stencilBuffer != -1, c.stencil);
        if (c.stencil)
        {
            glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(t->stencilBuffer));
            glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_INTERNAL_FORMAT, &format);
            EXPECT_EQ(format, GL_STENCIL_INDEX8);
            EXPECT_TRUE(console.Contains("StencilID: " + std::to_string(t->stencilBuffer) + "\n")) << console.m_Text;
        }
        else
        {
            EXPECT_FALSE(console.Contains("StencilID")) << console.m_Text;
        }
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        FreeGLTexture(t);
    }
    g_DeviceCaps = saved;
}

// A surface quad is copied only when it puts each texel on one pixel of the viewport: unscaled, on whole pixels,
// inside the viewport and between the near and far planes.
TEST_F(Surfaces, ASurfaceQuadIsCopiedOnlyWhenItLandsTexelForPixel)
{
    SSurfaceCopyRect rect{};
    ASSERT_TRUE(GR_GL_FindSurfaceCopy(16, 32, 80, 64, 0, 64, 32, &rect));
    // Window rows count from the bottom.
    EXPECT_EQ(rect.x0, 16);
    EXPECT_EQ(rect.x1, 80);
    EXPECT_EQ(std::abs(rect.y1 - rect.y0), 32);
    EXPECT_EQ(std::min(rect.y0, rect.y1), kDrawSize - 64);
    const struct
    {
        const char* name;
        float left, top, right, bottom, z;
        int width, height;
    } refused[] = {
        {"beyond the far plane", 16, 32, 80, 64, 100000, 64, 32},
        {"before the near plane", 16, 32, 80, 64, -100000, 64, 32},
        {"scaled", 16, 32, 80, 64, 0, 32, 32},
        {"off whole pixels", 16.5f, 32, 80.5f, 64, 0, 64, 32},
        {"past the viewport", 96, 32, 160, 64, 0, 64, 32},
        {"no texels", 16, 32, 16, 64, 0, 0, 32},
    };
    for (const auto& r : refused)
        EXPECT_FALSE(GR_GL_FindSurfaceCopy(r.left, r.top, r.right, r.bottom, r.z, r.width, r.height, &rect)) << r.name;
}

// The window's own draw buffer, found when the target stack is first used, is the one that drawing to the window
// selects again afterwards; a window that had none draws to its back buffer.
TEST_F(Surfaces, DrawingToTheWindowSelectsItsOwnDrawBuffer)
{
    const struct
    {
        GLenum found, expected;
    } cases[] = {{GL_FRONT, GL_FRONT}, {GL_NONE, GL_BACK}, {GL_BACK, GL_BACK}};
    for (const auto& c : cases)
    {
        ResetRenderTargets();
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDrawBuffer(c.found);
        SetFramebufferTarget(0, kDrawSize, kDrawSize); // the first use: the window's buffer is found
        glDrawBuffer(c.found == GL_BACK ? GL_FRONT : GL_BACK);
        SetFramebufferTarget(0, kDrawSize, kDrawSize);
        GLint buffer = 0;
        glGetIntegerv(GL_DRAW_BUFFER, &buffer);
        EXPECT_EQ(static_cast<GLenum>(buffer), c.expected) << std::hex << c.found;
    }
    glDrawBuffer(GL_BACK);
    ResetRenderTargets();
    SetFramebufferTarget(0, kDrawSize, kDrawSize);
}

// A window found without a draw buffer draws to its back buffer again once a surface target is reset.
TEST_F(Surfaces, ResettingASurfaceTargetSelectsTheWindowsDrawBuffer)
{
    ResetRenderTargets();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDrawBuffer(GL_NONE);
    const int s = GR_Surface_Create(8, 8, -1);
    ASSERT_GE(s, 0);
    ASSERT_TRUE(GR_Surface_SetTarget(0, s));
    GR_Draw_Clear(0xFFFF0000);
    ASSERT_TRUE(GR_Surface_ResetTarget());
    GLint buffer = 0;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    EXPECT_EQ(static_cast<GLenum>(buffer), static_cast<GLenum>(GL_BACK));
    GR_Draw_SetColour(0x0000FF);
    GR_Draw_Rectangle(false, 10, 10, 20, 20);
    EXPECT_EQ(WindowPixel(15, 15), kRed);
    glDrawBuffer(GL_BACK);
    ResetRenderTargets();
    SetFramebufferTarget(0, kDrawSize, kDrawSize);
}
