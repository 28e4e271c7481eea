/*
 * Copies blocks of pixels between textures, surfaces and memory. Both read functions check the
 * block with Inside and end in ReadThroughFramebuffer, except that a texture without a framebuffer
 * may be served from its decoded pixels instead. Writing uploads straight into the GL texture
 * after clipping, while copying draws a textured quad into the destination's framebuffer. The GL
 * paths flush the batch before they touch GL state, so queued drawing still runs under the state
 * it was queued for, and they put back the binding they changed.
 */
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"

#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics/Transform3D.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/Transforms.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Graphics_API/ImageDecode.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

namespace
{
// A block must be at least 1 x 1 and is refused, not clipped: in a texture 64 wide, x = 60 with w
// = 4 passes and w = 5 does not.
bool Inside(const SGLTexture* t, int x, int y, int w, int h)
{
    return w >= 1 && h >= 1 && x >= 0 && y >= 0 && x + w <= t->width && y + h <= t->height;
}

// The size is computed in size_t from the first factor on, so a large block does not overflow int.
unsigned char* NewBlock(int w, int h)
{
    return static_cast<unsigned char*>(TK_ALLOC(static_cast<size_t>(w) * 4 * static_cast<size_t>(h)));
}

// Reads the block from the framebuffer of the texture (a temporary one attached to it when it has none).
unsigned char* ReadThroughFramebuffer(const SGLTexture* t, int x, int y, int w, int h)
{
    unsigned char* out = NewBlock(w, h);
    if (out == nullptr) return nullptr;
    GR_Batch_Flush();
    // RGBA rows are multiples of four bytes, so this alignment adds no padding and the rows are
    // exactly w * 4 bytes apart in the block.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glFlush();
    // The framebuffer of drawing, bound again afterwards.
    const int current = GetCurrentFramebuffer();
    GLuint temporary = 0;
    if (t->framebuffer > 0)
        BindFramebuffer(t->framebuffer);
    else
    {
        glGenFramebuffers(1, &temporary);
        BindFramebuffer(static_cast<int>(temporary));
        // Without a framebuffer the texture needs a real GL name here; GR_Texture_ReadPixels
        // returns before this call when glName is -1.
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(t->glName), 0);
    }
    glFlush();
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    BindFramebuffer(current == -1 ? 0 : current);
    // Deleted only after the drawing framebuffer is bound again, and just when it was generated
    // here; the texture's own framebuffer stays.
    if (temporary != 0) glDeleteFramebuffers(1, &temporary);
    return out;
}
} // namespace

unsigned char* GR_Texture_ReadPixels(int texture, int x, int y, int w, int h)
{
    SGLTexture* t = GR_Texture_GetGLTexture(texture);
    if (t == nullptr || !Inside(t, x, y, w, h)) return nullptr;
    // A render target's content lives in GL, so it skips this branch. When no decoded pixels are
    // available, control falls through to the GL read below.
    if (t->framebuffer <= 0 && (g_TextureGlobalScale != 1 || t->glName == -1))
    {
        bool mustFree = false;
        const uint32_t* pixels = GetTexturePixels(t, &mustFree);
        if (pixels != nullptr)
        {
            unsigned char* out = NewBlock(w, h);
            // The source rows are t->width pixels apart and the block's rows w, hence one copy per
            // row.
            for (int row = 0; out != nullptr && row < h; ++row)
                std::memcpy(out + static_cast<size_t>(row) * w * 4,
                            pixels + static_cast<size_t>(y + row) * t->width + x, static_cast<size_t>(w) * 4);
            // mustFree is set for decoded PNG pixels; the other pointers belong to the texture or
            // its source data and must not be released here.
            if (mustFree) FreePNGPixels();
            return out;
        }
    }
    if (t->glName == -1) return nullptr;
    return ReadThroughFramebuffer(t, x, y, w, h);
}

unsigned char* GR_Surface_ReadPixels(int texture, int x, int y, int w, int h)
{
    SGLTexture* t = GR_Texture_GetGLTexture(texture);
    if (t == nullptr || t->framebuffer <= 0 || !Inside(t, x, y, w, h)) return nullptr;
    // Surfaces are drawn upside down (the vertical flip), so GL row 0 is the surface's top row.
    return ReadThroughFramebuffer(t, x, y, w, h);
}

