/*
 * Turns released clicks into changes of g_DebugDisplayFlags, and draws timing bars, a banner and
 * its menu through the vertex batch and the debug text calls. The mouse position is scaled into
 * s_Overlay, then matched against a tap sequence or the box of a label, and the flag this changes
 * shows the next time the banner is drawn. Both sequences count in the one tapProgress, since one
 * at a time is listened for. Drawing belongs between Overlay_Begin2D and Overlay_End2D, which keep
 * the caller's state in s_Overlay and so must not be nested.
 */
#include "Files/Graphics/Overlay.h"

#include "Files/Graphics/DebugText.h"
#include "Files/Graphics/GPUState.h"
#include "Files/Graphics/Matrix.h"
#include "Files/Graphics/Timing.h"
#include "Files/Graphics/Views.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics/Shader.h"
#include "Files/IO/InputState.h"
#include "Files/IO/WindowControl.h"
#include "Files/Object/Object.h"
#include "Files/Option/Options.h"
#include "Files/Room/Room_Class.h"
#include "Files/Run/RunState.h"
#include "Files/Runner/CommandLine.h"
#include "Files/Runner/HeaderChunk.h"

#include <cmath>
#include <cstdlib>

namespace
{
// The time that fills the window's width, in the unit of the samples' start and end: a sample
// starting a quarter of it after the frame start is drawn from a quarter of the width.
constexpr float kGraphSpan = 66666.664f;

// Seven taps for the banner: the four corners clockwise from the top-left, then the centre three times.
constexpr uint32_t kBannerTaps[7] = {
    Overlay_TapEntry(0, 0, 1), Overlay_TapEntry(9, 0, 1), Overlay_TapEntry(9, 9, 1), Overlay_TapEntry(0, 9, 1),
    Overlay_TapEntry(5, 5, 1), Overlay_TapEntry(5, 5, 1), Overlay_TapEntry(5, 5, 1),
};
// Eight taps for the menu: two on each corner counter-clockwise from the top-left.
constexpr uint32_t kMenuTaps[8] = {
    Overlay_TapEntry(0, 0, 1), Overlay_TapEntry(0, 0, 1), Overlay_TapEntry(0, 9, 1), Overlay_TapEntry(0, 9, 1),
    Overlay_TapEntry(9, 9, 1), Overlay_TapEntry(9, 9, 1), Overlay_TapEntry(9, 0, 1), Overlay_TapEntry(9, 0, 1),
};

struct SOverlayState
{
    // Index of the sequence entry the next tap is tested against; it must stay below the length of
    // the sequence in use.
    int tapProgress = 0;
    int pointerX = 0, pointerY = 0;
    int32_t depthTest = 0, cullMode = 0, lighting = 0, fog = 0;
    float view[16] = {};
    float projection[16] = {};
};

SOverlayState s_Overlay;

void Vertex(SVertexPCT* v, float x, float y, float z, uint32_t colour)
{
    *v = SVertexPCT{x, y, z, colour, 0.0f, 0.0f};
}

// The size the pointer position is scaled to: view 0's port when views are on and it is visible, else the room.
void PointerSpace(int drawableW, int drawableH, int* w, int* h)
{
    const CRoom* room = g_CurrentRoom;
    *w = drawableW;
    *h = drawableH;
    // Without a room the drawable size stands, so the scaling in Overlay_HandleInput leaves the
    // mouse position as it is.
    if (room == nullptr) return;
    const SRoomView* view = room->m_pViews[0];
    if (room->m_enableViews && view != nullptr && view->visible)
    {
        *w = view->wport;
        *h = view->hport;
    }
    else
    {
        *w = room->m_width;
        *h = room->m_height;
    }
}
} // namespace

void Overlay_SetPointer(int x, int y)
{
    s_Overlay.pointerX = x;
    s_Overlay.pointerY = y;
}

int Overlay_TapProgress()
{
    return s_Overlay.tapProgress;
}

void Overlay_SetTapProgress(int progress)
{
    s_Overlay.tapProgress = progress;
}

const uint32_t* Overlay_BannerSequence(int* length)
{
    *length = 7;
    return kBannerTaps;
}

const uint32_t* Overlay_MenuSequence(int* length)
{
    *length = 8;
    return kMenuTaps;
}

