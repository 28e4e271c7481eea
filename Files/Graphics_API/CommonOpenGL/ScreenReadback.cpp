/*
 * Copies pixels from the GL read buffer into memory, turning GL's bottom-up rows into top-down
 * ones. Both the single pixel and the bitmap grab go through GR_Screen_ReadPixels and free its
 * block themselves.
 */
#include "Files/Graphics_API/CommonOpenGL/ScreenReadback.h"

#include "Files/Graphics_API/CommonOpenGL/Device.h"
#include "Files/Graphics_API/CommonOpenGL/VertexBatch.h"
#include "Files/IO/WindowControl.h"
#include "Files/Platform/TBitmap.h"
#include "Files/Support/MemoryManager.h"

#include <GL/gl.h>

#include <cstring>

unsigned char* GR_Screen_ReadPixels(int x, int y, int w, int h)
{
    if (w < 1 || h < 1) return nullptr;
    GR_Batch_Flush();
    const size_t row = static_cast<size_t>(w) * 4;
    auto* gl = static_cast<unsigned char*>(TK_ALLOC(row * static_cast<size_t>(h)));
    auto* out = static_cast<unsigned char*>(TK_ALLOC(row * static_cast<size_t>(h)));
    if (gl == nullptr || out == nullptr)
    {
        TK_FREE(gl);
        TK_FREE(out);
        return nullptr;
    }
    // Rows are packed at w * 4 bytes; an alignment of 8 would pad a 3-pixel row from 12 to 16
    // bytes and overrun the block.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // GL counts y from the bottom: with a height of 600, y 10 and h 20 start at 570.
    glReadPixels(x, GR_Window_GetCurrentHeight() - y - h, w, h, GL_RGBA, GL_UNSIGNED_BYTE, gl);
    // GL rows run bottom-up; the block runs top-down.
    for (int i = 0; i < h; ++i)
        std::memcpy(out + static_cast<size_t>(i) * row, gl + static_cast<size_t>(h - 1 - i) * row, row);
    TK_FREE(gl);
    return out;
}

uint32_t GR_Screen_GetPixel(int x, int y)
{
    unsigned char* p = GR_Screen_ReadPixels(x, y, 1, 1);
    if (p == nullptr) return 0;
    // The top byte is widened first, as shifting it as an int could overflow into the sign.
    const uint32_t word = p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
    TK_FREE(p);
    return word;
}

TBitmap* GR_Screen_GrabBitmap(int x, int y, int w, int h)
{
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    float vx = 0, vy = 0, vw = 0, vh = 0, angle = 0;
    GR_D3D_GetView2D(&vx, &vy, &vw, &vh, &angle);
    const int viewW = static_cast<int>(vw), viewH = static_cast<int>(vh);
    // In a view 640 wide, x 600 and w 100 leave 40; an x past the edge leaves nothing and gives
    // null.
    if (x + w > viewW) w = viewW - x;
    if (y + h > viewH) h = viewH - y;
    if (w < 1 || h < 1) return nullptr;
    // A read that fails still gives a bitmap of the size, cleared.
    unsigned char* pixels = GR_Screen_ReadPixels(x, y, w, h);
    TBitmap* bitmap = Bitmap_Create32(pixels, w, h);
    TK_FREE(pixels);
    return bitmap;
}
