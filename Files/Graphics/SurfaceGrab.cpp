// Copying a rectangle of a surface into a platform bitmap (sprite_create_from_surface and its kin).
#include "Files/Graphics/Surface.h"

#include "Files/Graphics/TextureTable.h"
#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/SurfaceReadback.h"
#include "Files/Graphics_API/CommonOpenGL/Textures.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/Console.h"
#include "Files/Support/MemoryManager.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace
{
// A zeroed w x h block holding the part of the rectangle that lies on the texture, at its place in the rectangle.
unsigned char* ReadClipped(int texture, const SGLTexture* t, int x, int y, int w, int h)
{
    const size_t row = static_cast<size_t>(w) * 4;
    auto* block = static_cast<unsigned char*>(TK_ALLOC_CLEAR(row * static_cast<size_t>(h)));
    if (block == nullptr) return nullptr;
    // Wide sums: a rectangle near the int range's ends must not wrap into the texture.
    const int64_t sx = std::max(x, 0), sy = std::max(y, 0);
    const int64_t cw = std::min<int64_t>(static_cast<int64_t>(w) + std::min(x, 0), t->width - sx);
    const int64_t ch = std::min<int64_t>(static_cast<int64_t>(h) + std::min(y, 0), t->height - sy);
    if (cw <= 0 || ch <= 0) return block;
    unsigned char* part = GR_Surface_ReadPixels(texture, static_cast<int>(sx), static_cast<int>(sy),
                                                static_cast<int>(cw), static_cast<int>(ch));
    if (part == nullptr) return block;
    const size_t column = static_cast<size_t>(std::max(-static_cast<int64_t>(x), int64_t{0}));
    const size_t top = static_cast<size_t>(std::max(-static_cast<int64_t>(y), int64_t{0}));
    for (int64_t i = 0; i < ch; ++i)
        std::memcpy(block + (top + static_cast<size_t>(i)) * row + column * 4, part + static_cast<size_t>(i * cw * 4),
                    static_cast<size_t>(cw) * 4);
    TK_FREE(part);
    return block;
}
} // namespace

TBitmap* GR_Surface_GrabBitmap(int id, int x, int y, int width, int height)
{
    if (!GR_D3D_IsInitialised()) return nullptr;
    GR_Batch_Flush();
    const SSurface* s = GR_Surface_Get(id);
    const SGLTexture* t = s != nullptr ? GR_Texture_GetGLTexture(s->texture) : nullptr;
    // An empty rectangle, or one larger than any bitmap may be, gives nothing.
    if (t == nullptr || width < 1 || height < 1 || static_cast<int64_t>(width) * height > INT_MAX / 4) return nullptr;
    unsigned char* pixels = nullptr;
    if (x >= 0 && y >= 0 && static_cast<int64_t>(x) + width <= t->width &&
        static_cast<int64_t>(y) + height <= t->height)
        pixels = GR_Surface_ReadPixels(s->texture, x, y, width, height);
    else
    {
        DebugConsole->Output("Trying to grab data from outside surface bounds: x = %d, y = %d, w = %d, h = %d\n", x, y,
                             width, height);
        pixels = ReadClipped(s->texture, t, x, y, width, height);
    }
    if (pixels == nullptr) return nullptr;
    TBitmap* bitmap = Bitmap_Create32(pixels, width, height);
    TK_FREE(pixels);
    return bitmap;
}