// A tap is reduced to a cell of the 10 x 10 grid and compared with the current entry alone. In a
// 1000 x 500 window a pointer at (150, 60) gives column 1, row 1, which passes the first banner
// entry (0, 0) because its tolerance is 1.
bool Overlay_MatchTapSequence(const uint32_t* sequence, int length)
{
    const float ww = static_cast<float>(GR_Window_GetWidth()), wh = static_cast<float>(GR_Window_GetHeight());
    const int column = static_cast<int>(static_cast<float>(s_Overlay.pointerX) / ww * 10.0f);
    const int row = static_cast<int>(static_cast<float>(s_Overlay.pointerY) / wh * 10.0f);
    // A tap outside the grid leaves the progress untouched, while a wrong tap inside it starts the
    // sequence over.
    if (column < 0 || column > 9 || row < 0 || row > 9) return false;
    const uint32_t entry = sequence[s_Overlay.tapProgress];
    const int tolerance = static_cast<int>((entry >> 16) & 0xFF);
    if (std::abs(column - static_cast<int>(entry & 0xFF)) <= tolerance &&
        std::abs(row - static_cast<int>((entry >> 8) & 0xFF)) <= tolerance)
    {
        if (++s_Overlay.tapProgress < length) return false;
        s_Overlay.tapProgress = 0;
        return true;
    }
    // The tap that missed is not tried again as a first entry, so starting over takes a further
    // tap.
    s_Overlay.tapProgress = 0;
    return false;
}

void Overlay_HandleInput()
{
    const int dw = GR_Window_GetCurrentWidth(), dh = GR_Window_GetCurrentHeight();
    int w = 0, h = 0;
    PointerSpace(dw, dh, &w, &h);
    // Multiplying before the integer division keeps precision: with a 640 wide room in a 1280 wide
    // drawable, mouse x 200 becomes 640 * 200 / 1280 = 100. An empty drawable would divide by
    // zero, so the old position is kept then.
    if (dw > 0 && dh > 0) Overlay_SetPointer(w * g_IOMouseX[0] / dw, h * g_IOMouseY[0] / dh);
    if (!IO_ButtonReleased(1, 0)) return;

    uint32_t& flags = g_DebugDisplayFlags;
    int length = 0;
    // With the banner off, a click counts for the banner sequence alone; the return keeps the tap
    // that completes it from also counting as the first menu tap.
    if (!(flags & OVERLAY_FLAG_BANNER))
    {
        const uint32_t* banner = Overlay_BannerSequence(&length);
        if (Overlay_MatchTapSequence(banner, length)) flags |= OVERLAY_FLAG_BANNER;
        return;
    }
    const int x = s_Overlay.pointerX, y = s_Overlay.pointerY, ww = GR_Window_GetWidth();
    // The box of the CLOSE label that Overlay_DrawBanner prints at width - 80, 80. This box and
    // the two below repeat label positions as plain numbers, so moving a label means moving its
    // box too.
    if (ww - 80 < x && x < ww - 16 && y >= 81 && y <= 95) flags &= ~(OVERLAY_FLAG_BANNER | OVERLAY_FLAG_MENU);
    if (!(flags & OVERLAY_FLAG_MENU))
    {
        const uint32_t* menu = Overlay_MenuSequence(&length);
        if (Overlay_MatchTapSequence(menu, length)) flags |= OVERLAY_FLAG_MENU;
    }
    else if (x >= 11 && x <= 73)
    {
        if (y >= 11 && y <= 25)
            flags ^= OVERLAY_FLAG_BARS;
        else if (y >= 31 && y <= 45)
            flags ^= OVERLAY_FLAG_AUDIO;
    }
}

void Overlay_Begin2D()
{
    GR_D3D_PushState();
    s_Overlay.depthTest = GR_D3D_GetRenderState(RS_ZEnable);
    s_Overlay.cullMode = GR_D3D_GetRenderState(RS_CullMode);
    s_Overlay.lighting = GR_D3D_GetRenderState(RS_Lighting);
    s_Overlay.fog = GR_D3D_GetRenderState(RS_FogEnable);
    const int w = GR_Window_GetCurrentWidth(), h = GR_Window_GetCurrentHeight();
    GR_D3D_GetMatrix(MATRIX_PROJECTION, s_Overlay.projection);
    GR_D3D_GetMatrix(MATRIX_VIEW, s_Overlay.view);

    float world[16], view[16], projection[16];
    Matrix_BuildIdentity(world);
    Matrix_BuildIdentity(view);
    const float fw = static_cast<float>(w), fh = static_cast<float>(h);
    // The projection is centred, so a shift by half the size brings pixel (0, 0) to the top-left
    // corner, and the negative height given to Matrix_BuildOrtho makes y grow downwards. At a
    // width of 1280, x = 0 lands at -640 less a nudge of 1/1280.
    view[12] = static_cast<float>(-(w / 2)) - 1.0f / fw;
    view[13] = static_cast<float>(-(h / 2)) + 1.0f / fh;
    // Puts z = 0 well inside the depth range of 1 to 32000, so the small z values used for drawing
    // are not clipped.
    view[14] = 16000.0f;
    GR_D3D_SetProjectionInfo(true, 1.0f, 32000.0f);
    Matrix_BuildOrtho(projection, fw, -fh, 1.0f, 32000.0f);
    GR_D3D_SetMatrices(world, view, projection);

    GR_D3D_SetRenderState(RS_CullMode, 0);
    GR_D3D_SetRenderState(RS_ZEnable, 0);
    GR_D3D_SetRenderState(RS_Lighting, 0);
    GR_D3D_SetRenderState(RS_FogEnable, 0);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 1);
    SetTexture(Shader_GetBaseStage(), DebugText_FontTexture());
}

