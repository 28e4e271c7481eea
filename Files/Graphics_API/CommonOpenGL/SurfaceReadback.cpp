#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"

#include "Files/Graphics/TextureDraw.h"
#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>
#include <GL/glext.h>

unsigned char* GR_Surface_ReadPixels(int texture, int x, int y, int w, int h)
{
    SGLTexture* t = GR_Texture_GetGLTexture(texture);
    if (t == nullptr || t->framebuffer <= 0 || w < 1 || h < 1) return nullptr;
    if (x < 0 || y < 0 || x + w > t->width || y + h > t->height) return nullptr;
    GR_Batch_Flush();
    auto* out = static_cast<unsigned char*>(TK_ALLOC(static_cast<size_t>(w) * 4 * static_cast<size_t>(h)));
    if (out == nullptr) return nullptr;
    const int previous = GetCurrentFramebuffer();
    BindFramebuffer(t->framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Surfaces are drawn upside down (the vertical flip), so GL row 0 is the surface's top row.
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    BindFramebuffer(previous == -1 ? 0 : previous);
    return out;
}

void GR_Surface_Copy(int, int x, int y, int srcTexture, int xs, int ys, int ws, int hs)
{
    GR_Batch_Flush();
    GR_Texture_DrawPart(srcTexture, 0xFFFFFF, static_cast<float>(xs), static_cast<float>(ys), static_cast<float>(ws),
                        static_cast<float>(hs), static_cast<float>(x), static_cast<float>(y), 1, 1, 0, 1);
    GR_Batch_Flush();
}