void GR_Surface_WritePixels(const unsigned char* pixels, int texture, int x, int y, int w, int h)
{
    GR_Batch_Flush();
    SGLTexture* t = GR_Texture_GetGLTexture(texture);
    if (pixels == nullptr || t == nullptr || t->glName == -1) return;
    const int x0 = x > 0 ? x : 0, y0 = y > 0 ? y : 0;
    // The clipped size: x = -2, w = 10 on a texture 64 wide gives x0 = 0 and cw = 8. A block
    // wholly outside ends at zero or less and is dropped below.
    const int cw = x + w > t->width ? t->width - x0 : w + (x < 0 ? x : 0);
    const int ch = y + h > t->height ? t->height - y0 : h + (y < 0 ? y : 0);
    if (cw <= 0 || ch <= 0) return;
    GLint previous = 0;
    // The binding is saved and restored so that the stage records kept in Textures.cpp stay true.
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(t->glName));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (x >= 0 && y >= 0 && cw == w && ch == h)
        glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    else
    {
        const size_t skipped = y < 0 ? static_cast<size_t>(-y) : 0;
        // Skips the rows and columns cut off at the top and left: x = -2, y = -3, w = 10 starts at
        // pixel 3 * 10 + 2 = 32, byte 128.
        const unsigned char* first = pixels + (skipped * static_cast<size_t>(w) + static_cast<size_t>(x0 - x)) * 4;
        // One row per call, because the source rows keep the full width w while only cw pixels of
        // each are uploaded.
        for (int i = 0; i < ch; ++i)
            glTexSubImage2D(GL_TEXTURE_2D, 0, x0, y0 + i, cw, 1, GL_RGBA, GL_UNSIGNED_BYTE,
                            first + static_cast<size_t>(i) * w * 4);
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));
}

void GR_Surface_Copy(int destTexture, int x, int y, int srcTexture, int xs, int ys, int w, int h)
{
    SGLTexture* dest = GR_Texture_GetGLTexture(destTexture);
    SGLTexture* src = GR_Texture_GetGLTexture(srcTexture);
    // The source size is a divisor for the texture coordinates below, so an empty source is
    // refused.
    if (dest == nullptr || src == nullptr || dest->framebuffer <= 0 || src->width < 1 || src->height < 1) return;
    GR_Batch_Flush();
    float view[16], projection[16], world[16];
    GR_D3D_GetMatrix(MATRIX_VIEW, view);
    GR_D3D_GetMatrix(MATRIX_PROJECTION, projection);
    GR_D3D_GetMatrix(MATRIX_WORLD, world);
    bool orthographic = true;
    float znear = 0, zfar = 0;
    GR_D3D_GetProjectionInfo(&orthographic, &znear, &zfar);

    const int current = GetCurrentFramebuffer();
    BindFramebuffer(dest->framebuffer);
    const int flip = g_VerticalFlipSign;
    // The flip sign is negative only while the projection is built, then goes back to the caller's
    // value.
    g_VerticalFlipSign = -1;
    GR_D3D_SetProjectionOrtho(0, 0, static_cast<float>(dest->width), static_cast<float>(dest->height), 0);
    glViewport(0, 0, dest->width, dest->height);
    glScissor(0, 0, dest->width, dest->height);
    g_VerticalFlipSign = flip;

    const float sw = static_cast<float>(src->width), sh = static_cast<float>(src->height);
    const float x1 = static_cast<float>(x), y1 = static_cast<float>(y);
    const float x2 = static_cast<float>(x + w), y2 = static_cast<float>(y + h);
    // Texture coordinates are fractions of the source size: xs = 16, w = 32 in a source 64 wide
    // runs from 0.25 to 0.75.
    GR_Texture_DrawQuad(src, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, 0xFFFFFFFF, x1, y1, x2, y1, x2, y2, x1, y2, xs / sw,
                        ys / sh, (xs + w) / sw, (ys + h) / sh);
    // The quad has to be drawn before the matrices and framebuffer are restored, or it would land
    // on the old target.
    GR_Batch_Flush();

    GR_D3D_SetMatrix(MATRIX_VIEW, view);
    GR_D3D_SetMatrix(MATRIX_PROJECTION, projection);
    GR_D3D_SetMatrix(MATRIX_WORLD, world);
    GR_D3D_SetMatrices(world, view, projection);
    GR_D3D_SetProjectionInfo(orthographic, znear, zfar);
    int vx = 0, vy = 0, vw = 0, vh = 0;
    GR_D3D_GetAppliedViewport(&vx, &vy, &vw, &vh);
    GR_D3D_ApplyViewport(vx, vy, vw, vh);
    BindFramebuffer(current == -1 ? 0 : current);
}