void Overlay_End2D()
{
    // Vertices still waiting in the batch need the 2D matrices and states, so they go out before
    // anything is put back.
    GR_Batch_Flush();
    SetTexture(Shader_GetBaseStage(), nullptr);
    GR_D3D_SetRenderState(RS_CullMode, s_Overlay.cullMode);
    GR_D3D_SetRenderState(RS_ZEnable, s_Overlay.depthTest);
    GR_D3D_SetRenderState(RS_Lighting, s_Overlay.lighting);
    GR_D3D_SetRenderState(RS_FogEnable, s_Overlay.fog);
    GR_D3D_SetRenderState(RS_AlphaBlendEnable, 1);
    float world[16];
    Matrix_BuildIdentity(world);
    GR_D3D_SetMatrices(world, s_Overlay.view, s_Overlay.projection);
    GR_D3D_PopState();
}

void Overlay_DrawTimingBars()
{
    const int count = Timing_SampleCount();
    const STimingSample* samples = Timing_Samples();
    const float width = static_cast<float>(GR_Window_GetWidth());
    const int64_t frameStart = Timing_FrameStart();
    SGLTexture* white = GR_D3D_GetWhiteTexture();
    if (count > 0)
    {
        auto* v = static_cast<SVertexPCT*>(GR_Batch_AllocQuads(white, sizeof(SVertexPCT), count, QUAD_ROUND));
        for (int i = 0; v != nullptr && i < count; ++i)
        {
            const STimingSample& s = samples[i];
            const float x0 = static_cast<float>(s.start - frameStart) / kGraphSpan * width;
            const float x1 = static_cast<float>(s.end - frameStart) / kGraphSpan * width;
            Vertex(v++, x0, 10, 0.5f, s.colour);
            Vertex(v++, x1, 10, 0.5f, s.colour);
            Vertex(v++, x1, 20, 0.5f, s.colour);
            Vertex(v++, x0, 20, 0.5f, s.colour);
        }
    }
    // Five ticks of two vertices each. The quarter is a whole number, so a width of 1366 gives 341
    // and puts the last tick at 1364.
    auto* ticks = static_cast<SVertexPCT*>(GR_Batch_AllocVerts(PR_LINELIST, white, sizeof(SVertexPCT), 10));
    if (ticks == nullptr) return;
    const int quarter = GR_Window_GetWidth() / 4;
    for (int i = 0; i < 5; ++i)
    {
        const float x = static_cast<float>(i * quarter);
        Vertex(ticks++, x, 8, 0.4f, 0xFFFFFFFF);
        Vertex(ticks++, x, 20, 0.4f, 0xFFFFFFFF);
    }
}

void Overlay_DrawBanner()
{
    const int w = GR_Window_GetWidth();
    const float fw = static_cast<float>(w);
    auto* v = static_cast<SVertexPCT*>(
        GR_Batch_AllocVerts(PR_TRIANGLESTRIP, GR_D3D_GetWhiteTexture(), sizeof(SVertexPCT), 4));
    if (v != nullptr)
    {
        // Bottom-left, top-left, bottom-right, top-right: the strip covers the top 100 rows, and
        // the alpha of C0 lets the frame show through.
        Vertex(v++, 0, 100, 0, 0xC0000000);
        Vertex(v++, 0, 0, 0, 0xC0000000);
        Vertex(v++, fw, 100, 0, 0xC0000000);
        Vertex(v, fw, 0, 0, 0xC0000000);
    }
    DebugText_PrintCentred(0xFFFFFFFF, 40, fw, "Tamrik Games Runner v%d.%d(%d)[%s]%c", 1, 0, 9999, "r45024",
                           g_bObjectSpriteMarker ? '*' : ' ');
    if (g_GameHeader.data != nullptr)
        DebugText_PrintCentred(0xFFFFFFFF, 54, fw, "Game : %s v%d.%d", g_GameHeader.displayName.c_str(),
                               g_OptionVersionMajor, g_OptionVersionMinor);
    DebugText_PrintAt(0xFFFFFFFF, fw - 80, 80, "CLOSE");
    if (g_DebugDisplayFlags & OVERLAY_FLAG_MENU)
    {
        DebugText_PrintAt(0xFFFFFFFF, 10, 10, (g_DebugDisplayFlags & OVERLAY_FLAG_BARS) ? "FPS : ON" : "FPS : OFF");
        DebugText_PrintAt(0xFFFFFFFF, 10, 30,
                          (g_DebugDisplayFlags & OVERLAY_FLAG_AUDIO) ? "AUDIO : ON" : "AUDIO : OFF");
    }
}
