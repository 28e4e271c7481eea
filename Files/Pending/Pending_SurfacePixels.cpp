/*
 * Reads a surface's pixels back from OpenGL into a new block. The surface and its size are checked
 * before allocating, and the framebuffer is switched only for the read.
 */
#include "Files/Pending/Pending_SurfacePixels.h"

#include "Files/Graphics/Surface.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>

unsigned int* GR_Surface_ReadPixels(int surface, int* width, int* height)
{
    *width = 0;
    *height = 0;
    // The sizes are zeroed beforehand and filled in last, so each early return pairs null with 0
    // by 0.
    if (!GR_Surface_Exists(surface)) return nullptr;
    SGLTexture* texture = GR_Texture_GetGLTexture(GR_Surface_GetTexture(surface));
    const int w = GR_Surface_GetWidth(surface), h = GR_Surface_GetHeight(surface);
    if (texture == nullptr || w < 1 || h < 1) return nullptr;
    // Widened before multiplying so that the product does not overflow int; 640 by 480 takes
    // 1228800 bytes.
    auto* pixels = static_cast<unsigned int*>(TK_ALLOC(static_cast<size_t>(w) * static_cast<size_t>(h) * 4));
    if (pixels == nullptr) return nullptr;
    // Batched draws must reach the surface before the read, or the pixels would miss them.
    GR_Batch_Flush();
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(texture->framebuffer));
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    // Puts back the binding saved above, so later drawing does not land in this surface.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    *width = w;
    *height = h;
    return pixels;
}
